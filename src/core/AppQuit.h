#pragma once
// Whether a window's close comes from a quit of the whole application (its
// Quit event being delivered) rather than from the window alone.
namespace Fncts {

// Starts watching the application's Quit event; windows call it when made.
void WatchAppQuit();
// True while the Quit event is being delivered.
bool AppQuitting();

} // namespace Fncts
