/*
 * Fills in the GPS cell of establishment rows from their address. BtnGpsEts reads the Alt and
 * Shift keys and the preferred service into a GpsLookupRun, keeps the menus off and watches for
 * Escape while LookUpEtsGps runs, then lets EndGpsLookup play the closing sound and open the web
 * map. LookUpEtsGps picks the rows to look up, tries street variants through hooks.request until
 * one is found, and writes the marker plus the coordinates back. DerApiGps is read and written by
 * reference, so the service it ends on carries over to the caller.
 */
#include "GpsLookup.h"

#include "app/App.h"
#include "cards/GpsPosition.h"
#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "geo/GpsText.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace geo {

namespace {

QString& webMapOverride()
{
    static QString s;
    return s;
}

const QString kRoutine = QStringLiteral("Error ! Please contact the authors, BtnGpsEts");

// The street parts to try, in order, from the street and its complement.
QStringList streetTries(const QString& street, const QString& complement)
{
    // Tried in order until one is found. For street "1 rue X" and complement "Bât B" the tries are
    // "1 rue X Bât B", "1 rue X", "Bât B", then "" (city alone). With only one part the stray
    // blank of the join is trimmed by the query cleaning. With neither part there is a single
    // blank try.
    if (!street.isEmpty() && !complement.isEmpty())
        return {street + u' ' + complement, street, complement, QString()};
    if (!street.isEmpty() || !complement.isEmpty())
        return {street + u' ' + complement, QString()};
    return {QStringLiteral(" ")};
}

struct RowRun {
    QString marker;   // written back in front of new coordinates
    QString mapPoint; // "§" until the row has a point
};

} // namespace

// Tab-joined "o", street, complement, postcode, city and country; stored in row.state each time
// coordinates are written.
QString EtsGpsStateOf(const EtsGpsRow& row)
{
    return QStringList{QStringLiteral("o"), row.street, row.complement, row.postcode, row.city, row.country}.join(u'\t');
}

