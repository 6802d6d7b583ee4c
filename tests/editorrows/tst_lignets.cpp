/*
 * Exercises the establishment rows of a card in a RowsWindow, with the test platform recording
 * dialogs, sounds, modifier keys, the clipboard and the clock. The tests cover loading and giving
 * back the card table's tab-joined fields, the hidden columns 7 and 8, and the cleaning and beep
 * when an edit ends. They also cover the state in column 7 that tells whether the GPS coordinates
 * still match the address, wrapping navigation, adding and pasting through the add button, sorting
 * that keeps row 0 in place, and the deletion questions asked row by row. init resets the
 * platform, the application properties and the shared sort state before each test.
 */
#include "RowsFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Localisation.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>

using namespace editor;
using rows_test::RowsWindow;

namespace {
// Seven fields per row in column order: name, street, a second address field, postcode, city,
// country and GPS. Only the first row has coordinates.
const QList<QStringList> kThree{{"Acme", "Rue 1", "", "75001", "Paris", "France", "48.86000,2.35000"},
                                {"Beta", "Rue 2", "", "69001", "Lyon", "France", ""},
                                {"Gamma", "Rue 3", "", "13001", "Marseille", "France", ""}};
} // namespace

class LignEtsTest : public QObject {
    Q_OBJECT
    merovant_test::TestPlatform* platform = nullptr;

private Q_SLOTS:
    void init()
    {
        platform = &merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        LignEts::sortRun() = SortRun();
    }

    void loadAndGiveBack()
    {
        RowsWindow w;
        cards::CardTable table;
        table.FinFiches = 0;
        // Every card-table field needs an entry for card 0; only the name and street entries carry
        // values.
        for (QList<QString>* a : {&table.CPEtsRuZip, &table.CPEtsCodePost, &table.CPEtsVille, &table.CPEtsPays,
                                  &table.CPEtsGps})
            a->append(QString());
        // Each value follows a tab, so "\tA\tB" makes two rows, and the single street fills only
        // row 0.
        table.CPEtsNom.append("\tA\tB");
        table.CPEtsRue.append("\tRue 1");
        w.ets->LoadFromCard(table, 0);
        QCOMPARE(w.ets->rowCount(), 2);
        // Column 7 holds the state letter, then row 0's five address fields (street, second field,
        // postcode, city, country), each after a tab.
        QCOMPARE(w.ets->cell(0, 7), QString("o\tRue 1\t\t\t\t"));
        QCOMPARE(w.ets->cell(1, 1), QString());
        const EtsFields back = w.ets->Fields();
        QCOMPARE(back[0], QString("\tA\tB"));
        // The street field comes back with an empty value added for row 1, one entry per row.
        QCOMPARE(back[1], QString("\tRue 1\t"));

        w.ets->LoadFromCard(table, -1); // a new card: one blank row, no state
        QCOMPARE(w.ets->rowCount(), 1);
        QCOMPARE(w.ets->cell(0, 7), QString());
        // Loading an empty card shows no message.
        QVERIFY(platform->dialogs.plainMessages.isEmpty());

        // A field without a leading tab is rejected: the list stays empty and one message names
        // the failing load.
        table.CPEtsNom[0] = "X"; // one field: damaged
        w.ets->LoadFromCard(table, 0);
        QCOMPARE(w.ets->rowCount(), 0);
        QCOMPARE(platform->dialogs.plainMessages.size(), 1);
        QVERIFY(platform->dialogs.plainMessages[0].startsWith(
            "Error ! Please contact the authors, WinFiche.InitFiche Etablissements"));
    }

