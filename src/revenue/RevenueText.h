#pragma once
// The pieces of a card's revenue text that every reader and writer shares: the
// amount forms, the reading of amounts and of the first field of line 1, and
// the rules for the revenue list's column widths.
//
// The text: line 1 is "Y-L" followed by the total line's cells, one line per
// designation after it, fields separated by TAB, lines by LF, no final LF. Y is
// the year of the first year column, L the total line's place among the
// designation lines; field i (i >= 2) of any line belongs to year Y - (i - 2).
#include <QString>
#include <QStringList>

#include <optional>

namespace revenue {

// The name of a card's revenue file in the "@@_ChiAff" subfolder.
QString RevenueFileName(const QString& cardName); // cardName + "_$.txt"

// A whole number written plainly: "-" before a negative one, no group blanks.
QString YearText(qint64 value);

// The amount form of the table (1234567 -> "1 234 567"); "" instead of "0"
// when masqValNul is set.
QString AmountText(qint64 value, bool masqValNul);

// The number a text begins with, read as a number reader reads it: blanks
// first skipped, an optional sign, digits, an optional fraction; 0 when the
// text does not begin with a number. Truncated toward zero and kept within
// the 64-bit range.
qint64 LeadingWhole(const QString& text);

// Both read amounts as the card list does (mainwin::ReadAmountText): only
// "0123456789-" count, an optional "-" and the digits after it, 64 bits.

// A cell's amount (0 when none). This is how totals, sorting and the writer
// read a cell.
qint64 CellAmount(const QString& cell);

// An amount field of the text. None when it holds no digit and no "-" (the
// cell stays empty). tooLarge, when given, tells a number beyond 64 bits,
// which the amount returned does not hold.
std::optional<qint64> FieldAmount(const QString& field, bool* tooLarge = nullptr);

// Line 1's first field: the year before its first "-" (its digits only) and
// the number after it.
struct TextHead {
    bool yearHasDigits = false; // false: no digit before the first "-"
    qint64 year = 0;            // at most 99999
    qint64 totalPos = 0;        // 0 when there is none
};
TextHead ReadHead(const QString& revenueText);

// A designation as the table holds it: control characters, TABs and line ends
// removed, runs of blanks made one, trimmed, cut to 60 characters, and runs of
// 14 "=" or 50 "-" shortened so that no designation reads as a separator.
QString CleanDesignation(const QString& text);

// ---- Column widths of the revenue list ------------------------------------------
// Widths texts are comma-separated: the designation column, then each year.

// Field i (from 0) of a widths text, trimmed; "" when there is none.
QString WidthField(const QString& widths, int i);

// The widths a freshly built table of `columns` columns gets: the stored text
// when it has exactly two fields, else the list's current widths; its second
// field is then repeated for every year column from the second on.
QString BuildWidths(const QString& stored, const QString& current, int columns);

// What is kept at closing: the first two widths, joined by ", ".
QString WidthsToKeep(const QString& listWidths);

// A year column added after `columns` columns: the widths followed by the
// previous last column's width.
QString WidthsAddColumn(const QString& widths, int columns);

// The first `columns` widths, each trimmed, joined by ", ".
QString WidthsFirst(const QString& widths, int columns);

// The design widths put back on every column: the designation width, then the
// year width repeated for each of the other `columns` - 1 columns.
QString DefaultWidths(const QString& designWidths, int columns);

} // namespace revenue
