/*
 * Tests the preferences-change job ThreadChgtPrefs_Body and its report-date rewriter
 * RebuildReportDates on real card files in a temporary database folder. Base writes cards with the
 * program's own writer and keeps each file's bytes, so a test can tell a rewritten file from an
 * untouched one. FakeHost stands in for the user-interface thread and logs each request the job
 * makes, in order. The job takes two TAB-joined lists, pt1 and pt2: leading elements are old and
 * new type names paired by position, then the date order, then the last element. init installs a
 * fresh platform and a fake clock before each job test, and cleanup unsets the clock.
 */
#include "SharedFolder.h"
#include "SmallDisk.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "../cards/CardFixtures.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "mainwin/PrefsChangeJob.h"
#include "platform/Services.h"
#include "prefs/AppProperties.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace mainwin;

namespace {

// Fifty dashes, used to separate report blocks.
const QString kSep(50, QLatin1Char('-'));
// The fake clock's time; each card the job rewrites must carry it as its modification date.
const QDateTime kNow(QDate(2026, 1, 15), QTime(10, 0));

// What the job asked of the user-interface thread, in order.
struct FakeHost {
    // Tests compare the whole log, so both the kinds of request and their order are checked.
    QStringList log;       // "0", "8", "5 <word> <n>"
    QStringList messages;
    QList<int> beeps;      // each message's beeps
    // Returned as the folder-change answer. The tests treat -5 and -4 as accepted and 0 as
    // refused, and the job passes the answer on to finish.
    int answer = -5;       // kind 8's answer
    qint32 cardWindowCard = -1; // the card of the open card window
    // Runs while the job waits on the folder-change question, so a test can look at the folder and
    // files at that moment.
    std::function<void()> onKind8;
    // Runs on each yield; a test can raise the stop flag from here.
    std::function<void()> onYield;

    // Each lambda captures this, so the FakeHost must outlive the returned host and every job run
    // that uses it.
    PrefsChangeHost host()
    {
        PrefsChangeHost h;
        // pn1 is the message's beep count, kept per message.
        h.message = [this](const QString& text, int pn1) {
            log << QStringLiteral("0");
            messages << text;
            beeps << pn1;
        };
        h.cardWindowCard = [this] { return cardWindowCard; };
        // The hook runs before the answer is returned, so what it sees is the state at the moment
        // the job asks.
        h.prepareFolderChange = [this] {
            log << QStringLiteral("8");
            if (onKind8)
                onKind8();
            return answer;
        };
        h.finish = [this](const QString& word, int pn1) { log << QStringLiteral("5 %1 %2").arg(word).arg(pn1); };
        // The job yields between cards; the tests count these calls to see how far it got.
        h.yield = [this] {
            if (onYield)
                onYield();
        };
        return h;
    }
};

// A database folder with cards written by the program's own writer.
struct Base {
    // Owns the temporary folder; the files go with the Base.
    QTemporaryDir tmp;
    QString folder;
    cards::CardTable T;
    AppProperties app;
    QList<QByteArray> before; // each card file as it was written

    // Cards start in date order 1, and DossBdD points the job at the folder.
    Base()
    {
        folder = tmp.path() + QStringLiteral("/base");
        QDir().mkpath(folder);
        app.DossBdD = folder;
        app.NoFormDate = 1;
    }
    void add(const QString& name, const QString& type, qint16 order = 1, const QString& report = {})
    {
        cardtest::CardValues v;
        v.nomFich = name;
        v.type = type;
        v.noFormDate = order;
        v.rapport = report;
        v.etsNom = QStringLiteral("\t") + name + QStringLiteral(" SARL");
        v.etsVille = QStringLiteral("\tLyon");
        cardtest::appendCard(T, v);
    }
    // Path of card i's file: its file name plus ".txt", in the database folder.
    QString file(int i) const { return QDir(folder).filePath(T.CP_NomFich.at(i) + QStringLiteral(".txt")); }
    // Writes cards 0 through FinFiches, counted inclusively, and snapshots each file's bytes for
    // fileUntouched.
    void writeAll()
    {
        for (int i = 0; i <= T.FinFiches; ++i) {
            cards::SauvTxt(T.CreerTxtFiche(i), folder, T.CP_NomFich.at(i) + QStringLiteral(".txt"), QString(), false,
                           false);
            before << cardtest::readBytes(file(i));
            QVERIFY(!before.last().isEmpty());
        }
    }
    // The file holds what the table says of the card.
    bool fileMatchesTable(int i)
    {
        // The text read back is expected to end with a line end, so one is added to the table's
        // text when it lacks one.
        QString expected = T.CreerTxtFiche(i);
        if (!expected.endsWith(QLatin1Char('\n')))
            expected += QLatin1Char('\n');
        return cards::LireTxt(file(i)) == expected;
    }
    // Compares the file's bytes against the snapshot taken by writeAll.
    bool fileUntouched(int i) const { return cardtest::readBytes(file(i)) == before.at(i); }
};

// Each block gets a leading TAB, and blocks are joined by the dash line and a line end. For
// example, {"a\n","b\n"} gives "\ta\n" followed by the dashes, "\n" and "\tb\n".
QString report(std::initializer_list<QString> blocks)
{
    QStringList parts;
    for (const QString& b : blocks)
        parts << QStringLiteral("\t") + b;
    return parts.join(kSep + QStringLiteral("\n"));
}

} // namespace