    void hiddenColumns()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // Columns 7 and 8 are hidden and refuse an edit, while the GPS column 6 stays visible.
        for (int c : {7, 8}) {
            QVERIFY(w.ets->list()->isColumnHidden(c));
            w.ets->list()->editCell(0, c);
            QVERIFY(!w.ets->list()->isEditing());
        }
        QVERIFY(!w.ets->list()->isColumnHidden(6));
    }

    // Each way out of an edit runs the cleaning once, with one beep.
    void typedNameCleanedOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Return") << QString("return");
        QTest::newRow("Tab") << QString("tab");
        QTest::newRow("click elsewhere") << QString("focus");
        QTest::newRow("window closing") << QString("close");
    }
    void typedNameCleanedOnEveryWayOut()
    {
        QFETCH(QString, way);
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // The accent is dropped, the double blank closed up and the final full stop removed, as
        // the expected "Emile Dupont" shows.
        RowsWindow::type(*w.ets, 1, 0, QString("Émile  Dupont."));
        QLineEdit* field = RowsWindow::editor();
        if (way == "return")
            QTest::keyClick(field, Qt::Key_Return);
        else if (way == "tab")
            QTest::keyClick(field, Qt::Key_Tab);
        else if (way == "focus")
            w.other->setFocus();
        else
            w.window->close();
        // The cleaned text may only arrive after events are processed, so the comparison is
        // retried; on every way out, exactly one beep tells that the text changed.
        QTRY_COMPARE_WITH_TIMEOUT(w.ets->cell(1, 0), QString("Emile Dupont"), merovant_test::kArrivesMs);
        QCOMPARE(platform->sounds.beeps, 1);
    }

    void unchangedCellGivesNoBeep()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // Typing the city the cell already holds changes nothing: no beep, and the state stays
        // "o".
        RowsWindow::type(*w.ets, 0, 4, QString("Paris"));
        w.ets->EndEditing();
        QCOMPARE(platform->sounds.beeps, 0);
        QCOMPARE(w.ets->cell(0, 7).left(1), QString("o"));
    }

    void cityPreference()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // Set after loading, the preference still applies to the next edit: "Saint Jean (Nord)"
        // becomes "Saint-Jean (Nord)", and the blank before the parenthesis stays.
        AppProps().PasEspVill = true;
        RowsWindow::type(*w.ets, 0, 4, QString("Saint Jean (Nord)"));
        w.ets->EndEditing();
        QCOMPARE(w.ets->cell(0, 4), QString("Saint-Jean (Nord)"));
        QCOMPARE(platform->sounds.beeps, 1);
    }

    void changedAddressFramesGpsCell()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // True when the pixel at the left edge of row 0's GPS cell is pure red, the frame shown
        // when the coordinates no longer match the address.
        const auto redOnLeftEdge = [&w] {
            platform::ListBox* l = w.ets->list();
            const QRect cell = l->visualRect(l->model()->index(0, 6));
            const QImage image = l->viewport()->grab().toImage();
            return image.pixelColor(cell.left(), cell.center().y()) == QColor(255, 0, 0);
        };
        QVERIFY(!redOnLeftEdge());
        RowsWindow::type(*w.ets, 0, 1, QString("Rue 9"));
        w.ets->EndEditing();
        // A street edit sets the state to "c" and records the current address after it.
        QCOMPARE(w.ets->cell(0, 7), QString("c\tRue 9\t\t75001\tParis\tFrance"));
        QVERIFY(redOnLeftEdge());
        // The old street typed back: still changed.
        RowsWindow::type(*w.ets, 0, 1, QString("Rue 1"));
        w.ets->EndEditing();
        QCOMPARE(w.ets->cell(0, 7).left(1), QString("c"));
        // An edit of the GPS cell, even unchanged, confirms the coordinates.
        w.ets->list()->editCell(0, 6);
        w.ets->EndEditing();
        // Back to "o", now recording the address as it stands.
        QCOMPARE(w.ets->cell(0, 7), QString("o\tRue 1\t\t75001\tParis\tFrance"));
        QVERIFY(!redOnLeftEdge());
    }

    void blankRowOfNewCardFramesOnFirstAddressEdit()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        // Empty fields give one blank row with an empty state, as a new card does.
        w.ets->LoadRows(EtsFields());
        w.ets->list()->editCell(0, 2);
        w.ets->EndEditing();
        // Even without a change, the first edit of an address cell sets "c" and records the empty
        // address, unlike an unchanged edit of a row already in state "o".
        QCOMPARE(w.ets->cell(0, 7), QString("c\t\t\t\t\t"));
    }

    void navigationWraps_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        // Tab runs across the seven visible columns and wraps from the last row's GPS cell to row
        // 0, column 0. Return keeps the column and wraps rows: 2 goes to 0, and with Shift, 0 goes
        // to 2.
        QTest::newRow("Tab from the GPS cell of the last row") << 2 << 6 << int(Qt::Key_Tab) << false << 0 << 0;
        QTest::newRow("Shift+Tab from the first name") << 0 << 0 << int(Qt::Key_Tab) << true << 2 << 6;
        QTest::newRow("Tab to the next column") << 1 << 3 << int(Qt::Key_Tab) << false << 1 << 4;
        QTest::newRow("Return: same column, next row") << 2 << 4 << int(Qt::Key_Return) << false << 0 << 4;
        QTest::newRow("Shift+Return: previous row") << 0 << 4 << int(Qt::Key_Return) << true << 2 << 4;
        QTest::newRow("Enter like Return") << 0 << 1 << int(Qt::Key_Enter) << false << 1 << 1;
    }
    void navigationWraps()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // The key handler moves from LBetsLign and LBetsCol, so they are set to the opened cell.
        // The platform's Shift flag is set along with the event's modifier.
        w.ets->LBetsLign = row;
        w.ets->LBetsCol = column;
        w.ets->list()->editCell(row, column);
        platform->keys.shiftDown = shift;
        QTest::keyClick(RowsWindow::editor(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(w.ets->list()->editedCell(), (platform::CellPos{toRow, toColumn}));
        QCOMPARE(w.ets->LBetsLign, toRow);
        QCOMPARE(w.ets->LBetsCol, toColumn);
    }

    void returnOnTheListOpensTheMainName()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts(kThree);
        // Row 2 is selected, yet Return on the list opens row 0, column 0, the main
        // establishment's name.
        w.ets->list()->setRowSelected(2, true);
        w.ets->list()->setFocus();
        QTest::keyClick(w.ets->list(), Qt::Key_Return);
        QCOMPARE(w.ets->list()->editedCell(), (platform::CellPos{0, 0}));
        w.ets->EndEditing();
        // With no rows at all, the same Return only beeps.
        w.ets->list()->removeAllRows();
        w.ets->list()->setFocus();
        QTest::keyClick(w.ets->list(), Qt::Key_Return);
        QCOMPARE(platform->sounds.beeps, 1);
    }

    void sortKeepsTheMainEstablishmentFirst_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }
    void sortKeepsTheMainEstablishmentFirst()
    {
        QFETCH(int, order);
        RowsWindow w;
        // Row 0, the main establishment, keeps its place in both orders while the three others are
        // sorted. With the reset properties, no confirmation is asked.
        w.loadEts({{"Zeta"}, {"Beta"}, {"Gamma"}, {"Alpha"}});
        w.ets->list()->sortByColumnNow(0, Qt::SortOrder(order));
        const QStringList expected = order == Qt::AscendingOrder ? QStringList{"Zeta", "Alpha", "Beta", "Gamma"}
                                                                 : QStringList{"Zeta", "Gamma", "Beta", "Alpha"};
        QCOMPARE(RowsWindow::column(*w.ets, 0), expected);
        QVERIFY(platform->dialogs.boxes.isEmpty());
    }

    void sortAsksOncePerRun()
    {
        // The fake clock decides whether a later sort falls within the same run as the last
        // answer.
        platform::FakeClock clock;
        platform::Clock::setInstance(&clock);
        AppProps().ConfAvTri = true;
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts({{"Zeta"}, {"Beta"}, {"Gamma"}, {"Alpha"}});
        // The queued answer 2 refuses the sort, as the results below show.
        platform->dialogs.answers = {2};
        // A click on the heading, refused: nothing moves, no sort column.
        platform::ListBox* l = w.ets->list();
        // Five pixels into the first heading section.
        QTest::mouseClick(l->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(l->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(platform->dialogs.boxes.size(), 1);
        QCOMPARE(platform->dialogs.boxes[0].text, Localisation::Txt_ConfAvTri());
        QCOMPARE(RowsWindow::column(*w.ets, 0), (QStringList{"Zeta", "Beta", "Gamma", "Alpha"}));
        QCOMPARE(l->sortColumn(), -1);
        // Within a tenth of a second: the same answer, no question.
        clock.advance(5);
        l->sortByColumnNow(0, Qt::AscendingOrder);
        QCOMPARE(platform->dialogs.boxes.size(), 1);
        QCOMPARE(RowsWindow::column(*w.ets, 0), (QStringList{"Zeta", "Beta", "Gamma", "Alpha"}));
        // Later: asked again, and sorted.
        clock.advance(60);
        platform->dialogs.answers = {1};
        l->sortByColumnNow(0, Qt::AscendingOrder);
        QCOMPARE(platform->dialogs.boxes.size(), 2);
        QCOMPARE(RowsWindow::column(*w.ets, 0), (QStringList{"Zeta", "Alpha", "Beta", "Gamma"}));
        QCOMPARE(l->sortColumn(), 0);
        // The clock is put back so that later tests do not use the fake one.
        platform::Clock::setInstance(nullptr);
    }

    void dragToTheTopMakesTheMainEstablishment()
    {
        RowsWindow w;
        w.loadEts(kThree);
        // Sorting by city leaves Acme, Beta, Gamma in that order (Lyon before Marseille), so row 2
        // is Gamma.
        w.ets->list()->sortByColumnNow(4, Qt::AscendingOrder);
        QCOMPARE(w.ets->list()->sortColumn(), 4);
        w.ets->list()->clearSelection();
        w.ets->list()->setRowSelected(2, true);
        // Dropping a row at the top makes it the main establishment and clears the sort column.
        w.ets->list()->dropSelectedRows(0);
        QCOMPARE(w.ets->list()->sortColumn(), -1);
        QCOMPARE(w.ets->cell(0, 0), QString("Gamma"));
    }

    void plainAdd_data()
    {
        QTest::addColumn<bool>("lastEmpty");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("opened");
        QTest::newRow("empty last row is used") << true << 2 << 1;
        QTest::newRow("full last row: a row is appended") << false << 3 << 2;
    }
    void plainAdd()
    {
        QFETCH(bool, lastEmpty);
        QFETCH(int, rows);
        QFETCH(int, opened);
        RowsWindow w;
        QVERIFY(w.exposed());
        // The second row is either empty or holds "Beta", depending on the data row.
        w.loadEts({{"Acme"}, {lastEmpty ? "" : "Beta"}});
        w.ets->list()->setSortColumn(0);
        platform->keys.shiftDown = true; // Shift alone changes nothing
        // Without Alt, the clipboard is not read.
        platform->clipboard.content = "Ignored\tRow";
        w.ets->PushButtAddEts_Pressed();
        // Either way, the opened row's name cell is edited, LBetsLign follows it, and the sort
        // column set earlier is cleared.
        QCOMPARE(w.ets->rowCount(), rows);
        QCOMPARE(w.ets->list()->editedCell(), (platform::CellPos{opened, 0}));
        QCOMPARE(w.ets->LBetsLign, opened);
        QCOMPARE(w.ets->list()->sortColumn(), -1);
        // A reused row keeps its loaded state "o" with an empty address, while a row appended by
        // the button has an empty state.
        QCOMPARE(w.ets->cell(rows - 1, 7), lastEmpty ? QString("o\t\t\t\t\t") : QString());
    }

    void fullListRefusesButWidthsReset()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        QList<QStringList> rows;
        for (int i = 0; i < kMaxRows; ++i)
            rows << QStringList{QString("E%1").arg(i)};
        w.loadEts(rows);
        // The widths the list was built with. The custom text gives 50 to each visible column and
        // 0 to the two hidden ones.
        const QString design = w.ets->ColumnWidths();
        w.ets->list()->setColumnWidthsText("50,50,50,50,50,50,50,0,0");
        QVERIFY(w.ets->ColumnWidths() != design);
        platform->keys.altDown = true;
        platform->clipboard.content = "X";
        // Alt pastes, but with kMaxRows rows already present the paste is refused with one beep.
        w.ets->PushButtAddEts_Pressed();
        QCOMPARE(w.ets->rowCount(), kMaxRows);
        QCOMPARE(platform->sounds.beeps, 1);
        platform->keys.ctrlDown = true;
        // Ctrl added to Alt restores the built widths instead, adding no row and no further beep.
        w.ets->PushButtAddEts_Pressed();
        QCOMPARE(w.ets->ColumnWidths(), design);
        QCOMPARE(platform->sounds.beeps, 1);
    }

    void paste_data()
    {
        QTest::addColumn<QStringList>("names");   // rows before the paste
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("rows");    // columns 0..7 of every row afterwards, "|"-joined
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("opened");
        // With Alt, the clipboard is pasted: lines become rows and tabs separate fields. The last
        // pasted row is opened at its name, and pasted rows get state "o" with their address, not
        // "c".
        QTest::newRow("one line fills the single empty row")
            << QStringList{""} << QString("Acme\tRue 1\t\t75001\tParis\tFrance\t\n") << false
            << QStringList{"Acme|Rue 1||75001|Paris|France||o\tRue 1\t\t75001\tParis\tFrance"} << 0 << 0;
        QTest::newRow("three lines: row 0 and two new rows")
            << QStringList{""} << QString("A\nB\nC") << false
            << QStringList{"A|||||||o\t\t\t\t\t", "B|||||||o\t\t\t\t\t", "C|||||||o\t\t\t\t\t"} << 0 << 2;
        QTest::newRow("first line empty: row 0 takes the second too")
            << QStringList{""} << QString("\nB") << false << QStringList{"B|||||||o\t\t\t\t\t"} << 0 << 0;
        // A single empty row is filled, but an empty last row after other rows is kept and the
        // paste goes after it.
        QTest::newRow("after rows whose last is empty: appended after it")
            << QStringList{"Acme", ""} << QString("B\n") << false
            << QStringList{"Acme|||||||o\t\t\t\t\t", "|||||||o\t\t\t\t\t", "B|||||||o\t\t\t\t\t"} << 0 << 2;
        // One final line end adds no row, as "B\n" shows; a second one opens an empty row.
        QTest::newRow("two final line ends: an empty last row is opened")
            << QStringList{"Acme"} << QString("B\n\n") << false
            << QStringList{"Acme|||||||o\t\t\t\t\t", "B|||||||o\t\t\t\t\t", "|||||||o\t\t\t\t\t"} << 0 << 2;
        // With Shift, each line is one field of a single row. The GPS text "48.1,2.1" is rewritten
        // to five decimals, which counts as a change and beeps.
        QTest::newRow("Shift: seven lines make one row")
            << QStringList{""} << QString("N\nR\nR2\n75001\nParis\nFrance\n48.1,2.1\n") << true
            << QStringList{"N|R|R2|75001|Paris|France|48.10000,2.10000|o\tR\tR2\t75001\tParis\tFrance"} << 1 << 0;
        QTest::newRow("pasted GPS text that names no position stays, no beep")
            << QStringList{""} << QString("N\tR\t\t1\tP\tF\t48,85\n") << false
            << QStringList{"N|R||1|P|F|48,85|o\tR\t\t1\tP\tF"} << 0 << 0;
        // Two numbers separated by a blank are read as a position and joined by a comma, again
        // with a beep.
        QTest::newRow("pasted GPS numbers parted by a blank")
            << QStringList{""} << QString("N\tR\t\t1\tP\tF\t48.8566 2.3522\n") << false
            << QStringList{"N|R||1|P|F|48.85660,2.35220|o\tR\t\t1\tP\tF"} << 1 << 0;
        QTest::newRow("fields after the seventh ignored, no beep")
            << QStringList{""} << QString("N\tR\t\t1\tP\tF\t\tmore\tmore") << false
            << QStringList{"N|R||1|P|F||o\tR\t\t1\tP\tF"} << 0 << 0;
        QTest::newRow("blank TAB blank is a TAB, no beep")
            << QStringList{""} << QString("N \t R") << false << QStringList{"N|R||||||o\tR\t\t\t\t"} << 0 << 0;
        // Row 0 is cleaned (accent dropped, blanks closed up and trimmed) and beeps once; the
        // unchanged "ok" row adds no beep.
        QTest::newRow("one beep per changed row")
            << QStringList{""} << QString("Éa  b\t  x  \nok\n") << false
            << QStringList{"Ea b|x||||||o\tx\t\t\t\t", "ok|||||||o\t\t\t\t\t"} << 1 << 1;
    }
    void paste()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, clip);
        QFETCH(bool, shift);
        QFETCH(QStringList, rows);
        QFETCH(int, beeps);
        QFETCH(int, opened);
        RowsWindow w;
        QVERIFY(w.exposed());
        QList<QStringList> initial;
        for (const QString& n : names)
            initial << QStringList{n};
        w.loadEts(initial);
        // Alt selects the paste, and Shift selects the one-row form.
        platform->keys.altDown = true;
        platform->keys.shiftDown = shift;
        platform->clipboard.content = clip;
        w.ets->PushButtAddEts_Pressed();
        QStringList got;
        for (int r = 0; r < w.ets->rowCount(); ++r)
            got << w.ets->list()->rowTexts(r).mid(0, 8).join('|');
        QCOMPARE(got, rows);
        QCOMPARE(platform->sounds.beeps, beeps);
        QCOMPARE(w.ets->list()->editedCell(), (platform::CellPos{opened, 0}));
        QCOMPARE(w.ets->LBetsLign, opened);
    }

    void pasteStopsWhereTheListIsFull()
    {
        RowsWindow w;
        QList<QStringList> rows;
        for (int i = 0; i < kMaxRows - 1; ++i)
            rows << QStringList{QString("E%1").arg(i)};
        w.loadEts(rows);
        platform->keys.altDown = true;
        // One free place is left: A fills it, B to E are refused with one beep, and a further
        // paste into the full list beeps again.
        platform->clipboard.content = "A\nB\nC\nD\nE\n";
        w.ets->PushButtAddEts_Pressed();
        QCOMPARE(w.ets->rowCount(), kMaxRows);
        QCOMPARE(w.ets->cell(kMaxRows - 1, 0), QString("A"));
        QCOMPARE(platform->sounds.beeps, 1);
        w.ets->PushButtAddEts_Pressed();
        QCOMPARE(platform->sounds.beeps, 2);
    }

    void deletionWalk_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("whits");
        // Rows are asked about from the last selected one upward, with answers taken in order.
        // Answer 1 deletes the row, 2 keeps it, and 3 deletes every selected row after one
        // question and one "Whit".
        QTest::newRow("two rows deleted from the bottom up")
            << 3 << QList<int>{1, 2} << QList<int>{1, 1} << false << QStringList{"E0"} << QList<int>{0} << 2 << 2;
        QTest::newRow("Supprimer tous: one question, one sound")
            << 5 << QList<int>{1, 2, 3} << QList<int>{3} << false << QStringList{"E0", "E4"} << QList<int>{1} << 1
            << 1;
        QTest::newRow("keep one, delete the other")
            << 5 << QList<int>{1, 3} << QList<int>{2, 1} << false << QStringList{"E0", "E2", "E3", "E4"}
            << QList<int>{1, 2} << 2 << 1;
        // Shift with answer 2 stops at once: nothing is deleted and the selection stays as it was.
        QTest::newRow("Ne pas supprimer with Shift cancels the rest")
            << 5 << QList<int>{1, 3} << QList<int>{2} << true << QStringList{"E0", "E1", "E2", "E3", "E4"}
            << QList<int>{1, 3} << 1 << 0;
        QTest::newRow("Shift with Supprimer changes nothing")
            << 3 << QList<int>{1, 2} << QList<int>{1, 1} << true << QStringList{"E0"} << QList<int>{0} << 2 << 2;
        // With both rows selected, only row 1 is asked about and deleted; the row left is not
        // asked about.
        QTest::newRow("the last row stays") << 2 << QList<int>{0, 1} << QList<int>{1} << false << QStringList{"E0"}
                                            << QList<int>{0} << 1 << 1;
        QTest::newRow("the main establishment may go") << 2 << QList<int>{0} << QList<int>{1} << false
                                                       << QStringList{"E1"} << QList<int>{0} << 1 << 1;
        // With one row, no question is asked: the nothing-selected message is the only box.
        QTest::newRow("a single row: nothing selected") << 1 << QList<int>{0} << QList<int>{} << false
                                                        << QStringList{"E0"} << QList<int>{0} << 0 << 0;
    }
    void deletionWalk()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, answers);
        QFETCH(bool, shift);
        QFETCH(QStringList, left);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, questions);
        QFETCH(int, whits);
        RowsWindow w;
        QList<QStringList> rows;
        for (int i = 0; i < count; ++i)
            rows << QStringList{QString("E%1").arg(i), "", "", QString("7500%1").arg(i), "Paris"};
        w.loadEts(rows);
        for (int r : selected)
            w.ets->list()->setRowSelected(r, true);
        platform->dialogs.answers = answers;
        platform->keys.shiftDown = shift;
        w.ets->PushButtDelEts_Pressed();
        QCOMPARE(RowsWindow::column(*w.ets, 0), left);
        QCOMPARE(w.ets->list()->selectedRows(), selectedAfter);
        QCOMPARE(platform->sounds.played.count("Whit"), whits);
        if (questions == 0) {
            QCOMPARE(platform->dialogs.boxes.size(), 1);
            QCOMPARE(platform->dialogs.boxes[0].text, Localisation::Txt_RienSelect());
            return;
        }
        QCOMPARE(platform->dialogs.boxes.size(), questions);
        // The first question is about the last selected row: after the question text and a line
        // end come its name, postcode and city, separated by blanks.
        const int asked = selected.last();
        QVERIFY(platform->dialogs.boxes[0].text.startsWith(Localisation::Txt_SurEffEts() + "\n"));
        QVERIFY(platform->dialogs.boxes[0].text.endsWith(
            QString("E%1 7500%1 Paris").arg(asked)));
    }

    void enabling()
    {
        RowsWindow w;
        w.loadEts({{"A"}});
        // With one row, deletion is disabled. With two rows it depends on the flags: false when
        // the first is false or the second is true.
        QVERIFY(!w.ets->DeleteEnabled(true, false));
        w.loadEts({{"A"}, {"B"}});
        QVERIFY(w.ets->DeleteEnabled(true, false));
        QVERIFY(!w.ets->DeleteEnabled(false, false));
        QVERIFY(!w.ets->DeleteEnabled(true, true));
    }
};

MEROVANT_TEST(LignEtsTest)
#include "tst_lignets.moc"
