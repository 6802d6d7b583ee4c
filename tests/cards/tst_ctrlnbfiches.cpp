// The consistency check of the card table: what it reports, and the table it
// leaves behind.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "platform/CoopThread.h"

#include <QTemporaryDir>
#include <QTest>

using cards::CardTable;
using namespace cardtest;

namespace {

// Every report box starts with this line, where the tag given to CtrlNbFiches ("Tag" in these
// tests) follows "CtrlNbFiches-". Expected reports are this head plus the details of the broken
// rule.
const QString kHead = QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-Tag\n");

// Cards whose CPPersDateId elements are given; TabDateNaiss holds `entries`.
CardTable tableOf(const QStringList& dateIds, int entries, int supp)
{
    CardTable t;
    for (const QString& ids : dateIds) {
        CardValues v;
        v.persDateId = ids;
        // Each TAB in the date-index text stands for one person. For example, "\t0\t1" gives two
        // persons and a persFnct of "\tF\tF", so the person columns agree. An empty text gives no
        // persons.
        const int persons = ids.isEmpty() ? 0 : int(ids.count(QLatin1Char('\t')));
        for (int i = 0; i < persons; ++i)
            v.persFnct += QStringLiteral("\tF");
        appendCard(t, v);
    }
    // New elements are default (invalid) dates. Only the count of entries matters to the check.
    t.TabDateNaiss.resize(entries);
    t.NbDateNaissSupp = supp;
    return t;
}

// Every one of the 27 arrays' lengths.
QList<qsizetype> lengths(const CardTable& t)
{
    // reports() uses these to verify that, after the check, every array has FinFiches + 1
    // elements, whatever disagreement it started from.
    return {t.CP_NomFich.size(),    t.CP_DateModif.size(), t.CP_CodeClient.size(), t.CP_Type.size(),
            t.CP_Rang.size(),       t.CP_SiteWeb.size(),   t.CP_AccesId.size(),    t.CP_AccesCd.size(),
            t.CP_NoFormDate.size(), t.CP_Marque.size(),    t.CPEtsNom.size(),      t.CPEtsRue.size(),
            t.CPEtsRuZip.size(),    t.CPEtsCodePost.size(), t.CPEtsVille.size(),   t.CPEtsPays.size(),
            t.CPEtsGps.size(),      t.CPPersFnct.size(),   t.CPPersPrenom.size(),  t.CPPersNom.size(),
            t.CPPersTel.size(),     t.CPPersPort.size(),   t.CPPersEmail.size(),   t.CPPersDateId.size(),
            t.CP_Note.size(),       t.CP_Rapport.size(),   t.CP_ChiAff.size()};
}

} // namespace

