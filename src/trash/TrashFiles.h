#pragma once
// Small file steps shared by the trash's commands. Paths are absolute.
#include "TrashNames.h"

#include <QString>

#include <functional>

namespace mainwin {
class WinMain;
}

namespace trash {

// Both name the same existing place.
bool SamePlace(const QString& a, const QString& b);
// Folder is Ancestor or lies inside it.
bool Inside(const QString& Folder, const QString& Ancestor);
// Writes Bytes whole as the new file To, which must not exist yet; true when
// it lies there. Error, when given, receives the system's error number of a
// failed write (EEXIST for a name taken, 0 when unknown).
bool WriteNewFile(const QString& To, const QByteArray& Bytes, int* Error = nullptr);
// Copies the regular file From whole to To, which must not exist yet; true
// when the copy lies there. Error as for WriteNewFile.
bool CopyWhole(const QString& From, const QString& To, int* Error = nullptr);
// The regular files of Folder (links never followed) as the reading of
// file names looks at them.
Beside BesideIn(const QString& Folder);
// The restore note at Path; no note when it is not a regular file of the
// size a note has, or does not read as one (ReadRestoreNote).
RestoreNote ReadRestoreNoteFile(const QString& Path);
// Removes from Folder the restore notes of the trashed card file TrashName
// under every name they may bear (RestoreNoteNames): only files that read as
// notes, which takes only the folder's permission whatever the note's own.
// True when one was removed.
bool RemoveRestoreNotes(const QString& Folder, const QString& TrashName);
// Removes from the trash folder TrashFolder the hidden card marks and
// restore notes no trashed card file there owns (a kill between the steps of
// a deletion or a restore). Only what is proven the program's own goes: an
// empty file under a mark's name, a file that reads as a note under a note's
// name; a trashed card file owns its mark and its notes by their names
// (ComparableName). Never a card, nor a file the user put there.
void RemoveStrayMarks(const QString& TrashFolder);
// Every window's buttons and the menus follow the idle flag again.
void EnableMenus(mainwin::WinMain& w);

// A deletion and a restore tell each step that changes what lies in the
// database folder or the trash (a file moved, written or removed) once it is
// done, by its name: a kill at that moment leaves the files as they are then.
void FileStepDone(const QString& Step);
// Tests: Hook is called by every FileStepDone (an empty function: none), to
// look at the files as a kill at that step would leave them.
void SetFileStepHookForTests(std::function<void(const QString& Step)> Hook);

} // namespace trash
