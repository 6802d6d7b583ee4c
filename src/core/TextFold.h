#pragma once
// Folding text for searches that ignore letter case and accents, the way French
// users type: "hotel" finds "Hôtel", "helene" finds "Hélène", "oeuvre" finds
// "Œuvre", "aeternam" finds "Æternam". Only comparisons use the folded form:
// what is stored and shown stays as typed.
//
// Every text search of the program goes through these functions, so that all of
// them agree on what matches. A code point folds to its simple case fold, with
// any accent (canonical decomposition) taken off and combining marks dropped;
// "œ"/"æ" become "oe"/"ae", "ß" becomes "ss", "ø", "đ", "ł" lose their stroke,
// and the typographic apostrophe "’" becomes "'". Characters outside the Latin,
// Greek and Cyrillic letters are only case-folded.
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace Fncts {

// The folded form of text, as a QString (for short texts: needles, names).
QString FoldForSearch(QStringView text);

// Appends the folded form of text to out, in UTF-8: the compact form the card
// search index keeps (mostly ASCII, so about one byte a character).
void AppendFoldedUtf8(std::string& out, QStringView text);

// The folded form of one code point, in UTF-8, appended to out. ASCII takes the
// fast way: only A-Z change.
void AppendFoldedCodePoint(std::string& out, char32_t cp);

// Whether needle occurs in haystack once both are folded; an empty needle
// occurs nowhere.
bool ContainsFolded(QStringView haystack, QStringView needle);

// Finds needle in haystack, both already folded bytes; -1 when absent or when
// needle is empty. Fast enough to scan hundreds of megabytes a second.
qsizetype FindFolded(std::string_view haystack, std::string_view needle);

// The widest scan this processor runs (FindFolded uses it), and FindFolded
// through a given one (a wider one than the processor has falls back): the
// tests compare them.
enum class ScanLevel { Plain, Sse2, Avx2 };
ScanLevel BestScanLevel();
qsizetype FindFoldedWith(ScanLevel level, std::string_view haystack, std::string_view needle);

} // namespace Fncts
