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

// Asked now and then during a long pass; true ends it without a result.
using StopCheck = std::function<bool()>;

// One line per repeated value, sorted by its pair text (letter case ignored):
// the card of the later occurrence, TAB, the card of the first, TAB, the phone
// number (digits only; empty for an e-mail alone), TAB, the e-mail address
// (empty for a number alone), LF. Every occurrence after the first gives a
// line paired with the first; an address shared by a pair that already has a
// line joins that line (a second address after ", "). E-mail addresses are
// compared without their marker, blanks and letter case.
std::optional<QString> ExactDuplicates(const cards::CardTable& T, const StopCheck& stop = {});

// One line per pair of positions less than limitMetres apart, nearest first:
// the card of the later position, TAB, the card of the earlier, TAB, the two
// positions joined by " / ", TAB, the distance in whole metres, LF. Markers
// and blanks are dropped; a position without exactly one comma takes no part.
// Positions are compared in a window sorted by latitude, so the work grows
// with the number of positions, not with its square.
std::optional<QString> NearEstablishments(const cards::CardTable& T, int limitMetres, const StopCheck& stop = {});

// The File menu command: the exact duplicates, then on request the
// neighbours, each shown with the offer to copy the list. Escape stops it.
// Does nothing while the program is busy.
void FichierDetectDbl(const cards::CardTable& T, QWidget* parent);

} // namespace geo
