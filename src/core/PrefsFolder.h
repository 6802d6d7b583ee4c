#pragma once
// The preferences folder, removal of files and folder trees, and showing an item
// in the file manager. Items are absolute paths; "" is no item.
#include <QString>

namespace Fncts {

// Name of the preferences folder inside the user's application-data folder.
QString NomDossPref();            // "fr.Pelbex.Merovant Datas"
// Name of the older preferences folder that is taken over when found.
QString NomAncienDossPref();      // "Merovant"

// The user's application-data folder and the system preferences folder.
QString AppDataFolder();
QString SysPrefsFolder();

// Finds or makes the preferences folder and sets DossierPref to it. True when
// DossierPref is an existing folder, private to the user. An older folder
// NomAncienDossPref() in SysPrefs is moved into place when the preferences
// folder does not exist yet. A refused move or creation gives three beeps and an
// error box; any False answer leaves nothing to be written there.
bool DefDossAppDataPref();
bool DefDossAppDataPref(const QString& AppData, const QString& SysPrefs);

// Moves an item (a link as itself) to To, which must not exist: a rename, or a
// copy and removal where the two places lie on different file systems. False
// when To is not there afterwards; a failed copy leaves From as it was.
bool MoveFileOrFolder(const QString& From, const QString& To);

// Removes a file, a link (never what it points to) or a whole folder tree.
// True when something is left (a failure), False when everything is gone.
// HonourStop: answer True at once while ArretUrg is set, and set ArretUrg when
// the removal cannot go on, so that the rest of the tree is left in place.
bool RemoveFileOrFolder(const QString& item, bool HonourStop);

// Shows the item selected in the system file manager; a root folder is opened
// instead. Runs no shell.
void RevealEltFinder(const QString& item);

} // namespace Fncts
