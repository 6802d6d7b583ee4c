#pragma once
// The right-click menus that give the brands window's Alt-click variants a
// second road, for desktops that keep Alt+click.
class QWidget;

namespace brands {
void InstallBrandsClickVariants(QWidget* brandsWindow);
}
