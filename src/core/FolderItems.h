#pragma once
// Small helpers over file-system items and the text form in which the program
// stores where an item lies. An item is an absolute path; an empty path means
// no item.
//
// Stored path text: on Linux and macOS the native absolute path, with one
// trailing "/" for a folder. On Windows the volume name ("C:") and the names
// below it joined by "\", with one trailing "\" for a folder. Either way the
// text reads back to the item it was written from, and a text that no longer
// leads anywhere reads back as no item.
#include <QList>
#include <QString>

namespace Fncts {

// Stored path text of an item (not empty). FolderFlag: end a folder's text with
// the separator (every caller asks for this).
QString AbsPath_f(const QString& item, bool FolderFlag);

// The item a stored path text names, or "" when the text is malformed or its
// enclosing folder does not exist. The named item itself may be missing (so
// that it can be created). FollowAlias applies to the last element only: a
// symbolic link there gives its final target, or "" when the link leads
// nowhere.
QString GetFitemAbsPath(const QString& text, bool FollowAlias);

// The item is usable: not nil, present, and with AliasFlag a link must lead to
// an existing target.
bool PasNil_Existe_Alias(const QString& item, bool AliasFlag);

// Folder is Ancestor or lies inside it, links followed; false when either is
// missing. Copies and lists written there would load as cards.
bool InsideFolder(const QString& Folder, const QString& Ancestor);

// A fresh item for the same place ("" for nil). With FollowAlias a link gives
// its final target, or "" when the link leads nowhere or back to itself.
QString GetItemMoT_f(const QString& item, bool FollowAlias);

// "." and the extension of the item's name, or "" (no extension, a name that is
// only a dot and an extension, or a folder when NoExtForFolders is set).
QString Extension_f(const QString& item, bool NoExtForFolders);
bool IsPackage_f(const QString& item);   // no packages on this platform
bool DossPasPack_f(const QString& item); // an existing folder, not a package
// Name hooks: they hand their text back unchanged on this platform.
QString NrmStgEnc(const QString& text, unsigned form = 0);
QString Naff(const QString& text, bool flag1 = false, bool flag2 = false);
QString RetDossCetApp();                 // the folder that holds the program
// Reads at most maxBytes of a regular file (links followed); false for anything
// else. A pipe or a device bearing the name is never opened for a blocking read.
bool ReadRegularFile(const QString& path, QByteArray& out, qint64 maxBytes = 64 * 1024 * 1024);

// ---- The volume form of stored paths ------------------------------------------
// Used by the Windows stored paths; kept apart from the volume list so that the
// matching rules can be exercised anywhere.
struct Volume {
    QString name;          // first element of the stored text ("C:")
    QString root;          // absolute path of the volume's root folder
    bool visible = true;
    bool readable = true;
};

// The volumes of this system, in the system's order.
QList<Volume> SystemVolumes();

// The stored text of item on the volume that holds it (the longest matching
// root); an item on no listed volume gives its native path, which does not read
// back.
QString VolumePathText(const QString& item, const QList<Volume>& volumes, bool FolderFlag);

// Reads a volume-form text back. Among the volumes whose name matches the first
// element, the first that holds the whole path wins; failing that, the first on
// which the enclosing folder exists. A volume named "vm" at index 1 is never
// matched.
QString ItemFromVolumePath(const QString& text, const QList<Volume>& volumes, bool FollowAlias);

} // namespace Fncts
