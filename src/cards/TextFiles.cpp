#include "TextFiles.h"

#include "WriteFailure.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace cards {

struct SyncBatch::State {
    QStringList folders; // written into since the last sync, each once
};

namespace {

bool isSymLinkEntry(const QString& path);

// The database's own subfolders are made by the program: one that is a link
// would take the files written into it out of the database folder.
bool databaseSubfolderLink(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QString name = QFileInfo(clean).fileName();
    return (name == kSsDossTrash || name == kSsDossChiAff || name == kSsDossSettings) && isSymLinkEntry(clean);
}

// A folder given by the caller is usable when it is set and exists; a symbolic
// link to it counts when it resolves (the user may have chosen such a folder),
// but not for the database's subfolders.
bool folderReachable(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo::exists(folder) && !databaseSubfolderLink(folder);
}

// A name handed in for a file of a folder must stay in that folder.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString childPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// lstat: the entry itself, a symbolic link not followed.
bool entryStat(const QString& path, struct stat& st)
{
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0;
}

bool entryExists(const QString& path)
{
    struct stat st;
    return entryStat(path, st);
}

bool isRealFolder(const QString& path)
{
    struct stat st;
    return entryStat(path, st) && S_ISDIR(st.st_mode);
}

bool isSymLinkEntry(const QString& path)
{
    struct stat st;
    return entryStat(path, st) && S_ISLNK(st.st_mode);
}

// Dialogs are shown by the UI thread, also when a worker asks.
void onUi(std::function<void()> fn)
{
    platform::CoopThread::callOnUi(std::move(fn));
}

void showCaution(const QString& message, const QString& explanation = QString())
{
    onUi([message, explanation] {
        Fncts::MyDialogBox(message, explanation, Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
    });
}

QString renameProblemText(const QString& oldName, const QString& newName)
{
    const QString t = Localisation::Txt_PbRenomFich();
    return Fncts::FracTexte(t, 1) + oldName + Fncts::FracTexte(t, 2) + newName + Fncts::FracTexte(t, 3);
}

// In-place CR LF / CR → LF on UTF-8 bytes (both are ASCII, never part of a
// multi-byte sequence).
void normalizeLineEndBytes(QByteArray& buf)
{
    if (!std::memchr(buf.constData(), '\r', size_t(buf.size())))
        return;
    char* d = buf.data();
    const qsizetype n = buf.size();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const char c = d[r];
        if (c == '\r') {
            d[w++] = '\n';
            if (r + 1 < n && d[r + 1] == '\n')
                ++r;
        } else {
            d[w++] = c;
        }
    }
    buf.truncate(w);
}

// ---- Writes without a sync of their own, and the one sync at the end -----------

thread_local std::shared_ptr<SyncBatch::State> t_batch;
std::atomic<qint64> g_fileSyncs{0};
std::atomic<qint64> g_batchSyncs{0};
std::mutex g_syncHookMutex;
std::function<bool(const QStringList&)> g_syncHook;

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t k = ::write(fd, p, left);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += k;
        left -= size_t(k);
    }
    return true;
}

