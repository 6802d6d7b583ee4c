// What the database folder holds stays the user's: a card keeps its own file
// name, a write never leaves the folder through a planted link, and only
// leftovers of interrupted writes are cleared away.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <utime.h>

using cards::CardTable;
using namespace cardtest;

namespace {
void age(const QString& path, int hours)
{
    const time_t when = ::time(nullptr) - hours * 3600;
    utimbuf t{when, when};
    ::utime(QFile::encodeName(path).constData(), &t);
}
} // namespace

class CardFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // "Card.TXT" is written back as "Card.TXT", not beside it as "Card.txt".
    void cardKeepsItsExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("upper case") << "Alpha.TXT";
        QTest::newRow("mixed case") << "Alpha.Txt";
        QTest::newRow("lower case") << "Alpha.txt";
    }
    void cardKeepsItsExtension()
    {
        QFETCH(QString, file);
        QTemporaryDir db;
        QVERIFY(writeBytes(db.filePath(file), readBytes(dataPath(QStringLiteral("card_full.txt")))));
        CardTable t;
        t.LireTsFichs(db.path());
        QCOMPARE(t.FinFiches, 0);
        QCOMPARE(t.CP_NomFich.value(0), QStringLiteral("Alpha"));
        QCOMPARE(t.CardFileName(QStringLiteral("Alpha")), file);
        QCOMPARE(t.CardFileName(QStringLiteral("New card")), QStringLiteral("New card.txt"));
        cards::SauvTxt(t.CreerTxtFiche(0), db.path(), t.CardFileName(t.CP_NomFich.value(0)), QString(), false, false);
        QCOMPARE(QDir(db.path()).entryList(QDir::Files), QStringList{file});
        t.clearAll();
        QCOMPARE(t.CardFileName(QStringLiteral("Alpha")), QStringLiteral("Alpha.txt"));
    }

    // A database subfolder replaced by a link: nothing is written through it.
    void subfolderLinkIsRefused()
    {
        QTemporaryDir db, elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), db.filePath(QStringLiteral("@@_ChiAff"))));
        cards::SauvTxt(QStringLiteral("1200"), db.filePath(QStringLiteral("@@_ChiAff")), QStringLiteral("Alpha_$.txt"),
                       QString(), false, false);
        cards::SauvTxt(QStringLiteral("1200"), db.filePath(QStringLiteral("@@_ChiAff/")), QStringLiteral("Alpha_$.txt"),
                       QString(), false, false);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());
        // A real subfolder takes the file.
        QDir(db.path()).mkdir(QStringLiteral("@@_Settings"));
        cards::SauvTxt(QStringLiteral("x"), db.filePath(QStringLiteral("@@_Settings")), QStringLiteral("Notes.txt"),
                       QString(), false, false);
        QVERIFY(QFile::exists(db.filePath(QStringLiteral("@@_Settings/Notes.txt"))));
    }

    // Temporary files of writes cut short are removed once a day old; a fresh
    // one may belong to a write going on, and look-alikes are left alone.
    void staleTemporaryFilesRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("removed");
        QTest::newRow("two days old") << "Alpha.txt.Ab12Cd" << 48 << true;
        QTest::newRow("upper-case card") << "Alpha.TXT.x9y8z7" << 30 << true;
        QTest::newRow("an hour old") << "Alpha.txt.Ab12Cd" << 1 << false;
        QTest::newRow("not six letters") << "Alpha.txt.Ab12" << 48 << false;
        QTest::newRow("other extension") << "Alpha.doc.Ab12Cd" << 48 << false;
        QTest::newRow("sign in the suffix") << "Alpha.txt.Ab-2Cd" << 48 << false;
    }
    void staleTemporaryFilesRemoved()
    {
        QFETCH(QString, name);
        QFETCH(int, hours);
        QFETCH(bool, removed);
        QTemporaryDir db;
        QVERIFY(writeBytes(db.filePath(name), "partial"));
        age(db.filePath(name), hours);
        CardTable t;
        t.LireTsFichs(db.path());
        QCOMPARE(QFile::exists(db.filePath(name)), !removed);
        QCOMPARE(t.FinFiches, -1);
    }
};

MEROVANT_TEST(CardFolderTest)
#include "tst_cardfolder.moc"
