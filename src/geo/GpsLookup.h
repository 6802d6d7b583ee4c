#pragma once
// The GPS look-up of a card's establishments: from each row's postal address,
// up to four address variants are tried on a geocoding service until one gives
// a position, which goes into the row's GPS cell behind the row's own marker.
//
// The look-up knows rows only through EtsGpsRow: the card window copies the
// cells of its establishment list in, runs the look-up, and copies the GPS and
// state cells of the written rows back. It reads and writes nothing else.
#include "geo/Geocoding.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace geo {

inline constexpr const char* kWebMapServer = "https://www.google.com";

// One establishment row: its address cells, GPS cell and state cell as text,
// unchanged (not trimmed), and whether the row is selected in the list.
struct EtsGpsRow {
    QString street, complement, postcode, city, country;
    QString gps;   // "§"/"°"/"£" marker, then the coordinates; or empty
    QString state; // "o" + TAB + the five address cells once a position matches them
    bool selected = false;
};

// The state text of a row whose position belongs to its address as it stands.
QString EtsGpsStateOf(const EtsGpsRow& row);

// The country cell names France (empty included), letter case ignored.
bool IsFrenchCountry(const QString& country);

// How a run was started.
struct GpsLookupRun {
    bool batch = false;         // every row, no sound nor dialog nor map
    bool force = true;          // look up rows that already have a position
    bool stripMark = false;     // batch: a cell of one character counts as empty
    bool batchToggleOn = false; // the main window's batch toggle, checked against batch
    bool alt = false;           // interactive: map mode
    bool shift = false;         // interactive: the next service instead of the preference
    qint16 CherchGpsInd = 0;    // the service chosen in the preferences
};

// What the look-up asks of the outside, one function each.
struct GpsLookupHooks {
    // One request (ReqCoordGps): service, street part, postcode, city, country.
    std::function<GeoAnswer(int, const QString&, const QString&, const QString&, const QString&)> request;
    // Asked after every try: the user or the batch wants the run to stop.
    std::function<bool()> stop;
    // A row has been written (the window repaints it).
    std::function<void(int row)> rowWritten;
};

struct GpsLookupResult {
    bool stopped = false;   // a stop ended the run
    bool failed = false;    // some row found nothing, or its request failed
    bool succeeded = false; // some row got a position
    QString mapPath;        // map mode: "/lat,lon" per row, last row first
};

// The look-up itself. DerApiGps is the card window's service in use: set at the
// start from the preference (or, interactively with Shift, to the next service)
// and left at 0 when the French address service met a foreign country.
GpsLookupResult LookUpEtsGps(QList<EtsGpsRow>& rows, qint16& DerApiGps, const GpsLookupRun& run,
                             const GpsLookupHooks& hooks);

// The web map: the place page of a single point, else the directions through
// every point of the path ("/lat,lon/lat,lon…").
QUrl WebMapUrl(const QString& mapPath);
// Points the web map elsewhere (tests); empty goes back to kWebMapServer.
void SetWebMapServer(const QString& server);

// The end of an interactive run: "Zoum" after a stop, one beep after a failure,
// "Plane_01" after a success, else (nothing selected) one beep and a notice in
// parent; then the web map when the path holds a point.
void EndGpsLookup(GpsLookupResult& result, QWidget* parent);

// Escape read while the program itself keeps the user out: while it lives,
// user input to any window is swallowed, and pressed() tells whether Escape
// was struck since it was made (pending events are taken in first).
class EscapeWatch : public QObject {
    Q_OBJECT
public:
    EscapeWatch();
    ~EscapeWatch() override;
    bool pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_pressed = false;
};

// The card window's GPS button and the batch review in one call: reads Alt and
// Shift, watches Escape in an interactive run, sends the requests through http
// and ends an interactive run with its feedback. batchGoesOn tells, in a batch
// run, whether the batch toggle is still on.
GpsLookupResult BtnGpsEts(QList<EtsGpsRow>& rows, qint16& DerApiGps, bool TpDrapBatch, bool force, bool stripMark,
                          bool batchToggleOn, platform::Http& http, QWidget* parent,
                          const std::function<bool()>& batchGoesOn = {},
                          const std::function<void(int)>& rowWritten = {});

} // namespace geo
