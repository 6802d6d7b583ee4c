#pragma once
// Filters for what the user types before it is stored.
#include <QString>
#include <QStringView>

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

// What one line of a card file can carry, for every one-line value (header
// fields, brands, each establishment's and person's values): TAB, CR and LF
// become a blank (TAB separates values, a line end would shift every later
// line), other control characters and lone surrogates go, and the separator
// runs are shortened as PurgeSep does with both flags. Every path that puts
// text into the card table cleans it so; the card writer does it again.
QString CardLineValue(const QString& Text);
// The same, appended to out: a clean value costs no copy of its own.
void AppendCardLineValue(QString& out, QStringView Text);

// What the notes and the reports can carry: line ends become LF, control
// characters but TAB and LF go, lone surrogates go, and runs of 14 "=" (which
// would open a section) are shortened. For the notes, WithoutTrailingLf drops
// the line ends at the end, which the reader does not keep.
QString CardBlockText(const QString& Text, bool WithoutTrailingLf);

} // namespace cards
