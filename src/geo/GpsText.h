#pragma once
// The stored text of an establishment's GPS position and its one normaliser.
//
// Stored form: an optional marker "§", then latitude "," longitude in decimal
// degrees, each with exactly five decimals, "-" only for a negative non-zero
// value, the latitude within ±90 and the longitude within ±180. The markers
// "§", "°" and "£" mean the same; a reader tests the first character for any
// of them. An empty text is no position; a lone marker is a mark without one.
#include <QString>

namespace geo {

// True for "§", "°" and "£".
bool IsGpsMarker(QChar c);

// Text brought to the stored form; it never rejects a text, and so makes up a
// point from any text ("abc" gives 0.00000,0.00000). Only for a latitude and
// a longitude already known to be two numbers (a geocoder's answer): a typed
// or read text goes through UnambiguousPosition.
//
// With Strict false, the empty text and a lone marker come back unchanged,
// and the result never starts with a TAB.
// With Strict true every text is converted, and a TAB is put in front when the
// text had to be repaired to get there: "+-" anywhere, a character other than
// digits, ".", "-", "," and ";" (after a leading marker and the "+" at the
// start or right after the separator are set aside), fewer or more than two
// values, an empty value, a lone "-" or ".", a doubled leading "-", a "-"
// inside a value or a second "." in a value. Not repairs: the marker and its
// replacement by "§", the decimal comma (";" then separates the values),
// a trailing ".", rounding to five decimals (halves away from zero, on the
// decimal digits as written), bounding to 90 and 180 degrees and dropping the
// sign of zero.
// bounded, when given, tells whether a value had to be brought within 90 or
// 180 degrees (no position on Earth is read from such a text).
QString PurgeCoordGps(const QString& Text, bool Strict, bool* bounded = nullptr);

// The stored form of a text that names one position without doubt
// (cards::GpsPositionOf), its marker kept as written; "" for any other text.
// What the card window stores for a typed GPS cell, the import for a GPS
// field, and the radius search takes from the clipboard.
QString UnambiguousPosition(const QString& Text);

// Text with each control character (TAB and line ends among them) made a
// blank, for a typed or imported GPS text before its one-line cleaning: one
// between two numbers parts them as a blank does, where dropped it would join
// them into one ("4.5,2<TAB>8.6" would become the position "4.5,28.6").
QString GpsControlsAsBlanks(const QString& Text);

// A coordinate written as a decimal number (an optional sign, digits and
// optional decimals after a ".", blanks around it) within limit degrees.
bool IsDegreesText(const QString& Text, int limit);

} // namespace geo
