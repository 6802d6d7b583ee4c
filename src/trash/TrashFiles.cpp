#include "TrashFiles.h"

#include "app/App.h"
#include "cards/TextFiles.h"
#include "core/FolderItems.h"
#include "mainwin/WinMain.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace trash {

namespace {
bool entryStat(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
} // namespace

bool EntryExists(const QString& path)
{
    struct stat st;
    return entryStat(path, st);
}

bool RegularFile(const QString& path)
{
    struct stat st;
    return entryStat(path, st) && S_ISREG(st.st_mode);
}

bool RealFolder(const QString& path)
{
    struct stat st;
    return entryStat(path, st) && S_ISDIR(st.st_mode);
}

bool SamePlace(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

bool Inside(const QString& Folder, const QString& Ancestor)
{
    const QString f = QFileInfo(Folder).canonicalFilePath(), a = QFileInfo(Ancestor).canonicalFilePath();
    return !f.isEmpty() && !a.isEmpty() && (f == a || f.startsWith(a + QLatin1Char('/')));
}

bool CopyWhole(const QString& From, const QString& To)
{
    QByteArray bytes;
    return RegularFile(From) && !EntryExists(To) && Fncts::ReadRegularFile(From, bytes) &&
           cards::WriteWholeFile(To, bytes) && RegularFile(To);
}

void EnableMenus(mainwin::WinMain& w)
{
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        w.EnableButtons(false);
}

} // namespace trash
