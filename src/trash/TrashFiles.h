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
// it lies there.
bool WriteNewFile(const QString& To, const QByteArray& Bytes);
// Copies the regular file From whole to To, which must not exist yet; true
// when the copy lies there.
bool CopyWhole(const QString& From, const QString& To);
// The regular files of Folder (links never followed) as the reading of
// file names looks at them.
Beside BesideIn(const QString& Folder);
// Removes from the trash folder TrashFolder every hidden card mark and
// restore note whose trashed card file is gone (a kill between the steps of
// a deletion or a restore): never a card, it would only wait there.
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
