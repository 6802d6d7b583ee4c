#pragma once
// The right-click menus that give the events window's Alt-click variants a
// second road, for desktops that keep Alt+click.
class QWidget;

namespace agenda {
void InstallEventsClickVariants(QWidget* eventsWindow);
}
