/*
 * Table-driven Qt tests that fix how the editor cleans row data: a typed establishment or person
 * cell cleaned per column, an address-state string after an edit, clipboard text split into lines
 * and fields for pasting, and a pasted birth date read, shown and keyed. Each *_data slot builds
 * named rows of input and expected result, and the slot of the same name fetches each row and
 * compares it with the editor function's output. init installs fresh test-platform fakes before
 * every test function, and pastedBirthDate changes the date-order setting only for its own run,
 * putting it back to 1 at the end.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/DateText.h"
#include "editor/RowCleaning.h"

#include <QTest>

using namespace editor;

class RowCleaningTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so no case sees fakes left over from an earlier one.
    void init() { merovant_test::installTestPlatform(); }

    // Column numbers match the row labels: 0 name, 1 street, 2 the column of the 50-dash row, 4
    // city, 6 GPS. pasEspVill only changes column 4, as the rows with true at column 1 and at
    // column 4 show.
    void etsCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasEspVill");
        QTest::addColumn<QString>("cleaned");
        // Seventy characters, used to show the cut to 60 in the name, street and GPS-note columns.
        const QString a70(70, u'a');
        // "Émile  Dupont." gives "Emile Dupont": the accent is folded, the double blank becomes
        // one and the final full stop goes.
        QTest::newRow("name: accented capital, double blank, final stop")
            << 0 << QString("Émile  Dupont.") << false << QString("Emile Dupont");
        QTest::newRow("name: ligature folded") << 0 << QString("Œuvre Cœur") << false << QString("OEuvre Coeur");
        // Each of / : * ? " < > | is removed, so only the seven letters are left.
        QTest::newRow("name: file-name characters only") << 0 << QString("A/B:C*D?\"E<F>|G") << false << QString("ABCDEFG");
        // "##Acme..Corp##" gives "Acme.Corp": the ".." run becomes one "." and the "##" runs at
        // both ends go.
        QTest::newRow("name: runs of # and . squashed, stripped") << 0 << QString("##Acme..Corp##") << false
                                                                  << QString("Acme.Corp");
        QTest::newRow("name: backslash and line end") << 0 << QString("A\\B\nC") << false << QString("ABC");
        QTest::newRow("name: cut to 60") << 0 << a70 << false << QString(60, u'a');
        // A run of fourteen '=' is kept but shortened to ten, and the leading "x" stays.
        QTest::newRow("name: 14 = become 10") << 0 << QString("x") + QString(14, u'=') << false
                                            << QString("x") + QString(10, u'=');
        QTest::newRow("street: blanks squashed and trimmed") << 1 << QString("  12  rue  de la Paix ") << false
                                                             << QString("12 rue de la Paix");
        QTest::newRow("street: TAB and line ends go") << 1 << QString("12\true\r\nPaix") << false
                                                      << QString("12ruePaix");
        QTest::newRow("street: 70 characters cut to 60") << 1 << a70 << false << QString(60, u'a');
        // Unlike the name column, the street keeps accented capitals and letters as typed.
        QTest::newRow("street: accents kept") << 1 << QString("Allée des Érables") << false
                                              << QString("Allée des Érables");
        // A run of fifty '-' in column 2 is shortened to ten.
        QTest::newRow("street: 50 dashes become 10") << 2 << QString(50, u'-') << false << QString(10, u'-');
        // With pasEspVill true, the blank between words before the bracket becomes a hyphen, and
        // the bracketed part keeps its blanks.
        QTest::newRow("city with hyphens for blanks") << 4 << QString("Saint Jean (Nord)") << true
                                                      << QString("Saint-Jean (Nord)");
        // Only the words before "(" are joined: "Le Puy (43) Centre" gives "Le-Puy", and " (43)
        // Centre" is unchanged.
        QTest::newRow("city: bracket in the middle") << 4 << QString("Le Puy (43) Centre") << true
                                                     << QString("Le-Puy (43) Centre");
        QTest::newRow("city without the preference") << 4 << QString("Saint Jean (Nord)") << false
                                                     << QString("Saint Jean (Nord)");
        QTest::newRow("street ignores the city preference") << 1 << QString("Saint Jean (Nord)") << true
                                                            << QString("Saint Jean (Nord)");
        // Two numbers that read as a position are each written with five decimals and joined by a
        // bare comma: 48.8566 gives 48.85660.
        QTest::newRow("gps: five decimals") << 6 << QString("48.8566, 2.3522") << false
                                            << QString("48.85660,2.35220");
        QTest::newRow("gps: empty stays empty") << 6 << QString() << false << QString();
        QTest::newRow("gps: blanks are no position") << 6 << QString("  ") << false << QString();
        // A marker (§, ° or £) stays at the front of a GPS cell, and is kept even when no position
        // follows it.
        QTest::newRow("gps: lone marker kept") << 6 << QString("£") << false << QString("£");
        QTest::newRow("gps: marker kept in front") << 6 << QString("°48.1,-2.1") << false
                                                   << QString("°48.10000,-2.10000");
        QTest::newRow("gps: numbers parted by a blank") << 6 << QString(" 48.8566 2.3522 ") << false
                                                        << QString("48.85660,2.35220");
        // A text that names no position is the user's note: never a made-up point.
        QTest::newRow("gps: a word stays") << 6 << QString("n/a") << false << QString("n/a");
        // "48,85" is two whole numbers, which is no position, so the text is kept as a note.
        QTest::newRow("gps: whole numbers stay") << 6 << QString("48,85") << false << QString("48,85");
        // A first number above 90 is no position, so the text stays unchanged instead of being
        // reformatted.
        QTest::newRow("gps: beyond 90 stays") << 6 << QString("91.5,2.3") << false << QString("91.5,2.3");
        QTest::newRow("gps: a word behind a marker stays") << 6 << QString("§ n/a") << false << QString("§ n/a");
        QTest::newRow("gps: TAB and line ends go, blanks trimmed")
            << 6 << QString("  n/a\t inconnu\r\n ") << false << QString("n/a inconnu");
        QTest::newRow("gps: a note cut to 60") << 6 << a70 << false << QString(60, u'a');
        // Judged as cleaned: a TAB or another control character parts two
        // numbers as a blank does, it never joins them into one.
        QTest::newRow("gps: TAB between numbers parts them") << 6 << QString("4.5,2\t8.6") << false
                                                             << QString("4.5,2 8.6");
        QTest::newRow("gps: control character between numbers parts them")
            << 6 << QString("4.5,2\u00018.6") << false << QString("4.5,2 8.6");
        QTest::newRow("gps: line end between numbers parts them") << 6 << QString("4.5,2\r\n8.6") << false
                                                                  << QString("4.5,2 8.6");
        // Here the control character after the comma becomes a blank, and "48.8566, 2.3522" does
        // name a position, so it is reformatted.
        QTest::newRow("gps: cleaned form names a position") << 6 << QString("48.8566,\u00012.3522") << false
                                                            << QString("48.85660,2.35220");
        // A note is cut to the cell's length, and the cut never makes a point
        // of it: it goes back until it names none.
        const QString zeros46(46, u'0');
        // The text is 68 characters. Its first 60 end in ",2.3522" and name a position, and so do
        // the 59, 58 and 57-character cuts (",2.352", ",2.35", ",2.3"). The cut goes back to 56
        // characters ending in ",2.", which names none.
        QTest::newRow("gps: note whose cut at 60 would name a position")
            << 6 << QString("48.8566" + zeros46 + ",2.3522 environ") << false << QString("48.8566" + zeros46 + ",2.");
        // The sixty extra zeros do not change the latitude's value, so the text is a position and
        // reformats to 16 characters. The 60-character cut applies only to notes.
        QTest::newRow("gps: position longer than 60 characters")
            << 6 << QString("48.8566" + QString(60, u'0') + ",2.3522") << false << QString("48.85660,2.35220");
    }
    void etsCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, pasEspVill);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanEtsCell(column, typed, pasEspVill), cleaned);
        // The card window cleans again at close: a second cleaning changes nothing.
        QCOMPARE(CleanEtsCell(column, cleaned, pasEspVill), cleaned);
    }

    // Person columns, going by the rows: 0 function, 1 first name, 3 and 4 phone numbers, 5
    // e-mail. pasSepTel only takes part in the phone rows.
    void persCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasSepTel");
        QTest::addColumn<QString>("cleaned");
        // Blanks are squashed and trimmed before the cut: two blanks and 70 'b' give exactly 60
        // 'b', not 58.
        QTest::newRow("first name: 70 cut to 60 after squashing")
            << 1 << QString("  ") + QString(70, u'b') << false << QString(60, u'b');
        QTest::newRow("function: TAB removed") << 0 << QString("Directeur\tGénéral") << false
                                               << QString("DirecteurGénéral");
        // With pasSepTel true, dots, blanks, dashes, commas, semicolons and the no-break space all
        // go, leaving only the digits.
        QTest::newRow("phone: separators go with the preference")
            << 3 << QString("01.23 45-67,89;\u00A010") << true << QString("012345678910");
        QTest::newRow("phone: single blanks stay without it") << 4 << QString("  01  23 45 ") << false
                                                              << QString("01 23 45");
        // The e-mail keeps its case; only the cleaning rules shown in the rows below apply to it.
        QTest::newRow("email: marker in front stays") << 5 << QString("§Jean.Dupont@Example.com") << false
                                                      << QString("§Jean.Dupont@Example.com");
        QTest::newRow("email: marker after a blank stays") << 5 << QString(" °jean@x.fr") << false
                                                           << QString("°jean@x.fr");
        // Leading no-break spaces and the TAB are trimmed first, so the marker then sits at the
        // front and is kept.
        QTest::newRow("email: marker after no-break spaces and a TAB stays")
            << 5 << QString("\u00A0\t\u00A0£jean@x.fr ") << false << QString("£jean@x.fr");
        QTest::newRow("email: blanks alone") << 5 << QString(" \u00A0 ") << false << QString();
        // A marker anywhere but the front is removed.
        QTest::newRow("email: marker inside goes") << 5 << QString("jean£@x.fr") << false << QString("jean@x.fr");
        // An accented letter in an e-mail is dropped rather than folded: "jé an" gives "jan", not
        // "jean".
        QTest::newRow("email: blanks, accents, TAB go") << 5 << QString("jé an@x.fr\t") << false
                                                        << QString("jan@x.fr");
        // Unlike the other columns, an e-mail is not cut to 60 characters; this one has 85.
        QTest::newRow("email: long address not cut") << 5 << QString(80, u'a') + "@x.fr" << false
                                                     << QString(80, u'a') + "@x.fr";
    }
    void persCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, pasSepTel);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanPersCell(column, typed, pasSepTel), cleaned);
    }

    // A change of case alone does not count as a change, but a trailing blank removed by cleaning
    // does.
    void cleaningChangedIgnoresCase()
    {
        QVERIFY(!CleaningChanged("Paris", "PARIS"));
        QVERIFY(CleaningChanged("Paris ", "Paris"));
    }

    // A state is 'o' or 'c' followed by five TAB-separated fields, which are cells 1 to 5 of the
    // row. If they match the cells ignoring case, the state is kept as it is. Otherwise it becomes
    // 'c' with the cells' own text, and a 'c' never goes back to 'o'.
    void addressState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("after");
        // Cells 1 to 5 (street, cell 2, postal code, city, country) form the address; cell 0 and
        // cell 6 take no part in it.
        const QStringList row{"Acme", "Rue 1", "", "75001", "Paris", "France", ""};
        // With no state at all, the result is 'c' even though all seven cells are empty.
        QTest::newRow("no state yet: always c") << QString() << QStringList(7) << QString("c\t\t\t\t\t");
        QTest::newRow("same address, other case: kept")
            << QString("o\tRUE 1\t\t75001\tparis\tFrance") << row << QString("o\tRUE 1\t\t75001\tparis\tFrance");
        QTest::newRow("other street: c") << QString("o\tRue 2\t\t75001\tParis\tFrance") << row
                                         << QString("c\tRue 1\t\t75001\tParis\tFrance");
        // The stored address is replaced by the typed one, but the mark stays 'c' although the
        // cells match again.
        QTest::newRow("typed back to the old address: stays c")
            << QString("c\tRue 2\t\t75001\tParis\tFrance") << row << QString("c\tRue 1\t\t75001\tParis\tFrance");
    }
    void addressState()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, cells);
        QFETCH(QString, after);
        QCOMPARE(AddressStateAfterEdit(state, cells), after);
        // The changed mark depends only on whether the state string starts with 'c'.
        QCOMPARE(AddressChangedMark(after), after.startsWith('c'));
    }

    // CR LF, a lone CR and a lone LF each end a line. A single line end at the very end adds no
    // line, and empty text still gives one empty line.
    void pasteLines_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one final line end dropped") << QString("a\tb\nc\td\n") << false << QStringList{"a\tb", "c\td"};
        QTest::newRow("two final line ends keep one empty line")
            << QString("a\r\nb\r\n\r\n") << false << QStringList{"a", "b", ""};
        QTest::newRow("lone CR is a line end") << QString("a\rb") << false << QStringList{"a", "b"};
        QTest::newRow("empty text: one empty line") << QString() << false << QStringList{""};
        QTest::newRow("first line empty") << QString("\nsecond") << false << QStringList{"", "second"};
        // With shift, every line end, the last one too, becomes a TAB, so the whole text is one
        // line of fields.
        QTest::newRow("shift: line ends are fields")
            << QString("l1\nl2\r\nl3\rl4\n") << true << QStringList{"l1\tl2\tl3\tl4\t"};
    }
    void pasteLines()
    {
        QFETCH(QString, clip);
        QFETCH(bool, shift);
        QFETCH(QStringList, lines);
        QCOMPARE(PasteLines(clip, shift), lines);
    }

    // A TAB with a blank on both sides is one separator that takes both blanks. A blank on only
    // one side stays in its field.
    void pasteFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("TAB") << QString("A\tB\t\tD") << QStringList{"A", "B", "", "D"};
        QTest::newRow("blank TAB blank is one TAB") << QString("A \t B \t C") << QStringList{"A", "B", "C"};
        QTest::newRow("blank TAB alone keeps the blank") << QString("A \tB") << QStringList{"A ", "B"};
    }
    void pasteFields()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(PasteFields(line), fields);
    }

    // The pasted fields are cleaned per column as typed cells are. Fields after the seventh are
    // dropped, and an eighth cell is added holding the 'o' state built from cells 1 to 5.
    void pastedEtsRow()
    {
        const QStringList cells =
            PastedEtsRow({"Acme ", "Rue 1", "", "75001", "Paris", "France", "48.8566,2.3522", "extra"}, false);
        QCOMPARE(cells, (QStringList{"Acme", "Rue 1", "", "75001", "Paris", "France", "48.85660,2.35220",
                                     "o\tRue 1\t\t75001\tParis\tFrance"}));
        // Counted as changed because "Acme " lost its blank and the GPS field was reformatted. The
        // comparison looks at seven cells.
        QVERIFY(PastedRowChanged({"Acme ", "Rue 1", "", "75001", "Paris", "France", "48.8566,2.3522", "extra"}, cells,
                                 7));
        // "acme" against "Acme" differs only in case, and the missing pasted fields compare as the
        // empty cells, so nothing counts as changed.
        QVERIFY(!PastedRowChanged({"acme", "Rue 1"}, {"Acme", "Rue 1", "", "", "", "", ""}, 7));
        // A pasted GPS field is the typed cell's: a control character parts two numbers.
        QCOMPARE(PastedEtsRow({"Acme", "", "", "", "", "", "4.5,2\u00018.6"}, false).value(6), QString("4.5,2 8.6"));
    }

    // Going by the rows, format 0 reads month first, 1 day first and 2 year first. A date without
    // a time gets noon, and an impossible date or empty text gives an invalid QDateTime.
    void pastedBirthDate_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDateTime>("date");
        const QDateTime none;
        QTest::newRow("no time: noon") << 1 << QString("12/03/1965") << QDateTime(QDate(1965, 3, 12), QTime(12, 0));
        QTest::newRow("hours and minutes kept") << 1 << QString("12/03/1965 08:30")
                                                << QDateTime(QDate(1965, 3, 12), QTime(8, 30));
        // Read against 15/01/2026, "65" would give 2065, which is later, so it becomes 1965. "20"
        // gives 2020, which is not later, so it stays.
        QTest::newRow("two-digit year in the future: 1900s")
            << 1 << QString("12/03/65") << QDateTime(QDate(1965, 3, 12), QTime(12, 0));
        QTest::newRow("two-digit year in the past: 2000s")
            << 1 << QString("12/03/20") << QDateTime(QDate(2020, 3, 12), QTime(12, 0));
        QTest::newRow("today is not the future") << 1 << QString("15/01/26")
                                                 << QDateTime(QDate(2026, 1, 15), QTime(12, 0));
        // 16/01/2026 is one day after the reference date, so "26" becomes 1926. The day before,
        // equal to the reference date, kept 2026.
        QTest::newRow("tomorrow is") << 1 << QString("16/01/26") << QDateTime(QDate(1926, 1, 16), QTime(12, 0));
        QTest::newRow("month first order") << 0 << QString("03/12/65") << QDateTime(QDate(1965, 3, 12), QTime(12, 0));
        QTest::newRow("year first order") << 2 << QString("65/03/12") << QDateTime(QDate(1965, 3, 12), QTime(12, 0));
        QTest::newRow("month 13") << 1 << QString("12/13/1990") << none;
        QTest::newRow("no such day") << 1 << QString("31/02/1990") << none;
        QTest::newRow("empty") << 1 << QString() << none;
    }
    void pastedBirthDate()
    {
        QFETCH(int, format);
        QFETCH(QString, field);
        QFETCH(QDateTime, date);
        cards::DefPosJMA(format, false);
        const QDateTime read = ReadPastedBirthDate(field, QDate(2026, 1, 15));
        // For an expected invalid date only validity is compared, since two invalid values carry
        // nothing else to check.
        QCOMPARE(read.isValid(), date.isValid());
        if (date.isValid())
            QCOMPARE(read, date);
        cards::DefPosJMA(1, false);
    }

    // In format 1 the day has no leading zero and the month has two digits, and a missing date
    // gives empty text. The sort key is year-month-day, and a missing date gets "zz", which sorts
    // after every key starting with a digit.
    void birthDateTextAndKey()
    {
        const QDateTime d(QDate(1965, 3, 2), QTime(12, 0));
        QCOMPARE(BirthDateText(d, 1), QString("2/03/1965"));
        QCOMPARE(BirthDateText(QDateTime(), 1), QString());
        QCOMPARE(BirthDateSortKey(d), QString("1965-03-02"));
        QCOMPARE(BirthDateSortKey(QDateTime()), QString("zz"));
    }
};

MEROVANT_TEST(RowCleaningTest)
#include "tst_rowcleaning.moc"
