/*
 * Checks the French text table of Localisation and the text-cutting helpers of Fncts that the
 * program builds on it. TestLocalisationTable walks Localisation::allTexts() to hold names, kinds,
 * counts, placeholder marks, separators and exact wording. It also calls every text function
 * through kFunctions, with and without a lookup hook, to show that each one passes its key, French
 * default and language through the hook. TestTextPieces drives FracTexte and MenuLabEt with
 * in-range and out-of-range input and reads the error boxes that the test platform records in
 * dialogs.plainMessages. The lookup hook is process-wide state, so cleanup clears it after every
 * test function of the first class.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Localisation.h"
#include "core/TextPieces.h"
#include "platform/CoopThread.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTest>
#include <QThread>

using merovant_test::testPlatform;
using Localisation::TextKind;

// Registers TextKind with the Qt meta-type system, which QTest::addColumn<TextKind> and QFETCH
// need in order to store the enum in data rows.
Q_DECLARE_METATYPE(TextKind)

namespace {

// Looks a name up by linear search of the table and returns its raw French text. An unknown name
// gives "<missing name>" rather than an empty string, so a comparison against it fails and shows
// the name.
QString textOf(const char* name)
{
    for (const auto& e : Localisation::allTexts())
        if (qstrcmp(e.name, name) == 0)
            return e.frenchText.toString();
    return QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Rows of a popup list: CR, LF and CR LF each end an item.
QStringList popupRows(const QString& list)
{
    QString t = list;
    // CR LF is folded first: "a\r\nb" becomes "a\nb" and two rows, whereas replacing CR alone
    // first would give "a\n\nb" and an empty middle row.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A trailing separator leaves an empty last row, which lists() rejects.
    return t.split(QLatin1Char('\n'));
}

// Every text function, reached by name through the same table the program
// compiles, so that each one can be called here.
struct TextFunction {
    // Table name as spelled in the definition file, matched against allTexts() names by textOf.
    const char* name;
    // Every text function takes the language as its only argument; the calls here pass an empty
    // QString for the default case.
    QString (*fn)(const QString&);
};
// Each MV_TEXT entry of the definition file expands to its name as a string and the address of the
// function of that name, so the array has one element per table entry, in file order;
// everyFunctionGoesThroughTheHook checks its size against allTexts().
const TextFunction kFunctions[] = {
#define MV_TEXT(Name, Kind, Text) {#Name, &Localisation::Name},
#include "texts/UiTexts.def"
#undef MV_TEXT
};

// Shared by recordingHook and the hook test: the three lists grow together, one element per hook
// call, and the test resets the whole record before installing the hook.
struct HookRecord {
    QStringList keys;
    QStringList defaults;
    QStringList languages;
} g_hookRecord;

// Logs each argument and answers "[key]", which no French text equals, so a caller's result shows
// whether it came from the hook.
QString recordingHook(const QString& key, const QString& frenchDefault, const QString& language)
{
    g_hookRecord.keys << key;
    g_hookRecord.defaults << frenchDefault;
    g_hookRecord.languages << language;
    return QLatin1Char('[') + key + QLatin1Char(']');
}

} // namespace

// Tests the table through allTexts() and through the text functions that are compiled from the
// same definition file.
class TestLocalisationTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, even a failed one, so a hook left installed by
    // everyFunctionGoesThroughTheHook cannot change the texts that later tests see.
    void cleanup() { Localisation::setLookupHook(nullptr); }

    void namesAreUniqueAndTellTheirKind()
    {
        QSet<QString> seen;
        for (const auto& e : Localisation::allTexts()) {
            const QString name = QLatin1String(e.name);
            QVERIFY2(!seen.contains(name), e.name);
            seen.insert(name);
            // Suffixes are tested before prefixes, so "Btn_ChGps_HT" counts as a help tag and not
            // as a button; a name that matches no rule must be of kind Other.
            TextKind byName = TextKind::Other;
            if (name.endsWith(QLatin1String("_HT")))
                byName = TextKind::HelpTag;
            else if (name.endsWith(QLatin1String("_TitreCol")))
                byName = TextKind::ColumnTitle;
            else if (name.startsWith(QLatin1String("Txt_")))
                byName = TextKind::Message;
            else if (name.startsWith(QLatin1String("Btn_")))
                byName = TextKind::Button;
            else if (name.startsWith(QLatin1String("Menu_")))
                byName = TextKind::Menu;
            QVERIFY2(e.kind == byName, e.name);
        }
        // The total equals the sum of the per-kind counts in countPerKind_data: 119 + 39 + 34 + 42
        // + 6 + 72 = 312.
        QCOMPARE(seen.size(), 312);
    }

    void countPerKind_data()
    {
        QTest::addColumn<TextKind>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("messages Txt_") << TextKind::Message << 119;
        QTest::newRow("buttons Btn_") << TextKind::Button << 39;
        QTest::newRow("menus Menu_") << TextKind::Menu << 34;
        QTest::newRow("help tags _HT") << TextKind::HelpTag << 42;
        QTest::newRow("column titles _TitreCol") << TextKind::ColumnTitle << 6;
        QTest::newRow("labels, titles, lists, About") << TextKind::Other << 72;
    }
    void countPerKind()
    {
        QFETCH(TextKind, kind);
        QFETCH(int, expected);
        // The bool comparison adds one for each entry of the fetched kind.
        int n = 0;
        for (const auto& e : Localisation::allTexts())
            n += e.kind == kind;
        QCOMPARE(n, expected);
    }

    // Rules every text of the table keeps, whatever its kind.
    void tableWideRules()
    {
        // The default card types are one TAB-separated string, which defaultCardTypes splits.
        const QSet<QString> mayHoldTab = {"Txt_DefDiffTypes"};
        // These two popup lists put CR between their items, as the lists() rows show.
        const QSet<QString> mayHoldCr = {"ListeMois", "PopFDate"};
        for (const auto& e : Localisation::allTexts()) {
            const QString t = e.frenchText.toString();
            const QByteArray where = e.name;
            QVERIFY2(!t.isEmpty(), where);
            QVERIFY2(!t.contains(QChar(0x2021)), where);   // the stored-default mark never reaches callers
            QVERIFY2(!t.contains(QChar(0xFFFD)), where);   // the table file was read as UTF-8
            // Three dots must be written as the single ellipsis character, which exactTexts checks
            // for several texts.
            QVERIFY2(!t.contains(QLatin1String("...")), where);
            // Column titles use TAB between headings, so they are exempt from the TAB rule.
            if (e.kind != TextKind::ColumnTitle && !mayHoldTab.contains(QLatin1String(e.name)))
                QVERIFY2(!t.contains(QLatin1Char('\t')), where);
            if (!mayHoldCr.contains(QLatin1String(e.name)))
                QVERIFY2(!t.contains(QLatin1Char('\r')), where);
            if (e.kind == TextKind::Button) {
                // Worker requests join three captions with TABs and split them again.
                QVERIFY2(!t.contains(QLatin1Char('\t')) && !t.contains(QLatin1Char('\n')), where);
            }
            if (e.kind == TextKind::Menu)
                QVERIFY2(!t.contains(QLatin1Char('&')), where); // no accompanying accelerator
        }
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("marks");
        const QList<QPair<const char*, int>> rows = {
            {"Txt_AideNonDispo", 4},   {"Txt_LignsSelEts", 3},    {"Txt_ImportContacts", 2},
            {"Txt_ImportFichier", 2},  {"Txt_Identifiant", 2},    {"Txt_EmailPasValide", 1},
            {"Txt_EvntLieAfich", 1},   {"Txt_NomEtsExiste", 1},   {"Txt_NomEtsImpVide", 2},
            {"Txt_PbDeplFich", 2},     {"Txt_PbEffFich", 1},      {"Txt_PbExportFiche", 1},
            {"Txt_PbRenomFich", 2},    {"Txt_ProcheDetecte", 1},  {"Txt_ProchePasTrouv", 1},
            {"Txt_SelUnRang", 4},      {"Txt_ShiftAnnul", 2},     {"Txt_SurEffFich", 2},
            {"Txt_SurRecupFiche", 1},  {"Txt_SurVideCorb", 1},
        };
        // The row tag is the text name itself, so a failure names the text.
        for (const auto& [name, marks] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << marks;
        // The two last rows name texts that hold percent signs and must still count no mark.
        QTest::newRow("%%% is no placeholder") << "Txt_PrepEmailNote" << 0;
        QTest::newRow("help tag with % but no mark") << "RdButtCherchTyp_HT" << 0;
    }
    void placeholders()
    {
        QFETCH(QString, name);
        QFETCH(int, marks);
        // Counts marks in the raw French text; the name goes back to Latin-1 because textOf
        // compares C strings.
        QCOMPARE(textOf(name.toLatin1().constData()).count(Fncts::kPlaceholder), marks);
    }

    // Twenty-one texts hold thirty-seven marks; any other text holding one would be
    // shown with a stray "¿%".
    void placeholdersNowhereElse()
    {
        int texts = 0, marks = 0;
        for (const auto& e : Localisation::allTexts()) {
            // Counted on the stored French text rather than through the text functions, so the
            // count does not depend on any hook.
            const int n = int(e.frenchText.count(Fncts::kPlaceholder));
            texts += n > 0;
            marks += n;
            // A mark may appear only in a message; a mark in any other kind fails here.
            if (n > 0)
                QVERIFY2(e.kind == TextKind::Message, e.name);
        }
        QCOMPARE(texts, 22);
        QCOMPARE(marks, 38);
    }

    void columnTitles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QStringList>("hiddenFrom"); // headings of the hidden columns, in order
        QTest::newRow("card list") << Localisation::ListFiche_TitreCol() << 11 << QStringList{"9", "10"};
        QTest::newRow("establishments") << Localisation::ListEts_TitreCol() << 9 << QStringList{"7", "8"};
        QTest::newRow("persons") << Localisation::ListPers_TitreCol() << 10 << QStringList{"7", "8", "9"};
        QTest::newRow("events") << Localisation::ListEvnt_TitreCol() << 6 << QStringList{"3", "4", "5"};
        QTest::newRow("brands") << Localisation::ListMarq_TitreCol() << 5 << QStringList{"3", "4"};
        QTest::newRow("revenue") << Localisation::ListChiAff_TitreCol() << 2 << QStringList{};
    }
    void columnTitles()
    {
        QFETCH(QString, text);
        QFETCH(int, fields);
        QFETCH(QStringList, hiddenFrom);
        // Split on TAB: the card list gives 11 fields, and f.mid(11 - 2) keeps fields 9 and 10,
        // which must read "9" and "10". An empty hiddenFrom, as for revenue, makes mid(fields)
        // empty and matches.
        const QStringList f = text.split(QLatin1Char('\t'));
        QCOMPARE(f.size(), fields);
        QCOMPARE(f.mid(fields - hiddenFrom.size()), hiddenFrom);
        for (const QString& field : f)
            QVERIFY(!field.isEmpty() && field.trimmed() == field);
    }

    void importFormatLineHasFifteenFields()
    {
        // Only the first seven headings of each list are kept, which the column rows show to be
        // the shown ones for both establishments and persons.
        const QStringList ets = Localisation::ListEts_TitreCol().split(QLatin1Char('\t')).mid(0, 7);
        const QStringList pers = Localisation::ListPers_TitreCol().split(QLatin1Char('\t')).mid(0, 7);
        // Seven establishment headings, seven person headings and the web-site button caption give
        // 7 + 7 + 1 = 15 fields, so index 7 is the first person heading.
        const QString line = ets.join(QLatin1Char('\t')) + QLatin1Char('\t') + pers.join(QLatin1Char('\t')) +
                             QLatin1Char('\t') + Localisation::Btn_SiteWeb();
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 15);
        QCOMPARE(fields.first(), QStringLiteral("Établissement"));
        QCOMPARE(fields.at(7), QStringLiteral("Fonction"));
        QCOMPARE(fields.last(), QStringLiteral("Site Web"));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("months, CR") << Localisation::ListeMois() << 12 << "Janvier" << "Décembre";
        QTest::newRow("date orders, CR") << Localisation::PopFDate() << 6 << "Mois/Jour/Année" << "Année/Jour/Mois";
        QTest::newRow("total position, LF") << Localisation::PopPosTotChiAff() << 3 << "En haut" << "En bas";
    }
    void lists()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // Rows are cut after line ends are folded, so CR lists and LF lists are checked the same
        // way.
        const QStringList items = popupRows(text);
        QCOMPARE(items.size(), rows);
        QCOMPARE(items.first(), first);
        QCOMPARE(items.last(), last);
        for (const QString& item : items)
            QVERIFY(!item.isEmpty());
    }

    // Five types of at most three characters, as the preferences require.
    void defaultCardTypes()
    {
        // The braced list is wrapped in parentheses because its commas would otherwise split the
        // QCOMPARE macro arguments.
        QCOMPARE(Localisation::Txt_DefDiffTypes().split(QLatin1Char('\t')),
                 (QStringList{"Cl", "Pr", "Dp", "Fr", "Au"}));
    }

    void exactTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Each row calls the text function while the data function runs, so the comparison covers
        // what the function returns and not only the raw table entry.
        QTest::newRow("single ellipsis") << Localisation::Txt_Attente() << QString(QChar(0x2026));
        QTest::newRow("prefix keeps its blank") << Localisation::Txt_AnneeCA() << "Années CA : ";
        QTest::newRow("count follows directly") << Localisation::Txt_Restant() << "Restant : ";
        QTest::newRow("card title prefix") << Localisation::Txt_FicheTitr() << "Fiche : ";
        QTest::newRow("error prefix") << Localisation::Txt_Erreur() << "Erreur ";
        QTest::newRow("recipient label") << Localisation::StText_Destinat() << "À : ";
        QTest::newRow("label ending in a blank") << Localisation::StTextSsGrpKml()
                                                 << "Créer un groupe Kml différent si rang < à ";
        QTest::newRow("label ending in a colon") << Localisation::StText_Port() << "Port :";
        QTest::newRow("empty line is LF blank LF")
            << Localisation::Txt_ConfAvTri()
            << "Êtes-vous sûr de vouloir trier cette liste ?\n \nCette alerte peut être désactivée dans les préférences.";
        QTest::newRow("plain double quotes, last character")
            << Localisation::Txt_Identifiant()
            << "Ci-dessous vos paramètres d'authentification (à saisir sans les guillemets).\nIdentifiant : \"¿%\"\n"
               "Code d'accès : \"¿%\"";
        QTest::newRow("help tag lines start with a blank")
            << Localisation::RdButtCherchTyp_HT()
            << " • Entrer “\"” en début et/ou en fin de mot comme bloquant (“pom” retournera “pomme”, “pommeau”, "
               "etc., mais “pom\"” non)\n • Entrer “*” ou “%” en début et/ou en fin de mot comme joker (“pom*” "
               "retournera “pomme”, “pommeau”, etc., mais “pom” non)";
        QTest::newRow("four-line help tag")
            << Localisation::Btn_ChGps_HT()
            << "Formate le champ de recherche sur un point Gps\n⌥ clic pour réinitialiser les popups\n⇧ ou ⌃ clic "
               "pour réinitialiser les cases à cocher et les segments\n(même action en sélectionnant le menu "
               "contextuel “Filtrer” ou en pressant ces touches tout en effaçant le champ de recherche)";
        QTest::newRow("lower-case k") << Localisation::Btn_Ok() << "Ok";
        QTest::newRow("button ellipsis") << Localisation::Btn_ChoisirDoss() << "Choisir dossier…";
        QTest::newRow("menu ellipsis") << Localisation::Menu_AppleVMaJ() << "Vérifier les mises à jour…";
        QTest::newRow("File menu title") << Localisation::Menu_Fichier() << "Fichier";
        QTest::newRow("About title") << Localisation::Menu_AppleApropos() << "À propos de Merovant";
        QTest::newRow("card list headings") << Localisation::ListFiche_TitreCol()
                                            << "T\tR\tNom Ets\tCode Postal\tVille\tPays\tCA N\tCA N-1\tD\t9\t10";
        QTest::newRow("attachment label") << Localisation::StText_PJ() << QString(QChar(0x050E)) + " :";
        QTest::newRow("rank refusal") << Localisation::Txt_SelUnRang()
                                      << "Vous devez sélectionner soit un rang de 1 à 5 ☆, soit “¿%”, “¿%”, “¿%” ou “¿%”.";
        QTest::newRow("copyright names the program") << Localisation::Infos_StTextCopRight() << " © 2026 Merovant";
    }
    void exactTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void aboutTextParagraphs()
    {
        // The seven lines holding a single blank split the text into eight paragraphs; each one
        // comes from LF blank LF, as in Txt_ConfAvTri.
        const QStringList lines = Localisation::Infos_Texte().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 20);
        for (int i : {1, 3, 5, 10, 12, 14, 17})
            QCOMPARE(lines.at(i), QStringLiteral(" "));
        QVERIFY(lines.first().startsWith(QLatin1String("Cette application est un petit logiciel de GRC")));
        QVERIFY(lines.last().endsWith(QStringLiteral("suite à l'utilisation de ce logiciel.")));
    }

    // The deletion hint names the third and second buttons through the same table.
    void filledShiftHint()
    {
        // This class has no init, so the test platform is installed here before its dialog record
        // is read at the end.
        merovant_test::installTestPlatform();
        const QString t = Localisation::Txt_ShiftAnnul();
        // Txt_ShiftAnnul holds two marks, so its three pieces surround the two captions: piece 1,
        // "Supprimer tous", piece 2, "Ne pas supprimer", piece 3.
        const QString filled = Fncts::FracTexte(t, 1) + Localisation::Btn_SuppTous() + Fncts::FracTexte(t, 2) +
                               Localisation::Btn_NePasSupp() + Fncts::FracTexte(t, 3);
        QCOMPARE(filled, QStringLiteral("Cliquez “Supprimer tous” pour les éventuels suivants.\nPresser ⇧ tout en "
                                        "cliquant “Ne pas supprimer” pour tout annuler."));
        // In-range parts must raise no error box.
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
    }

    // Each function asks the hook exactly once, under its own key, with its own
    // French default and the caller's language, and returns the hook's answer.
    void everyFunctionGoesThroughTheHook()
    {
        // A text added to the table without its function, or the reverse, fails here before any
        // call is made.
        QCOMPARE(std::size(kFunctions), Localisation::allTexts().size());
        // Clears all three lists, so the size check below counts only the calls made by this loop.
        g_hookRecord = {};
        Localisation::setLookupHook(&recordingHook);
        int i = 0;
        for (const auto& f : kFunctions) {
            const QString key = QStringLiteral("Localisation.") + QLatin1String(f.name);
            // The empty language reaches the hook as an empty QString, and the result must be
            // exactly the hook's "[key]".
            QCOMPARE(f.fn(QString()), QLatin1Char('[') + key + QLatin1Char(']'));
            // One hook call per function: a function that called the hook twice, or not at all,
            // would break the count.
            QCOMPARE(g_hookRecord.keys.size(), i + 1);
            QCOMPARE(g_hookRecord.keys.last(), key);
            QCOMPARE(g_hookRecord.defaults.last(), textOf(f.name));
            QCOMPARE(g_hookRecord.languages.last(), QString());
            ++i;
        }
        // A non-empty language is passed to the hook unchanged.
        QCOMPARE(Localisation::Btn_Ok(QStringLiteral("en")), QStringLiteral("[Localisation.Btn_Ok]"));
        QCOMPARE(g_hookRecord.languages.last(), QStringLiteral("en"));

        // With no hook, each function falls back to its French default from the table.
        Localisation::setLookupHook(nullptr);
        for (const auto& f : kFunctions)
            QCOMPARE(f.fn(QString()), textOf(f.name));
    }
};
MEROVANT_TEST(TestLocalisationTable)

class TestTextPieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installs the test platform before each test function; the tests then read the error boxes
    // from its dialog record.
    void init() { merovant_test::installTestPlatform(); }

    void fracTexte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("error");
        // Txt_PbRenomFich holds two marks, so only parts 1 to 3 exist; part 0, part 4 and a
        // negative part return an empty string and raise one error box.
        const QString rename = Localisation::Txt_PbRenomFich();
        QTest::newRow("part 1 of a message") << rename << 1 << "Le fichier “" << false;
        QTest::newRow("middle part") << rename << 2 << "” n'a pas pu être renommé en “" << false;
        QTest::newRow("last part") << rename << 3 << "”." << false;
        QTest::newRow("past the last") << rename << 4 << "" << true;
        QTest::newRow("part 0") << rename << 0 << "" << true;
        QTest::newRow("negative") << rename << -3 << "" << true;
        QTest::newRow("no mark: whole text") << "Sans marque" << 1 << "Sans marque" << false;
        QTest::newRow("no mark: part 2") << "Sans marque" << 2 << "" << true;
        // A mark at either end gives an empty first or last piece, and two adjacent marks give an
        // empty middle piece, all without an error.
        QTest::newRow("leading mark: empty part 1") << "¿%fin" << 1 << "" << false;
        QTest::newRow("leading mark: part 2") << "¿%fin" << 2 << "fin" << false;
        QTest::newRow("trailing mark: empty last part") << "début¿%" << 2 << "" << false;
        QTest::newRow("marks in a row: empty middle") << "a¿%¿%b" << 2 << "" << false;
        QTest::newRow("marks in a row: after") << "a¿%¿%b" << 3 << "b" << false;
        // Zero marks means one part, even for an empty text.
        QTest::newRow("empty text has one part") << "" << 1 << "" << false;
        QTest::newRow("empty text, part 2") << "" << 2 << "" << true;
        QTest::newRow("lone ¿ or % is no mark") << "50 % ¿ vrai?" << 1 << "50 % ¿ vrai?" << false;
        QTest::newRow("%%% is no mark") << "a %%% b¿%c" << 2 << "c" << false;
        // Txt_AideNonDispo holds four marks, so part 5 is its last piece.
        QTest::newRow("four marks: last piece") << Localisation::Txt_AideNonDispo() << 5 << "." << false;
        QTest::newRow("piece keeps its line ends") << Localisation::Txt_AideNonDispo() << 3
                                                   << "”.\n \nCette version a été compilée pour " << false;
    }
    void fracTexte()
    {
        QFETCH(QString, text);
        QFETCH(int, part);
        QFETCH(QString, expected);
        QFETCH(bool, error);
        // A failing part still returns a value: the empty string.
        const QString piece = Fncts::FracTexte(text, part);
        QCOMPARE(piece, expected);
        const QStringList boxes = testPlatform().dialogs.plainMessages;
        if (!error) {
            QVERIFY(boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.size(), 1);
        const QString eol = platform::platformEol();
        // The box holds the fixed error line, the function name with the part asked for, a line
        // holding one blank, then the whole text, each separated by the platform line end.
        QCOMPARE(boxes.first(), QStringLiteral("Error ! Please contact the authors.") + eol +
                                    QStringLiteral("FracTexte. Partie = ") + QString::number(part) + eol + " " + eol +
                                    text);
    }

    void fracTextePiecesRebuildTheText()
    {
        for (const auto& e : Localisation::allTexts()) {
            const QString t = e.frenchText.toString();
            // n marks give n + 1 parts; joining them with the mark must give back the text, which
            // also covers leading, trailing and adjacent marks.
            const int parts = int(t.count(Fncts::kPlaceholder)) + 1;
            QStringList pieces;
            for (int i = 1; i <= parts; ++i)
                pieces << Fncts::FracTexte(t, i);
            QVERIFY2(pieces.join(Fncts::kPlaceholder) == t, e.name);
        }
        // No text of the table raises an error box for any in-range part.
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
    }

    // Import workers cut their questions on their own thread: the error box
    // must still come up on the UI thread.
    void fracTexteErrorFromAWorker()
    {
        auto& sched = platform::CoopScheduler::instance();
        // The scheduler's setting is saved so it can be put back; automatic running is switched
        // off and the worker is driven by runUntilIdle.
        const bool autoRun = sched.autoRun();
        sched.setAutoRun(false);
        bool boxOnUiThread = false;
        // The test platform invokes this callback with the box up, and it compares the current
        // thread with the application's thread.
        testPlatform().dialogs.whileShown = [&] {
            boxOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        // Starts non-empty, so the comparison with QString() proves that the worker ran and stored
        // FracTexte's empty result.
        QString piece = QStringLiteral("unset");
        // The text holds one mark and so has two parts; part 3 is out of range and must raise the
        // box.
        platform::CoopThread worker([&] { piece = Fncts::FracTexte(QStringLiteral("a¿%b"), 3); });
        worker.start();
        QVERIFY(sched.runUntilIdle());
        // Put back before the checks, so a failing comparison below does not leave automatic
        // running off for later tests.
        sched.setAutoRun(autoRun);
        QCOMPARE(piece, QString());
        QCOMPARE(testPlatform().dialogs.plainMessages.size(), 1);
        QVERIFY(boxOnUiThread);
    }

    void menuLabEt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toCaption");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("error");
        // Types 0 to 3 are all accepted and convert the same way: each & is doubled toward the
        // caption, and each && is halved on the way back.
        for (int type = 0; type <= 3; ++type) {
            QTest::addRow("type %d, to caption", type) << "Dupont & Fils" << true << type << "Dupont && Fils" << false;
            QTest::addRow("type %d, back", type) << "Dupont && Fils" << false << type << "Dupont & Fils" << false;
        }
        // "A&B&&C" toward the caption doubles every ampersand and gives "A&&B&&&&C"; the way back
        // halves each pair.
        QTest::newRow("several, to caption") << "A&B&&C" << true << 2 << "A&&B&&&&C" << false;
        QTest::newRow("several, back") << "A&&B&&&&C" << false << 2 << "A&B&&C" << false;
        QTest::newRow("no ampersand") << "Toutes marques" << true << 2 << "Toutes marques" << false;
        QTest::newRow("empty") << "" << false << 2 << "" << false;
        // Types 4 and -1 lie outside 0 to 3: the text comes back unchanged and one error box is
        // raised, in either direction.
        QTest::newRow("type 4, to caption") << "A&B" << true << 4 << "A&B" << true;
        QTest::newRow("type 4, back") << "A&&B" << false << 4 << "A&&B" << true;
        QTest::newRow("type -1, to caption") << "A&B" << true << -1 << "A&B" << true;
        QTest::newRow("type -1, back") << "A&&B" << false << -1 << "A&&B" << true;
    }
    void menuLabEt()
    {
        QFETCH(QString, text);
        QFETCH(bool, toCaption);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QFETCH(bool, error);
        QCOMPARE(Fncts::MenuLabEt(text, toCaption, type), expected);
        const QStringList boxes = testPlatform().dialogs.plainMessages;
        if (!error) {
            QVERIFY(boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.size(), 1);
        const QString eol = platform::platformEol();
        // This box differs from FracTexte's: the error and contact lines are separate, and the
        // object type follows the function name.
        QCOMPARE(boxes.first(), QStringLiteral("Error !") + eol + QStringLiteral("Please contact the authors.") + eol +
                                    QStringLiteral("MenuLabEt, CeTypObj = ") + QString::number(type));
    }

    // A brand put into the filter and read back is the brand again, however
    // often the preferences are saved and loaded.
    void brandRoundTrip()
    {
        QString brand = QStringLiteral("Pierre & Fils");
        // Three round trips; if the way back did not undo the caption form, the one ampersand
        // would grow to 2, 4 and 8.
        for (int i = 0; i < 3; ++i)
            brand = Fncts::MenuLabEt(Fncts::MenuLabEt(brand, true, 2), false, 2);
        QCOMPARE(brand, QStringLiteral("Pierre & Fils"));
    }
};
MEROVANT_TEST(TestTextPieces)

#include "tst_localisation.moc"