// ---------------------------------------------------------------------------
// A report's dates written again in the new order.
class TestPrefsChangeReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { merovant_test::installTestPlatform(); }

    // The row names give the orders: 0 is month first, 1 day first, 2 year first. Day first to
    // month first swaps the two fields and keeps their digits as written, so "5/03/2024" becomes
    // "03/5/2024".
    void rebuild_data()
    {
        QTest::addColumn<int>("oldOrder");
        QTest::addColumn<int>("newOrder");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");

        QTest::newRow("day first to month first")
            << 1 << 0 << "\t25/12/2024 10:30\nVisite.\n" << "\t12/25/2024 10:30\nVisite.\n";
        QTest::newRow("every block of the report")
            << 1 << 0 << report({"5/03/2024 14:07\nVisite du site.\n", "12/04/2024 09:30\nDevis envoyé.\n"})
            << report({"03/5/2024 14:07\nVisite du site.\n", "04/12/2024 09:30\nDevis envoyé.\n"});
        QTest::newRow("year first to day first, lines of the text kept")
            << 2 << 1 << "\t2024/12/25 08:05\nLigne A\n\nLigne B\n" << "\t25/12/2024 08:05\nLigne A\n\nLigne B\n";
        QTest::newRow("blanks and empty lines before the date dropped")
            << 1 << 0 << "\n \t\n 25/12/2024 10:30\nTexte\n" << "\t12/25/2024 10:30\nTexte\n";
        QTest::newRow("empty lines after the text dropped, blanks kept")
            << 1 << 0 << "\t25/12/2024 10:30\nTexte  \n\n\n" << "\t12/25/2024 10:30\nTexte  \n";
        QTest::newRow("seconds dropped")
            << 1 << 0 << "\t25/12/2024 10:30:45\nX\n" << "\t12/25/2024 10:30\nX\n";
        // "12/25/2024" cannot be day first, since there is no month 25, so that block is left as
        // it is while the next one is converted.
        QTest::newRow("block not dated in the old order kept, the others rewritten")
            << 1 << 0 << report({"12/25/2024 10:30\nDéjà converti.\n\n", "1/02/2025 09:00\nB\n"})
            << report({"12/25/2024 10:30\nDéjà converti.\n\n", "02/1/2025 09:00\nB\n"});
        QTest::newRow("block that is no date kept")
            << 1 << 0 << "\tpas de date\nTexte\n" << "\tpas de date\nTexte\n";
        // With no line end after the date, the block is kept unchanged.
        QTest::newRow("block without line end kept")
            << 1 << 0 << "\t25/12/2024 10:30" << "\t25/12/2024 10:30";
        QTest::newRow("empty report stays empty") << 1 << 0 << "" << "";
    }
    void rebuild()
    {
        QFETCH(int, oldOrder);
        QFETCH(int, newOrder);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(RebuildReportDates(in, oldOrder, newOrder), out);
    }
};

// ---------------------------------------------------------------------------
// The job on a database folder.
class TestPrefsChangeJob : public QObject {
    Q_OBJECT
    platform::FakeClock m_clock;

private Q_SLOTS:
    // Clock time is fixed per test so that modification dates can be compared with kNow.
    void init()
    {
        merovant_test::installTestPlatform();
        m_clock.current = kNow;
        platform::Clock::setInstance(&m_clock);
    }
    void cleanup() { platform::Clock::setInstance(nullptr); }

