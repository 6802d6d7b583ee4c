#include "core/ListFont.h"

#include "core/Flags.h"
#include "platform/ListBox.h"

namespace Fncts {

void ApplyListFont(platform::ListBox& List, const std::array<qint16, 3>& IndLstBxFont)
{
    // An index beyond its table (a damaged preferences file) reads as "keep".
    QString family;
    if (IndLstBxFont[0] != 0)
        family = TabFontNoms.value(IndLstBxFont[0]).mid(1); // drop the width-class marker
    double size = 0;
    if (IndLstBxFont[1] != 0)
        size = TabFontTailles.value(IndLstBxFont[1]).toDouble();
    List.setListFont(family, size);
    List.setDefaultRowHeight(-1);
    if (IndLstBxFont[2] != 0) {
        const double extra = TabFontHauts.value(IndLstBxFont[2]).toDouble();
        List.setDefaultRowHeight(int(List.defaultRowHeight() + extra));
    }
}

} // namespace Fncts
