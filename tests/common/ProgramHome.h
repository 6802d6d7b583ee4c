#pragma once
// What every test that starts the real program needs around it: a home folder
// of its own (so its own preferences folder and lock file), fresh platform
// fakes, blank properties and flags, optionally a fake clock; all of it put back
// when the test ends, so that the next test starts from the same world.
//
// Header only: the test executables link every library of the program, the
// shared test library only the platform layer.
#include "TestSupport.h"

#include "app/App.h"
#include "core/Flags.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace merovant_test {

class ProgramHome {
public:
    // clock, when given, is installed as the program's clock until the end.
    explicit ProgramHome(platform::Clock* clock = nullptr) : m_clockSet(clock != nullptr)
    {
        m_hadHome = qEnvironmentVariableIsSet("HOME");
        m_savedHome = qgetenv("HOME");
        QDir().mkpath(home());
        qputenv("HOME", QFile::encodeName(home()));
        platform = &installTestPlatform();
        if (clock)
            platform::Clock::setInstance(clock);
        AppProps() = AppProperties();
        Fncts::DefAppEncod = QStringLiteral("UTF-8");
        Fncts::ResetFontCache();
    }
    ~ProgramHome()
    {
        if (m_clockSet)
            platform::Clock::setInstance(nullptr);
        Fncts::ResetFlags();
        AppProps() = AppProperties();
        if (m_hadHome)
            qputenv("HOME", m_savedHome);
        else
            qunsetenv("HOME");
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    // The temporary folder that holds the home folder and whatever else the
    // test puts beside it (its database, its lock file).
    QString path(const QString& name) const { return m_tmp.filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }

    TestPlatform* platform = nullptr;

private:
    QTemporaryDir m_tmp;
    const bool m_clockSet;
    bool m_hadHome = false;
    QByteArray m_savedHome;
};

} // namespace merovant_test
