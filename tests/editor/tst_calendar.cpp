// The date picker: its range, placement, time fields and arrows as tables, and
// the picker itself driven as a user would, its modal run ended by its buttons
// and keys.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "editor/CalendarRules.h"
#include "editor/WinCalend.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace editor;

namespace {
// Builds a date-time from its parts, with every time part defaulting to zero; the millisecond part
// is only used to show that a fraction is dropped.
QDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Clicks a day of the month shown, with the mouse, as a user picks it.
bool clickDay(QCalendarWidget& calendar, int day)
{
    // The calendar widget's day grid is the table view found inside it; without one nothing can be
    // clicked, so the caller gets false.
    auto* view = calendar.findChild<QTableView*>();
    if (!view)
        return false;
    // Row 0 holds the day names; the days of the months around come first or last.
    const QAbstractItemModel& m = *view->model();
    for (int r = 1; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            // Rows 1 and 2 can start with the end of the previous month (a 30 there is not this
            // month's), and rows past 3 can end with the start of the next (a 3 there is not this
            // month's); row 3 always lies inside the month.
            const bool otherMonth = (r < 3 && m.data(i).toInt() > 20) || (r > 3 && m.data(i).toInt() < 15);
            // The first cell of the shown month holding the day wins, and it gets a single real
            // mouse click at its centre.
            if (m.data(i).toInt() == day && !otherMonth) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                return true;
            }
        }
    // Reached when the shown month has no such day, for example 31 in February.
    return false;
}
} // namespace

