// A card's revenue text turned into its table and back: the year shift, the
// total line's place, totals, cleaning, and the column widths.
#include "RevenueFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "mainwin/ListRows.h"
#include "revenue/RevenueText.h"

#include <QTest>

#include <limits>

using namespace revenue;
using revenuetest::built;
using revenuetest::lines;
using revenuetest::rowsOf;

// Each test builds tables from revenue texts for a chosen current year and then compares the rows,
// the cells, the rewritten text, or the messages the fake platform recorded.
class RevenueTextTest : public QObject {
    Q_OBJECT

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // Text in, table built for a fixed current year, text out.
    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("masq");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("saved");
        const QString example = lines({"2025-2\t1 000\t2 800", "Conseil\t1 000\t500", "Vente\t0\t2 300"});
        QTest::newRow("same year, zeros shown") << example << 2025 << false << 2 << example;
        QTest::newRow("same year, zeros hidden")
            << example << 2025 << true << 2
            << lines({"2025-2\t1 000\t2 800", "Conseil\t1 000\t500", "Vente\t\t2 300"});
        // Read two years later, two zero columns appear after the designation, and the header
        // becomes 2027 with the same total-line index.
        QTest::newRow("two years later, zeros shown")
            << example << 2027 << false << 2
            << lines({"2027-2\t0\t0\t1 000\t2 800", "Conseil\t0\t0\t1 000\t500", "Vente\t0\t0\t0\t2 300"});
        QTest::newRow("two years later, zeros hidden")
            << example << 2027 << true << 2
            << lines({"2027-2\t\t\t1 000\t2 800", "Conseil\t\t\t1 000\t500", "Vente\t\t\t\t2 300"});
        // Read a year earlier, the first amount column, which holds the newest year, is dropped,
        // leaving only the 2 800 / 500 / 2 300 column.
        QTest::newRow("a year earlier drops the newest year")
            << example << 2024 << false << 2 << lines({"2024-2\t2 800", "Conseil\t500", "Vente\t2 300"});
        QTest::newRow("total line alone") << "2025-0\t1 500" << 2025 << false << 1 << "2025-0\t1 500";
        QTest::newRow("total line alone keeps what was typed")
            << "2025-0\t1 500\t7" << 2025 << false << 1 << "2025-0\t1 500\t7";
        // The stored totals 9 and 9 are replaced by A's sums, 1 and 2.
        QTest::newRow("stored totals are computed again")
            << lines({"2025-1\t9\t9", "A\t1\t2"}) << 2025 << false << 1 << lines({"2025-1\t1\t2", "A\t1\t2"});
        QTest::newRow("empty text stays empty") << "" << 2025 << false << 1 << "";
        // Both amounts are zero and the designation is empty, so the whole text becomes empty.
        QTest::newRow("only zeros make an empty text") << lines({"2025-1\t0", "\t0"}) << 2025 << false << 1 << "";
        QTest::newRow("negative amounts")
            << lines({"2025-0\t-1 200", "A\t-1 200"}) << 2025 << false << 1 << lines({"2025-0\t-1 200", "A\t-1 200"});
        // Dropping the blank row above the total moves the total from index 2 to index 1 in the
        // written header.
        QTest::newRow("blank row with zeros above the total is left out")
            << lines({"2025-2\t5", "\t0", "A\t5"}) << 2025 << false << 1 << lines({"2025-1\t5", "A\t5"});
        QTest::newRow("blank row with amounts is written")
            << lines({"2025-1\t300", "\t300"}) << 2025 << false << 1 << lines({"2025-1\t300", "\t300"});
        // A row is kept for any amount it holds, not for their sum: the totals
        // written count its amounts, so the next read finds the same totals.
        QTest::newRow("blank row whose amounts cancel is written")
            << lines({"2025-2\t10\t-8", "A\t1\t1", "\t9\t-9"}) << 2025 << false << 1
            << lines({"2025-2\t10\t-8", "A\t1\t1", "\t9\t-9"});
        QTest::newRow("blank row whose amounts cancel, zeros hidden")
            << lines({"2025-1\t9\t\t-9", "\t9\t\t-9"}) << 2025 << true << 1
            << lines({"2025-1\t9\t\t-9", "\t9\t\t-9"});
        // The row's sum saturates rather than wrapping: the largest value plus 1 stays at the
        // largest value, and adding its negative then gives 0. The row is still kept because it
        // holds amounts.
        QTest::newRow("blank row whose sum saturates to zero is written")
            << lines({"2025-1\t9 223 372 036 854 775 807\t1\t-9 223 372 036 854 775 807",
                      "\t9 223 372 036 854 775 807\t1\t-9 223 372 036 854 775 807"})
            << 2025 << false << 1
            << lines({"2025-1\t9 223 372 036 854 775 807\t1\t-9 223 372 036 854 775 807",
                      "\t9 223 372 036 854 775 807\t1\t-9 223 372 036 854 775 807"});
        QTest::newRow("total line alone whose amounts cancel is kept")
            << "2025-0\t9\t-9" << 2025 << false << 1 << "2025-0\t9\t-9";
        QTest::newRow("blank row of zeros below the total is left out")
            << lines({"2025-1\t5\t0", "A\t5\t0", "\t0\t0"}) << 2025 << false << 1
            << lines({"2025-1\t5\t0", "A\t5\t0"});
        QTest::newRow("designation with zeros is written")
            << lines({"2025-1\t0\t0", "A\t0\t0"}) << 2025 << false << 1 << lines({"2025-1\t0\t0", "A\t0\t0"});
        // "1 2x3" keeps only its digits and reads as 123. "€" holds none, so its column has no
        // amount and is not written. The header total becomes 123.
        QTest::newRow("amount fields are cleaned")
            << lines({"2025-0\t0", "A\t1 2x3\t€"}) << 2025 << false << 1 << lines({"2025-0\t123", "A\t123"});
        // With preference 0 the total goes first, and the written header index follows it from 2
        // to 0.
        QTest::newRow("total first whatever was stored")
            << lines({"2025-2\t3", "A\t1", "B\t2"}) << 2025 << false << 0 << lines({"2025-0\t3", "A\t1", "B\t2"});
    }
    // Each row checks the text written from the build, and checks that rebuilding from that text
    // in the same year gives it back. No plain message may appear.
    void roundTrips()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        QFETCH(bool, masq);
        QFETCH(int, pos);
        QFETCH(QString, saved);
        RevenueTable t = built(text, year, masq, pos);
        QCOMPARE(t.TxtChiAff().value_or(QStringLiteral("<none>")), saved);
        // Reading the saved text in the same year gives it back unchanged.
        RevenueTable again = built(saved, year, masq, pos);
        QCOMPARE(again.TxtChiAff().value_or(QStringLiteral("<none>")), saved);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
    }

    // Read in 2027, the 2025 text gains the 2027 and 2026 columns, newest first. The total row "T"
    // sits at index 2, after the two rows.
    void tableOfTheExample()
    {
        const QString example = lines({"2025-2\t1 000\t2 800", "Conseil\t1 000\t500", "Vente\t0\t2 300"});
        RevenueTable t = built(example, 2027, false, 2);
        QCOMPARE(t.columnCount(), 5);
        QCOMPARE(t.header(0), QStringLiteral("Désignation"));
        QCOMPARE(t.header(1), QStringLiteral("2027"));
        QCOMPARE(t.header(4), QStringLiteral("2024"));
        QCOMPARE(rowsOf(t), QStringList({"Conseil\t0\t0\t1 000\t500", "Vente\t0\t0\t0\t2 300",
                                         "T\t0\t0\t1 000\t2 800"}));
        QCOMPARE(t.LignDuTotal, 2);
        QCOMPARE(t.CeTextTotal, QStringLiteral(" Total\t"));
    }

    void laterYearIsSignalled_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("later");
        QTest::newRow("same year") << 2025 << false;
        QTest::newRow("year after") << 2026 << false;
        QTest::newRow("year before") << 2024 << true;
    }
    // laterYears is set only when the text's year is after the current year, as in the 2024 row.
    // AnneeCAlist takes the current year in every case.
    void laterYearIsSignalled()
    {
        QFETCH(int, year);
        QFETCH(bool, later);
        RevenueTable t;
        QCOMPARE(t.FaireListeChiAff(QStringLiteral("2025-0\t5"), year).laterYears, later);
        QCOMPARE(t.AnneeCAlist, qint16(year));
    }

    // A table of 50 years read a year later keeps all 50 and gains the new one.
    void fullTableKeepsEveryYear()
    {
        QStringList amounts;
        for (int i = 1; i <= 50; ++i)
            amounts << QString::number(i);
        const QString text = QStringLiteral("2025-1\t") + amounts.join(QLatin1Char('\t')) + QStringLiteral("\nA\t") +
                             amounts.join(QLatin1Char('\t'));
        // The table holds the designation, the new 2026 column and all 50 old years, which makes
        // 52 columns. The oldest amount, 50, lands in column 51.
        RevenueTable t = built(text, 2026);
        QCOMPARE(t.columnCount(), 52);
        QCOMPARE(t.cell(0, 51), QStringLiteral("50"));
        QCOMPARE(t.cell(1, 51), QStringLiteral("50"));
        const QString saved = *t.TxtChiAff();
        QCOMPARE(saved.section(QLatin1Char('\n'), 1, 1).split(QLatin1Char('\t')).size(), 52);
        // A line of 60 fields: every amount is kept.
        RevenueTable wide = built(QStringLiteral("2025-1\t0\nA") + QString(QStringLiteral("\t7")).repeated(59), 2025);
        QCOMPARE(wide.columnCount(), 60);
        QCOMPARE(wide.cell(1, 59), QStringLiteral("7"));
        QCOMPARE(wide.cell(0, 59), QStringLiteral("7"));
    }

    void totalLinePlace_data()
    {
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("row");
        QTest::newRow("user's choice beyond the rows") << 1 << 5 << 3;
        QTest::newRow("user's choice first") << 1 << 0 << 0;
        QTest::newRow("user's choice in between") << 1 << 2 << 2;
        QTest::newRow("user's choice negative") << 1 << -4 << 0;
        QTest::newRow("always first") << 0 << 2 << 0;
        QTest::newRow("always last") << 2 << 0 << 3;
    }
    // With preference 1 the stored index is clamped to the rows 0 to 3: 5 becomes 3 and -4 becomes
    // 0. Preference 0 always puts the total first and 2 always puts it last. The total 6 is 1 + 2
    // + 3.
    void totalLinePlace()
    {
        QFETCH(int, pref);
        QFETCH(int, stored);
        QFETCH(int, row);
        const QString text = QStringLiteral("2025-%1\t6\nA\t1\nB\t2\nC\t3").arg(stored);
        RevenueTable t = built(text, 2025, false, pref);
        QCOMPARE(t.LignDuTotal, row);
        QVERIFY(t.isTotalRow(row));
        QCOMPARE(t.cell(row, 1), QStringLiteral("6"));
        QCOMPARE(t.rowCount(), 4);
    }

    // Rows are padded with empty cells up to the widest row. The totals are 5 + 1 = 6, then 2,
    // then 3. With zeros hidden, A's zeros and the total of 0 show as empty.
    void rowsShorterThanTheTableKeepTrailingCellsEmpty()
    {
        RevenueTable t = built(lines({"2025-0\t0", "A\t5", "B\t1\t2\t3"}), 2025, false, 0);
        QCOMPARE(rowsOf(t), QStringList({"T\t6\t2\t3", "A\t5\t\t", "B\t1\t2\t3"}));
        RevenueTable hidden = built(lines({"2025-0\t0", "A\t0\t0\t5", "B\t1"}), 2025, true, 0);
        QCOMPARE(rowsOf(hidden), QStringList({"T\t1\t\t5", "A\t\t\t5", "B\t1\t\t"}));
    }

    // A header that is not a year reads as the current year 2026 with the total first. The stored
    // 9 is replaced by A's 5 and 6.
    void damagedYearReadsAsThisYear()
    {
        RevenueTable t = built(lines({"abc\t9", "A\t5\t6"}), 2026);
        QCOMPARE(t.columnCount(), 3);
        QCOMPARE(rowsOf(t), QStringList({"T\t5\t6", "A\t5\t6"}));
        QCOMPARE(*t.TxtChiAff(), lines({"2026-0\t5\t6", "A\t5\t6"}));
    }

    void designationsAreCleaned_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blanks") << "  Conseil   et  vente " << "Conseil et vente";
        QTest::newRow("too long") << QString(80, QLatin1Char('x')) << QString(60, QLatin1Char('x'));
        QTest::newRow("separator run") << QString(14, QLatin1Char('=')) + QStringLiteral("a")
                                       << QString(10, QLatin1Char('=')) + QStringLiteral("a");
        QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x1F" "c") << "abc";
    }
    // The rows show each cleaning: runs of blanks collapse and are trimmed, 80 characters become
    // 60, 14 '=' become 10, and control characters are removed.
    void designationsAreCleaned()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        RevenueTable t = built(QStringLiteral("2025-0\t1\n") + stored + QStringLiteral("\t1"), 2025);
        QCOMPARE(t.cell(1, 0), shown);
    }

    // One reading of an amount text for every reader: the table's build from
    // the text (FieldAmount), its totals, sorting and writer (CellAmount) and
    // the card list (ReadAmount). Only "0123456789-" count; the amount is an
    // optional "-" and the digits that follow it.
    void amountReading_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("tooLarge");
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        QTest::newRow("grouped") << "1 234 567" << true << qint64(1234567) << false;
        QTest::newRow("negative grouped") << "-1 200" << true << qint64(-1200) << false;
        QTest::newRow("blanks around") << "  1 500  " << true << qint64(1500) << false;
        QTest::newRow("no-break blanks between groups") << QStringLiteral("1\u00A0500\u202F000") << true
                                                        << qint64(1500000) << false;
        QTest::newRow("blank after the sign") << "- 5" << true << qint64(-5) << false;
        QTest::newRow("plus sign dropped") << "+5" << true << qint64(5) << false;
        QTest::newRow("typographic minus is no sign") << QStringLiteral("\u22125") << true << qint64(5) << false;
        QTest::newRow("letters dropped") << "12a3" << true << qint64(123) << false;
        QTest::newRow("decimal point dropped") << "12.5" << true << qint64(125) << false;
        // "12-34": a dash after the digits ends the amount at 12. "--5": the first dash is the
        // sign and the second ends the amount before any digit, giving 0.
        QTest::newRow("a later dash ends the amount") << "12-34" << true << qint64(12) << false;
        QTest::newRow("double dash") << "--5" << true << qint64(0) << false;
        QTest::newRow("minus zero") << "-0" << true << qint64(0) << false;
        QTest::newRow("zero") << "0" << true << qint64(0) << false;
        QTest::newRow("leading zeros") << "0000000000000000000000012" << true << qint64(12) << false;
        QTest::newRow("empty") << "" << false << qint64(0) << false;
        QTest::newRow("blanks only") << "   " << false << qint64(0) << false;
        QTest::newRow("no digit") << "abc" << false << qint64(0) << false;
        QTest::newRow("dash alone") << "-" << true << qint64(0) << false;
        QTest::newRow("beyond 32 bits") << "99999999999" << true << qint64(99999999999) << false;
        QTest::newRow("largest 64-bit") << "9 223 372 036 854 775 807" << true << kMax << false;
        QTest::newRow("largest 64-bit, plain") << "9223372036854775807" << true << kMax << false;
        QTest::newRow("smallest 64-bit") << "-9 223 372 036 854 775 808" << true << kMin << false;
        QTest::newRow("smallest 64-bit, plain") << "-9223372036854775808" << true << kMin << false;
        // Out-of-range amounts saturate at the largest or smallest 64-bit value, and tooLarge is
        // set.
        QTest::newRow("one past the largest") << "9223372036854775808" << true << kMax << true;
        QTest::newRow("one past the smallest") << "-9223372036854775809" << true << kMin << true;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << true << kMax << true;
        QTest::newRow("beyond 64 bits, negative") << "-99999999999999999999" << true << kMin << true;
    }
    // All three readers must agree. A field with no amount reads as 0 for CellAmount and
    // ReadAmount, while FieldAmount returns nothing.
    void amountReading()
    {
        QFETCH(QString, field);
        QFETCH(bool, present);
        QFETCH(qint64, amount);
        bool tooLarge = !present; // the reader sets it either way
        const std::optional<qint64> a = FieldAmount(field, &tooLarge);
        QCOMPARE(a.has_value(), present);
        if (present)
            QCOMPARE(*a, amount);
        QTEST(tooLarge, "tooLarge");
        QCOMPARE(CellAmount(field), amount);
        QCOMPARE(mainwin::ReadAmount(field), amount);
    }

    // The smallest amount on each road that reads one: the build from the
    // text, the totals, the sort, the writer and the card list.
    void smallestAmountOnEveryRoad()
    {
        const QString smallest = QStringLiteral("-9 223 372 036 854 775 808");
        const QString text = lines({"2025-1\t-9 223 372 036 854 775 807", "A\t-9 223 372 036 854 775 808",
                                    "B\t1"});
        // The stored total -…807 is recomputed from A and B: the smallest value plus 1.
        RevenueTable t = built(text, 2025, false, 2);
        QVERIFY(!t.Unreadable());
        QCOMPARE(rowsOf(t), QStringList({"A\t" + smallest, "B\t1", "T\t-9 223 372 036 854 775 807"}));
        // With B at -…807, A compares below B, and the column sum of the smallest value and -…807
        // saturates at the smallest value instead of wrapping.
        t.setCell(1, 1, QStringLiteral("-9 223 372 036 854 775 807"));
        QCOMPARE(t.RowComparison(0, 1, 1, true), std::optional<int>(-1));
        QCOMPARE(t.CalculTotCol(1), std::numeric_limits<qint64>::min());
        QCOMPARE(t.cell(2, 1), smallest);
        const QString saved = *t.TxtChiAff();
        // The written header keeps the total at index 2 and carries the saturated total.
        // Rebuilding from the saved text gives the same rows.
        QCOMPARE(saved, lines({"2025-2\t-9 223 372 036 854 775 808", "A\t-9 223 372 036 854 775 808",
                               "B\t-9 223 372 036 854 775 807"}));
        QCOMPARE(rowsOf(built(saved, 2025, false, 2)), rowsOf(t));
        // Asked for 2026, the card-list reader gives a 0 field followed by the smallest value.
        QCOMPARE(mainwin::RetCAdeuxAns(saved, 2026, false), "0\t" + smallest);
    }

    // Amounts beyond 32 bits, and the total line holding the program's own
    // 64-bit sum, read back as they were written.
    void largeAmountsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("amount of 3 billion") << lines({"2025-1\t3 000 000 000", "A\t3000000000"})
                                             << QStringList({"A\t3 000 000 000", "T\t3 000 000 000"});
        QTest::newRow("total line alone") << QStringLiteral("2025-0\t4 000 000 000")
                                          << QStringList({"T\t4 000 000 000"});
        QTest::newRow("negative") << lines({"2025-1\t-5 000 000 000", "A\t-5 000 000 000"})
                                  << QStringList({"A\t-5 000 000 000", "T\t-5 000 000 000"});
        QTest::newRow("smallest amount in a row")
            << lines({"2025-1\t-9 223 372 036 854 775 808", "A\t-9 223 372 036 854 775 808"})
            << QStringList({"A\t-9 223 372 036 854 775 808", "T\t-9 223 372 036 854 775 808"});
        // The sum of -…807 and -5 saturates at the smallest value, which matches the stored total.
        QTest::newRow("sum kept at the smallest value")
            << lines({"2025-2\t-9 223 372 036 854 775 808", "A\t-9 223 372 036 854 775 807", "B\t-5"})
            << QStringList({"A\t-9 223 372 036 854 775 807", "B\t-5", "T\t-9 223 372 036 854 775 808"});
    }
    // Besides rereading to the same rows, the written header line must equal the one that was
    // read, including its large total.
    void largeAmountsReadBack()
    {
        QFETCH(QString, text);
        RevenueTable t = built(text, 2025);
        QTEST(rowsOf(t), "rows");
        QVERIFY(!t.Unreadable());
        const QString written = *t.TxtChiAff();
        QCOMPARE(rowsOf(built(written, 2025)), rowsOf(t));
        QCOMPARE(written.section('\n', 0, 0), text.section('\n', 0, 0));
    }

    // A text whose amounts cannot all be placed or read is told as such: the
    // table is not the text, so nothing may save it over the file.
    void damagedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("year 1025") << lines({"1025-1\t100", "A\t100"}) << 2025 << true;
        QTest::newRow("year 5") << lines({"5-1\t100", "A\t100"}) << 2025 << true;
        QTest::newRow("year 20 of 20-25-1") << lines({"20-25-1\t100", "A\t100"}) << 2025 << true;
        QTest::newRow("total line alone of year 1025") << QStringLiteral("1025-0\t100") << 2025 << true;
        QTest::newRow("amount beyond 64 bits") << lines({"2025-1\t1", "A\t99999999999999999999"}) << 2025 << true;
        QTest::newRow("old but whole") << lines({"1990-1\t100", "A\t100"}) << 2025 << false;
        QTest::newRow("far columns empty") << "2025-1\t1\nA\t1" + QString("\t").repeated(1200) << 2025 << false;
    }
    // A damaged build is flagged by both the build's result and Unreadable(). The table counts as
    // unchanged right after the build and as changed after a cell edit. Rebuilding from a sound
    // text clears the flag.
    void damagedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        QFETCH(bool, unreadable);
        RevenueTable t;
        QCOMPARE(t.FaireListeChiAff(text, year).unreadable, unreadable);
        QCOMPARE(t.Unreadable(), unreadable);
        QVERIFY(!t.ChangedSinceBuild());
        t.setCell(0, 1, QStringLiteral("12 345"));
        QVERIFY(t.ChangedSinceBuild());
        // A later build of a sound text forgets the damage.
        t.FaireListeChiAff(QStringLiteral("2025-0\t1"), 2025);
        QVERIFY(!t.Unreadable());
    }

    // Amounts are grouped by threes with spaces. With masq set, 0 becomes an empty text, and
    // CellAmount reads an empty cell as 0.
    void amountForms()
    {
        QCOMPARE(AmountText(1234567, false), QStringLiteral("1 234 567"));
        QCOMPARE(AmountText(45, true), QStringLiteral("45"));
        QCOMPARE(AmountText(-1500, false), QStringLiteral("-1 500"));
        QCOMPARE(AmountText(0, false), QStringLiteral("0"));
        QCOMPARE(AmountText(0, true), QString());
        QCOMPARE(CellAmount(QStringLiteral("-1 500")), qint64(-1500));
        QCOMPARE(CellAmount(QStringLiteral("")), qint64(0));
        QCOMPARE(RevenueFileName(QStringLiteral("Alpha")), QStringLiteral("Alpha_$.txt"));
    }

    // Column sums are whole: a column of large amounts is not wrapped round.
    void totalsOfLargeAmounts()
    {
        RevenueTable t = built(lines({"2025-0\t0", "A\t2 147 483 647", "B\t2 147 483 647"}), 2025, false, 0);
        // 2 147 483 647 taken twice is 4 294 967 294, which is past the 32-bit range.
        QCOMPARE(t.cell(0, 1), QStringLiteral("4 294 967 294"));
    }

    void missingTotalLine()
    {
        RevenueTable t = built(lines({"2025-0\t3", "A\t1", "B\t2"}), 2025, false, 0);
        // Renaming the total's designation means only a known index can still find that row.
        t.setCell(0, 0, QStringLiteral("renamed"));
        // A known index is kept, silently.
        t.LignDuTotal = 0;
        QVERIFY(t.CherchLignTot(t.lastRow()));
        QCOMPARE(t.LignDuTotal, 0);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
        // A fresh search that finds nothing is reported, and nothing is saved.
        t.LignDuTotal = -1;
        QVERIFY(!t.TxtChiAff().has_value());
        QCOMPARE(fakes().dialogs.plainMessages,
                 QStringList({"Error ! Please contact the authors, CherchLignTot\nLignDuTotal = -1 !"}));
        // With no total line every row counts and nothing is written.
        QCOMPARE(t.CalculTotCol(1), qint64(6));
        QCOMPARE(rowsOf(t), QStringList({"renamed\t3", "A\t1", "B\t2"}));
    }

    // Cells never carry separators into the text.
    void writerKeepsTheFormat()
    {
        // The designation loses its tab and newline, and the amount "3\t4" is written as 34.
        RevenueTable t = built(lines({"2025-0\t3", "A\t3"}), 2025, false, 0);
        t.setCell(1, 0, QStringLiteral("Con\tseil\nbis"));
        t.setCell(1, 1, QStringLiteral("3\t4"));
        QCOMPARE(*t.TxtChiAff(), lines({"2025-0\t3", "Conseilbis\t34"}));
    }
};

