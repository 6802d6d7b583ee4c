// Taking a card out of the table: every array loses it, later cards move
// down, the open card follows, its persons' birth dates are emptied in place
// and the table stays consistent.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QTest>

namespace {

// Cards named after their number; card i has i persons, their birth-date
// entries appended in order.
cards::CardTable tableOf(int count)
{
    cards::CardTable t;
    for (int i = 0; i < count; ++i) {
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Carte %1").arg(i);
        v.codeClient = QStringLiteral("C%1").arg(i);
        v.etsNom = QStringLiteral("\tEts %1").arg(i);
        v.chiAff = QStringLiteral("ca %1").arg(i);
        for (int p = 0; p < i; ++p) {
            v.persFnct += QLatin1Char('\t');
            v.persPrenom += QStringLiteral("\tP%1.%2").arg(i).arg(p);
            v.persNom += QLatin1Char('\t');
            v.persTel += QLatin1Char('\t');
            v.persPort += QLatin1Char('\t');
            v.persEmail += QLatin1Char('\t');
            // The id is read before the append, so each person's entry holds the index its birth
            // date is about to take. Card 0 has no persons, card 1's person gets 0, and card 2's
            // get "\t1\t2". A card's ids therefore always name its own dates.
            v.persDateId += QLatin1Char('\t') + QString::number(t.TabDateNaiss.size());
            // The year follows the card and the day follows the person, so every entry is a
            // distinct valid date. An emptied entry is the only kind that turns invalid.
            t.TabDateNaiss.append(QDateTime(QDate(1960 + i, 1, 1 + p), QTime(12, 0)));
        }
        cardtest::appendCard(t, v);
    }
    return t;
}

} // namespace

class TestRemoveCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void removal_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("openAfter");
        // The open card after removal works like this. A later open card moves down one (7 becomes
        // 6). An earlier one stays (2 stays 2). The removed open card becomes -1. The -1 and -2
        // values stay as they are.
        QTest::newRow("middle, later card open") << 10 << 4 << 7 << 6;
        QTest::newRow("first, earlier none open") << 5 << 0 << -1 << -1;
        QTest::newRow("last card") << 5 << 4 << 2 << 2;
        QTest::newRow("the open card") << 5 << 3 << 3 << -1;
        QTest::newRow("deletion marker kept") << 5 << 1 << -2 << -2;
        QTest::newRow("only card") << 1 << 0 << 0 << -1;
    }
    void removal()
    {
        QFETCH(int, count);
        QFETCH(int, removed);
        QFETCH(int, open);
        QFETCH(int, openAfter);
        cards::CardTable t = tableOf(count);
        // The open card and the search texts are set up before the removal, so both must be
        // carried along with the shifted cards.
        t.NoFiche = open;
        t.EnsureSearchTexts();
        // These snapshots are taken before removal so the emptied dates and the moved ids can be
        // checked against them.
        const QList<QDateTime> births = t.TabDateNaiss;
        const QStringList ids = t.CPPersDateId;

        QVERIFY(t.RemoveCard(removed));
        // FinFiches is the index of the last card, so count-1 before removal and count-2 after.
        // With 10 cards it becomes 8.
        QCOMPARE(t.FinFiches, count - 2);
        QCOMPARE(t.NoFiche, openAfter);
        QStringList expected;
        for (int i = 0; i < count; ++i)
            if (i != removed)
                expected << QStringLiteral("Carte %1").arg(i);
        QCOMPARE(QStringList(t.CP_NomFich), expected);
        for (int n = 0; n <= t.FinFiches; ++n) {
            // Positions from the removed one on hold the card that was one higher. With card 4
            // removed, position 4 holds card 5.
            const int was = n < removed ? n : n + 1;
            QCOMPARE(t.CP_CodeClient.at(n), QStringLiteral("C%1").arg(was));
            QCOMPARE(t.CP_ChiAff.at(n), QStringLiteral("ca %1").arg(was));
            QCOMPARE(t.CPPersDateId.at(n), ids.at(was));
            // The establishment name is found lowercased in the shifted card's search text, so the
            // search texts moved with their cards.
            QVERIFY(t.SearchTextOf(n).text.find(QStringLiteral("ets %1").arg(was).toStdString()) != std::string::npos);
        }
        // The removed card's persons: entries emptied in place and counted.
        QCOMPARE(t.TabDateNaiss.size(), births.size());
        // Card i has i persons, so removing card i empties i entries. Removing card 4 gives 4.
        QCOMPARE(t.NbDateNaissSupp, removed);
        for (const QString& id : ids.at(removed).split(QLatin1Char('\t'), Qt::SkipEmptyParts))
            QVERIFY(!t.TabDateNaiss.at(id.toInt()).isValid());
        int kept = 0;
        for (const QDateTime& d : t.TabDateNaiss)
            kept += d.isValid();
        QCOMPARE(kept, births.size() - removed);
        // The consistency check must find nothing to report, which is seen as no plain message.
        t.CtrlNbFiches(QStringLiteral("test"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void outsideTheTableChangesNothing()
    {
        cards::CardTable t = tableOf(3);
        // Index 3 is past FinFiches (2) and -1 is below 0; both are refused and no card is lost.
        QVERIFY(!t.RemoveCard(3));
        QVERIFY(!t.RemoveCard(-1));
        QCOMPARE(t.FinFiches, 2);
    }

    // A reference outside the birth-date table is reported and left alone.
    void badBirthDateReferenceIsReported()
    {
        cards::CardTable t = tableOf(3);
        // Card 2 now names entry 1, which exists, and entry 99, which is past the 3 entries. The
        // expected result is one message naming SuppFiche, entry 1 emptied, and a count of 2.
        t.CPPersDateId[2] = QStringLiteral("\t1\t99");
        QVERIFY(t.RemoveCard(2));
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages.size(), 1);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.at(0).contains("SuppFiche"));
        QVERIFY(!t.TabDateNaiss.at(1).isValid());
        QCOMPARE(t.NbDateNaissSupp, 2);
    }
};

MEROVANT_TEST(TestRemoveCard)
#include "tst_removecard.moc"
