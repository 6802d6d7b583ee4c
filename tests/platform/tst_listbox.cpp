/*
 * Checks the platform list widget and the free functions beside it. One class tests pure rules
 * without a widget: reading and computing column widths from texts such as "2*,*,60", moving
 * between cells with Tab and Return, and a stable row order built from a comparison callback. The
 * other classes build a shown ListWindow and drive it with simulated keys, clicks and drops. The
 * window holds three editable columns, a hidden data column and a field that can take the focus.
 * The tests check cell texts, the cellAction and cellFocusReceived signals recorded in order, and
 * the hooks the list calls. The last class checks that columns shrink, or the list scrolls, so
 * each column stays in reach.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using platform::CellPos;
using platform::ColumnWidthSpec;
using platform::ListBox;
using platform::NavKey;

// These declarations let QTest::addColumn and QFETCH carry these types in data tables.
Q_DECLARE_METATYPE(QList<ColumnWidthSpec>)
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(NavKey)

namespace {

// A window that runs a callback at the start of its close event, before QWidget's own handling, so
// a test can read the list's state while the window closes.
struct ClosingWindow : QWidget {
    std::function<void()> onClose;
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose)
            onClose();
        QWidget::closeEvent(event);
    }
};

// A window holding a list of three editable columns and one hidden data column,
// and a field that can take the focus away from the list.
struct ListWindow {
    // Every cellAction received, in order. The tests count it to check that an edit ends with
    // exactly one action for its cell.
    QList<CellPos> actions;
    QList<CellPos> focusReceived;
    ClosingWindow window;
    ListBox* list = nullptr;
    QLineEdit* other = nullptr;

    // Builds a shown window with the given number of rows, three by default.
    explicit ListWindow(int rows = 3)
    {
        auto* layout = new QVBoxLayout(&window);
        list = new ListBox;
        other = new QLineEdit;
        layout->addWidget(list);
        layout->addWidget(other);
        list->setColumns({"Nom", "Ville", "Pays", "data"});
        for (int c = 0; c < 3; ++c)
            list->setColumnType(c, ListBox::CellType::EditableText);
        // A minimum and maximum of 0 keep column 3 at zero width; with the "0" entry in the width
        // text, the tests expect it hidden.
        list->setColumnMinWidth(3, 0);
        list->setColumnMaxWidth(3, 0);
        // "2*" takes two shares of the width left over, "*" one share, "60" fixed pixels and "0"
        // nothing. By the widthTexts rule, "2*,*,60" over 360 px gives 200, 100 and 60.
        list->setColumnWidthsText("2*,*,60,0");
        for (int r = 0; r < rows; ++r)
            list->addRow({QString("n%1").arg(r), QString("v%1").arg(r), QString("p%1").arg(r), QString("d%1").arg(r)});
        // The list is the connection's context, so these lambdas stop being called once the list
        // is destroyed.
        QObject::connect(list, &ListBox::cellAction, list, [this](int r, int c) { actions << CellPos{r, c}; });
        QObject::connect(list, &ListBox::cellFocusReceived, list,
                         [this](int r, int c) { focusReceived << CellPos{r, c}; });
        window.resize(420, 200);
        window.show();
        window.activateWindow();
        // A failed wait is recorded by QVERIFY, and the constructor returns early.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The open cell editor is taken to be whatever widget has the focus.
    QWidget* editor() const { return QApplication::focusWidget(); }
    // The text is selected first, so the typed keys replace the old text instead of adding to it.
    void typeIntoCell(int row, int column, const QString& text)
    {
        list->editCell(row, column);
        QVERIFY(list->isEditing());
        auto* field = qobject_cast<QLineEdit*>(editor());
        QVERIFY(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

// The texts of one column from top to bottom, used to compare row orders.
QStringList column(const ListBox& list, int c)
{
    QStringList texts;
    for (int r = 0; r < list.rowCount(); ++r)
        texts << list.cellText(r, c);
    return texts;
}

} // namespace

class TestListBoxRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows give the width text, the total width, optional minimums and maximums per column (empty
    // means none; a maximum of -1 means no cap), and the expected pixel widths.
    void widthTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("mins");
        QTest::addColumn<QList<int>>("maxs");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("shares and pixels") << "2*,*,60" << 360 << QList<int>{} << QList<int>{}
                                           << QList<int>{200, 100, 60};
        QTest::newRow("blanks ignored") << " 2* , * , 60 " << 360 << QList<int>{} << QList<int>{}
                                        << QList<int>{200, 100, 60};
        // 100 px split into three shares leaves one pixel over, and the expected result gives it
        // to the middle column: 33, 34, 33, which sums to 100.
        QTest::newRow("rounding fills the width") << "*,*,*" << 100 << QList<int>{} << QList<int>{}
                                                  << QList<int>{33, 34, 33};
        // The fixed columns already take 500 of the 400 px. They keep what they asked for, and the
        // share column gets 0.
        QTest::newRow("fixed wider than the list") << "*,300,200" << 400 << QList<int>{} << QList<int>{}
                                                   << QList<int>{0, 300, 200};
        // A minimum of 10 keeps the share column at 10, even though the row is already wider than
        // the list.
        QTest::newRow("minimum keeps a share visible") << "*,300,200" << 400 << QList<int>{10, 10, 10}
                                                       << QList<int>{} << QList<int>{10, 300, 200};
        QTest::newRow("maximum 0 hides a column") << "*,*,0,0" << 200 << QList<int>{10, 10, 0, 0}
                                                  << QList<int>{-1, -1, 0, 0} << QList<int>{100, 100, 0, 0};
        QTest::newRow("maximum caps a share") << "*,*" << 200 << QList<int>{} << QList<int>{50, -1}
                                              << QList<int>{50, 100};
        // With three columns and one entry, each missing entry counts as one share. 160 - 60
        // leaves 100, which gives 50 and 50.
        QTest::newRow("missing entries are one share") << "60" << 160 << QList<int>{} << QList<int>{}
                                                       << QList<int>{60, 50, 50};
        // Unreadable entries such as "abc" and "x*" count as one share each, so 300 px split by
        // three gives 100 apiece.
        QTest::newRow("damaged entry is one share") << "abc,*,x*" << 300 << QList<int>{} << QList<int>{}
                                                    << QList<int>{100, 100, 100};
        QTest::newRow("stored pixel widths") << "120,80,0" << 500 << QList<int>{} << QList<int>{}
                                             << QList<int>{120, 80, 0};
    }
    void widthTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, total);
        QFETCH(QList<int>, mins);
        QFETCH(QList<int>, maxs);
        QFETCH(QList<int>, expected);
        const auto specs = platform::parseColumnWidths(text);
        // The column count passed in comes from the expected list, so it can exceed the entries in
        // the text.
        QCOMPARE(platform::computeColumnWidths(specs, int(expected.size()), total, mins, maxs), expected);
    }

    void nextCell_data()
    {
        QTest::addColumn<CellPos>("from");
        QTest::addColumn<NavKey>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<CellPos>("to");
        // Three rows, columns 0..6.
        QTest::newRow("tab within a row") << CellPos{1, 2} << NavKey::Tab << false << CellPos{1, 3};
        QTest::newRow("tab from the last column") << CellPos{1, 6} << NavKey::Tab << false << CellPos{2, 0};
        QTest::newRow("tab wraps to row 0") << CellPos{2, 6} << NavKey::Tab << false << CellPos{0, 0};
        QTest::newRow("shift-tab within a row") << CellPos{1, 2} << NavKey::Tab << true << CellPos{1, 1};
        QTest::newRow("shift-tab wraps to the last row") << CellPos{0, 0} << NavKey::Tab << true << CellPos{2, 6};
        QTest::newRow("return goes down") << CellPos{0, 4} << NavKey::Return << false << CellPos{1, 4};
        QTest::newRow("return wraps") << CellPos{2, 4} << NavKey::Return << false << CellPos{0, 4};
        QTest::newRow("shift-return wraps up") << CellPos{0, 4} << NavKey::Return << true << CellPos{2, 4};
    }
    void nextCell()
    {
        QFETCH(CellPos, from);
        QFETCH(NavKey, key);
        QFETCH(bool, shift);
        QFETCH(CellPos, to);
        // 3 is the row count and 6 the highest column. Tab runs along a row and then to the next
        // row's start, Return goes down the same column, Shift reverses either, and both wrap
        // around the grid.
        QCOMPARE(platform::nextCell(from, key, shift, 3, 6), to);
    }

    void stableOrderWithLooseComparisons_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QList<int>>("expected");
        // "minus-one-equal": 1 when greater, else -1 (equal values give -1).
        QTest::newRow("equal keys keep their order") << QList<int>{2, 1, 2, 1, 2} << "minus-one-equal"
                                                     << QList<int>{1, 3, 0, 2, 4};
        QTest::newRow("strict keys") << QList<int>{5, 3, 4, 1} << "three-way" << QList<int>{3, 1, 2, 0};
        // A refused sort: the handler answers by the rows' current order.
        QTest::newRow("keep in place") << QList<int>{9, 1, 5, 3, 7, 0, 2} << "keep"
                                       << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("empty") << QList<int>{} << "three-way" << QList<int>{};
    }
    void stableOrderWithLooseComparisons()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, rule);
        QFETCH(QList<int>, expected);
        bool selfCompared = false;
        const auto order = platform::stableRowOrder(int(keys.size()), [&](int a, int b) {
            // The rule under test is that stableRowOrder never compares a row with itself; any
            // such call is caught here.
            selfCompared |= a == b;
            if (rule == "keep")
                return b < a ? 1 : -1;
            if (rule == "minus-one-equal")
                return keys[a] > keys[b] ? 1 : -1;
            return keys[a] < keys[b] ? -1 : (keys[a] > keys[b] ? 1 : 0);
        });
        QCOMPARE(QList<int>(order.begin(), order.end()), expected);
        QVERIFY(!selfCompared);
    }
};

class TestListBoxEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before each test function. Installing the test platform gives each test the
    // keyboard state that builtInMovesWrapAround sets by hand.
    void init() { merovant_test::installTestPlatform(); }

    // Every way out of an edit keeps what was typed (Escape: the old text) and sends
    // exactly one cellAction for the edited cell.
    void endOfEditOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("cellText");
        // The text expected in cell (1,1) afterwards: "typed", or the old "v1" for Escape.
        QTest::addColumn<bool>("editorAfter"); // a cell editor is open afterwards
        // This list has no key rule of its own: the keys open no other cell.
        QTest::newRow("return") << "return" << "typed" << false;
        QTest::newRow("enter") << "enter" << "typed" << false;
        QTest::newRow("tab") << "tab" << "typed" << false;
        QTest::newRow("shift-tab") << "backtab" << "typed" << false;
        QTest::newRow("escape") << "escape" << "v1" << false;
        QTest::newRow("focus elsewhere") << "focus" << "typed" << false;
        QTest::newRow("click on another cell") << "click" << "typed" << false;
        QTest::newRow("window closing") << "close" << "typed" << false;
        QTest::newRow("window hidden") << "hide" << "typed" << false;
        QTest::newRow("endEditing") << "end" << "typed" << false;
        // editCell elsewhere ends the edit at (1,1) and opens a new editor at (0,0), so an editor
        // is still open.
        QTest::newRow("editCell elsewhere") << "editCell" << "typed" << true;
        QTest::newRow("sorting") << "sort" << "typed" << false;
    }
    void endOfEditOnEveryWayOut()
    {
        QFETCH(QString, way);
        QFETCH(QString, cellText);
        QFETCH(bool, editorAfter);
        ListWindow w;
        QString textWhenClosing;
        // Reads cell (1,1) while the window closes, to check that the typed text is already stored
        // at that moment.
        w.window.onClose = [&] { textWhenClosing = w.list->cellText(1, 1); };
        w.typeIntoCell(1, 1, "typed");
        // Opening the edit sends one focus signal and no action yet.
        QCOMPARE(w.focusReceived, (QList<CellPos>{{1, 1}}));
        QVERIFY(w.actions.isEmpty());
        QWidget* editor = w.editor();
        if (way == "return")
            QTest::keyClick(editor, Qt::Key_Return);
        else if (way == "enter")
            QTest::keyClick(editor, Qt::Key_Enter);
        else if (way == "tab")
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (way == "backtab")
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (way == "escape")
            QTest::keyClick(editor, Qt::Key_Escape);
        else if (way == "focus")
            w.other->setFocus();
        else if (way == "click") {
            // A click in the centre of row 2, column 0, away from the edited cell.
            const QRect cell = w.list->visualRect(w.list->model()->index(2, 0));
            QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (way == "close")
            w.window.close();
        else if (way == "hide")
            w.window.hide();
        else if (way == "end")
            w.list->endEditing();
        else if (way == "editCell")
            w.list->editCell(0, 0);
        else if (way == "sort")
            w.list->sortByColumnNow(0, Qt::AscendingOrder);
        // Lets queued work, such as focus changes and the close, run before the checks.
        QCoreApplication::processEvents();

        QCOMPARE(w.list->cellText(1, 1), cellText);
        // The first action must be the edited cell's, and it must come only once. Actions for
        // other cells, such as the clicked one, may follow.
        QVERIFY(!w.actions.isEmpty());
        QCOMPARE(w.actions.first(), (CellPos{1, 1}));
        QCOMPARE(w.actions.count(CellPos{1, 1}), qsizetype(1));
        QCOMPARE(w.list->isEditing(), editorAfter);
        if (way == "close")
            QCOMPARE(textWhenClosing, QString("typed"));
    }

    // A key hook that leaves Tab and Return to the list: they move the edit with
    // wrap-around over the visible columns; the hidden column is never visited.
    void builtInMovesWrapAround()
    {
        ListWindow w;
        // A hook that returns false leaves each key to the list's own handling.
        w.list->cellKeyDown = [](int, int, const QString&) { return false; };
        // From (2,2), Tab goes to (0,0): column 2 is the last visible one and row 2 the last row.
        // Backtab comes back. Return from (2,2) wraps down to (0,2), and Shift+Return wraps up to
        // (2,2).
        w.list->editCell(2, 2);
        QTest::keyClick(w.editor(), Qt::Key_Tab);
        QCOMPARE(w.list->editedCell(), (CellPos{0, 0}));
        QTest::keyClick(w.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.list->editedCell(), (CellPos{2, 2}));
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QCOMPARE(w.list->editedCell(), (CellPos{0, 2}));
        // Shift is read from the test platform's keyboard state, not from the key event, so the
        // flag is set before the Return.
        merovant_test::testPlatform().keys.shiftDown = true; // Shift read from the keyboard state
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QCOMPARE(w.list->editedCell(), (CellPos{2, 2}));
        // Each move ends the edit at the cell it leaves, giving one action per move, in order.
        QCOMPARE(w.actions, (QList<CellPos>{{2, 2}, {0, 0}, {2, 2}, {0, 2}}));
    }

    // A key hook sees the edited cell and the key; what it takes never reaches the
    // editor, what it leaves does.
    void keyHooks()
    {
        ListWindow w;
        QList<QString> seen;
        // The hook gets the key as text; returning true takes the key away from the editor.
        w.list->cellKeyDown = [&](int row, int col, const QString& key) {
            seen << QString("%1,%2:%3").arg(row).arg(col).arg(key);
            if (key == "\t") {
                w.list->editCell(0, 1);
                return true;
            }
            return key == "x";
        };
        // Typing "axb" leaves "ab", because the hook takes "x".
        w.typeIntoCell(2, 0, "axb");
        QCOMPARE(qobject_cast<QLineEdit*>(w.editor())->text(), QString("ab"));
        QTest::keyClick(w.editor(), Qt::Key_Tab);
        QCOMPARE(w.list->editedCell(), (CellPos{0, 1}));
        QCOMPARE(w.list->cellText(2, 0), QString("ab"));
        // Tab reaches the hook as "\t". The hook opens (0,1), which stores "ab" in (2,0) before
        // the editor moves.
        QCOMPARE(seen, (QList<QString>{"2,0:a", "2,0:x", "2,0:b", "2,0:\t"}));
        w.list->endEditing();

        QList<QString> listKeys;
        // keyDown sees keys pressed on the list itself while no cell is being edited.
        w.list->keyDown = [&](const QString& key) {
            listKeys << key;
            return key == "\r";
        };
        w.list->setFocus();
        QTest::keyClick(w.list, Qt::Key_Return);
        QTest::keyClick(w.list, Qt::Key_Enter);
        // Return arrives as "\r" and Enter as the character with code 3.
        QCOMPARE(listKeys, (QList<QString>{"\r", QString(QChar(3))}));
    }

    // The program may open a plain cell for editing; it is plain again afterwards.
    void editCellOnPlainCell()
    {
        ListWindow w;
        w.list->setColumnType(2, ListBox::CellType::Plain);
        w.list->editCell(0, 2);
        QVERIFY(w.list->isEditing());
        w.list->endEditing();
        QCOMPARE(w.actions, (QList<CellPos>{{0, 2}}));
        // After the edit, the plain cell is no longer editable, so a double-click on a plain cell
        // opens nothing.
        QVERIFY(!(w.list->item(0, 2)->flags() & Qt::ItemIsEditable));
        QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {},
                           w.list->visualRect(w.list->model()->index(1, 2)).center());
        QVERIFY(!w.list->isEditing());
        // Column 3 is hidden, so editCell opens no editor there.
        w.list->editCell(0, 3); // hidden: never opened
        QVERIFY(!w.list->isEditing());
    }

    void userTickSendsCellAction()
    {
        ListWindow w;
        w.list->setColumnType(0, ListBox::CellType::CheckBox);
        // A tick set by the program sends no action; only the user's click below does.
        w.list->setCellCheck(1, 0, true); // the program's tick: no action
        QVERIFY(w.actions.isEmpty());
        const QRect cell = w.list->visualRect(w.list->model()->index(2, 0));
        // Finds the check indicator's rectangle with the same style call a view uses, so the click
        // lands on the box itself.
        QStyleOptionViewItem opt;
        opt.initFrom(w.list);
        opt.rect = cell;
        opt.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = w.list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w.list);
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(w.list->cellCheck(2, 0));
        QCOMPARE(w.actions, (QList<CellPos>{{2, 0}}));
    }

    void pressHookCanTakeTheClick()
    {
        ListWindow w;
        QList<QList<int>> presses;
        // The hook gets the row, the column and the press position inside the cell. Returning true
        // takes the click, so the row is not selected.
        w.list->cellPressed = [&](int row, int col, int x, int y) {
            presses << QList<int>{row, col, x, y};
            return row == 1;
        };
        const QRect cell1 = w.list->visualRect(w.list->model()->index(1, 1));
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, cell1.topLeft() + QPoint(5, 3));
        QVERIFY(!w.list->isRowSelected(1));
        const QRect cell2 = w.list->visualRect(w.list->model()->index(2, 0));
        QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, cell2.center());
        QVERIFY(w.list->isRowSelected(2));
        // A press at the cell's top-left plus (5,3) reports x=5, y=3, in the cell's own
        // coordinates.
        QCOMPARE(presses.first(), (QList<int>{1, 1, 5, 3}));
        QCOMPARE(presses.size(), qsizetype(2));
    }

    // The editor of a plain cell opened by the program is pressed as the cell;
    // a text cell's editor keeps its presses (they place the cursor).
    void pressOnAnOpenEditor_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain cell") << true;
        QTest::newRow("text cell") << false;
    }
    void pressOnAnOpenEditor()
    {
        QFETCH(bool, plain);
        ListWindow w;
        if (plain)
            w.list->setColumnType(2, ListBox::CellType::Plain);
        QList<QList<int>> presses;
        w.list->cellPressed = [&](int row, int col, int x, int y) {
            presses << QList<int>{row, col, x, y};
            // Reopening the pressed cell from inside the hook must leave one editor on that cell.
            w.list->editCell(row, col); // as a picker does once it is closed
            return false;
        };
        w.list->editCell(1, 2);
        const QRect cell = w.list->visualRect(w.list->model()->index(1, 2));
        QWidget* editor = w.list->viewport()->childAt(cell.center());
        QVERIFY(editor);
        QCOMPARE(editor, w.editor());
        // The point is mapped from the viewport into the editor, 4 px right and 3 px down from the
        // cell's corner.
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->mapFrom(w.list->viewport(), cell.topLeft() + QPoint(4, 3)));
        // For the plain cell, the editor's press reaches the hook in cell coordinates, and
        // reopening the cell ends the old edit with one action. The text cell's editor keeps the
        // press, so no hook call and no action follow.
        QCOMPARE(presses, plain ? (QList<QList<int>>{{1, 2, 4, 3}}) : QList<QList<int>>{});
        QCOMPARE(w.list->editedCell(), (CellPos{1, 2}));
        QCOMPARE(w.actions, plain ? (QList<CellPos>{{1, 2}}) : QList<CellPos>{});
    }
};

class TestListBoxRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void hiddenColumnsCarryDataThroughSort()
    {
        ListWindow w(0);
        w.list->addRow({"b", "", "", "data-b"});
        w.list->addRow({"C", "", "", "data-c"});
        w.list->addRow({"a", "", "", "data-a"});
        // Row 0 ("b") gets a row tag, row 1 ("C") a cell tag in column 2 and the selection. The
        // checks after the sort expect each to follow its row.
        w.list->setRowTag(0, 100);
        w.list->setCellTag(1, 2, "tag-c");
        w.list->setRowSelected(1, true);
        QVERIFY(w.list->isColumnHidden(3));
        // ListBox has its own isColumnHidden. The qualified call checks that the base view also
        // hides the column.
        QVERIFY(w.list->QTableView::isColumnHidden(3));
        // The stored width text reports the hidden column as 0.
        QCOMPARE(w.list->columnWidthsText().split(',').last(), QString("0"));

        QSignalSpy sorted(w.list, &ListBox::sorted);
        // A point 5 px inside column 0's heading, in header viewport coordinates.
        const QPoint heading(w.list->horizontalHeader()->sectionViewportPosition(0) + 5, 5);
        QTest::mouseClick(w.list->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
        QCOMPARE(column(*w.list, 0), (QStringList{"a", "b", "C"})); // letter case ignored
        QCOMPARE(column(*w.list, 3), (QStringList{"data-a", "data-b", "data-c"}));
        // After the ascending sort a, b, C, the row tag follows "b" to row 1, the cell tag follows
        // "C" to row 2, and so does the selection.
        QCOMPARE(w.list->rowTag(1), QVariant(100));
        QCOMPARE(w.list->cellTag(2, 2), QVariant("tag-c"));
        QCOMPARE(w.list->selectedRows(), (QList<int>{2}));
        QCOMPARE(w.list->sortColumn(), 0);
        QCOMPARE(sorted.count(), 1);

        // A second click on the same heading reverses the order.
        QTest::mouseClick(w.list->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
        QCOMPARE(w.list->columnSortDirection(0), Qt::DescendingOrder);
        QCOMPARE(column(*w.list, 0), (QStringList{"C", "b", "a"}));
    }

    // The hook sees rows by their places before the sort and may keep row 0 first,
    // decide some pairs, or refuse the sort (clearing the sort column).
    void comparisonHook()
    {
        ListWindow w(0);
        // Column 3 gets the name plus the row count at the time of adding: m0, z1, a2, z3, b4.
        for (const QString name : {"m", "z", "a", "z", "b"})
            w.list->addRow({name, "", "", name + QString::number(w.list->rowCount())});
        // The hook gets rows by their places before the sort. It returns false to leave a pair to
        // the default comparison, and flips its answer in descending order so that row 0 stays
        // first either way.
        w.list->rowComparison = [&](int row1, int row2, int col, int& result) {
            if (row1 != 0 && row2 != 0)
                return false;
            const int f = row2 < row1 ? 1 : -1;
            result = w.list->columnSortDirection(col) == Qt::AscendingOrder ? f : -f;
            return true;
        };
        w.list->sortByColumnNow(0, Qt::DescendingOrder);
        // Row 0 "m" stays first. The rest go descending: z1 and z3 keep their order, then b4, a2.
        QCOMPARE(column(*w.list, 3), (QStringList{"m0", "z1", "z3", "b4", "a2"}));

        w.list->rowComparison = [&](int row1, int row2, int col, int& result) {
            // Clearing the sort column inside the hook refuses the sort. The answer by row place
            // keeps the current order, the heading's indicator is hidden and no sorted signal is
            // sent.
            w.list->setSortColumn(-1);
            result = row2 < row1 ? 1 : -1;
            if (w.list->columnSortDirection(col) != Qt::AscendingOrder)
                result = -result;
            return true;
        };
        QSignalSpy sorted(w.list, &ListBox::sorted);
        w.list->sortByColumnNow(3, Qt::DescendingOrder);
        QCOMPARE(column(*w.list, 3), (QStringList{"m0", "z1", "z3", "b4", "a2"}));
        QCOMPARE(w.list->sortColumn(), -1);
        QVERIFY(!w.list->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(sorted.count(), 0);
    }

    void moveRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("first");
        // Rows give the rows to move, the insertion position counted in the old order, the
        // expected column 3 texts, and the index moveRows returns for where the first moved row
        // lands.
        QTest::newRow("last to top") << QList<int>{4} << 0 << QStringList{"d4", "d0", "d1", "d2", "d3"} << 0;
        QTest::newRow("top to end") << QList<int>{0} << 5 << QStringList{"d1", "d2", "d3", "d4", "d0"} << 4;
        // Rows 0 and 2 go before old row 4. Rows 1 and 3 stay first, then 0 and 2, then 4, so the
        // first moved row lands at 2.
        QTest::newRow("two rows down") << QList<int>{0, 2} << 4 << QStringList{"d1", "d3", "d0", "d2", "d4"} << 2;
        // Position 3 is just below row 2, so nothing moves.
        QTest::newRow("onto itself") << QList<int>{2} << 3 << QStringList{"d0", "d1", "d2", "d3", "d4"} << 2;
        // Row 7 does not exist and is skipped. Position 99 is past the end, so row 1 goes last, at
        // 4.
        QTest::newRow("out of range ignored") << QList<int>{7, 1} << 99 << QStringList{"d0", "d2", "d3", "d4", "d1"}
                                              << 4;
    }
    void moveRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, position);
        QFETCH(QStringList, order);
        QFETCH(int, first);
        ListWindow w(5);
        QCOMPARE(w.list->moveRows(rows, position), first);
        QCOMPARE(column(*w.list, 3), order);
        QList<int> selected;
        // The moved rows are expected to be selected from the returned index on, stopping at the
        // fifth row.
        for (int r = first; r < first + int(rows.size()) && r < 5; ++r)
            selected << r;
        if (rows.contains(7))
            selected = {4};
        QCOMPARE(w.list->selectedRows(), selected);
    }

    // A drop of the list's own rows goes through the drag hook, which may refuse.
    void dropReordersThroughTheHook()
    {
        ListWindow w(4);
        w.list->setRowsDraggable(true);
        QList<QList<int>> asked;
        bool refuse = true;
        // The hook gets the drop position and a parent of -1. Returning true refuses the drop.
        w.list->dragReorderRows = [&](int position, int parent) {
            asked << QList<int>{position, parent};
            return refuse;
        };
        QSignalSpy dragged(w.list, &ListBox::rowsDragged);
        w.list->setRowSelected(3, true);
        auto drop = [&](int targetRow) {
            const QRect cell = w.list->visualRect(w.list->model()->index(targetRow, 0));
            // A point near a row's top drops before it; a point near its bottom drops after it.
            QCOMPARE(w.list->dropPositionAt(QPoint(cell.left() + 4, cell.top() + 2)), targetRow);
            QCOMPARE(w.list->dropPositionAt(QPoint(cell.left() + 4, cell.bottom() - 1)), targetRow + 1);
            w.list->dropSelectedRows(targetRow);
        };
        drop(0);
        QCOMPARE(column(*w.list, 3), (QStringList{"d0", "d1", "d2", "d3"}));
        refuse = false;
        drop(0);
        QCOMPARE(column(*w.list, 3), (QStringList{"d3", "d0", "d1", "d2"}));
        QCOMPARE(asked, (QList<QList<int>>{{0, -1}, {0, -1}}));
        // rowsDragged is sent only for the accepted drop, carrying its position 0.
        QCOMPARE(dragged.count(), 1);
        QCOMPARE(dragged.first().value(0).toInt(), 0);
    }

    void listFontAndRowHeight()
    {
        ListWindow w;
        const int automatic = w.list->defaultRowHeight();
        // Only the point size, 20, is checked on the font, and it must make the automatic row
        // height grow.
        w.list->setListFont(QString(), 20);
        QCOMPARE(w.list->font().pointSizeF(), 20.0);
        QVERIFY(w.list->defaultRowHeight() > automatic);
        // A row height set by the program applies to existing rows.
        w.list->setDefaultRowHeight(w.list->defaultRowHeight() + 3);
        QCOMPARE(w.list->rowHeight(0), w.list->defaultRowHeight());
    }

    // The paint hooks get a surface of the cell's size at the cell's origin.
    void paintHooks()
    {
        ListWindow w;
        QList<QList<int>> backgrounds;
        // The hooks draw in the cell's own coordinates, with (0,0) at its top-left and the given
        // width and height.
        w.list->paintCellBackground = [&](QPainter& p, int row, int col, int width, int height) {
            backgrounds << QList<int>{row, col, width, height};
            if (row == 0)
                p.fillRect(0, 0, width, height, QColor(224, 246, 250));
            return false;
        };
        w.list->paintCellText = [&](QPainter& p, int row, int col, int, int, int width, int height) {
            if (row == 1 && col == 2) {
                p.setPen(QColor(255, 0, 0));
                p.drawLine(0, 0, 0, height);
                p.drawLine(0, 0, width, 0);
                p.drawLine(0, height - 1, width, height - 1);
            }
            return false;
        };
        // Grabbing the viewport paints it, which runs the hooks during this call.
        const QImage shot = w.list->viewport()->grab().toImage();
        const QRect framed = w.list->visualRect(w.list->model()->index(1, 2));
        // The red lines show on the left and top edges but not on the right edge, so the hook's
        // surface starts at the cell's origin.
        QCOMPARE(shot.pixelColor(framed.left(), framed.center().y()), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(framed.center().x(), framed.top()), QColor(255, 0, 0));
        QVERIFY(shot.pixelColor(framed.right(), framed.center().y()) != QColor(255, 0, 0));
        const QRect first = w.list->visualRect(w.list->model()->index(0, 1));
        // Near the right edge of row 0, column 1, past the short text, the pixel shows the colour
        // the background hook filled.
        QCOMPARE(shot.pixelColor(first.right() - 2, first.center().y()), QColor(224, 246, 250));
        QVERIFY(backgrounds.contains(QList<int>{1, 2, framed.width(), framed.height()}));
        for (const auto& b : backgrounds)
            QVERIFY(b[1] != 3); // the hidden column is never painted
    }

    void filesDroppedFromOutside()
    {
        ListWindow w;
        w.list->setAcceptFileDrops(true);
        QSignalSpy dropped(w.list, &ListBox::filesDropped);
        QMimeData mime;
        // One local file and one web address are dropped together.
        mime.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl("https://example.org/x")});
        // The drag enter must be accepted, or no drop would follow.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.list->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.list->viewport(), &event);
        QCOMPARE(dropped.count(), 1);
        // Only the local file's path is reported, and the drop adds no rows.
        QCOMPARE(dropped.first().value(0).toStringList(), QStringList{"/tmp/a.pdf"});
        QCOMPARE(w.list->rowCount(), 3);
    }
};

// Every column in reach, whatever the widths asked for and the list's width.
class TestListBoxColumnsInReach : public QObject {
    Q_OBJECT

    // The right edge of the last visible column, in the viewport.
    static int rightEdge(const ListBox& list)
    {
        // Hidden columns are skipped, so the edge is taken from the last visible one.
        int edge = 0;
        for (int c = 0; c < list.columnCount(); ++c)
            if (!list.isColumnHidden(c))
                edge = list.columnViewportPosition(c) + list.columnWidth(c);
        return edge;
    }

private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void fitting_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("mins");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("keep");
        // Rows give the current widths, the minimums, the list's width, the index of the column to
        // spare (-1 for none) and the expected widths.
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("within the list: unchanged") << QList<int>{100, 50, 0} << QList<int>{} << 200 << -1
                                                    << QList<int>{100, 50, 0};
        QTest::newRow("stored pixels of a wider window, in proportion")
            << QList<int>{200, 100, 100, 0} << QList<int>{10, 10, 10, 0} << 340 << -1
            << QList<int>{169, 86, 85, 0};
        QTest::newRow("room above the minimum counts, not the width")
            << QList<int>{110, 60, 30} << QList<int>{10, 10, 30} << 150 << -1 << QList<int>{77, 43, 30};
        QTest::newRow("the kept column gives only what the others cannot")
            << QList<int>{300, 50, 50} << QList<int>{10, 10, 10} << 200 << 0 << QList<int>{180, 10, 10};
        QTest::newRow("the others give first") << QList<int>{120, 50, 50} << QList<int>{10, 10, 10} << 200 << 0
                                               << QList<int>{120, 40, 40};
        QTest::newRow("minimums wider than the list: at their minimum")
            << QList<int>{50, 50, 50} << QList<int>{40, 40, 40} << 100 << -1 << QList<int>{40, 40, 40};
        QTest::newRow("no minimum: down to nothing") << QList<int>{30, 30} << QList<int>{} << 20 << -1
                                                     << QList<int>{10, 10};
    }
    void fitting()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, mins);
        QFETCH(int, total);
        QFETCH(int, keep);
        QFETCH(QList<int>, expected);
        QCOMPARE(platform::fitColumnWidths(widths, mins, total, keep), expected);
    }

    void shownListKeepsEveryColumnInReach_data()
    {
        QTest::addColumn<QString>("widths");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("design shares") << "2*,*,60,0" << 420 << false;
        QTest::newRow("pixels stored by a wider window") << "300,250,200,0" << 420 << false;
        QTest::newRow("pixels narrower than the list") << "100,60,80,0" << 420 << false;
        QTest::newRow("minimums wider than the list") << "300,250,200,0" << 150 << true;
    }
    void shownListKeepsEveryColumnInReach()
    {
        QFETCH(QString, widths);
        QFETCH(int, windowWidth);
        QFETCH(bool, scrolls);
        ListWindow w;
        // Every visible column gets a minimum of 60 px.
        for (int c = 0; c < 3; ++c)
            w.list->setColumnMinWidth(c, 60);
        w.list->setColumnWidthsText(widths);
        w.window.resize(windowWidth, 200);
        // Waits so the resize's layout runs before widths are read.
        QTest::qWait(20);
        const int viewport = w.list->viewport()->width();
        QVERIFY(w.list->columnWidth(2) >= 60);
        QCOMPARE(w.list->horizontalScrollBar()->isVisible(), scrolls);
        if (scrolls) {
            // Every column is reached by scrolling.
            w.list->horizontalScrollBar()->setValue(w.list->horizontalScrollBar()->maximum());
            QVERIFY(rightEdge(*w.list) <= viewport);
        } else {
            QVERIFY2(rightEdge(*w.list) <= viewport, qPrintable(QString("%1 > %2").arg(rightEdge(*w.list)).arg(viewport)));
        }
        // The window widened again: the widths asked for come back.
        if (widths == "100,60,80,0") {
            QCOMPARE(w.list->columnWidthsText(), QString("100,60,80,0"));
        } else if (widths.startsWith("300")) {
            w.window.resize(900, 200);
            QTest::qWait(20);
            QCOMPARE(w.list->columnWidthsText(), QString("300,250,200,0"));
        }
    }

    void headingsFitWhereTheListHasRoom()
    {
        ListWindow w;
        w.list->horizontalHeaderItem(2)->setText("Code Postal du lieu");
        w.list->setColumnWidthsText("2*,*,30,0");
        QCOMPARE(w.list->columnWidth(2), 30);
        w.list->setHeadingsFit(true);
        // With headings fitted, column 2 grows to its heading's size hint, and the share columns
        // give up the room.
        const int heading = w.list->horizontalHeader()->sectionSizeHint(2);
        QVERIFY(heading > 30);
        QCOMPARE(w.list->columnWidth(2), heading);
        QCOMPARE(w.list->shownHeading(2), QString("Code Postal du lieu"));
        // The shared columns gave the room: the list is filled, not overrun.
        QCOMPARE(rightEdge(*w.list), w.list->viewport()->width());
        // The user may still make it narrower than its heading.
        w.list->horizontalHeader()->resizeSection(2, 25);
        QCOMPARE(w.list->columnWidth(2), 25);
        w.window.resize(w.window.width() + 10, 200);
        QTest::qWait(20);
        QCOMPARE(w.list->columnWidth(2), 25);
        w.list->setColumnWidthsText("2*,*,30,0");
        QCOMPARE(w.list->columnWidth(2), heading);
        // Too narrow for every heading: the columns still fit, the heading ends with "…".
        w.window.resize(160, 200);
        QTest::qWait(20);
        QVERIFY(rightEdge(*w.list) <= w.list->viewport()->width());
        QVERIFY(w.list->columnWidth(2) < heading);
        QVERIFY2(w.list->shownHeading(2).endsWith(QChar(0x2026)), qPrintable(w.list->shownHeading(2)));
        QVERIFY(w.list->shownHeading(2).startsWith("Co"));
    }

    void columnDraggedWiderStaysInReach()
    {
        ListWindow w;
        for (int c = 0; c < 3; ++c)
            w.list->setColumnMinWidth(c, 20);
        w.list->setColumnWidthsText("100,60,40,0");
        const int viewport = w.list->viewport()->width();
        // Column 0 is dragged wider than the viewport. The other two drop to their 20 px minimums,
        // and column 0 takes the rest, the viewport width minus 40.
        w.list->horizontalHeader()->resizeSection(0, viewport + 100);
        QCOMPARE(w.list->columnWidth(0), viewport - 40);
        QCOMPARE(w.list->columnWidth(1), 20);
        QCOMPARE(w.list->columnWidth(2), 20);
        QVERIFY(!w.list->horizontalScrollBar()->isVisible());
        // A later layout keeps what the drag gave.
        w.window.resize(w.window.width(), 260);
        QTest::qWait(20);
        QCOMPARE(w.list->columnWidth(0), viewport - 40);
    }
};

MEROVANT_TEST(TestListBoxRules)
MEROVANT_TEST(TestListBoxEditing)
MEROVANT_TEST(TestListBoxRows)
MEROVANT_TEST(TestListBoxColumnsInReach)
#include "tst_listbox.moc"
