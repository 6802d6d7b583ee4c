#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "exchange/ListExport.h"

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