    void dateOrderChange()
    {
        Base b;
        // Alpha and Gamma use the old order 1; Beta uses order 2, so the job must leave it alone.
        b.add("Alpha", "Cl", 1, report({"5/03/2024 14:07\nVisite du site.\n", "25/12/2024 10:30\nDevis envoyé.\n"}));
        b.add("Beta", "Cl", 2, report({"2024/12/25 10:30\nAutre ordre.\n"}));
        b.add("Gamma", "Cl", 1);
        b.writeAll();
        b.app.NoFormDate = 0; // already in force when the job starts
        FakeHost h;
        PrefsChangeHost host = h.host();

        // No type pairs and no folder; the middle element gives old date order 1, and the new
        // order is taken from app.NoFormDate.
        const PrefsChangeResult r = ThreadChgtPrefs_Body(b.T, b.app, "\t1\t", "\t\t", host);

        QCOMPARE(b.T.CP_Rapport.at(0), report({"03/5/2024 14:07\nVisite du site.\n", "12/25/2024 10:30\nDevis envoyé.\n"}));
        QCOMPARE(b.T.CP_NoFormDate.at(0), qint16(0));
        QVERIFY(b.fileMatchesTable(0));
        QVERIFY(cards::LireTxt(b.file(0)).contains("\t12/25/2024 10:30\nDevis envoyé.\n"));
        // The rewritten card's modification date is the fake clock's time.
        QCOMPARE(b.T.CP_DateModif.at(0), kNow);
        // A card in another order keeps its order, its reports and its file.
        QCOMPARE(b.T.CP_NoFormDate.at(1), qint16(2));
        QVERIFY(b.fileUntouched(1));
        QVERIFY(!b.T.CP_DateModif.at(1).isValid());
        // An empty report stays empty, but the card takes the new order.
        QCOMPARE(b.T.CP_Rapport.at(2), QString());
        QCOMPARE(b.T.CP_NoFormDate.at(2), qint16(0));
        QVERIFY(b.fileMatchesTable(2));
        // Gamma's file changes even though its report is empty, because its order field changes.
        QVERIFY(!b.fileUntouched(2));

        QCOMPARE(r.rewritten, (QList<qint32>{0, 2}));
        QVERIFY(r.notRewritten.isEmpty());
        // No message and no folder question; the job ends asking for the list to be rebuilt, with
        // -5.
        QCOMPARE(h.log, QStringList{"5 InitFiltr-RefaireListe -5"});
    }

    // A card whose file could not be read whole is never written back: the
    // part that was lost at reading would be lost on disk too.
    void damagedCardNotRewritten()
    {
        Base b;
        b.add("Alpha", "Cl", 1, report({"5/03/2024 14:07\nVisite du site.\n"}));
        b.add("Beta", "Cl", 1);
        b.writeAll();
        // Beta is marked by file name as read incompletely.
        b.T.damagedCards = {QStringLiteral("Beta")};
        b.app.NoFormDate = 0;
        FakeHost h;
        PrefsChangeHost host = h.host();

        const PrefsChangeResult r = ThreadChgtPrefs_Body(b.T, b.app, "\t1\t", "\t\t", host);

        QVERIFY(b.fileUntouched(1));
        // Beta's order is also left unchanged in the table, so the table still agrees with the
        // file.
        QCOMPARE(b.T.CP_NoFormDate.at(1), qint16(1));
        QCOMPARE(r.rewritten, (QList<qint32>{0}));
        QCOMPARE(r.notRewritten, (QList<qint32>{1}));
    }

