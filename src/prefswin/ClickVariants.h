#pragma once
// The right-click menus that give the preferences window's Alt-click variants
// a second road, for desktops that keep Alt+click.
class QWidget;

namespace prefswin {
void InstallPrefsClickVariants(QWidget* prefsWindow);
}
