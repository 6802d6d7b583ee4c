/*
 * Writes and reads dates in one of six day/month/year orders, with an optional time. The reader
 * splits a text into fields, picks day, month and year by their 1-based positions, either the
 * program-wide ThPos values set by DefPosJMA or positions passed in, and then builds the QDateTime
 * apart. ValTrunc reads the leading number of a text for the time fields and for the callers.
 */
#include "DateText.h"

#include "InternalReport.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdlib>

namespace cards {

namespace {

// 1-based field numbers in a date text, as kOrders gives them per order code.
struct Positions {
    int day, month, year;
};

// Field numbers of day, month and year for each order code.
constexpr Positions kOrders[6] = {
    {2, 1, 3}, // month/day/year
    {1, 2, 3}, // day/month/year
    {3, 2, 1}, // year/month/day
    {3, 1, 2}, // month/year/day
    {1, 3, 2}, // day/year/month
    {2, 3, 1}, // year/day/month
};

// Pads only 0..9 to two digits; any other value is written as is, e.g. 123 gives "123".
QString twoDigits(int v)
{
    // Written for every person of every card file and list line: no format
    // string read each time.
    if (v >= 0 && v < 10) {
        QString t(2, QLatin1Char('0'));
        t[1] = QChar(char16_t(u'0' + v));
        return t;
    }
    return QString::number(v);
}

QString yearText(int y)
{
    // A negative year keeps its sign before the padded magnitude: -5 gives "-05".
    if (y < 0)
        return QLatin1Char('-') + twoDigits(-y);
    return twoDigits(y);
}

void reportFormatError(const char* what)
{
    ReportInternalError(QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                        QString::fromLatin1(what));
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Day or month: one or two digits.
int dayOrMonth(QStringView s)
{
    // -1 for an empty field, more than two characters or a non-digit; the range check in
    // ParseDateFields then rejects it.
    if (s.isEmpty() || s.size() > 2 || !allDigits(s))
        return -1;
    return s.toInt();
}

// Two digits are a year of this century; four digits are the year itself.
int yearValue(QStringView s)
{
    // An empty field passes allDigits but has size 0, so it gives -1. So do three digits: "24" is
    // 2024, "1999" is 1999, "199" is -1.
    if (!allDigits(s))
        return -1;
    if (s.size() == 2)
        return 2000 + s.toInt();
    if (s.size() == 4)
        return s.toInt();
    return -1;
}

QStringView fieldAt(const QList<QStringView>& fields, int pos)
{
    // A position past the fields present gives an empty view, which the readers above turn into
    // -1.
    if (pos < 1 || pos > fields.size())
        return {};
    return fields.at(pos - 1);
}

} // namespace

qint64 ValTrunc(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Leading blanks and tabs are skipped, so "  42" gives 42.
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    // The number is copied to ASCII and converted by strtod. For example "-12.7e1xyz" gives
    // "-12.7e1", which is -127.
    QByteArray num;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        num.append(char(text[i++].unicode()));
    const auto digitsFrom = [&](qsizetype& k) {
        qsizetype start = k;
        while (k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'))
            num.append(char(text[k++].unicode()));
        return k - start;
    };
    qsizetype intDigits = digitsFrom(i);
    qsizetype fracDigits = 0;
    if (i < n && text[i] == QLatin1Char('.')) {
        num.append('.');
        ++i;
        fracDigits = digitsFrom(i);
    }
    // A sign or point with no digit, such as "-" or ".", gives 0.
    if (intDigits + fracDigits == 0)
        return 0;
    // The exponent is taken only when a digit follows the e and its optional sign; "3e" and "3e-"
    // stay 3. i + 1 < n makes the read of text[k] below stay inside the text.
    if (i + 1 < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        QByteArray exp("e");
        if (text[k] == QLatin1Char('-') || text[k] == QLatin1Char('+'))
            exp.append(char(text[k++].unicode()));
        if (k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9')) {
            num.append(exp);
            digitsFrom(k);
        }
    }
    const double v = std::strtod(num.constData(), nullptr);
    // A huge exponent such as "1e999" overflows to infinity and is clamped to the qint64 limit of
    // its sign.
    if (!std::isfinite(v))
        return v < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // 9.2e18 lies just inside the qint64 range, so the cast below never overflows.
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(v));
}

QString DateHeureToTxt(const QDateTime& D, int Format, int TimeForm)
{
    if (!D.isValid())
        return QString();
    const QDate d = D.date();
    const QTime t = D.time();
    // The day is not padded but the month is: 5 March 2024 in order 1 gives "5/03/2024".
    const QString day = QString::number(d.day());
    const QString month = twoDigits(d.month());
    const QString year = yearText(d.year());
    const QChar sl = QLatin1Char('/');
    QString text;
    switch (Format) {
    case 0: text = month + sl + day + sl + year; break;
    case 2: text = year + sl + month + sl + day; break;
    case 3: text = month + sl + year + sl + day; break;
    case 4: text = day + sl + year + sl + month; break;
    case 5: text = year + sl + day + sl + month; break;
    case 1: text = day + sl + month + sl + year; break;
    default:
        text = day + sl + month + sl + year;
        reportFormatError("DateHeureToTxt, Which Date Format ?");
        break;
    }
    switch (TimeForm) {
    case 0: break;
    // Hours, minutes and seconds are padded to two digits, e.g. time form 2 adds " 09:05".
    case 1: text += QLatin1Char(' ') + twoDigits(t.hour()); break;
    case 2: text += QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()); break;
    case 3:
        text += QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) +
                QLatin1Char(':') + twoDigits(t.second());
        break;
    default: reportFormatError("DateHeureToTxt, Which HrMnSc Format ?"); break;
    }
    return text;
}

