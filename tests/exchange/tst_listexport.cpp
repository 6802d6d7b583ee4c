/*
 * Checks FichierExpListe, which writes the selected cards of a card table as a tab-separated list
 * with CRLF line ends after two questions and a file chooser. Before each call, answers, chosen
 * paths and replace confirmations are queued on the test platform's dialogs, which record every
 * box, chooser and beep. The rule that keeps exports out of the database folder is checked for the
 * KML export too. DerEltSelect is followed because the next chooser opens where the last export
 * was written.
 */
#include "ExchangeFixtures.h"
#include "SmallDisk.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "exchange/ListExport.h"
#include "geo/KmlExport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>


using namespace exchange;
using exchangetest::data;

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { exchangetest::idleProgram(); }

    // With 1 given to both questions, the three cards give exactly the bytes of export_all.txt.
    // The second question offers "Uniquement le premier" as its alternate button, and the chooser
    // suggests "Merovant_Exp".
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

    // The database folder and what lies below it are no place for an export:
    // the file would load as a card, or take a card's file. A refused place is
    // not where the next export opens.
    void databaseFolderRefused_data()
    {
        // Each case runs for both the list and the KML export. A link into the folder is refused
        // like the folder itself, while a sibling whose name merely begins with the same letters
        // is not.
        QTest::addColumn<bool>("kml");
        QTest::addColumn<QString>("target"); // relative to the temporary folder
        QTest::addColumn<bool>("refused");
        for (const bool kml : {false, true}) {
            const auto row = [kml](const char* name) {
                return &QTest::newRow(qPrintable(QLatin1String(kml ? "kml, " : "list, ") + QLatin1String(name)));
            };
            *row("database folder") << kml << "base/Clients.txt" << true;
            *row("a card's file, replace answered") << kml << "base/Gps 7.txt" << true;
            *row("a subfolder") << kml << "base/sub/Clients.txt" << true;
            *row("a link to the folder") << kml << "lien/Clients.txt" << true;
            *row("beside it") << kml << "Clients.txt" << false;
            *row("a name that only begins like it") << kml << "base2/Clients.txt" << false;
        }
    }
    void databaseFolderRefused()
    {
        QFETCH(bool, kml);
        QFETCH(QString, target);
        QFETCH(bool, refused);
        exchangetest::Base b;
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Gps 7");
        v.etsNom = QStringLiteral("\tGps 7");
        v.etsGps = QStringLiteral("\t48.85660,2.35220");
        cardtest::appendCard(b.T, v);
        AppProps().DossBdD = b.folder;
        const QString earlier = b.tmp.filePath(QStringLiteral("earlier/Old.txt"));
        QDir(b.tmp.path()).mkpath(QStringLiteral("earlier"));
        AppProps().DerEltSelect = earlier;
        QDir(b.folder).mkpath(QStringLiteral("sub"));
        QDir(b.tmp.path()).mkpath(QStringLiteral("base2"));
        // A symbolic link to the database folder; a target reached through it must be refused.
        QVERIFY(QFile::link(b.folder, b.tmp.filePath(QStringLiteral("lien"))));
        const QByteArray card("la fiche");
        // The card's own file, whose bytes must survive even when the chooser's replace question
        // is answered yes.
        QVERIFY(cardtest::writeBytes(b.path(QStringLiteral("Gps 7.txt")), card));
        auto& d = merovant_test::testPlatform().dialogs;
        const QString path = b.tmp.filePath(target);
        // The KML export asks one question before its chooser, and the list export asks two.
        const QList<int> questions = kml ? QList<int>{1} : QList<int>{1, 1}; // every establishment (and person)
        const auto exportCard = [&] { kml ? geo::FichierExpKml(b.T, {0}, nullptr) : FichierExpListe(b.T, {0}, nullptr); };
        d.answers = questions;
        d.paths = {path};
        d.replaceAnswers = {true};
        exportCard();
        QCOMPARE(exchangetest::fileBytes(b.path(QStringLiteral("Gps 7.txt"))), card);
        // After a refusal the path exists only when it was the card's file to begin with, still
        // holding the card's bytes.
        QCOMPARE(QFileInfo::exists(path), !refused || target.contains(QStringLiteral("Gps 7")));
        // A refusal adds one cautioned box, which names the refused folder after the message, and
        // one beep.
        QCOMPARE(d.boxes.size(), questions.size() + (refused ? 1 : 0));
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, refused ? 1 : 0);
        if (refused) {
            QCOMPARE(d.boxes.last().icon, platform::DialogIcon::Caution);
            QCOMPARE(d.boxes.last().text,
                     QStringLiteral("Choisissez un emplacement en dehors du dossier de la base de données : le fichier "
                                    "y deviendrait une fiche ou en remplacerait une.\n \n") +
                         QFileInfo(path).absolutePath());
        }
        // A refused place leaves the earlier remembered path in place, while an accepted one
        // replaces it.
        QCOMPARE(AppProps().DerEltSelect, refused ? earlier : path);

        // The next export, cancelled at its chooser, opened where the last one was written.
        d.answers = questions;
        // No path is queued, so the second chooser is cancelled and only its start folder is
        // checked.
        d.paths.clear();
        exportCard();
        QCOMPARE(d.choosers.size(), 2);
        QCOMPARE(d.choosers.last().startFolder, QFileInfo(refused ? earlier : path).absolutePath());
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
        // The chosen name has no extension; the file appears with ".txt" and nothing is written
        // under the bare name.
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
        // Answers 3 and 2 give only the establishment columns. Cards 2 and 0 come out as Gamma
        // then Beta, with empty fields kept as empty columns.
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
        // With no card selected, the questions are still asked. Answering 2 to both, or closing
        // the first and answering 2 to the second, also leaves nothing to export.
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
        // The two questions are followed by the "nothing to export" box, with one beep and no
        // chooser.
        QCOMPARE(p.dialogs.boxes.size(), 3);
        QCOMPARE(p.dialogs.boxes.last().text, QStringLiteral("Il n'y a rien à exporter."));
        QCOMPARE(p.sounds.beeps, 1);
        QVERIFY(p.dialogs.choosers.isEmpty());
    }

    void cancelledChooser()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        // With no path queued, the chooser is cancelled and the remembered place stays "/tmp".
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
        // With Fncts::DrapMenu false, the export returns before its first box.
        Fncts::DrapMenu = false;
        FichierExpListe(t, {0}, nullptr);
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.isEmpty());
    }

    // A file that cannot be written keeps its old content and the user is
    // told so, and why.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        const QString replace = QStringLiteral("Remplacement impossible !");
        const QString write = QStringLiteral("Problème lors de l'écriture du fichier !");
        QTest::newRow("full disk, replacing a file") << "full" << true << replace << "le disque est plein";
        QTest::newRow("full disk, new file") << "full" << false << write << "le disque est plein";
        QTest::newRow("read-only disk, replacing a file") << "readonly" << true << replace << "est protégé en écriture";
        QTest::newRow("read-only file, replacing it") << "read-only file" << true << replace
                                                      << "« old.txt » est protégé en écriture.";
        QTest::newRow("folder in place of the file")
            << "folder" << true << replace << "n'est pas un fichier ordinaire (un dossier porte ce nom)";
        QTest::newRow("file size limit, replacing a file")
            << "limit" << true << replace << "le disque est peut-être plein ou le support protégé en écriture";
    }
    // Each failure keeps any old file, names its cause after the first line of the message, beeps
    // once and leaves DerEltSelect empty. The full-disk and read-only-disk cases need a small file
    // system of their own and are skipped where SmallDisk cannot mount one.
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(bool, existing);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        cards::CardTable t;
        exchangetest::listFixture(t);
        exchangetest::Base b;
        merovant_test::SmallDisk disk(b.tmp.path() + QStringLiteral("/disk"));
        const bool onDisk = failure == "full" || failure == "readonly";
        if (onDisk && !disk.mounted())
            QSKIP("no file system of its own can be mounted here");
        const QString dir = onDisk ? disk.path() : b.tmp.path();
        const QString path = dir + QStringLiteral("/old.txt");
        // A folder bears the file's name, so no regular file can be written in its place.
        if (failure == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (existing)
            QVERIFY(cardtest::writeBytes(path, "previous list\r\n"));
        if (failure == "full")
            QVERIFY(disk.fill(0));
        else if (failure == "readonly")
            QVERIFY(disk.makeReadOnly());
        else if (failure == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = {1, 1};
        p.dialogs.paths = {path};
        p.dialogs.replaceAnswers = {true};
        {
            std::unique_ptr<merovant_test::FileSizeLimit> limit;
            if (failure == "limit")
                limit = std::make_unique<merovant_test::FileSizeLimit>(16);
            FichierExpListe(t, {0}, nullptr);
        }
        const QString& text = p.dialogs.boxes.last().text;
        QVERIFY2(text.startsWith(message + QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(text.contains(cause), qPrintable(text));
        QCOMPARE(p.sounds.beeps, 1);
        if (failure == "folder")
            QVERIFY(QFileInfo(path).isDir());
        else if (existing)
            QCOMPARE(exchangetest::fileBytes(path), QByteArray("previous list\r\n"));
        else
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(AppProps().DerEltSelect.isEmpty()); // not a place an export was written
    }

    // A person date value of -2 lies outside 0 to 3. The export reports it in a plain message
    // naming TampNbre, yet still writes the person's row, which ends with the role, the names and
    // five empty columns.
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
