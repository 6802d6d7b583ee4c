#pragma once
// Small helpers over file-system items. An item is an absolute path; an empty
// path means no item.
#include <QString>

namespace Fncts {

// "." and the extension of the item's name, or "" (no extension, a name that is
// only a dot and an extension, or a folder when NoExtForFolders is set).
QString Extension_f(const QString& item, bool NoExtForFolders);
bool IsPackage_f(const QString& item);   // no packages on this platform
bool DossPasPack_f(const QString& item); // an existing folder, not a package
QString NrmStgEnc(const QString& text, unsigned form = 0);
QString Naff(const QString& text);
QString RetDossCetApp();                 // the folder that holds the program

} // namespace Fncts
