#pragma once
// The value forms of the preferences file: how numbers, switches, lists,
// rectangles, dates and multi-line texts are written into one line and read
// back. Reading never fails: a value that cannot be used gives the form's
// fallback (0, False, an invalid date).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace prefs {

// The number at the start of a text, as written by a person or by us: blanks
// before it are skipped, then an optional sign, digits with an optional
// fraction and exponent. 0 when the text does not start with a number; a number
// too large for a double gives an infinity of its sign.
double LeadingNumber(QStringView text);

// The number truncated toward zero and kept in 16 (8) signed bits, wrapping as
// a 16-bit (8-bit) integer does: 70000 gives 4464, 40000 gives -25536.
qint16 WrapInt16(double value);
qint8 WrapInt8(double value);

// Integer text: LeadingNumber, then WrapInt16.
qint16 Int16Text(QStringView text);

// The number at the start of the text, limited to Upper and then to 0, then
// truncated toward zero: a clamped index.
qint16 ClampedIndexText(QStringView text, int Upper);

// Boolean text: True exactly when the text is "True", letter case ignored.
bool BoolText(QStringView text);
QString BoolToText(bool value);

// Field Index (from 0) of Text split at Sep; empty when there is no such field.
QString NthField(const QString& Text, QChar Sep, int Index);

// Number list: the first Count fields of Text split at Sep, each an Integer
// text; a missing field reads as 0.
QList<qint16> Int16Fields(const QString& Text, QChar Sep, int Count);

// Every line end (CR LF, CR or LF) becomes Replacement.
QString ReplaceLineEnds(const QString& text, const QString& Replacement);

// Every TAB becomes Eol.
QString TabsToLineEnds(const QString& text, const QString& Eol);

// Number of lines of a text whose rows are separated by any kind of line end.
int LineCount(const QString& text);

// Date-time text: local time "yyyy-MM-dd HH:mm:ss". Reading also accepts a date
// alone (midnight); anything else gives an invalid QDateTime.
QString SqlDateTimeText(const QDateTime& dt);
QDateTime ParseSqlDateTime(const QString& text);

// The lines of a text file: CR LF, LF or a lone CR end a line, the line end is
// not part of the line, a final line end adds no empty line. Bytes that are not
// valid UTF-8 are dropped from their line, the rest of the line is kept.
QStringList SplitFileLines(const QByteArray& bytes);

} // namespace prefs
