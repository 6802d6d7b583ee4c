// The rows of the events list with a fixed today, and the row-level steps of
// adding, marking and deleting events, checked against the store's arrays.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/EventList.h"
#include "cards/CardTable.h"

#include <QTest>

using namespace agenda;

namespace {

// This fixed today, 10 January 2024, falls in a leap year, which the day counts below depend on.
const QDate kToday(2024, 1, 10);

// Events are dated at noon, like the table's birth dates.
QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// One card per entry: its main establishment and persons (first name, surname,
// function, birth date or none), birth dates appended to the shared table.
struct Person {
    QString prenom, nom, fnct;
    QDate birth;
};
void addCard(cards::CardTable& t, const QString& name, const QString& ets, const QList<Person>& persons)
{
    cardtest::CardValues v;
    v.nomFich = name;
    // A null ets leaves the establishment field empty, while an empty but non-null one still gets
    // its tab.
    v.etsNom = ets.isNull() ? QString() : "\t" + ets;
    for (const Person& p : persons) {
        v.persPrenom += "\t" + p.prenom;
        v.persNom += "\t" + p.nom;
        v.persFnct += "\t" + p.fnct;
        // Each person's id is the size of TabDateNaiss before the append, so ids run on across
        // cards. A person without a birth date still takes an id, which points at a null date.
        v.persDateId += "\t" + QString::number(t.TabDateNaiss.size());
        t.TabDateNaiss.append(p.birth.isValid() ? QDateTime(p.birth, QTime(12, 0)) : QDateTime());
    }
    cardtest::appendCard(t, v);
}

// Rows are compared by mark and sort key only, as in "☼2024-01-10" for today.
QStringList keys(const QList<LignListEvnt>& rows)
{
    QStringList k;
    for (const LignListEvnt& r : rows)
        k << r[ColMark] + r[ColCle];
    return k;
}

} // namespace

