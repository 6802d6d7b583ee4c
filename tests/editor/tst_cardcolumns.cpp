// The columns of the card window's two lists: the widths remembered from one
// opening to the next, and every column within reach at every window width.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "platform/ListBox.h"
#include "platform/SegmentedButton.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>

using namespace cardwin_test;

namespace {

// What keeps a column of the list out of the user's reach, "" when none does.
QString columnsOutOfReach(const platform::ListBox& list)
{
    QStringList faults;
    const int viewport = list.viewport()->width();
    for (int c = 0; c < list.columnCount(); ++c) {
        if (list.isColumnHidden(c))
            continue;
        const int right = list.columnViewportPosition(c) + list.columnWidth(c);
        if (list.columnWidth(c) < 10 || right > viewport)
            faults << QStringLiteral("%1: %2 px up to %3 of %4")
                          .arg(list.horizontalHeaderItem(c)->text())
                          .arg(list.columnWidth(c))
                          .arg(right)
                          .arg(viewport);
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace

class CardColumnsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Session::closeCardWindow(); }

    // The widths stored at the last close are applied when they have one entry
    // per column; any other text leaves the design widths.
    void storedWidthsApplied_data()
    {
        QTest::addColumn<QString>("ets");
        QTest::addColumn<QString>("pers");
        QTest::addColumn<bool>("applied");
        QTest::newRow("one entry per column") << "100,60,60,70,100,60,40,0,0" << "60,60,60,80,80,80,70,0,0,0" << true;
        QTest::newRow("one entry short") << "100,60,60,70,100,60,40,0" << "60,60,60,80,80,80,70,0,0" << false;
        QTest::newRow("one entry too many") << "100,60,60,70,100,60,40,0,0,0" << "60,60,60,80,80,80,70,0,0,0,0"
                                            << false;
        QTest::newRow("nothing stored") << "" << "" << false;
    }
    void storedWidthsApplied()
    {
        QFETCH(QString, ets);
        QFETCH(QString, pers);
        QFETCH(bool, applied);
        Session session;
        QVERIFY(session.start());
        Session* s = &session;
        AppProps().LargeColListEts = ets;
        AppProps().LargeColListPers = pers;
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QCOMPARE(w->DefLargeColListEts, QStringLiteral("2*,*,*,60,2*,60,40,0,0"));
        QCOMPARE(w->DefLargeColListPers, QStringLiteral("60,*,*,110,110,*,90,0,0,0"));
        if (applied) {
            // Each stored width, or its heading's where that is wider.
            const QStringList stored[] = {ets.split(QLatin1Char(',')), pers.split(QLatin1Char(','))};
            const platform::ListBox* lists[] = {w->RowsEts().list(), w->RowsPers().list()};
            for (int i = 0; i < 2; ++i)
                for (int c = 0; c < lists[i]->columnCount(); ++c) {
                    const int hint = lists[i]->isColumnHidden(c) ? 0 : lists[i]->horizontalHeader()->sectionSizeHint(c);
                    QCOMPARE(lists[i]->columnWidth(c), std::max(stored[i][c].toInt(), hint));
                }
        } else {
            QCOMPARE(w->RowsEts().ColumnWidths().section(QLatin1Char(','), 5, 6), QStringLiteral("60,40"));
            QCOMPARE(w->RowsPers().ColumnWidths().section(QLatin1Char(','), 3, 4), QStringLiteral("110,110"));
        }
    }

    // Closed wide, the window stores pixel widths; reopened narrower, every
    // column still shows inside its list.
    void narrowerReopenKeepsEveryColumnInReach_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("610 px") << 610;
        QTest::newRow("the minimum width") << 600;
        QTest::newRow("the default width") << 700;
    }
    void narrowerReopenKeepsEveryColumnInReach()
    {
        QFETCH(int, width);
        Session session;
        QVERIFY(session.start());
        Session* s = &session;
        AppProps().WficheCoord = {0, 20, 790, 520};
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QCOMPARE(w->width(), 790);
        Session::closeCardWindow();
        QVERIFY(!WinFiche::instance());
        QCOMPARE(AppProps().LargeColListPers.split(QLatin1Char(',')).size(), 10);

        AppProps().WficheCoord = {0, 20, qint16(width), 520};
        s->window->SegButtEditFichCP()->click();
        w = WinFiche::instance();
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->width(), width);
        for (const editor::RowList* rows : {static_cast<editor::RowList*>(&w->RowsEts()),
                                            static_cast<editor::RowList*>(&w->RowsPers())}) {
            QCOMPARE(columnsOutOfReach(*rows->list()), QString());
            QVERIFY(!rows->list()->horizontalScrollBar()->isVisible());
        }
    }
};

MEROVANT_TEST(CardColumnsTest)
#include "tst_cardcolumns.moc"
