#pragma once
// The rows of the events list, made from the events store and the card table:
// one row per event, a row for today and, on request, one row per person with
// a birth date, placed at the anniversary nearest to today; the marks, and the
// rows' part in deleting events. No widget here: the events window shows these
// rows.
#include "agenda/EventStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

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

// One row of the list as the window keeps it: what it is and where its texts
// come from. The texts themselves are made only for the rows shown (RowTexts),
// so that a list of a hundred thousand birthdays is built at once.
enum class RowKind : quint8 { Event, Today, Birthday };
struct EvntRow {
    RowKind kind = RowKind::Event;
    qint32 day = 0;     // the sort key (column 5), as a Julian day number
    qint32 event = -1;  // column 3: the event's number, -1 for today and birthdays
    qint32 card = -1;   // column 4: the linked card, or the person's card
    qint32 dateId = -1; // a birthday: the person's entry in TabDateNaiss
    qint32 person = 0;  // a birthday: the person's field in the card's person fields
};

struct EventsRowsResult {
    std::vector<EvntRow> rows; // sorted by day, equal days in the order events, today, birthdays
    QStringList errors;        // internal-error texts, one per fault met
};
// The whole list. Today is today's date; Birthdays whether the birthday rows
// are wanted.
EventsRowsResult BuildRows(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today);

// The six columns of a row, made from the store and the card table as they
// stand. A row whose event or card is no longer there gives empty texts.
LignListEvnt RowTexts(const EvntRow& Row, const EventStore& S, const cards::CardTable& T, int NoFormDate);

// Rows in the order of their days, equal days keeping their order.
void SortByDay(std::vector<EvntRow>& rows);

struct EventsListResult {
    QList<LignListEvnt> rows; // sorted by date (column 5), stable
    QStringList errors;       // internal-error texts, one per fault met
};

// The whole list with every row's texts. Today is today's date; NoFormDate
// the date order of the preferences; Birthdays whether the birthday rows are
// wanted.
EventsListResult FaireListeEvnts(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today,
                                 int NoFormDate);

// Today's row: its index (the last one when there are several, -1 when none);
// an internal-error text per extra row in *errors.
int TodayRow(const std::vector<EvntRow>& rows, QStringList* errors = nullptr);
// The first visible row that puts today's row third from the top.
inline int TodayScroll(int todayRow) { return todayRow - 2 < 0 ? 0 : todayRow - 2; }
// Keeps a rebuilt list at the same place, in proportion.
int ProportionalScroll(int oldTop, int oldLast, int newLast);

// The row of event n (a new one, or one whose date changed).
EvntRow EventRow(const EventStore& S, qint32 n);

// Event number of a row (column 3), -1 for today and birthdays.
qint32 RowEvent(const LignListEvnt& row);
qint32 RowCard(const LignListEvnt& row);

// ---- Deleting -------------------------------------------------------------------------

// Whether the past-events mode deletes this row: an event dated before
// TodayDay, not marked important unless IncludeImportant.
bool ChosenAsPast(const EvntRow& row, const EventStore& S, qint32 TodayDay, bool IncludeImportant);

// After event n left the store: rows of later events point one place lower.
void RenumberRows(std::vector<EvntRow>& rows, qint32 n);

} // namespace agenda
