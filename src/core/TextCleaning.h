#pragma once
#include <string>
// The field cleaner and the small character filters that typed, imported and
// read text goes through. Every length, position and cut counts code points,
// never UTF-16 units or bytes, so an emoji is one character and is never split.
// Every "is this character in that set" test ignores letter case without a
// locale; a character never matches a set entry across the ASCII boundary
// (the Kelvin sign is not "k", the long s is not "s").
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace Fncts {

// The code points as text, every one of them kept (a leading U+FEFF included).
QString fromCodePoints(const std::u32string& cps);

// Cleans a field value, in this order: NUL and the control characters
// U+0001..U+0008, U+000B, U+000C, U+000E..U+001F go (TAB, LF, CR, U+007F and
// U+0080..U+009F stay unless asked for); with DeleteLineEnds every CR and LF
// goes, nothing taking its place; each character of RemoveChars goes; runs of
// each character of SquashChars collapse to one; with Trim (and a non-empty
// SquashChars) squash characters of any kind go at the start; the text is cut
// to MaxLength characters when MaxLength > 0; with Trim squash characters then
// go at the end, so a cut text never ends with one and cleaning a cleaned text
// leaves it as it is. A lone surrogate cannot be stored as UTF-8 and goes too.
QString PurgeTexte(const QString& Texte, int MaxLength, const QString& RemoveChars, const QString& SquashChars,
                   bool Trim, bool DeleteLineEnds);

// Drops, among the first Count characters, those not in Allowed; the rest of
// the text is kept as it is. Count is clamped to 0..length.
QString PurgQueCe(const QString& Texte, int Count, const QString& Allowed);

// The text without its trailing run of characters from Chars.
QString PurgDerCar(const QString& Texte, const QString& Chars);

// True when the characters at positions 0..LastIndex are all ASCII digits; True
// also when LastIndex < 0. A position past the end holds no digit: False.
bool VerifNbreEnt(const QString& Texte, int LastIndex);

// Decodes UTF-8, dropping only the bytes that are not part of a well-formed
// sequence (a stray byte, a truncated or overlong sequence, an encoded
// surrogate, a value above U+10FFFF); the characters around them survive. Qt's
// own decoder would put U+FFFD in their place. hadInvalid, when given, tells
// whether anything was dropped. A byte-order mark at the very start is dropped;
// anywhere else it stays as U+FEFF.
QString DecodeUtf8Clean(const QByteArray& bytes, bool* hadInvalid = nullptr);

// Text of a file that failed the UTF-8 validity test, without the bytes that
// made it invalid. The result is always valid text (empty for no bytes).
QString NettoiBadEncod(const QByteArray& Texte);

// CR LF and lone CR become LF.
QString NormalizeLineEnds(QString text);

// An independent copy of a date (same moment, same time zone); a null date
// stands for "no date" and stays null.
QDateTime MemeDate(const QDateTime& Date);

// Code-point helpers for the rest of the program.
qsizetype CodePointCount(QStringView text);
// The first n code points of text (all of it when n is at least its count).
QString LeftCodePoints(const QString& text, qsizetype n);

} // namespace Fncts
