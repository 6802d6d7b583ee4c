// Date text: the six orders, the four time forms, and what the parser refuses.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/DateText.h"
#include "platform/Services.h"

#include <QTest>

using namespace cards;

// m_clock supplies "now" when GetDateheure is asked for a fallback on refused text.
class DateTextTest : public QObject {
    Q_OBJECT

    platform::FakeClock m_clock;

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        platform::Clock::setInstance(&m_clock);
        // Sets the reading order to day/month/year (order 1) before each test. The false shows no
        // box.
        DefPosJMA(1, false);
    }
    // Clears the clock instance that init set.
    void cleanup() { platform::Clock::setInstance(nullptr); }

    // Orders 0 to 5 place day, month and year as the row names say. Time forms are 0 none, 1 hour,
    // 2 hour:minute, 3 with seconds. The month always has two digits, the day has none added, and
    // the year has at least two digits after any sign.
    void writes_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("timeForm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box"); // internal-error box expected, "" for none
        const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9));
        QTest::newRow("0 month/day/year, hour:minute") << d << 0 << 2 << "03/5/2024 14:07" << "";
        QTest::newRow("1 day/month/year") << d << 1 << 0 << "5/03/2024" << "";
        QTest::newRow("2 year/month/day, seconds") << d << 2 << 3 << "2024/03/5 14:07:09" << "";
        QTest::newRow("3 month/year/day") << d << 3 << 0 << "03/2024/5" << "";
        QTest::newRow("4 day/year/month") << d << 4 << 0 << "5/2024/03" << "";
        QTest::newRow("5 year/day/month, hour") << d << 5 << 1 << "2024/5/03 14" << "";
        // The hour is padded ("09"), while the day would not be.
        QTest::newRow("two-digit day") << QDateTime(QDate(2024, 12, 25), QTime(9, 5)) << 1 << 2 << "25/12/2024 09:05"
                                       << "";
        // A three-digit year is written like this, though the parser refuses three-digit years.
        QTest::newRow("year 987") << QDateTime(QDate(987, 1, 2), QTime(12, 0)) << 1 << 0 << "2/01/987" << "";
        QTest::newRow("year 5") << QDateTime(QDate(5, 1, 2), QTime(12, 0)) << 1 << 0 << "2/01/05" << "";
        QTest::newRow("year -44") << QDateTime(QDate(-44, 3, 15), QTime(12, 0)) << 1 << 0 << "15/03/-44" << "";
        QTest::newRow("year -5") << QDateTime(QDate(-5, 3, 15), QTime(12, 0)) << 1 << 0 << "15/03/-05" << "";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)) << 2 << 3 << "2024/03/5 00:00:00" << "";
        // A date with no value gives empty text and no box, even with an unknown order and time
        // form.
        QTest::newRow("none") << QDateTime() << 7 << 4 << "" << "";
        // An unknown order falls back to day/month/year and shows an internal-error box.
        QTest::newRow("unknown order: day/month/year and a box")
            << d << 7 << 0 << "5/03/2024" << "Error ! Please contact the authors.\nDateHeureToTxt, Which Date Format ?";
        QTest::newRow("unknown time form: no time and a box")
            << d << 1 << 4 << "5/03/2024" << "Error ! Please contact the authors.\nDateHeureToTxt, Which HrMnSc Format ?";
    }
    void writes()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, format);
        QFETCH(int, timeForm);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QCOMPARE(DateHeureToTxt(date, format, timeForm), text);
        const QStringList boxes = merovant_test::testPlatform().dialogs.plainMessages;
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
    }

    // Every order reads back what it writes.
    void eachOrderReadsItsOwnText_data()
    {
        QTest::addColumn<int>("format");
        for (int f = 0; f <= 5; ++f)
            QTest::addRow("order %d", f) << f;
    }
    // Each order is read back under the same order. Time form 3 comes back exactly, while form 0
    // has no time and reads back as noon.
    void eachOrderReadsItsOwnText()
    {
        QFETCH(int, format);
        const QDateTime d(QDate(1987, 11, 3), QTime(8, 4, 2));
        DefPosJMA(format, false);
        QCOMPARE(GetDateheure(DateHeureToTxt(d, format, 3), true), d);
        QCOMPARE(GetDateheure(DateHeureToTxt(d, format, 0), true), QDateTime(d.date(), QTime(12, 0)));
    }

    // Texts are read in day/month/year order, as set by init.
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: the text is refused
        const QDate d(2024, 3, 5);
        QTest::newRow("day/month/year") << "5/03/2024" << QDateTime(d, QTime(12, 0));
        QTest::newRow("dashes and a two-digit year") << "05-03-24" << QDateTime(d, QTime(12, 0));
        // Two-digit years are placed in this century: "99" gives 2099, not 1999.
        QTest::newRow("two-digit years are this century") << "5/3/99" << QDateTime(QDate(2099, 3, 5), QTime(12, 0));
        QTest::newRow("hour and minute") << "05/03/2024 14:30" << QDateTime(d, QTime(14, 30));
        QTest::newRow("one-digit hour with seconds") << "05/03/2024 9:30:15" << QDateTime(d, QTime(9, 30, 15));
        QTest::newRow("words after the time") << "05/03/2024 14:30 suite" << QDateTime(d, QTime(14, 30));
        // A time that cannot be read does not refuse the date; the time becomes noon. "9:5" is too
        // short a time and also gives noon.
        QTest::newRow("unreadable time is noon") << "05/03/2024 14h30" << QDateTime(d, QTime(12, 0));
        QTest::newRow("too short a time is noon") << "05/03/2024 9:5" << QDateTime(d, QTime(12, 0));
        QTest::newRow("three-digit year") << "5/03/024" << QDateTime();
        QTest::newRow("dots are no separator") << "5.03.2024" << QDateTime();
        QTest::newRow("year first in day/month/year") << "2024/03/05" << QDateTime();
        QTest::newRow("leading blank") << " 5/03/2024" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("31 April") << "31/04/2024" << QDateTime();
        QTest::newRow("29 February of a common year") << "29/02/2027" << QDateTime();
        QTest::newRow("29 February of a leap year") << "29/02/2028" << QDateTime(QDate(2028, 2, 29), QTime(12, 0));
        QTest::newRow("before 1601") << "05/03/1600" << QDateTime();
        QTest::newRow("month 13") << "05/13/2024" << QDateTime();
        QTest::newRow("hour 24") << "05/03/2024 24:00" << QDateTime();
        QTest::newRow("minute 60") << "05/03/2024 10:60" << QDateTime();
        QTest::newRow("missing year") << "05/03" << QDateTime();
        QTest::newRow("signed day") << "+5/03/2024" << QDateTime();
    }
    // With true, refused text gives an invalid date. With false, it gives the clock's current
    // time. Neither case shows a box.
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(GetDateheure(text, true), expected);
        // A refused text gives now when the caller asks for it.
        QCOMPARE(GetDateheure(text, false), expected.isValid() ? expected : m_clock.current);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void unknownOrderParsesDayMonthYear()
    {
        // Order 2, then an unknown order 9 without a box, leave reading in day/month/year.
        DefPosJMA(2, false);
        DefPosJMA(9, false);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(GetDateheure(QStringLiteral("5/03/2024"), true), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        // With true, an unknown order shows a box and puts day, month and year back at positions
        // 1, 2 and 3.
        DefPosJMA(-1, true);
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages,
                 QStringList{QStringLiteral("Error ! Please contact the authors.\nDefPosJMA, Which PopupFDate ?")});
        QCOMPARE(ThPosJ, 1);
        QCOMPARE(ThPosM, 2);
        QCOMPARE(ThPosA, 3);
    }
};

MEROVANT_TEST(DateTextTest)
#include "tst_datetext.moc"
