// Working in a revenue table: lines and years added and removed, the total
// line kept where the preference wants it, sorting, moving between cells, and
// what a finished cell edit does.
#include "RevenueFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "revenue/RevenueActions.h"

#include <QTest>

using namespace revenue;
using revenuetest::built;
using revenuetest::lines;
using revenuetest::rowsOf;

namespace {
// Lines A and B with two year columns under a header whose number after the year is 2. rowsOf
// shows the total line at row 2, after both lines. The header amounts 3 and 30 are the sums of A
// and B.
const QString kABtotalLast = QStringLiteral("2025-2\t3\t30\nA\t1\t10\nB\t2\t20");
// The same lines with 0 after the year, which puts the total line at row 0. It is used with
// preference 0, the cases that keep the total line first.
const QString kABtotalFirst = QStringLiteral("2025-0\t3\t30\nA\t1\t10\nB\t2\t20");
} // namespace

// Adding, deleting and dragging lines, and placing the total line by the preference. The checks
// read the beeps, boxes, sounds and scripted answers of the platform that init installs.
class RevenueLinesTest : public QObject {
    Q_OBJECT

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

private Q_SLOTS:
    // QtTest calls init before each test function, so every function reads the fakes installed
    // here rather than a platform shown earlier.
    void init() { merovant_test::installTestPlatform(); }

