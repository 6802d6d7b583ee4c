#pragma once
// The lists that the KML export and the duplicate detection show the user:
// one line per entry, each ended by LF.
#include <QString>

namespace geo {

// What a dialog shows of a list: its first 200 characters (all of it when not
// longer) without one final LF, line ends made the platform's, and after a
// cut " … … …", a line end and "… … … … …".
QString ShownList(const QString& list);

// The whole list for the clipboard, every line end the platform's.
QString ClipboardList(const QString& list);

} // namespace geo
