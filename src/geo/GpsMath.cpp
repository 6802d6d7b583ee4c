#include "GpsMath.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace geo {

double ReadDecimal(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    bool any = i > digitsStart;
    if (i < s.size() && s[i] == u'.') {
        const qsizetype f = ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        any = any || i > f;
    }
    if (!any)
        return 0.0;
    bool ok = false;
    // Qt's own conversion is locale-free, unlike strtod under a French locale.
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

qint32 ToInt32Trunc(double v)
{
    if (!(v == v))
        return 0;
    v = std::trunc(v);
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

constexpr double kUnitsPerRadian = 5729578.0;
constexpr double kEarthRadius = 6378137.0;
constexpr double kCosineScale = 1e12;

qint64 GpsDistanceFrom(double sinA, double cosA, qint32 latA, qint32 lonA, qint32 latB, qint32 lonB)
{
    // Rounding noise can leave the cosine of a point with itself just under 1,
    // which the cut to twelve decimals turns into 9 m (it does at 45°): the
    // centre itself must be within any radius.
    if (latA == latB && lonA == lonB)
        return 0;
    const double b = latB / kUnitsPerRadian;
    const double c = double(qint64(lonA) - qint64(lonB)) / kUnitsPerRadian;
    // The cosine keeps its sign: folding it to its absolute value would put a
    // point near the antipode a few metres from the centre.
    const double x = sinA * std::sin(b) + cosA * std::cos(b) * std::cos(c);
    double k = std::floor(kCosineScale * x);
    if (k > kCosineScale)
        return 0;
    k = std::max(k, -kCosineScale);
    return std::llround(kEarthRadius * std::acos(k / kCosineScale));
}

qint32 GpsUnits(QStringView Text) { return ToInt32Trunc(ReadDecimal(Text) * 100000.0); }

double GpsRadians(qint32 units) { return units / kUnitsPerRadian; }

qint64 GpsDistance(qint32 latA, qint32 lonA, qint32 latB, qint32 lonB)
{
    const double a = GpsRadians(latA);
    return GpsDistanceFrom(std::sin(a), std::cos(a), latA, lonA, latB, lonB);
}

} // namespace geo
