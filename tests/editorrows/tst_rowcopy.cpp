/*
 * Tests how selected establishment and person rows become clipboard text, and how contacts become
 * mail recipients. CopyText takes both row lists and four switches, and returns no value when
 * nothing is to be copied. The table sets the block form (one line per part and an empty line
 * after each block) against the TAB-separated form (one line per row), each with and without the
 * first column. MailRecipient builds a quoted display name followed by the address, and MailtoUrl
 * joins such entries into one mailto URL.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "editor/RowCopy.h"

#include <QTest>

#include <optional>

using namespace editor;

namespace {
// Seven establishment cells: a name with a bracketed remark, an empty cell 2, and a GPS cell with
// a marker in front.
const QStringList kAcme{"Acme (siège)", "12 rue de la Paix", "", "75002", "Paris", "France", "§48.86900,2.33100"};
const QStringList kBeta{"Beta", "1 av. Foch (bât B)", "", "69006", "Lyon", "France", ""};
// Seven empty cells, used to show that an empty row gives no block but does give a line in TAB
// form.
const QStringList kEmptyEts(7);
// Seven person cells: function, first name, last name, two phones, an e-mail with a marker, and a
// birth date as text.
const QStringList kJean{"DG", "Jean", "Dupont", "01 23 45 67 89", "06 11 22 33 44", "°jean.dupont@acme.fr",
                        "12/03/1965"};
const QStringList kMartin{"Achats", "", "Martin", "", "", "", ""};
} // namespace

// Needed so QTest data columns can hold QList<QStringList> values.
Q_DECLARE_METATYPE(QList<QStringList>)

class RowCopyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyText_data()
    {
        QTest::addColumn<QList<QStringList>>("ets");
        QTest::addColumn<QList<QStringList>>("pers");
        QTest::addColumn<bool>("copiEts");
        QTest::addColumn<bool>("copiPers");
        QTest::addColumn<bool>("tabul");
        QTest::addColumn<bool>("premCol");
        QTest::addColumn<QString>("text"); // "-": nothing copied
        using L = QList<QStringList>;
        // In blocks, the name loses its bracketed part, the postal code and city share a line, and
        // the empty cell 2 and the GPS cell are left out.
        QTest::newRow("blocks of two establishments, each with its empty line")
            << L{kAcme, kBeta} << L{} << true << false << false << true
            << QString("Acme\n12 rue de la Paix\n75002 Paris\nFrance\n\nBeta\n1 av. Foch\n69006 Lyon\nFrance\n\n");
        // A single block ends at its country with no line end, while two blocks each keep their
        // trailing empty line.
        QTest::newRow("one bare block ends with its country")
            << L{kAcme} << L{} << true << false << false << false << QString("12 rue de la Paix\n75002 Paris\nFrance");
        QTest::newRow("two bare blocks keep their empty lines")
            << L{kAcme, kBeta} << L{} << true << false << false << false
            << QString("12 rue de la Paix\n75002 Paris\nFrance\n\n1 av. Foch\n69006 Lyon\nFrance\n\n");
        // Without the first column, the bracketed remark goes, empty cells are skipped, and the
        // row ends with a line end.
        QTest::newRow("tab-separated without first column: remarks and empty cells go")
            << L{kBeta} << L{} << true << false << true << false << QString("1 av. Foch\t69006\tLyon\tFrance\n");
        // With the first column, all seven fields are kept as they are, brackets and empty cells
        // included, except the GPS marker. The empty row gives six TABs.
        QTest::newRow("tab-separated whole row: seven fields, GPS without marker")
            << L{kAcme, kEmptyEts} << L{} << true << false << true << true
            << QString("Acme (siège)\t12 rue de la Paix\t\t75002\tParis\tFrance\t48.86900,2.33100\n\t\t\t\t\t\t\n");
        // The bracket opened in the street and closed in the city takes cells 2 and 3 with it,
        // leaving "Rue" and "Nord", which are joined with one blank.
        QTest::newRow("bracket across cells takes them with it")
            << L{{"X", "Rue (a", "B", "75000", "Paris) Nord", "France", ""}} << L{} << true << false << true << false
            << QString("Rue Nord\tFrance\n");
        // "(c)" inside the street is removed, but "B (a" has no closing bracket, so it and the
        // cells after it stay whole.
        QTest::newRow("unmatched bracket stops the removal")
            << L{{"X", "Rue (c) 1", "B (a", "75000", "Paris", "France", ""}} << L{} << true << false << true << false
            << QString("Rue 1\tB (a\t75000\tParis\tFrance\n");
        // Person blocks put the first and last name on one line, drop the e-mail's marker and
        // leave out the birth date. A lone last name keeps the blank before it.
        QTest::newRow("person blocks, marker dropped, blank before a lone last name")
            << L{} << L{kJean, kMartin} << false << true << false << true
            << QString("DG\nJean Dupont\n01 23 45 67 89\n06 11 22 33 44\njean.dupont@acme.fr\n\nAchats\n Martin\n\n");
        QTest::newRow("persons tab-separated: seven fields")
            << L{} << L{kJean} << false << true << true << true
            << QString("DG\tJean\tDupont\t01 23 45 67 89\t06 11 22 33 44\tjean.dupont@acme.fr\t12/03/1965\n");
        // Without the first column a person gives five fields, from first name to e-mail, with the
        // empty ones kept.
        QTest::newRow("persons tab-separated without first column: five fields, empty kept")
            << L{} << L{kMartin} << false << true << true << false << QString("\tMartin\t\t\t\n");
        QTest::newRow("both lists, blocks") << L{kBeta} << L{kMartin} << true << true << false << true
                                            << QString("Beta\n1 av. Foch\n69006 Lyon\nFrance\n\nAchats\n Martin\n\n");
        // In TAB form with both lists, establishment rows keep their brackets and empty cells, and
        // no empty line separates the two lists.
        QTest::newRow("both lists, tab-separated: no title, no empty line")
            << L{kBeta} << L{kMartin} << true << true << true << true
            << QString("Beta\t1 av. Foch (bât B)\t\t69006\tLyon\tFrance\t\nAchats\t\tMartin\t\t\t\t\n");
        // Both lists are asked for but the person list is empty, and that alone gives no text even
        // though an establishment is selected.
        QTest::newRow("both lists, persons not selected: nothing")
            << L{kBeta} << L{} << true << true << false << true << QString("-");
        QTest::newRow("nothing selected") << L{} << L{} << true << false << false << true << QString("-");
        QTest::newRow("only empty blocks") << L{kEmptyEts} << L{} << true << false << false << true << QString("-");
        QTest::newRow("neither list asked for") << L{kBeta} << L{kMartin} << false << false << false << true
                                                << QString("-");
    }
    void copyText()
    {
        QFETCH(QList<QStringList>, ets);
        QFETCH(QList<QStringList>, pers);
        QFETCH(bool, copiEts);
        QFETCH(bool, copiPers);
        QFETCH(bool, tabul);
        QFETCH(bool, premCol);
        QFETCH(QString, text);
        const std::optional<QString> got = CopyText(ets, pers, copiEts, copiPers, tabul, premCol);
        // value_or("-") maps the empty optional to the table's "-".
        QCOMPARE(got.value_or("-"), text);
    }

    // The company and the name are trimmed with doubled blanks squashed, and joined by " - " when
    // both exist. The display name is quoted, with inner quotes escaped by a backslash, and with
    // no name at all only the address is left.
    void mailRecipient_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("entry");
        QTest::newRow("company and person") << QString(" Acme ") << QString("Jean") << QString("Dupont")
                                            << QString("\"Acme - Jean Dupont\" <j@x.fr>");
        QTest::newRow("comma and ampersand stay inside the quotes")
            << QString("Durand & Fils, SA") << QString("Anne") << QString("Roy")
            << QString("\"Durand & Fils, SA - Anne Roy\" <j@x.fr>");
        QTest::newRow("quote in a name is escaped") << QString() << QString("Jo") << QString("Le \"Chef\"")
                                                    << QString("\"Jo Le \\\"Chef\\\"\" <j@x.fr>");
        QTest::newRow("no company") << QString() << QString("Jean") << QString("Dupont")
                                    << QString("\"Jean Dupont\" <j@x.fr>");
        QTest::newRow("no person") << QString("Acme") << QString() << QString() << QString("\"Acme\" <j@x.fr>");
        QTest::newRow("doubled blanks") << QString("A  B") << QString(" Jean  ") << QString("Dupont")
                                        << QString("\"A B - Jean Dupont\" <j@x.fr>");
        QTest::newRow("no name at all: bare address") << QString() << QString() << QString() << QString("j@x.fr");
    }
    void mailRecipient()
    {
        QFETCH(QString, company);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, entry);
        QCOMPARE(MailRecipient(company, first, last, "j@x.fr"), entry);
    }

    // The joined recipient list is encoded as one component, so '&', the commas (the one between
    // entries too), quotes, blanks, angle brackets, '@' and the UTF-8 bytes of é and è are all
    // percent-escaped.
    void mailtoUrlIsOneEncodedComponent()
    {
        const QUrl url = MailtoUrl({MailRecipient("Durand & Fils, SA", "Hélène", "Roy", "h.roy@durand.fr"),
                                    MailRecipient("Durand & Fils, SA", "Paul", "Roy", "p@durand.fr")});
        QCOMPARE(url.toEncoded(),
                 QByteArray("mailto:%22Durand%20%26%20Fils%2C%20SA%20-%20H%C3%A9l%C3%A8ne%20Roy%22%20%3Ch.roy%40durand.fr"
                            "%3E%2C%22Durand%20%26%20Fils%2C%20SA%20-%20Paul%20Roy%22%20%3Cp%40durand.fr%3E"));
        QCOMPARE(url.scheme(), QString("mailto"));
    }

    // Each of the three markers is removed wherever it stands, not only at the front.
    void markersAnywhereGo() { QCOMPARE(EmailWithoutMarkers("§j°e£@x.fr"), QString("je@x.fr")); }
};

MEROVANT_TEST(RowCopyTest)
#include "tst_rowcopy.moc"
