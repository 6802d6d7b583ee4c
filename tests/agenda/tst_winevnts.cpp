// The events window as the user drives it: opening from the main window's
// toggle, the list's rows, marks, texts and dates edited in their cells, the
// buttons acting on the store, the close storing its state and passing a quit.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/Agenda.h"
#include "agenda/WinEvnts.h"
#include "app/App.h"
#include "core/AppQuit.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using agenda::WinEvnts;
using mainwin::WinMain;

namespace {

QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// Mark and text of every row, as the list shows them.
QStringList shown(const WinEvnts* w)
{
    QStringList k;
    for (int r = 0; r < int(w->rows().size()); ++r) {
        const agenda::LignListEvnt row = w->LignListe(r);
        k << row[agenda::ColMark] + row[agenda::ColTexte];
    }
    return k;
}

QPoint cellCentre(platform::ListBox* l, int row, int column)
{
    return l->visualRect(l->model()->index(row, column)).center();
}

// A window that refuses to close, so that a quit delivered in a test never
// ends the test's own event loops. The application stops asking windows at
// the first refusal, in no fixed order: this one asks the events window first.
class Keeper : public QWidget {
protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (WinEvnts* w = WinEvnts::instance())
            w->close();
        e->ignore();
    }
};

} // namespace

class TestWinEvnts : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    std::unique_ptr<WinMain> m_main;
    platform::FakeClock m_clock;

    WinEvnts* open()
    {
        m_main->SegButtEvnt()->click();
        WinEvnts* w = WinEvnts::instance();
        return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    int beeps() const { return merovant_test::testPlatform().sounds.beeps; }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        AppProps().NoFormDate = 1;
        m_clock.current = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
        platform::Clock::setInstance(&m_clock);
        m_main = std::make_unique<WinMain>(WinMain::Options{m_tmp.filePath("lock"), [] {}, false});
        Fncts::DrapMenu = true;
        cardtest::CardValues v;
        v.nomFich = "Alpha";
        v.etsNom = "\tAlpha SA";
        v.persPrenom = "\tAnne";
        v.persNom = v.persFnct = "\t";
        v.persDateId = "\t0";
        m_main->T.TabDateNaiss.append(noon(1970, 6, 15));
        cardtest::appendCard(m_main->T, v);
        agenda::EventStore& s = m_main->Evnts;
        s.AjoutEvnt(noon(2024, 3, 1), -1);
        s.AjoutEvnt(noon(2024, 3, 20), 0);
        s.AjoutEvnt(noon(2024, 5, 2), -1);
        s.SetTexte(0, "1 mars");
        s.SetTexte(1, "20 mars");
        s.SetTexte(2, "mai");
        AppProps().AffAnnivEvnt = false;
    }
    void cleanup()
    {
        agenda::PickDate = nullptr;
        delete WinEvnts::instance();
        m_main.reset();
        platform::Clock::setInstance(nullptr);
        Fncts::ResetFlags();
    }

    void toggleOpensAndCloses()
    {
        AppProps().WevntCoord = {0, 0, 0, 0};
        AppProps().AffAnnivEvnt = true;
        WinEvnts* w = open();
        QVERIFY(w);
        QVERIFY(m_main->SegButtEvnt()->isChecked());
        QCOMPARE(w->geometry().size(), QSize(400, 260));
        QVERIFY(w->ChBoxAffAnniv()->isChecked());
        QCOMPARE(shown(w), QStringList({"○1 mars", "□20 mars", "☼Aujourd'hui", "○mai", "☆Anne (Alpha SA)"}));
        QCOMPARE(w->ListboxEvnt()->rowCount(), 5);
        QCOMPARE(w->ListboxEvnt()->cellText(4, agenda::ColDate), QString("15/06/1970"));
        QVERIFY(w->findChild<QPushButton*>("PushButtDelEvnt")->isEnabled());
        w->ChBoxAffAnniv()->setChecked(false);
        QCOMPARE(w->ListboxEvnt()->rowCount(), 4);
        QPointer<WinEvnts> p(w);
        m_main->SegButtEvnt()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
        QVERIFY(!m_main->SegButtEvnt()->isChecked());
        QVERIFY(!AppProps().AffAnnivEvnt);
        QCOMPARE(AppProps().WevntCoord[2], qint16(400));
        QCOMPARE(AppProps().WevntCoord[3], qint16(260));
    }

    void busyCloseIsRefused()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        Fncts::DrapMenu = false;
        QVERIFY(!w->close());
        QVERIFY(m_main->SegButtEvnt()->isChecked());
        Fncts::DrapMenu = true;
    }

    // A quit of the application before the main window's shut-down is passed
    // to the main window; once the shut-down has run it closes the window,
    // busy or not.
    void quitPassesThroughTheMainWindow()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        Keeper keeper;
        keeper.show();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QCOMPARE(WinEvnts::instance(), w);
        QVERIFY(m_main->TimerQuit.isActive());
        m_main->TimerQuit.stop();
        AppProps().DrapOkQuit = true;
        Fncts::DrapMenu = false;
        QEvent again(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &again);
        QVERIFY(!WinEvnts::instance());
        QVERIFY(!m_main->SegButtEvnt()->isChecked());
        // A close of the window alone, while busy, is still refused.
        QTRY_VERIFY_WITH_TIMEOUT(!Fncts::AppQuitting(), merovant_test::kArrivesMs);
        AppProps().DrapOkQuit = false;
        Fncts::DrapMenu = true;
        WinEvnts* next = open();
        QVERIFY(next);
        Fncts::DrapMenu = false;
        const int before = beeps();
        QVERIFY(!next->close());
        QCOMPARE(beeps(), before + 1);
        QVERIFY(!m_main->TimerQuit.isActive());
    }

    // Deleting from the list: questions from the bottom up, the arrays and
    // the remaining rows' event numbers kept in step.
    void deleteRuns_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("keptTexts"); // the store's, in array order
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("sounds");
        QTest::addColumn<int>("otherBeeps"); // beeps beside the one before each box
        QTest::addColumn<QList<int>>("selectedAfter");
        // Rows: 0 "1 mars" (event 0), 1 "20 mars" (event 1, important), 2 today,
        // 3 "mai" (event 2).
        QTest::newRow("one selected, deleted")
            << false << false << QList<int>{0} << QList<int>{1} << false << QStringList{"20 mars", "mai"} << 1 << 1
            << 0 << QList<int>{0};
        QTest::newRow("three, delete all")
            << false << false << QList<int>{0, 1, 3} << QList<int>{3} << false << QStringList{} << 1 << 1 << 0
            << QList<int>{0};
        QTest::newRow("three, keep all with Shift")
            << false << false << QList<int>{0, 1, 3} << QList<int>{2} << true
            << QStringList{"1 mars", "20 mars", "mai"} << 1 << 0 << 0 << QList<int>{0, 1, 3};
        QTest::newRow("delete, keep, delete")
            << false << false << QList<int>{0, 1, 3} << QList<int>{1, 2, 1} << false << QStringList{"20 mars"} << 3
            << 2 << 0 << QList<int>{0, 1};
        QTest::newRow("today only") << false << false << QList<int>{2} << QList<int>{} << false
                                    << QStringList{"1 mars", "20 mars", "mai"} << 0 << 0 << 1 << QList<int>{2};
        QTest::newRow("today among events")
            << false << false << QList<int>{2, 3} << QList<int>{1} << false << QStringList{"1 mars", "20 mars"} << 1
            << 1 << 1 << QList<int>{2};
        QTest::newRow("nothing selected") << false << false << QList<int>{} << QList<int>{} << false
                                          << QStringList{"1 mars", "20 mars", "mai"} << 0 << 0 << 0 << QList<int>{};
        QTest::newRow("last row") << false << false << QList<int>{3} << QList<int>{1} << false
                                  << QStringList{"1 mars", "20 mars"} << 1 << 1 << 0 << QList<int>{2};
        QTest::newRow("past, not important")
            << true << false << QList<int>{0, 1, 2, 3} << QList<int>{1} << false << QStringList{"20 mars", "mai"}
            << 1 << 1 << 0 << QList<int>{0};
        QTest::newRow("past, important too")
            << true << true << QList<int>{} << QList<int>{1, 1} << false << QStringList{"mai"} << 2 << 2 << 0
            << QList<int>{0};
    }
    void deleteRuns()
    {
        QFETCH(bool, alt);
        QFETCH(bool, ctrl);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, answers);
        QFETCH(bool, shift);
        m_main->Evnts.SetImportant(1, true);
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        QCOMPARE(shown(w), QStringList({"○1 mars", "■20 mars", "☼Aujourd'hui", "○mai"}));
        for (int r : selected)
            list->setRowSelected(r, true);
        auto& tp = merovant_test::testPlatform();
        tp.dialogs.answers = answers;
        tp.keys.altDown = alt;
        tp.keys.ctrlDown = ctrl;
        tp.keys.shiftDown = shift;
        const int before = beeps();
        w->findChild<QPushButton*>("PushButtDelEvnt")->click();
        tp.keys = platform::FakeKeys();

        QVERIFY(m_main->Evnts.lengthsEqual());
        QTEST(m_main->TbEvntTxt, "keptTexts");
        const int asked = int(std::count_if(tp.dialogs.boxes.begin(), tp.dialogs.boxes.end(), [](const auto& b) {
            return b.text.startsWith(Localisation::Txt_SurEffEvnt());
        }));
        QTEST(asked, "asked");
        QTEST(int(tp.sounds.played.count("Whit")), "sounds");
        QTEST(beeps() - before - int(tp.dialogs.boxes.size()), "otherBeeps");
        QTEST(list->selectedRows(), "selectedAfter");
        // Every remaining event row still points at its own event.
        for (int r = 0; r < int(w->rows().size()); ++r) {
            const agenda::EvntRow& row = w->rows()[size_t(r)];
            if (row.kind == agenda::RowKind::Event)
                QCOMPARE(m_main->TbEvntTxt.at(row.event), list->cellText(r, agenda::ColTexte));
        }
        QCOMPARE(list->rowCount(), int(w->rows().size()));
    }

    // A double press on an event swaps its mark and the store's flag; today's
    // row refuses with a beep.
    void doublePressMarks()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        const auto doubleClick = [&](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, agenda::ColMark));
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, agenda::ColMark));
        };
        doubleClick(1);
        QCOMPARE(m_main->TbEvntChM, QList<bool>({false, true, false}));
        QCOMPARE(list->cellText(1, agenda::ColMark), QString("■"));
        doubleClick(1);
        QCOMPARE(m_main->TbEvntChM, QList<bool>({false, false, false}));
        const int before = beeps();
        doubleClick(2);
        QCOMPARE(beeps(), before + 1);
        QCOMPARE(list->cellText(2, agenda::ColMark), QString("☼"));
    }

    // Typed texts are cleaned and stored; today's text comes back.
    void textsTypedInTheirCells()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        const QString typed = QString(40, 'a') + "\t" + QString(34, 'b');
        list->editCell(0, agenda::ColTexte);
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(0, agenda::ColTexte)));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("1 mars"));
        editor->setText(typed);
        int before = beeps();
        list->endEditing();
        const QString clean = QString(40, 'a') + QString(20, 'b');
        QCOMPARE(m_main->TbEvntTxt.at(0), clean);
        QCOMPARE(list->cellText(0, agenda::ColTexte), clean);
        QCOMPARE(beeps(), before + 1);

        list->editCell(2, agenda::ColTexte);
        editor = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(2, agenda::ColTexte)));
        QVERIFY(editor);
        editor->setText("Demain");
        before = beeps();
        list->endEditing();
        QCOMPARE(list->cellText(2, agenda::ColTexte), QString("Aujourd'hui"));
        QCOMPARE(beeps(), before + 1);
        QCOMPARE(m_main->TbEvntTxt, QStringList({clean, "20 mars", "mai"}));
    }

    // Alt and a click on an event's date: the picker's day is stored at noon,
    // the row stays until the list is sorted.
    void altClickRedates()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        QDateTime asked;
        agenda::PickDate = [&](const QDateTime& initial, bool, int, int) {
            asked = initial;
            return QDateTime(QDate(2024, 4, 15), QTime(8, 30));
        };
        merovant_test::testPlatform().keys.altDown = true;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 0, agenda::ColTexte));
        QVERIFY(!asked.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 0, agenda::ColDate));
        merovant_test::testPlatform().keys.altDown = false;
        QCOMPARE(asked, noon(2024, 3, 1));
        QCOMPARE(m_main->TbEvntDate.at(0), noon(2024, 4, 15));
        QCOMPARE(list->cellText(0, agenda::ColDate), QString("15/04/2024"));
        QCOMPARE(shown(w).first(), QString("○1 mars"));
        QVERIFY(!AppProps().DrapEventEnCours);
        w->findChild<QPushButton*>("PushButtTrier")->click();
        QCOMPARE(shown(w), QStringList({"□20 mars", "☼Aujourd'hui", "○1 mars", "○mai"}));
        QCOMPARE(list->cellText(2, agenda::ColDate), QString("15/04/2024"));
    }

    // "+" with the card open: asked, then the picked day adds the event,
    // whose text cell is opened with the card's name.
    void addButton()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        m_main->NoFiche = 0;
        agenda::PickDate = [](const QDateTime& initial, bool, int, int) { return initial.addDays(3); };
        merovant_test::testPlatform().dialogs.answers = {1};
        w->SegButtAddEvnt()->click();
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.last().text.contains("“Alpha”"));
        QCOMPARE(m_main->Evnts.count(), 4);
        QCOMPARE(m_main->TbEvntNoF.at(3), 0);
        QCOMPARE(m_main->TbEvntDate.at(3), noon(2024, 4, 4));
        QCOMPARE(shown(w), QStringList({"○1 mars", "□20 mars", "☼Aujourd'hui", "□Alpha ", "○mai"}));
        QVERIFY(!w->SegButtAddEvnt()->isChecked());
        auto* list = w->ListboxEvnt();
        QCOMPARE(list->editedCell(), (platform::CellPos{3, agenda::ColTexte}));
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(3, agenda::ColTexte)));
        QVERIFY(editor);
        editor->setText("Alpha relancer");
        list->endEditing();
        QCOMPARE(m_main->TbEvntTxt.at(3), QString("Alpha relancer"));

        // "Ne pas lier": an event of no card; a cancelled picker adds nothing.
        merovant_test::testPlatform().dialogs.answers = {3};
        w->SegButtAddEvnt()->click();
        QCOMPARE(m_main->TbEvntNoF.at(4), -1);
        agenda::PickDate = [](const QDateTime&, bool, int, int) { return QDateTime(); };
        merovant_test::testPlatform().dialogs.answers = {1};
        w->SegButtAddEvnt()->click();
        QCOMPARE(m_main->Evnts.count(), 5);
        QVERIFY(!w->SegButtAddEvnt()->isChecked());
    }

    // Return ends the new event's edit and opens no other event: what is typed
    // next changes nothing, also once the list is sorted again.
    void returnAfterANewEventLeavesTheOthers()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        agenda::PickDate = [](const QDateTime& initial, bool, int, int) { return initial.addDays(3); };
        merovant_test::testPlatform().dialogs.answers = {1};
        w->SegButtAddEvnt()->click();
        auto* list = w->ListboxEvnt();
        QCOMPARE(list->editedCell(), (platform::CellPos{3, agenda::ColTexte}));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("BBB"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!list->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CCC"));
        w->findChild<QPushButton*>("PushButtTrier")->click();
        QCOMPARE(m_main->TbEvntTxt, QStringList({"1 mars", "20 mars", "mai", "BBB"}));
        QCOMPARE(shown(w), QStringList({"○1 mars", "□20 mars", "☼Aujourd'hui", "○BBB", "○mai"}));
    }

    // A list of 1000 rows (today's row included) takes no more events: the
    // picker does not open.
    void addRefusedAtTheLimit()
    {
        for (int i = 3; i < 999; ++i)
            m_main->Evnts.AjoutEvnt(noon(2024, 6, 1), -1);
        WinEvnts* w = open();
        QVERIFY(w);
        QCOMPARE(w->ListboxEvnt()->rowCount(), 1000);
        bool asked = false;
        agenda::PickDate = [&](const QDateTime& initial, bool, int, int) {
            asked = true;
            return initial;
        };
        merovant_test::testPlatform().dialogs.answers = {1};
        const int before = beeps();
        w->SegButtAddEvnt()->click();
        QVERIFY(!asked);
        QCOMPARE(beeps(), before + 2); // before the question, then the refusal
        QCOMPARE(m_main->Evnts.count(), 999);
        m_main->Evnts.SuppEvnt(998);
        w->FaireListeEvnts(false);
        w->SegButtAddEvnt()->click();
        QVERIFY(asked);
        QCOMPARE(m_main->Evnts.count(), 999);
    }

    // The card window's add-event button, once the agenda is installed: the
    // window opens with its "+" down while the day is picked.
    void addFromTheCardWindow()
    {
        std::function<void(int)> hook;
        bool pressed = false;
        agenda::InstallAgenda(*m_main, hook, [&](const QDateTime& initial, bool, int, int) {
            pressed = WinEvnts::instance() && WinEvnts::instance()->SegButtAddEvnt()->isChecked();
            return initial;
        });
        QVERIFY(hook);
        hook(0);
        WinEvnts* w = WinEvnts::instance();
        QVERIFY(w);
        QVERIFY(pressed);
        QVERIFY(!w->SegButtAddEvnt()->isChecked());
        QCOMPARE(m_main->TbEvntNoF.last(), 0);
        QCOMPARE(m_main->TbEvntDate.last(), noon(2024, 4, 1));
        QCOMPARE(m_main->TbEvntTxt.last(), QString("Alpha "));
    }

    void goToCard()
    {
        AppProps().AffAnnivEvnt = true;
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        auto* button = w->findChild<QPushButton*>("PushButtEvFichCP");
        auto& dialogs = merovant_test::testPlatform().dialogs;
        button->click();
        QCOMPARE(dialogs.boxes.last().text, Localisation::Txt_RienSelect());
        list->setRowSelected(0, true);
        button->click();
        QCOMPARE(dialogs.boxes.last().text, Localisation::Txt_EvntPasLieFich());
        const qsizetype boxes = dialogs.boxes.size();
        list->clearSelection();
        list->setRowSelected(4, true); // Anne's birthday
        button->click();
        QCOMPARE(dialogs.boxes.size(), boxes);
        QCOMPARE(m_main->NoFiche, 0);
    }

    // Today's row and the stripes, down below the last row too.
    void rowColours()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        const QImage shot = list->viewport()->grab().toImage();
        const auto colourAt = [&](int row) {
            const int y = list->rowViewportPosition(0) + row * list->rowHeight(0) + list->rowHeight(0) / 2;
            return QColor(shot.pixel(list->columnViewportPosition(2) + list->columnWidth(2) - 3, y));
        };
        QCOMPARE(colourAt(2), QColor(224, 246, 250));
        QCOMPARE(colourAt(0), QColor(243, 246, 250));
        QCOMPARE(colourAt(4), QColor(243, 246, 250)); // below the last row
        QVERIFY(colourAt(5) != QColor(243, 246, 250));
    }

    // Thousands of birthdays: only the rows in view get cells; today's row
    // is third from the top; a rebuild keeps the place in proportion.
    void manyBirthdays()
    {
        cards::CardTable& t = m_main->T;
        for (int c = 0; c < 3000; ++c) {
            cardtest::CardValues v;
            v.nomFich = "C" + QString::number(c);
            v.etsNom = "\tE" + QString::number(c);
            v.persPrenom = "\tP";
            v.persNom = v.persFnct = "\t";
            v.persDateId = "\t" + QString::number(t.TabDateNaiss.size());
            t.TabDateNaiss.append(noon(1950 + c % 50, 1 + c % 12, 1 + c % 28));
            cardtest::appendCard(t, v);
        }
        AppProps().AffAnnivEvnt = true;
        WinEvnts* w = open();
        QVERIFY(w);
        auto* list = w->ListboxEvnt();
        QCOMPARE(list->rowCount(), 3005);
        const int today = agenda::TodayRow(w->rows());
        QCOMPARE(w->topRow(), today - 2);
        QVERIFY(list->item(today, agenda::ColMark));
        QVERIFY(!list->item(0, agenda::ColMark));
        QCOMPARE(w->LignListe(0)[agenda::ColMark], QString("☆"));
        for (size_t r = 1; r < w->rows().size(); ++r)
            QVERIFY(w->rows()[r - 1].day <= w->rows()[r].day);
        w->FaireListeEvnts(false);
        QCOMPARE(w->topRow(), today - 2);
        w->findChild<QPushButton*>("PushButtAujDhui")->click();
        QCOMPARE(w->topRow(), today - 2);
    }

    // A card leaving the table takes its events out of the open list.
    void cardRemovedRebuildsTheList()
    {
        agenda::Attach(*m_main);
        WinEvnts* w = open();
        QVERIFY(w);
        agenda::CardRemoved(*m_main, 0);
        QCOMPARE(shown(w), QStringList({"○1 mars", "☼Aujourd'hui", "○mai"}));
    }
};

MEROVANT_TEST(TestWinEvnts)
#include "tst_winevnts.moc"
