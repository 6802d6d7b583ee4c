/*
 * Qt Test cases for the persons rows editor reached as pers in RowsWindow, driven through that
 * fixture and a fake platform that records message boxes, beeps, played sounds, clipboard text,
 * modifier keys and opened URLs. Each test loads rows from tab-joined field strings plus a list of
 * birth dates, acts through cells, keys or the Add, Delete, E-mail and Copy handlers, then checks
 * cell texts and what the platform recorded. Column 6 shows a person's birth date, column 7 its id
 * into the card's date list and column 8 its slot in the working copy TpTabDateNaiss. init resets
 * the platform, the application properties, the date format and the sort state before every test.
 */
#include "RowsFixture.h"
#include "TestRegistry.h"
#include "cards/DateText.h"
#include "core/Localisation.h"
#include "editor/RowButtons.h"

#include <QTest>

using namespace editor;
using rows_test::RowsWindow;

namespace {
// Builds a date at 12:00 so fixture dates and expected dates compare equal as QDateTime values,
// time included.
QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// Five persons as function, first name, last name, phone, mobile and e-mail. Row 0's address
// carries the ° mark, row 2 has no address and row 3's address is not valid; the mail tests rely
// on these three cases.
const QList<QStringList> kFive{{"DG", "Jean", "Dupont", "01 23 45 67 89", "", "°jean.dupont@acme.fr"},
                               {"Achats", "Anne", "Martin", "", "06 11 22 33 44", "anne@acme.fr"},
                               {"", "Paul", "Roy", "", "", ""},
                               {"Compta", "Lise", "Blanc", "", "", "pas-une-adresse"},
                               {"RH", "Hélène", "Noir", "", "", "h.noir@acme.fr"}};
// One birth date per person, in row order. Rows 0 and 3 share a day, which the sort test uses to
// check that ties keep their order, and rows 1 and 4 have no date.
const QList<QDateTime> kDates{noon(1965, 3, 12), QDateTime(), noon(1980, 7, 1), noon(1965, 3, 12), QDateTime()};
} // namespace

// Each private slot is one QTest function; a _data slot feeds its namesake one case per
// QTest::newRow, read back with QFETCH.
class LignPersTest : public QObject {
    Q_OBJECT
    merovant_test::TestPlatform* platform = nullptr;

private Q_SLOTS:
    // QTest calls init before every test function, so each test starts from a fresh fake platform
    // and default properties.
    void init()
    {
        platform = &merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        // NoFormDate 1 and DefPosJMA(1, false) fix the date text the tests expect, such as
        // 12/03/1965 and 1/07/1980 with the day unpadded.
        AppProps().NoFormDate = 1;
        cards::DefPosJMA(1, false);
        // Clears the sort state so a sort left by an earlier test does not carry over.
        LignPers::sortRun() = SortRun();
    }

    void loadAndGiveBack()
    {
        RowsWindow w;
        w.loadPers(kFive, kDates);
        QCOMPARE(w.pers->rowCount(), 5);
        QCOMPARE(w.pers->cell(0, 6), QString("12/03/1965"));
        QCOMPARE(w.pers->cell(1, 6), QString());
        // After this load ids and slots both count 0 to 4, each person on the slot of the same
        // number as its id.
        QCOMPARE(RowsWindow::column(*w.pers, 7), (QStringList{"0", "1", "2", "3", "4"}));
        QCOMPARE(RowsWindow::column(*w.pers, 8), (QStringList{"0", "1", "2", "3", "4"}));
        // The working copy is apart from the card table's dates.
        w.pers->TpTabDateNaiss[0] = noon(1970, 1, 1);
        QCOMPARE(w.tabDateNaiss[0], noon(1965, 3, 12));
        const PersFields back = w.pers->Fields();
        // Fields gives each field back as one string with a tab before every person, so five names
        // bring five tabs; field 6 carries the ids from column 7.
        QCOMPARE(back[2], QString("\tDupont\tMartin\tRoy\tBlanc\tNoir"));
        QCOMPARE(back[6], QString("\t0\t1\t2\t3\t4"));
        QVERIFY(platform->dialogs.plainMessages.isEmpty());
    }

