#pragma once
// The twelve icon links of the KML placemark groups.
#include <QString>
#include <QStringList>

namespace prefs {

// The twelve built-in icon links, in group order.
QStringList DefaultPictKml();

// Twelve icon links from a TAB-separated text: the text is trimmed, its leading
// TABs dropped, and its first twelve fields are taken when there are at least
// twelve and none of them is empty or holds a blank. Otherwise the twelve
// defaults; with Warn the user is first told (one beep and a notice).
QStringList RetTabPictKml(const QString& TabText, bool Warn);

} // namespace prefs
