#include "GpsPosition.h"

namespace cards {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A number as a position's text writes it: an optional sign, digits, and
// optionally a decimal point or a decimal comma followed by digits. Its size
// does not matter here.
struct Number {
    bool ok = false;
    bool negative = false;
    bool decimals = false;
    QStringView whole, fraction;
};

Number numberOf(QStringView v)
{
    Number n;
    if (!v.isEmpty() && (v.front() == u'+' || v.front() == u'-')) {
        n.negative = v.front() == u'-';
        v = v.mid(1);
    }
    qsizetype i = 0;
    while (i < v.size() && isDigit(v[i]))
        ++i;
    if (i == 0)
        return n;
    n.whole = v.left(i);
    if (i < v.size()) {
        if (v[i] != u'.' && v[i] != u',')
            return n;
        n.fraction = v.mid(i + 1);
        if (n.fraction.isEmpty())
            return n;
        for (QChar c : n.fraction)
            if (!isDigit(c))
                return n;
        n.decimals = true;
    }
    n.ok = true;
    return n;
}

// The number in 100000ths of a degree, rounded half away from zero on its
// sixth decimal; false beyond limit degrees.
bool degreesOf(const Number& n, qint32 limit, qint32& units)
{
    qint64 whole = 0;
    for (QChar c : n.whole) {
        whole = whole * 10 + (c.unicode() - u'0');
        if (whole > limit)
            return false;
    }
    qint64 fraction = 0;
    bool roundUp = false, beyondWhole = false;
    for (qsizetype k = 0; k < n.fraction.size(); ++k) {
        const int d = n.fraction[k].unicode() - u'0';
        if (k < 5)
            fraction = fraction * 10 + d;
        else if (k == 5)
            roundUp = d >= 5;
        beyondWhole = beyondWhole || d != 0;
    }
    if (whole == limit && beyondWhole)
        return false;
    for (qsizetype k = n.fraction.size(); k < 5; ++k)
        fraction *= 10;
    const qint64 u = whole * 100000 + fraction + (roundUp ? 1 : 0);
    units = qint32(n.negative ? -u : u);
    return true;
}

void appendUnits(QString& out, qint32 units)
{
    qint64 u = units;
    if (u < 0) {
        out += u'-';
        u = -u;
    }
    char16_t digits[16];
    int k = 0;
    for (qint64 v = u / 100000; k == 0 || v > 0; v /= 10)
        digits[k++] = char16_t(u'0' + v % 10);
    while (k > 0)
        out += QChar(digits[--k]);
    out += u'.';
    qint64 f = u % 100000;
    for (qint64 p = 10000; p > 0; p /= 10) {
        out += QChar(char16_t(u'0' + f / p));
        f %= p;
    }
}

} // namespace

bool IsGpsMarker(QChar c) { return c == u'§' || c == u'°' || c == u'£'; }

std::optional<GpsPoint> GpsPositionOf(QStringView text, QChar* marker)
{
    QStringView t = text.trimmed();
    if (marker)
        *marker = QChar();
    if (!t.isEmpty() && IsGpsMarker(t.front())) {
        if (marker)
            *marker = t.front();
        t = t.mid(1).trimmed();
    }
    // Every place where the two numbers could part: a "," (which may also be
    // a decimal comma), a ";" or a run of blanks. Exactly one may leave a
    // number on each side. A first number holds no blank, no ";" and at most
    // one ",": past those, no later place can part the text.
    Number lat, lon;
    int readings = 0, commas = 0;
    bool blankAfterText = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool blank = c.isSpace();
        if (blank || c == u',' || c == u';') {
            if (!(blank && t[i - 1].isSpace())) {
                qsizetype after = i + 1;
                while (blank && after < t.size() && t[after].isSpace())
                    ++after;
                const Number a = numberOf(t.left(i).trimmed());
                if (a.ok) {
                    const Number b = numberOf(t.mid(after).trimmed());
                    if (b.ok) {
                        if (++readings > 1)
                            return std::nullopt;
                        lat = a;
                        lon = b;
                    }
                }
            }
        }
        if (c == u';' || (c == u',' && ++commas > 1) || (!blank && blankAfterText))
            break;
        blankAfterText = blankAfterText || blank;
    }
    GpsPoint p{};
    if (readings != 1 || !lat.decimals || !lon.decimals || !degreesOf(lat, 90, p.lat) || !degreesOf(lon, 180, p.lon))
        return std::nullopt;
    return p;
}

void AppendGpsStoredForm(QString& out, GpsPoint p)
{
    appendUnits(out, p.lat);
    out += u',';
    appendUnits(out, p.lon);
}

} // namespace cards
