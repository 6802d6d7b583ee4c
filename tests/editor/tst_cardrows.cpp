// The establishment and person rows inside the real card window: the two
// lists in their places, the buttons beside them, birth dates picked in the
// calendar and the enabling of the buttons.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "cards/DateText.h"
#include "core/Localisation.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "editor/WinCalend.h"
#include "platform/ListBox.h"
#include "platform/SegmentedButton.h"

#include <QPushButton>
#include <QTimer>

using namespace cardwin_test;

namespace {

// Clicks the centre of the cell's rectangle in viewport coordinates, so the list receives a real
// mouse press and runs its own click handling, as it would for a user.
void clickCell(platform::ListBox* list, int row, int column)
{
    const QRect r = list->visualItemRect(list->item(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Gathers the text of one column, top row first, so a whole list can be compared with one expected
// list.
QStringList column(const editor::RowList& rows, int c)
{
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); ++r)
        texts << rows.cell(r, c);
    return texts;
}

} // namespace

// Each test opens the "Durand & Fils" card afresh in init and closes it in cleanup, so no test
// sees the rows another test added, deleted or edited.
class CardRowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;
    WinFiche* w = nullptr;

    // Looks a button up by its object name on the open window, so it is only usable between init
    // and cleanup, while w is set.
    QPushButton* button(const char* name) const { return w->button(QLatin1String(name)); }

private Q_SLOTS:
    // The two preferences are set before the card is opened, so the window and its rows are built
    // under them.
    void init()
    {
        s = std::make_unique<Session>();
        QVERIFY(s->start(true));
        AppProps().NoFormDate = 1;
        AppProps().ConfAvTri = false;
        w = s->openByDoubleClick(QStringLiteral("Durand & Fils"));
        QVERIFY(w);
    }
    // The window is closed before the session that started it is reset, and w is cleared so no
    // later test can reach the deleted window.
    void cleanup()
    {
        Session::closeCardWindow();
        w = nullptr;
        s.reset();
    }

    // The fixture card holds three establishments and five persons; column 7 of an establishment
    // keeps its address as one tab-separated text after a leading "o".
    void listsShownInTheirPlaces()
    {
        editor::LignEts& ets = w->RowsEts();
        editor::LignPers& pers = w->RowsPers();
        // The shared list control stands in each slot, filling it.
        QCOMPARE(ets.list()->parentWidget(), w->ListboxEts());
        QCOMPARE(pers.list()->parentWidget(), w->ListboxPers());
        QVERIFY(ets.list()->isVisible() && pers.list()->isVisible());
        QCOMPARE(ets.list()->height(), w->ListboxEts()->height());
        QCOMPARE(ets.rowCount(), 3);
        QCOMPARE(ets.cell(2, 4), QStringLiteral("Marseille"));
        QCOMPARE(ets.cell(0, 7), QStringLiteral("o\t12 rue de la Paix\tBât. B\t75002\tParis\tFrance"));
        QCOMPARE(pers.rowCount(), 5);
        QCOMPARE(pers.cell(0, 6), QStringLiteral("12/03/1965"));
        QCOMPARE(pers.cell(2, 5), QStringLiteral("§paul@durand.fr"));
        QCOMPARE(w->ListboxPers()->list().cell(4, 2), QStringLiteral("Blanc"));
        // One copy of the working birth dates: the window's name reaches the rows' own.
        QCOMPARE(&w->TpTabDateNaiss, &pers.TpTabDateNaiss);
        QCOMPARE(&w->TpDateIdSupp, &pers.TpDateIdSupp);
        QCOMPARE(w->TpTabDateNaiss.size(), 5);
        // Nine entries for the establishments and ten for the persons; the columns that carry 0
        // include the two found hidden below (7 of the establishments, 8 of the persons).
        QCOMPARE(w->DefLargeColListEts, QStringLiteral("2*,*,*,60,2*,60,40,0,0"));
        QCOMPARE(w->DefLargeColListPers, QStringLiteral("60,*,*,110,110,*,90,0,0,0"));
        // Columns 0 to 6 are the visible ones and each must get at least 10 pixels in both lists;
        // the failure message names the column.
        for (int c = 0; c <= 6; ++c)
            QVERIFY2(ets.list()->columnWidth(c) >= 10 && pers.list()->columnWidth(c) >= 10, qPrintable(QString::number(c)));
        QVERIFY(ets.list()->isColumnHidden(7) && pers.list()->isColumnHidden(8));
    }

