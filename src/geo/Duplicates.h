#pragma once
// Duplicate detection over the whole card table: phone numbers and e-mail
// addresses found more than once, and establishments standing closer to each
// other than a given distance. Reads the table only.
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace cards {
class CardTable;
}

namespace geo {

// Establishments closer than this are listed as neighbours.
inline constexpr int kNearLimitMetres = 200;

// Asked every few thousand steps of every phase of a pass, its sorts and its
// list text included; true ends the pass without a result.
using StopCheck = std::function<bool()>;

// One line per repeated value, sorted by its pair text (letter case ignored):
// the card of the later occurrence, TAB, the card of the first, TAB, the phone
// number (digits only; empty for an e-mail alone), TAB, the e-mail address
// (empty for a number alone), LF. Every occurrence after the first gives a
// line paired with the first; an address shared by a pair that already has a
// line joins that line (a second address after ", "). E-mail addresses are
// compared without their marker, blanks and letter case.
std::optional<QString> ExactDuplicates(const cards::CardTable& T, const StopCheck& stop = {});

// The neighbours' list has at most this many lines, the nearest, and then one
// line that tells how many more pairs there were.
inline constexpr qsizetype kNearLineLimit = 10000;

// One line per pair of positions less than limitMetres apart, nearest first:
// the card of the later position, TAB, the card of the earlier, TAB, the two
// positions in the stored form joined by " / ", TAB, the distance in whole
// metres, LF. Only a text that names a position (cards::GpsPositionOf) takes
// part, marked or not; unread, when given, gets a line for each other text
// that is neither empty nor a mark alone: " • ", the card, " : ", the text, LF.
// Establishments at one position (equal to the 100000th of a degree) are one
// point: held by two, they give the line of a pair at 0 m; held by more, one
// line whose earlier card is followed by " et N autres"; and in their pairs
// with other points the first card stands for them, followed by
// " et N autres". Beyond lineLimit lines, the farther pairs are counted in a
// last line "… et N autres paires plus éloignées, non listées". Positions are
// compared in a window sorted by latitude, so the work grows with the number
// of points close to each other, not with the square of all positions.
std::optional<QString> NearEstablishments(const cards::CardTable& T, int limitMetres, const StopCheck& stop = {},
                                          qsizetype lineLimit = kNearLineLimit, QString* unread = nullptr);

// Told the end of each phase of the two passes, by name ("exact: sort"…), so
// that the benchmark can say where the time goes; empty: nothing is told.
using DuplicatesPhaseLog = std::function<void(const char* phase)>;
void SetDuplicatesPhaseLog(DuplicatesPhaseLog log);

// The File menu command: the exact duplicates, then on request the
// neighbours, each shown with the offer to copy the list; the texts that name
// no position, when there are, are shown first, with the same offer. Escape
// stops it.
// Does nothing while the program is busy.
void FichierDetectDbl(const cards::CardTable& T, QWidget* parent);

} // namespace geo