void PositionsFor(int Format, int& PosJ, int& PosM, int& PosA)
{
    // Any code outside 0..5 falls back to day/month/year.
    const Positions p = Format >= 0 && Format <= 5 ? kOrders[Format] : kOrders[1];
    PosJ = p.day;
    PosM = p.month;
    PosA = p.year;
}

void DefPosJMA(int Format, bool Warn)
{
    if ((Format < 0 || Format > 5) && Warn)
        reportFormatError("DefPosJMA, Which PopupFDate ?");
    // Changes the positions for every later one-argument ParseDateFields and GetDateheure.
    PositionsFor(Format, ThPosJ, ThPosM, ThPosA);
}

bool ParseDateFields(QStringView Text, DateFields& f)
{
    return ParseDateFields(Text, f, ThPosJ, ThPosM, ThPosA);
}

bool ParseDateFields(QStringView Text, DateFields& f, int PosJ, int PosM, int PosA)
{
    // The date ends at the first blank; the time, if any, follows it.
    const qsizetype blank = Text.indexOf(QLatin1Char(' '));
    const QStringView dateText = blank < 0 ? Text : Text.left(blank);
    const QStringView rest = blank < 0 ? QStringView() : Text.mid(blank + 1);
    if (dateText.isEmpty())
        return false;

    // A '-' anywhere makes '-' the separator; otherwise '/'.
    const QChar sep = dateText.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
    const QList<QStringView> fields = dateText.split(sep);
    f.day = dayOrMonth(fieldAt(fields, PosJ));
    f.month = dayOrMonth(fieldAt(fields, PosM));
    f.year = yearValue(fieldAt(fields, PosA));
    // For example, in order 1, "5/03/24 14:30" gives day 5, month 3 and year 2024. A missing or
    // malformed field fails here through its -1, and so does a year before 1601.
    if (f.day < 1 || f.day > 31 || f.month < 1 || f.month > 12 || f.year < 1601)
        return false;

    // The time ends at the next blank, so anything after it is ignored.
    const qsizetype blank2 = rest.indexOf(QLatin1Char(' '));
    const QStringView timeText = blank2 < 0 ? rest : rest.left(blank2);
    const QList<QStringView> tf = timeText.split(QLatin1Char(':'));
    // A time whose length and colon count fit neither h:mm:ss nor h:mm keeps noon, with no error:
    // "9:5" is read as 12:00:00.
    qint64 hour = 12, minute = 0, second = 0;
    if (tf.size() == 3 && (timeText.size() == 7 || timeText.size() == 8)) {
        hour = ValTrunc(tf[0]);
        minute = ValTrunc(tf[1]);
        second = ValTrunc(tf[2]);
    } else if (tf.size() == 2 && (timeText.size() == 4 || timeText.size() == 5)) {
        hour = ValTrunc(tf[0]);
        minute = ValTrunc(tf[1]);
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    f.hour = int(hour);
    f.minute = int(minute);
    f.second = int(second);
    return true;
}

QDateTime DateFromFields(const DateFields& f)
{
    // Day 31 in a 30-day month, or 29 February in a non-leap year, is caught here.
    const QDate date(f.year, f.month, f.day);
    if (!date.isValid())
        return QDateTime();
    const QDateTime result(date, QTime(f.hour, f.minute, f.second));
    // Also gives an invalid result when the current time zone does not accept the assembled
    // date-time.
    return result.isValid() ? result : QDateTime();
}

QDateTime GetDateheure(const QString& Text, bool NilIfBad)
{
    DateFields f;
    QDateTime result;
    if (ParseDateFields(Text, f))
        result = DateFromFields(f);
    // When NilIfBad is false, a bad text gives the platform clock's current date-time.
    if (result.isValid() || NilIfBad)
        return result;
    return platform::Clock::instance().now();
}

} // namespace cards
