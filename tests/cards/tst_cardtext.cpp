// The card text: writer and reader, byte-exact with the format.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "core/Localisation.h"

#include <QTemporaryDir>
#include <QTest>

using cards::CardTable;
using namespace cardtest;

namespace {

// Lookup hook for Localisation that gives English text for the twelve card labels and headings by
// key, and returns the French text it is handed for any other key. The third argument is ignored.
QString englishLabels(const QString& key, const QString& french, const QString&)
{
    // Built once, on the first call. Any key missing here falls back to the French default in the
    // line below.
    static const QHash<QString, QString> en = {
        {QStringLiteral("Localisation.StTextCodeClient"), QStringLiteral("Customer Code :")},
        {QStringLiteral("Localisation.StTextType"), QStringLiteral("Kind :")},
        {QStringLiteral("Localisation.StTextRang"), QStringLiteral("Rank :")},
        {QStringLiteral("Localisation.StTextSiteWeb"), QStringLiteral("Web Site :")},
        {QStringLiteral("Localisation.StTextIdCodeAcces"), QStringLiteral("Id - Access Code :")},
        {QStringLiteral("Localisation.Pref_StTextFormatDate"), QStringLiteral("Date format :")},
        {QStringLiteral("Localisation.StTextMarques"), QStringLiteral("Brands /Qualif :")},
        {QStringLiteral("Localisation.StTextSte"), QStringLiteral("Companies and their many establishments :")},
        {QStringLiteral("Localisation.StTextContacts"), QStringLiteral("Contacts :")},
        {QStringLiteral("Localisation.StTextNotes"), QStringLiteral("Notes :")},
        {QStringLiteral("Localisation.StTextRapports"), QStringLiteral("Reports :")},
        {QStringLiteral("Localisation.StTextAutres"), QStringLiteral("Others :")},
    };
    // QHash::value with a default returns the French text unchanged, so keys outside this table
    // keep their French label.
    return en.value(key, french);
}

// The value of one array of card n, as text, by the array's name.
QString fieldOf(const CardTable& t, qint32 n, const QString& name)
{
    // Maps an array name to the CardTable member that holds it, as a pointer into t. The map is
    // rebuilt on each call, so it always points at the table passed in.
    const QHash<QString, const QList<QString>*> texts = {
        {QStringLiteral("CP_NomFich"), &t.CP_NomFich},       {QStringLiteral("CP_CodeClient"), &t.CP_CodeClient},
        {QStringLiteral("CP_Type"), &t.CP_Type},             {QStringLiteral("CP_Rang"), &t.CP_Rang},
        {QStringLiteral("CP_SiteWeb"), &t.CP_SiteWeb},       {QStringLiteral("CP_AccesId"), &t.CP_AccesId},
        {QStringLiteral("CP_AccesCd"), &t.CP_AccesCd},       {QStringLiteral("CP_Marque"), &t.CP_Marque},
        {QStringLiteral("CPEtsNom"), &t.CPEtsNom},           {QStringLiteral("CPEtsCodePost"), &t.CPEtsCodePost},
        {QStringLiteral("CPEtsVille"), &t.CPEtsVille},       {QStringLiteral("CPEtsGps"), &t.CPEtsGps},
        {QStringLiteral("CPPersFnct"), &t.CPPersFnct},       {QStringLiteral("CPPersPrenom"), &t.CPPersPrenom},
        {QStringLiteral("CPPersNom"), &t.CPPersNom},         {QStringLiteral("CPPersDateId"), &t.CPPersDateId},
        {QStringLiteral("CP_ChiAff"), &t.CP_ChiAff},
    };
    // QList::value returns an empty string for a card number out of range, so a missing card
    // compares as empty rather than crashing.
    if (name == QLatin1String("CP_Note"))
        return t.CP_Note.value(n);
    if (name == QLatin1String("CP_Rapport"))
        return t.CP_Rapport.value(n);
    // The date order is a qint16, so it is turned into text for comparison with the expected
    // "name=value" string.
    if (name == QLatin1String("CP_NoFormDate"))
        return QString::number(t.CP_NoFormDate.value(n));
    // Reads the last birth entry of the whole table, not one tied to card n. An invalid QDateTime
    // prints as an empty string, which is what "LastBirth=" rows expect. An empty table gives "-".
    if (name == QLatin1String("LastBirth"))
        return t.TabDateNaiss.isEmpty() ? QStringLiteral("-")
                                        : t.TabDateNaiss.last().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const auto* list = texts.value(name);
    // An unknown name gives a marker that no expected value holds, so a misspelt field in a test
    // row fails instead of passing.
    return list ? list->value(n) : QStringLiteral("<unknown field %1>").arg(name);
}

} // namespace

