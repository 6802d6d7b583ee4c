#pragma once
// The texts of the card list: number forms, the two revenue cells of a card and
// the status line under the list.
#include <QDateTime>
#include <QString>

namespace mainwin {

// 1234567 -> "1 234 567", -1234 -> "-1 234".
QString AmountForm(qint64 value);
// Plain decimal, "-" before a negative value.
QString NumberForm(qint64 value);
// "YYYY-MM-DD HH:MM:SS"; empty for an invalid date.
QString SqlForm(const QDateTime& dt);
// The one reading of an amount text, for the card list, the revenue table and
// the revenue text alike. Only the characters "0123456789-" count (group
// blanks, no-break ones included, and anything else are dropped); the amount
// is an optional "-" and the digits that follow it, up to the next "-". The
// whole 64-bit range is read exactly; a number beyond it is told and kept at
// the end of the range on its side.
struct AmountReading {
    bool present = false;    // a digit or a "-" was found
    qint64 value = 0;        // 0 when none
    bool outOfRange = false; // beyond 64 bits
};
AmountReading ReadAmountText(QStringView text);
// The amount alone: 0 when the text holds none.
qint64 ReadAmount(QStringView cell);

// The revenue cells of years N and N-1 from a card's revenue text, joined by a
// TAB. A zero value gives an empty cell when masqValNul is set.
QString RetCAdeuxAns(const QString& revenueText, int yearN, bool masqValNul);

// "12 / 1 234     Années CA : 2030 - 2029"
QString StatusText(qint64 shown, qint64 finFiches, int anneeCAlist);

} // namespace mainwin
