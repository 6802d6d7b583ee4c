/*
 * Brings a GPS text to the stored form. PurgeCoordGps sets the marker aside, keeps only digits and
 * separators, and turns a decimal-comma text into the point form. It then splits latitude from
 * longitude, and splitSign repairs each value's signs and points before coordinateText rounds and
 * bounds it through unitsOf. One repaired flag is passed by reference through these steps, and
 * only a Strict call shows it, as a leading TAB. UnambiguousPosition, GpsControlsAsBlanks and
 * IsDegreesText are separate checks that take no part in that path.
 */
#include "GpsText.h"

#include "cards/GpsPosition.h"
#include "core/TextCleaning.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace geo {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The sign and the unsigned number of one coordinate text, made of digits,
// "." and "-" only.
struct Coordinate {
    bool negative = false;
    QString number;
};

// Only the first "-" may sign the value. A lone or doubled leading "-" makes zero, and a later "-"
// cuts the value there, each a repair. Then a lone "." is zero, a trailing "." is dropped without
// repair, and a second "." cuts the value: "-3.5.1" gives negative "3.5".
Coordinate splitSign(QString v, bool& repaired)
{
    Coordinate c;
    if (v == QLatin1String("-")) {
        v = QStringLiteral("0");
        repaired = true;
    } else if (v.startsWith(u'-')) {
        v.remove(0, 1);
        c.negative = true;
        if (v.startsWith(u'-')) {
            v = QStringLiteral("0");
            c.negative = false;
            repaired = true;
        } else if (const qsizetype m = v.indexOf(u'-'); m >= 0) {
            v.truncate(m);
            repaired = true;
        }
    } else if (const qsizetype m = v.indexOf(u'-'); m >= 0) {
        v.truncate(m);
        repaired = true;
    }

    if (v == QLatin1String(".")) {
        v = QStringLiteral("0");
        repaired = true;
    } else if (const qsizetype p = v.indexOf(u'.'); p >= 0) {
        if (p == v.size() - 1) {
            v.chop(1);
        } else if (const qsizetype q = v.indexOf(u'.', p + 1); q >= 0) {
            v.truncate(q);
            repaired = true;
        }
    }
    c.number = v;
    return c;
}

// The number (digits and at most one ".") in 100000ths, rounded half away
// from zero on its decimal digits, and kept within limit (bounded tells).
qint64 unitsOf(const QString& number, qint64 limit, bool& bounded)
{
    qint64 whole = 0;
    qsizetype i = 0;
    for (; i < number.size() && isDigit(number.at(i)); ++i) {
        whole = whole * 10 + (number.at(i).unicode() - u'0');
        if (whole > limit) { // far beyond any range: only the bound matters
            bounded = true;
            return limit;
        }
    }
    qint64 fraction = 0;
    int digits = 0;
    bool roundUp = false;
    // Five decimals are kept and the sixth decides the rounding, later ones being ignored:
    // "45.123456" gives 4512345 plus 1, that is 4512346.
    if (i < number.size() && number.at(i) == u'.') {
        for (++i; i < number.size() && isDigit(number.at(i)); ++i) {
            const int d = number.at(i).unicode() - u'0';
            if (digits < 5)
                fraction = fraction * 10 + d;
            else if (digits == 5)
                roundUp = d >= 5;
            ++digits;
        }
    }
    // Short decimals are padded to five places: "1.5" gives fraction 50000, so 150000 units.
    for (int k = digits; k < 5; ++k)
        fraction *= 10;
    const qint64 units = whole * 100000 + fraction + (roundUp ? 1 : 0);
    // The whole-degree check above only stops early on huge numbers. A latitude of 95 degrees
    // passes it, and its 9500000 units are cut here to 9000000.
    if (units > limit)
        bounded = true;
    return std::min(limit, units);
}

QString coordinateText(const Coordinate& c, qint64 limit, bool& bounded)
{
    const qint64 units = unitsOf(c.number, limit, bounded);
    QString s;
    // A zero never gets a sign: "-0.000001" rounds to 0 units and comes out "0.00000".
    if (c.negative && units != 0)
        s += u'-';
    // The remainder is padded to five digits, so 4512346 is written "45.12346" and 5 is "0.00005".
    s += QString::number(units / 100000) + u'.' + QString::number(units % 100000).rightJustified(5, u'0');
    return s;
}