    void newCardHasOneBlankRow()
    {
        RowsWindow w;
        QList<QDateTime> dates;
        // An empty field set still yields one blank row: id -1 since the card has no date for it,
        // slot 0, and a one-entry working copy with no date.
        w.pers->LoadRows(PersFields(), dates);
        QCOMPARE(w.pers->rowCount(), 1);
        QCOMPARE(w.pers->cell(0, 7), QString("-1"));
        QCOMPARE(w.pers->cell(0, 8), QString("0"));
        QCOMPARE(w.pers->TpTabDateNaiss.size(), 1);
        QVERIFY(!w.pers->TpTabDateNaiss[0].isValid());
        QVERIFY(platform->dialogs.plainMessages.isEmpty());
    }

    void loadRepairsIdsThatNameNoSlot_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QStringList>("messages"); // first line of each box
        QTest::addColumn<QString>("detail");       // last line of the last box
        QTest::addColumn<QStringList>("idsAfter");
        // Two persons and three card dates: id 5 names no date, so that person gets the new id 3,
        // an empty date is appended to the card list and the box reports TampNbre = 5.
        QTest::newRow("id past the end") << QString("\t0\t5") << QStringList{"Error ! Please contact the authors, InitFiche"}
                                         << QString("TampNbre = 5") << QStringList{"0", "3"};
        // An id of -1 is repaired the same way, the first person taking the new id 3.
        QTest::newRow("id -1") << QString("\t-1\t1") << QStringList{"Error ! Please contact the authors, InitFiche"}
                               << QString("TampNbre = -1") << QStringList{"3", "1"};
        // One id for two persons: the second gets id 3, and the box reports a field count of 2
        // because the empty text before the tab counts as a field.
        QTest::newRow("fewer ids than persons")
            << QString("\t0") << QStringList{"Error ! Please contact the authors, WinFiche.InitFiche Contacts"}
            << QString("TpTextG.CountFields(CarTab) = 2") << QStringList{"0", "3"};
    }
    void loadRepairsIdsThatNameNoSlot()
    {
        QFETCH(QString, ids);
        QFETCH(QStringList, messages);
        QFETCH(QString, detail);
        QFETCH(QStringList, idsAfter);
        RowsWindow w;
        QList<QDateTime> dates{noon(1965, 3, 12), noon(1970, 1, 1), noon(1980, 1, 1)};
        PersFields f;
        f[0] = "\tA\tB";
        f[6] = ids;
        // LoadRows may grow dates, the card's own list, which it takes by reference; the size
        // check below depends on that.
        w.pers->LoadRows(f, dates);
        QCOMPARE(w.pers->rowCount(), 2);
        QCOMPARE(RowsWindow::column(*w.pers, 7), idsAfter);
        // Each case repairs exactly one id, so the card list grows from three dates to four and
        // the added one is empty.
        QCOMPARE(dates.size(), 4);
        QVERIFY(!dates[3].isValid());
        QCOMPARE(platform->dialogs.plainMessages.size(), messages.size());
        // Only the first line of each box is compared; the detail naming the bad value sits on the
        // last line of the last box.
        for (int i = 0; i < messages.size(); ++i)
            QCOMPARE(platform->dialogs.plainMessages[i].split('\n').first(), messages[i]);
        QCOMPARE(platform->dialogs.plainMessages.last().split('\n').last(), detail);
    }

    // Persons of a damaged card that name one birth-date slot: the first keeps
    // it, each other one gets an empty slot of its own, and the load says so
    // (the card window lists it among its corrections, no error box).
    void loadGivesEachPersonItsOwnSlot_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QStringList>("idsAfter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("each its own") << QString("\t0\t1\t2") << QStringList{"0", "1", "2"}
                                      << QStringList{"12/03/1965", "1/01/1970", "1/01/1980"} << false;
        // For ids 0, 0, 2 the first person keeps id 0, the second gets the new id 3 and shows no
        // date, and LoadRows returns true.
        QTest::newRow("second on the first's slot") << QString("\t0\t0\t2") << QStringList{"0", "3", "2"}
                                                    << QStringList{"12/03/1965", "", "1/01/1980"} << true;
        QTest::newRow("last two on one slot") << QString("\t0\t2\t2") << QStringList{"0", "2", "3"}
                                              << QStringList{"12/03/1965", "1/01/1980", ""} << true;
        // Three persons on id 1: the first keeps it, the next two get ids 3 and 4 in row order.
        QTest::newRow("all three on one slot") << QString("\t1\t1\t1") << QStringList{"1", "3", "4"}
                                               << QStringList{"1/01/1970", "", ""} << true;
    }
    void loadGivesEachPersonItsOwnSlot()
    {
        QFETCH(QString, ids);
        QFETCH(QStringList, idsAfter);
        QFETCH(QStringList, shown);
        QFETCH(bool, repaired);
        RowsWindow w;
        QList<QDateTime> dates{noon(1965, 3, 12), noon(1970, 1, 1), noon(1980, 1, 1)};
        PersFields f;
        f[0] = "\tA\tB\tC";
        f[6] = ids;
        // LoadRows returns whether it had to give out new ids; these repairs show no box.
        QCOMPARE(w.pers->LoadRows(f, dates), repaired);
        QCOMPARE(RowsWindow::column(*w.pers, 7), idsAfter);
        QCOMPARE(RowsWindow::column(*w.pers, 6), shown);
        // The new slots are empty; the old ones keep their dates.
        QList<QDateTime> after{noon(1965, 3, 12), noon(1970, 1, 1), noon(1980, 1, 1)};
        // Each new id of 3 or above appended one empty date to the card list, in the order the ids
        // were given out.
        for (const QString& id : idsAfter)
            if (id.toInt() >= 3)
                after << QDateTime();
        QCOMPARE(dates, after);
        QVERIFY(platform->dialogs.plainMessages.isEmpty());
    }

    void typedCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("pasSepTel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        // With PasSepTel the dots, blank and dash are dropped from the phone, and the change beeps
        // once.
        QTest::newRow("phone without separators") << 3 << true << QString("01.23 45-67") << QString("01234567") << 1;
        QTest::newRow("phone kept") << 3 << false << QString("01 23 45") << QString("01 23 45") << 0;
        // Blanks are removed from an address while its capitals and leading § stay; the change
        // beeps.
        QTest::newRow("e-mail filtered, capitals kept") << 5 << false << QString("§Jean Dupont@Acme.fr")
                                                        << QString("§JeanDupont@Acme.fr") << 1;
        // The leading blank and no-break space are dropped, so the ° mark comes first again.
        QTest::newRow("e-mail marked after blanks") << 5 << false << QString(" \u00A0°jean@acme.fr")
                                                    << QString("°jean@acme.fr") << 1;
        // Two blanks inside a first name become one.
        QTest::newRow("first name squashed") << 1 << false << QString("Jean  Pierre") << QString("Jean Pierre") << 1;
    }
    void typedCells()
    {
        QFETCH(int, column);
        QFETCH(bool, pasSepTel);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        AppProps().PasSepTel = pasSepTel;
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadPers(kFive, kDates);
        // LBpersLign and LBpersCol name the cell being worked on; they are set by hand to the cell
        // about to be typed into.
        w.pers->LBpersLign = 1;
        w.pers->LBpersCol = column;
        RowsWindow::type(*w.pers, 1, column, typed);
        // Return ends the edit and moves editing to the next row in the same column, which the
        // last compare checks.
        QTest::keyClick(RowsWindow::editor(), Qt::Key_Return);
        QCOMPARE(w.pers->cell(1, column), shown);
        QCOMPARE(platform->sounds.beeps, beeps);
        QCOMPARE(w.pers->list()->editedCell(), (platform::CellPos{2, column}));
    }

    void birthDateCellIsNeverTyped()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadPers(kFive, kDates);
        QList<QList<int>> calls;
        // Records which cell a key meant for the birth date reaches; the third argument is ignored
        // here.
        w.pers->modifDateAnniv = [&calls](int row, int column, int) { calls << QList<int>{row, column}; };
        // Tab from the mobile into the birth date, as a user gets there.
        w.pers->LBpersLign = 2;
        w.pers->LBpersCol = 5;
        w.pers->list()->editCell(2, 5);
        QTest::keyClick(RowsWindow::editor(), Qt::Key_Tab);
        QCOMPARE(w.pers->list()->editedCell(), (platform::CellPos{2, 6}));
        // A printable key in the birth-date cell calls modifDateAnniv once with row 2 and column
        // 6.
        QTest::keyClicks(RowsWindow::editor(), "A");
        QCOMPARE(calls, (QList<QList<int>>{{2, 6}}));
        // Backspace and the € key each beep and call nothing, so two beeps and still a single
        // call.
        QTest::keyClick(RowsWindow::editor(), Qt::Key_Backspace);
        QTest::sendKeyEvent(QTest::Click, RowsWindow::editor(), Qt::Key_unknown, QString("€"), Qt::NoModifier);
        QCOMPARE(platform->sounds.beeps, 2);
        QCOMPARE(calls.size(), 1);
        // Whatever reaches the cell, its end shows the slot's date again.
        RowsWindow::editor()->setText("junk");
        // Ending the edit puts back the text of slot 2's date, 1 July 1980, and beeps for the
        // third time.
        w.pers->EndEditing();
        QCOMPARE(w.pers->cell(2, 6), QString("1/07/1980"));
        QCOMPARE(platform->sounds.beeps, 3);
        // Tab from the birth date of the last row wraps to the first function.
        w.pers->LBpersLign = 4;
        w.pers->LBpersCol = 6;
        w.pers->list()->editCell(4, 6);
        QTest::keyClick(RowsWindow::editor(), Qt::Key_Tab);
        QCOMPARE(w.pers->list()->editedCell(), (platform::CellPos{0, 0}));
    }

    void badSlotIndexIsReported()
    {
        RowsWindow w;
        w.loadPers(kFive, kDates);
        // Slot 42 lies outside the five slots 0 to 4; a cell action on the birth date then leaves
        // the cell's text as it was and shows one box naming the bad value and the allowed range.
        w.pers->setCell(1, 8, "42");
        w.pers->setCell(1, 6, "x");
        w.pers->ListboxPers_CellAction(1, 6);
        QCOMPARE(w.pers->cell(1, 6), QString("x"));
        QCOMPARE(platform->dialogs.plainMessages.size(), 1);
        QCOMPARE(platform->dialogs.plainMessages[0],
                 QString("Error ! Please contact the authors, ListboxPers.CellClick Col6\nTampNbre (Col 8) = 42 "
                         "should be ≥ 0 and ≤ 4"));
    }

    void sortByBirthDate_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Two born the same day keep their order; no date goes last ascending.
        QTest::newRow("ascending") << int(Qt::AscendingOrder)
                                   << QStringList{"Dupont", "Blanc", "Roy", "Martin", "Noir"};
        // Descending is no plain reversal: the two undated persons come first in load order
        // (Martin, Noir), then Roy's 1980, then the two 1965 persons still as Dupont before Blanc.
        QTest::newRow("descending") << int(Qt::DescendingOrder)
                                    << QStringList{"Martin", "Noir", "Roy", "Dupont", "Blanc"};
    }
    void sortByBirthDate()
    {
        QFETCH(int, order);
        QFETCH(QStringList, names);
        RowsWindow w;
        w.loadPers(kFive, kDates);
        // On column 6 the order follows the slots' dates, not the shown text: ascending puts
        // 12/03/1965 before 1/07/1980 and blanks last.
        w.pers->list()->sortByColumnNow(6, Qt::SortOrder(order));
        QCOMPARE(RowsWindow::column(*w.pers, 2), names);
        // Each row still shows its own slot's date.
        for (int r = 0; r < w.pers->rowCount(); ++r)
            QCOMPARE(w.pers->cell(r, 6), BirthDateText(w.pers->BirthDate(r), 1));
    }

    void sortByTextMovesTheFirstRowToo()
    {
        RowsWindow w;
        w.loadPers(kFive, kDates);
        // Sorting last names puts Blanc ahead of Dupont, so row 0 moves like any other row.
        w.pers->list()->sortByColumnNow(2, Qt::AscendingOrder);
        QCOMPARE(RowsWindow::column(*w.pers, 2), (QStringList{"Blanc", "Dupont", "Martin", "Noir", "Roy"}));
    }

    void plainAddAppendsASlot()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadPers(kFive, kDates);
        // With Alt up, Add appends one blank row with id -1 and a new slot 5 without a date, and
        // editing starts on its first cell.
        w.pers->PushButtAddPers_Pressed();
        QCOMPARE(w.pers->rowCount(), 6);
        QCOMPARE(w.pers->cell(5, 7), QString("-1"));
        QCOMPARE(w.pers->cell(5, 8), QString("5"));
        QVERIFY(!w.pers->TpTabDateNaiss[5].isValid());
        QCOMPARE(w.pers->list()->editedCell(), (platform::CellPos{5, 0}));
        // A last row with only a birth date counts as empty.
        w.pers->EndEditing();
        w.pers->SetBirthDate(5, noon(2000, 1, 1));
        w.pers->PushButtAddPers_Pressed();
        // That last row holds nothing but a date, so Add adds no seventh row.
        QCOMPARE(w.pers->rowCount(), 6);
    }

    void paste()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        QList<QDateTime> dates;
        w.pers->LoadRows(PersFields(), dates); // one blank row, slot 0
        w.pers->SetBirthDate(0, noon(1999, 9, 9));
        // Alt down turns Add into a paste of the clipboard's tab-separated lines, one person per
        // line.
        platform->keys.altDown = true;
        platform->clipboard.content = QString("DG \t Jean\tDupont\t01.23\t\t  §j.dupont@acme.fr \t12/03/65\tmore\n"
                                              "\tAnne\tMartin\t\t\tanne@acme.fr\t1/07/1980\n"
                                              "\tPaul\tRoy\t\t\t\t12/13/1990 08:30\n");
        // Set just before the paste, so the pasted phone 01.23 loses its dot.
        AppProps().PasSepTel = true;
        w.pers->PushButtAddPers_Pressed();
        // The blank row is reused for the first line, so three lines make three rows, not four.
        QCOMPARE(w.pers->rowCount(), 3);
        // Cells are trimmed, the two-digit year 65 becomes 1965, and the eighth pasted field,
        // more, does not reach the id column, which stays -1.
        QCOMPARE(w.pers->list()->rowTexts(0).mid(0, 9),
                 (QStringList{"DG", "Jean", "Dupont", "0123", "", "§j.dupont@acme.fr", "12/03/1965", "-1", "0"}));
        QCOMPARE(w.pers->TpTabDateNaiss[0], noon(1965, 3, 12)); // the reused row's own slot
        QCOMPARE(w.pers->list()->rowTexts(1).mid(6, 3), (QStringList{"1/07/1980", "-1", "1"}));
        // 12/13/1990 has no month 13, so the third row shows no date; it still gets a slot of its
        // own, 2.
        QCOMPARE(w.pers->list()->rowTexts(2).mid(6, 3), (QStringList{"", "-1", "2"}));
        QCOMPARE(w.pers->TpTabDateNaiss.size(), 3);
        // Row 1 (cleaned, date rewritten) and row 3 (no such date) beep; row 2 is as pasted.
        QCOMPARE(platform->sounds.beeps, 2);
        // Editing ends on the first cell of the last pasted row.
        QCOMPARE(w.pers->list()->editedCell(), (platform::CellPos{2, 0}));
    }

    void pastedDateWithTimeKeepsItAndBeeps()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadPers({{"DG"}}, {QDateTime()});
        platform->keys.altDown = true;
        platform->clipboard.content = "\tA\tB\t\t\t\t2/03/1965 08:30";
        w.pers->PushButtAddPers_Pressed();
        // The slot keeps the pasted time 08:30 while the cell shows the date only, and the paste
        // beeps once.
        QCOMPARE(w.pers->TpTabDateNaiss[1], QDateTime(QDate(1965, 3, 2), QTime(8, 30)));
        QCOMPARE(w.pers->cell(1, 6), QString("2/03/1965"));
        QCOMPARE(platform->sounds.beeps, 1);
    }

    void deletionKeepsSlotsApart()
    {
        RowsWindow w;
        w.loadPers(kFive, kDates);
        platform->keys.altDown = true;
        platform->clipboard.content = "\tNew\tPerson\t\t\t\t1/01/2001\n";
        w.pers->PushButtAddPers_Pressed(); // row 5: id -1, slot 5
        platform->keys.altDown = false;
        w.pers->EndEditing();
        w.pers->list()->clearSelection();
        for (int r : {0, 3, 5})
            w.pers->list()->setRowSelected(r, true);
        // One queued answer for the confirmation box; with 3 the deletion goes ahead.
        platform->dialogs.answers = {3};
        w.pers->PushButtDelPers_Pressed();
        QCOMPARE(RowsWindow::column(*w.pers, 2), (QStringList{"Martin", "Roy", "Noir"}));
        // TpDateIdSupp gets the ids of deleted persons that had one, 3 then 0; the pasted person
        // with id -1 adds none.
        QCOMPARE(w.pers->TpDateIdSupp, (QList<qint32>{3, 0}));
        // The slots of deleted rows are emptied but kept, so Roy, now row 1, still reads slot 2's
        // date.
        for (int s : {0, 3, 5})
            QVERIFY(!w.pers->TpTabDateNaiss[s].isValid());
        QCOMPARE(w.pers->BirthDate(1), noon(1980, 7, 1));
        QCOMPARE(platform->sounds.played.count("Whit"), 1);
        QCOMPARE(platform->dialogs.boxes.size(), 1);
        // The confirmation box lists the persons to delete, ending with the pasted New Person.
        QVERIFY(platform->dialogs.boxes[0].text.endsWith("\n New Person"));
        // Every person may go.
        for (int r = 0; r < 3; ++r)
            w.pers->list()->setRowSelected(r, true);
        platform->dialogs.answers = {3};
        w.pers->PushButtDelPers_Pressed();
        // With every row gone the selection is empty and DeleteEnabled gives false.
        QCOMPARE(w.pers->rowCount(), 0);
        QVERIFY(w.pers->list()->selectedRows().isEmpty());
        QVERIFY(!w.pers->DeleteEnabled(true, false));
    }

    void deletionReportsABadSlotAndGoesOn()
    {
        RowsWindow w;
        w.loadPers(kFive, kDates);
        // Row 3's slot -7 is out of range; with rows 1 and 3 selected Martin goes, Blanc stays,
        // one error box is shown and id 1 alone is recorded.
        w.pers->setCell(3, 8, "-7");
        for (int r : {1, 3})
            w.pers->list()->setRowSelected(r, true);
        platform->dialogs.answers = {1, 1};
        w.pers->PushButtDelPers_Pressed();
        QCOMPARE(RowsWindow::column(*w.pers, 2), (QStringList{"Dupont", "Roy", "Blanc", "Noir"}));
        QCOMPARE(platform->dialogs.plainMessages.size(), 1);
        QCOMPARE(w.pers->TpDateIdSupp, (QList<qint32>{1}));
    }

    void mailToSelectedPersons_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("url"); // "" : nothing opened
        QTest::addColumn<int>("beeps");
        // The establishment name Durand & Fils, SA percent-encoded with a trailing dash; it starts
        // each recipient's display name.
        const QString company = "Durand%20%26%20Fils%2C%20SA%20-%20";
        // Row 0's ° mark is not in the address sent, and recipients are joined by an encoded
        // comma.
        QTest::newRow("marked address used, comma and ampersand quoted")
            << QList<int>{0, 1} << QList<int>{} << "mailto:%22" + company + "Jean%20Dupont%22%20%3Cjean.dupont%40acme.fr%3E%2C%22" + company + "Anne%20Martin%22%20%3Canne%40acme.fr%3E"
            << 0;
        // Row 3's address is invalid; answer 1 to the box still sends to rows 1 and 4, with the
        // accents of Hélène UTF-8 encoded, and there is one beep.
        QTest::newRow("invalid address, Ok: the others go")
            << QList<int>{1, 3, 4} << QList<int>{1}
            << "mailto:%22" + company + "Anne%20Martin%22%20%3Canne%40acme.fr%3E%2C%22" + company
                   + "H%C3%A9l%C3%A8ne%20Noir%22%20%3Ch.noir%40acme.fr%3E"
            << 1;
        // Answer 2 to the same box opens nothing.
        QTest::newRow("invalid address, Annuler: nothing") << QList<int>{1, 3, 4} << QList<int>{2} << QString() << 1;
        // Row 2 has an empty address, so nothing is opened and one beep sounds.
        QTest::newRow("only an empty address: one beep") << QList<int>{2} << QList<int>{} << QString() << 1;
        QTest::newRow("nothing selected: one beep") << QList<int>{} << QList<int>{} << QString() << 1;
    }
    void mailToSelectedPersons()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, answers);
        QFETCH(QString, url);
        QFETCH(int, beeps);
        RowsWindow w;
        w.loadEts({{"Durand & Fils, SA"}});
        w.loadPers(kFive, kDates);
        for (int r : selected)
            w.pers->list()->setRowSelected(r, true);
        platform->dialogs.answers = answers;
        w.pers->PushButtEnvEmail_Pressed(*w.ets);
        if (url.isEmpty()) {
            QVERIFY(platform->desktop.openedUrls.isEmpty());
        } else {
            QCOMPARE(platform->desktop.openedUrls.size(), 1);
            // The URL is compared in its encoded form, as handed to the desktop.
            QCOMPARE(QString::fromLatin1(platform->desktop.openedUrls[0].toEncoded()), url);
        }
        QCOMPARE(platform->sounds.beeps, beeps);
        // The box shown for the invalid address quotes that address.
        if (!answers.isEmpty())
            QCOMPARE(platform->dialogs.boxes[0].text, QString("L'adresse email “pas-une-adresse” n'est pas valide."));
    }

    void copyButtons_data()
    {
        QTest::addColumn<bool>("fromEts");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("clip"); // "" : clipboard left alone
        // Without Alt each selected person becomes a block of lines ended by a blank line; an
        // empty function, phone or address gives no line, as for Paul Roy.
        QTest::newRow("persons, blocks")
            << false << false << false << false
            << QString("Achats\nAnne Martin\n06 11 22 33 44\nanne@acme.fr\n\nPaul Roy\n\n");
        // With Alt, one tab-separated line per person: function, first name, last name, phone,
        // mobile, address and birth date, Anne's date left empty.
        QTest::newRow("persons, Alt: tab-separated with birth date")
            << false << false << true << false
            << QString("Achats\tAnne\tMartin\t\t06 11 22 33 44\tanne@acme.fr\t\n\tPaul\tRoy\t\t\t\t1/07/1980\n");
        // The expected establishment line drops the name Acme, the bracketed part of the street,
        // the empty field and the coordinates.
        QTest::newRow("establishments, Alt+Ctrl")
            << true << false << true << true << QString("Rue 1\t75001\tParis\tFrance\n");
        // Shift copies the selected establishment and then the selected persons, these without
        // function or birth date.
        QTest::newRow("Shift from either button: both lists")
            << true << true << true << true
            << QString("Rue 1\t75001\tParis\tFrance\nAnne\tMartin\t\t06 11 22 33 44\tanne@acme.fr\nPaul\tRoy\t\t\t\n");
    }
    void copyButtons()
    {
        QFETCH(bool, fromEts);
        QFETCH(bool, shift);
        QFETCH(bool, alt);
        QFETCH(bool, ctrl);
        QFETCH(QString, clip);
        RowsWindow w;
        w.loadEts({{"Acme", "Rue (bât A) 1", "", "75001", "Paris", "France", "48.1,2.1"}, {"Beta"}});
        w.loadPers(kFive, kDates);
        // Establishment row 0 and person rows 1 and 2 are selected in every case.
        w.ets->list()->setRowSelected(0, true);
        w.pers->list()->setRowSelected(1, true);
        w.pers->list()->setRowSelected(2, true);
        platform->keys.shiftDown = shift;
        platform->keys.altDown = alt;
        platform->keys.ctrlDown = ctrl;
        platform->clipboard.content = "before";
        if (fromEts)
            PushButtCopiEts_Pressed(*w.ets, *w.pers);
        else
            PushButtCopiPers_Pressed(*w.ets, *w.pers);
        // Expected newlines are turned into the platform's line end before comparing.
        QCOMPARE(platform->clipboard.content, QString(clip).replace("\n", platform::platformEol()));
        // Each copy plays the Bip sound once.
        QCOMPARE(platform->sounds.played.count("Bip"), 1);
    }

    void copyWithNothingSelectedBeeps()
    {
        RowsWindow w;
        w.loadEts({{"Acme"}});
        w.loadPers(kFive, kDates);
        w.pers->list()->setRowSelected(0, true);
        platform->keys.shiftDown = true; // both lists, but no establishment selected
        platform->clipboard.content = "before";
        PushButtCopiPers_Pressed(*w.ets, *w.pers);
        // With Shift and no establishment selected nothing is copied, the old clipboard text stays
        // and one beep sounds.
        QCOMPARE(platform->clipboard.content, QString("before"));
        QCOMPARE(platform->sounds.beeps, 1);
    }
};

MEROVANT_TEST(LignPersTest)
#include "tst_lignpers.moc"
