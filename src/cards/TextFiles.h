#pragma once
// The one layer through which the text files of the database folder (cards,
// revenue tables, events, notes, brands, access files) and the remembered
// e-mail are written and read. Folders and files are absolute paths; an empty
// path means none.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace cards {

// Writes Text whole into Folder/FileName (LF line ends, a final LF, UTF-8),
// replacing the file in one step: a failed write leaves the old file as it was.
// Then, when NewName is set and differs from FileName, renames the file.
// Returns true only when the write succeeded and the file now bears NewName.
// Failures beep (one for a missing folder or a failed rename, three for a failed
// write) and, with ShowErrors, are also told in a box, a failed write with its
// cause (WriteFailureCause). PlaySound plays "Msg" after a successful write. A
// symbolic link in place of the file is never written through. Written, when
// given, tells whether the text reached the file (whatever the rename did);
// Error, when given, receives the system's error number of a failed write (0
// when unknown), for a caller that tells the cause itself.
bool SauvTxt(const QString& Text, const QString& Folder, const QString& FileName, const QString& NewName,
             bool ShowErrors, bool PlaySound, bool* Written = nullptr, int* Error = nullptr);

// Writes Bytes as the whole content of the file at Path, replacing it in one
// step: a failed write leaves the old file as it was (or no file). A symbolic
// link in place of the file is never written through, nor is a file this user
// may not write replaced. Reports nothing; Error, when given, receives the
// system's error number of a failed write (ENOSPC for a full disk, ELOOP for a
// link in place of the file, kFileWriteProtected for a file that refuses,
// kFileNotReplaceable for a file the system will not let go).
// A file replaced keeps its mode, and its group where the system allows.
bool WriteWholeFile(const QString& Path, const QByteArray& Bytes, int* Error = nullptr);

// The error number a write reports when the file it would replace is one
// this user may not write (its permissions, or a file made immutable): the
// file's own refusal rather than the folder's, so that a run over many files
// goes on past it. It lies beyond the system's error numbers.
inline constexpr int kFileWriteProtected = 4096;

// The error number a write reports when the system refuses to put the new
// file in place of the old one although this user may write it: a file of
// another user's in a folder shared by several (sticky, as /tmp), or a file
// made append-only. Again the file's own refusal, beyond the system's numbers.
inline constexpr int kFileNotReplaceable = 4097;

// Whether the existing file or folder at path is one this user may not write,
// asked of the system with the effective ids as opening it for writing would
// be. A write never replaces such a file: the rename that puts the new file
// in its place needs only the folder's permission.
bool RefusesWrite(const QString& path);

// Many files written in a row (an import, a rewrite of many cards). While a
// SyncBatch lives on the calling thread, WriteWholeFile (and so SauvTxt) still
// replaces each file in one step, through a temporary file and a rename, so no
// cut-off file ever bears a file's name, but no longer waits for the disk after
// each file: finish() waits once for everything written in the batch, without
// keeping the cooperative baton meanwhile. Call it before the run reports its
// end. The destructor finishes a batch left unfinished. A batch made while
// another lives on the same thread joins it (its finish() syncs what both wrote
// so far; the outer one goes on).
// A single save (the card window's) makes no batch and waits for the disk.
class SyncBatch {
public:
    SyncBatch();
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // True when everything written since the batch began (or since the last
    // finish()) is on the disk; false when the system reported a failed sync.
    bool finish();

    // Files written into folder by other threads on this batch's behalf
    // (WriteNewFile): the finish syncs it too.
    void noteFolder(const QString& folder);

    struct State;

private:
    std::shared_ptr<State> m_state;
    bool m_owner = false;
};

// Whether Name (a file name, no folder) is that of a temporary file this
// program makes beside a file it writes.
bool IsOwnTemporaryName(QByteArrayView Name);

// The bytes SauvTxt writes for Text: LF line ends, a final LF, UTF-8.
QByteArray CardFileBytes(const QString& Text);

// Writes Bytes as a new file at Path, appearing whole in one step, never in
// place of an entry already bearing the name, and without waiting for the disk
// (a SyncBatch of the thread that asked syncs its folder). Safe from any
// thread. Reports nothing; Error, when given, receives the system's error
// number of a failed write (ENOSPC for a full disk, EEXIST for a name taken).
bool WriteNewFile(const QString& Path, const QByteArray& Bytes, int* Error = nullptr);

// How many writes waited for the disk on their own, and how many batch syncs
// were made (the syncs themselves are not timed by tests: they are counted).
struct DiskSyncCounts {
    qint64 fileSyncs = 0;
    qint64 batchSyncs = 0;
};
DiskSyncCounts DiskSyncsSoFar();

// Tests: replaces the sync a batch ends with, given the folders written into
// (to fail it, or to look at the folder at that moment). An empty function
// brings back the real one.
void SetBatchSyncForTests(std::function<bool(const QStringList& folders)> sync);

// The entry at path itself (a symbolic link looked at, never followed):
// whether anything bears the name, a folder of its own, a regular file.
bool EntryExists(const QString& path);
bool IsRealFolder(const QString& path);
bool IsRegularEntry(const QString& path);

// Renames (or moves within one file system) the entry from to to, never
// replacing an entry that already bears the new name. Reports nothing.
bool RenameNoReplace(const QString& from, const QString& to);

// The whole file as text with LF line ends and without invalid UTF-8 bytes; ""
// when it cannot be read. Reports nothing.
QString LireTxt(const QString& File);

// The subfolder Name of the database folder DossBdD, created when missing; ""
// when the database folder is missing (tested unless DbChecked), when Name is
// taken by a file or a symbolic link, or when it cannot be created.
QString VrifCreerSsDoss(const QString& DossBdD, const QString& Name, bool DbChecked);

// Renames the revenue file OldName of DossBdD/"@@_ChiAff" to NewName when it
// exists; a failed rename beeps and is told.
void RenomFichCA(const QString& DossBdD, const QString& OldName, const QString& NewName);

// The names of the database subfolders.
inline const QString kSsDossTrash = QStringLiteral("@@_Trash");
inline const QString kSsDossChiAff = QStringLiteral("@@_ChiAff");
inline const QString kSsDossSettings = QStringLiteral("@@_Settings");

// ---- Building blocks shared with the card loader ------------------------------

// What reading one file gave.
struct RawFile {
    bool ok = false;          // the file was opened and read whole
    bool hadInvalid = false;  // invalid UTF-8 bytes were dropped
    bool hadNul = false;      // NUL bytes: the file is not text
    qint64 size = 0;          // the bytes read, as the file holds them
    bool hasModified = false; // the file's modification time is known
    qint64 modifiedMs = 0;    // ms since 1970 UTC
    // The modification date-time in local time; invalid when unknown.
    QDateTime modified() const;
};

// Reads the regular file at path into buf (UTF-8 bytes, invalid sequences
// dropped, CR LF and CR made LF). A path that is not a regular file (a folder,
// a pipe, a device) or larger than kMaxTextFileBytes reads as unreadable.
// followLinks false refuses a symbolic link.
RawFile ReadTextBytes(const QString& path, QByteArray& buf, bool followLinks = true);
// The same with the path in the file system's encoding.
RawFile ReadTextBytesNative(const char* nativePath, QByteArray& buf, bool followLinks = true);

// No text file of this program comes near this size; anything bigger is not
// one of ours and is not loaded into memory.
inline constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;

} // namespace cards
