// The card window's sections as a user sees them: whole rows in the lists,
// whole lines in the notes, whole headings, at the default and the least size.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTextDocument>

using namespace cardwin_test;
using editor::SectionMetrics;
using editor::SplitterTops;

// Declared so SplitterTops can be a column of QTest data.
Q_DECLARE_METATYPE(SplitterTops)

class CardSectionRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the default metrics, floors count down from the top and ceilings count up from the
    // bottom; at H = 455 the A ceiling is 455 − 179 = 276.
    void formLimits()
    {
        const editor::SplitterLimits l = editor::LimitsFor(SectionMetrics{});
        // The gaps match the floors: 236 − 176 = 60 between A and B, 282 − 236 = 46 between B and
        // C.
        QCOMPARE((QList<int>{l.floorA, l.floorB, l.floorC, l.ceilA, l.ceilB, l.ceilC, l.gapAB, l.gapBC}),
                 (QList<int>{176, 236, 282, 179, 119, 73, 60, 46}));
        QCOMPARE(editor::MinContentHeight(SectionMetrics{}), editor::kMinContentHeight);
        // Taller rows and lines: each least section grows to hold one.
        QCOMPARE(editor::MinContentHeight(SectionMetrics{23, 23, 6, 17}), 355 + 2 * (46 - 34) + 2 * (23 - 20));
    }

    // Lists of rows 20 high under a heading of 20, notes of lines 16 high under a margin of 4.
    void wholeRows_data()
    {
        QTest::addColumn<SplitterTops>("tops");
        QTest::addColumn<int>("H");
        QTest::addColumn<SplitterTops>("expected");
        QTest::newRow("each cut to its last whole row, the rest handed down")
            << SplitterTops{237, 353, 429} << 582 << SplitterTops{222, 348, 426};
        QTest::newRow("a section under one row gets one, from the next")
            << SplitterTops{172, 258, 320} << 445 << SplitterTops{182, 248, 310};
        // Tops that already cut whole rows and lines come back unchanged.
        QTest::newRow("whole rows already") << SplitterTops{222, 308, 370} << 463 << SplitterTops{222, 308, 370};
    }
    void wholeRows()
    {
        QFETCH(SplitterTops, tops);
        QFETCH(int, H);
        QFETCH(SplitterTops, expected);
        const SplitterTops got = editor::WholeRowTops(tops, H, SectionMetrics{20, 20, 4, 16});
        // Compared field by field so a failure names the splitter that is off.
        QCOMPARE(got.a, expected.a);
        QCOMPARE(got.b, expected.b);
        QCOMPARE(got.c, expected.c);
    }
};

// Measures the real window at two sizes and checks what the user would see in each section.
class CardSectionsTest : public QObject {
    Q_OBJECT

    // Rows shown whole, or "" and why not.
    static QString rowsFault(const platform::ListBox& list, int atLeast, bool exactly)
    {
        // The first row's height stands for every row. The check fails when fewer than atLeast
        // rows fit, or, when exactly is set, when a part row shows: 65 px for rows of 20 leaves 5
        // over. Each visible column must also be at least as wide as its heading's size hint, so
        // no title is cut.
        const int row = list.rowHeight(0), shown = list.viewport()->height();
        if (shown < atLeast * row || (exactly && shown % row != 0))
            return QStringLiteral("%1: %2 px for rows of %3").arg(list.objectName()).arg(shown).arg(row);
        for (int c = 0; c < list.columnCount(); ++c)
            if (!list.isColumnHidden(c) && list.columnWidth(c) < list.horizontalHeader()->sectionSizeHint(c))
                return QStringLiteral("heading %1 cut").arg(list.horizontalHeaderItem(c)->text());
        return QString();
    }
    static QString linesFault(const QPlainTextEdit& area, bool exactly)
    {
        const int line = area.fontMetrics().lineSpacing();
        // The document margin is taken off once, and at least one whole line must fit; with
        // exactly set, the rest must be a whole number of lines.
        const int shown = area.viewport()->height() - int(area.document()->documentMargin());
        if (shown < line || (exactly && shown % line != 0))
            return QStringLiteral("%1: %2 px for lines of %3").arg(area.objectName()).arg(shown).arg(line);
        return QString();
    }

private Q_SLOTS:
    // The Session is local to the test, so only the window needs closing, and this happens even
    // when a check failed midway.
    void cleanup() { Session::closeCardWindow(); }

    void wholeRowsAndHeadings_data()
    {
        QTest::addColumn<bool>("least");
        QTest::newRow("default size: whole rows") << false;
        QTest::newRow("least size: one whole row each") << true;
    }
    void wholeRowsAndHeadings()
    {
        QFETCH(bool, least);
        Session s;
        QVERIFY(s.start(true));
        WinFiche* w = s.openByDoubleClick(QStringLiteral("Durand & Fils"));
        QVERIFY(w);
        if (least)
            w->resize(w->minimumSize());
        // The wait lets the resize and layout events be processed before anything is measured.
        QTest::qWait(20);
        // The names are set only so the fault messages say which list is off.
        w->RowsEts().list()->setObjectName(QStringLiteral("ListboxEts"));
        w->RowsPers().list()->setObjectName(QStringLiteral("ListboxPers"));
        // At the default size the persons' list shows three of the five persons.
        QCOMPARE(rowsFault(*w->RowsEts().list(), 1, !least), QString());
        // At the least size each section need only hold one row or line, and part rows are
        // allowed; reports never need to be exact.
        QCOMPARE(rowsFault(*w->RowsPers().list(), least ? 1 : 3, !least), QString());
        QCOMPARE(linesFault(*w->TextAreaNotes(), !least), QString());
        QCOMPARE(linesFault(*w->TextAreaRappVis(), false), QString());
    }
};

MEROVANT_TEST(CardSectionRulesTest)
MEROVANT_TEST(CardSectionsTest)
#include "tst_cardsections.moc"
