// The rules of the batch run and of the address collection: the run's mode
// text, the recipients and text of each card's message, the collected and the
// invalid addresses, and how a long list is shown and copied.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "mail/BatchRules.h"

#include <QTest>

using namespace mail;

namespace {

// Builds a card table with one card per row, in row order, so card index k is row k.
// QStringList::value gives an empty string past the end, so a row may stop early: the Dupont row
// below gives five strings and leaves the GPS column empty.
cards::CardTable tableOf(const QList<QStringList>& cards) // name, ets names, emails, first names, surnames, gps
{
    cards::CardTable t;
    for (const QStringList& c : cards) {
        cardtest::CardValues v;
        v.nomFich = c.value(0);
        v.etsNom = c.value(1);
        v.persEmail = c.value(2);
        v.persPrenom = c.value(3);
        v.persNom = c.value(4);
        v.etsGps = c.value(5);
        cardtest::appendCard(t, v);
    }
    return t;
}

} // namespace

class TestBatchRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In send mode only pref and shift matter; in GPS mode only shift and alt matter. Unused flags
    // stay false. The first four rows show that Shift and the preference cancel out: both off or
    // both on give one text, and either one alone gives the other. The trailing space in that text
    // is part of the expected value.
    void modeTexts_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::addColumn<bool>("pref");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("text");
        QTest::newRow("send, keys agree (off)") << false << false << false << false << "EnvoyerEmail\tRien ";
        QTest::newRow("send, keys agree (on)") << false << true << true << false << "EnvoyerEmail\tRien ";
        QTest::newRow("send, Shift inverts") << false << false << true << false << "EnvoyerEmail\tQuePremLignF";
        QTest::newRow("send, preference alone") << false << true << false << false << "EnvoyerEmail\tQuePremLignF";
        // In GPS mode, Shift and Alt together switch to the plain review instead of combining what
        // each key does alone.
        QTest::newRow("gps, Shift and Alt: plain review") << true << false << true << true << "PassEnRevueSpl\tRien";
        QTest::newRow("gps, Alt") << true << false << false << true << "PassEnRevueGps\tForceChGpsTt";
        QTest::newRow("gps, Shift") << true << false << true << false << "PassEnRevueGps\tForceChGps§";
        QTest::newRow("gps, no key") << true << false << false << false << "PassEnRevueGps\tRien";
    }
    void modeTexts()
    {
        QFETCH(bool, gps);
        QFETCH(bool, pref);
        QFETCH(bool, shift);
        QFETCH(bool, alt);
        QFETCH(QString, text);
        // Each row calls only one of the two rule functions, chosen by the gps column.
        QCOMPARE(gps ? GpsModeText(shift, alt) : SendModeText(pref, shift), text);
        // The literal has 26 characters; § takes two bytes in UTF-8, so 27 shows the literal was
        // read as UTF-8.
        QCOMPARE(QStringLiteral("PassEnRevueGps\tForceChGps§").toUtf8().size(), 27);
    }

    void recipients_data()
    {
        QTest::addColumn<QString>("emails");
        QTest::addColumn<bool>("firstOnly");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<int>("person");
        QTest::newRow("three persons, one marked") << "\ta@x.fr\t§b@x.fr\tc@x.fr" << false << "a@x.fr" << "c@x.fr" << 0;
        QTest::newRow("first line only") << "\ta@x.fr\t§b@x.fr\tc@x.fr" << true << "a@x.fr" << "" << 0;
        QTest::newRow("first marked: second person") << "\t°a@x.fr\tb@x.fr" << false << "b@x.fr" << "" << 1;
        QTest::newRow("nothing usable") << "\t\t£a@x.fr" << false << "" << "" << 0;
        QTest::newRow("a comma list in one person") << "\tJean <a@x.fr>, b@x.fr\tc@x.fr" << false << "a@x.fr"
                                                    << "b@x.fr, c@x.fr" << 0;
        QTest::newRow("same address twice on a card") << "\ta@x.fr\tA@X.fr" << false << "a@x.fr" << "" << 0;
    }
    void recipients()
    {
        QFETCH(QString, emails);
        QFETCH(bool, firstOnly);
        // The set starts empty for each row, so only duplicates within the card are removed.
        QSet<QString> sent;
        const CardRecipients r = CardRecipientsOf(emails, firstOnly, sent);
        QTEST(r.to, "to");
        QTEST(r.cc, "cc");
        QTEST(r.person, "person");
        // Every row starts with a tab, so each one has a person field.
        QVERIFY(!r.noPersonField);
    }

    // One run: an address mailed for one card is not mailed again for another.
    void nobodyTwiceInARun()
    {
        // The same set goes through all four calls, standing for one run.
        QSet<QString> sent;
        CardRecipients r = CardRecipientsOf(QStringLiteral("\ta@x.fr\tb@x.fr"), false, sent);
        QCOMPARE(r.to, QStringLiteral("a@x.fr"));
        r = CardRecipientsOf(QStringLiteral("\tB@x.fr\tc@x.fr"), false, sent);
        QCOMPARE(r.to, QStringLiteral("c@x.fr"));
        QCOMPARE(r.person, 1);
        QVERIFY(r.cc.isEmpty());
        r = CardRecipientsOf(QStringLiteral("\ta@x.fr"), false, sent);
        QVERIFY(r.to.isEmpty());
        // Unlike a card with no usable address, this card's addresses were all mailed earlier in
        // the run.
        QVERIFY(r.allSentAlready);
        r = CardRecipientsOf(QStringLiteral("no tab"), false, sent);
        // With no tab there is no person field at all, and this is reported apart from the
        // already-sent case.
        QVERIFY(r.noPersonField && !r.allSentAlready);
    }

    void cardMessageGreetsTheRecipient()
    {
        // Jean's address is marked with §, so the message goes to the second person; the greeting
        // is built from that person's first name and surname.
        const cards::CardTable t = tableOf({{"Dupont", "\tDupont SA\tDupont Lyon", "\t§jean@x.fr\telodie@x.fr",
                                             "\tJean\tÉlodie", "\tDupont\tMartin"}});
        QSet<QString> sent;
        const CardRecipients r = CardRecipientsOf(t.CPPersEmail[0], false, sent);
        // Each %%% in the body becomes the greeting name of r.person, so "Bonjour %%%,\n%%%" names
        // Élodie Martin twice. destNom is the first establishment's name.
        const QueuedMessage m = CardMessage(t, 0, r, QStringLiteral("Moi <moi@x.fr>"), QStringLiteral("Objet %%%"),
                                            QStringLiteral("Bonjour %%%,\n%%%"));
        QCOMPARE(m.destEmail, QStringLiteral("elodie@x.fr"));
        QCOMPARE(m.destNom, QStringLiteral("Dupont SA"));
        QCOMPARE(m.corps, QStringLiteral("Bonjour Élodie Martin,\nÉlodie Martin"));
        QCOMPARE(m.objet, QStringLiteral("Objet %%%")); // the subject is not personalised
        QCOMPARE(m.exped, QStringLiteral("Moi <moi@x.fr>"));
    }

    void greetingName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        // A space joins the two names only when both are present; an empty name adds nothing.
        QTest::newRow("both") << "Jean" << "Dupont" << "Jean Dupont";
        QTest::newRow("first only") << "Jean" << "" << "Jean";
        QTest::newRow("last only") << "" << "Dupont" << "Dupont";
        QTest::newRow("none") << "" << "" << "";
    }
    void greetingName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QTEST(GreetingName(first, last), "name");
    }

    void modelMessageGoesToTheSender()
    {
        // The model message goes to the sender's own address without its display name, under the
        // name "Test". An empty body is replaced by the eol followed by the signature ("\n" + "--
        // \nMoi").
        QueuedMessage m = ModelMessage(QStringLiteral("Moi <moi@x.fr>"), QStringLiteral("S"), QString(),
                                       QStringLiteral("-- \nMoi"), QStringLiteral("\n"));
        QCOMPARE(m.destNom, QStringLiteral("Test"));
        QCOMPARE(m.destEmail, QStringLiteral("moi@x.fr"));
        QCOMPARE(m.corps, QStringLiteral("\n-- \nMoi"));
        m = ModelMessage(QStringLiteral("moi@x.fr"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("sig"),
                         QStringLiteral("\n"));
        // When a body is given, it is kept exactly as given, and the signature is not appended.
        QCOMPARE(m.corps, QStringLiteral("B"));
    }

    void listTexts()
    {
        const QString eol = QStringLiteral("\r\n");
        // The shown text drops the final newline; the clipboard text always ends with exactly one
        // eol, whether or not the input had one.
        QCOMPARE(ShownListText(QStringLiteral("a\nb\n"), eol), QStringLiteral("a\r\nb"));
        QCOMPARE(ClipboardListText(QStringLiteral("a\nb\n"), eol), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(ClipboardListText(QStringLiteral("a\nb"), eol), QStringLiteral("a\r\nb\r\n"));
        // 201 characters (one of them outside the BMP): cut at 200 code points.
        const QString longList = QStringLiteral("😀") + QString(199, QLatin1Char('x')) + QStringLiteral("\n");
        // Code points are counted, not UTF-16 units: the emoji counts once, so all 199 x survive.
        // The newline is the 201st code point, so the list exceeds 200 and gets the marker.
        QCOMPARE(ShownListText(longList, eol),
                 QStringLiteral("😀") + QString(199, QLatin1Char('x')) + QStringLiteral(" … … …\r\n… … … … …"));
        const QString exact = QString(199, QLatin1Char('x')) + QStringLiteral("\n");
        // 199 x plus the newline is exactly 200 code points, so no marker is added and only the
        // final newline goes.
        QCOMPARE(ShownListText(exact, eol), QString(199, QLatin1Char('x')));
    }

    void collection()
    {
        // Beta's §invalide is marked, yet it still appears in the invalid list without its marker.
        // Beta's empty person and its lone ° add nothing to either list.
        const cards::CardTable t = tableOf({
            {"Alpha", "\tA", "\ta@x.fr\tb@x.fr\tpas une adresse", "", "", "\t"},
            {"Beta", "\tB", "\t§c@x.fr\t§invalide\t\t°", "", "", "\t"},
            {"Gamma", "\tG", "\td@x.fr", "", "", "\t"},
        });
        // Valid addresses are joined by commas with no spaces. Each invalid one becomes " • card
        // <address>" plus eol. rows counts the selected cards.
        EmailCollection c = CollectEmails(t, {0, 1, 2}, false, false, QStringLiteral("\n"));
        QCOMPARE(c.valid, QStringLiteral("a@x.fr,b@x.fr,d@x.fr"));
        QCOMPARE(c.invalid, QStringLiteral(" • Alpha <pas une adresse>\n • Beta <invalide>\n"));
        QCOMPARE(c.rows, 3);
        // With the first line only, valid addresses follow the order of the index list. Alpha's
        // third person is still checked, so its invalid address is still reported.
        c = CollectEmails(t, {2, 0}, true, false, QStringLiteral("\n"));
        QCOMPARE(c.valid, QStringLiteral("d@x.fr,a@x.fr")); // the list's order, first address of each card
        QCOMPARE(c.invalid, QStringLiteral(" • Alpha <pas une adresse>\n"));
        // A field with no tab gives one internal error instead of any address, and the card still
        // counts as a row.
        c = CollectEmails(tableOf({{"Bad", "\tB", "no tab", "", "", "\t"}}), {0}, false, false, QStringLiteral("\n"));
        QCOMPARE(c.internalErrors.size(), 1);
        QVERIFY(c.internalErrors.first().contains(QStringLiteral("Fin_jNbre = 1")));
        QCOMPARE(c.rows, 1);
    }

    void establishmentCount()
    {
        const cards::CardTable t = tableOf({
            {"A", "\tA1\tA2", "\t", "", "", "\t1.00000,2.00000\t"},
            {"B", "\tB1", "\t", "", "", "\t°1.00000,2.00000"},
            {"C", "\tC1\tC2\tC3\tC4", "\t", "", "", "\t1,2\t1,2\t1,2\t1,2"},
        });
        // Establishments are counted by the tabs in each establishment field: 2 + 1 + 4 = 7. A's
        // trailing tab gives it an empty second cell.
        const EmailCollection c = CollectEmails(t, {0, 1, 2}, false, true, QStringLiteral("\n"));
        QCOMPARE(c.rows, 3);
        QCOMPARE(c.establishments, 7);
        // A1's empty cell, B1's marked position, and C's four "1,2": whole
        // numbers name no position.
        QCOMPARE(c.withoutGps, 6);
    }

    // "… sans coordonnées Gps (ou ignorées)": a cell counts unless it names a
    // position (as every reader of the cell takes it) without a marker.
    void gpsCount_data()
    {
        QTest::addColumn<QString>("gps");
        QTest::addColumn<int>("withoutGps");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("stored form") << "48.85660,2.35220" << 0;
        QTest::newRow("position written by hand") << "48.8566 2.3522" << 0;
        QTest::newRow("decimal commas") << "48,8566;2,3522" << 0;
        QTest::newRow("marked position") << "§48.85660,2.35220" << 1;
        QTest::newRow("lone marker") << "£" << 1;
        QTest::newRow("not available") << "n/a" << 1;
        QTest::newRow("whole numbers") << "48,85" << 1;
        QTest::newRow("latitude beyond 90") << "91.5,2.3" << 1;
        QTest::newRow("blanks only") << "  " << 1;
    }
    void gpsCount()
    {
        QFETCH(QString, gps);
        QFETCH(int, withoutGps);
        // The leading tab makes one cell, matching the single establishment "\tA1".
        const cards::CardTable t = tableOf({{"A", "\tA1", "\t", "", "", "\t" + gps}});
        const EmailCollection c = CollectEmails(t, {0}, false, true, QStringLiteral("\n"));
        QCOMPARE(c.establishments, 1);
        QCOMPARE(c.withoutGps, withoutGps);
    }
};

MEROVANT_TEST(TestBatchRules)
#include "tst_batchrules.moc"
