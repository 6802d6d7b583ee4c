#include "RevenueText.h"

#include "cards/TextFilters.h"
#include "core/TextCleaning.h"
#include "mainwin/ListRows.h"

#include <limits>

namespace revenue {

namespace {

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

QString RevenueFileName(const QString& cardName) { return cardName + QStringLiteral("_$.txt"); }

QString YearText(qint64 value) { return mainwin::NumberForm(value); }

QString AmountText(qint64 value, bool masqValNul)
{
    return value == 0 && masqValNul ? QString() : mainwin::AmountForm(value);
}

// Reads spaces and tabs, then one sign, then ASCII digits, and stops at the first other character,
// so a fraction is simply not read. For example, "  -12.7x" gives -12.
qint64 LeadingWhole(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Only the whole part counts: the value is truncated toward zero anyway.
    qint64 v = 0;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    for (; i < n && asciiDigit(text.at(i)); ++i) {
        const int d = text.at(i).unicode() - '0';
        // Saturates instead of overflowing. Once v reaches kMax, the test stays true for every
        // further digit, so a very long run of digits gives kMax, or -kMax when there is a minus
        // sign.
        v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
    }
    return negative ? -v : v;
}

qint64 CellAmount(const QString& cell) { return mainwin::ReadAmount(cell); }

std::optional<qint64> FieldAmount(const QString& field, bool* tooLarge)
{
    const mainwin::AmountReading r = mainwin::ReadAmountText(field);
    if (tooLarge)
        *tooLarge = r.outOfRange;
    if (!r.present)
        return std::nullopt;
    return r.value;
}

TextHead ReadHead(const QString& revenueText)
{
    TextHead head;
    // Only the first field of the first line counts: the text before the first LF, then before the
    // first TAB.
    const QString field1 = revenueText.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0);
    const qsizetype dash = field1.indexOf(QLatin1Char('-'));
    const QString yearPart = dash < 0 ? field1 : field1.left(dash);
    // Non-digits before the dash are skipped, not refused: "20a23-3" still gives year 2023 and
    // totalPos 3.
    for (QChar c : yearPart) {
        if (!asciiDigit(c))
            continue;
        head.yearHasDigits = true;
        // The cap is applied after each digit, so a long run of digits stops at 99999 and never
        // overflows.
        head.year = std::min<qint64>(head.year * 10 + (c.unicode() - '0'), 99999);
    }
    if (dash >= 0)
        head.totalPos = LeadingWhole(field1.mid(dash + 1));
    return head;
}

QString CleanDesignation(const QString& text)
{
    return cards::PurgeSep(
        Fncts::PurgeTexte(text, 60, QStringLiteral("\t"), QStringLiteral(" "), true, true), true, true);
}

// ---- Column widths -----------------------------------------------------------------

QString WidthField(const QString& widths, int i)
{
    return widths.section(QLatin1Char(','), i, i).trimmed();
}

QString BuildWidths(const QString& stored, const QString& current, int columns)
{
    // A stored text with any other number of fields is ignored. With stored "100,80" and 4
    // columns, the result is "100,80, 80, 80". The stored text itself is kept untrimmed.
    const QString base = stored.split(QLatin1Char(',')).size() == 2 ? stored : current;
    QString out = base;
    const QString yearWidth = WidthField(base, 1);
    for (int c = 2; c < columns; ++c)
        out += QStringLiteral(", ") + yearWidth;
    return out;
}

QString WidthsToKeep(const QString& listWidths) { return WidthsFirst(listWidths, 2); }

QString WidthsAddColumn(const QString& widths, int columns)
{
    // Field columns - 1 is the old last column. For "100, 80" and 2 columns, the result is "100,
    // 80, 80".
    return widths + QStringLiteral(", ") + WidthField(widths, columns - 1);
}

QString WidthsFirst(const QString& widths, int columns)
{
    const QStringList fields = widths.split(QLatin1Char(','));
    QStringList kept;
    for (int i = 0; i < columns && i < fields.size(); ++i)
        kept << fields.at(i).trimmed();
    return kept.join(QStringLiteral(", "));
}

QString DefaultWidths(const QString& designWidths, int columns)
{
    // For "100,80" and 3 columns, the result is "100, 80, 80".
    QString out = WidthField(designWidths, 0);
    const QString yearWidth = WidthField(designWidths, 1);
    for (int c = 1; c < columns; ++c)
        out += QStringLiteral(", ") + yearWidth;
    return out;
}

} // namespace revenue
