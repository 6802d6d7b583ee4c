#pragma once
// The one reading of an establishment's GPS text as a position, shared by
// every road that takes a stored or imported text for a point: the list
// import (which rewrites such a text in the stored form), the KML export, the
// neighbour search and the GPS radius search. A text that does not name a
// position is no point at all: never 0, never its first numbers.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace cards {

// A position in 100000ths of a degree.
struct GpsPoint {
    qint32 lat;
    qint32 lon;
};

// True for "§", "°" and "£", the marks a GPS text may start with.
bool IsGpsMarker(QChar c);

// The position a GPS text names without doubt. Blanks at its ends and after
// its marker are set aside; the marker, when there is one, goes to marker
// (else marker is set to a null character). What is left must be the latitude
// and the longitude, each an optional sign, digits, and a decimal point or a
// decimal comma followed by digits, parted by ",", ";" or blanks (blanks
// around "," and ";" allowed), within 90 and 180 degrees, and it must part so
// in one way only: "48,5,2" names none, and neither does "1,2,3000000000"
// (a number too large for a degree is still a way of parting). Whole numbers
// name no position: "48,85" may be one number with a decimal comma, "75 008"
// a postcode. The stored form always names its position.
//
// Each coordinate is rounded to five decimals, halves away from zero on the
// digits as written. Nothing is allocated: every road reads every position.
std::optional<GpsPoint> GpsPositionOf(QStringView text, QChar* marker = nullptr);

// The point in the stored form ("-48.85660,2.35220"), appended to out.
void AppendGpsStoredForm(QString& out, GpsPoint p);

} // namespace cards
