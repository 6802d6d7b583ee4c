#pragma once
// The list font of the preferences applied to a list: the three indexes (font,
// size, extra row height) into the font tables; an index of 0 keeps the list's own.
#include <QtGlobal>

#include <array>

namespace platform {
class ListBox;
}

namespace Fncts {

void ApplyListFont(platform::ListBox& List, const std::array<qint16, 3>& IndLstBxFont);

} // namespace Fncts
