/*
 * Gives the trash commands their file steps: copies and writes that never replace an existing
 * file, checks of place and nesting, and the reading and removal of the hidden marks and restore
 * notes beside trashed card files. RemoveStrayMarks uses the names built in TrashNames and
 * ReadRestoreNoteFile so that it removes only files proven to be marks or notes. FileStepDone
 * passes step names to one process-wide hook that tests install.
 */
#include "TrashFiles.h"

#include "app/App.h"
#include "cards/TextFiles.h"
#include "core/FolderItems.h"
#include "mainwin/WinMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

namespace trash {

namespace {
std::function<void(const QString&)>& stepHook()
{
    // A function-local static is built on first use, so the hook exists whenever FileStepDone
    // runs; while it is empty FileStepDone does nothing.
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void FileStepDone(const QString& Step)
{
    if (stepHook())
        stepHook()(Step);
}

void SetFileStepHookForTests(std::function<void(const QString& Step)> Hook) { stepHook() = std::move(Hook); }

bool SamePlace(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as one place.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

bool Inside(const QString& Folder, const QString& Ancestor)
{
    return Fncts::InsideFolder(Folder, Ancestor);
}

bool WriteNewFile(const QString& To, const QByteArray& Bytes, int* Error)
{
    // This value stands when To already exists, since WriteWholeFile is then never called.
    int error = EEXIST; // a name taken, unless the write tells otherwise
    // The closing IsRegularEntry check makes a write that left anything but a regular file count
    // as failed.
    const bool written =
        !cards::EntryExists(To) && cards::WriteWholeFile(To, Bytes, &error) && cards::IsRegularEntry(To);
    if (Error)
        *Error = written ? 0 : error;
    return written;
}

bool CopyWhole(const QString& From, const QString& To, int* Error)
{
    // Error is zeroed first, so a source that is not regular or cannot be read reports 0, unknown.
    if (Error)
        *Error = 0;
    QByteArray bytes;
    return cards::IsRegularEntry(From) && Fncts::ReadRegularFile(From, bytes) && WriteNewFile(To, bytes, Error);
}

Beside BesideIn(const QString& Folder)
{
    const QDir dir(Folder);
    // Each lambda holds its own copy of dir, so the Beside stays usable after this call; head
    // gives at most kHeadBytes, or empty when the file is not regular or cannot be read.
    return {[dir](const QString& name) { return cards::IsRegularEntry(dir.filePath(name)); },
            [dir](const QString& name) {
                QByteArray head;
                if (!cards::IsRegularEntry(dir.filePath(name)) || !Fncts::ReadRegularFile(dir.filePath(name), head, kHeadBytes))
                    head.clear();
                return head;
            }};
}

RestoreNote ReadRestoreNoteFile(const QString& Path)
{
    constexpr qint64 kMaxNoteBytes = 1024;
    QByteArray text;
    // Reading one byte past the limit detects an oversized file: 1025 bytes or more gives no note.
    if (!cards::IsRegularEntry(Path) || !Fncts::ReadRegularFile(Path, text, kMaxNoteBytes + 1) ||
        text.size() > kMaxNoteBytes)
        return {};
    return ReadRestoreNote(text);
}

bool RemoveRestoreNotes(const QString& Folder, const QString& TrashName)
{
    bool removed = false;
    for (const QString& name : RestoreNoteNames(TrashName)) {
        const QString path = QDir(Folder).filePath(name);
        // A file under a note's name that does not parse as a note is kept.
        if (!ReadRestoreNoteFile(path).cardName.isEmpty() && QFile::remove(path))
            removed = true;
    }
    return removed;
}

void RemoveStrayMarks(const QString& TrashFolder)
{
    if (TrashFolder.isEmpty())
        return;
    const QDir dir(TrashFolder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QSet<QString> owned; // the names the files beside trashed card files may bear
    for (const QString& name : names)
        if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
            // Owned names go through ComparableName, so a mark or note that differs from an owned
            // name only in case or Unicode form is kept.
            owned.insert(ComparableName(CardMarkName(name)));
            for (const QString& note : RestoreNoteNames(name))
                owned.insert(ComparableName(note));
        }
    for (const QString& name : names) {
        const bool mark = IsCardMarkName(name);
        // Only mark- or note-shaped names that no ".txt" entry owns go on to the content check.
        if ((!mark && !IsRestoreNoteName(name)) || owned.contains(ComparableName(name)))
            continue;
        const QString path = dir.filePath(name);
        // A deletion writes its mark empty; a note is told by its text.
        const bool own = mark ? cards::IsRegularEntry(path) && QFileInfo(path).size() == 0
                              : !ReadRestoreNoteFile(path).cardName.isEmpty();
        if (own)
            QFile::remove(path);
    }
}

void EnableMenus(mainwin::WinMain& w)
{
    // Without an App instance only this window's buttons are updated.
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        w.EnableButtons(false);
}

} // namespace trash
