/*
 * Pure date picker helpers: each takes values and returns a new one, with no shared state. The
 * time-field edits add an offset in seconds to the whole date-time, so carries into larger units
 * and the date come from QDateTime itself.
 */
#include "CalendarRules.h"

#include "cards/DateText.h"

#include <algorithm>

namespace editor {

QDateTime CalendMinDate()
{
    return QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0, 0));
}

QDateTime CalendMaxDate()
{
    return QDateTime(QDate(kLastYear, 12, 31), QTime(23, 59, 59));
}

Clamped ClampToRange(const QDateTime& D)
{
    if (D < CalendMinDate())
        return {CalendMinDate(), true};
    if (D > CalendMaxDate())
        return {CalendMaxDate(), true};
    return {D, false};
}

QPoint CalendPlacement(int left, int top, const QSize& screen, const QSize& win)
{
    // The lower bound is applied before the upper one, so a window larger than the screen gets a
    // negative corner: screen 800 wide, window 900, left 10 gives min(10, -100) = -100.
    const int x = std::min(std::max(0, left), screen.width() - win.width());
    const int y = std::min(std::max(60, top), screen.height() - win.height());
    return {x, y};
}

QDateTime CalendStartDate(const QDateTime& initial)
{
    const QTime t = initial.time();
    return QDateTime(initial.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime KeepDayOfRef(const QDateTime& D, const QDateTime& Ref)
{
    const int P = D.date().day();
    const int R = Ref.date().day();
    // Ref on day 31 and D on day 1 means the time crossed midnight forward past a month end, since
    // 1 < 31 - 15, so one day is taken off.
    if (P == R + 1 || P < R - 15)
        return D.addDays(-1);
    if (P == R - 1 || P > R + 15)
        return D.addDays(1);
    return D;
}

std::optional<QDateTime> TypedTime(const QDateTime& D, int Index, const QString& Text)
{
    const qint64 v = cards::ValTrunc(Text);
    const QTime t = D.time();
    switch (Index) {
    case 0:
        if (v < 0 || v > 23)
            return std::nullopt;
        // With hour 14 and 9 typed, this adds (9 - 14) * 3600 = -18000 seconds, leaving the
        // minutes, seconds and date untouched.
        return D.addSecs((v - t.hour()) * 3600);
    case 1:
        if (v < 0 || v > 59)
            return std::nullopt;
        return D.addSecs((v - t.minute()) * 60);
    case 2:
        if (v < 0 || v > 59)
            return std::nullopt;
        return D.addSecs(v - t.second());
    default:
        return std::nullopt;
    }
}

QString TypedTimeText(const QString& Text)
{
    if (Text.size() <= 2)
        return Text;
    // Two is only a minimum width: "007" becomes "07", but "123" stays "123".
    return QStringLiteral("%1").arg(cards::ValTrunc(Text), 2, 10, QLatin1Char('0'));
}

QDateTime StepTime(const QDateTime& D, int Focus, bool Up, bool Shift)
{
    qint64 secs = 0;
    switch (Focus) {
    case 0: secs = (Shift ? 3 : 1) * 3600; break;
    case 1: secs = (Shift ? 5 : 1) * 60; break;
    case 2: secs = Shift ? 5 : 1; break;
    default: break;
    }
    return D.addSecs(Up ? secs : -secs);
}

std::optional<int> ClockPeriod(int Ms, int Period)
{
    // A tick read 250 ms past the second gives 750, which realigns on the next whole second. Once
    // aligned, the period goes back to 1000.
    if (Ms > 10)
        return 1000 - Ms;
    if (Period != 1000)
        return 1000;
    return std::nullopt;
}

} // namespace editor
