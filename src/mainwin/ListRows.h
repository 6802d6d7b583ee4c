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
// Reads a cell written in amount form back as a signed number (blanks dropped);
// 0 when it holds no digit.
qint64 ReadAmount(QStringView cell);

// The revenue cells of years N and N-1 from a card's revenue text, joined by a
// TAB. A zero value gives an empty cell when masqValNul is set.
QString RetCAdeuxAns(const QString& revenueText, int yearN, bool masqValNul);

// "12 / 1 234     Années CA : 2030 - 2029"
QString StatusText(qint64 shown, qint64 finFiches, int anneeCAlist);

} // namespace mainwin