#ifdef O_TMPFILE
// A file without a name in target's folder; -1 where the system cannot make one.
int openUnnamedBeside(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// The unnamed file fd given the name path (never in place of an entry).
bool linkUnnamed(int fd, const QByteArray& path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
}
#endif

// A new file written unnamed in its folder, then linked under its name: it
// appears whole in one step, at half the cost of a temporary name and a
// rename (an import writes tens of thousands). False, with nothing left
// behind, where the system cannot or the name has been taken meanwhile.
bool writeUnnamedThenLink(const QByteArray& target, const QByteArray& bytes, bool syncNow)
{
#ifdef O_TMPFILE
    const int fd = openUnnamedBeside(target);
    if (fd < 0)
        return false;
    // The disk is left to the batch's one sync: starting it on each file
    // (sync_file_range) costs a request to the device per file, which took
    // an import's writers longer than the sync it spared.
    const bool ok = writeAll(fd, bytes) && (!syncNow || ::fdatasync(fd) == 0) && linkUnnamed(fd, target);
    ::close(fd);
    return ok;
#else
    Q_UNUSED(target);
    Q_UNUSED(bytes);
    Q_UNUSED(syncNow);
    return false;
#endif
}

// The one naming of the temporary files the program makes beside a file it
// writes: ".~", the file's name, ".", six lower-case letters or digits, "~".
// Hidden, never a ".txt" (no list takes it for a card or a trashed card), and
// in a form no one gives a file of their own, so that the load's clean-up can
// tell them from the user's files ("Card.txt.backup"). It adds 10 bytes to
// the name: a card name of 60 characters of four bytes each still fits.
constexpr char kTempLead[] = ".~";
constexpr qsizetype kTempLeadLen = 2;
constexpr qsizetype kTempRandomLen = 6;
constexpr char kTempDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QByteArray temporaryNameFor(QByteArrayView fileName)
{
    QByteArray name = QByteArray(kTempLead) + fileName.toByteArray() + '.';
    quint64 r = QRandomGenerator::global()->generate64();
    for (qsizetype i = 0; i < kTempRandomLen; ++i, r /= 36)
        name += kTempDigits[r % 36];
    name += '~';
    return name;
}

// A temporary path beside target (a path).
QByteArray temporaryPathBeside(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.first(slash + 1) + temporaryNameFor(QByteArrayView(target).sliced(slash + 1));
}

// A new temporary file beside target, its name in temp; -1 when none could be made.
int openTempBeside(const QByteArray& target, QByteArray& temp)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = temporaryPathBeside(target);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Removes a temporary file after a failed write; errno still tells why the
// write failed, for the caller's message.
void unlinkKeepingErrno(const QByteArray& temp)
{
    const int error = errno;
    ::unlink(temp.constData());
    errno = error;
}

// Asked as the kernel asks for an open for writing: with the effective ids
// (AT_EACCESS), so that the super-user's override counts and a set-id
// program is judged as itself. Only the file's own refusal counts here: a
// medium mounted read only fails the write by itself, with its own cause.
bool refusesWrite(const QByteArray& path)
{
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
}

// Puts the written temporary file in place of the file at target. A refusal
// (EPERM) of a rename over an entry that was there is that entry's own: a file
// of another user's in a sticky folder, or an append-only file. The folder
// took the temporary file, so it is no folder that takes no more files.
bool replaceByRename(const QByteArray& temp, const QByteArray& target, bool hadEntry)
{
    if (::rename(temp.constData(), target.constData()) == 0)
        return true;
    if (hadEntry && errno == EPERM)
        errno = kFileNotReplaceable;
    return false;
}

// The old file's group and mode on the file that replaces it. The group
// first: a change of group by its owner clears the set-id bits. A group this
// user cannot give is left as the system made it.
void takeOwnership(int fd, const struct stat& old)
{
    (void)::fchown(fd, uid_t(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The file replaced in one step: a temporary file beside it, the old file's
// group and permissions, then a rename (a new file is written unnamed and
// linked under its name). A file this user may not write is left as it is
// (errno kFileWriteProtected), as is one the system will not let be replaced
// (kFileNotReplaceable). With syncNow the bytes are on the disk before
// the file takes its name; without, they are left to the system to write out
// and the batch syncs once at its end.
bool writeThenRename(const QString& path, const QByteArray& bytes, bool syncNow)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat old;
    const int found = ::lstat(target.constData(), &old);
    if (found != 0 && errno == ENOENT && writeUnnamedThenLink(target, bytes, syncNow))
        return true;
    const bool hadOld = found == 0 && S_ISREG(old.st_mode);
    if (hadOld && refusesWrite(target)) {
        errno = kFileWriteProtected;
        return false;
    }
    QByteArray temp;
    bool ok = false;
#ifdef O_TMPFILE
    // Written unnamed and given its temporary name only once whole (as
    // QSaveFile does): a cut leaves a temporary file only in that moment.
    const int unnamed = openUnnamedBeside(target);
    if (unnamed >= 0) {
        if (hadOld)
            takeOwnership(unnamed, old);
        ok = writeAll(unnamed, bytes) && (!syncNow || ::fdatasync(unnamed) == 0);
        bool linked = false;
        for (int attempt = 0; ok && !linked && attempt < 16; ++attempt) {
            temp = temporaryPathBeside(target);
            linked = linkUnnamed(unnamed, temp);
            ok = linked || errno == EEXIST;
        }
        ok = (::close(unnamed) == 0) && ok && linked;
        ok = ok && replaceByRename(temp, target, found == 0);
        if (!ok && linked)
            unlinkKeepingErrno(temp);
        return ok;
    }
#endif
    const int fd = openTempBeside(target, temp);
    if (fd < 0)
        return false;
    if (hadOld)
        takeOwnership(fd, old);
    ok = writeAll(fd, bytes) && (!syncNow || ::fdatasync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    ok = ok && replaceByRename(temp, target, found == 0);
    if (!ok)
        unlinkKeepingErrno(temp);
    return ok;
}

void noteBatchFolder(SyncBatch::State& batch, const QString& folder)
{
    if (batch.folders.isEmpty() || batch.folders.last() != folder) {
        if (!batch.folders.contains(folder))
            batch.folders.append(folder);
    }
}

void noteBatchWrite(SyncBatch::State& batch, const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    noteBatchFolder(batch,
                    slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash));
}

// One syncfs() per file system holding the folders. A folder gone meanwhile
// took its files with it: nothing of it is left to sync.
bool syncFileSystems(const QStringList& folders)
{
    QList<dev_t> synced;
    bool ok = true;
    for (const QString& folder : folders) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            ok = ok && errno == ENOENT;
            continue;
        }
        struct stat st;
        const bool known = ::fstat(fd, &st) == 0;
        if (!known || !synced.contains(st.st_dev)) {
            if (::syncfs(fd) == 0) {
                if (known)
                    synced.append(st.st_dev);
            } else {
                ok = false;
            }
        }
        ::close(fd);
    }
    return ok;
}

// The sync runs on a thread of its own. A cooperative worker waits for it
// asleep, so that the UI and the other workers go on meanwhile; a destructor
// (maySleep false) or the UI thread just waits.
bool runBatchSync(const QStringList& folders, bool maySleep)
{
    std::function<bool(const QStringList&)> sync;
    {
        std::lock_guard lock(g_syncHookMutex);
        sync = g_syncHook;
    }
    if (!sync)
        sync = syncFileSystems;
    ++g_batchSyncs;
    bool ok = false;
    std::atomic<bool> done{false};
    std::thread syncer([&] {
        ok = sync(folders);
        done.store(true);
    });
    if (maySleep && platform::CoopThread::current()) {
        try {
            while (!done.load())
                platform::CoopThread::sleep(1);
        } catch (...) { // the worker is being stopped
            syncer.join();
            throw;
        }
    }
    syncer.join();
    return ok;
}

qint64 toMs(const struct timespec& ts)
{
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

QDateTime RawFile::modified() const
{
    return hasModified ? QDateTime::fromMSecsSinceEpoch(modifiedMs) : QDateTime();
}

RawFile ReadTextBytes(const QString& path, QByteArray& buf, bool followLinks)
{
    if (path.isEmpty()) {
        buf.truncate(0);
        return RawFile();
    }
    return ReadTextBytesNative(QFile::encodeName(path).constData(), buf, followLinks);
}

RawFile ReadTextBytesNative(const char* nativePath, QByteArray& buf, bool followLinks)
{
    RawFile r;
    buf.truncate(0);
    // Non-blocking so that a pipe bearing a card's name cannot hang the load.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(nativePath, flags);
    struct stat st;
    if (fd < 0) {
        if (::lstat(nativePath, &st) == 0) {
            r.hasModified = true;
            r.modifiedMs = toMs(st.st_mtim);
        }
        return r;
    }
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return r;
    }
    r.hasModified = true;
    r.modifiedMs = toMs(st.st_mtim);
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxTextFileBytes) {
        ::close(fd);
        return r;
    }
    // One spare byte: a read that fills the buffer tells of a file that grew
    // meanwhile, and a short read of a regular file is its end.
    buf.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    bool failed = false;
    for (;;) {
        if (got == buf.size()) {
            if (buf.size() > kMaxTextFileBytes) {
                failed = true;
                break;
            }
            buf.resize(buf.size() * 2);
        }
        const qsizetype room = buf.size() - got;
        const ssize_t k = ::read(fd, buf.data() + got, size_t(room));
        if (k < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        got += k;
        if (k == 0 || (k < room && got >= qsizetype(st.st_size)))
            break;
    }
    ::close(fd);
    if (failed) {
        buf.truncate(0);
        return r;
    }
    buf.truncate(got);
    r.ok = true;
    r.size = got;
    r.hadNul = std::memchr(buf.constData(), '\0', size_t(buf.size())) != nullptr;
    if (!QByteArrayView(buf).isValidUtf8()) {
        bool dropped = false;
        buf = Fncts::DecodeUtf8Clean(buf, &dropped).toUtf8();
        r.hadInvalid = dropped;
    } else if (buf.startsWith("\xEF\xBB\xBF")) {
        buf.remove(0, 3); // a byte-order mark is no part of the text
    }
    normalizeLineEndBytes(buf);
    return r;
}

bool IsOwnTemporaryName(QByteArrayView Name)
{
    const qsizetype len = Name.size();
    if (len < kTempLeadLen + 1 + 1 + kTempRandomLen + 1 || !Name.startsWith(kTempLead) || Name.back() != '~' ||
        Name.at(len - kTempRandomLen - 2) != '.')
        return false;
    for (qsizetype i = len - kTempRandomLen - 1; i < len - 1; ++i)
        if (!std::memchr(kTempDigits, Name.at(i), sizeof kTempDigits - 1))
            return false;
    return true;
}

bool RefusesWrite(const QString& path)
{
    return !path.isEmpty() && refusesWrite(QFile::encodeName(path));
}

bool EntryExists(const QString& path) { return entryExists(path); }
bool IsRealFolder(const QString& path) { return isRealFolder(path); }
bool IsRegularEntry(const QString& path)
{
    struct stat st;
    return entryStat(path, st) && S_ISREG(st.st_mode);
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: check, then rename.
    if (entryExists(to))
        return false;
    return ::rename(f.constData(), t.constData()) == 0;
}

bool WriteWholeFile(const QString& Path, const QByteArray& Bytes, int* Error)
{
    // Read right after the call that failed, before anything else can set it.
    const auto failed = [Error](int e) {
        if (Error)
            *Error = e;
        return false;
    };
    if (Path.isEmpty())
        return failed(EINVAL);
    // A symbolic link planted under the file's name would have the write land
    // wherever it points: refused like any other failed write.
    if (isSymLinkEntry(Path))
        return failed(ELOOP);
    if (t_batch) {
        if (!writeThenRename(Path, Bytes, false))
            return failed(errno);
        noteBatchWrite(*t_batch, Path);
        return true;
    }
    // Not QSaveFile: its temporary name ("Card.txt.Ab12Cd") cannot be chosen,
    // and a user's "Card.txt.backup" looks the same to a clean-up.
    ++g_fileSyncs;
    return writeThenRename(Path, Bytes, true) || failed(errno);
}

SyncBatch::SyncBatch()
{
    if (!t_batch) {
        t_batch = std::make_shared<State>();
        m_owner = true;
    }
    m_state = t_batch;
}

SyncBatch::~SyncBatch()
{
    if (!m_owner)
        return;
    t_batch.reset();
    if (!m_state->folders.isEmpty())
        runBatchSync(std::exchange(m_state->folders, {}), false);
}

bool SyncBatch::finish()
{
    if (m_state->folders.isEmpty())
        return true;
    return runBatchSync(std::exchange(m_state->folders, {}), true);
}

void SyncBatch::noteFolder(const QString& folder)
{
    noteBatchFolder(*m_state, folder);
}

QByteArray CardFileBytes(const QString& Text)
{
    QString text = Fncts::NormalizeLineEnds(Text);
    if (!text.endsWith(QLatin1Char('\n')))
        text.append(QLatin1Char('\n'));
    return text.toUtf8();
}

bool WriteNewFile(const QString& Path, const QByteArray& Bytes, int* Error)
{
    int error = 0;
    const auto failed = [&](int e) {
        if (Error)
            *Error = e;
        return false;
    };
    if (Path.isEmpty())
        return failed(EINVAL);
    const QByteArray target = QFile::encodeName(Path);
    if (writeUnnamedThenLink(target, Bytes, false))
        return true;
    if (entryExists(Path))
        return failed(EEXIST);
    // A file system without unnamed files: a temporary name, then a rename
    // that never replaces.
    QByteArray temp;
    const int fd = openTempBeside(target, temp);
    if (fd < 0)
        return failed(errno);
    bool ok = writeAll(fd, Bytes);
    if (!ok)
        error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !RenameNoReplace(QFile::decodeName(temp), Path)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return failed(error);
    }
    return true;
}

