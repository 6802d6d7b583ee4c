/*
 * Checks duplicate detection on a card table: ExactDuplicates pairs cards that share a phone
 * number or email, NearEstablishments pairs GPS positions closer than a given distance, ShownList
 * trims a list for a dialog, and FichierDetectDbl drives both searches through dialogs. Each test
 * fills m_t, which init empties, then compares either the tab-separated list a function returns or
 * the boxes, clipboard and sounds the test platform records. Both searches return an optional that
 * is empty when their stop check asks to end the pass. SetDuplicatesPhaseLog reports each phase by
 * name, so a test can ask for a stop right after that phase.
 */
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "cards/GpsPosition.h"
#include "geo/Duplicates.h"
#include "geo/GpsMath.h"
#include "geo/ListText.h"

#include <QRandomGenerator>
#include <QTest>

using namespace geo;

namespace {

// Appends a card whose name, phone, mobile, email and GPS cells hold the given texts; callers put
// a tab before each entry, so one cell can list several entries.
void addCard(cards::CardTable& t, const QString& name, const QString& tel, const QString& port, const QString& email,
             const QString& gps = QString())
{
    // Fields not set here keep the defaults of cardtest::CardValues.
    cardtest::CardValues v;
    v.nomFich = name;
    v.persTel = tel;
    v.persPort = port;
    v.persEmail = email;
    v.etsGps = gps;
    cardtest::appendCard(t, v);
}

// A shares a number with B (other separators) and an address with B and C; B
// and C share a mobile, which C also holds twice; C's other number is written
// with the country code and matches nobody.
void exactFixture(cards::CardTable& t)
{
    addCard(t, QStringLiteral("A"), QStringLiteral("\t01 23 45 67 89"), QStringLiteral("\t"),
            QStringLiteral("\tjean@ex.fr"));
    addCard(t, QStringLiteral("B"), QStringLiteral("\t01.23.45.67.89"), QStringLiteral("\t06 00 00 00 01"),
            QStringLiteral("\t§JEAN@ex.fr"));
    addCard(t, QStringLiteral("C"), QStringLiteral("\t+33 1 23 45 67 89\t06 00 00 00 01"),
            QStringLiteral("\t06-00-00-00-01"), QStringLiteral("\tje an@ex.fr"));
    // D has no number or email and so appears in no line.
    addCard(t, QStringLiteral("D"), QString(), QString(), QString());
}

// Each line names the later card, then the earlier one, then the shared number and email in their
// compared form, left empty where only the other matched. C repeats B's mobile in two cells, which
// gives two identical lines.
const QString kExactList = QStringLiteral("B\tA\t0123456789\tJEAN@ex.fr\n"
                                          "C\tA\t\tjean@ex.fr\n"
                                          "C\tB\t0600000001\t\n"
                                          "C\tB\t0600000001\t\n");

} // namespace

// Every slot works on m_t; init clears it before each test, so the cards a test adds are the only
// ones and the first one added is index 0.
class TestDuplicates : public QObject {
    Q_OBJECT
    cards::CardTable m_t;

private Q_SLOTS:
    void init()
    {
        // The platform records the dialogs, clipboard, sounds and keys the command uses; tests set
        // its answers and keys, then read what it recorded.
        merovant_test::installTestPlatform();
        m_t.clearAll();
        // FichierDetectDbl does nothing while this flag is false (see busyDoesNothing), so each
        // test starts from the idle state.
        Fncts::DrapMenu = true;
    }

    void exactList()
    {
        exactFixture(m_t);
        // If the pass reports a stop instead of a list, value_or turns that into a readable
        // mismatch.
        QCOMPARE(ExactDuplicates(m_t).value_or(QStringLiteral("stopped")), kExactList);
    }