// A number of degrees within limit, written as a sign, digits and, with
// decimals, a "." followed by digits.
bool isDegrees(QStringView v, int limit)
{
    if (v.startsWith(u'+') || v.startsWith(u'-'))
        v = v.mid(1);
    qsizetype digitsBefore = 0;
    while (digitsBefore < v.size() && isDigit(v[digitsBefore]))
        ++digitsBefore;
    if (digitsBefore == 0)
        return false;
    if (digitsBefore < v.size()) {
        if (v[digitsBefore] != u'.')
            return false;
        const QStringView decimals = v.mid(digitsBefore + 1);
        if (decimals.isEmpty() || !std::all_of(decimals.begin(), decimals.end(), isDigit))
            return false;
    }
    // "12." and "." fail the form above before their size is ever compared.
    return std::abs(v.toDouble()) <= limit;
}

} // namespace

bool IsGpsMarker(QChar c) { return cards::IsGpsMarker(c); }

QString PurgeCoordGps(const QString& Text, bool Strict, bool* bounded)
{
    bool wasBounded = false;
    if (!Strict && (Text.isEmpty() || (Text.size() == 1 && IsGpsMarker(Text.at(0)))))
        return Text;

    QString t = Text;
    QString marker;
    // Any of the three markers is stored as "§". It is set aside first so that the cleaning below
    // does not count it as a foreign character.
    if (!t.isEmpty() && IsGpsMarker(t.at(0))) {
        marker = QStringLiteral("§");
        t.remove(0, 1);
    }
    bool repaired = t.contains(QLatin1String("+-"));

    // A sign typed in front of a value is harmless.
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    // Only the first ",+" and the first ";+" lose their "+". Any other "+" is left for the
    // cleaning below, where it counts as a repair.
    if (const qsizetype p = t.indexOf(QLatin1String(",+")); p >= 0)
        t.remove(p + 1, 1);
    if (const qsizetype p = t.indexOf(QLatin1String(";+")); p >= 0)
        t.remove(p + 1, 1);

    // Any difference in length between the text and what is kept counts as a repair.
    const QString kept = Fncts::PurgQueCe(t, int(t.size()), QStringLiteral("0123456789.-,;"));
    if (kept.size() != t.size())
        repaired = true;
    t = kept;

    // A ";" means the decimal comma was used, so "45,5;2,3" becomes "45.5,2.3".
    if (t.contains(u';')) {
        t.replace(u',', u'.');
        t.replace(u';', u',');
    }

    // With no separator, the whole text is the latitude and the empty longitude is made 0 below.
    const QStringList fields = t.split(u',');
    QString lat, lon;
    if (fields.size() >= 2) {
        lat = fields.at(0);
        lon = fields.at(1);
        if (fields.size() > 2)
            repaired = true;
    } else {
        lat = t;
        repaired = true;
    }
    // An empty value is a repair of its own only when there were two fields, since a missing
    // separator was counted already.
    for (QString* v : {&lat, &lon})
        if (v->isEmpty()) {
            *v = QStringLiteral("0");
            if (fields.size() >= 2)
                repaired = true;
        }

    const Coordinate a = splitSign(lat, repaired);
    const Coordinate b = splitSign(lon, repaired);
    // Both values share one bounded flag. The limits are 90 and 180 degrees in 100000ths.
    QString result =
        marker + coordinateText(a, 9000000, wasBounded) + u',' + coordinateText(b, 18000000, wasBounded);
    if (bounded)
        *bounded = wasBounded;
    if (Strict && repaired)
        result.prepend(u'\t');
    return result;
}

QString UnambiguousPosition(const QString& Text)
{
    QChar marker;
    // The marker is kept as typed, unlike PurgeCoordGps, which always writes "§".
    const std::optional<cards::GpsPoint> p = cards::GpsPositionOf(Text, &marker);
    if (!p)
        return QString();
    QString stored;
    if (!marker.isNull())
        stored += marker;
    cards::AppendGpsStoredForm(stored, *p);
    return stored;
}

QString GpsControlsAsBlanks(const QString& Text)
{
    QString t = Text;
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return t;
}

bool IsDegreesText(const QString& Text, int limit) { return isDegrees(QStringView(Text).trimmed(), limit); }

} // namespace geo
