/*
 * Tests the import of an address-book group into the card table, and the web-site import that can
 * follow it. TestBook stands in for the address book with fixed groups, and the fixtures' Recorder
 * answers the worker's questions in order and records the follow-up request and pn1 it hands back.
 * PickPhones and ContactCardValues are checked on their own. ThreadImpContacts_Body is then run in
 * a fresh Base folder for each mode string, and in runWithSites ImpSitesWeb is called afterwards
 * with the returned pn1.
 */
#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "exchange/ContactsImport.h"
#include "exchange/SitesWeb.h"

#include <QTest>

using namespace exchange;
using exchangetest::Base;
using exchangetest::Recorder;

namespace {

// Only Groups is overridden, returning whatever list a test puts in groups.
struct TestBook : AddressBook {
    QList<AddressBookGroup> groups;
    QList<AddressBookGroup> Groups() const override { return groups; }
};

// A null company leaves CompanyName untouched, while any non-null text, empty included, becomes
// its single entry.
AddressBookContact contact(const QString& company, const QString& first = {}, const QString& last = {})
{
    AddressBookContact c;
    if (!company.isNull())
        c.CompanyName = {company};
    c.FirstName = first;
    c.LastName = last;
    return c;
}

// The contacts go under kContactsGroup, after a group "Amis" holding "Ailleurs". runWithoutSites
// shows that only the contacts of kContactsGroup become cards.
TestBook bookOf(const QList<AddressBookContact>& contacts)
{
    TestBook b;
    b.groups = {{QStringLiteral("Amis"), {contact(QStringLiteral("Ailleurs"))}}, {kContactsGroup, contacts}};
    return b;
}

// Type, rank and brand lines, the same as Base::task but without the file line.
const QString kFields = QStringLiteral("Cl\n3☆\nMarque A");

} // namespace

class TestContactsImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // Each row gives the index of the number picked as phone and as mobile, with -1 for none. For
    // "home" and "Work", the work number (1) becomes the phone and the home number falls back to
    // the mobile slot. Labels are matched ignoring case.
    void phones_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("phone");
        QTest::addColumn<int>("mobile");
        QTest::newRow("none") << QStringList{} << -1 << -1;
        QTest::newRow("one mobile") << QStringList{"Mobile"} << -1 << 0;
        QTest::newRow("one work") << QStringList{"Work"} << 0 << -1;
        QTest::newRow("one home") << QStringList{"home"} << 0 << -1;
        QTest::newRow("home mobile work") << QStringList{"home", "Mobile", "Work"} << 2 << 1;
        QTest::newRow("home main") << QStringList{"home", "main"} << 0 << 1;
        QTest::newRow("mobile home") << QStringList{"Mobile", "home"} << 1 << 0;
        QTest::newRow("home work") << QStringList{"home", "Work"} << 1 << 0;
        QTest::newRow("work home pager") << QStringList{"Work", "home", "pager"} << 0 << 1;
        QTest::newRow("two work") << QStringList{"Work", "Work"} << 0 << 1;
        QTest::newRow("case ignored") << QStringList{"home", "MOBILE", "work"} << 2 << 1;
    }
    void phones()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, phone);
        QFETCH(int, mobile);
        QList<AddressBookLabelled> numbers;
        for (const QString& l : labels)
            numbers.append({l, QStringLiteral("0")});
        const PhonePick p = PickPhones(numbers);
        QCOMPARE(p.phone, phone);
        QCOMPARE(p.mobile, mobile);
    }

    void contactCard()
    {
        AddressBookContact c = contact(QStringLiteral("Acme"), QStringLiteral("Anne"), QStringLiteral("Durand"));
        c.JobTitle = QStringLiteral("PDG");
        // The first address has three street lines and a region. The second has no region, postal
        // code or country.
        c.Addresses = {{QStringLiteral("12 rue Haute\r\nBâtiment B\nPorte 3"), QStringLiteral("Gironde"),
                        QStringLiteral("33000"), QStringLiteral("Saint Jean de Luz"), QStringLiteral("France")},
                       {QStringLiteral("1 quai"), QString(), QString(), QStringLiteral("Pau"), QString()}};
        c.PhoneNumbers = {{QStringLiteral("home"), QStringLiteral("05 56.00-00")},
                          {QStringLiteral("Mobile"), QStringLiteral("+33 (6) 12")}};
        c.EmailAddresses = {{QStringLiteral("work"), QStringLiteral("a@acme.fr")}, {QString(), QStringLiteral("b@x")}};
        c.Birthday = QDate(2000, 2, 29);
        c.Note = QStringLiteral("ligne 1\nligne 2");
        const cards::ParsedCard p =
            ContactCardValues(c, QStringLiteral("Acme ~1"), QStringLiteral("Cl"), QStringLiteral("3☆"), QString(), 1,
                              true, true);
        // One establishment per address: the first is named after the card, the second gets the
        // card name followed by " '2".
        QCOMPARE(p.ets[0], QStringLiteral("\tAcme ~1\tAcme ~1 '2"));
        QCOMPARE(p.ets[1], QStringLiteral("\t12 rue Haute\t1 quai"));
        // Column 2 gets the second street line followed by the region. The third line "Porte 3"
        // appears in none of the checked columns.
        QCOMPARE(p.ets[2], QStringLiteral("\tBâtiment B Gironde\t"));
        // In this call, blanks in the city become hyphens.
        QCOMPARE(p.ets[4], QStringLiteral("\tSaint-Jean-de-Luz\tPau"));
        QCOMPARE(p.ets[6], QString());
        // The home number, picked as phone, loses its blanks, dots and dashes, and the mobile
        // loses its blanks but keeps "+" and the brackets.
        QCOMPARE(p.pers[3], QStringLiteral("\t05560000"));
        QCOMPARE(p.pers[4], QStringLiteral("\t+33(6)12"));
        QCOMPARE(p.pers[5], QStringLiteral("\ta@acme.fr"));
        // One birth date per person, set to noon. A null QString for GPS shows that column is not
        // filled at all.
        QCOMPARE(p.births.size(), size_t(1));
        QCOMPARE(p.births.front(), QDateTime(QDate(2000, 2, 29), QTime(12, 0)));
        QCOMPARE(p.note, QStringLiteral("ligne 1\nligne 2"));
        // Without an address: one establishment named after the card.
        const cards::ParsedCard none = ContactCardValues(contact(QStringLiteral("X")), QStringLiteral("X"), {}, {}, {},
                                                         1, false, false);
        // With no address there is still one establishment, named after the card, and the other
        // columns hold one empty field.
        QCOMPARE(none.ets[0], QStringLiteral("\tX"));
        QCOMPARE(none.ets[5], QStringLiteral("\t"));
        QCOMPARE(none.pers[3], QStringLiteral("\t"));
    }

    // A book without kContactsGroup leads to one question with only an OK button, a follow-up
    // asking not to rebuild the list, and no card added.
    void missingGroup()
    {
        Base b;
        TestBook book;
        book.groups = {{QStringLiteral("Amis"), {contact(QStringLiteral("Acme"))}}};
        Recorder r;
        ThreadImpContacts_Body(b.T, b.app, QStringLiteral("ImportCtsSsSitesWeb"), kFields, 0, book, r.host());
        QCOMPARE(r.questions, QStringList{Localisation::Txt_ImpGrpExistPas()});
        QCOMPARE(r.captions.first(), Localisation::Btn_Ok() + QStringLiteral("\t\t"));
        QCOMPARE(r.followUp, QStringLiteral("NePasRefaireListe"));
        QCOMPARE(r.followUpPn1, 0);
        QCOMPARE(b.T.FinFiches, -1);
    }

    // Two contacts of one company and a contact without company.
    void runWithoutSites()
    {
        Base b;
        const TestBook book = bookOf({contact(QStringLiteral("Acme")), contact(QStringLiteral("ACME")),
                                      contact(QString(), QStringLiteral("Anne"), QStringLiteral("Durand"))});
        Recorder r;
        // Two questions get answer 1. "ACME" clashes with "Acme" ignoring case and becomes "ACME
        // ~1", and the contact without a company is named "Imp ~1" after a question that quotes
        // her name.
        r.answers = {1, 1};
        const ImportOutcome o =
            ThreadImpContacts_Body(b.T, b.app, QStringLiteral("ImportCtsSsSitesWeb"), kFields, 0, book, r.host());
        QCOMPARE(o.added, 3);
        QCOMPARE(b.T.CP_NomFich, QStringList({"Acme", "ACME ~1", "Imp ~1"}));
        QVERIFY(r.questions.at(1).contains(QStringLiteral("“Anne Durand”")));
        QCOMPARE(b.cardFiles().size(), 3);
        // Each new card takes the brand from kFields and is written and dated during this run; the
        // worker hands back -3 here with three cards added.
        QCOMPARE(b.T.CP_Marque.at(2), QStringLiteral("Marque A"));
        QVERIFY(b.T.CP_DateModif.at(0).isValid());
        QCOMPARE(r.followUp, QStringLiteral("InitFiltr-RefaireListe"));
        QCOMPARE(r.followUpPn1, -3);
    }

    // With sites: no file during the run; the web-site import at the end
    // writes and dates every new card.
    void runWithSites()
    {
        Base b;
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Old");
        v.etsNom = QStringLiteral("\tOld");
        cardtest::appendCard(b.T, v);
        const TestBook book = bookOf({contact(QStringLiteral("Acme")), contact(QStringLiteral("Bolt"))});
        Recorder r;
        // In this mode the worker writes no file and leaves the new cards undated. It hands back
        // 1, the index of the first new card.
        ThreadImpContacts_Body(b.T, b.app, QStringLiteral("ImportCtsSitesWeb"), kFields, 0, book, r.host());
        QCOMPARE(r.followUp, QStringLiteral("FaireImpSitesWeb"));
        QCOMPARE(r.followUpPn1, 1);
        QVERIFY(b.cardFiles().isEmpty());
        QVERIFY(!b.T.CP_DateModif.at(1).isValid());
        // Starting from index 1, only Acme and Bolt get files; "Old" at index 0 gets none.
        ImpSitesWeb(b.T, b.folder, r.followUpPn1, QString(), {});
        QCOMPARE(b.cardFiles(), QStringList({"Acme.txt", "Bolt.txt"}));
        QVERIFY(b.T.CP_DateModif.at(2).isValid());
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void onlySites()
    {
        Base b;
        TestBook book;
        Recorder r;
        // With the sites-only mode nothing is asked, and the given 7 is handed back unchanged.
        ThreadImpContacts_Body(b.T, b.app, QStringLiteral("ImportQueSitesWeb"), QString(), 7, book, r.host());
        QCOMPARE(r.followUp, QStringLiteral("FaireQueImpSitesWeb"));
        QCOMPARE(r.followUpPn1, 7);
        QVERIFY(r.questions.isEmpty());
    }

    void stopOnAName()
    {
        Base b;
        const TestBook book = bookOf({contact(QStringLiteral("Acme")), contact(QStringLiteral("Acme")),
                                      contact(QStringLiteral("Bolt"))});
        Recorder r;
        // The second "Acme" clashes, and answer 2 stops the import: only the first card stays, and
        // Bolt is never added.
        r.answers = {2};
        ThreadImpContacts_Body(b.T, b.app, QStringLiteral("ImportCtsSsSitesWeb"), kFields, 0, book, r.host());
        QCOMPARE(b.T.CP_NomFich, QStringList{"Acme"});
        QCOMPARE(merovant_test::testPlatform().sounds.played, QStringList({"Zoum", "Coup_de_freins"}));
        QCOMPARE(r.followUp, QStringLiteral("InitFiltr-RefaireListe"));
    }

    // The web-site import from a names and sites text.
    void sitesText()
    {
        Base b;
        for (const char* n : {"A", "B", "C"}) {
            cardtest::CardValues v;
            v.nomFich = QString::fromLatin1(n);
            v.etsNom = QLatin1Char('\t') + v.nomFich;
            cardtest::appendCard(b.T, v);
        }
        b.T.CP_SiteWeb[2] = QStringLiteral("c.fr");
        // The first line lists names, the second their sites, matched by position: "a" finds card
        // A ignoring case and its site loses the " , " tail. C already has a site, so "x.fr" is
        // not taken and C's file is not written, and the repeated "a" with "zz" does not replace
        // "a.fr".
        ImpSitesWeb(b.T, b.folder, -1, QStringLiteral("a\tB\tC\ta\t\na.fr , \tb.fr\tx.fr\tzz\t"), {});
        QCOMPARE(b.T.CP_SiteWeb, QStringList({"a.fr", "b.fr", "c.fr"}));
        QCOMPARE(b.cardFiles(), QStringList({"A.txt", "B.txt"}));
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        ImpSitesWeb(b.T, b.folder, -1, QStringLiteral("A\tB\nx"), {});
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages.size(), 2); // end piece, lengths
    }

    // A card that may not be written (its file was not read whole) or cannot
    // be (a folder bears its file's name) keeps in the table what its file
    // holds; the cards around it get their sites.
    void sitesLeaveWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("not read whole") << "damaged";
        QTest::newRow("folder in place of the card file") << "folder";
    }
    // Card B is made unwritable in one of two ways, while cardOnDisk has written "B\n" as each
    // card's file.
    void sitesLeaveWhatCannotBeWritten()
    {
        QFETCH(QString, failure);
        Base b;
        for (const char* n : {"A", "B", "C"})
            b.cardOnDisk(QString::fromLatin1(n));
        const QString bFile = b.path(QStringLiteral("B.txt"));
        if (failure == "damaged")
            b.T.damagedCards = {QStringLiteral("B")};
        else
            QVERIFY(QFile::remove(bFile) && QDir().mkdir(bFile));
        const QStringList notWritten =
            ImpSitesWeb(b.T, b.folder, -1, QStringLiteral("A\tB\tC\t\na.fr\tb.fr\tc.fr\t"), {});
        // B keeps an empty site and no date, while A and C get theirs.
        QCOMPARE(b.T.CP_SiteWeb, QStringList({"a.fr", "", "c.fr"}));
        QVERIFY(!b.T.CP_DateModif.at(1).isValid());
        if (failure == "damaged")
            QCOMPARE(cardtest::readBytes(bFile), QByteArray("B\n"));
        QVERIFY(cardtest::readBytes(b.path(QStringLiteral("C.txt"))).contains("c.fr"));
        // One entry per card left unwritten, starting with the card name and " : ". It is shown
        // once in a single message box after a " • " bullet, and no plain message appears.
        QCOMPARE(notWritten.size(), 1);
        QVERIFY2(notWritten.first().startsWith(failure == "damaged" ? QStringLiteral("B : la fiche n'a pas pu être lue")
                                                                    : QStringLiteral("B : « B.txt » n'est pas un")),
                 qPrintable(notWritten.first()));
        const auto& boxes = merovant_test::testPlatform().dialogs.boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QStringLiteral(" • ") + notWritten.first()));
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }
};
MEROVANT_TEST(TestContactsImport)
#include "tst_contacts.moc"