    void threeCardsPairWithTheFirst()
    {
        for (const char* n : {"A", "B", "C"})
            addCard(m_t, QString::fromLatin1(n), QStringLiteral("\t0102030405"), QString(), QString());
        // Each later holder pairs only with the first holder of the number, so no C–B line appears
        // even though B and C share it too.
        QCOMPARE(*ExactDuplicates(m_t), QStringLiteral("B\tA\t0102030405\t\nC\tA\t0102030405\t\n"));
    }

    void nearPairs()
    {
        // On one meridian: 199 m apart is listed, 200 m is not; two positions
        // of one card pair with each other; the antipode is far away; fields
        // without exactly one comma take no part; a marker does not matter.
        addCard(m_t, QStringLiteral("P1"), QString(), QString(), QString(),
                QStringLiteral("\t48.85661,2.35222\t48.85840,2.35222"));
        addCard(m_t, QStringLiteral("Far"), QString(), QString(), QString(),
                QStringLiteral("\t48.85841,2.36222\t-48.85661,-177.64778\t48.85661\t1,2,3"));
        addCard(m_t, QStringLiteral("P2"), QString(), QString(), QString(), QStringLiteral("\t£48.85841, 2.35222"));
        // The expected list is sorted by distance, nearest first: P2 against P1's second position
        // at 9 m, then P1's two positions against each other at 199 m. The later card and its
        // position come first in a line, and the listed text drops the marker and the blank after
        // the comma.
        const QString list = NearEstablishments(m_t, 200).value_or(QStringLiteral("stopped"));
        QCOMPARE(list, QStringLiteral("P2\tP1\t48.85841,2.35222 / 48.85840,2.35222\t9\n"
                                      "P1\tP1\t48.85840,2.35222 / 48.85661,2.35222\t199\n"));
    }

    // Only texts that name a position take part: words, brackets, whole
    // numbers and a latitude beyond 90 degrees are no point at 0, 0 or at
    // their first numbers.
    void nearSkipsTextsThatNameNoPosition()
    {
        // C5 at 0.00000,0.00000 is a real point and pairs with Near; the other five name no
        // position and go to the unread list. C3 is rejected because its latitude is beyond 90,
        // and C4 because both of its parts are whole numbers.
        const QStringList texts{QStringLiteral("n/a, inconnu"), QStringLiteral("abc,def"), QStringLiteral("(48.5, 2.3)"),
                                QStringLiteral("91.5,2.3"), QStringLiteral("48,85"), QStringLiteral("0.00000,0.00000")};
        for (qsizetype n = 0; n < texts.size(); ++n)
            addCard(m_t, QStringLiteral("C%1").arg(n), QString(), QString(), QString(), u'\t' + texts.at(n));
        // Blanks and a marker do not matter; nothing and a mark alone are not told.
        addCard(m_t, QStringLiteral("Near"), QString(), QString(), QString(),
                QStringLiteral("\t°0.00001, 0.00001\t\t§\t "));
        // Filled beforehand, so the check below shows that the call replaces the text rather than
        // adding to it.
        QString unread = QStringLiteral("left from before");
        // No stop check ({}) and the default line limit; the last argument receives the texts that
        // named no position.
        QCOMPARE(NearEstablishments(m_t, 200, {}, kNearLineLimit, &unread).value_or(QStringLiteral("stopped")),
                 QStringLiteral("Near\tC5\t0.00001,0.00001 / 0.00000,0.00000\t9\n"));
        // Unread texts are listed in card order as a bullet, the card name, a colon and the text
        // as written. Near's empty entry, lone marker and blank add nothing.
        QCOMPARE(unread, QStringLiteral(" • C0 : n/a, inconnu\n • C1 : abc,def\n • C2 : (48.5, 2.3)\n"
                                        " • C3 : 91.5,2.3\n • C4 : 48,85\n"));
    }

