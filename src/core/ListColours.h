#pragma once
// The background of a list row: the stripes every list of the program shares
// and the colour of a row that stands out (today's row, a total line).
#include <QColor>

#include <optional>

class QWidget;

namespace Fncts {

// Whether a list is shown in dark mode: its base colour is dark.
bool DarkList(const QWidget& List);

// The colour a row is filled with; none for the odd rows of a light list,
// which keep the list's own background.
std::optional<QColor> ListRowColour(int Row, bool Dark, bool Marked = false);

} // namespace Fncts
