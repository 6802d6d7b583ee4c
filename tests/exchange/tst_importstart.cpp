/*
 * Checks how an import starts. AvImport reads the rank row and the ticked type from an
 * ImportStartHost and puts any refusals in one message box. It then asks what to import and, for a
 * list, lets the user choose a file and brands. Finally it hands the task name and its
 * newline-separated fields to the host's startWorker. ImportRank and ImportType are also tested on
 * their own. Start fills the host with valid defaults and records each callback, while the test
 * platform records dialogs, the clipboard and sounds.
 */
#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "exchange/ImportStart.h"
#include "exchange/ListFile.h"

#include <QAction>
#include <QTest>
#include <QUrl>

using namespace exchange;

namespace {

// The main window's side of the start, recorded.
struct Start {
    exchangetest::Base base;
    ImportStartHost host;
    QString brandsAnswer = QStringLiteral("Marque A    Marque B");
    QString brandsAsked;
    int busyCalls = 0;
    bool started = false, contacts = false;
    QString task, fields;

    // The defaults pass every check: the database folder exists, the rank is "3☆" and exactly the
    // first of three types is ticked, so a test changes one field to reach a refusal.
    Start()
    {
        host.dossBdD = base.folder;
        host.rankRow = QStringLiteral("3☆");
        host.typeCount = 3;
        host.typeCaptions = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Fo")};
        host.typeSelected = {true, false, false};
        // Records the brands offered and answers with brandsAnswer, where "/" answers as a closed
        // window would and an empty answer means no brand is ticked.
        host.selectBrands = [this](const QString& b) {
            brandsAsked = b;
            return brandsAnswer;
        };
        host.setBusy = [this] { ++busyCalls; };
        // Receives whether contacts are imported, the task name and the fields; a call here marks
        // the start as reached.
        host.startWorker = [this](bool c, const QString& t, const QString& f) {
            started = true;
            contacts = c;
            task = t;
            fields = f;
        };
    }
};

} // namespace

class TestImportStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { exchangetest::idleProgram(); }

    // Rows holding one exact rank come back as they are. Comparison ranks, "#☆", other symbols and
    // an empty row give an empty rank.
    void rank_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("rank");
        for (const char* r : {"5☆", "3☆", "0☆", "-ⓐ", "-ⓓ"})
            QTest::newRow(r) << QString::fromUtf8(r) << QString::fromUtf8(r);
        for (const char* r : {"≥2☆", "≤3☆", "#☆", "-㊍", "⦻", ""})
            QTest::newRow(r) << QString::fromUtf8(r) << QString();
    }
    void rank()
    {
        QFETCH(QString, row);
        QFETCH(QString, rank);
        QCOMPARE(ImportRank(row), rank);
    }

    // ImportType returns the caption of the single ticked type, and nothing when none or two are
    // ticked. The count limits which ticks are read, so a tick at index 1 with a count of 1 is
    // ignored, while a count of 5 over three captions still finds "Pr".
    void type_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<QString>("type");
        const QList<bool> one{false, true, false};
        QTest::newRow("one") << 3 << one << "Pr";
        QTest::newRow("two") << 3 << QList<bool>{true, true, false} << "";
        QTest::newRow("none") << 3 << QList<bool>{false, false, false} << "";
        QTest::newRow("more types than segments") << 5 << one << "Pr";
        QTest::newRow("selected past the types") << 1 << one << "";
    }
    void type()
    {
        QFETCH(int, count);
        QFETCH(QList<bool>, selected);
        QFETCH(QString, type);
        QCOMPARE(ImportType(count, {"Cl", "Pr", "Fo"}, selected), type);
    }

    // Both faults go in one box, the rank message first with a newline between them, and sound one
    // beep. Neither setBusy nor startWorker is called.
    void refusals_data()
    {
        QTest::addColumn<QString>("rankRow");
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<QString>("message");
        const QString rankMsg = QStringLiteral("Vous devez sélectionner soit un rang de 1 à 5 ☆, soit “-ⓐ”, “-ⓑ”, “-ⓒ” "
                                               "ou “-ⓓ”.");
        const QString typeMsg = Localisation::Txt_SelUnType();
        QTest::newRow("both") << "≥2☆" << QList<bool>{true, true, false} << rankMsg + "\n" + typeMsg;
        QTest::newRow("rank") << "⦻" << QList<bool>{true, false, false} << rankMsg;
        QTest::newRow("two types") << "3☆" << QList<bool>{true, true, false} << typeMsg;
    }
    void refusals()
    {
        QFETCH(QString, rankRow);
        QFETCH(QList<bool>, selected);
        QFETCH(QString, message);
        Start s;
        s.host.rankRow = rankRow;
        s.host.typeSelected = selected;
        AvImport(false, s.host);
        auto& d = merovant_test::testPlatform().dialogs;
        QCOMPARE(d.boxes.size(), 1);
        QCOMPARE(d.boxes.first().text, message);
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 1);
        QVERIFY(!s.started);
        QCOMPARE(s.busyCalls, 0);
    }

    void databaseFolderMissing()
    {
        Start s;
        // The folder is checked before the rank: "⦻" would be refused, yet the single box is the
        // cautioned one about the folder.
        s.host.dossBdD = s.base.tmp.path() + QStringLiteral("/gone");
        s.host.rankRow = QStringLiteral("⦻"); // not looked at
        AvImport(false, s.host);
        auto& d = merovant_test::testPlatform().dialogs;
        QCOMPARE(d.boxes.size(), 1);
        QCOMPARE(d.boxes.first().icon, platform::DialogIcon::Caution);
        QVERIFY(d.boxes.first().text.startsWith(QStringLiteral("Le dossier contenant la base de données")));
    }

    // "Presse-papiers": the format line, and nothing else happens.
    void clipboard()
    {
        Start s;
        auto& p = merovant_test::testPlatform();
        // Answer 3 copies FormatLine, 15 tab-separated columns with no final newline, and stops
        // before any chooser or brands window. The box names the selected type and rank.
        p.dialogs.answers = {3};
        AvImport(false, s.host);
        QCOMPARE(p.clipboard.text(), FormatLine());
        QCOMPARE(p.clipboard.text().count(QLatin1Char('\t')), 14);
        QVERIFY(!p.clipboard.text().endsWith(QLatin1Char('\n')));
        QVERIFY(p.dialogs.choosers.isEmpty());
        QVERIFY(s.brandsAsked.isEmpty());
        QVERIFY(p.dialogs.boxes.first().text.contains(QStringLiteral("soit “Cl” et “3☆”")));
    }

    void listImportHandsOver()
    {
        Start s;
        auto& p = merovant_test::testPlatform();
        const QString file = s.base.listFile("x");
        p.dialogs.answers = {1};
        p.dialogs.paths = {file};
        // A stop flag left set must not cut this start short, and AvImport clears it.
        Fncts::ArretUrg = true; // left by an earlier job
        AvImport(false, s.host);
        QVERIFY(s.started);
        QVERIFY(!s.contacts);
        QCOMPARE(s.task, QStringLiteral("ImportListeTxt"));
        // The fields come in this order: type caption, rank, brands answer, then the chosen file
        // as a file URL.
        QCOMPARE(s.fields, QStringLiteral("Cl\n3☆\nMarque A    Marque B\n") + QUrl::fromLocalFile(file).toString());
        QCOMPARE(s.brandsAsked, QStringLiteral("/"));
        QCOMPARE(s.busyCalls, 1);
        // The chosen file is remembered for the next chooser, and setBusy runs exactly once.
        QCOMPARE(AppProps().DerEltSelect, file);
        QCOMPARE(p.dialogs.plainMessages.size(), 1);
        QVERIFY(!Fncts::ArretUrg);
    }

    void cancels_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("brands");
        QTest::addColumn<bool>("fileKept");
        // Answer 2 is Annuler and 0 is a closed box, and a chooser with no path queued is
        // cancelled. Only the closed brands window comes after the file is remembered, so that row
        // alone keeps DerEltSelect.
        QTest::newRow("Annuler") << 2 << true << "" << false;
        QTest::newRow("closed") << 0 << true << "" << false;
        QTest::newRow("chooser cancelled") << 1 << false << "" << false;
        QTest::newRow("brands window closed") << 1 << true << "/" << true;
    }
    void cancels()
    {
        QFETCH(int, answer);
        QFETCH(bool, choose);
        QFETCH(QString, brands);
        QFETCH(bool, fileKept);
        Start s;
        s.brandsAnswer = brands;
        auto& p = merovant_test::testPlatform();
        const QString file = s.base.listFile("x");
        p.dialogs.answers = {answer};
        if (choose)
            p.dialogs.paths = {file};
        AvImport(false, s.host);
        QVERIFY(!s.started);
        QCOMPARE(s.busyCalls, 0);
        QCOMPARE(AppProps().DerEltSelect, fileKept ? file : QString());
    }

    void noBrandTicked()
    {
        Start s;
        s.brandsAnswer.clear();
        auto& p = merovant_test::testPlatform();
        const QString file = s.base.listFile("x");
        p.dialogs.answers = {1};
        p.dialogs.paths = {file};
        AvImport(false, s.host);
        QVERIFY(s.started);
        // With no brand ticked the import still starts, and the third field is empty.
        QCOMPARE(s.fields.section(QLatin1Char('\n'), 2, 2), QString());
    }

    // The contacts branch: reached from no command here, but whole.
    void contactsTasks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("task");
        // Answers 1 and 3 choose the task with or without websites, and 2 cancels. No file chooser
        // is shown, and the fields hold only type, rank and brands.
        QTest::newRow("with sites") << 1 << "ImportCtsSitesWeb";
        QTest::newRow("without sites") << 3 << "ImportCtsSsSitesWeb";
        QTest::newRow("cancel") << 2 << "";
    }
    void contactsTasks()
    {
        QFETCH(int, answer);
        QFETCH(QString, task);
        Start s;
        merovant_test::testPlatform().dialogs.answers = {answer};
        AvImport(true, s.host);
        QCOMPARE(s.started, !task.isEmpty());
        QCOMPARE(s.task, task);
        if (s.started) {
            QVERIFY(s.contacts);
            QCOMPARE(s.fields, QStringLiteral("Cl\n3☆\nMarque A    Marque B"));
        }
        QVERIFY(merovant_test::testPlatform().dialogs.choosers.isEmpty());
    }

    void addressBookItemsStayDisabled()
    {
        MenuBar1& menus = AppMenus();
        // bind returns false for the contacts item, and enabling the websites item leaves it
        // disabled. Running the contacts action anyway shows only the fixed error message.
        QVERIFY(!menus.bind(QStringLiteral("FichierImpContacts"), [] {}));
        menus.setItemEnabled(QStringLiteral("FichierImpSitesWeb"), true);
        QVERIFY(!menus.action(QStringLiteral("FichierImpSitesWeb"))->isEnabled());
        FichierImpContacts_Action();
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages,
                 QStringList{"Error ! Please contact the authors, the menu FichierImpContacts should be disabled if "
                             "not MacOS !"});
    }
};
MEROVANT_TEST(TestImportStart)
#include "tst_importstart.moc"