    // The command tells of the texts that name no position before its
    // result, and offers to copy their list.
    void commandTellsOfTextsThatNameNoPosition_data()
    {
        QTest::addColumn<QString>("gps");
        QTest::addColumn<int>("answer"); // to the box that tells of them
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        const QString none = QStringLiteral("Aucun établissements proches n'ont été détectés (distance < 200 mètres).");
        // On this notice, answer 1 copies the unread list to the clipboard and answer 2 only
        // closes it.
        QTest::newRow("copied") << "\tn/a" << 1 << " • B : n/a\n" << none;
        QTest::newRow("ok") << "\tn/a" << 2 << "" << none;
        // The unread text sits beside a position that pairs with A at 112 m, so after the notice
        // the result box shows the pair list without its final newline.
        QTest::newRow("beside a pair")
            << "\t48,85\t1.00000,1.00100" << 2 << ""
            << QStringLiteral("Des établissements semblent proches (distance < 200 mètres), la liste peut être "
                              "copiée dans le presse-papiers.\n \nB\tA\t1.00000,1.00100 / 1.00000,1.00000\t112");
    }
    void commandTellsOfTextsThatNameNoPosition()
    {
        QFETCH(QString, gps);
        QFETCH(int, answer);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        addCard(m_t, QStringLiteral("A"), QString(), QString(), QString(), QStringLiteral("\t1.00000,1.00000"));
        addCard(m_t, QStringLiteral("B"), QString(), QString(), QString(), gps);
        auto& p = merovant_test::testPlatform();
        // Answers go in box order. First, 2 on the no-duplicate box asks for the neighbour search.
        // Next comes the answer to the unread notice. Last, 1 closes the result box without
        // copying.
        p.dialogs.answers = {2, answer, 1};
        FichierDetectDbl(m_t, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), 3);
        // Only the n/a rows contain an n, so this picks the bullet line the notice should end
        // with.
        const QString unread = gps.contains(u'n') ? QStringLiteral(" • B : n/a") : QStringLiteral(" • B : 48,85");
        QCOMPARE(p.dialogs.boxes.at(1).text,
                 QStringLiteral("Les coordonnées Gps de certains établissements ne désignent aucune position, ils ne "
                                "sont pas comparés ; la liste peut être copiée dans le presse-papiers.\n \n") +
                     unread);
        QCOMPARE(p.dialogs.boxes.at(1).action, QStringLiteral("Presse-papiers"));
        QCOMPARE(p.clipboard.content, clipboard);
        QCOMPARE(p.dialogs.boxes.at(2).text, result);
        // The notice and the result go through boxes only; nothing beeps.
        QCOMPARE(p.sounds.beeps, 0);
    }

    // The latitude window finds exactly the pairs that comparing every
    // position with every other finds, in the same order.
    void windowMatchesEveryPair()
    {
        // The fixed seed keeps the random cards the same on every run. Each card gets one to three
        // positions inside a 0.05 degree square, dense enough for many pairs under 200 m.
        QRandomGenerator rng(12);
        for (int n = 0; n < 300; ++n) {
            QString gps;
            for (int k = rng.bounded(1, 4); k > 0; --k)
                gps += QStringLiteral("\t%1,%2").arg(45.0 + rng.bounded(0.05), 0, 'f', 5).arg(2.0 + rng.bounded(0.05), 0, 'f', 5);
            addCard(m_t, QStringLiteral("N%1").arg(n), QString(), QString(), QString(), gps);
        }
        struct P {
            QString text;
            qint32 card, lat, lon;
        };
        QList<P> all;
        // FinFiches is the last card index, so the loop includes it.
        for (qint32 n = 0; n <= m_t.FinFiches; ++n)
            for (const QString& f : m_t.CPEtsGps.at(n).split(u'\t', Qt::SkipEmptyParts))
                all.append({f, n, cards::GpsPositionOf(f)->lat, cards::GpsPositionOf(f)->lon});
        struct Pair {
            qsizetype p, q;
            qint64 d;
        };
        QList<Pair> pairs;
        // Builds the reference order: positions are taken from the last one downwards, each
        // against every earlier one. stable_sort by distance keeps that order among equal
        // distances, and NearEstablishments must reproduce it line for line.
        for (qsizetype p = all.size() - 1; p >= 0; --p)
            for (qsizetype q = 0; q < p; ++q)
                if (const qint64 d = GpsDistance(all[p].lat, all[p].lon, all[q].lat, all[q].lon); d < 200)
                    pairs.append({p, q, d});
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
        QString expected;
        for (const Pair& pr : pairs)
            expected += m_t.CP_NomFich.at(all[pr.p].card) + u'\t' + m_t.CP_NomFich.at(all[pr.q].card) + u'\t' +
                        all[pr.p].text + QStringLiteral(" / ") + all[pr.q].text + u'\t' + QString::number(pr.d) + u'\n';
        // Guards against a data set too sparse for the comparison to prove anything.
        QVERIFY(pairs.size() > 20);
        QCOMPARE(*NearEstablishments(m_t, 200), expected);
    }

    // Establishments at one position are one point: a line of their own, and
    // one line for each other point near them; the list ends at its limit
    // with the number of pairs left out.
    void nearGroups_data()
    {
        QTest::addColumn<QStringList>("positions"); // one card each, named C0, C1…
        QTest::addColumn<int>("lineLimit");
        QTest::addColumn<QString>("list");
        // q lies 0.001 degree of longitude east of p, and r another 0.0005 beyond q. At latitude 1
        // the pairs lie 112 m (p–q), 56 m (q–r) and 167 m (p–r) apart.
        const QString p = QStringLiteral("1.00000,1.00000"), q = QStringLiteral("1.00000,1.00100"),
                      r = QStringLiteral("1.00000,1.00150");
        QTest::newRow("two at one point: a pair at 0 m")
            << QStringList{p, p} << 10 << QStringLiteral("C1\tC0\t%1 / %1\t0\n").arg(p);
        // Three cards at one point give one line: the last card, then the first with a count of
        // the others, here C1.
        QTest::newRow("three at one point: one line")
            << QStringList{p, p, p} << 10 << QStringLiteral("C2\tC0 et 1 autre\t%1 / %1\t0\n").arg(p);
        // C0 and C2…C5 sit at p, and C1 sits at q. The group line counts C2, C3 and C4 as the
        // others. The single line from q to that point counts all four of C2…C5 beside C0.
        QTest::newRow("five at one point and a neighbour")
            << QStringList{p, q, p, p, p, p} << 10
            << QStringLiteral("C5\tC0 et 3 autres\t%1 / %1\t0\n"
                              "C1\tC0 et 4 autres\t%2 / %1\t112\n")
                   .arg(p, q);
        QTest::newRow("a marker and blanks do not make another point")
            << QStringList{p, QStringLiteral("§1.00000, 1.00000"), p} << 10
            << QStringLiteral("C2\tC0 et 1 autre\t%1 / %1\t0\n").arg(p);
        // With a limit of two lines, only the 56 m and 112 m pairs are listed. A closing line
        // counts the 167 m pair that was left out, and that line does not count against the limit.
        QTest::newRow("limit: the nearest, then the count")
            << QStringList{p, q, r} << 2
            << QStringLiteral("C2\tC1\t%3 / %2\t56\nC1\tC0\t%2 / %1\t112\n"
                              "… et 1 autre paire plus éloignée, non listée\n")
                   .arg(p, q, r);
        // With one line allowed, only the nearest pair is listed, and the count switches to the
        // plural for two pairs.
        QTest::newRow("limit: two left out")
            << QStringList{p, q, r} << 1
            << QStringLiteral("C2\tC1\t%2 / %1\t56\n… et 2 autres paires plus éloignées, non listées\n").arg(q, r);
        // When every pair fits, no count line is added.
        QTest::newRow("within the limit: no count")
            << QStringList{p, q, r} << 3
            << QStringLiteral("C2\tC1\t%3 / %2\t56\nC1\tC0\t%2 / %1\t112\nC2\tC0\t%3 / %1\t167\n").arg(p, q, r);
    }
    void nearGroups()
    {
        QFETCH(QStringList, positions);
        QFETCH(int, lineLimit);
        QFETCH(QString, list);
        for (qsizetype n = 0; n < positions.size(); ++n)
            addCard(m_t, QStringLiteral("C%1").arg(n), QString(), QString(), QString(), u'\t' + positions.at(n));
        QCOMPARE(NearEstablishments(m_t, 200, {}, lineLimit).value_or(QStringLiteral("stopped")), list);
    }

    // Thousands of cards at one position (a look-up that fell back to the
    // town's centre) give one line, not a line per pair of them.
    void manyAtOnePointGiveOneLine()
    {
        // 3000 cards at one point give a single line. Its count, 2998, covers every card except
        // the listed last and first ones.
        for (int n = 0; n < 3000; ++n)
            addCard(m_t, QStringLiteral("S%1").arg(n), QString(), QString(), QString(),
                    QStringLiteral("\t45.00000,2.00000"));
        QCOMPARE(*NearEstablishments(m_t, 200),
                 QStringLiteral("S2999\tS0 et 2998 autres\t45.00000,2.00000 / 45.00000,2.00000\t0\n"));
    }

    void stopEndsWithoutResult()
    {
        // 5000 cards share one number and one position, and the stop check always answers yes;
        // both passes must return no list at all.
        for (int n = 0; n < 5000; ++n)
            addCard(m_t, QStringLiteral("S%1").arg(n), QStringLiteral("\t0102030405"), QString(), QString(),
                    QStringLiteral("\t45.00000,2.00000"));
        QVERIFY(!ExactDuplicates(m_t, [] { return true; }));
        QVERIFY(!NearEstablishments(m_t, 200, [] { return true; }));
    }

    // A stop asked after any phase but the last ends the pass: the sorts and
    // the list text ask too, not only the gathering and the pairing.
    void stopInEveryPhase_data()
    {
        // Row names are the phase texts the functions pass to the phase log.
        QTest::addColumn<QString>("after");
        for (const char* phase : {"exact: gathering", "exact: first occurrences", "exact: pairing",
                                  "exact: name ranks", "exact: sort", "near: gathering", "near: points",
                                  "near: pairing", "near: sort"})
            QTest::newRow(phase) << QString::fromLatin1(phase);
    }
    void stopInEveryPhase()
    {
        QFETCH(QString, after);
        // One shared number; 3000 positions one 100000th of a degree apart,
        // so that each phase has thousands of steps and the list its limit.
        for (int n = 0; n < 5000; ++n)
            addCard(m_t, QStringLiteral("S%1").arg(4999 - n), QStringLiteral("\t0102030405"), QString(), QString(),
                    n < 3000 ? QStringLiteral("\t45.00000,2.%1").arg(n, 5, 10, QLatin1Char('0')) : QString());
        bool reached = false;
        // The log sets reached once the chosen phase reports, and the stop check returns that
        // flag, so the first ask after that phase ends the pass.
        SetDuplicatesPhaseLog([&](const char* phase) { reached = reached || after == QLatin1String(phase); });
        const StopCheck stop = [&] { return reached; };
        const bool stopped = after.startsWith(QLatin1String("exact")) ? !ExactDuplicates(m_t, stop)
                                                                        : !NearEstablishments(m_t, 200, stop);
        // Cleared so that later tests run without this callback, which captures locals of this
        // test.
        SetDuplicatesPhaseLog({});
        // reached proves the phase ran; stopped proves a later ask ended the pass.
        QVERIFY(reached);
        QVERIFY(stopped);
    }

    void shownList_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("200 characters: whole") << 200 << false;
        QTest::newRow("201 characters: cut") << 201 << true;
    }
    void shownList()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        // length - 1 copies of é plus a newline make a list of exactly length characters.
        const QString list = QString(length - 1, u'é') + u'\n';
        const QString shown = ShownList(list);
        // Over 200 characters, the first 200 are kept and a run of ellipses is added. At 200 or
        // less, only the final newline is dropped.
        if (cut)
            QCOMPARE(shown, QString(200, u'é') + QStringLiteral(" … … …\n… … … … …"));
        else
            QCOMPARE(shown, QString(length - 1, u'é'));
    }

    // The menu command: which dialog follows which answer.
    void commandNoDuplicateThenNeighbours()
    {
        addCard(m_t, QStringLiteral("A"), QString(), QString(), QString(), QStringLiteral("\t1.00000,1.00000"));
        auto& p = merovant_test::testPlatform();
        // Answer 2 on the no-duplicate box takes its Détecter voisins button, so a second box
        // reports the neighbour search, and answer 1 closes it.
        p.dialogs.answers = {2, 1};
        FichierDetectDbl(m_t, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), 2);
        QCOMPARE(p.dialogs.boxes.at(0).text, QStringLiteral("Aucun doublon n'a été détecté, il n'y a ni numéros de "
                                                            "téléphone ni emails présents dans plusieurs contacts."));
        QCOMPARE(p.dialogs.boxes.at(0).cancel, QStringLiteral("Détecter voisins"));
        QCOMPARE(p.dialogs.boxes.at(1).text,
                 QStringLiteral("Aucun établissements proches n'ont été détectés (distance < 200 mètres)."));
        // The command gives the idle flag back when it ends.
        QVERIFY(Fncts::DrapMenu);
    }

    void commandCopiesTheList_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("clipboard");
        // When duplicates are found, answer 2 copies their list and ends. Answer 3 runs the
        // neighbour search, whose box then copies on 2. Answer 1 ends without copying.
        QTest::newRow("copy duplicates: no neighbours") << QList<int>{2} << 1 << kExactList;
        QTest::newRow("neighbours, then copy them")
            << QList<int>{3, 2} << 2 << QStringLiteral("B\tA\t1.00000,1.00100 / 1.00000,1.00000\t112\n");
        QTest::newRow("ok ends") << QList<int>{1} << 1 << QString();
    }
    void commandCopiesTheList()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, boxes);
        QFETCH(QString, clipboard);
        exactFixture(m_t);
        // A and B move to points 0.001 degree of longitude apart at latitude 1, which is 112 m, so
        // the neighbour search finds one pair.
        m_t.CPEtsGps[0] = QStringLiteral("\t1.00000,1.00000");
        m_t.CPEtsGps[1] = QStringLiteral("\t1.00000,1.00100");
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = answers;
        FichierDetectDbl(m_t, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), boxes);
        // When duplicates are found, the neighbour search is offered as the alternate button
        // rather than as cancel.
        QCOMPARE(p.dialogs.boxes.at(0).alternate, QStringLiteral("Détecter voisins"));
        QCOMPARE(p.clipboard.content, clipboard);
        if (boxes == 2)
            QCOMPARE(p.dialogs.boxes.at(1).text,
                     QStringLiteral("Des établissements semblent proches (distance < 200 mètres), la liste peut être "
                                    "copiée dans le presse-papiers.\n \nB\tA\t1.00000,1.00100 / 1.00000,1.00000\t112"));
        QCOMPARE(p.sounds.beeps, 0);
    }

    void busyDoesNothing()
    {
        exactFixture(m_t);
        // A false flag marks the menu as busy, and the command must then show nothing.
        Fncts::DrapMenu = false;
        FichierDetectDbl(m_t, nullptr);
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.isEmpty());
    }
};

MEROVANT_TEST(TestDuplicates)
#include "tst_duplicates.moc"
