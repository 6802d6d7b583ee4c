#pragma once
// The reversible scrambler that keeps stored access codes and passwords from
// being readable at a glance in the program's text files. It is not
// encryption: anyone with the program can unscramble.
#include <QString>

namespace Fncts {

// Scrambles (Crypt true) or unscrambles (Crypt false) Texte with Cle. Each
// UTF-8 byte of the text, plus a key byte (the key cycling, starting at its
// second byte), becomes two symbols of the alphabet of TypeCrypt:
//   1: 62 printable ASCII symbols (26 punctuation marks, the digits, the small
//      letters) without blank, TAB, ":", double quote, "\", "'", "`" or ",",
//      so a scrambled value fits on any line of the card and preferences files;
//   2: the 26 small letters;
//   0: 256 symbols (U+2800..U+28FF), after an internal-error box.
// Any other code shows an internal-error box and uses alphabet 1. An empty text
// or key returns the text unchanged. Unscrambling never fails: a symbol outside
// the alphabet counts as the first symbol, an odd last character is ignored,
// and bytes that do not form UTF-8 are dropped.
QString CoDec(const QString& Texte, const QString& Cle, bool Crypt, int TypeCrypt);

// The key every caller passes: the first line of "CoDec Key.txt" in the
// preferences folder (Fncts::DossierPref) when that file exists and the line is
// not empty, else the program's built-in default. Read once per folder.
QString CoDecKey();

// Makes CoDecKey() answer Key (tests); a null QString goes back to the setting
// and forgets what was read.
void SetCoDecKey(const QString& Key);

// The name of the key file in the preferences folder.
inline constexpr const char* kCoDecKeyFileName = "CoDec Key.txt";

} // namespace Fncts
