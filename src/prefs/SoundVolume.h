#pragma once
// The program's sound volume, 0 to 100.

namespace prefs {

// With Apply: keeps Volume (80 when it is below 0 or above 100), sets it on
// every named sound except "Plane_01", and returns it. Without: returns the
// volume kept.
int DefVolSon(int Volume, bool Apply);

} // namespace prefs