    // The first click appends a fourth row, opens its first cell for editing and moves the
    // window's current establishment row to 3.
    void addAndDeleteEstablishments()
    {
        editor::LignEts& ets = w->RowsEts();
        button("PushButtAddEts")->click();
        QCOMPARE(ets.rowCount(), 4);
        QCOMPARE(ets.list()->editedCell(), (platform::CellPos{3, 0}));
        QCOMPARE(w->LBetsLign, 3);
        // The empty last row is taken again rather than a second one added.
        button("PushButtAddEts")->click();
        QCOMPARE(ets.rowCount(), 4);
        ets.list()->clearSelection();
        ets.list()->setRowSelected(1, true);
        ets.list()->setRowSelected(3, true);
        s->platform->dialogs.answers = {2, 1}; // keep the empty row, delete Lyon
        button("PushButtDelEts")->click();
        // One question per selected row, asked in row order, so the first box is the one for Lyon
        // (row 1) and opens with the deletion question.
        QCOMPARE(s->platform->dialogs.boxes.size(), 2);
        QVERIFY(s->platform->dialogs.boxes.first().text.startsWith(Localisation::Txt_SurEffEts()));
        // Lyon is gone and the kept empty row is now the third.
        QCOMPARE(column(ets, 0), (QStringList{"Durand & Fils", "Durand Sud", ""}));
    }

    // With Alt held, the add button takes the clipboard's tab-separated line as a new person
    // instead of adding an empty row; the date stays as pasted and column 7 gets -1, as the empty
    // person of a new card does below.
    void pasteAndDeletePersons()
    {
        editor::LignPers& pers = w->RowsPers();
        s->platform->keys.altDown = true;
        s->platform->clipboard.content = QStringLiteral("Achats\tZoé\tLeroy\t\t\tzoe@leroy.fr\t3/02/1990\n");
        button("PushButtAddPers")->click();
        // Alt is released right after the click so the later clicks of this test are plain ones.
        s->platform->keys.altDown = false;
        QCOMPARE(pers.rowCount(), 6);
        QCOMPARE(pers.cell(5, 2), QStringLiteral("Leroy"));
        QCOMPARE(pers.cell(5, 6), QStringLiteral("3/02/1990"));
        QCOMPARE(pers.cell(5, 7), QStringLiteral("-1"));
        // The working birth dates keep one entry per person, so the paste adds the sixth.
        QCOMPARE(w->TpTabDateNaiss.size(), 6);
        // A deleted person hands its date id to the saving and empties its slot.
        pers.list()->clearSelection();
        pers.list()->setRowSelected(0, true);
        s->platform->dialogs.answers = {1};
        button("PushButtDelPers")->click();
        QCOMPARE(pers.rowCount(), 5);
        QCOMPARE(w->TpDateIdSupp, QList<qint32>{0});
        QVERIFY(!w->TpTabDateNaiss.at(0).isValid());
        // One confirmed deletion plays the sound once.
        QCOMPARE(s->platform->sounds.played.count(QStringLiteral("Whit")), 1);
    }

