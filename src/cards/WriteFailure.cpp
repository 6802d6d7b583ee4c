/*
 * Turns a failed write into a French sentence that tells the user what to mend, by looking at the
 * entries on disk as they stand after the failure. WriteFailureCause walks down from the database
 * folder to the subfolder and then to the file. FileWriteFailureCause checks only the file's
 * folder and the file. Both then hand the file's entry to fileCause. Each check returns at once,
 * so the first cause found is the one told. FolderTakesNoMoreFiles reads only the error number.
 */
#include "WriteFailure.h"

#include "cards/TextFiles.h"
#include "core/Localisation.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace cards {

namespace {

// Wraps a name in French guillemets with a space inside each.
QString quoted(const QString& name) { return QStringLiteral("« ") + name + QStringLiteral(" »"); }

QString linkRefused(const QString& name)
{
    return quoted(name) + QStringLiteral(" est un lien symbolique : le programme n'écrit pas à travers un lien placé "
                                         "dans le dossier de la base de données.");
}

// What the entry at file and its folder tell of a failed write, once the
// folders above are known to be in place.
QString fileCause(const QString& file, const QString& shown, const QFileInfo& folderInfo, int Error)
{
    // Checked before Error, so a folder standing at the file's name is reported whatever number
    // the write gave.
    if (EntryExists(file) && !IsRegularEntry(file))
        return quoted(shown) + QStringLiteral(" n'est pas un fichier ordinaire (un dossier porte ce nom).");
    // Tested before write protection, so a refused replace is not reported as a write-protected
    // file.
    if (Error == kFileNotReplaceable)
        return quoted(shown) + QStringLiteral(" ne peut pas être remplacé : il appartient à un autre utilisateur ou il "
                                              "est protégé.");
    if (Error == kFileWriteProtected || (IsRegularEntry(file) && RefusesWrite(file)))
        return quoted(shown) + QStringLiteral(" est protégé en écriture.");
    // Reached only when the file's own entry explains nothing; the folder is then named by its
    // full path.
    if (!folderInfo.isWritable() || RefusesWrite(folderInfo.filePath()))
        return QStringLiteral("Le dossier ") + quoted(folderInfo.filePath()) + QStringLiteral(" est protégé en écriture.");
    // With Error 0 or any unlisted number, the last message leaves open either a full disk or a
    // protected medium.
    if (Error == ENOSPC || Error == EDQUOT)
        return QStringLiteral("L'écriture de ") + quoted(file) + QStringLiteral(" a échoué : le disque est plein.");
    return QStringLiteral("L'écriture de ") + quoted(file) +
           QStringLiteral(" a échoué : le disque est peut-être plein ou le support protégé en écriture.");
}

} // namespace

QString WriteFailureCause(const QString& DossBdD, const QString& Subfolder, const QString& FileName, int Error)
{
    if (DossBdD.isEmpty() || !QFileInfo(DossBdD).isDir())
        return Localisation::Txt_DossBdDerr();
    // A card file lies in the database folder itself, which the user chose and
    // which may be reached through a link.
    const QString folder = Subfolder.isEmpty() ? DossBdD : QDir(DossBdD).filePath(Subfolder);
    const QFileInfo folderInfo(folder);
    // An empty Subfolder skips these checks, because the database folder itself was already tested
    // above.
    if (!Subfolder.isEmpty()) {
        if (folderInfo.isSymLink())
            return linkRefused(Subfolder);
        if (EntryExists(folder) && !IsRealFolder(folder))
            return quoted(Subfolder) + QStringLiteral(" n'est pas un dossier : un fichier porte ce nom dans le dossier "
                                                      "de la base de données.");
        if (!EntryExists(folder))
            return QStringLiteral("Le dossier ") + quoted(Subfolder) +
                   QStringLiteral(" n'a pas pu être créé dans le dossier de la base de données.");
    }
    const QString file = QDir(folder).filePath(FileName);
    // shown names the file from the database folder: Subfolder notes and FileName a.txt give
    // notes/a.txt. The disk messages use the full path file instead.
    const QString shown = Subfolder.isEmpty() ? FileName : Subfolder + QLatin1Char('/') + FileName;
    if (QFileInfo(file).isSymLink())
        return linkRefused(shown);
    return fileCause(file, shown, folderInfo, Error);
}

QString FileWriteFailureCause(const QString& Path, int Error)
{
    const QFileInfo fileInfo(Path);
    const QFileInfo folderInfo(fileInfo.absolutePath());
    // The folder is tested first; when it is gone, the file's own tests are never reached.
    if (!folderInfo.isDir())
        return QStringLiteral("Le dossier ") + quoted(folderInfo.absoluteFilePath()) +
               QStringLiteral(" n'existe plus.");
    if (fileInfo.isSymLink())
        return quoted(fileInfo.fileName()) +
               QStringLiteral(" est un lien symbolique : le programme n'écrit pas à travers un lien.");
    return fileCause(Path, fileInfo.fileName(), folderInfo, Error);
}

// Any number not listed, 0 included, lets a run go on.
bool FolderTakesNoMoreFiles(int Error)
{
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    // A folder made immutable takes no new file. A rename refused over a
    // file of its own never comes here: it is kFileNotReplaceable.
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case EIO:
        return true;
    default:
        return false;
    }
}

} // namespace cards
