#pragma once
// The right-click menus that give the main window's Alt-click variants a second
// road, for desktops that keep Alt+click. The filter button has its own menu.
class QWidget;

namespace mainwin {
void InstallMainClickVariants(QWidget* mainWindow);
}
