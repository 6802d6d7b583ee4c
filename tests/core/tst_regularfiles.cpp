// Files of the preferences folder are read only when they are regular files:
// a pipe planted under such a name must not hold the start-up forever. And a
// few text forms that users see or that are stored.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/BuildInfo.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Scrambler.h"
#include "core/TextCleaning.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class RegularFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a regular file") << "link" << true;
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("item"));
        const QString real = dir.filePath(QStringLiteral("real"));
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        if (kind == QLatin1String("file"))
            QVERIFY(QFile::copy(real, path));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(real, path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        QByteArray bytes = "old";
        QCOMPARE(Fncts::ReadRegularFile(path, bytes), read);
        QCOMPARE(bytes, read ? QByteArray("abc") : QByteArray());
    }

    // A pipe in place of the key file: the default key, at once.
    void keyFileThatIsAPipe()
    {
        QTemporaryDir dir;
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QString::fromLatin1(Fncts::kCoDecKeyFileName))).constData(),
                          0600),
                 0);
        Fncts::SetCoDecKey(QString());
        Fncts::DossierPref = dir.path();
        const QString key = Fncts::CoDecKey();
        Fncts::DossierPref.clear();
        QVERIFY(!key.isEmpty());
    }

    // A leading U+FEFF is a character of the value, not a byte-order mark.
    void byteOrderMarkCharacterKept()
    {
        const QString text = QString(QChar(0xFEFF)) + QStringLiteral("abc");
        QCOMPARE(Fncts::PurgeTexte(text, 0, QString(), QStringLiteral(" "), true, true), text);
        QCOMPARE(Fncts::fromCodePoints(U"\uFEFFx"), QString(QChar(0xFEFF)) + QLatin1Char('x'));
    }

    // "2024-04-19 17:15 CET": no-break spaces, the time zone last.
    void buildDateForm()
    {
        const QString d = Fncts::BuildDate();
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\u00A0\\d{2}:\\d{2}\u00A0\\S+$"));
        QVERIFY2(form.match(d).hasMatch(), qPrintable(d));
    }
};

MEROVANT_TEST(RegularFilesTest)
#include "tst_regularfiles.moc"