    // pref is the total line's place, read from the case names: 0 keeps it first, 1 leaves it
    // where the user puts it, 2 keeps it last. newRow is the index PressAddLine returns and
    // selects. total is the total line's index afterwards. In the first case the blank row goes in
    // at 2, before the total, which shifts from 2 to 3.
    void addLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("newRow");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("total");
        QTest::newRow("before the total line kept last")
            << kABtotalLast << 2 << 2 << QStringList({"A\t1\t10", "B\t2\t20", "\t\t", "T\t3\t30"}) << 3;
        QTest::newRow("after the last row otherwise")
            << kABtotalFirst << 0 << 3 << QStringList({"T\t3\t30", "A\t1\t10", "B\t2\t20", "\t\t"}) << 0;
        // With only the total line, the first added line takes the header's amounts 1 000 and 2
        // 000, so the total's sums stay the same. Under pref 1 the line lands after the total, at
        // row 1.
        QTest::newRow("the first line takes the typed totals")
            << "2025-0\t1 000\t2 000" << 1 << 1 << QStringList({"T\t1 000\t2 000", "\t1 000\t2 000"}) << 0;
        // Under pref 2 the first line goes to row 0 and the total line moves down to 1.
        QTest::newRow("the first line before a total kept last")
            << "2025-0\t1 000\t2 000" << 2 << 0 << QStringList({"\t1 000\t2 000", "T\t1 000\t2 000"}) << 1;
    }
    // After a successful add, the designation cell (column 0) of the new row is selected and no
    // beep sounds.
    void addLine()
    {
        QFETCH(QString, text);
        QFETCH(int, pref);
        QFETCH(int, newRow);
        QFETCH(QStringList, rows);
        QFETCH(int, total);
        RevenueTable t = built(text, 2025, false, pref);
        QCOMPARE(PressAddLine(t), newRow);
        QCOMPARE(rowsOf(t), rows);
        QCOMPARE(t.LignDuTotal, total);
        QCOMPARE(t.LBchiaffLign, newRow);
        QCOMPARE(t.LBchiaffCol, 0);
        QCOMPARE(fakes().sounds.beeps, 0);
    }

    // AddLine returns a non-negative index while it can add. The loop fills the table until the
    // last row index is 1001. The next PressAddLine is refused with -1, adds nothing and beeps
    // exactly once.
    void addLineRefusedWhenFull()
    {
        RevenueTable t = built(QStringLiteral("2025-0\t0"), 2025, false, 1);
        while (t.lastRow() < 1001)
            QVERIFY(t.AddLine() >= 0);
        QCOMPARE(t.lastRow(), 1001);
        QCOMPARE(PressAddLine(t), -1);
        QCOMPARE(t.lastRow(), 1001);
        QCOMPARE(fakes().sounds.beeps, 1);
    }

    // Rows visited from the last up; the answers given in turn.
    void deleteLines_data()
    {
        // answers are fed to the delete questions in turn, and rows are asked about from the last
        // selected upward. The case names bear out this coding: 1 deletes (or continues past the
        // total line), 2 keeps (or cancels), 3 deletes all the rest, 0 is a closed box. questions
        // counts boxes, and each box comes with a beep. whits counts "Whit" sounds: one for a run
        // that deleted anything, however many rows went.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pref");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("whits");
        QTest::addColumn<QList<int>>("selection");
        // abc holds A, B and C with the total line at row 3. After a deletion the total is
        // recomputed, e.g. deleting C leaves T at 1+2 = 3.
        const QString abc = QStringLiteral("2025-3\t6\nA\t1\nB\t2\nC\t3");
        QTest::newRow("delete all on the first question")
            << abc << 2 << QList<int>{0, 1, 2} << QList<int>{3} << false << QStringList({"T\t6"}) << 1 << 1
            << QList<int>{0};
        QTest::newRow("delete one, keep one")
            << abc << 2 << QList<int>{1, 2} << QList<int>{1, 2} << false << QStringList({"A\t1", "B\t2", "T\t3"})
            << 2 << 1 << QList<int>{1, 2};
        // Row 3, the total line, is asked about first. Answer 2 on its box cancels the whole run,
        // so C is kept as well.
        QTest::newRow("total line first, then cancel")
            << abc << 2 << QList<int>{2, 3} << QList<int>{2} << false
            << QStringList({"A\t1", "B\t2", "C\t3", "T\t6"}) << 1 << 0 << QList<int>{};
        QTest::newRow("total line, continue, then delete")
            << abc << 2 << QList<int>{2, 3} << QList<int>{1, 1} << false << QStringList({"A\t1", "B\t2", "T\t3"})
            << 2 << 1 << QList<int>{2};
        QTest::newRow("keep with Shift stops")
            << abc << 2 << QList<int>{0, 1, 2} << QList<int>{2} << true
            << QStringList({"A\t1", "B\t2", "C\t3", "T\t6"}) << 1 << 0 << QList<int>{};
        // C is deleted on answer 1. Closing the next box stops the run but does not undo C's
        // deletion, and the reported selection stays {0, 1, 2}.
        QTest::newRow("closed question stops")
            << abc << 2 << QList<int>{0, 1, 2} << QList<int>{1, 0} << false << QStringList({"A\t1", "B\t2", "T\t3"})
            << 2 << 1 << QList<int>{0, 1, 2};
        // The rows are T, A, B, C. Selecting A and B and answering 3 removes both at once, leaving
        // T over C with a total of 3.
        QTest::newRow("rows above a total kept first")
            << QStringLiteral("2025-0\t6\nA\t1\nB\t2\nC\t3") << 0 << QList<int>{1, 2} << QList<int>{3} << false
            << QStringList({"T\t3", "C\t3"}) << 1 << 1 << QList<int>{1};
    }
    void deleteLines()
    {
        QFETCH(QString, text);
        QFETCH(int, pref);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, answers);
        QFETCH(bool, shift);
        QFETCH(QStringList, rows);
        QFETCH(int, questions);
        QFETCH(int, whits);
        QFETCH(QList<int>, selection);
        RevenueTable t = built(text, 2025, false, pref);
        fakes().dialogs.answers = answers;
        fakes().keys.shiftDown = shift;
        const DeleteResult r = PressDeleteLines(t, selected);
        QCOMPARE(rowsOf(t), rows);
        QCOMPARE(fakes().dialogs.boxes.size(), questions);
        QCOMPARE(fakes().sounds.beeps, questions);
        QCOMPARE(int(fakes().sounds.played.count(QStringLiteral("Whit"))), whits);
        // Whatever was deleted, LignDuTotal must still point at a total row.
        QVERIFY(t.isTotalRow(t.LignDuTotal));
        QCOMPARE(r.deleted, whits > 0);
        if (r.deleted)
            QCOMPARE(r.selection, selection);
    }

    // Lines Conseil and Vente, with the total at row 2. Going from the last selected row up, the
    // total line's notice comes first and Vente's question second. The question's text ends with
    // the designation it is about.
    void deleteQuestionsSayWhat()
    {
        RevenueTable t = built(QStringLiteral("2025-2\t3\nConseil\t1\nVente\t2"), 2025, false, 2);
        fakes().dialogs.answers = {1, 1};
        PressDeleteLines(t, {1, 2});
        QCOMPARE(fakes().dialogs.boxes.size(), 2);
        const platform::MessageBoxSpec& total = fakes().dialogs.boxes.at(0);
        QCOMPARE(total.text, QStringLiteral("Vous ne pouvez pas supprimer la ligne du total."));
        QCOMPARE(total.action, QStringLiteral("Continuer"));
        QCOMPARE(total.cancel, QStringLiteral("Annuler"));
        const platform::MessageBoxSpec& ask = fakes().dialogs.boxes.at(1);
        QVERIFY(ask.text.startsWith(QStringLiteral("Êtes-vous sûr de vouloir supprimer cette désignation ?\n"
                                                   "Cliquez “Supprimer tous” pour les éventuels suivants.\n"
                                                   "Presser ⇧ tout en cliquant “Ne pas supprimer” pour tout annuler.")));
        QVERIFY(ask.text.endsWith(QStringLiteral("Vente")));
        QCOMPARE(ask.action, QStringLiteral("Supprimer"));
        QCOMPARE(ask.cancel, QStringLiteral("Ne pas supprimer"));
        QCOMPARE(ask.alternate, QStringLiteral("Supprimer tous"));
    }

    // An empty selection produces a single notice and a beep. No question is asked, and all 3
    // rows, total included, remain.
    void deleteWithNothingSelected()
    {
        RevenueTable t = built(kABtotalLast, 2025, false, 2);
        const DeleteResult r = PressDeleteLines(t, {});
        QVERIFY(!r.deleted);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().dialogs.boxes.first().text, QStringLiteral("Vous n'avez rien sélectionné."));
        QCOMPARE(t.rowCount(), 3);
    }

    // Every case starts with the total line first. Only pref 2 moves it, and it does so by
    // swapping it with the last row: T, A, B becomes B, A, T, not A, B, T.
    void totalLineFollowsThePreference_data()
    {
        QTest::addColumn<int>("pref");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("moved");
        QTest::newRow("to the bottom") << 2 << QStringList({"B\t2\t20", "A\t1\t10", "T\t3\t30"}) << true;
        QTest::newRow("stays first") << 0 << QStringList({"T\t3\t30", "A\t1\t10", "B\t2\t20"}) << false;
        QTest::newRow("user's choice leaves it") << 1 << QStringList({"T\t3\t30", "A\t1\t10", "B\t2\t20"}) << false;
    }
    // MoveTotalLine reports whether it moved the total, and plays "Bip" only when it did.
    void totalLineFollowsThePreference()
    {
        QFETCH(int, pref);
        QFETCH(QStringList, rows);
        QFETCH(bool, moved);
        RevenueTable t = built(kABtotalFirst, 2025, false, 0);
        t.PosTotChiAff = qint16(pref);
        QCOMPARE(MoveTotalLine(t), moved);
        QCOMPARE(rowsOf(t), rows);
        QVERIFY(t.isTotalRow(t.LignDuTotal));
        QCOMPARE(fakes().sounds.played, moved ? QStringList({"Bip"}) : QStringList());
    }

    // Once the total line has been dragged between A and B, LignDuTotal reads -1 until
    // MoveTotalLine locates it. Under pref 2 it then swaps with the last row: A, T, B, C becomes
    // A, C, B, T.
    void draggedRowsAndTheTotalLine()
    {
        RevenueTable t = built(QStringLiteral("2025-3\t6\nA\t1\nB\t2\nC\t3"), 2025, false, 2);
        t.MoveRows({3}, 1); // the total line dragged between A and B
        QCOMPARE(t.LignDuTotal, -1);
        QCOMPARE(rowsOf(t), QStringList({"A\t1", "T\t6", "B\t2", "C\t3"}));
        QVERIFY(MoveTotalLine(t));
        QCOMPARE(rowsOf(t), QStringList({"A\t1", "C\t3", "B\t2", "T\t6"}));
        // Rows 0 and 1 (A, C) are taken out and inserted, in their order, before the row at index
        // 3 (T): the result is B, A, C, T.
        t.MoveRows({0, 1}, 3);
        QCOMPARE(rowsOf(t), QStringList({"B\t2", "A\t1", "C\t3", "T\t6"}));
    }
};

