#include "PrivateFile.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace prefs {

bool WritePrivateFile(const QString& Path, const QByteArray& Data, QString* Error)
{
    // A link or anything else planted under the file's name is not followed:
    // the write would change the target, wherever it lies, and its mode.
    struct stat st;
    if (::lstat(QFile::encodeName(Path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (Error)
            *Error = QStringLiteral("not a regular file");
        return false;
    }
    QSaveFile f(Path);
    f.setDirectWriteFallback(false);
    bool ok = f.open(QIODevice::WriteOnly);
    // Set on the temporary file before anything is written, so that the secrets
    // in it are never readable by others, not even for a moment.
    ok = ok && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && f.write(Data) == Data.size();
    // commit() alone renames a short file into place when the disk fills up:
    // the flush is what reports the failed write.
    ok = ok && f.flush();
    if (ok) {
        ok = f.commit();
        if (!ok && Error)
            *Error = f.errorString();
        return ok;
    }
    // The cause (a full disk, say) is read before the cancel replaces it.
    if (Error)
        *Error = f.errorString();
    f.cancelWriting();
    return false;
}

} // namespace prefs