    // An element count under three, or lists of different lengths, is refused (see faultyStart).
    // Here every element before the last two is a type name.
    void typeRename_data()
    {
        QTest::addColumn<QString>("pt1");
        QTest::addColumn<QString>("pt2");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("openCard");    // NoFiche
        QTest::addColumn<bool>("cardWindow"); // false: only the revenue window shows it
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<qint32>>("rewritten");
        QTest::addColumn<QString>("finish");

        // Cards 0 and 4 have type Fr, and card 2 has no type.
        const QStringList types{"Fr", "Cl", "", "Pr", "Fr"};
        QTest::newRow("one type renamed")
            << "Fr\t\t" << "Fo\t\t" << types << -1 << false << QStringList{"Fo", "Cl", "", "Pr", "Fo"}
            << QList<qint32>{0, 4} << "5 InitFiltr-RefaireListe -5";
        QTest::newRow("two types renamed, paired by position")
            << "Fr\tCl\t\t" << "Fo\tCx\t\t" << types << -1 << false << QStringList{"Fo", "Cx", "", "Pr", "Fo"}
            << QList<qint32>{0, 1, 4} << "5 InitFiltr-RefaireListe -5";
        QTest::newRow("letter case ignored as for every type")
            << "Fr\t\t" << "Fo\t\t" << QStringList{"fr", "FR", "Cl"} << -1 << false << QStringList{"Fo", "Fo", "Cl"}
            << QList<qint32>{0, 1} << "5 InitFiltr-RefaireListe -5";
        // With card 0 open in the card window, the job leaves both its type and its file alone.
        QTest::newRow("card open in the card window never written")
            << "Fr\t\t" << "Fo\t\t" << types << 0 << true << QStringList{"Fr", "Cl", "", "Pr", "Fo"}
            << QList<qint32>{4} << "5 InitFiltr-RefaireListe -5";
        // The revenue table is a file of its own: the card behind it is
        // rewritten like any other.
        QTest::newRow("card of the revenue window rewritten like the others")
            << "Fr\t\t" << "Fo\t\t" << types << 0 << false << QStringList{"Fo", "Cl", "", "Pr", "Fo"}
            << QList<qint32>{0, 4} << "5 InitFiltr-RefaireListe -5";
        // Nothing matches, so no file is written and the finish says the list need not be rebuilt,
        // with 0.
        QTest::newRow("no card of the old type: list left alone")
            << "Xy\t\t" << "Xz\t\t" << types << -1 << false << types << QList<qint32>{} << "5 NePasRefaireListe 0";
    }
    void typeRename()
    {
        QFETCH(QString, pt1);
        QFETCH(QString, pt2);
        QFETCH(QStringList, types);
        QFETCH(int, openCard);
        QFETCH(bool, cardWindow);
        QFETCH(QStringList, expected);
        QFETCH(QList<qint32>, rewritten);
        QFETCH(QString, finish);
        Base b;
        for (int i = 0; i < types.size(); ++i)
            b.add(QStringLiteral("Carte %1").arg(i), types.at(i));
        b.writeAll();
        // NoFiche is set in every row, but the host reports the card window's card only when
        // cardWindow is true. Whether card 0 is skipped therefore follows the host, not NoFiche
        // alone.
        b.T.NoFiche = openCard;
        FakeHost h;
        h.cardWindowCard = cardWindow ? openCard : -1;
        PrefsChangeHost host = h.host();

        const PrefsChangeResult r = ThreadChgtPrefs_Body(b.T, b.app, pt1, pt2, host);

        QCOMPARE(b.T.CP_Type, expected);
        QCOMPARE(r.rewritten, rewritten);
        for (int i = 0; i < types.size(); ++i) {
            if (rewritten.contains(i)) {
                QVERIFY2(b.fileMatchesTable(i), qPrintable(b.T.CP_NomFich.at(i)));
                QCOMPARE(b.T.CP_DateModif.at(i), kNow);
            } else {
                QVERIFY2(b.fileUntouched(i), qPrintable(b.T.CP_NomFich.at(i)));
                QVERIFY(!b.T.CP_DateModif.at(i).isValid());
            }
        }
        QCOMPARE(h.log, QStringList{finish});
        // A rename never shows a message, whether or not a card was skipped.
        QVERIFY(h.messages.isEmpty());
    }

    void folderSwitch_data()
    {
        QTest::addColumn<bool>("dateChange");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<QString>("folderName");

        const QString plain = QStringLiteral("nouvelle base");
        QTest::newRow("accepted, events window closed") << false << -5 << "5 Tout-Relancer -5" << true << plain;
        QTest::newRow("accepted, events window open") << false << -4 << "5 Tout-Relancer -4" << true << plain;
        QTest::newRow("refused") << false << 0 << "5 NePasRefaireListe 0" << false << plain;
        QTest::newRow("accepted after a date order change") << true << -5 << "5 Tout-Relancer -5" << true << plain;
        QTest::newRow("refused after a date order change")
            << true << 0 << "5 InitFiltr-RefaireListe -5" << false << plain;
        // A folder name with TABs must still be taken whole, although the lists are split on TAB.
        QTest::newRow("TABs in the new folder's name, after a date order change")
            << true << -5 << "5 Tout-Relancer -5" << true << QStringLiteral("nouvelle\tbase\t2026");
    }
    void folderSwitch()
    {
        QFETCH(bool, dateChange);
        QFETCH(int, answer);
        QFETCH(QString, finish);
        QFETCH(bool, switched);
        QFETCH(QString, folderName);
        Base b;
        b.add("Alpha", "Cl", 1, report({"25/12/2024 10:30\nVisite.\n"}));
        b.writeAll();
        const QString oldFolder = b.folder;
        const QString newFolder = b.tmp.path() + QLatin1Char('/') + folderName;
        QVERIFY(QDir().mkpath(newFolder));
        if (dateChange)
            b.app.NoFormDate = 0;
        FakeHost h;
        h.answer = answer;
        // Records, at the moment of the question, whether the old folder is still in force and
        // whether card 0 has already been rewritten.
        bool oldFolderDuringKind8 = false, cardWrittenBeforeKind8 = false;
        h.onKind8 = [&] {
            oldFolderDuringKind8 = b.app.DossBdD == oldFolder;
            cardWrittenBeforeKind8 = b.fileMatchesTable(0) && !b.fileUntouched(0);
        };
        PrefsChangeHost host = h.host();

        // The old order "1" is given only when the date order changes; "Tout-Relancer" is the
        // finish word used when the switch is accepted.
        const QString pt1 = dateChange ? "\t1\tTout-Relancer" : "\t\tTout-Relancer";
        // The new folder is given with a trailing slash, while the check below expects DossBdD
        // without it.
        const PrefsChangeResult r = ThreadChgtPrefs_Body(b.T, b.app, pt1, "\t\t" + newFolder + "/", host);

        QCOMPARE(h.messages, QStringList());
        QCOMPARE(h.log, (QStringList{"8", finish}));
        QVERIFY(oldFolderDuringKind8);
        // Cards are rewritten before the question only when there is a date order change to write.
        QCOMPARE(cardWrittenBeforeKind8, dateChange);
        QCOMPARE(r.folderSwitched, switched);
        QCOMPARE(b.app.DossBdD, switched ? newFolder : oldFolder);
        // Switching folders copies no card file into the new one.
        QVERIFY(!QFile::exists(QDir(newFolder).filePath("Alpha.txt")));
    }

