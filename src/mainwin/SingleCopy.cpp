/*
 * Reports whether another copy of the program holds the per-user lock file, and lets a second copy
 * refuse to start. The lock sits in the runtime folder, or in the temporary folder when there is
 * none.
 */
#include "SingleCopy.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace mainwin {

QString DefaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/MerovantMutex.lock");
}

bool OtherCopyRunning(const QString& lockPath)
{
    QLockFile probe(lockPath.isEmpty() ? DefaultLockPath() : lockPath);
    // A stale time of zero sets no age limit, so the lock's age alone never frees it.
    probe.setStaleLockTime(0);
    // Other failures, such as an unreadable folder, do not count as a running copy.
    if (!probe.tryLock(0))
        return probe.error() == QLockFile::LockFailedError;
    probe.unlock();
    return false;
}

bool RefuseSecondCopy(const QString& lockPath)
{
    if (!OtherCopyRunning(lockPath))
        return false;
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Localisation::Txt_CopiAppliDejaExe(), QString(), Localisation::Btn_Quit(), QString(), QString(),
                       3, nullptr);
    return true;
}

} // namespace mainwin