// The pure rules behind the picker, checked as tables with no window built.
class CalendarRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clamping_data()
    {
        QTest::addColumn<QDateTime>("given");
        QTest::addColumn<QDateTime>("shown");
        QTest::addColumn<bool>("beep");
        // The range runs from 1904-01-01 00:00:00 to 2039-12-31 23:59:59; a date outside it snaps
        // to the nearer limit, its time included, and reports the clamp, which the picker turns
        // into a beep.
        QTest::newRow("before 1904") << dt(1900, 6, 15) << dt(1904, 1, 1) << true;
        QTest::newRow("after 2039") << dt(2040, 1, 1) << dt(2039, 12, 31, 23, 59, 59) << true;
        // The limits themselves lie inside the range, so they are kept without a clamp.
        QTest::newRow("first instant") << dt(1904, 1, 1) << dt(1904, 1, 1) << false;
        QTest::newRow("last instant") << dt(2039, 12, 31, 23, 59, 59) << dt(2039, 12, 31, 23, 59, 59) << false;
        QTest::newRow("inside") << dt(2024, 2, 29, 12) << dt(2024, 2, 29, 12) << false;
    }
    void clamping()
    {
        QFETCH(QDateTime, given);
        QFETCH(QDateTime, shown);
        QFETCH(bool, beep);
        const Clamped c = ClampToRange(given);
        QCOMPARE(c.date, shown);
        QCOMPARE(c.clamped, beep);
    }

    // On a 1920×1080 screen with a 304×228 picker: a negative left becomes 0, a top of 10 becomes
    // 60, and 1800,1000 becomes 1920−304=1616 and 1080−228=852.
    void placement_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("left of the screen") << -50 << 100 << QPoint(0, 100);
        QTest::newRow("too high") << 100 << 10 << QPoint(100, 60);
        QTest::newRow("past the right and bottom edges") << 1800 << 1000 << QPoint(1616, 852);
        QTest::newRow("inside") << 300 << 200 << QPoint(300, 200);
    }
    void placement()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QPoint, at);
        QCOMPARE(CalendPlacement(left, top, QSize(1920, 1080), QSize(304, 228)), at);
    }
    // On a 200×250 screen the far edges give a left of 200−304=−104 and a top of 250−228=22, below
    // the 60 that a top of 10 would get on a large screen.
    void placementOnATinyScreen()
    {
        // The window's far edges win over the minimum top and left.
        QCOMPARE(CalendPlacement(10, 100, QSize(200, 250), QSize(304, 228)), QPoint(-104, 22));
    }

    void startDropsTheFraction()
    {
        // Only the 900 ms go; the seconds are kept.
        QCOMPARE(CalendStartDate(dt(2024, 2, 29, 17, 45, 31, 900)), dt(2024, 2, 29, 17, 45, 31));
    }

    void dayInTimeOnlyMode_data()
    {
        QTest::addColumn<QDateTime>("D");
        QTest::addColumn<QDateTime>("ref");
        QTest::addColumn<QDateTime>("kept");
        // The result keeps D's time and ref's day: 00:30 on 1 February, with a reference of 31
        // January, gives 31 January 00:30, so stepping across midnight never moves the day.
        QTest::newRow("forward past midnight at a month end")
            << dt(2024, 2, 1, 0, 30) << dt(2024, 1, 31, 23, 30) << dt(2024, 1, 31, 0, 30);
        QTest::newRow("back past midnight at a month start")
            << dt(2024, 2, 29, 23, 30) << dt(2024, 3, 1, 0, 30) << dt(2024, 3, 1, 23, 30);
        QTest::newRow("next day") << dt(2024, 5, 11, 2) << dt(2024, 5, 10, 23) << dt(2024, 5, 10, 2);
        QTest::newRow("previous day") << dt(2024, 5, 9, 22) << dt(2024, 5, 10, 1) << dt(2024, 5, 10, 22);
        QTest::newRow("same day") << dt(2024, 5, 10, 8) << dt(2024, 5, 10, 1) << dt(2024, 5, 10, 8);
    }
    void dayInTimeOnlyMode()
    {
        QFETCH(QDateTime, D);
        QFETCH(QDateTime, ref);
        QFETCH(QDateTime, kept);
        QCOMPARE(KeepDayOfRef(D, ref), kept);
    }

    void typedTime_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("result"); // invalid: refused
        const QDateTime at = dt(2030, 12, 31, 10, 20, 59);
        QTest::newRow("hour 24 refused") << 0 << "24" << QDateTime();
        QTest::newRow("minute 60 refused") << 1 << "60" << QDateTime();
        QTest::newRow("second 60 refused") << 2 << "60" << QDateTime();
        QTest::newRow("three-digit hour refused") << 0 << "123" << QDateTime();
        QTest::newRow("hour 7") << 0 << "7" << dt(2030, 12, 31, 7, 20, 59);
        QTest::newRow("hour 007") << 0 << "007" << dt(2030, 12, 31, 7, 20, 59);
        QTest::newRow("empty minutes read 0") << 1 << "" << dt(2030, 12, 31, 10, 0, 59);
        QTest::newRow("seconds never carry into the date") << 2 << "5" << dt(2030, 12, 31, 10, 20, 5);
        QTest::newRow("hour 23 stays on the day") << 0 << "23" << dt(2030, 12, 31, 23, 20, 59);
        QTest::newRow("unknown field") << 3 << "1" << QDateTime();
        Q_UNUSED(at);
    }
    void typedTime()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QDateTime, result);
        // Every row edits one field of 10:20:59 on 2030-12-31: field 0 is the hour, 1 the minute,
        // 2 the second, and any other field is refused.
        const std::optional<QDateTime> got = TypedTime(dt(2030, 12, 31, 10, 20, 59), field, text);
        // An invalid expected date in the table stands for a refusal, that is, an empty optional.
        QCOMPARE(got.has_value(), result.isValid());
        if (got)
            QCOMPARE(*got, result);
    }
    void typedTimeText()
    {
        // Leading zeros are cut down to two digits; a three-digit hour is left as typed, for
        // TypedTime to refuse.
        QCOMPARE(TypedTimeText(QStringLiteral("007")), QStringLiteral("07"));
        QCOMPARE(TypedTimeText(QStringLiteral("123")), QStringLiteral("123"));
        QCOMPARE(TypedTimeText(QStringLiteral("7")), QStringLiteral("7"));
        QCOMPARE(TypedTimeText(QString()), QString());
    }

    void arrows_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QDateTime>("to");
        // Shift makes bigger steps: 3 hours on the hour (23:30 becomes 02:30 the next day), 5
        // minutes on the minute and 5 seconds on the second; without Shift each step is 1 unit of
        // the focused field.
        QTest::newRow("Shift up on the hour carries into the next day")
            << dt(2024, 5, 10, 23, 30) << 0 << true << true << dt(2024, 5, 11, 2, 30);
        // A step carries through every larger unit, here from the first second of 2031 back into
        // the last second of 2030.
        QTest::newRow("down on the second carries into the previous year")
            << dt(2031, 1, 1) << 2 << false << false << dt(2030, 12, 31, 23, 59, 59);
        QTest::newRow("Shift up on the minute carries into the hour")
            << dt(2024, 5, 10, 10, 58) << 1 << true << true << dt(2024, 5, 10, 11, 3);
        QTest::newRow("Shift down on the second")
            << dt(2024, 5, 10, 10, 0, 2) << 2 << false << true << dt(2024, 5, 10, 9, 59, 57);
        QTest::newRow("up on the hour") << dt(2024, 5, 10, 10) << 0 << true << false << dt(2024, 5, 10, 11);
        QTest::newRow("an unknown field steps nothing")
            << dt(2024, 5, 10, 10) << 4 << true << true << dt(2024, 5, 10, 10);
    }
    void arrows()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, focus);
        QFETCH(bool, up);
        QFETCH(bool, shift);
        QFETCH(QDateTime, to);
        QCOMPARE(StepTime(from, focus, up, shift), to);
    }

    void clockPeriod_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("next"); // -1: unchanged
        // ClockPeriod gives the live clock's next timer period, or nothing to keep the current
        // one; 250 ms past the second gives 1000−250=750, to line up on the next whole second, and
        // a tick within a few ms of the second restores 1000.
        QTest::newRow("on the second keeps 1000") << 0 << 1000 << -1;
        QTest::newRow("10 ms after keeps 1000") << 10 << 1000 << -1;
        QTest::newRow("250 ms after") << 250 << 1000 << 750;
        QTest::newRow("back near the second restores 1000") << 4 << 750 << 1000;
    }
    void clockPeriod()
    {
        QFETCH(int, ms);
        QFETCH(int, period);
        QFETCH(int, next);
        const std::optional<int> got = ClockPeriod(ms, period);
        // The table's −1 stands for "no change", so an empty optional is compared as −1.
        QCOMPARE(got.value_or(-1), next);
    }
};

