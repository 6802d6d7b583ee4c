#pragma once
// The rows of the events list, made from the events store and the card table:
// one row per event, a row for today and, on request, one row per person with
// a birth date, placed at the anniversary nearest to today. Also the row-level
// steps of adding, marking and deleting events. No widget here: the events
// window shows these rows.
#include "agenda/EventStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace cards {
class CardTable;
}

namespace agenda {

// Columns: 0 mark, 1 date as shown, 2 text, and hidden: 3 event number
// ("-1" for today and birthdays), 4 card number ("-1" none), 5 sort date
// "YYYY-MM-DD".
using LignListEvnt = std::array<QString, 6>;
enum ColEvnt { ColMark = 0, ColDate = 1, ColTexte = 2, ColNoEvnt = 3, ColNoFiche = 4, ColCle = 5 };

inline const QString kMarkNormal = QStringLiteral("○");
inline const QString kMarkImportant = QStringLiteral("●");
inline const QString kMarkLinked = QStringLiteral("□");
inline const QString kMarkLinkedImportant = QStringLiteral("■");
inline const QString kMarkToday = QStringLiteral("☼");
inline const QString kMarkBirthday = QStringLiteral("☆");
// Held by a new row's mark while the list is sorted, to find it again.
inline const QString kMarkNew = QStringLiteral("£$");

// The list never grows past this many rows by adding (today and birthdays count).
inline constexpr int kMaxLignesEvnts = 1000;
// Half a year, in seconds: a birthday is shown within this distance of today.
inline constexpr qint64 kDemiAnneeSec = 15768000;

QString EventSymbol(bool important, bool linked);
// The mark after a double press: ○↔●, □↔■; "" for any other mark.
QString SwapMark(const QString& mark);
bool MarkIsImportant(const QString& mark);

// "YYYY-MM-DD".
QString SqlDate(const QDate& d);

// The anniversary of Birth nearest to Today within half a year: past when up
// to 182.5 days ago, else the coming one. A 29 February falls on 28 February
// in a common year.
QDate Anniversary(const QDate& Birth, const QDate& Today);

// "Prénom Nom (Fonction Établissement)", the parts that are empty left out.
QString BirthdayText(const QString& Prenom, const QString& Nom, const QString& Fnct, const QString& Ets);

struct EventsListResult {
    QList<LignListEvnt> rows; // sorted by date (column 5), stable
    QStringList errors;       // internal-error texts, one per fault met
};

// The whole list. Today is today's date; NoFormDate the date order of the
// preferences; Birthdays whether the birthday rows are wanted.
EventsListResult FaireListeEvnts(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today,
                                 int NoFormDate);

// Sorts rows by their date key, keeping the order of equal keys.
void SortRows(QList<LignListEvnt>& rows);

// Today's row: its index (the last one when there are several, -1 when none);
// its date key in *key; an internal-error text per extra row in *errors.
int TodayRow(const QList<LignListEvnt>& rows, QString* key = nullptr, QStringList* errors = nullptr);
// The first visible row that puts today's row third from the top.
inline int TodayScroll(int todayRow) { return todayRow - 2 < 0 ? 0 : todayRow - 2; }
// Keeps a rebuilt list at the same place, in proportion.
int ProportionalScroll(int oldTop, int oldLast, int newLast);

// The row of event n just added (its mark the placeholder "£$"): its text
// cell starts with the linked card's name and a blank.
LignListEvnt NewEventRow(const EventStore& S, qint32 n, const cards::CardTable& T, int NoFormDate);

// Event number of a row (column 3), -1 for today and birthdays.
qint32 RowEvent(const LignListEvnt& row);
qint32 RowCard(const LignListEvnt& row);

// ---- Deleting -------------------------------------------------------------------------

// Whether the past-events mode deletes this row: an event dated before
// TodayKey, not marked important unless IncludeImportant.
bool ChosenAsPast(const LignListEvnt& row, const QString& TodayKey, bool IncludeImportant);

// After event n left the store: rows of later events point one place lower.
void RenumberRows(QList<LignListEvnt>& rows, qint32 n);

// One press of the delete button, on the rows and the store together.
struct DeleteRun {
    // Empty: the selected rows; else the past events before this date key.
    QString todayKey;
    bool includeImportant = false;
    // Asks about one row; returns 1 delete, 2 keep, 3 delete all, 4 keep all
    // (keep pressed with Shift), 0 closed.
    std::function<int(const LignListEvnt& row)> ask;
    std::function<void()> beep;        // a row that is no event was chosen
    std::function<void()> playDeleted; // after a deletion, once for "all"
};
struct DeleteOutcome {
    bool nothingChosen = false; // no row chosen at all: the user is told
    bool deleted = false;
    int selectRow = -1;         // row to select afterwards, -1 none
};
// Rows are examined from the bottom up. selected holds one flag per row and
// is updated as rows go (past-events mode deselects every row).
DeleteOutcome RunDelete(QList<LignListEvnt>& rows, QList<bool>& selected, EventStore& S, const DeleteRun& run);

} // namespace agenda
