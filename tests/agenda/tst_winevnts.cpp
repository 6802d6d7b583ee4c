// The events window's frame as the user drives it: opening from the main
// window's toggle, the buttons acting on the store, the close storing its
// state. (Its list is still a stand-in; the rows are read from the window.)
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/WinEvnts.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using agenda::WinEvnts;
using mainwin::WinMain;

namespace {

QStringList marks(const QList<agenda::LignListEvnt>& rows)
{
    QStringList k;
    for (const auto& r : rows)
        k << r[agenda::ColMark] + r[agenda::ColTexte];
    return k;
}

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

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        m_clock.current = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
        platform::Clock::setInstance(&m_clock);
        m_main = std::make_unique<WinMain>(WinMain::Options{m_tmp.filePath("lock"), [] {}, false});
        Fncts::DrapMenu = true;
        cardtest::CardValues v;
        v.nomFich = "Alpha";
        cardtest::appendCard(m_main->T, v);
        agenda::EventStore& s = m_main->Evnts;
        s.AjoutEvnt(QDateTime(QDate(2024, 3, 1), QTime(12, 0)), -1);
        s.AjoutEvnt(QDateTime(QDate(2024, 3, 20), QTime(12, 0)), 0);
        s.AjoutEvnt(QDateTime(QDate(2024, 5, 2), QTime(12, 0)), -1);
        s.SetTexte(0, "1 mars");
        s.SetTexte(1, "20 mars");
        s.SetTexte(2, "mai");
    }
    void cleanup()
    {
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
        QCOMPARE(marks(w->rows()), QStringList({"○1 mars", "□20 mars", "☼Aujourd'hui", "○mai"}));
        QCOMPARE(w->topRow(), 0);
        w->ChBoxAffAnniv()->setChecked(false);
        QPointer<WinEvnts> p(w);
        m_main->SegButtEvnt()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
        QVERIFY(!m_main->SegButtEvnt()->isChecked());
        QVERIFY(!AppProps().AffAnnivEvnt);
        const AppProperties::Rect16 stored{400, 200, 400, 260};
        QCOMPARE(AppProps().WevntCoord[2], stored[2]);
        QCOMPARE(AppProps().WevntCoord[3], stored[3]);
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

    // Delete with "Supprimer": the store loses the event, the rows follow.
    void deleteButton()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        w->selection()[0] = true;
        merovant_test::testPlatform().dialogs.answers = {1};
        w->findChild<QPushButton*>("PushButtDelEvnt")->click();
        QCOMPARE(m_main->TbEvntTxt, QStringList({"20 mars", "mai"}));
        QCOMPARE(marks(w->rows()), QStringList({"□20 mars", "☼Aujourd'hui", "○mai"}));
        QCOMPARE(merovant_test::testPlatform().sounds.played.count("Whit"), 1);
        QCOMPARE(w->selection(), QList<bool>({true, false, false}));
        // Alt: the past events; nothing left in the past that is not linked... the
        // 20 March event is past and not important, so it is asked about.
        merovant_test::testPlatform().keys.altDown = true;
        merovant_test::testPlatform().dialogs.answers = {2};
        w->findChild<QPushButton*>("PushButtDelEvnt")->click();
        merovant_test::testPlatform().keys.altDown = false;
        QCOMPARE(m_main->TbEvntTxt, QStringList({"20 mars", "mai"}));
        QCOMPARE(w->selection(), QList<bool>({false, false, false}));
    }

    void markAndGoToCard()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        w->MarkRow(1);
        QCOMPARE(m_main->TbEvntChM, QList<bool>({false, true, false}));
        QCOMPARE(w->rows().at(1)[agenda::ColMark], QString("■"));
        const int beeps = merovant_test::testPlatform().sounds.beeps;
        w->MarkRow(2); // today's row
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, beeps + 1);
        // A row not linked to a card: told so.
        w->selection()[0] = true;
        w->findChild<QPushButton*>("PushButtEvFichCP")->click();
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.last().text.contains("aucune fiche"));
    }

    // "+" with the card open: asked, then the date picked adds the event.
    void addButton()
    {
        WinEvnts* w = open();
        QVERIFY(w);
        m_main->NoFiche = 0;
        agenda::PickDate = [](const QDateTime& initial, bool, int, int) { return initial.addDays(3); };
        merovant_test::testPlatform().dialogs.answers = {1};
        w->findChild<QToolButton*>("SegButtAddEvnt")->click();
        agenda::PickDate = nullptr;
        QVERIFY(merovant_test::testPlatform().dialogs.boxes.last().text.contains("“Alpha”"));
        QCOMPARE(m_main->Evnts.count(), 4);
        QCOMPARE(m_main->TbEvntNoF.at(3), 0);
        QCOMPARE(m_main->TbEvntDate.at(3), QDateTime(QDate(2024, 4, 4), QTime(12, 0)));
        QCOMPARE(marks(w->rows()), QStringList({"○1 mars", "□20 mars", "☼Aujourd'hui", "□Alpha ", "○mai"}));
        QVERIFY(!w->findChild<QToolButton*>("SegButtAddEvnt")->isChecked());
    }
};

MEROVANT_TEST(TestWinEvnts)
#include "tst_winevnts.moc"
