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

qint32 GpsUnits(QStringView Text)
{
    // The stored form ("-48.85660"), read without Qt's general conversion,
    // which costs more than the rest of a pass over every position: digits
    // m with k decimals give m / 10^k, one division of two exact doubles and
    // so the same correctly rounded double. Anything else takes the general way.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = Text.size();
    qsizetype i = n > 0 && Text[0] == u'-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 m = 0;
    int digits = 0, decimals = 0;
    for (; i < n && Text[i] >= u'0' && Text[i] <= u'9'; ++i, ++digits)
        if (digits < 16)
            m = m * 10 + (Text[i].unicode() - u'0');
    bool fast = digits > 0;
    if (fast && i < n && Text[i] == u'.') {
        for (++i; i < n && Text[i] >= u'0' && Text[i] <= u'9'; ++i, ++digits, ++decimals)
            if (digits < 16)
                m = m * 10 + (Text[i].unicode() - u'0');
        fast = decimals > 0; // "5." is left to the general way
    }
    if (!fast || digits > 15)
        return cards::GpsUnitsOf(Text);
    const double v = double(m) / kPowers[decimals];
    return ToInt32Trunc((negative ? -v : v) * 100000.0);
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
