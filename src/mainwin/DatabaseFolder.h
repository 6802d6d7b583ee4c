#pragma once
// Asking for the database folder when it is missing: create a new one, go on
// without one, or choose an existing one.
#include <QString>

class QWidget;

namespace mainwin {

// The name a new database folder gets in the place chosen: "Merovant-BdC", or
// "Merovant-BdC 2", "Merovant-BdC 3"… when that name is taken (an existing
// folder of that name is another database: never mix them).
QString NewDatabaseFolderPath(const QString& where);

// Asks the user (stop-icon box, then the folder chooser) until a folder is
// made or chosen, or the user goes on without one. A folder that cannot be made
// is reported (with the path and the reason when the system gives one) and the
// question comes again; a folder made is named to the user. Returns the new
// database folder, or an empty string when the user went on without one.
QString AskDatabaseFolder(const QString& current, QWidget* owner);

} // namespace mainwin
