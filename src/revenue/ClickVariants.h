#pragma once
// The right-click menus that give the revenue window's Alt-click variants a
// second road, for desktops that keep Alt+click.
class QWidget;

namespace revenue {
void InstallRevenueClickVariants(QWidget* revenueWindow);
}