// Checks CardTable's card text both ways. CreerTxtFiche must write the golden files byte for byte.
// CreerTabFiche must read those files, and many hand-edited variants of them, back into the same
// arrays. Further tests cover damaged-file flags, birth-date indexes and labels in another
// language.
class CardTextTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Reads text as a card file into t and returns the new card's number.
    qint32 readCard(CardTable& t, const QByteArray& text, const QString& revenue = {})
    {
        // Every read reuses the same file name, so each call overwrites the file read before.
        const QString path = m_dir.filePath(QStringLiteral("card.txt"));
        writeBytes(path, text);
        // CreerTabFiche appends one card, and FinFiches is then its number. The first card of an
        // empty table gives 0; with one card already present it gives 1.
        t.CreerTabFiche(QStringLiteral("card"), path, revenue, CardTable::SepSections());
        return t.FinFiches;
    }

private Q_SLOTS:
    void init()
    {
        // Installs a fresh test platform that records message boxes, so each test can check that
        // no dialog was raised.
        merovant_test::installTestPlatform();
        // Starts every test with French labels. A hook left over from another test would change
        // every label line.
        Localisation::setLookupHook(nullptr);
        QVERIFY(m_dir.isValid());
    }
    // Clears the hook again, so that a failure in the English test does not leave English labels
    // for the tests that follow.
    void cleanup() { Localisation::setLookupHook(nullptr); }

    void writerMatchesGoldenFiles_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<bool>("full");
        QTest::newRow("empty card, 17 lines") << QStringLiteral("card_empty.txt") << false;
        QTest::newRow("two establishments, two persons, notes, reports") << QStringLiteral("card_full.txt") << true;
    }
    void writerMatchesGoldenFiles()
    {
        QFETCH(QString, golden);
        QFETCH(bool, full);
        CardTable t;
        appendEmptyCard(t, QStringLiteral("before")); // the card written is not card 0
        // The card under test is number 1 in both rows, so a writer that ignored its argument and
        // wrote card 0 would not match.
        full ? appendFullCard(t) : appendEmptyCard(t);
        const QByteArray expected = readBytes(dataPath(golden));
        // Guards against a missing golden file: it would read as empty, and the comparison would
        // then say nothing useful.
        QVERIFY(!expected.isEmpty());
        // Compared as UTF-8 bytes, so line ends, TABs and the fill of each heading must all match
        // exactly.
        QCOMPARE(t.CreerTxtFiche(1).toUtf8(), expected);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    // write → read → write gives the same bytes, and the values come back.
    void readBackGivesTheSameCard()
    {
        const QByteArray golden = readBytes(dataPath(QStringLiteral("card_full.txt")));
        CardTable t;
        appendEmptyCard(t);
        t.TabDateNaiss.append(QDateTime()); // entries already used by other cards
        t.NbDateNaissSupp = 1;
        // The empty card and the extra birth entry occupy index 0, so the card read is card 1.
        const qint32 n = readCard(t, golden);
        QCOMPARE(n, 1);
        QCOMPARE(t.CreerTxtFiche(n).toUtf8(), golden);
        QCOMPARE(t.CP_NomFich[n], QStringLiteral("card"));
        QCOMPARE(t.CP_AccesId[n], QStringLiteral("dupont"));
        QCOMPARE(t.CP_AccesCd[n], QStringLiteral("!|{v!t!]{d{p!c"));
        // Establishment values are each led by a TAB: an empty first value, then "Bâtiment B" for
        // the second establishment.
        QCOMPARE(t.CPEtsRuZip[n], QStringLiteral("\tBâtiment B\t"));
        QCOMPARE(t.CPPersDateId[n], QStringLiteral("\t1\t2"));
        // The read appends one birth entry per person, after the one already present: index 1
        // holds Jean's date and index 2, with no date, belongs to the second person. This matches
        // CPPersDateId "\t1\t2".
        QCOMPARE(t.TabDateNaiss.size(), 3);
        QCOMPARE(t.TabDateNaiss[1], QDateTime(QDate(1970, 3, 5), QTime(12, 0)));
        QVERIFY(!t.TabDateNaiss[2].isValid());
        QCOMPARE(t.CP_Note.at(n), QStringLiteral("Client fidèle.\nRelancer en mars."));
        QVERIFY(t.CP_DateModif[n].isValid());
        QVERIFY(t.damagedCards.isEmpty());
        // After a read, the count check must find nothing to report; the empty message list checks
        // this.
        t.CtrlNbFiches(QStringLiteral("test"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void emptyCardReadsAsEmpty()
    {
        CardTable t;
        const qint32 n = readCard(t, readBytes(dataPath(QStringLiteral("card_empty.txt"))));
        // An empty table gets card number 0.
        QCOMPARE(n, 0);
        for (const auto* list : {&t.CP_CodeClient, &t.CP_Type, &t.CP_Rang, &t.CP_SiteWeb, &t.CP_AccesId,
                                 &t.CP_AccesCd, &t.CP_Marque, &t.CPEtsNom, &t.CPEtsGps, &t.CPPersFnct,
                                 &t.CPPersDateId, &t.CP_ChiAff})
            QVERIFY(list->at(0).isEmpty());
        QVERIFY(t.CP_Note.at(0).isEmpty());
        QVERIFY(t.CP_Rapport.at(0).isEmpty());
        // The golden file writes date order 1, and the reader keeps it.
        QCOMPARE(t.CP_NoFormDate[0], qint16(1));
        // The card has no persons, so no birth entry is appended.
        QVERIFY(t.TabDateNaiss.isEmpty());
    }

    // Files that differ from what the writer makes but hold the same card.
    void readerToleratesVariants_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each row below starts from the golden full card, and its read-back must still write that
        // golden text exactly.
        const QByteArray g = readBytes(dataPath(QStringLiteral("card_full.txt")));
        const QByteArray dashes(50, '-');
        QByteArray t;

        t = g;
        QTest::newRow("CR LF line ends") << t.replace("\n", "\r\n");
        t = g;
        QTest::newRow("lone CR line ends") << t.replace("\n", "\r");
        t = g;
        // Heading lines begin with '=', so this removes the blank line before each heading.
        t.replace("\n\n=", "\n=");
        // The empty line before the closing heading is the reports' own line end.
        t.insert(t.lastIndexOf("\n" + QByteArray(14, '=')), '\n');
        QTest::newRow("no empty line before headings") << t;

        t = g;
        // The labels are replaced, some without a colon. The reader must therefore find each value
        // by the TAB after the label, not by the label's words.
        t.replace("Code Client :", "Customer code:").replace("Type :", "Kind").replace("Rang :", "Rank")
            .replace("Id - Code d'accès :", "Access").replace("Format date :", "Date order");
        // Heading words and fill lengths change, and the Contacts heading loses its words
        // altogether. Sections must still be found in the same order.
        t.replace("Marques /Qualif :==================", "Brands=")
            .replace("Entreprises :======================", "Companies :===================================")
            .replace("Contacts :=========================", "")
            .replace("Notes :============================", " Notes")
            .replace("Rapports :=========================", "Reports :=====");
        QTest::newRow("other language, other heading fills") << t;

        t = g;
        // The first two lines double the separators between establishments and between persons.
        // The next ones add a separator just after the Contacts heading and one just before the
        // Notes heading.
        t.replace("48.86870,2.33170\n" + dashes, "48.86870,2.33170\n" + dashes + "\n" + dashes);
        t.replace("5/03/1970\n" + dashes, "5/03/1970\n" + dashes + "\n" + dashes);
        t.replace("Contacts :=========================\n",
                  "Contacts :=========================\n" + dashes + "\n");
        t.replace("\n\n============== Notes", "\n" + dashes + "\n\n============== Notes");
        QTest::newRow("doubled, leading and trailing block separators") << t;

        t = g;
        // A separator line only needs to start with the 50 dashes; any text after them is ignored.
        t.replace("\n" + dashes + "\nDupont Lyon", "\n" + dashes + "---------- anything\nDupont Lyon");
        QTest::newRow("longer separator line with text after it") << t;

        // Text and headings after the closing section must not reach the Others value or any other
        // field.
        t = g + "stray text after the closing heading\n============== More :==\nx\n";
        QTest::newRow("text after the closing section") << t;

        // A hand edit or another tool separates a label from its value by a
        // TAB alone, or keeps the blank on one side only.
        t = g;
        QTest::newRow("bare TABs as separators") << t.replace(" \t ", "\t");
        t = g;
        QTest::newRow("blank before the TAB only") << t.replace(" \t ", " \t");
        t = g;
        QTest::newRow("blank after the TAB only") << t.replace(" \t ", "\t ");
        t = g;
        QTest::newRow("two blanks each side of the TAB") << t.replace(" \t ", "  \t  ");
        t = g;
        // These literals are UTF-8 no-break spaces, which the reader must treat like blanks beside
        // the TAB.
        QTest::newRow("no-break spaces beside the TAB") << t.replace(" \t ", "\u00A0\t\u00A0");
        t = g;
        QTest::newRow("blanks and no-break spaces beside the TAB") << t.replace(" \t ", " \u00A0 \t\u00A0 ");
        // Blanks a hand edit leaves at either end of a line belong to no value:
        // "C-0042  " would be a client code apart from "C-0042".
        t = g;
        t.replace("C-0042\n", "C-0042  \n").replace("4☆\n", "4☆ \n").replace("shop.dupont.fr\n", "shop.dupont.fr \n")
            .replace("\t 1\n", "\t 1   \n").replace("Paris\n", "Paris \n").replace("Jean \t Dupont\n", "Jean \t Dupont  \n");
        QTest::newRow("blanks at the end of the line") << t;
        t = g;
        // Mixes U+00A0 and ordinary blanks at line ends in header, establishment and person lines.
        t.replace("C-0042\n", "C-0042\u00A0\n").replace("4☆\n", "4☆ \u00A0\n").replace("\t Lyon\n", "\t Lyon\u00A0 \u00A0\n")
            .replace("Martin\n", "Martin\u00A0\n");
        QTest::newRow("no-break spaces at the end of the line") << t;
        t = g;
        // Leading blanks before a postal code or a first name must not become part of the value.
        t.replace("\n75002 \t", "\n 75002 \t").replace("\nJean \t", "\n\u00A0 Jean \t");
        QTest::newRow("blanks at the start of the line") << t;

        // A line that holds one value loses its ends as a field does: a birth
        // date read with them would be no date, and a marked e-mail no longer
        // marked, so that closing the card would drop them.
        const struct {
            const char* name;
            QByteArray value;
        } oneValueLines[] = {
            {"brands", "Acme    Zénith"},
            {"establishment name", "Dupont SA"},
            {"street", "12 rue de la Paix"},
            {"second address line", "Bâtiment B"},
            {"country", "France"},
            {"GPS position", "48.86870,2.33170"},
            {"marked GPS position", "§45.76400,4.83570"},
            {"function", "Gérant"},
            {"phone", "01 42 00 00 00"},
            {"mobile", "06 12 34 56 78"},
            {"e-mail", "jean@dupont.fr"},
            {"marked e-mail", "°elodie@dupont.fr"},
            {"birth date", "5/03/1970"},
        };
        const struct {
            const char* name;
            QByteArray before, after;
        } ends[] = {
            {"blanks at both ends", "  ", "  "},
            {"a blank before", " ", ""},
            {"no-break spaces at both ends", "\u00A0", "\u00A0\u00A0"},
            {"blanks and no-break spaces at both ends", " \u00A0 ", "\u00A0 "},
            {"TABs and blanks at both ends", "\t ", " \t"},
        };
        // Every one-value line is tried with every kind of padding: 13 × 5 gives 65 rows.
        for (const auto& line : oneValueLines)
            for (const auto& e : ends) {
                t = g;
                // Makes sure the golden still holds the value on a line of its own. Otherwise the
                // replace would do nothing and the row would pass without testing anything.
                QVERIFY(t.contains("\n" + line.value + "\n"));
                t.replace("\n" + line.value + "\n", "\n" + e.before + line.value + e.after + "\n");
                QTest::addRow("%s, %s", line.name, e.name) << t;
            }
        t = g;
        // Empty lines filled with blanks or no-break spaces must still read as empty values, not
        // as text.
        t.replace("Saint-Antoine\n\n", "Saint-Antoine\n \u00A0 \n")
            .replace("Martin\n\n\n", "Martin\n  \n\u00A0\n")
            .replace("°elodie@dupont.fr\n\n", "°elodie@dupont.fr\n \u00A0\n");
        QTest::newRow("empty values made of blanks and no-break spaces") << t;
    }
    void readerToleratesVariants()
    {
        QFETCH(QByteArray, text);
        CardTable t;
        const qint32 n = readCard(t, text);
        // Whatever the variant, writing the card read from it must give the golden bytes.
        QCOMPARE(t.CreerTxtFiche(n).toUtf8(), readBytes(dataPath(QStringLiteral("card_full.txt"))));
    }

    // What the reader takes from texts that the writer would not make.
    void readerFieldValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected"); // "field=value" pairs separated by "|"
        const QByteArray h2 = "\n\n============== Marques /Qualif :==================\n";

        // Builds a minimal header whose access line carries the given value, with date order 1 and
        // no sections after it.
        const auto access = [&](const char* value) {
            return QByteArray("Code Client : \t \nType : \t  \t  \t Rang : \t \nSite Web : \t \nId : \t ") + value +
                   "\nFormat date : \t 1\n";
        };
        // Exactly one colon splits the value: "abc:XyZ" gives id "abc" and code "XyZ".
        QTest::newRow("access id and code") << access("abc:XyZ") << "CP_AccesId=abc|CP_AccesCd=XyZ";
        QTest::newRow("access lone colon") << access(":") << "CP_AccesId=|CP_AccesCd=";
        // Without a colon, the id is read as ":" and the code as empty. Two colons give the same
        // result, while an empty value leaves both empty.
        QTest::newRow("access without colon") << access("abc") << "CP_AccesId=:|CP_AccesCd=";
        QTest::newRow("access with two colons") << access("a:b:c") << "CP_AccesId=:|CP_AccesCd=";
        QTest::newRow("access code only") << access(":XyZ") << "CP_AccesId=|CP_AccesCd=XyZ";
        QTest::newRow("access empty") << access("") << "CP_AccesId=|CP_AccesCd=";

        // With no headings, only the header is read. Extra TAB fields are dropped: on the type
        // line, "Pro" is the type and "5☆" after "R" is the rank. No date-order line gives 0.
        QTest::newRow("no heading at all: header only")
            << QByteArray("C \t X42 \t ignored\nT \t Pro \t  \t R \t 5☆ \t more\nW \t www.x.fr\n")
            << "CP_CodeClient=X42|CP_Type=Pro|CP_Rang=5☆|CP_SiteWeb=www.x.fr|CP_NoFormDate=0|CPEtsNom=|CP_Note=";
        // Lines without a TAB give empty values, not the whole line.
        QTest::newRow("labels missing: no separator on a line")
            << QByteArray("X42\nPro\n") << "CP_CodeClient=|CP_Type=|CP_Rang=";
        // Text, a fraction and an out-of-range number all give date order 1, while an empty value
        // gives 0.
        QTest::newRow("date order not a number") << access("").replace("\t 1\n", "\t abc\n") << "CP_NoFormDate=1";
        QTest::newRow("date order with a fraction") << access("").replace("\t 1\n", "\t 4.9\n") << "CP_NoFormDate=1";
        QTest::newRow("date order left empty") << access("").replace("\t 1\n", "\t \n") << "CP_NoFormDate=0";
        QTest::newRow("date order out of range read day first") << access("").replace("\t 1\n", "\t 9\n") << "CP_NoFormDate=1";

        // The card's order 2 reads "1970/03/05" year first, although the program-wide order was
        // set otherwise. A date with no time gets 12:00. Person values are each led by a TAB.
        QTest::newRow("birth date in the card's own order")
            << access("").replace("\t 1\n", "\t 2\n") + h2 + "\n============== E :==\n\n============== C :==\n"
                   "Gérant\nJean \t Dupont\n\n\n\n1970/03/05\n"
            << "CPPersFnct=\tGérant|CPPersPrenom=\tJean|CPPersNom=\tDupont|CPPersDateId=\t0|"
               "LastBirth=1970-03-05 12:00:00";
        // 31 April does not exist. An entry is still appended and indexed at 0, but it holds no
        // valid date.
        QTest::newRow("invalid birth date gives an entry without date")
            << access("") + h2 + "\n============== E :==\n\n============== C :==\nX\n\n\n\n\n31/04/2024\n"
            << "CPPersDateId=\t0|LastBirth=";
        // A person block with only its function line still gives an empty name and its own birth
        // entry.
        QTest::newRow("short person block")
            << access("") + h2 + "\n============== E :==\n\n============== C :==\nChef\n"
            << "CPPersFnct=\tChef|CPPersNom=\t|CPPersDateId=\t0|LastBirth=";
        QTest::newRow("brands: only the first line")
            << access("") + h2 + "Acme    Zénith\nsecond line\n" << "CP_Marque=Acme    Zénith";
        // Notes "A\n\nB\n\n\n" lose every trailing LF. Reports "R1\n\n\n" lose only the LF that
        // ends at the next heading, leaving "R1\n\n".
        QTest::newRow("notes lose every trailing LF, reports keep theirs")
            << access("") + h2 + "\n============== E :==\n\n============== C :==\n\n============== N :==\nA\n\nB\n\n\n"
                   "\n============== R :==\nR1\n\n\n============== A :==\n"
            << "CP_Note=A\n\nB|CP_Rapport=R1\n\n";
        // With no closing heading, the reports run to the end of the file, final LF included.
        QTest::newRow("reports without closing heading run to the end")
            << access("") + h2 + "\n============== E :==\n\n============== C :==\n\n============== N :==\n"
                   "\n============== R :==\nR1\nR2\n"
            << "CP_Rapport=R1\nR2\n";
        // A file cut off inside the first heading leaves every section empty, with no error.
        QTest::newRow("truncated after a heading")
            << access("") + "\n============== Marques" << "CP_Marque=|CPEtsNom=";
        // The postal line keeps its first two TAB fields as postal code and town and drops the
        // third. The GPS value comes from the sixth line of the block.
        QTest::newRow("establishment line 4 fields")
            << access("") + h2 + "\n============== E :==\nN\nR\nZ\n75002 \t Paris \t extra\nFR\n1,2\n"
            << "CPEtsNom=\tN|CPEtsCodePost=\t75002|CPEtsVille=\tParis|CPEtsGps=\t1,2";
    }
    void readerFieldValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        CardTable t;
        cards::DefPosJMA(0, false); // the program-wide order differs from the card's
        const qint32 n = readCard(t, text);
        QCOMPARE(n, 0);
        // Each pair splits at its first '=', so values may themselves contain '=' but not '|'.
        for (const QString& pair : expected.split(QLatin1Char('|'))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(eq);
            QCOMPARE(fieldOf(t, n, name), pair.mid(eq + 1));
        }
        // None of these odd inputs may raise a message box.
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void revenueFileIsReadWithoutTrailingLfs()
    {
        const QString rev = m_dir.filePath(QStringLiteral("card_$.txt"));
        // The revenue file has a CR LF and three trailing LFs. The reader keeps an LF for the CR
        // LF and drops every trailing LF.
        writeBytes(rev, "2024-0\tTotal\t100\r\nVentes\t100\n\n\n");
        CardTable t;
        const qint32 n = readCard(t, readBytes(dataPath(QStringLiteral("card_empty.txt"))), rev);
        QCOMPARE(t.CP_ChiAff[n], QStringLiteral("2024-0\tTotal\t100\nVentes\t100"));
        // A card read without a revenue path gets an empty value, not the previous card's.
        const qint32 m = readCard(t, readBytes(dataPath(QStringLiteral("card_empty.txt"))));
        QVERIFY(t.CP_ChiAff[m].isEmpty());
    }

    // A file that cannot be read still gives its card, which is flagged.
    void unreadableFileGivesAnEmptyFlaggedCard()
    {
        CardTable t;
        appendFullCard(t);
        // The path does not exist, yet the card is still appended at number 1 under the given
        // name.
        t.CreerTabFiche(QStringLiteral("Gone"), m_dir.filePath(QStringLiteral("missing.txt")), QString(),
                        CardTable::SepSections());
        QCOMPARE(t.FinFiches, 1);
        QCOMPARE(t.CP_NomFich[1], QStringLiteral("Gone"));
        QVERIFY(!t.CP_DateModif[1].isValid());
        // An unreadable file gives date order 0 and no person indexes, unlike the empty golden
        // card with its order 1.
        QCOMPARE(t.CP_NoFormDate[1], qint16(0));
        QVERIFY(t.CPPersDateId[1].isEmpty());
        // The card is flagged by name, and the table still passes the count check without any
        // message.
        QCOMPARE(t.damagedCards, QStringList{QStringLiteral("Gone")});
        t.CtrlNbFiches(QStringLiteral("test"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void damagedFilesAreReadAndFlagged_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("codeClient");
        // \xE9 and \xFF are not valid UTF-8 and are dropped, while \xC3\xA9 is kept as é.
        QTest::newRow("invalid UTF-8 bytes dropped") << QByteArray("C \t Soci\xE9t\xC3\xA9 \xFF\x41\n") << "Socité A";
        // The explicit length 9 keeps the NUL byte and the 'B' after it. The NUL is kept in the
        // value, and the card is still flagged.
        QTest::newRow("NUL bytes: not a text") << QByteArray("C \t A\0B\n", 9) << QStringLiteral("A") + QChar(0) + "B";
    }
    void damagedFilesAreReadAndFlagged()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, codeClient);
        CardTable t;
        const qint32 n = readCard(t, text);
        QCOMPARE(t.CP_CodeClient[n], codeClient);
        QCOMPARE(t.damagedCards, QStringList{QStringLiteral("card")});
    }

    // Such a card is not written over by any road until its file has been
    // written whole once, which clears the flag.
    void aWrittenFileClearsTheFlag()
    {
        CardTable t;
        const qint32 n = readCard(t, QByteArray("C \t Soci\xE9t\xE9\n"));
        appendFullCard(t);
        // The damaged card n may not be rewritten, while the sound full card appended after it
        // may.
        QVERIFY(!t.MayRewrite(n));
        QVERIFY(t.MayRewrite(t.FinFiches));
        // Numbers outside 0..FinFiches are refused.
        QVERIFY(!t.MayRewrite(-1));
        QVERIFY(!t.MayRewrite(t.FinFiches + 1));
        t.CardFileWritten(t.FinFiches); // another card's write leaves the flag
        QVERIFY(!t.MayRewrite(n));
        // Writing the damaged card's own file lifts its flag and removes it from damagedCards.
        t.CardFileWritten(n);
        QVERIFY(t.MayRewrite(n));
        QVERIFY(t.damagedCards.isEmpty());
    }

    // An index that does not address TabDateNaiss is reported; an entry
    // without date is appended and the birth line stays empty, at each write.
    void writerReportsBadBirthIndex()
    {
        CardTable t;
        CardValues v;
        v.nomFich = QStringLiteral("X");
        v.persFnct = QStringLiteral("\tChef");
        // The index -1 cannot address the empty TabDateNaiss, whose valid range is 0 to size - 1,
        // which is -1 here.
        v.persDateId = QStringLiteral("\t-1");
        appendCard(t, v);
        auto& boxes = merovant_test::testPlatform().dialogs.plainMessages;
        // The first write reports the bad index once and appends one entry without a date.
        const QString first = t.CreerTxtFiche(0);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith(QStringLiteral("Error ! Please contact the authors, CreerTxtFiche\n")));
        QVERIFY(boxes[0].contains(QStringLiteral("\nShould be ≥ 0 and ≤ -1\n")));
        QVERIFY(boxes[0].endsWith(QStringLiteral("\nTampNbre = -1")));
        QCOMPARE(t.TabDateNaiss.size(), 1);
        // The name line keeps its " \t " separator with empty values, and the birth line is
        // written empty.
        QVERIFY(first.contains(QStringLiteral("\nChef\n \t \n\n\n\n\n\n============== Notes")));
        t.CreerTxtFiche(0);
        // The stored index stays "\t-1", so each later write reports it again and appends another
        // entry.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(t.TabDateNaiss.size(), 2);
        QCOMPARE(t.CPPersDateId[0], QStringLiteral("\t-1"));
    }

    // Birth-date indexes are 32-bit: entries past 32,767 keep their dates.
    void birthIndexesBeyondSixteenBits()
    {
        CardTable t;
        // Indexes up to 39999 exist; the date sits beyond what a 16-bit index could reach.
        t.TabDateNaiss.resize(40000);
        t.TabDateNaiss[39999] = QDateTime(QDate(1980, 12, 31), QTime(12, 0));
        CardValues v;
        v.persFnct = QStringLiteral("\tChef");
        v.persDateId = QStringLiteral("\t39999");
        appendCard(t, v);
        // Written in day/month/year order, with no time, since the time is 12:00.
        QVERIFY(t.CreerTxtFiche(0).contains(QStringLiteral("\n31/12/1980\n")));
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("big.txt"));
        writeBytes(path, t.CreerTxtFiche(0).toUtf8());
        t.CreerTabFiche(QStringLiteral("big"), path, QString(), CardTable::SepSections());
        // Reading the file appends its birth entry at index 40000, after the 40000 entries already
        // there.
        QCOMPARE(t.CPPersDateId[1], QStringLiteral("\t40000"));
        QCOMPARE(t.TabDateNaiss[40000].date(), QDate(1980, 12, 31));
    }

    void cardNumberOutOfRangeWritesNothing()
    {
        CardTable t;
        appendEmptyCard(t);
        // Card numbers past FinFiches or below 0 give a null string, and each raises one message
        // box.
        QVERIFY(t.CreerTxtFiche(1).isNull());
        QVERIFY(t.CreerTxtFiche(-1).isNull());
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages.size(), 2);
    }

    // Labels follow the language; line positions and heading lengths do not.
    void otherLanguageChangesOnlyLabels()
    {
        // Only the lookup hook changes; the card values are the same as those in the French golden
        // file.
        Localisation::setLookupHook(&englishLabels);
        CardTable t;
        appendFullCard(t);
        const QString text = t.CreerTxtFiche(0);
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QStringList french =
            QString::fromUtf8(readBytes(dataPath(QStringLiteral("card_full.txt")))).split(QLatin1Char('\n'));
        // Both texts have the same number of lines, so each line can be compared with the French
        // line at the same position.
        QCOMPARE(lines.size(), french.size());
        QCOMPARE(lines[0], QStringLiteral("Customer Code : \t C-0042"));
        QCOMPARE(lines[1], QStringLiteral("Kind : \t Cl \t  \t Rank : \t 4☆"));
        for (int i = 0; i < lines.size(); ++i) {
            if (french[i].startsWith(QStringLiteral("=============="))) {
                QVERIFY2(lines[i].startsWith(QStringLiteral("============== ")), qPrintable(lines[i]));
                // Every heading line stays 50 characters long, whatever the length of its label.
                QCOMPARE(lines[i].size(), 50);
            } else if (i >= 5) {
                QCOMPARE(lines[i], french[i]);
            }
        }
        // A heading text too long for the line is cut, with no fill after it.
        QVERIFY(lines.contains(QStringLiteral("============== Companies and their many establishm")));

        // It reads back as the same card under the French labels.
        Localisation::setLookupHook(nullptr);
        // The English text is read back under French labels. The reader relies on no label or
        // heading words, so the card must write the French golden bytes again.
        const qint32 n = readCard(t, text.toUtf8());
        QCOMPARE(t.CreerTxtFiche(n).toUtf8(), readBytes(dataPath(QStringLiteral("card_full.txt"))));
    }
};

MEROVANT_TEST(CardTextTest)
#include "tst_cardtext.moc"
