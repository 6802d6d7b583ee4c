/*
 * Picks a list row's background from the dark-mode test, the row's parity and whether the row is
 * marked. A marked row overrides the stripes.
 */
#include "ListColours.h"

#include <QPalette>
#include <QWidget>

namespace Fncts {

// Lightness runs from 0 to 255, so a base colour below the midpoint counts as dark.
bool DarkList(const QWidget& List) { return List.palette().color(QPalette::Base).lightness() < 128; }

std::optional<QColor> ListRowColour(int Row, bool Dark, bool Marked)
{
    if (Marked)
        return Dark ? QColor(48, 54, 54) : QColor(224, 246, 250);
    // Row 0 counts as even, so a list's first row is always filled.
    if (Row % 2 == 0)
        return Dark ? QColor(41, 38, 38) : QColor(243, 246, 250);
    if (Dark)
        return QColor(33, 30, 30);
    return std::nullopt;
}

} // namespace Fncts
