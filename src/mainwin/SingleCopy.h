#pragma once
// One copy of the program at a time: the lock file that the main window holds
// while it runs, and the refusal a second copy gives before it builds any
// window.
#include <QString>

namespace mainwin {

// The per-user lock file ("MerovantMutex.lock" in the runtime folder).
QString DefaultLockPath();

// True when another running copy holds the lock at lockPath (empty: the
// default). A lock left by a copy that crashed is no copy.
bool OtherCopyRunning(const QString& lockPath = QString());

// When another copy runs: one beep and the "already running" box with its
// single "Quitter" button, owned by no window; returns true (the caller ends
// the program). Otherwise false, nothing shown.
bool RefuseSecondCopy(const QString& lockPath = QString());

} // namespace mainwin
