/*
 * Turns items into stored path text and back: native absolute paths on Linux and macOS, the volume
 * form on Windows. It also answers small questions about items: presence, link targets,
 * containment and extensions. Reading text back walks every folder element on disk and rejects
 * empty, "." and ".." elements, so the enclosing folder must exist and lie where the names say.
 * Only the last element may be missing, and with FollowAlias it is resolved through a hop-limited
 * chain of links. The volume functions take their volume list as an argument, so SystemVolumes is
 * their only tie to the running system.
 */
#include "FolderItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fncts {

namespace {

#ifdef Q_OS_WIN
// Windows paths compare without case, other systems with case; this governs root matching and the
// link-to-itself test.
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Links chained deeper than this are taken as a loop.
constexpr int kMaxLinkHops = 40;

QString cleanAbs(const QString& item)
{
    // Makes the path absolute against the current directory and removes "." and ".." and doubled
    // separators; it does not resolve links.
    return QDir::cleanPath(QFileInfo(item).absoluteFilePath());
}

QString joinChild(const QString& folder, const QString& name)
{
    // Adds exactly one separator: "/" and "a" give "/a", "/x" and "a" give "/x/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Present on disk, a link counting as itself whether or not it leads anywhere.
bool presentNoFollow(const QString& path)
{
    const QFileInfo fi(path);
    // exists() follows the link, so a dangling link is caught only by isSymLink().
    return fi.exists() || fi.isSymLink();
}

// The existing item at the end of a chain of links; "" when the chain breaks or
// loops.
QString finalTarget(const QString& link)
{
    QString p = link;
    // Each pass moves one link along the chain; a chain that is still a link after 40 passes
    // counts as a loop and gives "".
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo fi(p);
        if (!fi.isSymLink())
            return fi.exists() ? QDir::cleanPath(fi.absoluteFilePath()) : QString();
        const QString target = fi.symLinkTarget();
        if (target.isEmpty())
            return {};
        p = target;
    }
    return {};
}

// A name that a stored text may not use for an element: it would walk the path
// somewhere other than where its names say.
bool badElement(const QString& e)
{
    return e.isEmpty() || e == QLatin1String(".") || e == QLatin1String("..");
}

QString lastElement(const QString& path, bool FollowAlias)
{
    // Only a link is resolved; a plain last element is returned as it stands, even when it does
    // not exist yet.
    if (FollowAlias && QFileInfo(path).isSymLink())
        return finalTarget(path);
    return path;
}

#ifndef Q_OS_WIN
QString nativeAbsPath(const QString& item, bool FolderFlag)
{
    // Each name is passed through Naff and given a "/" after it. For example, "/home/ann/notes"
    // gives "/home/ann/notes", while the folder "/home/ann" with FolderFlag gives "/home/ann/".
    // The root has no names and stays "/".
    const QStringList names = cleanAbs(item).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString text = QStringLiteral("/");
    for (const QString& name : names)
        text += Naff(name) + QLatin1Char('/');
    // The separator stays only for an existing folder with FolderFlag; a missing item is always
    // written as a file.
    if (!names.isEmpty() && !(FolderFlag && QFileInfo(item).isDir()))
        text.chop(1);
    return text;
}

QString itemFromNativePath(const QString& stored, bool FollowAlias)
{
    const QString text = NrmStgEnc(stored);
    if (text == QLatin1String("/"))
        return text;
    // Relative text cannot name an item, so it reads as no item.
    if (!text.startsWith(QLatin1Char('/')))
        return {};
    QString body = text.mid(1);
    // "/a/b/" becomes "a/b", but "/a/b//" leaves "a/b/", which splits into an empty last element
    // and is rejected below.
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1); // only one: a second one leaves an empty last element
    const QStringList el = body.split(QLatin1Char('/'));
    for (const QString& e : el)
        if (badElement(e))
            return {};
    QString folder = QStringLiteral("/");
    // Joins every element except the last onto "/", giving the enclosing folder, which must be an
    // existing folder.
    for (qsizetype k = 0; k + 1 < el.size(); ++k)
        folder = joinChild(folder, el.at(k));
    if (!QFileInfo(folder).isDir())
        return {};
    return lastElement(joinChild(folder, el.last()), FollowAlias);
}
#endif

} // namespace