// Adding a year column and removing the last one, checked through columnCount, header texts and
// the platform's beeps, boxes and sounds.
class RevenueColumnsTest : public QObject {
    Q_OBJECT

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // For 2012 with years 2012 and 2011, the added column is headed 2010, one year before the last
    // column. Every row gains an empty cell. The selection goes to row 1 (the first line under a
    // total kept first), in the new column.
    void addColumn()
    {
        RevenueTable t = built(QStringLiteral("2012-0\t3\t30\nA\t1\t10\nB\t2\t20"), 2012, false, 0);
        QCOMPARE(PressAddColumn(t, false), ColumnChange::Added);
        QCOMPARE(t.columnCount(), 4);
        QCOMPARE(t.header(3), QStringLiteral("2010"));
        QCOMPARE(rowsOf(t), QStringList({"T\t3\t30\t", "A\t1\t10\t", "B\t2\t20\t"}));
        QCOMPARE(t.LBchiaffLign, 1);
        QCOMPARE(t.LBchiaffCol, 3);
        QCOMPARE(fakes().sounds.beeps, 0);
    }

    // Column 0 holds the designations, so 51 columns means 50 years. PressAddColumn then returns
    // None and beeps.
    void addColumnRefusedBeyondFiftyYears()
    {
        RevenueTable t = built(QStringLiteral("2025-0\t1"), 2025);
        while (t.columnCount() < 51)
            QVERIFY(t.AddColumn());
        QCOMPARE(PressAddColumn(t, false), ColumnChange::None);
        QCOMPARE(t.columnCount(), 51);
        QCOMPARE(fakes().sounds.beeps, 1);
    }

