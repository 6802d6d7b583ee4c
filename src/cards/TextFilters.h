#pragma once
// Filters for what the user types before it is stored.
#include <QString>

namespace cards {

// Shortens runs that the card format reads as separators: with Eq, every 14 "="
// become 10 "="; with Dash, every 50 "-" become 10 "-". Repeated until no such
// run is left, so that no typed text can open a section or a block when the
// card is read again. With neither, Text comes back unchanged.
QString PurgeSep(const QString& Text, bool Eq, bool Dash);

// Keeps only the characters allowed in file names and short identifiers
// (A–Z, a–z, 0–9, the blank and -_.~!'();@&=+$,[]#). With Fold, accented
// letters and ligatures of the French alphabet are first turned into plain
// letters (é → e, œ → oe…); other characters are deleted, never replaced.
QString EpurSaufCarAutoris(const QString& Text, bool Fold);

} // namespace cards