    void copyAndMail()
    {
        editor::LignEts& ets = w->RowsEts();
        editor::LignPers& pers = w->RowsPers();
        ets.list()->clearSelection();
        ets.list()->setRowSelected(1, true);
        s->platform->keys.altDown = true; // the tab-separated form
        button("PushButtCopiEts")->click();
        s->platform->keys.altDown = false;
        QVERIFY(s->platform->clipboard.content.contains(QStringLiteral("4 quai Perrache")));
        QVERIFY(s->platform->clipboard.content.contains(QLatin1Char('\t')));
        // The copy plays its sound once.
        QCOMPARE(s->platform->sounds.played.count(QStringLiteral("Bip")), 1);

        pers.list()->clearSelection();
        pers.list()->setRowSelected(0, true);
        pers.list()->setRowSelected(2, true);
        // Rows 0 and 2 are selected; the link is decoded from percent encoding before the checks,
        // and the marked address of row 2 must reach it without its "§" marker, while the
        // unselected person's address must not appear.
        button("PushButtEnvEmail")->click();
        QCOMPARE(s->platform->desktop.openedUrls.size(), 1);
        const QString url = QUrl::fromPercentEncoding(s->platform->desktop.openedUrls.first().toEncoded());
        QVERIFY2(url.startsWith(QStringLiteral("mailto:")), qPrintable(url));
        QVERIFY2(url.contains(QStringLiteral("jean@durand.fr")) && url.contains(QStringLiteral("paul@durand.fr")),
                 qPrintable(url));
        QVERIFY2(!url.contains(QStringLiteral("§")) && !url.contains(QStringLiteral("anne@")), qPrintable(url));
    }

    // The timer is queued before the click because the click does not return until the calendar is
    // closed; the zero-delay timer then fires inside the calendar's own event loop, sets the date
    // and validates it.
    void birthDatePickedByAClick()
    {
        editor::LignPers& pers = w->RowsPers();
        QTimer::singleShot(0, [] {
            if (auto* c = editor::WinCalend::instance()) {
                c->setPickerDate(QDateTime(QDate(1975, 11, 2), QTime(9, 0)));
                c->PushBtnValid()->click();
            }
        });
        clickCell(pers.list(), 1, 6);
        // Picked at 9:00, stored at 12:00: only the picked day is kept, at noon; the cell shows
        // the day without a leading zero, as in "2/11/1975".
        QCOMPARE(w->TpTabDateNaiss.at(1), QDateTime(QDate(1975, 11, 2), QTime(12, 0)));
        QCOMPARE(pers.cell(1, 6), QStringLiteral("2/11/1975"));
        QCOMPARE(w->LBpersLign, 1);
        QCOMPARE(w->LBpersCol, 6);
        // The card table keeps its date until the card is saved.
        QVERIFY(!s->window->T.TabDateNaiss.at(1).isValid());
    }

    // OuvrFiche with -2 loads a new card into the same window instance, with one empty row in each
    // list.
    void buttonsFollowRowsAndReportEdit()
    {
        s->window->OuvrFiche(-2, -1, -1, true); // a new card: one empty row in each list
        QCOMPARE(WinFiche::instance(), w);
        QCOMPARE(w->RowsEts().rowCount(), 1);
        QCOMPARE(w->RowsPers().cell(0, 7), QStringLiteral("-1"));
        QVERIFY(!button("PushButtDelEts")->isEnabled()); // the main establishment always stays
        QVERIFY(button("PushButtDelPers")->isEnabled());
        QVERIFY(button("PushButtAddEts")->isEnabled());
        w->RowsEts().EndEditing();
        w->RowsEts().setCell(0, 0, QStringLiteral("Neuve"));
        button("PushButtAddEts")->click();
        // With a second establishment the first is no longer the only one, so deleting is allowed
        // again.
        QVERIFY(button("PushButtDelEts")->isEnabled());
        // While a job runs the rows and their buttons are off.
        Fncts::DrapMenu = false;
        s->window->EnableButtons(false);
        for (const char* name : {"PushButtAddEts", "PushButtDelEts", "PushButtGpsEts", "PushButtEnvEmail",
                                 "PushButtFiAfWM"})
            QVERIFY2(!button(name)->isEnabled(), name);
        QVERIFY(!w->RowsEts().list()->isEnabled());
        Fncts::DrapMenu = true;
        s->window->EnableButtons(false);
        QVERIFY(w->RowsPers().list()->isEnabled());
        QVERIFY(button("PushButtCopiPers")->isEnabled());
    }
};

MEROVANT_TEST(CardRowsTest)
#include "tst_cardrows.moc"
