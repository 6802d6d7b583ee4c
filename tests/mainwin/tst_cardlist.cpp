/*
 * Checks the main window's list helpers and its card list model. AmountForm and ReadAmount are
 * tested as a pair that must round-trip each value, with digits grouped in threes by spaces, out
 * to both ends of qint64. RetCAdeuxAns picks the two revenue cells for a given year from
 * tab-separated text, and StatusText builds the status line. The model tests fill a CardListModel
 * with rows whose column 9 holds the card number, then sort it and check through CardOfRow that
 * the rows and the selection follow their cards.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "mainwin/CardListModel.h"
#include "mainwin/ListRows.h"

#include <QTest>

#include <limits>

using namespace mainwin;

class TestListRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is checked both ways, so the text must read back to the exact value; the two ends
    // of the 64-bit range check that the sign is written once.
    void amountForm_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("5") << qint64(5) << "5";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1234") << qint64(1234) << "1 234";
        QTest::newRow("1234567") << qint64(1234567) << "1 234 567";
        QTest::newRow("negative keeps its sign") << qint64(-1234) << "-1 234";
        QTest::newRow("past 32 bits") << qint64(4294967296LL) << "4 294 967 296";
        // A sum kept at the end of the 64-bit range is shown whole, sign once.
        QTest::newRow("largest total") << std::numeric_limits<qint64>::max() << "9 223 372 036 854 775 807";
        QTest::newRow("smallest total") << std::numeric_limits<qint64>::min() << "-9 223 372 036 854 775 808";
    }
    void amountForm()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(AmountForm(value), text);
        QCOMPARE(ReadAmount(text), value);
    }

    void revenueCells_data()
    {
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("hideZero");
        QTest::addColumn<QString>("cells");
        // The first line holds the year before "-", then the totals, newest first, and only that
        // line is read. Asked for 2031, the saved year's 12 500 moves to the second cell, and the
        // first cell, having no total, is blank or "0" according to hideZero. Asked for 2028, only
        // 7 000 is left, in the first cell.
        const QString r = "2030-3\t12 500\t9 800\t7 000\nLoyer\t1\t2\t3";
        QTest::newRow("saved this year") << r << 2030 << true << "12 500\t9 800";
        QTest::newRow("one year later, hidden zero") << r << 2031 << true << "\t12 500";
        QTest::newRow("one year later, zero shown") << r << 2031 << false << "0\t12 500";
        QTest::newRow("saved a year later") << r << 2029 << true << "9 800\t7 000";
        QTest::newRow("two years later") << r << 2028 << true << "7 000\t";
        QTest::newRow("two years later, zero shown") << r << 2028 << false << "7 000\t0";
        QTest::newRow("empty text") << "" << 2030 << true << "\t";
        QTest::newRow("empty text, zero shown") << "" << 2030 << false << "0\t0";
        QTest::newRow("no tab in first line") << "2030-3" << 2030 << false << "0\t0";
        QTest::newRow("year without digits") << "abc-1\t5\t6" << 2030 << false << "0\t0";
        QTest::newRow("negative total keeps its sign") << "2030-0\t-1 500\t20" << 2030 << true << "-1 500\t20";
        // A saved year far from the one asked for gives two empty cells.
        QTest::newRow("far future year") << "9999-0\t1\t2" << 2030 << true << "\t";
        QTest::newRow("only the first line counts") << "2030-3\t1\n2030-3\t5\t6" << 2030 << false << "1\t0";
        QTest::newRow("empty first line") << "\n2030-0\t1\t2" << 2030 << false << "0\t0";
        QTest::newRow("empty cells") << "2030-0\t\t7\t" << 2030 << false << "0\t7";
        QTest::newRow("19-digit totals as the table holds them")
            << "2030-0\t9 223 372 036 854 775 807\t-9 223 372 036 854 775 808" << 2030 << true
            << "9 223 372 036 854 775 807\t-9 223 372 036 854 775 808";
        // Totals past 64 bits are read as the nearest end of the qint64 range.
        QTest::newRow("beyond 64 bits stays at the end of the range")
            << "2030-0\t99 999 999 999 999 999 999\t-99 999 999 999 999 999 999" << 2030 << true
            << "9 223 372 036 854 775 807\t-9 223 372 036 854 775 808";
    }
    void revenueCells()
    {
        QFETCH(QString, revenue);
        QFETCH(int, year);
        QFETCH(bool, hideZero);
        QFETCH(QString, cells);
        QCOMPARE(RetCAdeuxAns(revenue, year, hideZero), cells);
    }

    void statusLine_data()
    {
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("finFiches");
        QTest::addColumn<QString>("text");
        // The total shown is finFiches plus one, so −1 gives 0 and 99999 gives 100 000; the years
        // are the given one and the one before it.
        QTest::newRow("empty") << qint64(0) << qint64(-1) << "0 / 0     Années CA : 2030 - 2029";
        QTest::newRow("grouped counts") << qint64(12) << qint64(1233) << "12 / 1 234     Années CA : 2030 - 2029";
        QTest::newRow("100 000 cards") << qint64(12345) << qint64(99999) << "12 345 / 100 000     Années CA : 2030 - 2029";
    }
    void statusLine()
    {
        QFETCH(qint64, shown);
        QFETCH(qint64, finFiches);
        QFETCH(QString, text);
        QCOMPARE(StatusText(shown, finFiches, 2030), text);
    }
};

class TestCardListModel : public QObject {
    Q_OBJECT

    static CardListModel::Row row(const QString& name, const QString& ca, int card)
    {
        // Fills only columns 0, 2 (the name), 6 (the revenue) and 9 (the card number that
        // CardOfRow reads).
        CardListModel::Row r;
        r[0] = "C";
        r[2] = name;
        r[6] = ca;
        r[9] = QString::number(card);
        return r;
    }

private Q_SLOTS:
    void sortKeys_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("cards");
        // Names sort without regard to case, so Alpha, beta, Gamma, zeta give cards 1, 0, 3, 2.
        QTest::newRow("names, any case") << 2 << true << QList<int>{1, 0, 3, 2};
        QTest::newRow("names descending") << 2 << false << QList<int>{2, 3, 0, 1};
        // Amounts compare as signed numbers, not as text ("9 000" < "10 000").
        QTest::newRow("revenue ascending") << 6 << true << QList<int>{3, 2, 0, 1};
        // Descending reverses the ascending order 3, 2, 0, 1, in which card 2's empty revenue sits
        // between −50 and 9 000, where zero would sort.
        QTest::newRow("revenue descending") << 6 << false << QList<int>{1, 0, 2, 3};
    }
    void sortKeys()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, cards);
        CardListModel m;
        m.AppendRows({row("beta", "9 000", 0), row("Alpha", "10 000", 1), row("zeta", "", 2), row("Gamma", "-50", 3)});
        // SortBy takes a list of column and direction pairs; one pair is used here.
        m.SortBy({{column, ascending}});
        QList<int> got;
        // LastIndex is the last row's index, −1 when the model is empty, so the loop visits every
        // row.
        for (int r = 0; r <= m.LastIndex(); ++r)
            got << m.CardOfRow(r);
        QCOMPARE(got, cards);
    }

    void selectionFollowsSortedRows()
    {
        CardListModel m;
        QItemSelectionModel sel(&m);
        CardListSelection s(&m, &sel);
        m.AppendRows({row("b", "", 0), row("a", "", 1), row("c", "", 2)});
        // Row 0 holds card 0 ("b"). After the sort by name that card is at row 1 and the selection
        // has moved with it; −1 clears the selection.
        s.SelectOnly(0); // card 0
        m.SortBy({{2, true}});
        QCOMPARE(s.SelectedRowIndex(), 1);
        QCOMPARE(m.CardOfRow(1), 0);
        s.SelectOnly(-1);
        QCOMPARE(s.SelectedRowIndex(), -1);
    }

    void cellsAndRows()
    {
        CardListModel m;
        QCOMPARE(m.LastIndex(), -1);
        m.AddRow("T");
        // Column 9 is what CardOfRow reads back, here as 17.
        m.SetCell(0, 9, "17");
        QCOMPARE(m.Cell(0, 0), QString("T"));
        QCOMPARE(m.CardOfRow(0), 17);
        QCOMPARE(m.Cell(0, 10), QString()); // never written
        QCOMPARE(m.Cell(5, 0), QString());  // no such row
        m.RemoveAllRows();
        QCOMPARE(m.rowCount(), 0);
    }
};

MEROVANT_TEST(TestListRows)
MEROVANT_TEST(TestCardListModel)
#include "tst_cardlist.moc"