// The picker as the user meets it. Each test builds its picker through the
// opening and GetDate's preparation; the modal run itself is exercised by
// getDateReturns, which ends it through the buttons.
class WinCalendTest : public QObject {
    Q_OBJECT
    merovant_test::TestPlatform* p = nullptr;
    // Owned here and destroyed in cleanup, before the flags are reset.
    std::unique_ptr<WinCalend> w;

    // Builds a picker as GetDate prepares it, placed at 100,100, but without the modal run, so
    // each test can drive it directly.
    WinCalend& open(const QDateTime& initial, int mode = DateAndTime)
    {
        w = std::make_unique<WinCalend>();
        w->Event_Opening();
        w->Prepare(initial, false, mode, 100, 100);
        return *w;
    }
    // The three time fields joined as the user reads them, for example "10:20:30".
    QString fields() const
    {
        return w->TextFieldHrMnSc(0)->text() + QLatin1Char(':') + w->TextFieldHrMnSc(1)->text() + QLatin1Char(':') +
               w->TextFieldHrMnSc(2)->text();
    }

private Q_SLOTS:
    void init()
    {
        // A fresh test platform for each test, which counts beeps and records messages instead of
        // showing them.
        p = &merovant_test::installTestPlatform();
        // The opening expects the idle flag to be set; openingShowsEveryView checks that the
        // opening clears it.
        Fncts::DrapMenu = true;
    }
    void cleanup()
    {
        w.reset();
        // The picker is destroyed before the global flags go back to their defaults.
        Fncts::ResetFlags();
    }

