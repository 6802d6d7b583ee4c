#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "exchange/ListExport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>


using namespace exchange;
using exchangetest::data;

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { exchangetest::idleProgram(); }

    void writesTheChosenFile()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        auto& d = merovant_test::testPlatform().dialogs;
        const QString path = b.tmp.path() + QStringLiteral("/Merovant_Exp.txt");
        d.answers = {1, 1};
        d.paths = {path};
        FichierExpListe(t, {0, 1, 2}, nullptr);
        QCOMPARE(exchangetest::fileBytes(path), exchangetest::fileBytes(data(QStringLiteral("export_all.txt"))));
        QCOMPARE(AppProps().DerEltSelect, path);
        QCOMPARE(d.boxes.size(), 2);
        QCOMPARE(d.boxes.at(0).text, QStringLiteral("Exporter les établissements.\n \n(Seuls les éléments sélectionnés "
                                                    "seront exportés.)"));
        QCOMPARE(d.boxes.at(1).alternate, QStringLiteral("Uniquement le premier"));
        QCOMPARE(d.choosers.first().suggestedName, QStringLiteral("Merovant_Exp"));
    }

    // The database folder and what lies below it are no place for a list: it
    // would load as a card, or take a card's file.
    void databaseFolderRefused_data()
    {
        QTest::addColumn<QString>("target"); // relative to the temporary folder
        QTest::addColumn<bool>("refused");
        QTest::newRow("database folder") << "base/Clients.txt" << true;
        QTest::newRow("a card's file, replace answered") << "base/Alpha.txt" << true;
        QTest::newRow("a subfolder") << "base/sub/Clients.txt" << true;
        QTest::newRow("a link to the folder") << "lien/Clients.txt" << true;
        QTest::newRow("beside it") << "Clients.txt" << false;
        QTest::newRow("a name that only begins like it") << "base2/Clients.txt" << false;
    }
    void databaseFolderRefused()
    {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        AppProps().DossBdD = b.folder;
        QDir(b.folder).mkpath(QStringLiteral("sub"));
        QDir(b.tmp.path()).mkpath(QStringLiteral("base2"));
        QVERIFY(QFile::link(b.folder, b.tmp.filePath(QStringLiteral("lien"))));
        const QByteArray card("la fiche");
        QVERIFY(cardtest::writeBytes(b.path(QStringLiteral("Alpha.txt")), card));
        auto& d = merovant_test::testPlatform().dialogs;
        const QString path = b.tmp.filePath(target);
        d.answers = {1, 1};
        d.paths = {path};
        d.replaceAnswers = {true};
        FichierExpListe(t, {0, 1, 2}, nullptr);
        QCOMPARE(AppProps().DerEltSelect, path);
        QCOMPARE(exchangetest::fileBytes(b.path(QStringLiteral("Alpha.txt"))), card);
        QCOMPARE(QFileInfo::exists(path), !refused || target.contains(QStringLiteral("Alpha")));
        QCOMPARE(d.boxes.size(), refused ? 3 : 2);
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, refused ? 1 : 0);
        if (refused)
            QVERIFY(d.boxes.last().text.contains(QStringLiteral("en dehors du dossier de la base de données")));
    }

    // The suggested name accepted as it is: the list gets its ".txt", so that
    // the import's chooser, which shows text files, offers it.
    void suggestedNameGetsItsExtension()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        auto& d = merovant_test::testPlatform().dialogs;
        d.answers = {1, 1};
        d.paths = {b.tmp.filePath(QStringLiteral("Merovant_Exp"))};
        FichierExpListe(t, {0}, nullptr);
        QVERIFY(QFileInfo::exists(b.tmp.filePath(QStringLiteral("Merovant_Exp.txt"))));
        QVERIFY(!QFileInfo::exists(b.tmp.filePath(QStringLiteral("Merovant_Exp"))));
        QCOMPARE(d.choosers.first().defaultSuffix, QStringLiteral("txt"));
    }

    // Cards go in the list's order, not the table's.
    void listOrder()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        auto& d = merovant_test::testPlatform().dialogs;
        const QString path = b.tmp.path() + QStringLiteral("/o.txt");
        d.answers = {3, 2};
        d.paths = {path};
        FichierExpListe(t, {2, 0}, nullptr);
        QCOMPARE(exchangetest::fileBytes(path),
                 QByteArray("Établissement\tRue\tRue2\tCode Postal\tVille\tPays\tGps\tSite Web\r\n"
                            "Gamma\t2 place G\tBât B\t13000\tMarseille\tFrance\t\tgamma.fr\r\n"
                            "Beta\tr1\t\t1\tV1\t\t\t\r\n"));
    }

    void nothingToExport_data()
    {
        QTest::addColumn<QList<qint32>>("cards");
        QTest::addColumn<QList<int>>("answers");
        QTest::newRow("no row selected") << QList<qint32>{} << QList<int>{1, 1};
        QTest::newRow("both none") << QList<qint32>{0} << QList<int>{2, 2};
        QTest::newRow("closed and none") << QList<qint32>{0} << QList<int>{0, 2};
    }
    void nothingToExport()
    {
        QFETCH(QList<qint32>, cards);
        QFETCH(QList<int>, answers);
        cards::CardTable t;
        exchangetest::listFixture(t);
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = answers;
        FichierExpListe(t, cards, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), 3);
        QCOMPARE(p.dialogs.boxes.last().text, QStringLiteral("Il n'y a rien à exporter."));
        QCOMPARE(p.sounds.beeps, 1);
        QVERIFY(p.dialogs.choosers.isEmpty());
    }

    void cancelledChooser()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        AppProps().DerEltSelect = QStringLiteral("/tmp");
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = {1, 1};
        FichierExpListe(t, {0}, nullptr);
        QCOMPARE(p.dialogs.choosers.size(), 1);
        QCOMPARE(AppProps().DerEltSelect, QStringLiteral("/tmp"));
    }

    void busyDoesNothing()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        Fncts::DrapMenu = false;
        FichierExpListe(t, {0}, nullptr);
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.isEmpty());
    }

    // A file that cannot be replaced keeps its old content and the user is
    // told so.
    void failedWriteKeepsTheOldFile()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        const QString dir = b.tmp.path() + QStringLiteral("/ro");
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/old.txt");
        cardtest::writeBytes(path, "previous list\r\n");
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = {1, 1};
        p.dialogs.paths = {path};
        p.dialogs.replaceAnswers = {true};
        {
            merovant_test::FileSizeLimit full(16); // a full disk
            FichierExpListe(t, {0}, nullptr);
        }
        QCOMPARE(exchangetest::fileBytes(path), QByteArray("previous list\r\n"));
        QCOMPARE(p.dialogs.boxes.last().text, QStringLiteral("Remplacement impossible !"));
        QCOMPARE(AppProps().DerEltSelect, path);
    }

    void badBirthDateIsReported()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        t.CPPersDateId[0] = QStringLiteral("\t-2");
        exchangetest::Base b;
        auto& p = merovant_test::testPlatform();
        const QString path = b.tmp.path() + QStringLiteral("/d.txt");
        p.dialogs.answers = {2, 1};
        p.dialogs.paths = {path};
        FichierExpListe(t, {0}, nullptr);
        QCOMPARE(p.dialogs.plainMessages,
                 QStringList{"Error ! Please contact the authors, FichierExpListe\nShould be ≥ 0 and ≤ 3\nTampNbre = -2"});
        QVERIFY(exchangetest::fileBytes(path).endsWith("Gérant\tEve\tRoux\t\t\t\t\t\r\n"));
    }
};
MEROVANT_TEST(TestListExport)
#include "tst_listexport.moc"
