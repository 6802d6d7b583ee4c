/*
 * Converts preference values between their one-line text form and the numbers, switches, lists,
 * dates and lines they stand for. Reading goes through LeadingNumber, which scans the longest
 * number prefix by hand and hands only that span to the C locale parser, so trailing text never
 * makes a read fail. The integer readers then wrap or clamp that double. SplitFileLines turns raw
 * file bytes into decoded lines, and ReplaceLineEnds and LineCount treat CR LF, CR and LF alike.
 */
#include "PrefValues.h"

#include "core/TextCleaning.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace prefs {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Truncates toward zero and keeps the low Bits bits as a signed value.
qint64 wrapSigned(double value, int bits)
{
    // NaN and infinities give 0.
    if (!std::isfinite(value))
        return 0;
    const double modulus = std::ldexp(1.0, bits);
    double m = std::fmod(std::trunc(value), modulus);
    // fmod keeps the sign of its first argument, so a negative remainder is first moved into the
    // range from 0 to modulus. Values at or above half the modulus are then shifted down. For 16
    // bits, -70000 gives a remainder of -4464, then 61072, then -4464.
    if (m < 0)
        m += modulus;
    if (m >= modulus / 2)
        m -= modulus;
    return static_cast<qint64>(m);
}

} // namespace

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    // A dot counts only when digits stand on at least one side of it: "5." and ".5" are taken
    // whole. A lone "." is not taken, and with no digits the result is 0.
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0) {
            digits += frac;
            i = j;
        }
    }
    if (digits == 0)
        return 0.0;
    bool negativeExponent = false;
    // An exponent is taken only when it has at least one digit. "2e" or "2e+x" stops before the e
    // and reads as 2.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            negativeExponent = text[j] == QLatin1Char('-');
            ++j;
        }
        const qsizetype expStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text.mid(start, i - start), &ok);
    if (ok)
        return v;
    // The only way a well-formed number fails is by leaving the double range.
    if (negativeExponent)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

qint16 WrapInt16(double value) { return static_cast<qint16>(wrapSigned(value, 16)); }
qint8 WrapInt8(double value) { return static_cast<qint8>(wrapSigned(value, 8)); }

qint16 Int16Text(QStringView text) { return WrapInt16(LeadingNumber(text)); }

qint16 ClampedIndexText(QStringView text, int Upper)
{
    double v = LeadingNumber(text);
    // Upper is applied before 0, so a negative Upper gives 0. Examples with Upper 5: "7.9" gives
    // 5, "2.9" gives 2 and "-3" gives 0. An infinity is clamped the same way before the cast.
    if (v > Upper)
        v = Upper;
    if (v < 0)
        v = 0;
    return static_cast<qint16>(std::trunc(v));
}

bool BoolText(QStringView text) { return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

QString BoolToText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString NthField(const QString& Text, QChar Sep, int Index)
{
    // split keeps empty fields, so in "a,,b" field 1 is empty and field 3 is missing.
    const QStringList fields = Text.split(Sep);
    return Index >= 0 && Index < fields.size() ? fields.at(Index) : QString();
}

QList<qint16> Int16Fields(const QString& Text, QChar Sep, int Count)
{
    const QStringList fields = Text.split(Sep);
    QList<qint16> out;
    out.reserve(Count);
    for (int k = 0; k < Count; ++k)
        out.append(k < fields.size() ? Int16Text(fields.at(k)) : qint16(0));
    return out;
}

QString ReplaceLineEnds(const QString& text, const QString& Replacement)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // A CR directly followed by LF is consumed as one line end, so CR LF yields one
            // Replacement, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += Replacement;
        } else if (c == QLatin1Char('\n')) {
            out += Replacement;
        } else {
            out += c;
        }
    }
    return out;
}

QString TabsToLineEnds(const QString& text, const QString& Eol)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), Eol);
    return out;
}

int LineCount(const QString& text)
{
    // An empty text counts 1, and a final line end adds an empty row: "a\r\nb\n" counts 3.
    return int(ReplaceLineEnds(text, QStringLiteral("\n")).split(QLatin1Char('\n')).size());
}

QString SqlDateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    return dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseSqlDateTime(const QString& text)
{
    // The whole text must match the format, so extra text after the seconds makes this fail. The
    // date-only format is tried next.
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QStringList SplitFileLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        // The split is done on bytes before decoding. CR and LF are single bytes that never occur
        // inside a UTF-8 multi-byte sequence, so no character is cut.
        if (c != '\r' && c != '\n')
            continue;
        lines.append(Fncts::DecodeUtf8Clean(bytes.mid(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes the final line. When the bytes end with a line end,
    // start equals n and nothing is added.
    if (start < n)
        lines.append(Fncts::DecodeUtf8Clean(bytes.mid(start)));
    return lines;
}

} // namespace prefs