DiskSyncCounts DiskSyncsSoFar()
{
    return {g_fileSyncs.load(), g_batchSyncs.load()};
}

void SetBatchSyncForTests(std::function<bool(const QStringList& folders)> sync)
{
    std::lock_guard lock(g_syncHookMutex);
    g_syncHook = std::move(sync);
}

QString LireTxt(const QString& File)
{
    QByteArray buf;
    if (!ReadTextBytes(File, buf).ok)
        return QString();
    return QString::fromUtf8(buf);
}

bool SauvTxt(const QString& Text, const QString& Folder, const QString& FileName, const QString& NewName,
             bool ShowErrors, bool PlaySound, bool* Written, int* Error)
{
    if (Written)
        *Written = false;
    if (Error)
        *Error = 0;
    if (!folderReachable(Folder)) {
        if (Error)
            *Error = ENOENT;
        Fncts::BeepNbT(1);
        if (ShowErrors)
            showCaution(Localisation::Txt_DossBdDerr());
        return false;
    }

    const QString target = childPath(Folder, FileName);
    int error = EINVAL;
    const bool written = plainFileName(FileName) && WriteWholeFile(target, CardFileBytes(Text), &error);
    if (!written) {
        // A failed write is the disk's or the folder's doing, never the
        // program's: the user is told what to mend.
        if (Error)
            *Error = error;
        Fncts::BeepNbT(3);
        if (ShowErrors)
            showCaution(Localisation::Txt_PbEcritFich(), WriteFailureCause(Folder, QString(), FileName, error));
        return false;
    }
    if (Written)
        *Written = true;

    if (PlaySound)
        Fncts::PlayT(Fncts::Msg(), true);

    if (NewName.isEmpty() || NewName == FileName)
        return false;

    const QString renamed = childPath(Folder, NewName);
    if (plainFileName(NewName) && RenameNoReplace(target, renamed) && entryExists(renamed) && !entryExists(target))
        return true;
    Fncts::BeepNbT(1);
    if (ShowErrors)
        showCaution(renameProblemText(FileName, NewName));
    return false;
}

QString VrifCreerSsDoss(const QString& DossBdD, const QString& Name, bool DbChecked)
{
    if (!DbChecked && !folderReachable(DossBdD))
        return QString();
    if (DossBdD.isEmpty() || !plainFileName(Name))
        return QString();
    const QString child = childPath(DossBdD, Name);
    struct stat st;
    if (entryStat(child, st))
        return S_ISDIR(st.st_mode) ? child : QString(); // a file or a link bearing the name: none
    QDir().mkdir(child);
    return isRealFolder(child) ? child : QString();
}

void RenomFichCA(const QString& DossBdD, const QString& OldName, const QString& NewName)
{
    if (!folderReachable(DossBdD))
        return;
    const QString folder = childPath(DossBdD, kSsDossChiAff);
    if (!isRealFolder(folder))
        return;
    if (!plainFileName(OldName))
        return;
    const QString from = childPath(folder, OldName);
    if (!entryExists(from))
        return;
    if (OldName == NewName)
        return;
    const QString to = childPath(folder, NewName);
    if (plainFileName(NewName) && RenameNoReplace(from, to) && entryExists(to) && !entryExists(from))
        return;
    Fncts::BeepNbT(1);
    showCaution(renameProblemText(OldName, NewName));
}

} // namespace cards
