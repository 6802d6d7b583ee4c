#include "CardFixtures.h"
#include "TestRegistry.h"
#include "cards/CardTable.h"
#include "core/SlicedRelease.h"

#include <QTest>

// Emptying a table: small or large (whose values are freed later, between
// events), it is empty at once and takes new cards at once.
class ClearTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyAtOnceAndUsable_data()
    {
        QTest::addColumn<int>("cards");
        QTest::newRow("small") << 3;
        QTest::newRow("large") << 6000;
    }
    void emptyAtOnceAndUsable()
    {
        QFETCH(int, cards);
        cards::CardTable t;
        for (int n = 0; n < cards; ++n) {
            cardtest::CardValues v;
            v.nomFich = QStringLiteral("Fiche %1").arg(n);
            v.etsNom = QStringLiteral("\tSociété %1").arg(n);
            v.note = QStringLiteral("Note numéro %1").arg(n);
            cardtest::appendCard(t, v);
        }
        t.TabDateNaiss.append(QDateTime());
        t.EnsureSearchTexts();
        t.NoFiche = 1;

        t.clearAll();
        QCOMPARE(t.FinFiches, -1);
        QCOMPARE(t.NoFiche, -1);
        QCOMPARE(t.CP_NomFich.size(), 0);
        QCOMPARE(t.CP_Note.size(), 0);
        QCOMPARE(t.TabDateNaiss.size(), 0);

        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Nouvelle");
        v.note = QStringLiteral("Après le vidage");
        cardtest::appendCard(t, v);
        t.CtrlNbFiches(QStringLiteral("test"), true);
        QCOMPARE(t.FinFiches, 0);
        QCOMPARE(t.CP_Note.at(0), QStringLiteral("Après le vidage"));
        QCOMPARE(t.SearchTextOf(0).part(cards::SP_Note), std::string_view("apres le vidage"));

        // The old values go while events are processed; the new card stays.
        QTest::qWait(50);
        Fncts::ReleasePendingNow();
        QCOMPARE(t.CP_NomFich.value(0), QStringLiteral("Nouvelle"));
    }
};

MEROVANT_TEST(ClearTableTest)
#include "tst_cleartable.moc"
