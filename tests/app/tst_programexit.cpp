// The real program ends cleanly: started on a fresh home folder, quitted from
// the menu or from the close box, it exits with status 0 (no crash in the exit
// handlers) and has written its preferences.
#include "TestRegistry.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgramExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quitsWithStatusZero_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu Quitter") << QStringLiteral("menu");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void quitsWithStatusZero()
    {
        QFETCH(QString, how);
        // Several runs: an exit that hangs or crashes only now and then must show.
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            QDir(home.path()).mkpath(QStringLiteral("run"));
            QFile::setPermissions(home.filePath(QStringLiteral("run")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QStringLiteral(MEROVANT_QUITPROBE), {how});
            QVERIFY(p.waitForStarted(10000));
            if (!p.waitForFinished(90000)) {
                p.kill();
                p.waitForFinished(5000);
                QFAIL("the program did not end");
            }
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);

            bool prefsWritten = false;
            for (QDirIterator it(home.path(), {QStringLiteral("Merovant Prefs.txt")}, QDir::Files | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                it.next();
                prefsWritten = true;
            }
            QVERIFY2(prefsWritten, "the preferences were not written at the end");
        }
    }
};

MEROVANT_TEST(TestProgramExit)
#include "tst_programexit.moc"
