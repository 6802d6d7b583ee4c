#pragma once
// Numbers of GPS positions: a radius read as a decimal number and the
// great-circle distance between two points in 100000ths of a degree, shared
// by the radius search and the near-establishment detection so both measure
// alike.
#include <QStringView>

namespace geo {

// The decimal number at the start of s (an optional sign, digits, "." and
// digits; blanks are not skipped); 0 when there is none.
double ReadDecimal(QStringView s);

// v truncated toward zero and kept within 32 bits; 0 for not-a-number.
qint32 ToInt32Trunc(double v);

// An angle in 100000ths of a degree, in radians (100000 × 180/π units each).
double GpsRadians(qint32 units);

// Great-circle distance in whole metres between two positions in 100000ths of a
// degree, on a sphere of 6378137 m, the cosine cut to twelve decimals: results
// are 0 or at least 9, and a point is always 0 from itself. The cosine keeps its
// sign, so points more than a quarter of the globe apart come out at their true
// distance (up to about 20038 km), never near 0.
qint64 GpsDistance(qint32 latA, qint32 lonA, qint32 latB, qint32 lonB);

// The same with the sine and cosine of A's latitude worked out by the caller,
// for many distances from one point.
qint64 GpsDistanceFrom(double sinA, double cosA, qint32 latA, qint32 lonA, qint32 latB, qint32 lonB);

// How far apart in latitude (in 100000ths of a degree, rounded up) two points
// can lie and still be within metres of each other by GpsDistance: a great
// circle is never shorter than the difference of its ends' latitudes, and the
// cut cosine only lengthens it. Lets a radius search skip most points with one
// comparison before the trigonometry.
qint64 GpsLatitudeReach(qint64 metres);

} // namespace geo
