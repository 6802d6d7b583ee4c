#pragma once
// The stored text form of a GPS position, "latitude,longitude" in decimal
// degrees with five decimals, and the cleaning that brings any typed or pasted
// coordinates to it. The GPS subsystem (look-ups, KML, duplicates) will own
// this routine once it stands; the radius search needs it now.
#include <QString>

namespace mainwin {

// The coordinate text Text in the stored form: latitude "," longitude, each
// rounded to 0.00001 degree (halves away from zero, on the decimal digits as
// typed, so no binary rounding creeps in) and kept within -90..90 and
// -180..180, written with "." and five decimals, zero without a minus sign.
//
// - A leading "§", "°" or "£" comes back as "§" in front of the result.
// - When the text holds a ";", that is the separator of the two values and ","
//   is their decimal separator.
// - A "+" at the start or right after the separator is dropped.
// - Each value is read as an optional "-", digits, an optional "." and digits;
//   reading stops at anything else. A missing value reads as 0.
//
// With Flag, a TAB is put in front of the result when the text had to be
// corrected to get there: a character other than digits, ".", "-", "," and
// ";" (after the marker and the droppable "+" are set aside), the sequence
// "+-", fewer or more than two values, an empty value, a "-" that does not
// start its value, a second "-" or "." in a value, or a value made only of "-"
// and ".". Bringing a value within its range is not a correction.
QString PurgeCoordGps(const QString& Text, bool Flag);

} // namespace mainwin
