#pragma once
// The program's version, in one place. It must follow the VERSION of the
// project() line of the top CMakeLists.txt (a test compares the two).
#include <QString>

namespace app {

inline constexpr const char* kShortVersion = "1.0.0";

// "1.0.0": what the update check compares with the server's version file and
// what the About box and its e-mail subject show.
inline QString ShortVersion() { return QString::fromLatin1(kShortVersion); }

// The version as the About box's copyright line starts: "v1.0.0".
inline QString LongVersion() { return QStringLiteral("v") + ShortVersion(); }

} // namespace app
