#pragma once
// The whole program from start to end, shared by the executable and by the
// test that checks how the real program ends.
#include <functional>

namespace mainwin {
class WinMain;
}

namespace program {

// Starts the application and its main window and runs until the program quits;
// returns the exit code. `shown`, when set, is called once the main window is
// shown, before the event loop starts.
int RunProgram(int& argc, char** argv, const std::function<void(mainwin::WinMain&)>& shown = {});

} // namespace program