    // PressAddColumn with true removes the last year. Each case beeps once and shows one box. A
    // lone year only gets a refusal notice. With years 2012 and 2011, the question names 2011:
    // answer 1 removes it with "Whit", answer 2 keeps all 3 columns.
    void removeLastColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("whit");
        QTest::newRow("the only year stays") << "2012-0\t3" << 1 << 2
                                             << "Vous ne pouvez pas supprimer la dernière colonne car il doit y en "
                                                "avoir au moins une."
                                             << "";
        QTest::newRow("removed on Supprimer") << "2012-0\t3\t4" << 1 << 2
                                              << "Êtes-vous sûr de vouloir supprimer cette colonne ?\n \n2011"
                                              << "Whit";
        QTest::newRow("kept on Ne pas supprimer") << "2012-0\t3\t4" << 2 << 3
                                                  << "Êtes-vous sûr de vouloir supprimer cette colonne ?\n \n2011"
                                                  << "";
    }
    void removeLastColumn()
    {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(int, columns);
        QFETCH(QString, boxText);
        QFETCH(QString, whit);
        RevenueTable t = built(text, 2012);
        fakes().dialogs.answers = {answer};
        PressAddColumn(t, true);
        QCOMPARE(t.columnCount(), columns);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().dialogs.boxes.first().text, boxText);
        QCOMPARE(fakes().sounds.played, whit.isEmpty() ? QStringList() : QStringList({whit}));
    }

    // A column removed and added again starts empty.
    void readdedColumnStartsEmpty()
    {
        // A column that is removed and then added again shows empty cells in every row. TxtChiAff
        // holds an empty cell on the header line but 0 on line A.
        RevenueTable t = built(QStringLiteral("2025-0\t3\t4\nA\t3\t4"), 2025);
        QVERIFY(t.RemoveLastColumn());
        QVERIFY(t.AddColumn());
        QCOMPARE(rowsOf(t), QStringList({"T\t3\t", "A\t3\t"}));
        QCOMPARE(*t.TxtChiAff(), QStringLiteral("2025-0\t3\t\nA\t3\t0"));
    }
};

