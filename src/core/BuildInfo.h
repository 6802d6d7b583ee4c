#pragma once
#include <QString>

namespace Fncts {

// What the program is built for and with, for the About box and the help notice:
// system, word size, and compiler name with its version, e.g.
// "Linux 64-bit (GCC12.2.0)".
QString TypeCompil();
QString BuildDate(); // "YYYY-MM-DD HH:MM ZONE" of the build, the blanks no-break spaces
void AppliHighCpu(bool On);
bool IsOrdiModeEco();

} // namespace Fncts
