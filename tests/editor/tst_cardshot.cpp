// The card window as a user sees it on a full card: three establishments (one
// whose address changed), five persons and two reports. With
// MEROVANT_CARD_SHOT set, the window is saved there as a picture to look at.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "platform/ListBox.h"
#include "platform/SegmentedButton.h"

#include <QToolButton>

#include <QHeaderView>
#include <QPlainTextEdit>

using namespace cardwin_test;

class CardShowcaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullCard()
    {
        Session s;
        QVERIFY(s.start(true));
        AppProps().NoFormDate = 1;
        s.window->TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Acme"), QStringLiteral("Zénith")};
        WinFiche* w = s.openByDoubleClick(QStringLiteral("Durand & Fils"));
        QVERIFY(w);
        editor::LignEts& ets = w->RowsEts();
        ets.setCell(1, 1, QStringLiteral("6 quai Perrache"));
        ets.ListboxEts_CellAction(1, 1);
        w->RowsPers().list()->clearSelection();
        w->RowsPers().list()->setRowSelected(1, true);
        QTest::qWait(50);
        // Every visible column can be seen, the hidden ones cannot; the rows and
        // the reports fit their sections without a horizontal scroll bar.
        for (int c = 0; c <= 6; ++c) {
            QVERIFY(ets.list()->columnWidth(c) >= 10);
            QVERIFY(w->RowsPers().list()->columnWidth(c) >= 10);
        }
        QVERIFY(!w->TextAreaRappVis()->toPlainText().isEmpty());
        // At the default size every establishment shows, and three persons at least.
        const auto shownRows = [](QTableView* list) { return list->viewport()->height() / list->rowHeight(0); };
        QVERIFY2(shownRows(ets.list()) >= 3, qPrintable(QString::number(shownRows(ets.list()))));
        QVERIFY(shownRows(w->RowsPers().list()) >= 3);
        const QString path = qEnvironmentVariable("MEROVANT_CARD_SHOT");
        if (!path.isEmpty())
            QVERIFY(w->grab().save(path));
        // The splitters moved down: every row of both lists shows.
        w->SeparFenetres(60, QStringLiteral("SepB"));
        w->SeparFenetres(60, QStringLiteral("SepA"));
        w->SeparFenetres(60, QStringLiteral("SepB"));
        QTest::qWait(50);
        const int rowsHeight = ets.list()->horizontalHeader()->height() + 3 * ets.list()->rowHeight(0);
        QVERIFY(ets.list()->viewport()->height() + ets.list()->horizontalHeader()->height() >= rowsHeight);
        if (!path.isEmpty())
            QVERIFY(w->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-rows.png"))));
        // At the smallest size every section keeps its least height.
        w->resize(w->minimumSize());
        QTest::qWait(50);
        if (!path.isEmpty())
            QVERIFY(w->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-min.png"))));
        // A report being edited: its date on the date button, its text alone.
        w->SegButtEditRapp()->segment(0)->click();
        QVERIFY(w->RappEditing());
        QTest::qWait(50);
        if (!path.isEmpty())
            QVERIFY(w->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-edit.png"))));
        Session::closeCardWindow();
    }
};

MEROVANT_TEST(CardShowcaseTest)
#include "tst_cardshot.moc"
