#pragma once
// A preferences folder of its own, a main window and an application object for
// one test, with the platform fakes and a clock that lets beeps pass at once.
#include "FakeMainWindow.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "core/Scrambler.h"
#include "prefs/FontCache.h"
#include "prefs/PrefsFile.h"
#include "prefs/SoundVolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace prefs_test {

struct PrefsFixture {
    QTemporaryDir dir;
    platform::FakeClock clock;
    merovant_test::TestPlatform* platform = nullptr;
    AppProperties app;
    FakeMainWindow win;

    PrefsFixture()
    {
        platform = &merovant_test::installTestPlatform();
        platform::Clock::setInstance(&clock);
        Fncts::DefAppEncod = QStringLiteral("UTF-8");
        Fncts::DossierPref = dir.path();
        Fncts::SetCoDecKey(QString());
        Fncts::SetFontMeasurer(nullptr);
        Fncts::ResetFontCache();
        prefs::DefVolSon(80, true);
        app.DateDuJour = QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0));
        win.app = &app;
    }
    ~PrefsFixture()
    {
        platform::Clock::setInstance(nullptr);
        Fncts::DossierPref.clear();
        Fncts::ResetFontCache();
    }

    QString prefsPath() const { return QDir(dir.path()).filePath(prefs::kPrefsFileName); }

    void writePrefs(const QByteArray& bytes) const
    {
        QFile f(prefsPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QByteArray readPrefs() const
    {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString load() { return prefs::PrefsCharger(app, win); }
};

} // namespace prefs_test
