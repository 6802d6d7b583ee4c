// The revenue table as a user works in it through the window's list: typing
// into cells through the list's editor, moving with Tab and Return, the
// buttons that add and remove lines and years, sorting by a heading and
// dragging rows, with the total line kept where the preference wants it.
#include "RevenueFixtures.h"
#include "RevenueSession.h"
#include "TestRegistry.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using platform::CellPos;
using platform::ListBox;
using revenue::WinChiAff;
using revenuetest::Session;

namespace {

const QString kThreeLines = QStringLiteral("2026-3\t600\nA\t100\nB\t300\nC\t200");

QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

// Replaces the text of the cell being edited by what the user types.
bool typeIntoEditor(const QString& text)
{
    QLineEdit* e = editor();
    if (!e)
        return false;
    e->selectAll();
    QTest::keyClicks(e, text);
    return true;
}

// The list's rows as TAB-joined cells, the total line's designation written "T".
QStringList listRows(const WinChiAff& w)
{
    const ListBox& list = *w.ListboxChiAff();
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells = list.rowTexts(r);
        if (cells.value(0) == const_cast<WinChiAff&>(w).table().CeTextTotal)
            cells[0] = QStringLiteral("T");
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

QStringList designations(const WinChiAff& w)
{
    QStringList out;
    for (const QString& row : listRows(w))
        out << row.section(QLatin1Char('\t'), 0, 0);
    return out;
}

// Alpha's table made of lines A, B, C and the total line, opened with the
// total line's place preference pref.
WinChiAff* openThreeLines(Session& s, int pref)
{
    AppProps().PosTotChiAff = qint16(pref);
    s.window->T.CP_ChiAff[0] = kThreeLines;
    return s.open(0);
}

// The list shows the designations in this order ("T": the total line), the
// table holds what the list shows and knows where its total line is.
bool showsInOrder(WinChiAff& w, const QStringList& order)
{
    return designations(w) == order && revenuetest::rowsOf(w.table()) == listRows(w) &&
           w.table().LignDuTotal == int(order.indexOf(QStringLiteral("T")));
}

void clickHeading(ListBox& list, int column)
{
    const QPoint at(list.horizontalHeader()->sectionViewportPosition(column) + 5, 5);
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class RevenueListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The user's path: the card's table opened from the main window's toggle,
    // a formula typed into a cell, the amount and the total seen, the toggle
    // released, the amounts seen in the card list.
    void formulaTypedThroughTheList()
    {
        Session s;
        s.window->ChLignListBoxCP(0, true);
        s.window->SegButtChiAff()->click();
        WinChiAff* w = WinChiAff::instance();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListBox* list = w->ListboxChiAff();
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "T\t1 000\t500"}));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("2026"));
        QCOMPARE(list->horizontalHeaderItem(2)->text(), QStringLiteral("2025"));

        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(list->editedCell(), (CellPos{0, 1}));
        QVERIFY(typeIntoEditor(QStringLiteral("=1200*3+150")));
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(listRows(*w), QStringList({"Conseil\t3 750\t500", "T\t3 750\t500"}));
        // Return never lands on the total line: it wraps back to the first row.
        QCOMPARE(list->editedCell(), (CellPos{0, 1}));
        QCOMPARE(s.platform->sounds.beeps, 0);

        s.platform->keys.altDown = true; // Alt on release only brings the window forward
        s.window->SegButtChiAff()->click();
        QCOMPARE(WinChiAff::instance(), w);
        QVERIFY(s.window->SegButtChiAff()->isChecked());
        s.platform->keys.altDown = false;
        s.window->SegButtChiAff()->click();
        QVERIFY(!WinChiAff::instance());
        QVERIFY(!s.window->SegButtChiAff()->isChecked());
        QCOMPARE(s.listCells(0), QStringList({"3 750", "500"}));
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t3 750\t500\nConseil\t3 750\t500"));
    }

    // An edit ends when the focus goes elsewhere (as the Edit menu's
    // validation does) and when the window closes: what was typed is kept.
    void openEditEndsWithTheFocusAndTheWindow()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(typeIntoEditor(QStringLiteral("=2*1000")));
        w->CanvFocus()->setFocus();
        QVERIFY(!w->ListboxChiAff()->isEditing());
        QCOMPARE(listRows(*w), QStringList({"Conseil\t2 000\t500", "T\t2 000\t500"}));
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(typeIntoEditor(QStringLiteral("3000")));
        QVERIFY(w->close());
        QCOMPARE(s.listCells(0), QStringList({"3 000", "500"}));
    }

    void tabMovesAndFormulaErrors()
    {
        Session s;
        s.clock.tickCount = 100000; // the computer has been on for more than a minute
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListBox* list = w->ListboxChiAff();
        QTest::keyClick(w, Qt::Key_Return);
        s.platform->dialogs.answers << 1; // copy the faulty formula
        QVERIFY(typeIntoEditor(QStringLiteral("=2+")));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(s.platform->sounds.beeps, 1);
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QCOMPARE(s.platform->clipboard.content, QStringLiteral("=2+"));
        // A faulty formula changes nothing: the amount and the total stay.
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "T\t1 000\t500"}));
        QCOMPARE(list->editedCell(), (CellPos{0, 2}));

        QVERIFY(typeIntoEditor(QStringLiteral("1;2")));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(s.platform->sounds.beeps, 2);
        QCOMPARE(s.platform->dialogs.boxes.size(), 1); // within the minute: no second notice
        QCOMPARE(s.platform->clipboard.content, QStringLiteral("1;2"));
        // Tab from the last column of the row above the total line wraps to the first row.
        QCOMPARE(list->editedCell(), (CellPos{0, 0}));
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "T\t1 000\t500"}));

        s.platform->keys.shiftDown = true;
        QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(list->editedCell(), (CellPos{0, 2}));
        s.platform->keys.shiftDown = false;
        QVERIFY(typeIntoEditor(QStringLiteral("1 234,4")));
        QTest::keyClick(editor(), Qt::Key_Escape); // the typed text goes back to the old one
        QVERIFY(!list->isEditing());
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "T\t1 000\t500"}));
        // Closed: the file keeps the amounts the faulty formulas left alone.
        QVERIFY(w->close());
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t1 000\t500\nConseil\t1 000\t500"));
    }

    void designationIsCleanedAndTotalLabelKept()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->ListboxChiAff()->editCell(1, 0);
        QVERIFY(typeIntoEditor(QStringLiteral("Mon total")));
        w->ListboxChiAff()->endEditing();
        QCOMPARE(listRows(*w).last(), QStringLiteral("T\t1 000\t500"));
        QCOMPARE(s.platform->sounds.beeps, 1);
        w->ListboxChiAff()->editCell(0, 0);
        QVERIFY(typeIntoEditor(QStringLiteral("  Vente   de  conseil ")));
        w->ListboxChiAff()->endEditing();
        QCOMPARE(listRows(*w).first(), QStringLiteral("Vente de conseil\t1 000\t500"));
        QCOMPARE(s.platform->sounds.beeps, 2);
    }

    // "+", "||", Alt+"||" and "-": the list shows what the table holds, the
    // total line stays last.
    void linesAndYearsFromTheButtons()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListBox* list = w->ListboxChiAff();

        w->button(QStringLiteral("PushButtAddChiAff"))->click();
        QCOMPARE(list->editedCell(), (CellPos{1, 0}));
        QVERIFY(typeIntoEditor(QStringLiteral("Vente")));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(list->editedCell(), (CellPos{1, 1}));
        QVERIFY(typeIntoEditor(QStringLiteral("=200*2")));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(list->editedCell(), (CellPos{1, 2}));
        QTest::keyClick(editor(), Qt::Key_Escape);
        QVERIFY(!list->isEditing());
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "Vente\t400\t", "T\t1 400\t500"}));
        QVERIFY(w->button(QStringLiteral("PushButtDelChiAff"))->isEnabled());

        const int yearWidth = list->columnWidth(2);
        w->button(QStringLiteral("PushButtAddCol"))->click();
        QCOMPARE(list->columnCount(), 4);
        QCOMPARE(list->horizontalHeaderItem(3)->text(), QStringLiteral("2024"));
        QCOMPARE(list->columnWidth(3), yearWidth);
        QCOMPARE(list->editedCell(), (CellPos{0, 3}));
        QVERIFY(typeIntoEditor(QStringLiteral("70")));
        QTest::keyClick(editor(), Qt::Key_Return); // down to the next line, past none
        QCOMPARE(list->editedCell(), (CellPos{1, 3}));
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(listRows(*w),
                 QStringList({"Conseil\t1 000\t500\t70", "Vente\t400\t\t", "T\t1 400\t500\t70"}));

        s.platform->keys.altDown = true;
        s.platform->dialogs.answers << 1;
        w->button(QStringLiteral("PushButtAddCol"))->click();
        s.platform->keys.altDown = false;
        QVERIFY(s.platform->dialogs.boxes.last().text.contains(QStringLiteral("2024")));
        QCOMPARE(list->columnCount(), 3);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Whit")));
        QCOMPARE(listRows(*w), QStringList({"Conseil\t1 000\t500", "Vente\t400\t", "T\t1 400\t500"}));

        list->clearSelection();
        list->setRowSelected(0, true);
        s.platform->dialogs.answers << 1;
        w->button(QStringLiteral("PushButtDelChiAff"))->click();
        QCOMPARE(listRows(*w), QStringList({"Vente\t400\t", "T\t400\t"}));
        QCOMPARE(list->selectedRows(), QList<int>({0}));
        QCOMPARE(revenuetest::rowsOf(w->table()), listRows(*w));

        QVERIFY(w->close());
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t400\t\nVente\t400\t"));
        QCOMPARE(s.listCells(0), QStringList({"400", ""}));
    }

    // A line left without a designation whose amounts cancel out is typed,
    // saved and found in the file with the totals that count it.
    void blankLineWhoseAmountsCancelIsSaved()
    {
        Session s;
        WinChiAff* w = s.open(1); // Beta: no table yet
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListBox* list = w->ListboxChiAff();
        w->button(QStringLiteral("PushButtAddCol"))->click();
        QTest::keyClick(editor(), Qt::Key_Escape);
        w->button(QStringLiteral("PushButtAddChiAff"))->click();
        QCOMPARE(list->editedCell(), (CellPos{0, 0}));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QVERIFY(typeIntoEditor(QStringLiteral("9")));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QVERIFY(typeIntoEditor(QStringLiteral("-9")));
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(listRows(*w), QStringList({"\t9\t-9", "T\t9\t-9"}));

        QVERIFY(w->close());
        QFile f(s.revenueFile(QStringLiteral("Beta")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("2026-1\t9\t-9\n\t9\t-9\n"));
        QCOMPARE(s.window->T.CP_ChiAff.at(1), QStringLiteral("2026-1\t9\t-9\n\t9\t-9"));
        QCOMPARE(s.listCells(1), QStringList({"9", "-9"}));
        // Opened again, the table shows the line and the same totals.
        w = s.open(1);
        QVERIFY(w);
        QCOMPARE(listRows(*w), QStringList({"\t9\t-9", "T\t9\t-9"}));
    }

    // A click on a heading sorts: the total line stays first or last when
    // the preference wants it, or sorts by its value.
    void sortingByAHeading_data()
    {
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        QTest::newRow("total first, amounts") << 0 << 1 << QStringList({"T", "A", "C", "B"})
                                              << QStringList({"T", "B", "C", "A"});
        QTest::newRow("total last, amounts") << 2 << 1 << QStringList({"A", "C", "B", "T"})
                                             << QStringList({"B", "C", "A", "T"});
        QTest::newRow("total anywhere, amounts") << 1 << 1 << QStringList({"A", "C", "B", "T"})
                                                 << QStringList({"T", "B", "C", "A"});
        QTest::newRow("total last, designations") << 2 << 0 << QStringList({"A", "B", "C", "T"})
                                                  << QStringList({"C", "B", "A", "T"});
    }
    void sortingByAHeading()
    {
        QFETCH(int, pref);
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        Session s;
        WinChiAff* w = openThreeLines(s, pref);
        QVERIFY(w);
        ListBox* list = w->ListboxChiAff();
        clickHeading(*list, column);
        QVERIFY2(showsInOrder(*w, ascending), qPrintable(designations(*w).join(' ')));
        clickHeading(*list, column);
        QVERIFY2(showsInOrder(*w, descending), qPrintable(designations(*w).join(' ')));
        QCOMPARE(list->sortColumn(), column);
        // An edit after the sort lands in the row the user sees.
        list->editCell(0, 1);
        QVERIFY(typeIntoEditor(QStringLiteral("1")));
        list->endEditing();
        QCOMPARE(revenuetest::rowsOf(w->table()), listRows(*w));
    }

    // Rows dragged to another place: the total line goes back first or last
    // when the preference wants it ("Bip"), or stays where it was dropped.
    void draggingRows_data()
    {
        QTest::addColumn<int>("pref");
        QTest::addColumn<QList<int>>("dragged");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("bip");
        QTest::newRow("a line up, total last") << 2 << QList<int>{2} << 0 << QStringList({"C", "A", "B", "T"}) << false;
        QTest::newRow("total dragged up, kept last")
            << 2 << QList<int>{3} << 1 << QStringList({"A", "C", "B", "T"}) << true;
        QTest::newRow("a line above the total kept first")
            << 0 << QList<int>{2} << 0 << QStringList({"T", "B", "A", "C"}) << true;
        QTest::newRow("total dropped anywhere") << 1 << QList<int>{3} << 1 << QStringList({"A", "T", "B", "C"})
                                                << false;
        QTest::newRow("two lines to the end") << 1 << QList<int>{0, 1} << 4 << QStringList({"C", "T", "A", "B"})
                                              << false;
    }
    void draggingRows()
    {
        QFETCH(int, pref);
        QFETCH(QList<int>, dragged);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QFETCH(bool, bip);
        Session s;
        WinChiAff* w = openThreeLines(s, pref);
        QVERIFY(w);
        ListBox* list = w->ListboxChiAff();
        list->clearSelection();
        for (int r : dragged)
            list->setRowSelected(r, true);
        list->dropSelectedRows(to);
        QVERIFY2(showsInOrder(*w, order), qPrintable(designations(*w).join(' ')));
        QCOMPARE(s.platform->sounds.played.contains(QStringLiteral("Bip")), bip);
    }

    // The list follows the preference changed while the window is open, and
    // stays sorted when it was.
    void totalMovedByThePreference()
    {
        Session s;
        WinChiAff* w = openThreeLines(s, 0);
        QVERIFY(w);
        clickHeading(*w->ListboxChiAff(), 1);
        clickHeading(*w->ListboxChiAff(), 1);
        QVERIFY(showsInOrder(*w, {"T", "B", "C", "A"}));
        AppProps().PosTotChiAff = 2;
        w->ChgtPosTotal();
        QVERIFY2(showsInOrder(*w, {"B", "C", "A", "T"}), qPrintable(designations(*w).join(' ')));
        QCOMPARE(s.platform->sounds.played, QStringList({"Bip"}));
    }

    // A column the user widened is what the next opening shows.
    void userWidthsAreKept()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        w->ListboxChiAff()->horizontalHeader()->resizeSection(0, 150);
        w->ListboxChiAff()->editCell(0, 1);
        w->ListboxChiAff()->endEditing(); // a refresh keeps the user's widths
        QCOMPARE(w->ListboxChiAff()->columnWidth(0), 150);
        QVERIFY(w->close());
        QCOMPARE(AppProps().LargeColListChiAff, QStringLiteral("150, 80"));
        w = s.open(0);
        QVERIFY(w);
        QCOMPARE(w->ListboxChiAff()->columnWidthsText(), QStringLiteral("150,80,80"));
        s.platform->keys.altDown = true;
        s.platform->keys.ctrlDown = true;
        w->button(QStringLiteral("PushButtAddChiAff"))->click(); // back to the design widths
        QCOMPARE(w->ListboxChiAff()->columnWidthsText(), QStringLiteral("100,80,80"));
        QCOMPARE(w->table().rowCount(), 2); // no line added
    }

    // The total line's colour and the stripes, as drawn; the list font of
    // the preferences.
    void coloursAndFont()
    {
        Session s;
        Fncts::TabFontTailles = {QStringLiteral("0"), QStringLiteral("15")};
        AppProps().IndLstBxFont = {0, 1, 0};
        s.window->T.CP_ChiAff[0] = kThreeLines;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        ListBox* list = w->ListboxChiAff();
        QCOMPARE(list->font().pointSizeF(), 15.0);
        if (list->palette().color(QPalette::Base).lightness() < 128)
            QSKIP("the style's palette is dark");
        w->resize(400, 300);
        list->clearSelection();
        list->setCurrentCell(-1, -1);
        const QImage shot = list->viewport()->grab().toImage();
        auto colourAt = [&](int row) {
            const QRect cell = list->visualRect(list->model()->index(row, 1));
            return QColor(shot.pixel(cell.left() + 3, cell.center().y()));
        };
        QCOMPARE(colourAt(0), QColor(243, 246, 250));
        QCOMPARE(colourAt(1), list->palette().color(QPalette::Base));
        QCOMPARE(colourAt(3), QColor(224, 246, 250));
        const QRect last = list->visualRect(list->model()->index(3, 1));
        QCOMPARE(QColor(shot.pixel(5, last.bottom() + list->defaultRowHeight() / 2 + 1)), QColor(243, 246, 250));
    }
};

MEROVANT_TEST(RevenueListTest)

#include "tst_revenuelist.moc"
