#pragma once
// The right-click menus that give the card window's and the date picker's
// Alt-click variants a second road, for desktops that keep Alt+click.
class QWidget;

namespace editor {

void InstallCardClickVariants(QWidget* cardWindow);
void InstallPickerClickVariants(QWidget* picker);

} // namespace editor
