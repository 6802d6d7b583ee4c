// A card's report text as values: reading, writing, the report under a
// position, the newest-first order, rounding, the cleaning of an edited
// report and the positions of the text widget.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/DateText.h"
#include "editor/Reports.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

using namespace editor;

namespace {

// Fifty dashes: the line that the listing writes between reports, and that CleanEditedReport must
// never leave inside a report.
const QString kSep = QString(50, QLatin1Char('-'));

// Builds a date-time with zero seconds, the form that reports read back from the text take.
QDateTime at(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

} // namespace

class ReportTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }
    // Sets the date order back to 1, day/month/year, after each test, since
    // roundTripInEveryDateOrder leaves it at the order it tried last.
    void cleanup() { cards::DefPosJMA(1, false); }

    // One row per date order, 0 to 5. firstDate shows how 5 March 2024 14:05 is written: the month
    // takes two digits (03), the day one (5).
    void roundTripInEveryDateOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("firstDate");
        QTest::newRow("month/day/year") << 0 << "03/5/2024 14:05";
        QTest::newRow("day/month/year") << 1 << "5/03/2024 14:05";
        QTest::newRow("year/month/day") << 2 << "2024/03/5 14:05";
        QTest::newRow("month/year/day") << 3 << "03/2024/5 14:05";
        QTest::newRow("day/year/month") << 4 << "5/2024/03 14:05";
        QTest::newRow("year/day/month") << 5 << "2024/5/03 14:05";
    }
    void roundTripInEveryDateOrder()
    {
        QFETCH(int, order);
        QFETCH(QString, firstDate);
        const QStringList texts{QStringLiteral("Visite."), QStringLiteral("Ligne 1\n  Ligne 2\tfin"), QString()};
        const QList<QDateTime> dates{at(2024, 3, 5, 14, 5), at(2024, 2, 28, 9, 30), at(1999, 12, 31, 23, 59)};
        // A caret of -2 means no caret, and 2 is the index of the last report. Each report is
        // written as a tab, its date, a line end, its text and a line end, and a separator line
        // stands between reports.
        const ReportListing l = BuildReportListing(texts, dates, -2, 2, order);
        QVERIFY(l.text.startsWith(QStringLiteral("\t") + firstDate + QStringLiteral("\nVisite.\n") + kSep +
                                  QStringLiteral("\n\t")));
        // The third report has empty text, so its date line is followed by an empty text line,
        // hence the two line ends.
        QVERIFY(l.text.endsWith(QStringLiteral(" 23:59\n\n")));
        // Reading parses dates in the current order, so it must match the order the listing was
        // built with.
        cards::DefPosJMA(order, false);
        QStringList readTexts;
        QList<QDateTime> readDates;
        int undated = -1;
        // ReadReports returns the index of the last report: 2 for three reports. undated counts
        // the reports that got no date, none here.
        QCOMPARE(ReadReports(l.text, readTexts, readDates, &undated), 2);
        QCOMPARE(readTexts, texts);
        QCOMPARE(readDates, dates);
        QCOMPARE(undated, 0);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QDateTime>>("dates");
        const QDateTime none;
        QTest::newRow("empty text") << QString() << QStringList() << QList<QDateTime>();
        // The filler before the tab is dropped, the two-digit year 24 reads as 2024, and the
        // trailing line ends are removed.
        QTest::newRow("filler before the date, trailing LFs dropped, leading blanks kept")
            << "\n \t5/3/24 9:05\n  indent\n\n\n" << QStringList{"  indent"} << QList<QDateTime>{at(2024, 3, 5, 9, 5)};
        // A date with dashes and no time is read at noon.
        QTest::newRow("dashes date and no time")
            << "\t5-3-2024\ntexte" << QStringList{"texte"} << QList<QDateTime>{at(2024, 3, 5, 12, 0)};
        // The separator ends "abc" even though no line end precedes it.
        QTest::newRow("separator inside a line ends the report")
            << QStringLiteral("\t1/01/2024 10:00\nabc") + kSep + QStringLiteral("\t2/01/2024 11:00\ndef")
            << QStringList{"abc", "def"} << QList<QDateTime>{at(2024, 1, 1, 10, 0), at(2024, 1, 2, 11, 0)};
        // A line that is not a date stays with its report, which gets no date.
        QTest::newRow("date in another order stays in the text")
            << "\t12/25/2022 10:00\nNoël" << QStringList{"12/25/2022 10:00\nNoël"} << QList<QDateTime>{none};
        // Two separators in a row give an empty report with no date between the other two.
        QTest::newRow("two separators in a row")
            << QStringLiteral("\t1/01/2024 10:00\na\n") + kSep + kSep + QStringLiteral("\n\t2/01/2024 10:00\nb\n")
            << QStringList{"a", "", "b"} << QList<QDateTime>{at(2024, 1, 1, 10, 0), none, at(2024, 1, 2, 10, 0)};
        // "libre" is not a date, so it is taken as the text of a report with no date.
        QTest::newRow("a block without line end") << "\tlibre" << QStringList{"libre"} << QList<QDateTime>{none};
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, texts);
        QFETCH(QList<QDateTime>, dates);
        cards::DefPosJMA(1, false);
        QStringList readTexts;
        QList<QDateTime> readDates;
        // The expected index is texts.size() - 1, so the empty text must return -1.
        QCOMPARE(ReadReports(text, readTexts, readDates), qint32(texts.size() - 1));
        QCOMPARE(readTexts, texts);
        QCOMPARE(readDates, dates);
    }

    void undatedReportWrittenBackAsRead()
    {
        cards::DefPosJMA(1, false);
        // 31/02/2024 is not a real date, so the second block counts as undated and keeps its date
        // line in its text. Writing it back with order 1 rebuilds the stored text exactly.
        const QString stored = QStringLiteral("\t12/04/2024 09:30\nDevis.\n") + kSep +
                               QStringLiteral("\n\t31/02/2024 10:00\nVisite.\n");
        QStringList texts;
        QList<QDateTime> dates;
        int undated = 0;
        ReadReports(stored, texts, dates, &undated);
        QCOMPARE(undated, 1);
        QCOMPARE(BuildReportListing(texts, dates, -2, 1, 1).text, stored);
        // Sorted, the report without a date goes last.
        texts.swapItemsAt(0, 1);
        dates.swapItemsAt(0, 1);
        // The undated report is placed first, and the third argument is the last index. After
        // sorting it moves behind the dated one.
        SortReportsNewestFirst(texts, dates, 1);
        QCOMPARE(texts, (QStringList{"Devis.", "31/02/2024 10:00\nVisite."}));
    }

    void reportUnderCaret_data()
    {
        // Blocks: "\t1/01/2024 10:00\na\n" is 19 characters, then the separator
        // line (51) opens the second block, 19 more: 89 in all.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("reports");
        QTest::addColumn<int>("noRapp");
        QTest::addColumn<bool>("notFound");
        // With a caret of -2, no report is picked (noRapp -1) and nothing is flagged. A caret of
        // -1 picks report 0, or flags notFound when there are no reports.
        QTest::newRow("no caret, no report") << -2 << 0 << -1 << false;
        QTest::newRow("caret -1, no report") << -1 << 0 << -1 << true;
        QTest::newRow("caret -1, reports") << -1 << 2 << 0 << false;
        QTest::newRow("start") << 0 << 2 << 0 << false;
        // Position 19 is the line end of the first block, which still belongs to report 0.
        // Position 20 lies on the separator line, which belongs to the next report.
        QTest::newRow("end of the first block") << 19 << 2 << 0 << false;
        QTest::newRow("in the separator line") << 20 << 2 << 1 << false;
        QTest::newRow("very end") << 89 << 2 << 1 << false;
        // A caret past 89 is flagged notFound yet still points at the last report, as does 40000.
        QTest::newRow("beyond the end") << 90 << 2 << 1 << true;
        QTest::newRow("past 32767") << 40000 << 2 << 1 << true;
    }
    void reportUnderCaret()
    {
        QFETCH(int, caret);
        QFETCH(int, reports);
        QFETCH(int, noRapp);
        QFETCH(bool, notFound);
        // Keeps either none or both reports, so the last index reports - 1 is -1 when the list is
        // empty.
        const QStringList texts = QStringList{"a", "b"}.mid(0, reports);
        const QList<QDateTime> dates = QList<QDateTime>{at(2024, 1, 1, 10, 0), at(2024, 1, 2, 10, 0)}.mid(0, reports);
        const ReportListing l = BuildReportListing(texts, dates, caret, reports - 1, 1);
        if (reports == 2)
            QCOMPARE(l.text.size(), 89);
        QCOMPARE(l.noRapp, noRapp);
        QCOMPARE(l.notFound, notFound);
    }

    void newestFirst()
    {
        QStringList texts{"old", "new", "same second a", "same second b"};
        QList<QDateTime> dates{at(2020, 1, 1, 0, 0), at(2024, 1, 1, 0, 0), at(2022, 1, 1, 0, 0).addMSecs(100),
                               at(2022, 1, 1, 0, 0).addMSecs(900)};
        // The two dates 800 ms apart fall in the same second and keep their given order; only
        // dates in different seconds are reordered.
        SortReportsNewestFirst(texts, dates, 3);
        QCOMPARE(texts, (QStringList{"new", "same second a", "same second b", "old"}));
    }

    void rounding_data()
    {
        QTest::addColumn<QDateTime>("in");
        QTest::addColumn<QDateTime>("out");
        // Under 30 seconds rounds down and 30 seconds rounds up. At 23:59:45 on 31 December,
        // rounding up carries into the next day, month and year.
        QTest::newRow("29.9 s down") << QDateTime(QDate(2024, 1, 1), QTime(10, 14, 29, 900)) << at(2024, 1, 1, 10, 14);
        QTest::newRow("30 s up") << QDateTime(QDate(2024, 1, 1), QTime(10, 14, 30)) << at(2024, 1, 1, 10, 15);
        QTest::newRow("into the next year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 45)) << at(2025, 1, 1, 0, 0);
    }
    void rounding()
    {
        QFETCH(QDateTime, in);
        QFETCH(QDateTime, out);
        QCOMPARE(RoundToMinute(in), out);
    }

    void editedReportCleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // CR LF and lone CR both become LF. Trailing blanks, tabs and empty lines are removed,
        // while the leading line end and indent stay.
        QTest::newRow("trailing lines, blanks and tabs go; leading stay") << "\n  début\r\nfin \t\n\n" << "\n  début\nfin";
        QTest::newRow("CR line ends") << "a\rb" << "a\nb";
        // Runs of dashes or equals signs come back shorter (50 dashes give 10, 95 give 15, 14
        // equals signs give 10), so a typed report can never contain kSep.
        QTest::newRow("50 dashes") << QString(50, '-') << QString(10, '-');
        QTest::newRow("95 dashes leave no separator") << QString(95, '-') << QString(15, '-');
        QTest::newRow("14 equals") << QString(14, '=') << QString(10, '=');
        // A report that holds only a blank and a line end cleans to the empty string.
        QTest::newRow("emptied") << " \n" << "";
    }
    void editedReportCleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QString cleaned = CleanEditedReport(typed);
        QCOMPARE(cleaned, stored);
        QVERIFY(!cleaned.contains(kSep));
    }

    void widgetKeepsWhatWasTyped()
    {
        // What the area hands back keeps the no-break space and the line ends typed.
        QPlainTextEdit area;
        area.setPlainText(QStringLiteral("prix\u00A0: 10\u00A0€"));
        QTextCursor c = area.textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\nsuite"));
        // TypedDocumentText must hand back U+00A0 unchanged, whereas QTextDocument::toPlainText
        // turns it into a plain space.
        QCOMPARE(TypedDocumentText(*area.document()), QStringLiteral("prix\u00A0: 10\u00A0€\nsuite"));
        // A model holding CR LF: positions map across the shorter view.
        const QString model = QStringLiteral("ab\r\ncd\r\nef");
        QCOMPARE(ReportViewText(model), QStringLiteral("ab\ncd\nef"));
        // View position 3 is 'c'. One CR comes before it in the model, so it maps to 4. View
        // position 6 ('e') has two CRs before it, so it maps to 8, and ReportViewPosition maps 8
        // back to 6.
        QCOMPARE(ReportModelPosition(model, 3), 4);
        QCOMPARE(ReportModelPosition(model, 6), 8);
        QCOMPARE(ReportViewPosition(model, 8), 6);
        // Text without CR maps each position to itself.
        QCOMPARE(ReportModelPosition(QStringLiteral("plain"), 3), 3);
    }
};

MEROVANT_TEST(ReportTextTest)
#include "tst_reports.moc"
