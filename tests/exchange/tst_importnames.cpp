/*
 * Checks the naming rules an import applies to a card. CleanImportName folds and shortens a raw
 * establishment name. IndexedName appends " ~k" while staying within 60 characters. SettleCardName
 * decides the final name against a TakenNames built from a card table and, when one is given, a
 * folder. It reaches the user only through a NameRuleHost, and Asker answers that host from a
 * queue and records each question's text. The qint16 passed by reference to SettleCardName carries
 * the user's answer from one conflict to the next, and a negative value settles later conflicts
 * without a question.
 */
#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "exchange/ImportCards.h"

#include <QTest>

using namespace exchange;

namespace {

// Builds a NameRuleHost from recorded state. Each question's text is appended to asked and
// answered with the next queued value, or with 0, the closed-dialog answer, once the queue is
// empty. altDown reports alt, and busy reports true on every call.
struct Asker {
    QList<int> answers;
    QStringList asked;
    bool alt = false;
    NameRuleHost host()
    {
        NameRuleHost h;
        h.ask = [this](const QString& m, const QString&) {
            asked << m;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
        h.altDown = [this] { return alt; };
        h.busy = [] { return true; };
        return h;
    }
};

// Passes names of up to 60 characters through and prefixes longer ones with "too long: ", so an
// overlong result fails the comparison and shows itself in the failure output.
QString sixtyOrLess(const QString& name)
{
    return name.size() <= 60 ? name : QStringLiteral("too long: ") + name;
}

// Builds a table with one card per name: the name is the card's file name, and its establishment
// name is the same name with a leading tab.
cards::CardTable tableOf(const QStringList& names)
{
    cards::CardTable t;
    for (const QString& n : names) {
        cardtest::CardValues v;
        v.nomFich = n;
        v.etsNom = QLatin1Char('\t') + n;
        cardtest::appendCard(t, v);
    }
    return t;
}

} // namespace

class TestImportNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // Runs are squashed before the cut at 60, and the cut result is trimmed again of blanks, dots
    // and hashes. For "cut leaves a blank and a dot", 58 letters plus ". #bc" cut at 60 leave 58
    // letters plus ". ", and trimming removes both.
    void cleaning_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");
        QTest::newRow("accents folded") << "Société Générale" << "Societe Generale";
        QTest::newRow("outside the folding table") << "España" << "Espaa";
        QTest::newRow("slashes and backslash") << "A/B\\C" << "ABC";
        QTest::newRow("trimmed and squashed") << "  ..##Acme   SA..  " << "Acme SA";
        QTest::newRow("cut after 60") << QString(80, QLatin1Char('a')) << QString(60, QLatin1Char('a'));
        QTest::newRow("cut before a blank")
            << QString(60, QLatin1Char('a')) + QStringLiteral(" b") << QString(60, QLatin1Char('a'));
        QTest::newRow("cut leaves a blank") << QString(59, QLatin1Char('a')) + QStringLiteral(" bc")
                                            << QString(59, QLatin1Char('a'));
        QTest::newRow("cut leaves a blank and a dot")
            << QString(58, QLatin1Char('a')) + QStringLiteral(". #bc") << QString(58, QLatin1Char('a'));
        // Runs of "=" are kept but capped at 10: 14 go in, 10 come out, while the two dashes of a
        // later row stay as they are.
        QTest::newRow("separator runs") << QString(14, QLatin1Char('=')) << QString(10, QLatin1Char('='));
        QTest::newRow("only removed characters") << "日本語" << "";
        QTest::newRow("ligature") << "Cœur" << "Coeur";
        QTest::newRow("runs of one character each") << "Acme..SA  ##1" << "Acme.SA #1";
        QTest::newRow("mixed runs keep one of each") << "Acme. .#SA" << "Acme. .#SA";
        // "a", 100 blanks and 70 b's first become "a " plus 70 b's, 72 characters, and the cut at
        // 60 keeps "a " plus 58 b's.
        QTest::newRow("squashed before the cut")
            << QStringLiteral("a") + QString(100, QLatin1Char(' ')) + QString(70, QLatin1Char('b'))
            << QStringLiteral("a ") + QString(58, QLatin1Char('b'));
        QTest::newRow("leading mixed run") << "#. .Acme" << "Acme";
        QTest::newRow("equals and dashes kept short") << "A==============B--" << "A==========B--";
        QTest::newRow("folded letters then squashed") << "É.  .É" << "E. .E";
    }
    void cleaning()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clean);
        QCOMPARE(CleanImportName(raw), clean);
    }

    // The index never takes the name past 60 characters, and the base keeps no
    // blank, "." or "#" at its end.
    void indexedName_data()
    {
        // The base is cut so that base plus suffix fits in 60. " ~1" takes 3 characters, leaving
        // 57 of sixty. " ~999" takes 5, leaving 55, which end in the blank before "Ouest" and so
        // drop to 54. In the last row, 57 characters end in ".", which goes, leaving 56.
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("name");
        const QString sixty = QStringLiteral("Societe Nationale des Transports et Entrepots du Grand Ouest");
        QTest::newRow("short base") << "Acme" << 1 << "Acme ~1";
        QTest::newRow("empty-name base") << "Imp" << 12 << "Imp ~12";
        QTest::newRow("60 characters") << sixty << 1 << sixty.left(57) + QStringLiteral(" ~1");
        QTest::newRow("60 characters, index 10") << sixty << 10 << sixty.left(56) + QStringLiteral(" ~10");
        QTest::newRow("cut at a blank") << sixty << 999 << sixty.left(54) + QStringLiteral(" ~999");
        QTest::newRow("cut after a dot") << QString(56, QLatin1Char('a')) + QStringLiteral(". bcd") << 1
                                         << QString(56, QLatin1Char('a')) + QStringLiteral(" ~1");
    }
    void indexedName()
    {
        QFETCH(QString, base);
        QFETCH(int, k);
        QFETCH(QString, name);
        QCOMPARE(sixtyOrLess(IndexedName(base, k)), name);
    }

    void freeNameNeedsNoQuestion()
    {
        const cards::CardTable t = tableOf({QStringLiteral("Acme")});
        TakenNames taken(t, QString());
        Asker a;
        qint16 remembered = 0;
        QCOMPARE(SettleCardName(QStringLiteral("Bolt"), {}, {}, remembered, taken, a.host()), QStringLiteral("Bolt"));
        QVERIFY(a.asked.isEmpty());
    }

    // Answers to a taken name: the card name, the question count and what is
    // remembered for the next conflict.
    void takenName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("remembered");
        // Answer 1 indexes, 3 skips, 0 is a closed dialog and 2 stops. With alt held, the kept
        // answer is negated, and answers 0 and 2 keep nothing.
        QTest::newRow("index 1") << QStringList{"Acme"} << 1 << false << "Acme ~1" << 1;
        // Names are taken regardless of case: "ACME", "acme ~1" and "Acme ~2" occupy the base and
        // indexes 1 and 2, so 3 is the first free index.
        QTest::newRow("case clash, index 3")
            << QStringList{"ACME", "acme ~1", "Acme ~2"} << 1 << false << "Acme ~3" << 1;
        QTest::newRow("import with alt") << QStringList{"Acme"} << 1 << true << "Acme ~1" << -1;
        QTest::newRow("skip") << QStringList{"Acme"} << 3 << false << "" << 3;
        QTest::newRow("skip with alt") << QStringList{"Acme"} << 3 << true << "" << -3;
        QTest::newRow("closed") << QStringList{"Acme"} << 0 << true << "" << 0;
        QTest::newRow("stop") << QStringList{"Acme"} << 2 << true << "" << 0;
    }
    void takenName()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, answer);
        QFETCH(bool, alt);
        QFETCH(QString, name);
        QFETCH(int, remembered);
        const cards::CardTable t = tableOf(existing);
        TakenNames taken(t, QString());
        Asker a;
        a.answers = {answer};
        a.alt = alt;
        qint16 r = 0;
        // An empty optional means the card is not imported, and value_or maps it to the empty
        // expected name.
        const std::optional<QString> got = SettleCardName(QStringLiteral("Acme"), {}, {}, r, taken, a.host());
        QCOMPARE(got.value_or(QString()), name);
        QCOMPARE(int(r), remembered);
        QCOMPARE(a.asked.size(), 1);
        QVERIFY(a.asked.first().startsWith(QStringLiteral("Le nom d'établissement principal (première ligne) “Acme” "
                                                          "existe déjà.")));
        QVERIFY(a.asked.first().contains(QStringLiteral("Souhaitez-vous l'importer en l'indexant ?")));
        // Only answer 2 sets Fncts::ArretUrg and plays the "Zoum" sound.
        QCOMPARE(Fncts::ArretUrg, answer == 2);
        QCOMPARE(merovant_test::testPlatform().sounds.played.contains(QStringLiteral("Zoum")), answer == 2);
    }

    void rememberedAnswerAsksNoMore()
    {
        const cards::CardTable t = tableOf({QStringLiteral("Acme"), QStringLiteral("Bolt")});
        TakenNames taken(t, QString());
        Asker a;
        // A remembered -1, the alt-held index answer, indexes each conflict without asking. The
        // empty name uses the base "Imp", whose index 1 is free in this table. A remembered -3
        // then skips "Acme" without asking.
        qint16 r = -1;
        QCOMPARE(SettleCardName(QStringLiteral("Bolt"), {}, {}, r, taken, a.host()), QStringLiteral("Bolt ~1"));
        QCOMPARE(SettleCardName(QString(), {}, {}, r, taken, a.host()), QStringLiteral("Imp ~1"));
        r = -3;
        QVERIFY(!SettleCardName(QStringLiteral("Acme"), {}, {}, r, taken, a.host()));
        QVERIFY(a.asked.isEmpty());
        // A free name is never affected.
        QCOMPARE(SettleCardName(QStringLiteral("Cyan"), {}, {}, r, taken, a.host()), QStringLiteral("Cyan"));
    }

    // The question about an empty name shows the contact's first and last names joined by a blank,
    // the first name alone when the last is empty, and nothing when both are empty.
    void emptyNameMessage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << "Anne" << "Durand" << "Anne Durand";
        QTest::newRow("first only") << "Anne" << "" << "Anne";
        QTest::newRow("none") << "" << "" << "";
    }
    void emptyNameMessage()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        const cards::CardTable t = tableOf({QStringLiteral("Imp ~1")});
        TakenNames taken(t, QString());
        Asker a;
        a.answers = {1};
        qint16 r = 0;
        // A name made only of blanks counts as empty; "Imp ~1" is taken, so answer 1 gives index
        // 2.
        QCOMPARE(SettleCardName(QStringLiteral("  "), first, last, r, taken, a.host()), QStringLiteral("Imp ~2"));
        QVERIFY(a.asked.first().startsWith(QStringLiteral("Le nom d'établissement du contact “") + shown +
                                           QStringLiteral("” est vide, il peut être importé avec le nom “Imp ~X”.")));
    }

    // With the base and every index from 1 to 999 taken, the one question is asked and answered,
    // yet no name is left and the card is not imported.
    void allIndexesTaken()
    {
        QStringList names{QStringLiteral("Acme")};
        for (int k = 1; k <= 999; ++k)
            names << QStringLiteral("Acme ~%1").arg(k);
        const cards::CardTable t = tableOf(names);
        TakenNames taken(t, QString());
        Asker a;
        a.answers = {1};
        qint16 r = 0;
        QVERIFY(!SettleCardName(QStringLiteral("Acme"), {}, {}, r, taken, a.host()));
        QCOMPARE(a.asked.size(), 1);
    }

    // A file lying in the folder without being a card of the table is never
    // written over.
    void fileInTheFolderCountsAsTaken()
    {
        exchangetest::Base b;
        cardtest::writeBytes(b.path(QStringLiteral("Acme.txt")), "not a card of the table\n");
        // Given the folder, TakenNames also sees the file written there, so "Acme" is taken and
        // answer 1 indexes it.
        TakenNames taken(b.T, b.folder);
        Asker a;
        a.answers = {1};
        qint16 r = 0;
        QCOMPARE(SettleCardName(QStringLiteral("Acme"), {}, {}, r, taken, a.host()), QStringLiteral("Acme ~1"));
    }

    void stopDuringTheIndexSearch()
    {
        const cards::CardTable t = tableOf({QStringLiteral("Acme")});
        TakenNames taken(t, QString());
        Asker a;
        NameRuleHost h = a.host();
        // The search for a free index calls yield, and setting the stop flag there makes the
        // result empty. Because r is -1, no question comes before the search.
        h.yield = [] { Fncts::ArretUrg = true; };
        qint16 r = -1;
        QVERIFY(!SettleCardName(QStringLiteral("Acme"), {}, {}, r, taken, h));
    }
};
MEROVANT_TEST(TestImportNames)
#include "tst_importnames.moc"