    // The job yields after each card: stopping at the 2nd yield keeps cards 0 and 1. With card 0
    // open and skipped, the 1st yield comes before any rewrite.
    void stopInTheMiddle_data()
    {
        QTest::addColumn<int>("stopAt"); // the yield during which Escape is pressed
        QTest::addColumn<int>("openCard");
        QTest::addColumn<bool>("folderChange");
        QTest::addColumn<QList<qint32>>("rewritten");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("after two cards")
            << 2 << -1 << false << QList<qint32>{0, 1} << QStringList{"5 InitFiltr-RefaireListe -5"};
        QTest::newRow("after two cards, folder change still asked")
            << 2 << -1 << true << QList<qint32>{0, 1} << QStringList{"8", "5 Tout-Relancer -5"};
        QTest::newRow("before any card was rewritten")
            << 1 << 0 << false << QList<qint32>{} << QStringList{"5 NePasRefaireListe 0"};
    }
    void stopInTheMiddle()
    {
        QFETCH(int, stopAt);
        QFETCH(int, openCard);
        QFETCH(bool, folderChange);
        QFETCH(QList<qint32>, rewritten);
        QFETCH(QStringList, log);
        Base b;
        for (int i = 0; i < 5; ++i)
            b.add(QStringLiteral("Carte %1").arg(i), "Fr");
        b.writeAll();
        b.T.NoFiche = openCard;
        const QString newFolder = b.tmp.path() + QStringLiteral("/autre");
        QDir().mkpath(newFolder);
        FakeHost h;
        h.cardWindowCard = openCard;
        int yields = 0;
        // The stop flag is raised from inside the yield, as Escape would be between cards.
        h.onYield = [&] {
            if (++yields == stopAt) // Escape pressed while the job gave the baton back
                Fncts::ArretUrg = true;
        };
        PrefsChangeHost host = h.host();

        const PrefsChangeResult r =
            ThreadChgtPrefs_Body(b.T, b.app, folderChange ? "Fr\t\tTout-Relancer" : "Fr\t\t",
                                 folderChange ? "Fo\t\t" + newFolder : "Fo\t\t", host);

        QVERIFY(r.stopped);
        QCOMPARE(yields, stopAt);
        QCOMPARE(r.rewritten, rewritten);
        for (int i = 0; i < 5; ++i) {
            if (rewritten.contains(i))
                continue;
            QCOMPARE(b.T.CP_Type.at(i), QStringLiteral("Fr"));
            // Cards after the stop keep both their type and their file.
            QVERIFY(b.fileUntouched(i));
        }
        // The stop plays this sound on the test platform.
        QVERIFY(merovant_test::testPlatform().sounds.played.contains("Coup_de_freins"));
        QVERIFY(Fncts::ArretUrg); // cleared by the dispatcher with the last request
        QCOMPARE(h.log, log);
    }

    void failedWrite_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<qint32>>("rewritten");
        QTest::addColumn<QString>("finish");
        // The beginning of each card's cause in the message, after its name;
        // {file} stands for the card file's path.
        QTest::addColumn<QStringList>("causes");