    void openingShowsEveryView()
    {
        WinCalend& c = open(dt(2024, 1, 15, 10, 20, 30));
        // One entry per year from 1904 to 2039: 2039−1904+1=136.
        QCOMPARE(c.PopupYear()->count(), 136);
        QCOMPARE(c.PopupYear()->itemText(0), QStringLiteral("1904"));
        QCOMPARE(c.PopupYear()->currentText(), QStringLiteral("2024"));
        QCOMPARE(c.PopupMonth()->count(), 12);
        QCOMPARE(c.PopupMonth()->currentText(), QStringLiteral("Janvier"));
        QCOMPARE(fields(), QStringLiteral("10:20:30"));
        QCOMPARE(c.DateTimePickT()->selectedDate(), QDate(2024, 1, 15));
        QVERIFY(c.LabelDateChoisie()->text().contains(QStringLiteral("10:20:30")));
        QVERIFY(!c.ActualEnCours);
        QVERIFY(!Fncts::DrapMenu);
        QVERIFY(c.DrapMenuTemp);
        QCOMPARE(p->sounds.beeps, 0);
    }
    void initialOutsideTheRange()
    {
        // 1900 lies before the range: one beep, and the picker opens on 1904-01-01 at midnight,
        // which loses the 08 hour.
        WinCalend& c = open(dt(1900, 6, 15, 8));
        QCOMPARE(p->sounds.beeps, 1);
        QCOMPARE(c.pickerDate(), dt(1904, 1, 1));
        QCOMPARE(c.PopupYear()->currentText(), QStringLiteral("1904"));
        QCOMPARE(fields(), QStringLiteral("00:00:00"));
        // Back to the start brings the limit back, with another beep.
        c.PushBtnDateDef()->click();
        // The second beep is the limit being applied again.
        QCOMPARE(p->sounds.beeps, 2);
        QCOMPARE(c.pickerDate(), dt(1904, 1, 1));
    }
    void monthPopup()
    {
        WinCalend& c = open(dt(2024, 1, 15, 10, 20, 30));
        // Index 2 is March; the day and the time of day are kept.
        c.PopupMonth()->setCurrentIndex(2);
        QCOMPARE(c.pickerDate(), dt(2024, 3, 15, 10, 20, 30));
        QCOMPARE(c.PopupMonth()->currentText(), QStringLiteral("Mars"));
        QCOMPARE(c.PopupYear()->currentText(), QStringLiteral("2024"));
        QCOMPARE(c.DateTimePickT()->selectedDate(), QDate(2024, 3, 15));
    }
    void clickOnADay_data()
    {
        QTest::addColumn<bool>("closeOnClick");
        QTest::newRow("closing on a click not asked") << false;
        QTest::newRow("closing on a click asked") << true;
    }
    void clickOnADay()
    {
        QFETCH(bool, closeOnClick);
        WinCalend& c = open(dt(2024, 1, 15, 10, 20, 30));
        c.FermeQdClicDate = closeOnClick;
        c.show();
        // The click in clickDay uses the cell's on-screen place, so the window must be exposed
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QVERIFY(clickDay(*c.DateTimePickT(), 20));
        QCOMPARE(c.pickerDate(), dt(2024, 1, 20, 10, 20, 30));
        QCOMPARE(c.LabelDateChoisie()->text(), QStringLiteral("20 janv. 2024 10:20:30"));
        // A click only changes the date: the picker stays up until ✓ or X.
        QTest::qWait(50);
        QVERIFY(c.isVisible());
        // DateRet still holds the opened date, whether or not FermeQdClicDate is set.
        QCOMPARE(c.DateRet, dt(2024, 1, 15, 10, 20, 30));
    }
    void labelInFrench_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("D");
        QTest::addColumn<QString>("label");
        QTest::newRow("date and time") << int(DateAndTime) << dt(2024, 3, 5, 14, 7) << "5 mars 2024 14:07:00";
        QTest::newRow("date") << int(DateOnly) << dt(2026, 12, 14, 12) << "14 déc. 2026";
        QTest::newRow("time") << int(TimeOnly) << dt(2026, 8, 1, 9, 5, 3) << "09:05:03";
    }
    void labelInFrench()
    {
        QFETCH(int, mode);
        QFETCH(QDateTime, D);
        QFETCH(QString, label);
        QCOMPARE(open(D, mode).LabelDateChoisie()->text(), label);
    }
    void typingInTheFields()
    {
        WinCalend& c = open(dt(2030, 12, 31, 10, 20, 59));
        // Hour 24 is refused with a beep, and the field goes back to 10.
        c.TextFieldHrMnSc(0)->setText(QStringLiteral("24"));
        QCOMPARE(p->sounds.beeps, 1);
        QCOMPARE(fields(), QStringLiteral("10:20:59"));
        c.TextFieldHrMnSc(0)->setText(QStringLiteral("7"));
        // An accepted entry stays as typed, without padding.
        QCOMPARE(c.TextFieldHrMnSc(0)->text(), QStringLiteral("7"));
        QCOMPARE(c.pickerDate(), dt(2030, 12, 31, 7, 20, 59));
        c.TextFieldHrMnSc(0)->setText(QStringLiteral("007"));
        // "007" is rewritten to two digits, while the hour stays 7.
        QCOMPARE(c.TextFieldHrMnSc(0)->text(), QStringLiteral("07"));
        c.TextFieldHrMnSc(2)->setText(QStringLiteral("5"));
        QCOMPARE(c.pickerDate(), dt(2030, 12, 31, 7, 20, 5));
        // Still one beep: valid entries never beep.
        QCOMPARE(p->sounds.beeps, 1);
    }
    void arrowsFollowTheLastField()
    {
        WinCalend& c = open(dt(2031, 1, 1));
        // Makes the seconds field the one the arrows step.
        c.TextFieldHrMnSc_FocusReceived(2);
        c.DownArrow()->click();
        // One second before 2031-01-01 00:00:00; the year and month popups follow the carry.
        QCOMPARE(c.pickerDate(), dt(2030, 12, 31, 23, 59, 59));
        QCOMPARE(c.PopupYear()->currentText(), QStringLiteral("2030"));
        QCOMPARE(c.PopupMonth()->currentText(), QStringLiteral("Décembre"));
        QCOMPARE(fields(), QStringLiteral("23:59:59"));
    }
    void arrowsAtTheLimits()
    {
        WinCalend& c = open(dt(1904, 1, 1));
        c.TextFieldHrMnSc_FocusReceived(2);
        c.DownArrow()->click();
        // One step below the first instant is clamped back to it, with a beep.
        QCOMPARE(c.pickerDate(), dt(1904, 1, 1));
        QCOMPARE(p->sounds.beeps, 1);
    }
    void shiftArrowInTimeOnlyModeKeepsTheDay()
    {
        WinCalend& c = open(dt(2024, 5, 10, 23, 30), TimeOnly);
        // In time-only mode the year and month popups are disabled.
        QVERIFY(!c.PopupYear()->isEnabled());
        QVERIFY(!c.PopupMonth()->isEnabled());
        p->keys.shiftDown = true;
        c.UpArrow()->click();
        // Shift up steps 3 hours from 23:30 but keeps 10 May: in this mode the day does not carry,
        // unlike StepTime alone.
        QCOMPARE(c.pickerDate(), dt(2024, 5, 10, 2, 30));
        QCOMPARE(c.LabelDateChoisie()->text(), QStringLiteral("02:30:00"));
    }
    void dateOnlyModeDisablesTheTime()
    {
        WinCalend& c = open(dt(2024, 5, 10, 12), DateOnly);
        // Date-only mode disables the time fields and the arrows, yet the fields still show the
        // time of the given date.
        QVERIFY(!c.TextFieldHrMnSc(0)->isEnabled());
        QVERIFY(!c.UpArrow()->isEnabled());
        QCOMPARE(fields(), QStringLiteral("12:00:00"));
        QVERIFY(!c.LabelDateChoisie()->text().contains(QLatin1Char(':')));
    }
    void unknownModeIsReportedAndBecomesDateAndTime()
    {
        WinCalend& c = open(dt(2024, 5, 10, 12), 5);
        // An unknown mode is reported in one message, and the picker falls back to mode 0.
        QCOMPARE(c.DisplMod, qint16(0));
        QCOMPARE(p->dialogs.plainMessages.size(), 1);
        QVERIFY(p->dialogs.plainMessages.first().endsWith(QStringLiteral("DisplMod = 5")));
    }
    void closeRequestsAreRefused()
    {
        WinCalend& c = open(dt(2024, 5, 10, 12));
        c.show();
        // A close request is refused with a beep, and the idle flag stays cleared while the picker
        // is up.
        QVERIFY(!c.close());
        QCOMPARE(p->sounds.beeps, 1);
        QVERIFY(!Fncts::DrapMenu);
        // The ✓ button is what ends the picker and sets the idle flag again.
        c.PushBtnValid()->click();
        QVERIFY(!c.isVisible());
        QVERIFY(Fncts::DrapMenu);
    }
    void liveClockWithAltShiftEscape()
    {
        WinCalend& c = open(dt(2024, 5, 10, 12));
        c.show();
        p->keys.altDown = p->keys.shiftDown = true;
        // Alt+Shift+Escape starts the live clock on the first press and stops it on the second,
        // after which the picker shows the date it had before; neither press closes the picker.
        QTest::keyClick(&c, Qt::Key_Escape);
        QVERIFY(c.TimerHeurCourante.isActive());
        QVERIFY(c.isVisible());
        QTest::keyClick(&c, Qt::Key_Escape);
        QVERIFY(!c.TimerHeurCourante.isActive());
        QCOMPARE(c.pickerDate(), dt(2024, 5, 10, 12));
        p->keys.altDown = p->keys.shiftDown = false;
        // A plain Escape cancels: the picker hides and returns no date.
        QTest::keyClick(&c, Qt::Key_Escape);
        QVERIFY(!c.isVisible());
        QVERIFY(!c.DateRet.isValid());
    }

    // The picker's modal run ended by a key sent where the focus is, after the
    // focus was put in one of the picker's places, in each display mode.
    void getDateReturns_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDateTime>("result");
        // GetDate is given 900 ms past 17:45:31, which the result drops; clicking day 20 keeps the
        // time of day.
        const QDateTime start = dt(2024, 2, 29, 17, 45, 31), clicked = dt(2024, 2, 20, 17, 45, 31);
        const struct {
            const char* name;
            int mode;
        } modes[] = {{"date and time", DateAndTime}, {"date", DateOnly}, {"time", TimeOnly}};
        for (const auto& m : modes) {
            const auto row = [&](const char* focus, int key, const QDateTime& result) {
                const char* keyName = key == Qt::Key_Escape ? "Escape" : key == Qt::Key_Enter ? "Enter" : "Return";
                // Each row is named after the mode, the place of the focus and the key, for
                // example "date, day clicked, Enter".
                QTest::addRow("%s, %s, %s", m.name, focus, keyName) << m.mode << focus << key << result;
            };
            row("as opened", Qt::Key_Return, start);
            row("as opened", Qt::Key_Enter, start);
            row("as opened", Qt::Key_Escape, QDateTime());
            // Time-only mode has no usable day grid or month popup, so those rows are only built
            // for the other modes.
            if (m.mode != TimeOnly) {
                row("day clicked", Qt::Key_Return, clicked);
                row("day clicked", Qt::Key_Enter, clicked);
                row("day clicked", Qt::Key_Escape, QDateTime());
                row("month popup", Qt::Key_Return, start);
            }
            // Date-only mode disables the time fields, so the minute field gets no row there.
            if (m.mode != DateOnly)
                row("minute field", Qt::Key_Return, start);
            // Return with the focus on the cancel button still ends with the opened date, not a
            // cancellation.
            row("cancel button", Qt::Key_Return, start);
        }
    }
    void getDateReturns()
    {
        QFETCH(int, mode);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QDateTime, result);
        QString focusedIn;
        // GetDate blocks in its modal run, so the user's actions are queued to run once that run
        // has started and the picker is active.
        QTimer::singleShot(0, [&] {
            WinCalend* c = WinCalend::instance();
            if (!c || !QTest::qWaitForWindowActive(c, 120000))
                return;
            if (focus == "day clicked")
                clickDay(*c->DateTimePickT(), 20);
            else if (focus == "month popup")
                c->PopupMonth()->setFocus();
            else if (focus == "minute field")
                QTest::mouseClick(c->TextFieldHrMnSc(1), Qt::LeftButton);
            else if (focus == "cancel button")
                c->PushBtnAnnul()->setFocus();
            QWidget* at = QApplication::focusWidget();
            // With the focus outside the picker no key is sent; focusedIn stays empty, so the test
            // fails at its first check once the guard has cancelled the picker.
            if (!at || !c->isAncestorOf(at))
                return;
            // The focused class name goes into the failure message if the key leaves the picker
            // open.
            focusedIn = at->metaObject()->className();
            QTest::keyClick(at, Qt::Key(key));
        });
        // Never hang: whatever happens, the picker is cancelled after a while.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (WinCalend* c = WinCalend::instance())
                c->PushBtnAnnul()->click();
        });
        guard.start(120000); // long enough for the busiest machine: it only ends a failed run
        // Returns only when the picker's modal run has ended, through the key sent above or
        // through the guard.
        const QDateTime got = WinCalend::GetDate(dt(2024, 2, 29, 17, 45, 31, 900), false, mode, 10, 10);
        QVERIFY2(!focusedIn.isEmpty(), "the focus was not inside the picker");
        // A still-active guard shows that the key, not the timeout, ended the run.
        QVERIFY2(guard.isActive(), qPrintable("the key left the picker open, focus in " + focusedIn));
        QCOMPARE(got, result);
        // Once GetDate returns, no picker is left and the idle flag is set again.
        QVERIFY(!WinCalend::instance());
        QVERIFY(Fncts::DrapMenu);
    }
};

MEROVANT_TEST(CalendarRulesTest)
MEROVANT_TEST(WinCalendTest)
#include "tst_calendar.moc"
