#pragma once
// Numbers of GPS positions: reading a coordinate into 100000ths of a degree and
// the great-circle distance between two such points, shared by the radius
// search and the near-establishment detection so both measure alike.
#include <QStringView>

namespace geo {

// The decimal number at the start of s (an optional sign, digits, "." and
// digits; blanks are not skipped); 0 when there is none.
double ReadDecimal(QStringView s);

// v truncated toward zero and kept within 32 bits; 0 for not-a-number.
qint32 ToInt32Trunc(double v);

// 100000 × the decimal number at the start of Text, truncated toward zero and
// kept within 32 bits. Anything else ends the number; no number reads as 0.
qint32 GpsUnits(QStringView Text);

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

} // namespace geo