        const QList<qint32> others{0, 2};
        // Only card 1 (Beta) fails; the empty strings at 0 and 2 are never read, since those cards
        // are rewritten.
        const auto beta = [](const char* cause) { return QStringList{QString(), QString::fromUtf8(cause), QString()}; };
        QTest::newRow("folder in place of the card file")
            << "folder" << others << "5 InitFiltr-RefaireListe -5"
            << beta("« Beta.txt » n'est pas un fichier ordinaire (un dossier porte ce nom).");
        QTest::newRow("symbolic link in place of the card file")
            << "link" << others << "5 InitFiltr-RefaireListe -5" << beta("« Beta.txt » est un lien symbolique");
        QTest::newRow("read-only card file")
            << "readonly" << others << "5 InitFiltr-RefaireListe -5" << beta("« Beta.txt » est protégé en écriture.");
        QTest::newRow("another user's card in a shared folder")
            << "shared" << others << "5 InitFiltr-RefaireListe -5"
            << beta("« Beta.txt » ne peut pas être remplacé : il appartient à un autre utilisateur ou il est "
                    "protégé.");
        const QString tooBig = QStringLiteral("L'écriture de « {file} » a échoué");
        // A 16-byte file size limit makes every card's write fail, so each card gets the same
        // cause with its own path.
        QTest::newRow("file size limit") << "limit" << QList<qint32>{} << "5 NePasRefaireListe 0"
                                         << QStringList{tooBig, tooBig, tooBig};
        const QString notReached = QStringLiteral("la réécriture s'est arrêtée avant elle.");
        // The first card hits the missing folder; the other two are reported as not reached.
        QTest::newRow("database folder gone") << "gone" << QList<qint32>{} << "5 NePasRefaireListe 0"
                                              << QStringList{Localisation::Txt_DossBdDerr(), notReached, notReached};
    }
    void failedWrite()
    {
        QFETCH(QString, failure);
        QFETCH(QList<qint32>, rewritten);
        QFETCH(QString, finish);
        QFETCH(QStringList, causes);
        Base b;
        const QString rep = report({"25/12/2024 10:30\nVisite.\n"});
        b.add("Alpha", "Fr", 1, rep);
        b.add("Beta", "Fr", 1, rep);
        b.add("Gamma", "Fr", 1, rep);
        b.writeAll();
        // Their orders were repaired at reading: a card rewritten holds a
        // valid one from now on, a card left as it was still does not.
        b.T.orderRepairedCards = b.T.CP_NomFich;
        // The link's target lies outside the database folder, so the check can tell whether the
        // job wrote through the link.
        const QString target = b.tmp.path() + QStringLiteral("/ailleurs.txt");
        if (failure == "folder") {
            QVERIFY(QFile::remove(b.file(1)));
            QVERIFY(QDir().mkdir(b.file(1)));
        } else if (failure == "link") {
            QVERIFY(cardtest::writeBytes(target, "autre chose\n"));
            QVERIFY(QFile::remove(b.file(1)));
            QVERIFY(QFile::link(target, b.file(1)));
        } else if (failure == "readonly") {
            QVERIFY(QFile::setPermissions(b.file(1), QFileDevice::ReadOwner));
        } else if (failure == "gone") {
            QVERIFY(QDir(b.folder).removeRecursively());
        }
        std::unique_ptr<merovant_test::SharedFolder> shared;
        if (failure == "shared") {
            shared = std::make_unique<merovant_test::SharedFolder>(b.folder);
            // Handing a file to another owner needs root rights, so without them the case is
            // skipped rather than failed.
            if (!shared->ok())
                QSKIP("giving a folder to another user takes the super-user's rights");
            QVERIFY(shared->giveAway(b.file(1)));
        }
        b.app.NoFormDate = 0;
        FakeHost h;
        PrefsChangeHost host = h.host();

        // The size limit is scoped to the job only, so the checks afterwards can read the files
        // freely.
        PrefsChangeResult r;
        {
            std::unique_ptr<merovant_test::FileSizeLimit> limit;
            if (failure == "limit")
                limit = std::make_unique<merovant_test::FileSizeLimit>(16);
            // Renames Fr to Fo and changes the date order from 1 to 0 in one run.
            r = ThreadChgtPrefs_Body(b.T, b.app, "Fr\t1\t", "Fo\t\t", host);
        }

        QCOMPARE(r.rewritten, rewritten);
        QList<qint32> failed;
        for (int i = 0; i < 3; ++i) {
            // A card leaves the repaired set only when its file is rewritten.
            QCOMPARE(b.T.orderRepairedCards.contains(b.T.CP_NomFich.at(i)), !rewritten.contains(i));
            if (rewritten.contains(i)) {
                QVERIFY(b.fileMatchesTable(i));
                QCOMPARE(b.T.CP_Type.at(i), QStringLiteral("Fo"));
                continue;
            }
            failed << i;
            // Not rewritten: the table says what the file still says.
            QCOMPARE(b.T.CP_Type.at(i), QStringLiteral("Fr"));
            QCOMPARE(b.T.CP_NoFormDate.at(i), qint16(1));
            QCOMPARE(b.T.CP_Rapport.at(i), rep);
            QVERIFY(!b.T.CP_DateModif.at(i).isValid());
            if (failure == "limit")
                QVERIFY(b.fileUntouched(i));
        }
        QCOMPARE(r.notRewritten, failed);
        if (failure == "link")
            QCOMPARE(cardtest::readBytes(target), QByteArray("autre chose\n"));
        if (failure == "folder")
            QVERIFY(QFileInfo(b.file(1)).isDir());
        if (failure == "readonly") {
            QVERIFY(b.fileUntouched(1));
            // The file keeps its read-only mode 0400 as well as its bytes.
            QCOMPARE(cardtest::fileMode(b.file(1)), 0400);
        }

        // One message, with one beep, names exactly the cards left as they
        // were, before the end.
        QCOMPARE(h.log, (QStringList{"0", finish}));
        QCOMPARE(h.beeps, QList<int>{1});
        // The beep goes only through the message's count; the job does not beep on the platform
        // itself.
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(h.messages.at(0).contains(b.T.CP_NomFich.at(i)), failed.contains(i));
        // Each card named is followed by why its file was not written.
        for (const qint32 i : failed) {
            // Each failed card shows as "\nName : cause", with {file} replaced by that card's
            // path.
            const QString line = QStringLiteral("\n%1 : %2").arg(b.T.CP_NomFich.at(i), causes.at(i))
                                     .replace(QStringLiteral("{file}"), b.file(i));
            QVERIFY2(h.messages.at(0).contains(line), qPrintable(h.messages.at(0)));
        }
    }

    // A database folder that takes no more files (its disk full, read only, or
    // gone): the job stops at the first card it cannot write rather than
    // trying each card left, and one message with one beep says why, how many
    // cards were rewritten and which were not. Each card file holds its old
    // bytes or its whole new text, and nothing else is left in the folder.
    void folderThatTakesNoMoreFiles_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("freePages");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "full" << 0 << "le disque est plein";
        QTest::newRow("disk full after a few cards") << "full" << 3 << "le disque est plein";
        QTest::newRow("read-only disk") << "readonly" << 0 << "est protégé en écriture";
        QTest::newRow("database folder gone") << "gone" << 0 << Localisation::Txt_DossBdDerr();
    }
    void folderThatTakesNoMoreFiles()
    {
        QFETCH(QString, failure);
        QFETCH(int, freePages);
        QFETCH(QString, cause);
        constexpr int kCards = 8;
        Base b;
        std::unique_ptr<merovant_test::SmallDisk> disk;
        if (failure != "gone") {
            // The small disk is a file system of its own that can be filled or made read-only;
            // without one the case is skipped.
            disk = std::make_unique<merovant_test::SmallDisk>(b.tmp.path() + QStringLiteral("/disk"));
            if (!disk->mounted())
                QSKIP("no file system of its own can be mounted here");
            b.folder = disk->path() + QStringLiteral("/base");
            b.app.DossBdD = b.folder;
            QVERIFY(QDir().mkpath(b.folder));
        }
        // Each file a few bytes short of a disk page: its new text (a longer
        // type) takes two, so that a few pages left hold only a few rewrites.
        for (int i = 0; i < kCards; ++i) {
            b.add(QStringLiteral("Carte %1").arg(i), "Fr", 1, report({"25/12/2024 10:30\nVisite.\n"}));
            const qsizetype size = cards::CardFileBytes(b.T.CreerTxtFiche(i)).size();
            // Pads the report so the file is exactly 4090 bytes. For example, a text measured at
            // 200 bytes gets 3890 'x', giving 200 + 3890 = 4090.
            b.T.CP_Rapport[i] = report({"25/12/2024 10:30\nVisite." + QString(4090 - size, 'x') + "\n"});
        }
        b.writeAll();
        QCOMPARE(b.before.at(0).size(), 4090);
        if (failure == "full")
            QVERIFY(disk->fill(freePages));
        else if (failure == "readonly")
            QVERIFY(disk->makeReadOnly());
        else
            QVERIFY(QDir(b.folder).removeRecursively());
        b.app.NoFormDate = 0;
        FakeHost h;
        int yields = 0;
        h.onYield = [&] { ++yields; };
        PrefsChangeHost host = h.host();

        // The longer new type pushes each rewritten file past one disk page.
        const PrefsChangeResult r = ThreadChgtPrefs_Body(b.T, b.app, "Fr\t1\t", "Fournisseurs\t\t", host);

        const int k = int(r.rewritten.size());
        if (freePages > 0)
            QVERIFY2(k > 0 && k < kCards, qPrintable(QString::number(k)));
        else
            QCOMPARE(k, 0);
        QList<qint32> firstK, rest;
        for (int i = 0; i < kCards; ++i)
            (i < k ? firstK : rest) << i;
        QCOMPARE(r.rewritten, firstK);
        QCOMPARE(r.notRewritten, rest);
        // At most one yield past the last card written, so the job tried no card after the one
        // that failed.
        QVERIFY2(yields <= k + 1, qPrintable(QString::number(yields))); // no card tried after the stop
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        QCOMPARE(h.beeps, QList<int>{1});
        QCOMPARE(h.log, (QStringList{"0", k > 0 ? "5 InitFiltr-RefaireListe -5" : "5 NePasRefaireListe 0"}));
        const QString& m = h.messages.at(0);
        // The message names card k, the first card that could not be written.
        QVERIFY2(m.contains(QStringLiteral("la fiche « Carte %1 » n'a pas pu être écrite").arg(k)), qPrintable(m));
        QVERIFY2(m.contains(cause), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("\n%1 fiche(s) ont été réécrites.").arg(k)), qPrintable(m));
        // Only the cards left as they were are listed, each on its own line.
        for (int i = 0; i < kCards; ++i)
            QCOMPARE(m.contains(QStringLiteral("\nCarte %1").arg(i)), i >= k);
        for (int i = 0; i < kCards; ++i) {
            QCOMPARE(b.T.CP_Type.at(i), QString::fromLatin1(i < k ? "Fournisseurs" : "Fr"));
            if (failure == "gone")
                continue;
            if (i < k)
                QVERIFY(b.fileMatchesTable(i));
            else
                QVERIFY(b.fileUntouched(i));
        }
        if (failure != "gone") {
            QStringList files;
            for (int i = 0; i < kCards; ++i)
                files << b.T.CP_NomFich.at(i) + QStringLiteral(".txt");
            // Only the card files remain in the folder, so no temporary or partial file is left
            // behind.
            QCOMPARE(QDir(b.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     files);
        }
    }

    void faultyStart_data()
    {
        QTest::addColumn<bool>("idle");
        QTest::addColumn<QString>("pt1");
        QTest::addColumn<QString>("pt2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("type0");

        const QString eol = platform::platformEol();
        // Every faulty start message begins with this head and the platform's line end.
        const QString head = "Error ! Please contact the authors, ThreadChgtPrefs" + eol;
        // Starting while DrapMenu is true is reported, but the rename still happens.
        QTest::newRow("program idle at the start: reported, the job goes on")
            << true << "Fr\t\t" << "Fo\t\t" << head + "DrapMenu should be False !" << "5 InitFiltr-RefaireListe -5"
            << "Fo";
        // pt1 has three elements and pt2 two, so the job changes nothing and switches no folder.
        QTest::newRow("lists of different lengths: nothing changes")
            << false << "Fr\t\tTout-Relancer" << "Fo\t" << head + "TampTabA.LastIndex = 2" + eol + "TampTabB.LastIndex = 1"
            << "5 NePasRefaireListe 0" << "Fr";
        QTest::newRow("fewer than three elements: nothing changes")
            << false << "Fr\t" << "Fo\t" << head + "TampTabA.LastIndex = 1" + eol + "TampTabB.LastIndex = 1"
            << "5 NePasRefaireListe 0" << "Fr";
    }
    void faultyStart()
    {
        QFETCH(bool, idle);
        QFETCH(QString, pt1);
        QFETCH(QString, pt2);
        QFETCH(QString, message);
        QFETCH(QString, finish);
        QFETCH(QString, type0);
        Base b;
        b.add("Alpha", "Fr");
        b.writeAll();
        // DrapMenu decides whether the program counts as idle when the job starts.
        Fncts::DrapMenu = idle;
        FakeHost h;
        PrefsChangeHost host = h.host();

        ThreadChgtPrefs_Body(b.T, b.app, pt1, pt2, host);

        QCOMPARE(h.messages, QStringList{message});
        QCOMPARE(h.log, (QStringList{"0", finish}));
        QCOMPARE(b.T.CP_Type.at(0), type0);
        // Even with a folder in pt2, a faulty start leaves DossBdD unchanged.
        QCOMPARE(b.app.DossBdD, b.folder);
    }
};

MEROVANT_TEST(TestPrefsChangeReport)
MEROVANT_TEST(TestPrefsChangeJob)

#include "tst_prefschange.moc"
