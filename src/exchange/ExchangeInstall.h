#pragma once
// Plugs the list export and the imports into the main window: the File menu
// items, the two import workers' runs and the web-site import of the request
// dispatcher.
namespace mainwin {
class WinMain;
}

namespace exchange {

void InstallListExchange(mainwin::WinMain& w);

} // namespace exchange