bool IsFrenchCountry(const QString& country)
{
    // The empty name is in the list, so a row with no country keeps the address service.
    static const QStringList names = {QString(),          QStringLiteral("France"),    QStringLiteral("Fr"),
                                      QStringLiteral("French"), QStringLiteral("Frankreich"),
                                      QStringLiteral("Francia"), QStringLiteral("Frankrijk"),
                                      QStringLiteral("Francja"), QStringLiteral("França")};
    for (const QString& n : names)
        if (country.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

GpsLookupResult LookUpEtsGps(QList<EtsGpsRow>& rows, qint16& DerApiGps, const GpsLookupRun& run,
                             const GpsLookupHooks& hooks)
{
    GpsLookupResult result;
    const QString eol = platform::platformEol();
    // A mismatch is only reported; the run goes on with run.batch.
    if (run.batch != run.batchToggleOn)
        Fncts::MsgErrInterne(kRoutine + eol +
                             QStringLiteral("TpDrapBatch and WinMain.SegButtBatchEm.SegmentAt(0).Selected are not the "
                                            "same value !"));
    const bool mapMode = !run.batch && run.alt;
    // Shift cycles the service 0→1→2→0. The second modulo keeps the result in 0..2 even for a
    // negative value: -5 gives (-4 % 3 + 3) % 3 = 2.
    if (!run.batch && run.shift)
        DerApiGps = qint16(((DerApiGps + 1) % 3 + 3) % 3);
    else
        DerApiGps = run.CherchGpsInd;

    const qsizetype count = rows.size();
    for (qsizetype r = 0; r < count; ++r) {
        EtsGpsRow& row = rows[r];
        // "§" marks a row without a point in the map path and is cut out by EndGpsLookup.
        RowRun rr{QString(), QStringLiteral("§")};
        bool lookUp = false;
        if (!run.batch) {
            if (row.selected) {
                // Interactive runs keep the marker only when something follows it; the batch
                // branch below keeps it even when it stands alone.
                if (row.gps.size() > 1 && IsGpsMarker(row.gps.at(0)))
                    rr.marker = row.gps.left(1);
                // On the map only a cell that names a position, as every
                // reader of the cell takes it: any other text ("n/a" would
                // be a route from "n" to "a") is looked up as an empty one.
                const std::optional<cards::GpsPoint> p = cards::GpsPositionOf(row.gps);
                // Without Alt a selected row is looked up even if it already holds a position.
                // With Alt a row with a position only adds its point to the map.
                if (!run.alt || !p) {
                    lookUp = true;
                } else {
                    rr.mapPoint.clear();
                    cards::AppendGpsStoredForm(rr.mapPoint, *p);
                }
            }
        } else {
            if (!row.gps.isEmpty() && IsGpsMarker(row.gps.at(0)))
                rr.marker = row.gps.left(1);
            // force looks up every row; stripMark looks up rows holding at most one character;
            // otherwise only empty rows.
            if (run.force)
                lookUp = true;
            else if (run.stripMark)
                lookUp = row.gps.mid(1).isEmpty();
            else
                lookUp = row.gps.isEmpty();
        }

        if (lookUp) {
            // A row without a city makes no request and counts as a failure.
            if (row.city.isEmpty()) {
                result.failed = true;
            } else {
                // The switch to service 0 stays for every later row of the run and for the caller.
                if (DerApiGps == 2 && !IsFrenchCountry(row.country))
                    DerApiGps = 0;
                if (!run.batch && (DerApiGps < 0 || DerApiGps > 2))
                    Fncts::MsgErrInterne(kRoutine + eol + QStringLiteral("DerApiGps = ") + QString::number(DerApiGps));
                const QStringList tries = streetTries(row.street, row.complement);
                for (qsizetype k = 0; k < tries.size(); ++k) {
                    // Without a request hook the answer has the default Failed status.
                    const GeoAnswer a = hooks.request ? hooks.request(DerApiGps, tries.at(k), row.postcode, row.city,
                                                                      row.country)
                                                      : GeoAnswer{};
                    bool rowDone = true;
                    if (a.status == GeoStatus::Found) {
                        const QString value = PurgeCoordGps(a.latitude + u',' + a.longitude, false);
                        row.gps = rr.marker + value;
                        row.state = EtsGpsStateOf(row);
                        result.succeeded = true;
                        rr.mapPoint = value;
                        if (hooks.rowWritten)
                            hooks.rowWritten(int(r));
                    } else if (a.status == GeoStatus::NoResult) {
                        // Only the last street variant's NoResult counts as a failure; earlier
                        // ones move on to the next try.
                        rowDone = k == tries.size() - 1;
                        if (rowDone)
                            result.failed = true;
                    } else {
                        // A failed request ends the row at once, without the other variants.
                        result.failed = true;
                    }
                    // Checked after every request, before the row's end, so Escape stops the run
                    // within one request.
                    if (hooks.stop && hooks.stop()) {
                        result.stopped = true;
                        break;
                    }
                    if (rowDone)
                        break;
                    platform::CoopThread::yield();
                }
            }
        }
        // Prepending lists the rows in reverse order. A row being stopped still adds its point
        // before the outer loop breaks.
        if (mapMode)
            result.mapPath.prepend(u'/' + rr.mapPoint);
        if (result.stopped)
            break;
        platform::CoopThread::yield();
    }
    return result;
}

QUrl WebMapUrl(const QString& mapPath)
{
    const QString server = webMapOverride().isEmpty() ? QString::fromLatin1(kWebMapServer) : webMapOverride();
    // "/a" splits into "" and "a", a single place; "/a/b" gives a route.
    const bool single = mapPath.split(u'/').size() == 2;
    return QUrl(server + (single ? QStringLiteral("/maps/place") : QStringLiteral("/maps/dir")) + mapPath);
}

void SetWebMapServer(const QString& server) { webMapOverride() = server; }

void EndGpsLookup(GpsLookupResult& result, QWidget* parent)
{
    if (!result.mapPath.isEmpty()) {
        // In map mode, a path left empty once the placeholders are gone means no row gave a point.
        result.mapPath.remove(QStringLiteral("/§"));
        if (result.mapPath.isEmpty())
            result.failed = true;
    }
    // Only one signal is given, in this priority. The "nothing selected" dialog appears only when
    // nothing was looked up and there is no map.
    if (result.stopped) {
        Fncts::PlayT(Fncts::Zoum(), false);
    } else if (result.failed) {
        Fncts::BeepNbT(1);
    } else if (result.succeeded) {
        Fncts::PlayT(Fncts::Plane_01(), false);
    } else if (result.mapPath.isEmpty()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           parent, true);
    }
    // The map opens even after a stop or a failure.
    if (!result.mapPath.isEmpty())
        platform::Desktop::instance().openUrl(WebMapUrl(result.mapPath));
}

EscapeWatch::EscapeWatch()
{
    // Installed on the application, so it sees the input meant for every window.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

EscapeWatch::~EscapeWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool EscapeWatch::pressed()
{
    // Delivers pending events so that an Escape press reaches the filter before the flag is read.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_pressed;
}

// Swallows keyboard, mouse, wheel, touch and context-menu input for the whole run, noting only
// Escape; other events pass through.
bool EscapeWatch::eventFilter(QObject*, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            m_pressed = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

GpsLookupResult BtnGpsEts(QList<EtsGpsRow>& rows, qint16& DerApiGps, bool TpDrapBatch, bool force, bool stripMark,
                          bool batchToggleOn, platform::Http& http, QWidget* parent,
                          const std::function<bool()>& batchGoesOn, const std::function<void(int)>& rowWritten)
{
    GpsLookupRun run;
    run.batch = TpDrapBatch;
    run.force = force;
    run.stripMark = stripMark;
    run.batchToggleOn = batchToggleOn;
    run.alt = platform::Keys::instance().alt();
    run.shift = platform::Keys::instance().shift();
    run.CherchGpsInd = AppProps().CherchGpsInd;

    // The run keeps the user out until it ends, like any long task.
    const bool idleBefore = Fncts::DrapMenu;
    // Restored from idleBefore once the run ends.
    Fncts::DrapMenu = false;
    std::unique_ptr<EscapeWatch> watch;
    // No watch in batch, where the stop hook never reads it.
    if (!run.batch)
        watch = std::make_unique<EscapeWatch>();

    GpsLookupHooks hooks;
    hooks.request = [&http](int service, const QString& street, const QString& postcode, const QString& city,
                            const QString& country) {
        return ReqCoordGps(http, service, street, postcode, city, country);
    };
    hooks.stop = [&]() -> bool {
        if (run.batch)
            return batchGoesOn && !batchGoesOn();
        return watch->pressed();
    };
    hooks.rowWritten = rowWritten;
    GpsLookupResult result = LookUpEtsGps(rows, DerApiGps, run, hooks);
    // Removed before EndGpsLookup so its dialog receives input again.
    watch.reset();
    Fncts::DrapMenu = idleBefore;
    // Batch runs end silently: no sound, dialog or map.
    if (!run.batch)
        EndGpsLookup(result, parent);
    return result;
}

} // namespace geo
