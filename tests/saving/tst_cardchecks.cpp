// The checks a card goes through when it is saved, as values: file names,
// unique codes, notes, and the whole check over a card window's content
// against a two-card table.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Scrambler.h"
#include "editor/CardChecks.h"

#include <QTest>

using namespace editor;

namespace {

const QString kKey = QStringLiteral("TestKey-123456789x");

// Two cards: "Dupont SA" (two establishments, two persons with slots 0 and 1)
// and "Vide"; a third slot belongs to nobody's person but Vide's lone person.
cards::CardTable twoCards()
{
    // The full fixture card becomes card 0 and Vide is appended after it as card 1, so every test
    // below addresses Dupont SA as 0 and Vide as 1.
    cards::CardTable t;
    cardtest::appendFullCard(t);
    // Card 0's access code is replaced by one encoded with kKey. formOf and settings hand the same
    // key to the window and the check, so reading it back yields the original pair.
    t.CP_AccesCd[0] = Fncts::CoDec(QStringLiteral("secret"), kKey, true, 1);
    cardtest::CardValues v;
    v.nomFich = QStringLiteral("Vide");
    // "AB" is the code the new-card test and the "code of another card" row collide with, giving
    // "AB-1" and "ab-1".
    v.codeClient = QStringLiteral("AB");
    // "taken" is the id behind the "id of another card" row: typing "TAKEN" yields "TAKEN-1", so
    // the clash is found whatever the letter case.
    v.accesId = QStringLiteral("taken");
    v.accesCd = Fncts::CoDec(QStringLiteral("x"), kKey, true, 1);
    v.etsNom = QStringLiteral("\tVide");
    v.etsRue = v.etsRuZip = v.etsCodePost = v.etsVille = v.etsPays = v.etsGps = QStringLiteral("\t");
    v.persFnct = v.persPrenom = v.persTel = v.persPort = v.persEmail = QStringLiteral("\t");
    v.persNom = QStringLiteral("\tSeul");
    // Vide's only person points at slot 2, the date appended on the next line after the full
    // card's slots 0 and 1. birthDates' "other" row reuses this slot from Dupont's side.
    v.persDateId = QStringLiteral("\t2");
    t.TabDateNaiss.append(QDateTime(QDate(1980, 1, 2), QTime(12, 0)));
    cardtest::appendCard(t, v);
    return t;
}

// An order of 1 matches the stored cards; any other value makes CheckCard adopt it and add " • "
// plus dateFormatLabel to the corrections. accessLabel is the entry written for a half-filled
// access pair.
CheckSettings settings(const QString& fileName, qint16 order = 1)
{
    CheckSettings s;
    s.fileName = fileName;
    s.noFormDate = order;
    s.key = kKey;
    s.accessLabel = QStringLiteral("Id - Code d'accès :");
    s.dateFormatLabel = QStringLiteral("Format date :");
    return s;
}

// The window as the loading shows card n of the table.
CardForm formOf(const cards::CardTable& t, qint32 n)
{
    // The same key as settings, so the form decodes what twoCards encoded.
    return FormOfCard(t, n, kKey, 1);
}

// A person row of ten cells: the name goes in column 2, the stored id in column 7 (-1 while the
// person has none) and the working-date slot in column 8.
QStringList personRow(const QString& name, int slot, const QString& id = QStringLiteral("-1"))
{
    return {QString(), QString(), name, QString(), QString(), QString(), QString(), id, QString::number(slot),
            QString()};
}

} // namespace

class CardValueRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileName_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        // These rows trace CardFileNameFrom. Accents are stripped, ß becomes ss and Œ becomes OE,
        // while ñ, "?", "°", "/" and "\" are dropped. "##" is halved, runs of blanks are squeezed,
        // and dots and blanks are trimmed at both ends; a name with nothing left is empty.
        QTest::newRow("en dash") << QStringLiteral("Société Générale – Paris") << QStringLiteral("Societe Generale Paris");
        QTest::newRow("apostrophes") << QStringLiteral("L'Atelier d'Émile & Fils")
                                     << QStringLiteral("L'Atelier d'Emile & Fils");
        QTest::newRow("sharp s") << QStringLiteral("Straße 12") << QStringLiteral("Strasse 12");
        QTest::newRow("ligature") << QStringLiteral("Œuvres d'art") << QStringLiteral("OEuvres d'art");
        QTest::newRow("n tilde") << QStringLiteral("Muñoz y Cía") << QStringLiteral("Muoz y Cia");
        QTest::newRow("question") << QStringLiteral("Ça va ?") << QStringLiteral("Ca va");
        QTest::newRow("degree") << QStringLiteral("N°5") << QStringLiteral("N5");
        QTest::newRow("hashes") << QStringLiteral("Hôtel du Lac ## Annecy") << QStringLiteral("Hotel du Lac # Annecy");
        QTest::newRow("squashed and trimmed") << QStringLiteral("  ..Café  &  Co.. ") << QStringLiteral("Cafe & Co");
        QTest::newRow("asterisks") << QStringLiteral("***") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("slashes") << QStringLiteral("a/b\\c") << QStringLiteral("abc");
        // 59 a's plus " bc" make 62 characters. A cut at 60 leaves 59 a's and a blank, and the
        // blank is then trimmed, so the result is the 59 a's alone.
        QTest::newRow("no blank left at the end by the cut")
            << QString(59, QLatin1Char('a')) + QStringLiteral(" bc") << QString(59, QLatin1Char('a'));
        // Shortened until no run that opens a section is left.
        QTest::newRow("equals") << QString(20, QLatin1Char('=')) << QString(12, QLatin1Char('='));
    }
    void fileName()
    {
        QFETCH(QString, cell);
        QFETCH(QString, name);
        QCOMPARE(CardFileNameFrom(cell), name);
    }

    void uniqueCode_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("own");
        QTest::addColumn<QString>("expected");
        // The index given as "own" is the card being saved; its own value never counts as a clash.
        const QStringList ab{"AB", "x", "AB-2"};
        QTest::newRow("empty") << QString() << QStringList{"", ""} << -1 << QString();
        QTest::newRow("free") << "CD" << ab << 1 << "CD";
        // "AB" clashes with card 0, and "AB-1" is free, so that suffix is taken even though "AB-2"
        // exists. Card 2 holding "AB-2" does not push the number on to 3.
        QTest::newRow("gap filled") << "AB" << ab << 1 << "AB-1";
        QTest::newRow("own card only") << "AB" << ab << 0 << "AB";
        QTest::newRow("own is last") << "AB-2" << ab << 2 << "AB-2";
        // A new card (own = -1) is checked against all three values. "AB-2" clashes with card 2,
        // and the suffix is appended to the whole value, giving "AB-2-1" rather than "AB-3".
        QTest::newRow("new card counts every card") << "AB-2" << ab << -1 << "AB-2-1";
        QTest::newRow("letter case ignored") << "ab" << ab << 1 << "ab-1";
        // Card 1 already holds "AB-1", so that value is free for it; only card 0 blocks "AB".
        QTest::newRow("own numbered value") << "AB" << QStringList{"AB", "AB-1"} << 1 << "AB-1";
        QTest::newRow("numbered after a number") << "AB-1" << QStringList{"AB-1"} << -1 << "AB-1-1";
        QTest::newRow("whole codes only") << "AB" << QStringList{"ABC", "xAB"} << -1 << "AB";
        // Sixty z's plus "-1" would be 62 characters, so the base is cut to 58 first and the
        // result stays at 60.
        QTest::newRow("suffix within 60") << QString(60, QLatin1Char('z')) << QStringList{QString(60, QLatin1Char('z'))}
                                          << -1 << QString(58, QLatin1Char('z')) + QStringLiteral("-1");
    }
    void uniqueCode()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, values);
        QFETCH(int, own);
        QFETCH(QString, expected);
        QCOMPARE(UniqueCode(value, values, own), expected);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // NotesToStore drops trailing blanks, tabs and line ends and turns CRLF into LF. A run of
        // 14 "=" shrinks to 10 while 50 "-" are kept, and 2500 characters are not cut.
        QTest::newRow("trailing blank tab line ends") << "Note \t\n\n" << "Note";
        QTest::newRow("crlf") << "a\r\nb" << "a\nb";
        QTest::newRow("14 equals") << QString(14, QLatin1Char('=')) << QString(10, QLatin1Char('='));
        QTest::newRow("50 dashes kept") << QString(50, QLatin1Char('-')) << QString(50, QLatin1Char('-'));
        QTest::newRow("not cut") << QString(2500, QLatin1Char('n')) << QString(2500, QLatin1Char('n'));
    }
    void notes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(NotesToStore(typed), stored);
    }

    void emptyCard_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("type and rank only") << "type" << true;
        QTest::newRow("birth date only") << "birth" << true;
        QTest::newRow("hidden address state only") << "state" << true;
        QTest::newRow("one blank in the code") << "code" << false;
        QTest::newRow("access code only") << "accesCd" << false;
        QTest::newRow("e-mail marker") << "marker" << false;
        QTest::newRow("gps only") << "gps" << false;
        QTest::newRow("report") << "report" << false;
    }
    void emptyCard()
    {
        QFETCH(QString, what);
        QFETCH(bool, empty);
        CardForm f;
        // Two blank establishment rows of 9 cells and one blank person row of 10 form the baseline
        // that FormEmpty must call empty.
        f.ets << QStringList(9, QString()) << QStringList(9, QString());
        f.pers << QStringList(10, QString());
        // The rows expecting true show what FormEmpty ignores: type and rank, a birth-date text
        // alone, and an address-state cell of "o" and tabs. Any header text (even one blank), an
        // e-mail marker, a GPS cell or a report makes the card non-empty.
        if (what == "type")
            f.type = f.rank = QStringLiteral("Cl");
        if (what == "birth")
            f.pers[0][6] = QStringLiteral("1/02/1990");
        if (what == "state")
            f.ets[1][7] = QStringLiteral("o\t\t\t\t\t");
        if (what == "code")
            f.codeClient = QStringLiteral(" ");
        if (what == "accesCd")
            f.accesCd = QStringLiteral("pw");
        if (what == "marker")
            f.pers[0][5] = QStringLiteral("§");
        if (what == "gps")
            f.ets[1][6] = QStringLiteral("1,2");
        if (what == "report")
            f.reports = QStringLiteral("\t1/02/2024 10:00\nx");
        QCOMPARE(FormEmpty(f), empty);
    }
};
MEROVANT_TEST(CardValueRulesTest)

class CardCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unchangedCardIsNotWritten()
    {
        const cards::CardTable t = twoCards();
        // A card shown by formOf and checked unedited must round-trip: nothing modified or
        // written, no corrections, and the persons keep slots 0 and 1.
        const CardCheck c = CheckCard(formOf(t, 0), t, 0, settings(QStringLiteral("Dupont SA")));
        QVERIFY(c.internalErrors.isEmpty());
        QVERIFY(!c.modified);
        QVERIFY(!c.mustWrite);
        QVERIFY(!c.birthsChanged);
        QCOMPARE(c.personIds, (QList<qint32>{0, 1}));
        QCOMPARE(c.form.corrections, QString());
    }

    void renameOnlyInLetterCaseOfTheStoredNameIsNoWrite()
    {
        cards::CardTable t = twoCards();
        // A stored name that differs from fileName only in letter case causes no write. A really
        // different one ("Dupond") sets mustWrite without setting modified, so a rename alone
        // writes an unchanged content.
        t.CP_NomFich[0] = QStringLiteral("dupont sa");
        QVERIFY(!CheckCard(formOf(t, 0), t, 0, settings(QStringLiteral("Dupont SA"))).mustWrite);
        t.CP_NomFich[0] = QStringLiteral("Dupond");
        const CardCheck c = CheckCard(formOf(t, 0), t, 0, settings(QStringLiteral("Dupont SA")));
        QVERIFY(!c.modified);
        QVERIFY(c.mustWrite);
    }

    // One edit of a header field: what the field shows and what is stored.
    void headerFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("modified");
        // The code loses its blanks and colons, so "C- 00:42" cleans back to the stored "C-0042"
        // and counts as unchanged. A letter-case change does count.
        QTest::newRow("code blanks and colon") << "code" << "C- 00:42" << "C-0042" << false;
        QTest::newRow("code letter case") << "code" << "c-0042" << "c-0042" << true;
        QTest::newRow("code of another card") << "code" << "ab" << "ab-1" << true;
        QTest::newRow("code 14 equals") << "code" << QString(14, QLatin1Char('=')) << QString(10, QLatin1Char('='))
                                        << true;
        // Sites are trimmed and joined by " , "; a tab inside the cell is removed, which changes
        // the value.
        QTest::newRow("sites with commas") << "sites" << " www.dupont.fr,  shop.dupont.fr  "
                                           << "www.dupont.fr , shop.dupont.fr" << false;
        QTest::newRow("sites joined by a tab") << "sites" << "a.fr\tb.fr" << "a.frb.fr" << true;
        QTest::newRow("id of another card") << "id" << "TAKEN" << "TAKEN-1" << true;
        QTest::newRow("id blanks removed") << "id" << "du pont" << "dupont" << false;
        QTest::newRow("code changed") << "accesCd" << "autre" << "autre" << true;
        QTest::newRow("notes trailing blanks") << "notes" << "Client fidèle.\nRelancer en mars. \n"
                                               << "Client fidèle.\nRelancer en mars." << false;
        QTest::newRow("notes letter case") << "notes" << "client fidèle.\nRelancer en mars."
                                           << "client fidèle.\nRelancer en mars." << true;
    }
    void headerFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, modified);
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        // The pointer to member lets one body edit and read back whichever field a row names; any
        // other name falls back to accesCd.
        QString CardForm::*member = field == "code"    ? &CardForm::codeClient
                                    : field == "sites" ? &CardForm::siteWeb
                                    : field == "id"    ? &CardForm::accesId
                                    : field == "notes" ? &CardForm::notes
                                                       : &CardForm::accesCd;
        f.*member = typed;
        const CardCheck c = CheckCard(f, t, 0, settings(QStringLiteral("Dupont SA")));
        QCOMPARE(c.form.*member, shown);
        QCOMPARE(c.modified, modified);
        // The file name is unchanged in these rows, so mustWrite follows modified exactly.
        QCOMPARE(c.mustWrite, modified);
    }

    void halfAccessPairIsEmptiedAndNotedOnce()
    {
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        // With the id kept and the code cleared, the pair is half filled. Both halves are emptied
        // in the form and the card, and one corrections entry is added.
        f.accesCd.clear();
        CardCheck c = CheckCard(f, t, 0, settings(QStringLiteral("Dupont SA")));
        QCOMPARE(c.form.accesId, QString());
        QCOMPARE(c.card.accesId, QString());
        QCOMPARE(c.card.accesCd, QString());
        QVERIFY(c.modified);
        const QString entry = QStringLiteral("\n • Id - Code d'accès :");
        QCOMPARE(c.form.corrections, entry);
        // A second half pair, checked with the previous corrections carried in, must not add the
        // same entry again.
        f.accesId = QStringLiteral("seul");
        f.corrections = c.form.corrections;
        c = CheckCard(f, t, 0, settings(QStringLiteral("Dupont SA")));
        QCOMPARE(c.form.corrections, entry);
    }

    void otherDateOrderIsCorrectedAndNoted()
    {
        const cards::CardTable t = twoCards();
        // The stored order is 1 and settings ask for 2. The card takes 2 and the change is noted
        // as a correction, not as a user edit.
        const CardCheck c = CheckCard(formOf(t, 0), t, 0, settings(QStringLiteral("Dupont SA"), 2));
        QVERIFY(c.modified);
        QCOMPARE(c.card.order, qint16(2));
        QCOMPARE(c.form.corrections, QStringLiteral("\n • Format date :"));
    }

    void establishmentsCleanedAndEmptyRowsLeftOut()
    {
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        // The inserted row holds only blanks, a tab and the state "o". It stays in the form with
        // its first seven cells emptied (four rows in all) but is left out of the stored card,
        // whose name list below has three entries.
        f.ets.insert(1, QStringList{QStringLiteral("  "), QStringLiteral("\t"), QString(), QString(), QString(),
                                    QString(), QString(), QStringLiteral("o")});
        // With pasEspVill the city's blanks become dashes. The name loses its double blank and
        // accent, "a\b" is only trimmed, and "°45.5 -2.25" becomes "°45.50000,-2.25000": five
        // decimals joined by a comma.
        f.ets << QStringList{QStringLiteral("Société  Générale"), QStringLiteral(" a\\b "), QString(), QString(),
                             QStringLiteral("Saint  Jean de Luz"), QString(), QStringLiteral("°45.5 -2.25")};
        CheckSettings s = settings(QStringLiteral("Dupont SA"));
        s.pasEspVill = true;
        const CardCheck c = CheckCard(f, t, 0, s);
        QCOMPARE(c.form.ets.size(), 4);
        QCOMPARE(c.form.ets[1].mid(0, 7), QStringList(7, QString()));
        QCOMPARE(c.form.ets[3].mid(0, 7), (QStringList{"Societe Generale", "a\\b", "", "", "Saint-Jean-de-Luz", "",
                                                       "°45.50000,-2.25000"}));
        QCOMPARE(c.card.ets[0], QStringLiteral("\tDupont SA\tDupont Lyon\tSociete Generale"));
        QCOMPARE(c.card.ets[4], QStringLiteral("\tParis\tLyon\tSaint-Jean-de-Luz"));
        QVERIFY(c.modified);
    }

    void mainNameCellTakesTheFileName()
    {
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        // The first establishment's name cell is replaced by the file name from settings, so the
        // typed extra blank and "?" disappear.
        f.ets[0][0] = QStringLiteral("Dupont  SA!?");
        const CardCheck c = CheckCard(f, t, 0, settings(QStringLiteral("Dupont SA!")));
        QCOMPARE(c.form.ets[0][0], QStringLiteral("Dupont SA!"));
        QVERIFY(c.modified);
        QVERIFY(c.mustWrite);
    }

    void personCellsCleaned()
    {
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        f.pers[0][0] = QStringLiteral("  Directeur   général ");
        f.pers[0][3] = QStringLiteral("01.42 00-00\u00A000");
        f.pers[0][5] = QStringLiteral("°Jean @Dupont.fr°");
        CheckSettings s = settings(QStringLiteral("Dupont SA"));
        // With pasSepTel, dots, dashes, blanks and the no-break space all leave the phone number.
        // The e-mail loses its blanks and trailing "°" but keeps the leading one, and columns 6
        // onward are untouched.
        s.pasSepTel = true;
        const CardCheck c = CheckCard(f, t, 0, s);
        QCOMPARE(c.form.pers[0].mid(0, 6), (QStringList{"Directeur général", "Jean", "Dupont", "0142000000",
                                                        "0612345678", "°Jean@Dupont.fr"}));
        QCOMPARE(c.form.pers[0].mid(6), f.pers[0].mid(6));
    }

    // Birth dates: which rows keep which slot, and what the card gives up.
    void birthDates_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<qint32>>("ids");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("births");
        QTest::addColumn<int>("errors");
        // ids lists the stored id the check keeps for each person row, -1 meaning a new person;
        // errors counts internalErrors.
        QTest::newRow("date removed") << "unset" << QList<qint32>{0, 1} << true << true << 0;
        QTest::newRow("same day other time") << "time" << QList<qint32>{0, 1} << true << true << 0;
        QTest::newRow("same date picked again") << "same" << QList<qint32>{0, 1} << false << false << 0;
        QTest::newRow("person emptied") << "empty" << QList<qint32>{1} << true << true << 0;
        QTest::newRow("new person") << "add" << QList<qint32>{0, 1, -1} << true << true << 0;
        QTest::newRow("new empty row") << "addEmpty" << QList<qint32>{0, 1} << false << false << 0;
        QTest::newRow("id not a number") << "word" << QList<qint32>{-1, 1} << true << true << 1;
        QTest::newRow("id below -1") << "minus2" << QList<qint32>{-1, 1} << true << true << 1;
        QTest::newRow("id of another card") << "other" << QList<qint32>{-1, 1} << true << true << 1;
        QTest::newRow("working slot out of range") << "slot" << QList<qint32>{0, 1} << true << true << 1;
        QTest::newRow("deleted id of another card") << "release" << QList<qint32>{0, 1} << false << false << 1;
    }
    void birthDates()
    {
        QFETCH(QString, edit);
        QFETCH(QList<qint32>, ids);
        QFETCH(bool, modified);
        QFETCH(bool, births);
        QFETCH(int, errors);
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 0);
        // Slot 0 stores 5 March 1970 at 12:00. Only picking that exact moment again counts as no
        // change; 13:00 on the same day does count.
        if (edit == "unset")
            f.workingDates[0] = QDateTime();
        if (edit == "time")
            f.workingDates[0] = QDateTime(QDate(1970, 3, 5), QTime(13, 0));
        if (edit == "same")
            f.workingDates[0] = QDateTime(QDate(1970, 3, 5), QTime(12, 0));
        // Clearing columns 0–5 empties the person. It drops its birth-date text, gets id -1 and
        // the last working slot, and the stored names keep only the second person, "\tMartin".
        if (edit == "empty")
            for (int col = 0; col < 6; ++col)
                f.pers[0][col].clear();
        // The new row takes working slot 2, the date just appended after Dupont's slots 0 and 1.
        // An empty new row is ignored altogether.
        if (edit == "add" || edit == "addEmpty") {
            f.workingDates << QDateTime(QDate(2001, 2, 3), QTime(12, 0));
            f.pers << personRow(edit == "add" ? QStringLiteral("Neuf") : QString(), 2);
        }
        // A non-number, -2, or Vide's slot 2 as an id: each raises one internal error and the
        // person is treated as new (-1).
        if (edit == "word")
            f.pers[0][7] = QStringLiteral("abc");
        if (edit == "minus2")
            f.pers[0][7] = QStringLiteral("-2");
        if (edit == "other")
            f.pers[0][7] = QStringLiteral("2");
        // Slot 9 lies beyond the working dates: the id is kept, one error is raised, and the
        // stored birth date is invalid.
        if (edit == "slot")
            f.pers[0][8] = QStringLiteral("9");
        // Releasing slot 2, which Vide owns, is refused with one error and changes nothing;
        // releasedIds is emptied in every case.
        if (edit == "release")
            f.releasedIds << 2;
        const CardCheck c = CheckCard(f, t, 0, settings(QStringLiteral("Dupont SA")));
        QCOMPARE(c.personIds, ids);
        QCOMPARE(c.modified, modified);
        QCOMPARE(c.birthsChanged, births);
        QCOMPARE(c.internalErrors.size(), errors);
        QCOMPARE(qsizetype(c.card.births.size()), ids.size());
        QVERIFY(c.form.releasedIds.isEmpty());
        if (edit == "empty") {
            QCOMPARE(c.form.pers[0][6], QString());
            QCOMPARE(c.form.pers[0][7], QStringLiteral("-1"));
            QCOMPARE(c.form.pers[0][8], QString::number(c.form.workingDates.size() - 1));
            QCOMPARE(c.card.pers[2], QStringLiteral("\tMartin"));
        }
        if (edit == "add")
            QCOMPARE(c.card.births.back(), QDateTime(QDate(2001, 2, 3), QTime(12, 0)));
        if (edit == "slot")
            QVERIFY(!c.card.births.front().isValid());
    }

    void newCardIsAlwaysWrittenWithTheProgramsOrder()
    {
        const cards::CardTable t = twoCards();
        CardForm f;
        f.type = QStringLiteral("Cl");
        f.rank = QStringLiteral("-ⓐ");
        f.codeClient = QStringLiteral("AB");
        f.ets << QStringList{QStringLiteral("Martin")};
        f.pers << personRow(QStringLiteral("Durand"), 0);
        f.workingDates << QDateTime();
        f.releasedIds << 0;
        // Index -1 marks a new card, which is always modified and written. "AB" clashes with Vide
        // and becomes "AB-1", and order 3 is taken without a corrections entry.
        const CardCheck c = CheckCard(f, t, -1, settings(QStringLiteral("Martin"), 3));
        QVERIFY(c.modified);
        QVERIFY(c.mustWrite);
        QCOMPARE(c.card.codeClient, QStringLiteral("AB-1"));
        QCOMPARE(c.card.order, qint16(3));
        QCOMPARE(c.form.corrections, QString());
        QCOMPARE(c.personIds, QList<qint32>{-1});
        QCOMPARE(c.card.chiAff, QString());
        QCOMPARE(c.internalErrors.size(), 1); // the deleted id of a new card
    }

    void noEstablishmentRowIsReported()
    {
        const cards::CardTable t = twoCards();
        CardForm f = formOf(t, 1);
        f.ets.clear();
        // Vide with no establishment rows raises one internal error ending in "Fin_Lign = -1" and
        // stores an empty name list.
        const CardCheck c = CheckCard(f, t, 1, settings(QStringLiteral("Vide")));
        QCOMPARE(c.internalErrors.size(), 1);
        QVERIFY(c.internalErrors.first().endsWith(QStringLiteral("Fin_Lign = -1")));
        QCOMPARE(c.card.ets[0], QString());
        QVERIFY(c.modified);
    }
};
MEROVANT_TEST(CardCheckTest)

#include "tst_cardchecks.moc"
