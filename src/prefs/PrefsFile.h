#pragma once
// The preferences file "Merovant Prefs.txt" of the preferences folder: one
// setting per line, "key :@: value", read once at start-up into the
// application's properties, the program flags and the main window, and written
// back once at shut-down.
#include "prefs/AppProperties.h"

#include <QString>
#include <QStringList>

class PrefsMainWindowTarget;

namespace prefs {

inline const QString kPrefsFileName = QStringLiteral("Merovant Prefs.txt");
inline const QString kPrefsSep = QStringLiteral(" :@: ");

// The 58 keys in the order in which they are written.
const QStringList& PrefsKeys();

// Splits a line at its first separator: false for a line without one.
bool SplitPrefsLine(const QString& Line, QString* Key, QString* Value);

// Reads the preferences file (any line end; a missing file, a missing line or a
// value that cannot be used gives the setting's default), then settles what
// depends on several settings: sound volume, main window rectangle, sort keys,
// card types, KML icons, SMTP values, list font, type filter. Returns two lines
// joined by LF: "True" when there was no usable file ("False" otherwise), then
// the remembered search text with its recent searches.
QString PrefsCharger(AppProperties& app, PrefsMainWindowTarget& win);

// Writes every setting to the preferences file in one piece, the font cache
// first. Nothing happens without a preferences folder. A failed write is told
// (three beeps and a box) and leaves the previous file as it was; the result
// says whether the file was written.
bool PrefsSauver(AppProperties& app, PrefsMainWindowTarget& win, bool EventsShown, const QString& SearchText);

// The first launch of a day with the update check on: this launch's day (UTC)
// is later than the previous launch's.
bool UpdateCheckDue(const AppProperties& app);

} // namespace prefs
