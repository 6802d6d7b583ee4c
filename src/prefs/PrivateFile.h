#pragma once
// Writing a file of the preferences folder: whole or not at all, readable by
// the user only.
#include <QByteArray>
#include <QString>

namespace prefs {

// Writes Data to Path through a temporary file renamed over it, with the
// permissions 0600. On failure the previous file stays as it was and false is
// returned (Error, when given, says why).
bool WritePrivateFile(const QString& Path, const QByteArray& Data, QString* Error = nullptr);

} // namespace prefs