// Sorting by a column, stable order on equal amounts, and the cell that Tab, Return and their
// Shift forms reach.
class RevenueSortAndMovesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // The designations b, A and c sort as A, b, c, so case does not decide the order. Under pref 1
    // the total line is sorted by its value, 6, the largest: it comes first descending and last
    // ascending.
    void sorting_data()
    {
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("rows");
        const QString text = QStringLiteral("2025-0\t6\nb\t2\nA\t1\nc\t3");
        QTest::newRow("years descending, total first")
            << 0 << 1 << false << QStringList({"T\t6", "c\t3", "b\t2", "A\t1"});
        QTest::newRow("years ascending, total first") << 0 << 1 << true << QStringList({"T\t6", "A\t1", "b\t2", "c\t3"});
        QTest::newRow("designations, total last") << 2 << 0 << true << QStringList({"A\t1", "b\t2", "c\t3", "T\t6"});
        QTest::newRow("designations descending, total last")
            << 2 << 0 << false << QStringList({"c\t3", "b\t2", "A\t1", "T\t6"});
        QTest::newRow("user's choice sorts the total by value")
            << 1 << 1 << false << QStringList({"T\t6", "c\t3", "b\t2", "A\t1"});
        QTest::newRow("user's choice, ascending") << 1 << 1 << true << QStringList({"A\t1", "b\t2", "c\t3", "T\t6"});
    }
    void sorting()
    {
        QFETCH(int, pref);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, rows);
        RevenueTable t = built(QStringLiteral("2025-0\t6\nb\t2\nA\t1\nc\t3"), 2025, false, pref);
        t.SortRows(column, ascending);
        QCOMPARE(rowsOf(t), rows);
        QVERIFY(t.isTotalRow(t.LignDuTotal));
    }

    // Equal amounts compare equal: their rows keep their order both ways.
    void equalValuesKeepTheirOrder()
    {
        // RowComparison gives 0 for equal amounts. Sorting up and then down therefore leaves x, y
        // and z in their first order.
        RevenueTable t = built(QStringLiteral("2025-0\t9\nx\t3\ny\t3\nz\t3"), 2025, false, 0);
        QCOMPARE(t.RowComparison(1, 2, 1, true), std::optional<int>(0));
        t.SortRows(1, true);
        QCOMPARE(rowsOf(t), QStringList({"T\t9", "x\t3", "y\t3", "z\t3"}));
        t.SortRows(1, false);
        QCOMPARE(rowsOf(t), QStringList({"T\t9", "x\t3", "y\t3", "z\t3"}));
    }

    // In kABtotalLast the rows are A(0), B(1), T(2), and the columns run 0 to 2. Tab from (1,2)
    // wraps past the total to (0,0). Shift+Tab from (1,0) reaches (0,2). Shift+Return from B in T,
    // A, B would land on the total at row 0, so it wraps to row 2. With the total line alone, the
    // cell does not move.
    void tabAndReturnMoves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("tab within a row") << kABtotalLast << 2 << 0 << 0 << true << false << 0 << 1;
        QTest::newRow("tab past the last column wraps past the total")
            << kABtotalLast << 2 << 1 << 2 << true << false << 0 << 0;
        QTest::newRow("shift tab from the first column goes up") << kABtotalLast << 2 << 1 << 0 << true << true << 0 << 2;
        QTest::newRow("return goes down") << kABtotalLast << 2 << 0 << 1 << false << false << 1 << 1;
        QTest::newRow("shift return skips the total above")
            << kABtotalFirst << 0 << 1 << 1 << false << true << 2 << 1;
        QTest::newRow("return skips the total below") << kABtotalLast << 2 << 1 << 2 << false << false << 0 << 2;
        QTest::newRow("the total line alone")
            << QStringLiteral("2025-0\t5") << 1 << 0 << 1 << false << false << 0 << 1;
    }
    // NextCell returns the cell it reaches and also stores it in LBchiaffLign and LBchiaffCol.
    void tabAndReturnMoves()
    {
        QFETCH(QString, text);
        QFETCH(int, pref);
        QFETCH(int, fromRow);
        QFETCH(int, fromCol);
        QFETCH(bool, tab);
        QFETCH(bool, shift);
        QFETCH(int, row);
        QFETCH(int, col);
        RevenueTable t = built(text, 2025, false, pref);
        t.LBchiaffLign = fromRow;
        t.LBchiaffCol = fromCol;
        const auto cell = t.NextCell(tab ? RevenueTable::MoveKey::Tab : RevenueTable::MoveKey::Return, shift);
        QCOMPARE(cell, std::make_pair(row, col));
        QCOMPARE(t.LBchiaffLign, row);
        QCOMPARE(t.LBchiaffCol, col);
    }

    // Return starts editing at the first amount cell off the total line: (1,1) when the total is
    // first, (0,1) when it is last. With the total alone it is (0,1).
    void returnStartsEditing()
    {
        RevenueTable first = built(kABtotalFirst, 2025, false, 0);
        QCOMPARE(first.ReturnCell(), std::optional(std::make_pair(1, 1)));
        RevenueTable last = built(kABtotalLast, 2025, false, 2);
        QCOMPARE(last.ReturnCell(), std::optional(std::make_pair(0, 1)));
        RevenueTable alone = built(QStringLiteral("2025-0\t5"), 2025, false, 0);
        QCOMPARE(alone.ReturnCell(), std::optional(std::make_pair(0, 1)));
    }
};

