#include "PrivateFile.h"

#include <QSaveFile>

namespace prefs {

bool WritePrivateFile(const QString& Path, const QByteArray& Data, QString* Error)
{
    QSaveFile f(Path);
    bool ok = f.open(QIODevice::WriteOnly);
    // Set on the temporary file before anything is written, so that the secrets
    // in it are never readable by others, not even for a moment.
    ok = ok && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && f.write(Data) == Data.size();
    // commit() alone renames a short file into place when the disk fills up:
    // the flush is what reports the failed write.
    ok = ok && f.flush();
    if (ok)
        ok = f.commit();
    else
        f.cancelWriting();
    if (!ok && Error)
        *Error = f.errorString();
    return ok;
}

} // namespace prefs
