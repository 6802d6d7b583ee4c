#include "PrefsFolder.h"

#include "DialogBox.h"
#include "Flags.h"
#include "FolderItems.h"
#include "SoundsT.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace Fncts {

namespace {

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString cleanAbs(const QString& item)
{
    return QDir::cleanPath(QFileInfo(item).absoluteFilePath());
}

bool presentNoFollow(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

std::filesystem::path fsPath(const QString& p)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

// Creates the folder and whatever is missing above it, each new level readable
// by the user alone.
bool makePrivatePath(const QString& path)
{
    const QString p = cleanAbs(path);
    QStringList missing;
    QString cur = p;
    while (!presentNoFollow(cur)) {
        missing.prepend(cur);
        const QString up = QFileInfo(cur).absolutePath();
        if (up == cur)
            break;
        cur = up;
    }
    const QDir dir;
    for (const QString& m : missing) {
        if (!dir.mkdir(m, kPrivateFolder))
            return false;
        QFile::setPermissions(m, kPrivateFolder); // mkdir's mode passes through the umask
    }
    return QFileInfo(p).isDir();
}

bool isUsableFolder(const QString& item)
{
    return PasNil_Existe_Alias(item, true) && DossPasPack_f(item);
}

void reportPrefsFolderError()
{
    BeepNbT(3);
    MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                  QStringLiteral("DefDossAppDataPref, problem while creating Preferences folder!"));
}

bool failPrefsFolder(bool report)
{
    if (report)
        reportPrefsFolderError();
    DossierPref.clear();
    return false;
}

} // namespace

QString NomDossPref() { return QStringLiteral("fr.Pelbex.Merovant Datas"); }
QString NomAncienDossPref() { return QStringLiteral("Merovant"); }

QString AppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString SysPrefsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool DefDossAppDataPref()
{
    return DefDossAppDataPref(AppDataFolder(), SysPrefsFolder());
}

bool DefDossAppDataPref(const QString& AppData, const QString& SysPrefs)
{
    if (AppData.isEmpty())
        return failPrefsFolder(false);
    // A fresh account may not have its application-data folder yet: make it, as
    // the desktop's own conventions ask, rather than refuse to start.
    if (!isUsableFolder(AppData)) {
        if (presentNoFollow(AppData) || !makePrivatePath(AppData) || !isUsableFolder(AppData))
            return failPrefsFolder(false);
    }

    const QString place = QDir(cleanAbs(AppData)).filePath(NomDossPref());
    DossierPref = GetItemMoT_f(place, true);
    if (DossierPref.isEmpty()) // a link there that leads nowhere
        return failPrefsFolder(true);

    if (!presentNoFollow(DossierPref)) {
        if (!SysPrefs.isEmpty() && isUsableFolder(SysPrefs)) {
            const QString old = QDir(cleanAbs(SysPrefs)).filePath(NomAncienDossPref());
            // The older folder is moved to the new place, not renamed where it lies:
            // the two parent folders differ on this platform.
            if (isUsableFolder(old)) {
                if (!MoveFileOrFolder(old, place))
                    return failPrefsFolder(true);
                DossierPref = GetItemMoT_f(place, true);
            }
        }
        if (DossierPref.isEmpty())
            return failPrefsFolder(true);
        if (!presentNoFollow(DossierPref) && !QDir().mkdir(DossierPref, kPrivateFolder))
            return failPrefsFolder(true);
    }
    if (!isUsableFolder(DossierPref))
        return failPrefsFolder(false);
    // Cards' access codes and mail settings live here: keep others out.
    QFile::setPermissions(DossierPref, kPrivateFolder);
    return true;
}

bool MoveFileOrFolder(const QString& From, const QString& To)
{
    const QString from = cleanAbs(From);
    const QString to = cleanAbs(To);
    if (!presentNoFollow(from) || presentNoFollow(to))
        return false;
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (!ec)
        return presentNoFollow(to);
    // Another file system: copy the whole tree (links as links), then remove the
    // original once the copy is complete.
    std::filesystem::copy(fsPath(from), fsPath(to),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          ec);
    if (ec) {
        if (presentNoFollow(to))
            RemoveFileOrFolder(to, false);
        return false;
    }
    RemoveFileOrFolder(from, false);
    return presentNoFollow(to);
}

bool RemoveFileOrFolder(const QString& item, bool HonourStop)
{
    if (HonourStop && ArretUrg)
        return true;
    // What cannot even be attempted stops a removal that honours the stop flag,
    // so that the rest of the tree is left alone.
    auto cannotGoOn = [HonourStop] {
        if (HonourStop)
            ArretUrg = true;
        return true;
    };
    if (item.isEmpty())
        return cannotGoOn();

    const QString p = cleanAbs(item);
    const QFileInfo fi(p);
    bool failed = false;
    // A link is removed as itself: what it points to is none of this removal's business.
    const bool isFolder = fi.isDir() && !fi.isSymLink();
    if (isFolder) {
        const QDir dir(p);
        if (!dir.isReadable())
            return cannotGoOn();
        QStringList files, folders;
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entries) {
            if (e.isDir() && !e.isSymLink())
                folders.append(e.absoluteFilePath());
            else
                files.append(e.absoluteFilePath());
        }
        for (const QString& f : files) {
            QFile::remove(f);
            if (presentNoFollow(f))
                failed = true;
        }
        for (const QString& sub : folders)
            if (RemoveFileOrFolder(sub, HonourStop))
                failed = true;
        QDir().rmdir(p);
    } else {
        QFile::remove(p);
    }
    if (presentNoFollow(p))
        failed = true;
    return failed;
}

void RevealEltFinder(const QString& item)
{
    if (item.isEmpty())
        return;
    const QString p = cleanAbs(item);
    const QFileInfo fi(p);
    if (!fi.isRoot())
        platform::Desktop::instance().revealFile(p);
    else if (fi.isDir())
        platform::Desktop::instance().openFile(p);
}

} // namespace Fncts
