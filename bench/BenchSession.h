#pragma once
// What the benchmarks that drive the real main window share: a private home
// folder (so no user's preferences are read or written), preferences that
// point at the database folder to load, and a wait until the window is idle.
#include "core/Flags.h"
#include "core/PrefsFolder.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace bench {

// Before the application object exists: HOME and the XDG folders inside home.
inline void UsePrivateHome(const QTemporaryDir& home)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
}

// After the application object exists: a preferences file naming the folder.
inline bool PointPrefsAt(const QString& folder)
{
    const QString prefsFolder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
    QDir().mkpath(prefsFolder);
    QFile f(QDir(prefsFolder).filePath(prefs::kPrefsFileName));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(QByteArray("Chemin DossBdD :@: ") + folder.toUtf8() + '\n') > 0;
}

// True once the window is idle with no job running, false after timeoutMs.
inline bool WaitIdle(mainwin::WinMain& w, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        if (Fncts::DrapMenu && !w.ProcessEnCours)
            return true;
    }
    return false;
}

} // namespace bench