QString AbsPath_f(const QString& item, bool FolderFlag)
{
    // An empty item is no item, so the stored text is empty as well.
    if (item.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return VolumePathText(item, SystemVolumes(), FolderFlag);
#else
    return nativeAbsPath(item, FolderFlag);
#endif
}

QString GetFitemAbsPath(const QString& text, bool FollowAlias)
{
#ifdef Q_OS_WIN
    return ItemFromVolumePath(text, SystemVolumes(), FollowAlias);
#else
    return itemFromNativePath(text, FollowAlias);
#endif
}

bool InsideFolder(const QString& Folder, const QString& Ancestor)
{
    // canonicalFilePath resolves links and gives "" for a missing path, so a missing folder is
    // never inside anything. Adding "/" to the ancestor keeps "/a/bc" from counting as inside
    // "/a/b".
    const QString f = QFileInfo(Folder).canonicalFilePath(), a = QFileInfo(Ancestor).canonicalFilePath();
    return !f.isEmpty() && !a.isEmpty() && (f == a || f.startsWith(a + QLatin1Char('/')));
}

bool PasNil_Existe_Alias(const QString& item, bool AliasFlag)
{
    if (item.isEmpty())
        return false;
    const QFileInfo fi(cleanAbs(item));
    // With AliasFlag a link counts as present only when its chain ends at an existing item that is
    // not the link itself.
    if (AliasFlag && fi.isSymLink())
        return !GetItemMoT_f(item, true).isEmpty();
    return fi.exists() || fi.isSymLink();
}

QString GetItemMoT_f(const QString& item, bool FollowAlias)
{
    if (item.isEmpty())
        return {};
    const QString p = cleanAbs(item);
    const QFileInfo fi(p);
    // A root has no parent to hold it, so it counts only when it exists.
    if (fi.isRoot())
        return fi.exists() ? p : QString();
    if (FollowAlias && fi.isSymLink()) {
        const QString target = finalTarget(p);
        // A chain that leads back to the starting path gives "", just as a broken chain does.
        return target.compare(p, kPathCase) == 0 ? QString() : target;
    }
    return p;
}

QString Extension_f(const QString& item, bool NoExtForFolders)
{
    if (NoExtForFolders && DossPasPack_f(item))
        return {};
    const QString name = QFileInfo(item).fileName();
    // Uses the last dot: "a.tar.gz" gives ".gz", ".bashrc" (dot at 0) gives none and "a." (dot at
    // the end) gives none.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is the whole name's dot and extension: no extension then.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

bool IsPackage_f(const QString&) { return false; }

bool DossPasPack_f(const QString& item)
{
    // With IsPackage_f always false, this is just an existing folder.
    return !item.isEmpty() && QFileInfo(item).isDir() && !IsPackage_f(item);
}

// Both hooks ignore their extra arguments, so stored and shown names are the same as the
// file-system names.
QString NrmStgEnc(const QString& text, unsigned) { return text; }
QString Naff(const QString& text, bool, bool) { return text; }

QString RetDossCetApp() { return QCoreApplication::applicationDirPath(); }

// ---- Volume form ----------------------------------------------------------------

QList<Volume> SystemVolumes()
{
    QList<Volume> volumes;
    const QFileInfoList drives = QDir::drives();
    for (const QFileInfo& d : drives) {
        Volume v;
        // The volume name is the root with its trailing separators removed: "C:/" gives "C:".
        v.root = d.absoluteFilePath();
        v.name = v.root;
        while (v.name.endsWith(QLatin1Char('/')))
            v.name.chop(1);
        v.readable = d.isReadable();
        v.visible = !d.isHidden();
        volumes.append(v);
    }
    return volumes;
}

QString VolumePathText(const QString& item, const QList<Volume>& volumes, bool FolderFlag)
{
    if (item.isEmpty())
        return {};
    const QString p = cleanAbs(item);
    const bool folder = FolderFlag && QFileInfo(p).isDir();
    // best stays -1 when no root holds the path. Otherwise the longest matching root wins: with
    // roots "/" and "/mnt/d", "/mnt/d/x" goes to "/mnt/d".
    qsizetype best = -1;
    QString bestRoot;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const QString root = QDir::cleanPath(volumes.at(i).root);
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        // A root counts when it equals the path or is a prefix of it ending at a separator,
        // compared with the platform's path case.
        const bool inside = p.compare(root, kPathCase) == 0 || p.startsWith(prefix, kPathCase);
        if (inside && root.size() > bestRoot.size()) {
            best = i;
            bestRoot = root;
        }
    }
    const QString sep = QStringLiteral("\\");
    if (best < 0) // written as it stands; its first element is empty, so it never reads back
        return QDir::toNativeSeparators(p) + (folder && !p.endsWith(QLatin1Char('/')) ? sep : QString());
    QString text = Naff(volumes.at(best).name);
    // The names below the chosen root, each joined after the volume name with "\".
    const QStringList names = p.mid(bestRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        text += sep + Naff(name);
    // A folder, or an item that is the volume root itself, ends in "\": the root of "C:" is
    // written "C:\".
    if (folder || names.isEmpty())
        text += sep;
    return text;
}

QString ItemFromVolumePath(const QString& stored, const QList<Volume>& volumes, bool FollowAlias)
{
    QString text = stored;
    // Drops one trailing "\" so that folder text and file text split the same way.
    if (text.endsWith(QLatin1Char('\\')))
        text.chop(1);
    text = NrmStgEnc(text);
    if (text.isEmpty())
        return {};
    const QStringList el = text.split(QLatin1Char('\\'));
    // Text that begins with "\" has no volume name and reads as no item.
    if (el.first().isEmpty())
        return {};
    // n is the index of the last element: "C:\Users\a.txt" splits into [C:, Users, a.txt], so n is
    // 2 and Users is the only folder walked.
    const qsizetype n = el.size() - 1;

    // The folder that holds the last element on one volume, or "" when the walk
    // down to it fails there.
    auto enclosingOn = [&](const Volume& v) -> QString {
        QString folder = v.root;
        if (!QFileInfo(folder).isDir())
            return {};
        for (qsizetype k = 1; k < n; ++k) {
            if (badElement(el.at(k)))
                return {};
            folder = joinChild(folder, el.at(k));
            if (!QFileInfo(folder).isDir())
                return {};
        }
        return folder;
    };

    qsizetype chosen = -1, remembered = -1;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const Volume& v = volumes.at(i);
        // Hidden or unreadable volumes are never matched.
        if (!v.visible || !v.readable)
            continue;
        if (i == 1 && v.name.compare(QLatin1String("vm"), Qt::CaseInsensitive) == 0)
            continue;
        if (v.name.compare(el.first(), Qt::CaseInsensitive) != 0)
            continue;
        const QString folder = enclosingOn(v);
        if (folder.isEmpty())
            continue;
        // Text that is only a volume name names that volume's root, and the first matching volume
        // is taken.
        if (n == 0) {
            chosen = i;
            break;
        }
        if (badElement(el.at(n)))
            continue;
        // A volume on which the last element is present (a dangling link included) wins at once;
        // otherwise the first volume with the enclosing folder is kept as the fallback.
        if (presentNoFollow(joinChild(folder, el.at(n)))) {
            chosen = i;
            break;
        }
        if (remembered < 0)
            remembered = i;
    }
    if (chosen < 0)
        chosen = remembered;
    if (chosen < 0)
        return {};
    const Volume& v = volumes.at(chosen);
    if (n == 0)
        return QDir::cleanPath(v.root);
    // The walk runs again on the chosen volume to rebuild its enclosing folder, which the loop did
    // not keep.
    return lastElement(joinChild(enclosingOn(v), el.at(n)), FollowAlias);
}

bool ReadRegularFile(const QString& path, QByteArray& out, qint64 maxBytes)
{
    out.clear();
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO or device; the file type is checked only
    // after it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // fstat checks the descriptor that was opened, so the file tested is the same one that is
    // read, even if the name is changed in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    QFile f;
    // From here QFile owns the descriptor and closes it when f is destroyed.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A file longer than maxBytes is cut short, and the call still returns true.
    out = f.read(maxBytes);
    return f.error() == QFileDevice::NoError;
}

} // namespace Fncts
