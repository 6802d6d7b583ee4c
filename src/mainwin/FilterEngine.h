#pragma once
// The filter engine: one pass over the card table that keeps the cards a list
// run asks for and prepares their list rows. It is the body of the list-building
// worker; it touches no widget and reads the criteria only, so it can run on a
// cooperative worker while the UI thread waits.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "geo/GpsMath.h"

#include <array>
#include <functional>

namespace cards {
class CardTable;
}

namespace mainwin {

// The three ways a run combines with the rows listed before it.
inline const QString kModeNormal = QStringLiteral("Normal");
inline const QString kModeUnion = QStringLiteral("Union");
inline const QString kModeIntersection = QStringLiteral("Intersection");

// The criteria of one list run (`CritRech`), prepared on the UI thread by
// InitRecherche before the worker starts and only read while it runs.
struct SearchCriteria {
    // The needle as it will be looked up (blanks at its ends mark word bounds),
    // or a TAB followed by a GPS radius search "⌖lat,lon:radius"; empty: no text.
    QString ThrPt2;
    // Search-in flags, one per box: 0 establishment names, 1 postcodes,
    // 2 towns, 3 countries, 4 client code, 5 surnames, 6 first names, 7 notes,
    // 8 reports, 9 the others (web sites, streets, functions, e-mails, phones).
    std::array<bool, 10> ThrPdT{};
    // 0: TAB, then every accepted type followed by a TAB (a lone TAB: no type
    // chosen); 1: accepted rank tokens ("1* 2*", "-ⓐ"), empty for all;
    // 2: brand filter: "" all, "  1" without brand, "  2" with any brand, or a
    // brand name between four blanks on each side.
    std::array<QString, 3> ThrPtT;
    // Card numbers (number form) of the rows listed before a union or an
    // intersection, then the mode as the last element.
    QStringList TabMemRechNoF;
};

// A list row split into its cells (the list model's row: column 9 the card
// number, no column 10).
using ListRow = std::array<QString, 10>;

// What the run needs beyond the criteria.
struct ListRunContext {
    QStringList DiffTypes; // the card types; all of them chosen means no type filter
    int AnneeCour = 0;     // year N of the revenue cells
    bool MasqValNul = true;
    // How internal errors reach the user; empty: cards::ReportInternalError,
    // which on a worker pauses it until the box has been shown.
    std::function<void(const QString&)> report;
    // The rows handed over split into cells (ListRunResult::rows) instead of
    // as lines: the helper threads that test the cards split them too, so the
    // list job has no line left to split.
    bool cellRows = false;
};

struct ListRunResult {
    // One row per card kept, in card-number order: type, rank, the main
    // establishment's name, postcode, town and country, revenue of years N and
    // N-1, modification date (SQL form), card number; joined by TAB.
    QStringList TabRemplListe;
    // The same rows split into cells, in the same order, when the context asks
    // for cellRows (TabRemplListe then stays empty).
    QList<ListRow> rows;
    bool stopped = false;  // Fncts::ArretUrg ended the scan; the caller plays the stop sound
    bool filterOn = false; // something filtered, so a stop request was honoured
    int AnneeCAlist = 0;   // year N of the rows' revenue cells
    QList<qint32> repairedDates; // cards whose missing modification date was set to now
};

// A row's line split at its TABs into the list's ten cells (an empty cell
// stays a null text; past the tenth TAB nothing is kept).
ListRow SplitListRow(QStringView line);

// Scans cards 0..FinFiches once (never past the end of an array), keeps every
// card that the mode and the tests let through and builds its row. Yields
// (platform::CoopThread::yield) after every card and after every GPS position
// that does not match. When Fncts::ArretUrg is raised while something filters,
// the scan ends after the current card: the rows kept so far are returned and
// stopped is set. A card without a modification date is reported and given the
// current date and time in the table, which is why the table is not const.
ListRunResult FaireListe(cards::CardTable& table, const SearchCriteria& crit, const ListRunContext& ctx);

// The GPS radius test's pieces live with the other GPS helpers.
using geo::GpsDistance;

} // namespace mainwin
