#include "GpsMath.h"

#include "cards/SearchText.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace geo {

// One reading of decimal numbers for the whole program: the card table's,
// which the search uses on the positions it keeps.
double ReadDecimal(QStringView s) { return cards::ReadDecimalOf(s); }

qint32 ToInt32Trunc(double v) { return cards::TruncToInt32(v); }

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

double GpsRadians(qint32 units) { return units / kUnitsPerRadian; }

qint64 GpsLatitudeReach(qint64 metres)
{
    // A kilometre more than the arc, for the rounding of the sines and cosines.
    return qint64(std::ceil((double(std::max<qint64>(metres, 0)) + 1000.0) / kEarthRadius * kUnitsPerRadian)) + 1;
}

qint64 GpsDistance(qint32 latA, qint32 lonA, qint32 latB, qint32 lonB)
{
    const double a = GpsRadians(latA);
    return GpsDistanceFrom(std::sin(a), std::cos(a), latA, lonA, latB, lonB);
}

} // namespace geo
