#pragma once
// Dates as the program writes them in card files, reports, lists and windows:
// one of six day/month/year orders, with an optional time.
#include <QDateTime>
#include <QString>

namespace cards {

// Order codes: 0 month/day/year, 1 day/month/year, 2 year/month/day,
// 3 month/year/day, 4 day/year/month, 5 year/day/month.
// Time forms: 0 none, 1 hour, 2 hour:minute, 3 hour:minute:second.

// Field numbers (1-based) of the day, month and year that GetDateheure reads.
// One setting for the whole program, changed only by DefPosJMA.
inline int ThPosJ = 1;
inline int ThPosM = 2;
inline int ThPosA = 3;

// The text of D ("" for an invalid D). An order or time form outside its codes
// is reported as an internal error; the text is still made (day/month/year, no
// time).
QString DateHeureToTxt(const QDateTime& D, int Format, int TimeForm);

// Sets the parser's positions for order Format; any other code gives
// day/month/year (with an internal-error box first when Warn).
void DefPosJMA(int Format, bool Warn);

// Reads a date text with the positions last set. An invalid text gives an
// invalid QDateTime when NilIfBad, else the current date-time.
QDateTime GetDateheure(const QString& Text, bool NilIfBad);

// The fields of a date text as GetDateheure reads them; false for a text
// that is not a valid date (the day may still not exist in its month: the
// caller builds the date and tests it).
struct DateFields {
    int year = 0, month = 0, day = 0, hour = 12, minute = 0, second = 0;
};
bool ParseDateFields(QStringView Text, DateFields& f);
// The same with the positions given instead of the program-wide ones (for
// code that runs beside the cooperative threads).
bool ParseDateFields(QStringView Text, DateFields& f, int PosJ, int PosM, int PosA);
// The positions DefPosJMA sets for an order code (day/month/year for others).
void PositionsFor(int Format, int& PosJ, int& PosM, int& PosA);
// The date-time of parsed fields in the current time zone; invalid when they
// do not form an existing date and time.
QDateTime DateFromFields(const DateFields& f);

// The value of a number written at the start of a text, the fraction dropped
// (0 when the text does not start with a number). Used wherever a stored
// number is read back from text.
qint64 ValTrunc(QStringView text);

} // namespace cards