class TestEventList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts on a freshly installed test platform.
    void init() { merovant_test::installTestPlatform(); }

    void todayRowAlone()
    {
        EventStore s;
        cards::CardTable t;
        const EventsListResult r = FaireListeEvnts(s, t, true, kToday, 1);
        QCOMPARE(r.rows.size(), 1);
        // Today's row links neither an event nor a card (-1, -1); with 1 as the last argument, the
        // date shows as day/month/year.
        const LignListEvnt expected{"☼", "10/01/2024", "Aujourd'hui", "-1", "-1", "2024-01-10"};
        QCOMPARE(r.rows.at(0), expected);
        QVERIFY(r.errors.isEmpty());
        // The today row is the only row, at index 0, and TodayScroll keeps row 0 at scroll 0.
        QCOMPARE(TodayRow(BuildRows(s, t, true, kToday).rows), 0);
        QCOMPARE(TodayScroll(0), 0);
    }

    // Events, today and birthdays in one time line.
    void eventsAndBirthdaysInDateOrder()
    {
        cards::CardTable t;
        addCard(t, "Dupont", "Dupont SA",
                {{"Anne", "", "", QDate(1970, 3, 5)},       // 5 March: 55 days ahead
                 {"", "", "Gérante", QDate(1980, 12, 25)},  // 16 days ago: stays in the past
                 {"Paul", "Martin", "", QDate()}});          // no birth date: no row
        addCard(t, "Vide", QString(), {{"", "", "Gérante", QDate(1990, 8, 1)}}); // 204 days ahead: last year
        EventStore s;
        s.AjoutEvnt(noon(2024, 2, 1), 0);
        s.AjoutEvnt(noon(2023, 11, 2), -1);
        // Event 1 (2 November, no card) is made important and shows ●, while event 0 is tied to
        // card 0 and shows □.
        s.SetImportant(1, true);
        s.SetTexte(0, "Relancer");

        // With 2 as the last argument, dates show as year/month/day with an unpadded day, as in
        // "2024/02/1".
        const EventsListResult r = FaireListeEvnts(s, t, true, kToday, 2);
        QVERIFY(r.errors.isEmpty());
        QCOMPARE(keys(r.rows), QStringList({"☆2023-08-01", "●2023-11-02", "☆2023-12-25", "☼2024-01-10",
                                            "□2024-02-01", "☆2024-03-05"}));
        // Birthday rows show the birth date with its year, and the person.
        const LignListEvnt anne{"☆", "1970/03/5", "Anne (Dupont SA)", "-1", "0", "2024-03-05"};
        QCOMPARE(r.rows.at(5), anne);
        // Card "Vide" has no establishment, so its birthday text ends in "(Gérante )" and its row
        // names card 1.
        QCOMPARE(r.rows.at(2)[ColTexte], QString("(Gérante Dupont SA)"));
        QCOMPARE(r.rows.at(0)[ColTexte], QString("(Gérante )"));
        QCOMPARE(r.rows.at(0)[ColNoFiche], QString("1"));
        const LignListEvnt event{"□", "2024/02/1", "Relancer", "0", "0", "2024-02-01"};
        QCOMPARE(r.rows.at(4), event);
        QCOMPARE(r.rows.at(1)[ColNoEvnt], QString("1"));

        // Without the birthday box: events and today only.
        QCOMPARE(keys(FaireListeEvnts(s, t, false, kToday, 2).rows),
                 QStringList({"●2023-11-02", "☼2024-01-10", "□2024-02-01"}));
    }

    void anniversary_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("ahead") << QDate(1970, 3, 5) << QDate(2024, 1, 10) << QDate(2024, 3, 5);
        // Seen from 20 October, 5 March 2024 lies more than half a year back, so next year's 5
        // March is shown.
        QTest::newRow("more than half a year back") << QDate(1970, 3, 5) << QDate(2024, 10, 20) << QDate(2025, 3, 5);
        QTest::newRow("more than half a year ahead") << QDate(1970, 11, 30) << QDate(2024, 1, 10) << QDate(2023, 11, 30);
        QTest::newRow("today") << QDate(1970, 1, 10) << QDate(2024, 1, 10) << QDate(2024, 1, 10);
        // From 10 January 2024, 10 July is 21 + 29 + 31 + 30 + 31 + 30 + 10 = 182 days ahead and
        // stays. 11 July is 183 days ahead and moves back to 2023.
        QTest::newRow("182 days ahead stays") << QDate(1970, 7, 10) << QDate(2024, 1, 10) << QDate(2024, 7, 10);
        QTest::newRow("183 days ahead goes back") << QDate(1970, 7, 11) << QDate(2024, 1, 10) << QDate(2023, 7, 11);
        QTest::newRow("182 days back stays") << QDate(1970, 1, 1) << QDate(2024, 7, 1) << QDate(2024, 1, 1);
        QTest::newRow("183 days back goes ahead") << QDate(1970, 12, 31) << QDate(2024, 7, 2) << QDate(2024, 12, 31);
        // A 29 February birth is shown on 28 February in a common year and on 29 February in a
        // leap year.
        QTest::newRow("29 February, common year") << QDate(2000, 2, 29) << QDate(2023, 1, 10) << QDate(2023, 2, 28);
        QTest::newRow("29 February, leap year") << QDate(2000, 2, 29) << QDate(2024, 1, 10) << QDate(2024, 2, 29);
        QTest::newRow("29 February, next year common") << QDate(2000, 2, 29) << QDate(2024, 10, 1) << QDate(2025, 2, 28);
    }
    void anniversary()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QTEST(Anniversary(birth, today), "shown");
    }

    void birthdayText_data()
    {
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("fnct");
        QTest::addColumn<QString>("ets");
        QTest::addColumn<QString>("text");
        // Names come first, then function and establishment in parentheses. An empty part leaves
        // no space, except the trailing space when the establishment is empty.
        QTest::newRow("first name") << "Anne" << "" << "" << "Dupont SA" << "Anne (Dupont SA)";
        QTest::newRow("function") << "Anne" << "" << "Gérante" << "Dupont SA" << "Anne (Gérante Dupont SA)";
        QTest::newRow("both names") << "Anne" << "Roy" << "" << "Dupont SA" << "Anne Roy (Dupont SA)";
        QTest::newRow("surname") << "" << "Roy" << "" << "Dupont SA" << "Roy (Dupont SA)";
        QTest::newRow("nothing") << "" << "" << "" << "Dupont SA" << "(Dupont SA)";
        QTest::newRow("no establishment") << "" << "" << "Gérante" << "" << "(Gérante )";
    }
    void birthdayText()
    {
        QFETCH(QString, prenom);
        QFETCH(QString, nom);
        QFETCH(QString, fnct);
        QFETCH(QString, ets);
        QTEST(BirthdayText(prenom, nom, fnct, ets), "text");
    }

    // Faults of the table are told once each and the build goes on.
    void faultsAreReported()
    {
        cards::CardTable t;
        addCard(t, "A", "A SA", {{"Anne", "", "", QDate(1970, 3, 5)}});
        // Anne's id field now holds an empty entry, 7 and 0. With one birth date in the table only
        // id 0 is valid, so the empty entry and 7 are reported, while 0 still yields her 5 March
        // row.
        t.CPPersDateId[0] = "\t\t7\t0";
        EventStore s;
        s.AjoutEvnt(noon(2024, 1, 1), -1);
        // A text appended without its date leaves the store's arrays of unequal length, which is
        // the first fault reported.
        s.TbEvntTxt.append("stray");
        const EventsListResult r = FaireListeEvnts(s, t, true, kToday, 1);
        QCOMPARE(r.errors.size(), 3);
        QVERIFY(r.errors.at(0).contains("The TbEvnt should be equal !"));
        QVERIFY(r.errors.at(1).contains("TpTextA is '' !"));
        QVERIFY(r.errors.at(2).contains("TampNbre = 7 should be ≥ 0 and ≤ 0"));
        QCOMPARE(keys(r.rows), QStringList({"○2024-01-01", "☼2024-01-10", "☆2024-03-05"}));
    }

    // A large table holds birth dates and cards far past 32767.
    void idsPast16Bits()
    {
        cards::CardTable t;
        // Birth id 39999 and card 40000 are both beyond 32767, so a 16-bit index would wrap; the
        // row must still name card 40000.
        t.TabDateNaiss.resize(40000);
        t.TabDateNaiss[39999] = noon(1970, 3, 5);
        for (int c = 0; c < 40001; ++c) {
            cardtest::CardValues v;
            v.nomFich = QString::number(c);
            if (c == 40000) {
                v.etsNom = "\tLoin SA";
                v.persPrenom = "\tAnne";
                v.persDateId = "\t39999";
            }
            cardtest::appendCard(t, v);
        }
        EventStore s;
        const EventsListResult r = FaireListeEvnts(s, t, true, kToday, 1);
        QVERIFY(r.errors.isEmpty());
        // Only today and the one birthday appear, since the other 40000 cards have no persons.
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(RowCard(r.rows.at(1)), 40000);
        QCOMPARE(r.rows.at(1)[ColTexte], QString("Anne (Loin SA)"));
    }

    void scrolling()
    {
        // In these rows the result is the first value times the third over the second, truncated:
        // 10 * 30 / 20 = 15 and 18 * 5 / 20 = 4.5, giving 4. A second value of -1 or 0 gives 0.
        QCOMPARE(ProportionalScroll(10, 20, 30), 15);
        QCOMPARE(ProportionalScroll(18, 20, 5), 4);
        QCOMPARE(ProportionalScroll(3, -1, 10), 0);
        QCOMPARE(ProportionalScroll(0, 0, 10), 0);
        // TodayScroll leaves two rows above the today row: 7 gives 5, and 1 clamps to 0.
        QCOMPARE(TodayScroll(1), 0);
        QCOMPARE(TodayScroll(7), 5);
        std::vector<EvntRow> rows(3);
        rows[0].kind = RowKind::Today;
        rows[2].kind = RowKind::Today;
        QStringList errors;
        // With two today rows, the last one is returned and a single error is told.
        QCOMPARE(TodayRow(rows, &errors), 2);
        QCOMPARE(errors.size(), 1);
    }

    void marks()
    {
        // SwapMark toggles between the hollow and filled form of an event mark, and today's mark
        // has no pair, so it gives an empty string.
        QCOMPARE(SwapMark("○"), QString("●"));
        QCOMPARE(SwapMark("●"), QString("○"));
        QCOMPARE(SwapMark("□"), QString("■"));
        QCOMPARE(SwapMark("■"), QString("□"));
        QCOMPARE(SwapMark("☼"), QString());
        // The first flag selects the filled form and the second the square form, the one
        // card-linked events show.
        QCOMPARE(EventSymbol(true, false), QString("●"));
        QCOMPARE(EventSymbol(false, true), QString("□"));
    }

    // An event's row follows the store; one whose event has gone shows nothing.
    void eventRowTexts()
    {
        cards::CardTable t;
        addCard(t, "Dupont", "Dupont SA", {});
        EventStore s;
        s.AjoutEvnt(noon(2024, 1, 1), -1);
        // AjoutEvnt returns the new event's index, here 1, placed after the cardless event 0.
        const qint32 n = s.AjoutEvnt(QDateTime(QDate(2024, 4, 15), QTime(9, 0)), 0);
        s.SetTexte(n, "Dupont ");
        // The row is built once, and RowTexts reads the store on each call, so later changes show
        // without rebuilding it.
        const EvntRow row = EventRow(s, n);
        const LignListEvnt texts{"□", "15/04/2024", "Dupont ", "1", "0", "2024-04-15"};
        QCOMPARE(RowTexts(row, s, t, 1), texts);
        s.SetImportant(n, true);
        QCOMPARE(RowTexts(row, s, t, 1)[ColMark], QString("■"));
        s.SuppEvnt(n);
        QCOMPARE(RowTexts(row, s, t, 1)[ColTexte], QString());
        std::vector<EvntRow> rows{EventRow(s, 0), row};
        // RenumberRows(rows, 0) lowers indices above 0 by one: the row holding event 1 moves to 0,
        // and event 0 stays 0.
        RenumberRows(rows, 0);
        QCOMPARE(rows[0].event, 0);
        QCOMPARE(rows[1].event, 0);
    }

    // The birthdays of a large table are listed quickly enough for a window
    // to open at once; here only what the rows hold is checked.
    void manyCardsAllListed()
    {
        cards::CardTable t;
        for (int c = 0; c < 2000; ++c)
            addCard(t, QString::number(c), "E",
                    {{"P", "", "", QDate(1960 + c % 40, 1 + c % 12, 1 + c % 28)}, {"Q", "", "", QDate()}});
        EventStore s;
        const EventsListResult r = FaireListeEvnts(s, t, true, kToday, 1);
        QCOMPARE(r.rows.size(), 2001);
        for (qsizetype i = 1; i < r.rows.size(); ++i)
            QVERIFY(r.rows.at(i - 1)[ColCle] <= r.rows.at(i)[ColCle]);
        // A leap year leaves one day 183 days away on both sides: it stays behind.
        QVERIFY2(r.rows.first()[ColCle] >= "2023-07-11", qPrintable(r.rows.first()[ColCle]));
        QVERIFY2(r.rows.last()[ColCle] <= "2024-07-10", qPrintable(r.rows.last()[ColCle]));
    }
};

MEROVANT_TEST(TestEventList)
#include "tst_eventlist.moc"
