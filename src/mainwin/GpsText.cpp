/*
 * Cleans a typed GPS position into "lat,lon" with five decimals. A leading marker becomes "§", and
 * stray signs and characters are dropped. The separator is ';' when the text holds one, and commas
 * inside the values are then decimal commas; otherwise it is ','. Each value is read by valueUnits
 * in 100000ths of a degree, clamped to ±90 for latitude and ±180 for longitude, and written back
 * by unitsText. When Flag is set, a text that had to be corrected gets a leading TAB.
 */
#include "GpsText.h"

#include <QStringList>

namespace mainwin {

namespace {

bool isMarker(QChar c) { return c == u'§' || c == u'°' || c == u'£'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// One value in 100000ths of a degree, rounded on its decimal digits and kept
// within ±limit.
qint64 valueUnits(const QString& v, qint64 limit)
{
    qsizetype i = 0;
    const bool negative = i < v.size() && v.at(i) == u'-';
    if (negative)
        ++i;
    qint64 whole = 0;
    bool huge = false;
    // Digits past the cap only mark the value huge, so the whole part cannot overflow and a huge
    // value comes out as exactly ±limit.
    for (; i < v.size() && isDigit(v.at(i)); ++i) {
        whole = whole * 10 + (v.at(i).unicode() - u'0');
        if (whole > 1000000) // far beyond any range: only the clamp matters
            huge = true, whole = 1000000;
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < v.size() && v.at(i) == u'.') {
        for (++i; i < v.size() && isDigit(v.at(i)); ++i) {
            const int d = v.at(i).unicode() - u'0';
            // Only five decimals are kept and the sixth rounds: "48.8566149" gives 4885661, and
            // "1.999995" carries to 200000.
            if (fractionDigits < 5)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 5)
                roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    for (int k = fractionDigits; k < 5; ++k)
        fraction *= 10;
    qint64 units = huge ? limit + 1 : whole * 100000 + fraction + (roundUp ? 1 : 0);
    units = std::min(units, limit);
    return negative ? -units : units;
}

QString unitsText(qint64 units)
{
    QString s;
    if (units < 0) {
        s += u'-';
        units = -units;
    }
    // The fraction is padded to five digits, so -123 units give "-0.00123".
    s += QString::number(units / 100000) + u'.' + QString::number(units % 100000).rightJustified(5, u'0');
    return s;
}

} // namespace

QString PurgeCoordGps(const QString& Text, bool Flag)
{
    QString t = Text;
    QString marker;
    if (!t.isEmpty() && isMarker(t.at(0))) {
        marker = QStringLiteral("§");
        t.remove(0, 1);
    }
    bool corrected = t.contains(QLatin1String("+-"));

    const QChar valueSep = t.contains(u';') ? u';' : u',';
    // A sign typed in front of a value is harmless; drop it before judging.
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    // A '+' right after a separator is dropped as well, without counting as a correction.
    for (qsizetype p = t.indexOf(valueSep); p >= 0; p = t.indexOf(valueSep, p + 1))
        if (p + 1 < t.size() && t.at(p + 1) == u'+')
            t.remove(p + 1, 1);

    QString kept;
    kept.reserve(t.size());
    for (QChar c : t) {
        if (isDigit(c) || c == u'.' || c == u'-' || c == u',' || c == u';')
            kept += c;
        else
            corrected = true;
    }

    // Values past the second are ignored, and missing ones are read as empty, which gives 0; both
    // cases count as corrected.
    QStringList values = kept.split(valueSep);
    if (values.size() != 2)
        corrected = true;
    while (values.size() < 2)
        values << QString();

    qint64 units[2];
    for (int k = 0; k < 2; ++k) {
        QString v = values.at(k);
        if (valueSep == u';')
            v.replace(u',', u'.');
        const qsizetype minus = v.count(u'-');
        const qsizetype dots = v.count(u'.');
        // minus + dots == size catches a value with no digit at all, such as "-" or "."; it is
        // still read, as 0.
        if (v.isEmpty() || minus > 1 || dots > 1 || (minus == 1 && !v.startsWith(u'-')) || minus + dots == v.size())
            corrected = true;
        units[k] = valueUnits(v, k == 0 ? 9000000 : 18000000);
    }

    QString result = marker + unitsText(units[0]) + u',' + unitsText(units[1]);
    if (Flag && corrected)
        result.prepend(u'\t');
    return result;
}

} // namespace mainwin
