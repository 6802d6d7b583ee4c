/*
 * Checks that the person list's edited cell, along with LBpersLign and LBpersCol, follows
 * whichever way a cell is opened. Before each case, a click on Jean's birth date has gone to the
 * picker hook and Escape has closed that cell. Each data row names a way and the cell it must
 * reach; the test opens that cell, waits until it is edited, then types one key. A key in a birth
 * date cell must reach the picker hook with that cell, any other cell must end with the typed
 * letter, and Jean's date must stay as loaded.
 */
#include "RowsFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QTest>

using namespace editor;
using rows_test::RowsWindow;

// The cell the keys of a person list work from, whichever way its editor was
// opened: after a click on Jean's birth date, a key typed into another cell
// goes to that cell, never to Jean's date.
class CurrentCellTest : public QObject {
    Q_OBJECT
    merovant_test::TestPlatform* platform = nullptr;

    // Middle of the cell's rectangle in viewport coordinates, where the mouse events are sent.
    static QPoint centre(const platform::ListBox& list, int row, int column)
    {
        return list.visualRect(list.model()->index(row, column)).center();
    }

private Q_SLOTS:
    void init()
    {
        platform = &merovant_test::installTestPlatform();
        // Properties and the static sort state are shared by every test, so each run starts from
        // defaults.
        AppProps() = AppProperties();
        AppProps().NoFormDate = 1;
        LignPers::sortRun() = SortRun();
    }

    void keysGoToTheCellBeingEdited_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("row");    // the cell opened
        QTest::addColumn<int>("column");
        QTest::newRow("F2 on a first name") << "F2" << 1 << 1;
        QTest::newRow("click on a birth date") << "click" << 1 << 6;
        QTest::newRow("double click on a first name") << "double click" << 1 << 1;
        QTest::newRow("click on the selected first name") << "click again" << 1 << 1;
        QTest::newRow("Tab from a function") << "Tab" << 1 << 1;
        QTest::newRow("Tab from a mobile into its birth date") << "Tab" << 1 << 6;
        QTest::newRow("Return from a function") << "Return" << 2 << 0;
        QTest::newRow("Return in the list, no cell edited") << "Return in the list" << 0 << 0;
        QTest::newRow("opened by the program") << "program" << 1 << 1;
        QTest::newRow("birth date opened by the program") << "program" << 2 << 6;
    }
    void keysGoToTheCellBeingEdited()
    {
        QFETCH(QString, way);
        QFETCH(int, row);
        QFETCH(int, column);
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadPers({{"DG", "Jean", "Durand"}, {"Achats", "Anne", "Martin"}, {"Compta", "Paul", "Roy"}},
                   {QDateTime(QDate(1965, 3, 12), QTime(12, 0)), QDateTime(), QDateTime()});
        QList<QList<int>> pickers;
        platform::ListBox& list = *w.pers->list();
        // As the card window's picker does once it is closed, the cell opens.
        w.pers->modifDateAnniv = [&](int r, int c, int) {
            pickers << QList<int>{r, c};
            list.editCell(r, c);
        };
        // Jean's birth date clicked, its picker and its cell left with Escape.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(list, 0, 6));
        // The first click on a birth date goes to the picker hook, which then opens the cell.
        QCOMPARE(pickers, (QList<QList<int>>{{0, 6}}));
        QTest::keyClick(RowsWindow::editor(), Qt::Key_Escape);
        QVERIFY(!list.isEditing());
        pickers.clear();
        list.clearSelection();

        if (way == "F2") {
            list.setCurrentIndex(list.model()->index(row, column));
            QTest::keyClick(&list, Qt::Key_F2);
        } else if (way == "click") {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(list, row, column));
        } else if (way == "double click") {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(list, row, column));
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre(list, row, column));
        } else if (way == "click again") {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(list, row, column));
            // Waiting past the double-click interval keeps the second click from being read as a
            // double click.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(list, row, column));
        } else if (way == "Tab") {
            // Tab is pressed in the cell left of the target and Return in the cell above it; each
            // is expected to move one step.
            list.editCell(row, column - 1);
            QTest::keyClick(RowsWindow::editor(), Qt::Key_Tab);
        } else if (way == "Return") {
            list.editCell(row - 1, column);
            QTest::keyClick(RowsWindow::editor(), Qt::Key_Return);
        } else if (way == "Return in the list") {
            // Nothing is selected or edited here, yet Return is expected to open row 0, column 0.
            list.setFocus();
            QTest::keyClick(&list, Qt::Key_Return);
        } else {
            list.editCell(row, column);
        }
        // The cell may open only after events are processed, so the comparison is retried up to
        // kArrivesMs.
        QTRY_COMPARE_WITH_TIMEOUT(list.editedCell(), (platform::CellPos{row, column}), merovant_test::kArrivesMs);
        QCOMPARE(w.pers->LBpersLign, row);
        QCOMPARE(w.pers->LBpersCol, column);
        // A click that opened a birth date has already gone through the hook, so that call is
        // dropped before the key.
        pickers.clear();

        QTest::keyClicks(RowsWindow::editor(), "M");
        if (column == pers::kBirthDate) {
            QCOMPARE(pickers, (QList<QList<int>>{{row, column}}));
        } else {
            QVERIFY(pickers.isEmpty());
            // The typed letter stays in the editor until editing ends.
            w.pers->EndEditing();
            QVERIFY2(w.pers->cell(row, column).endsWith(QLatin1Char('M')), qPrintable(w.pers->cell(row, column)));
        }
        // Jean's loaded date is unchanged, which shows the key never went to the cell first
        // opened.
        QCOMPARE(w.pers->BirthDate(0), QDateTime(QDate(1965, 3, 12), QTime(12, 0)));
    }
};

MEROVANT_TEST(CurrentCellTest)
#include "tst_currentcell.moc"