class RevenueCellEntryTest : public QObject {
    Q_OBJECT

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    // The fake clock whose tick count the formula-error notice reads through platform::Clock.
    platform::FakeClock m_clock;

private Q_SLOTS:
    // The tick count starts at 100000 before the fake clock is installed. Each check on diag below
    // counts from that value.
    void init()
    {
        merovant_test::installTestPlatform();
        m_clock.tickCount = 100000;
        platform::Clock::setInstance(&m_clock);
    }
    // QtTest calls cleanup after each test function, so the instance set in init is cleared once
    // the function ends.
    void cleanup() { platform::Clock::setInstance(nullptr); }

    // The table is T 110, A 100, B 10. =1200*3+150 gives 3 750 on A, so T becomes 3 760. 1 234,4
    // on B shows 1 234, and T becomes 1 334. A formula error keeps the old amount and beeps. On
    // the total line only the plain sum, 110, is taken without a beep; 500, or a formula even when
    // it equals the sum, beeps and leaves the total as it was.
    void amountsAndTotals_data()
    {
        QTest::addColumn<bool>("masq");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("beeps");
        QTest::newRow("formula") << false << 1 << "=1200*3+150" << QStringList({"T\t3 760", "A\t3 750", "B\t10"}) << 0;
        QTest::newRow("grouped decimal comma") << false << 2 << "1 234,4" << QStringList({"T\t1 334", "A\t100", "B\t1 234"})
                                               << 0;
        QTest::newRow("empty shows zero") << false << 1 << "" << QStringList({"T\t10", "A\t0", "B\t10"}) << 0;
        QTest::newRow("empty stays empty with zeros hidden") << true << 1 << "=" << QStringList({"T\t10", "A\t", "B\t10"})
                                                             << 0;
        QTest::newRow("formula error keeps the amount") << false << 1 << "=2+"
                                                        << QStringList({"T\t110", "A\t100", "B\t10"}) << 1;
        QTest::newRow("formula error on the total line") << false << 0 << "=1/0"
                                                         << QStringList({"T\t110", "A\t100", "B\t10"}) << 1;
        QTest::newRow("sum typed on the total line") << false << 0 << "110"
                                                     << QStringList({"T\t110", "A\t100", "B\t10"}) << 0;
        QTest::newRow("other number typed on the total line")
            << false << 0 << "500" << QStringList({"T\t110", "A\t100", "B\t10"}) << 1;
        QTest::newRow("formula of the sum on the total line")
            << false << 0 << "=100+10" << QStringList({"T\t110", "A\t100", "B\t10"}) << 1;
    }
    void amountsAndTotals()
    {
        QFETCH(bool, masq);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(int, beeps);
        RevenueTable t = built(QStringLiteral("2025-0\t110\nA\t100\nB\t10"), 2025, masq, 0);
        // Answer 2 picks "Continuer" on the formula-error notice, so nothing goes to the
        // clipboard.
        fakes().dialogs.answers = {2};
        // EndCellEdit updates diag, which records the formula-error notice between edits.
        qint64 diag = 0;
        EndCellEdit(t, row, 1, typed, diag);
        QCOMPARE(rowsOf(t), rows);
        QCOMPARE(fakes().sounds.beeps, beeps);
    }

