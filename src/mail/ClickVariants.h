#pragma once
// The right-click menus that give the e-mail window's Alt-click variants a
// second road, for desktops that keep Alt+click.
class QWidget;

namespace mail {
void InstallMessageClickVariants(QWidget* messageWindow);
}
