#pragma once
// The list font of the preferences applied to a list: the three indexes (font,
// size, extra row height) into the font tables; an index of 0 keeps the list's own.
#include <QString>
#include <QtGlobal>
#include <array>

class QWidget;
namespace platform {
class ListBox;
}

namespace Fncts {

void ApplyListFont(platform::ListBox& List, const std::array<qint16, 3>& IndLstBxFont);

// One list-font choice as names and numbers: the font's name without its
// width-class marker ("System": the interface font), the point size (0: the
// interface font's size) and the pixels added to the automatic row height.
struct ListFontChoice {
    QString name = QStringLiteral("System");
    int size = 0;
    int extraHeight = 0;
};
// The choice that IndLstBxFont names in the font tables.
ListFontChoice StoredListFont(const std::array<qint16, 3>& IndLstBxFont);
// Gives a list (a ListBox, any item view, or a widget holding one) the font,
// then the automatic row height of that font plus the extra height.
void ApplyListFontTo(QWidget* List, const ListFontChoice& Choice);

} // namespace Fncts
