#pragma once
// The right-click menus of controls that several windows share, in the words of
// their help tags: a file shown in the file manager or opened, and a list's "+"
// that puts the default column widths back.
#include "platform/VariantMenu.h"

namespace Fncts {

inline constexpr platform::HeldModifiers kAltClick{true, false, false};
inline constexpr platform::HeldModifiers kShiftAltClick{true, true, false};
inline constexpr platform::HeldModifiers kCtrlAltClick{true, false, true};

// "⊡": shown in the file manager; Alt: opened in a text editor.
QList<platform::ClickVariant> RevealFileVariants();
// A "+" whose Ctrl+Alt-click puts the default column widths back.
QList<platform::ClickVariant> AddWithWidthsVariants(const QString& plainText);
// The Ctrl+Alt entry of such a "+".
platform::ClickVariant DefaultWidthsVariant();

} // namespace Fncts
