#include "ListRows.h"

#include "core/Localisation.h"

#include <QVarLengthArray>

#include <limits>

namespace mainwin {

QString AmountForm(qint64 value)
{
    // The magnitude is taken unsigned: a sum kept at the smallest value has
    // no positive counterpart.
    const bool negative = value < 0;
    QString digits = QString::number(negative ? 0 - quint64(value) : quint64(value));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString NumberForm(qint64 value) { return QString::number(value); }

QString SqlForm(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

AmountReading ReadAmountText(QStringView text)
{
    // Totals fill the 64-bit range, whose ends the table's sums stay at: the
    // magnitude is read unsigned, up to the smallest value's.
    constexpr quint64 kEnd = quint64(std::numeric_limits<qint64>::max()) + 1;
    AmountReading r;
    quint64 v = 0;
    bool negative = false;
    for (QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && c != QLatin1Char('-'))
            continue;
        if (!digit) { // a "-": the sign when it comes first, else the amount's end
            if (r.present)
                break;
            negative = true;
        } else if (!r.outOfRange) {
            const unsigned d = c.unicode() - '0';
            if (v > (kEnd - d) / 10)
                r.outOfRange = true;
            else
                v = v * 10 + d;
        }
        r.present = true;
    }
    if (!negative && v == kEnd)
        r.outOfRange = true;
    if (r.outOfRange)
        r.value = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    else
        r.value = negative ? qint64(0 - v) : qint64(v);
    return r;
}

qint64 ReadAmount(QStringView cell) { return ReadAmountText(cell).value; }

QString RetCAdeuxAns(const QString& revenueText, int yearN, bool masqValNul)
{
    // Made for every row of the list: the first line's cells are read where
    // they lie, not copied (the text below it may be long).
    QStringView line(revenueText);
    if (const qsizetype eol = line.indexOf(u'\n'); eol >= 0)
        line = line.left(eol);
    QVarLengthArray<QStringView, 16> fields;
    for (qsizetype from = 0;;) {
        const qsizetype tab = line.indexOf(u'\t', from);
        fields.append(tab < 0 ? line.mid(from) : line.mid(from, tab - from));
        if (tab < 0)
            break;
        from = tab + 1;
    }
    if (fields.size() < 2)
        fields = {u"1604-0", u"0", u"0"};
    QStringView yearPart = fields.at(0);
    if (const qsizetype dash = yearPart.indexOf(u'-'); dash >= 0)
        yearPart = yearPart.left(dash);
    int storedYear = 0;
    for (QChar c : yearPart)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            storedYear = std::min(storedYear * 10 + (c.unicode() - '0'), 99999);
    // Field k (1-based) holds the total of year N.
    const int k = storedYear - yearN + 2;
    const int n = int(fields.size());
    auto valueAt = [&](int idx) -> qint64 { return idx >= 2 && idx <= n ? ReadAmount(fields.at(idx - 1)) : 0; };
    auto cell = [&](qint64 v) { return v == 0 && masqValNul ? QString() : AmountForm(v); };
    return cell(valueAt(k)) + QLatin1Char('\t') + cell(valueAt(k + 1));
}

QString StatusText(qint64 shown, qint64 finFiches, int anneeCAlist)
{
    return AmountForm(shown) + QStringLiteral(" / ") + AmountForm(finFiches + 1) + QStringLiteral("     ") +
           Localisation::Txt_AnneeCA() + NumberForm(anneeCAlist) + QStringLiteral(" - ") +
           NumberForm(anneeCAlist - 1);
}

} // namespace mainwin
