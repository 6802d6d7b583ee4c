#pragma once
// The date picker's rules that need no control: its range, where it opens,
// the day kept in time-only mode, the time fields and the arrows, and the
// live clock's next period.
#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

namespace editor {

// What the picker edits.
enum DisplayMode { DateAndTime = 0, DateOnly = 1, TimeOnly = 2 };

// 1904-01-01 00:00:00 and 2039-12-31 23:59:59 in the current time zone.
QDateTime CalendMinDate();
QDateTime CalendMaxDate();
inline constexpr int kFirstYear = 1904;
inline constexpr int kLastYear = 2039;

// D brought into the range; clamped tells whether it had to be (one beep).
struct Clamped {
    QDateTime date;
    bool clamped = false;
};
Clamped ClampToRange(const QDateTime& D);

// Top-left corner of a picker of size win asked at (left, top) on a first
// display of size screen: at least 0 from the left and 60 from the top, never
// past the right or bottom edge (those bounds win on a tiny screen).
QPoint CalendPlacement(int left, int top, const QSize& screen, const QSize& win);

// The initial date as the picker starts on it: the same year, month, day,
// hour, minute and second in the current time zone, no fraction.
QDateTime CalendStartDate(const QDateTime& initial);

// Time-only mode with the clock off: a time moved across midnight comes back
// to the day of Ref (only the day of the month is compared; 15 days tell a
// month end from a step back).
QDateTime KeepDayOfRef(const QDateTime& D, const QDateTime& Ref);

// A value typed in time field Index (0 hour, 1 minute, 2 second): the new
// date-time, or nothing when the value is refused (out of bounds, or a bad
// index). Text is read as a decimal number, empty as 0.
std::optional<QDateTime> TypedTime(const QDateTime& D, int Index, const QString& Text);
// The text a field keeps after an accepted value: longer than two characters
// is rewritten with two digits at least ("007" → "07").
QString TypedTimeText(const QString& Text);

// The date-time after an arrow on field Focus (0 hour, 1 minute, 2 second):
// steps of 1, or with Shift 3 hours, 5 minutes or 5 seconds, carried into the
// larger units and the date. Another Focus steps nothing.
QDateTime StepTime(const QDateTime& D, int Focus, bool Up, bool Shift);

// The clock's next period in ms when a tick was read Ms milliseconds past a
// whole second, with the timer now at Period; nothing when it stays.
std::optional<int> ClockPeriod(int Ms, int Period);

} // namespace editor