// Each test reads the boxes the check shows from the test platform's dialogs, and never from real
// windows.
class CtrlNbFichesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row.
    void init() { merovant_test::installTestPlatform(); }

    void reports_data()
    {
        QTest::addColumn<QStringList>("dateIds");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("supp");
        // "" leaves the table as built, and so consistent. Any other value names one disturbance
        // applied in reports().
        QTest::addColumn<QString>("change"); // how the arrays are made to disagree
        QTest::addColumn<bool>("complet");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<int>("finFiches");

        // An empty table has FinFiches -1 and is never reported, in either form.
        QTest::newRow("empty table, short form") << QStringList() << 0 << 0 << "" << false << QStringList() << -1;
        QTest::newRow("empty table, full form") << QStringList() << 0 << 0 << "" << true << QStringList() << -1;
        // Three cards give FinFiches 2. With one element removed from CP_Rapport, that array ends
        // at 1, so the table is cut back to cards 0 and 1.
        QTest::newRow("R4: one array one short")
            << QStringList{"", "", ""} << 0 << 0 << "CP_Rapport short" << false
            << QStringList{kHead + "They should be equal :\nTpFinFiches = 1\nFinFiches = 2"} << 1;
        // In the full form, the date-index rule (R1) is reported before the array-length rule
        // (R4).
        QTest::newRow("R4 and R1 in the full form: date indexes one short")
            << QStringList{"", "", ""} << 0 << 0 << "CPPersDateId short" << true
            << QStringList{kHead + "They should be equal :\nTpFinFiches = 2\nTampNbre = 1",
                           kHead + "They should be equal :\nTpFinFiches = 1\nFinFiches = 2"}
            << 1;
        // Lowering FinFiches leaves three elements in every array for two cards. The short form
        // reports nothing, yet still trims every array to two.
        QTest::newRow("every array one longer, short form")
            << QStringList{"", "", ""} << 0 << 0 << "FinFiches one low" << false << QStringList() << 1;
        QTest::newRow("every array one longer, full form: R1")
            << QStringList{"", "", ""} << 0 << 0 << "FinFiches one low" << true
            << QStringList{kHead + "They should be equal :\nTpFinFiches = 1\nTampNbre = 2"} << 1;
        QTest::newRow("date indexes one longer: R1, no R4")
            << QStringList{"", ""} << 0 << 0 << "CPPersDateId extra empty" << true
            << QStringList{kHead + "They should be equal :\nTpFinFiches = 1\nTampNbre = 2"} << 1;
        // The second card's index text "5" lacks its leading TAB, so it splits into one part where
        // at least two are needed.
        QTest::newRow("R2: an index without its TAB")
            << QStringList{"\t0", "5"} << 1 << 0 << "" << true
            << QStringList{kHead + "TampNbre = 1 and should be ≥ 2\nTampText = '5'"} << 1;
        // Three persons give TpFinContacts 2. With 4 unused entries, the last index must be 2 + 4
        // = 6, which 7 entries give.
        QTest::newRow("persons and entries agree")
            << QStringList{"\t0\t1", "", "\t2"} << 7 << 4 << "" << true << QStringList() << 2;
        QTest::newRow("R3: one entry too many")
            << QStringList{"\t0\t1", "", "\t2"} << 8 << 4 << "" << true
            << QStringList{kHead + "They should be equal :\nTpFinContacts + NbDateNaissSupp = 2 + 4 = 6\n"
                                   "TabDateNaiss.LastIndex = 7"}
            << 2;
        QTest::newRow("R3 not checked by the short form")
            << QStringList{"\t0\t1", "", "\t2"} << 8 << 4 << "" << false << QStringList() << 2;
        // Index 40000 and 40001 entries: 0 + 40000 = 40000, a last index above 32767, the largest
        // signed 16-bit value.
        QTest::newRow("beyond 16 bits")
            << QStringList{"\t40000"} << 40001 << 40000 << "" << true << QStringList() << 0;
    }
    void reports()
    {
        QFETCH(QStringList, dateIds);
        QFETCH(int, entries);
        QFETCH(int, supp);
        QFETCH(QString, change);
        QFETCH(bool, complet);
        QFETCH(QStringList, reports);
        QFETCH(int, finFiches);
        CardTable t = tableOf(dateIds, entries, supp);
        if (change == QLatin1String("CP_Rapport short"))
            t.CP_Rapport.removeLast();
        else if (change == QLatin1String("CPPersDateId short"))
            t.CPPersDateId.removeLast();
        else if (change == QLatin1String("FinFiches one low"))
            --t.FinFiches;
        else if (change == QLatin1String("CPPersDateId extra empty"))
            t.CPPersDateId.append(QString());

        t.CtrlNbFiches(QStringLiteral("Tag"), complet);
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages, reports);
        // Reports come as plain message boxes, with no beep.
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        QCOMPARE(t.FinFiches, finFiches);
        // Every array now holds exactly one element per card.
        for (qsizetype len : lengths(t))
            QCOMPARE(len, qsizetype(finFiches + 1));
    }

    // Once the check has cut the table, the next card appended lands at the
    // same number in every array, and the table checks clean.
    void nextCardLandsAtTheSameIndexEverywhere()
    {
        // Card 0 has one person, card 1 none and card 2 two. Three entries give last index 2 =
        // TpFinContacts 2 + 0 unused.
        CardTable t = tableOf({QStringLiteral("\t0"), QString(), QStringLiteral("\t1\t2")}, 3, 0);
        // With CP_Note one short, the check cuts card 2.
        t.CP_Note.removeLast(); // card 2 half appended
        t.CtrlNbFiches(QStringLiteral("Tag"), true);
        QCOMPARE(t.FinFiches, 1);
        // Card 2's two persons are gone; their entries are counted as unused.
        QCOMPARE(t.NbDateNaissSupp, 2);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("New.txt"));
        CardTable source;
        appendFullCard(source);
        // The source card goes through its text form and is read back in as card "New".
        QVERIFY(writeBytes(file, source.CreerTxtFiche(0).toUtf8()));
        t.CreerTabFiche(QStringLiteral("New"), file, QString(), CardTable::SepSections());
        QCOMPARE(t.FinFiches, 2);
        QCOMPARE(t.CP_NomFich[2], QStringLiteral("New"));
        QCOMPARE(t.CP_Note.at(2), source.CP_Note.at(0));
        // The new card's two persons get indexes 3 and 4, after the three existing entries,
        // instead of the two counted as unused.
        QCOMPARE(t.CPPersDateId[2], QStringLiteral("\t3\t4"));

        // Clears the messages so that only the second check's reports are seen.
        merovant_test::testPlatform().dialogs.plainMessages.clear();
        t.CtrlNbFiches(QStringLiteral("Tag"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(t.CreerTxtFiche(2), source.CreerTxtFiche(0));
    }

    // On a worker, a report leaves the worker paused until the box is closed;
    // the check then goes on.
    void reportFromAWorkerWaitsForTheBox()
    {
        auto& sched = platform::CoopScheduler::instance();
        // With auto-run off, the worker does nothing until runUntilIdle drives the scheduler.
        sched.setAutoRun(false);
        CardTable t = tableOf({QString(), QString(), QString()}, 0, 0);
        t.CP_Rapport.removeLast();
        platform::CoopThread worker([&] { t.CtrlNbFiches(QStringLiteral("ThreadLoad"), true); });
        bool pausedWhileShown = false;
        qint32 finWhileShown = 0;
        auto& dialogs = merovant_test::testPlatform().dialogs;
        // Called while the box is shown. It records whether the worker is paused and how many
        // cards the table has at that moment.
        dialogs.whileShown = [&] {
            pausedWhileShown = worker.state() == platform::CoopThread::State::Paused;
            finWhileShown = t.FinFiches;
        };
        worker.start();
        QVERIFY(sched.runUntilIdle());
        // Restores the hook and auto-run so that later tests are not affected.
        dialogs.whileShown = nullptr;
        sched.setAutoRun(true);
        QCOMPARE(dialogs.plainMessages.size(), 1);
        QVERIFY(dialogs.plainMessages[0].startsWith(QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-ThreadLoad")));
        QVERIFY(pausedWhileShown);
        // While the box is open the table is still uncut (FinFiches 2). The cut to 1 happens only
        // after the box closes.
        QCOMPARE(finWhileShown, 2);
        QCOMPARE(t.FinFiches, 1);
        QVERIFY(!worker.isRunning());
    }
};

MEROVANT_TEST(CtrlNbFichesTest)
#include "tst_ctrlnbfiches.moc"