    void totalLineAloneKeepsWhatIsTyped()
    {
        // With no lines to sum, the total line keeps what is typed: =1000+500 shows 1 500 without
        // a beep, and TxtChiAff saves it.
        RevenueTable t = built(QStringLiteral("2025-0\t0"), 2025, false, 1);
        qint64 diag = 0;
        EndCellEdit(t, 0, 1, QStringLiteral("=1000+500"), diag);
        QCOMPARE(rowsOf(t), QStringList({"T\t1 500"}));
        QCOMPARE(fakes().sounds.beeps, 0);
        QCOMPARE(*t.TxtChiAff(), QStringLiteral("2025-0\t1 500"));
    }

    // Cleaning trims the ends, removes tabs, turns the newline and runs of spaces into single
    // spaces, and cuts the result to 60 characters: 17 for "Conseil et vente " plus 43 x. A
    // cleaned entry beeps once. On row 0 the total label is put back, also with a beep.
    void designations_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("clean already") << 1 << "Conseil" << "Conseil" << 0;
        QTest::newRow("cleaned") << 1 << QStringLiteral("  Con\tseil\n  et   vente ") + QString(60, QLatin1Char('x'))
                                 << QStringLiteral("Conseil et vente ") + QString(43, QLatin1Char('x')) << 1;
        QTest::newRow("total label put back") << 0 << "Totaux" << " Total\t" << 1;
    }
    // The row-0 case checks that typing another label does not stop row 0 being the total line.
    void designations()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        RevenueTable t = built(QStringLiteral("2025-0\t110\nA\t100\nB\t10"), 2025, false, 0);
        qint64 diag = 0;
        const CellEntryResult r = EndCellEdit(t, row, 0, typed, diag);
        QCOMPARE(r.shown, shown);
        QCOMPARE(t.cell(row, 0), shown);
        QCOMPARE(fakes().sounds.beeps, beeps);
        QVERIFY(t.isTotalRow(0));
    }

    // The notice comes at most once a minute; once the user chose to copy, the
    // following faulty entries go to the clipboard silently.
    void formulaErrorNotice()
    {
        // Answer 1 copies the faulty text, and diag becomes the negated tick, -100000. 3 000 ticks
        // later "==5" shows no box and goes silently to the clipboard. 3 601 ticks after the first
        // notice, the notice appears again; answer 2 leaves the clipboard as it was, and diag
        // becomes the positive tick, 103601. 10 ticks later "x" shows no box, the clipboard is not
        // touched, and the amount stays 7.
        RevenueTable t = built(QStringLiteral("2025-0\t7\nA\t7"), 2025, false, 0);
        qint64 diag = 0;
        fakes().dialogs.answers = {1};
        EndCellEdit(t, 1, 1, QStringLiteral("= 2+"), diag);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        const platform::MessageBoxSpec& box = fakes().dialogs.boxes.first();
        QVERIFY(box.text.startsWith(QStringLiteral("La formule a généré une erreur.")));
        QCOMPARE(box.action, QStringLiteral("Copier dans le presse-papiers"));
        QCOMPARE(box.cancel, QStringLiteral("Continuer"));
        QCOMPARE(fakes().clipboard.content, QStringLiteral("= 2+"));
        QCOMPARE(diag, -100000);

        m_clock.advance(3000);
        EndCellEdit(t, 1, 1, QStringLiteral("==5"), diag);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().clipboard.content, QStringLiteral("==5"));
        QCOMPARE(fakes().sounds.beeps, 2);

        m_clock.advance(601);
        fakes().dialogs.answers = {2};
        EndCellEdit(t, 1, 1, QStringLiteral("1/0"), diag);
        QCOMPARE(fakes().dialogs.boxes.size(), 2);
        QCOMPARE(fakes().clipboard.content, QStringLiteral("==5"));
        QCOMPARE(diag, 103601);

        m_clock.advance(10);
        EndCellEdit(t, 1, 1, QStringLiteral("x"), diag);
        QCOMPARE(fakes().dialogs.boxes.size(), 2);
        QCOMPARE(fakes().clipboard.content, QStringLiteral("==5"));
        QCOMPARE(rowsOf(t), QStringList({"T\t7", "A\t7"}));
    }
};

MEROVANT_TEST(RevenueLinesTest)
MEROVANT_TEST(RevenueColumnsTest)
MEROVANT_TEST(RevenueSortAndMovesTest)
MEROVANT_TEST(RevenueCellEntryTest)

#include "tst_revenueedit.moc"