// Checks the rules that turn a stored width text into one width per column, and the rules that
// trim or extend such a text.
class ColumnWidthsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildWidths_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("widths");
        // A stored pair is used as it is, and its second width is repeated for each extra year
        // column. An empty text, or one of another shape, falls back to the default, extended in
        // the same way.
        QTest::newRow("stored pair, one year") << "150, 90" << 2 << "150, 90";
        QTest::newRow("stored pair, three years") << "150, 90" << 4 << "150, 90, 90, 90";
        QTest::newRow("nothing stored") << "" << 3 << "100,80, 80";
        QTest::newRow("stored text of another shape") << "1,2,3" << 2 << "100,80";
    }
    void buildWidths()
    {
        QFETCH(QString, stored);
        QFETCH(int, columns);
        QFETCH(QString, widths);
        QCOMPARE(BuildWidths(stored, QStringLiteral("100,80"), columns), widths);
    }

    // WidthsToKeep keeps the first two widths, WidthsAddColumn repeats the last width, WidthsFirst
    // takes the first n widths with the spacing made even, and DefaultWidths repeats the second
    // width up to n columns.
    void otherWidthRules()
    {
        QCOMPARE(WidthsToKeep(QStringLiteral("150, 90, 60, 60, 60, 60")), QStringLiteral("150, 90"));
        QCOMPARE(WidthsAddColumn(QStringLiteral("150, 90, 70"), 3), QStringLiteral("150, 90, 70, 70"));
        QCOMPARE(WidthsFirst(QStringLiteral("150 , 90, 70"), 2), QStringLiteral("150, 90"));
        QCOMPARE(DefaultWidths(QStringLiteral("100,80"), 4), QStringLiteral("100, 80, 80, 80"));
    }
};

MEROVANT_TEST(RevenueTextTest)
MEROVANT_TEST(ColumnWidthsTest)

#include "tst_revenuetable.moc"
