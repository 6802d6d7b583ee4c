// The brands window as the user meets it: opening on a card's brands, its
// rectangle and column widths, the close box, OK and Cancel, the row buttons.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "brands/WinMarques.h"
#include "core/Flags.h"
#include "platform/ListBox.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brands;

namespace {
// B is the base marker as a card stores it; BaseLabel() is the text its row shows.
const QString B = kMarqueBase;

// Runs act once the window is up, then lets SelectMarques return (also when a
// check inside act failed and left early).
QString selectWith(WinMarques& w, const QString& card, std::function<void(WinMarques&)> act)
{
    // SelectMarques does not return until the window closes, so act is queued to run from inside
    // it; if act leaves early on a failed check with the window still open, Cancel is clicked so
    // the call still returns.
    QTimer::singleShot(0, &w, [&w, act] {
        act(w);
        if (w.isVisible())
            w.PushButtAnnuler()->click();
    });
    // The result joins the ticked names with four spaces, e.g. B + "    Acme".
    return w.SelectMarques(card);
}

QPoint cellCentre(platform::ListBox* l, int row, int column)
{
    return l->visualRect(l->model()->index(row, column)).center();
}

// A click on the tick box of a row, where the style draws it.
void clickTick(platform::ListBox* l, int row)
{
    // The tick box sits at the cell's left edge: the x is the left edge plus the style's focus
    // margin plus 1 plus half the indicator width, and the y is the row's middle.
    const QRect cell = l->visualRect(l->model()->index(row, 0));
    QStyle* style = l->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + margin + box / 2, cell.center().y()));
}

// The open editor (a closed one lingers, hidden, until deleted).
QLineEdit* cellEditor(platform::ListBox* l)
{
    // Only a visible editor counts, since a finished one stays a hidden child of the viewport
    // until deleted.
    for (QLineEdit* e : l->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// The names in column 1 of the rows whose column 0 is ticked, top to bottom.
QStringList ticks(platform::ListBox* l)
{
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r)
        if (l->cellCheck(r, 0))
            out << l->cellText(r, 1);
    return out;
}

QString brandsFile(const QString& db) { return QDir(db).filePath("@@_Settings/ListeMarques.txt"); }
} // namespace

class WinMarquesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    BrandTable m_table;

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

private Q_SLOTS:
    // Each test gets a fresh fake platform, default properties, an empty temporary database folder
    // and a table of three brands: the base, "Acme" and the qualification "/Bio".
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        m_tmp = std::make_unique<QTemporaryDir>();
        AppProps().DossBdD = m_tmp->path();
        m_table = BrandTable();
        m_table.TabMarques = {B, "Acme", "/Bio"};
        // Three empty paths, so TabMarqFich stays parallel to TabMarques, one access file per
        // brand.
        m_table.TabMarqFich = QStringList(3);
        // Set so the test can see the window clear it while it is open and give it back
        // afterwards.
        Fncts::DrapMenu = true;
    }
    void cleanup() { AppProps() = AppProperties(); }

    void okReturnsTheChoiceAndStoresTheWindow()
    {
        WinMarques w(m_table);
        bool busyWhileOpen = true, refused = false;
        const QString result = selectWith(w, "Acme", [&](WinMarques& win) {
            // DrapMenu must be false while the window is up.
            busyWhileOpen = !Fncts::DrapMenu;
            // The close box is refused with a beep, which is the single beep counted below.
            refused = !win.close(); // the close box
            win.PushButtValFerme()->click();
        });
        QVERIFY(busyWhileOpen);
        QVERIFY(refused);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(result, B + "    Acme");
        QVERIFY(Fncts::DrapMenu); // given back
        // OK stores the design rectangle and column widths, yet with no list change the brands
        // file is not written.
        QCOMPARE(AppProps().WmarqCoord, (AppProperties::Rect16{400, 60, 400, 260}));
        QCOMPARE(AppProps().LargeColListMarq, WinMarques::kDesignColumnWidths);
        QVERIFY(!QFile::exists(QDir(m_tmp->path()).filePath("@@_Settings/ListeMarques.txt")));
    }

    void cancelAndEscapeKeepEverything()
    {
        // The same run twice, once with Cancel and once with Escape: a row added and named "New"
        // is dropped, the card's choice comes back unchanged, the table keeps its three brands and
        // no file is written.
        for (bool escape : {false, true}) {
            WinMarques w(m_table);
            const QString result = selectWith(w, "Gone    /Bio", [escape](WinMarques& win) {
                win.PushButtAddMarque()->click();
                win.rows().rows.last().name = QStringLiteral("New");
                if (escape)
                    QTest::keyClick(&win, Qt::Key_Escape);
                else
                    win.PushButtAnnuler()->click();
            });
            QCOMPARE(result, QStringLiteral("Gone    /Bio"));
            QCOMPARE(m_table.TabMarques, (QStringList{B, "Acme", "/Bio"}));
            QVERIFY(!QFile::exists(brandsFile(m_tmp->path())));
        }
    }

    // "+" opens the new row's name for typing; what is typed is cleaned when
    // the edit ends and saved by OK.
    void addedRowIsTypedSavedAndTold()
    {
        bool told = false;
        // listChanged must fire once OK saves the new row.
        m_table.listChanged = [&] { told = true; };
        WinMarques w(m_table);
        int beeps = -1;
        QString shown;
        const QString result = selectWith(w, "", [&](WinMarques& win) {
            platform::ListBox* l = win.ListboxMarques();
            win.PushButtAddMarque()->click();
            QVERIFY(l->isEditing());
            // The new row is row 3 with its name cell open for typing; hidden column 3 holds "3".
            QCOMPARE(l->editedCell(), (platform::CellPos{3, 1}));
            QCOMPARE(l->cellText(3, 3), QStringLiteral("3"));
            // Leading, trailing and repeated spaces; when the edit ends they are cleaned to "Zeta
            // Prime", with one beep.
            QTest::keyClicks(cellEditor(l), QStringLiteral("  Zeta   Prime "));
            // OK is clicked with the editor still open, so it must end the edit before saving.
            win.PushButtValFerme()->click();
            beeps = fakes().sounds.beeps;
            shown = l->cellText(3, 1);
        });
        QCOMPARE(shown, QStringLiteral("Zeta Prime"));
        QCOMPARE(beeps, 1); // the name was cleaned
        QCOMPARE(result, B + "    Zeta Prime");
        QVERIFY(told);
        // The table gains the new brand and the brands file is written with it.
        QCOMPARE(m_table.TabMarques, (QStringList{B, "Acme", "/Bio", "Zeta Prime"}));
        QFile f(brandsFile(m_tmp->path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Zeta Prime")));
    }

    // A name renamed in its cell (double click, type, Return); the base row's
    // label cannot be changed.
    void renameInTheCell()
    {
        WinMarques w(m_table);
        QString baseShown;
        const QString result = selectWith(w, "Acme", [&](WinMarques& win) {
            platform::ListBox* l = win.ListboxMarques();
            // The first click selects the cell and the double click opens its editor; MemTxtCell
            // holds the text as it was before editing.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cellCentre(l, 1, 1));
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, cellCentre(l, 1, 1));
            QVERIFY(cellEditor(l));
            QCOMPARE(win.rows().MemTxtCell, QStringLiteral("Acme"));
            cellEditor(l)->selectAll();
            QTest::keyClicks(cellEditor(l), QStringLiteral("Acme Corp"));
            QTest::keyClick(cellEditor(l), Qt::Key_Return); // on to the next row's name
            QCOMPARE(l->editedCell(), (platform::CellPos{2, 1}));
            l->editCell(0, 1);
            cellEditor(l)->selectAll();
            QTest::keyClicks(cellEditor(l), QStringLiteral("Mine"));
            // Escape cancels the base row's edit without a beep, so the one beep counted below
            // comes from the later endEditing putting the label back.
            QTest::keyClick(cellEditor(l), Qt::Key_Escape);
            l->editCell(0, 1);
            cellEditor(l)->selectAll();
            QTest::keyClicks(cellEditor(l), QStringLiteral("Mine"));
            l->endEditing();
            baseShown = l->cellText(0, 1);
            win.PushButtValFerme()->click();
        });
        QCOMPARE(baseShown, BaseLabel());
        QCOMPARE(fakes().sounds.beeps, 1); // the base label put back
        QCOMPARE(result, B + "    Acme Corp");
        QCOMPARE(m_table.TabMarques, (QStringList{B, "Acme Corp", "/Bio"}));
    }

    // Rows are 0 base, 1 Acme, 2 /Bio, 3 Zed. Shift on the base ticks every brand but not the
    // qualification; the base alone ticks only itself; on a card holding Acme and /Bio, a click on
    // the base leaves only /Bio; ticking Zed also ticks the base; Shift on /Bio ticks /Bio alone.
    void ticksThroughTheList_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("result");
        const QString base = BaseLabel();
        QTest::newRow("base, Shift") << "" << 0 << true << QStringList{base, "Acme", "Zed"} << B + "    Acme    Zed";
        QTest::newRow("base alone") << "" << 0 << false << QStringList{base} << B;
        QTest::newRow("base cleared") << "Acme    /Bio" << 0 << false << QStringList{"/Bio"} << "/Bio";
        QTest::newRow("a brand") << "" << 3 << false << QStringList{base, "Zed"} << B + "    Zed";
        QTest::newRow("a qualification") << "" << 2 << true << QStringList{"/Bio"} << "/Bio";
    }
    void ticksThroughTheList()
    {
        QFETCH(QString, card);
        QFETCH(int, row);
        QFETCH(bool, shift);
        QFETCH(QStringList, ticked);
        QFETCH(QString, result);
        // Zed is added with an empty path so both lists keep one entry per row.
        m_table.TabMarques.append("Zed");
        m_table.TabMarqFich.append(QString());
        WinMarques w(m_table);
        QStringList seen;
        const QString chosen = selectWith(w, card, [&](WinMarques& win) {
            // The fake Shift state is held only for the tick click and released before the list is
            // read.
            fakes().keys.shiftDown = shift;
            clickTick(win.ListboxMarques(), row);
            fakes().keys.shiftDown = false;
            seen = ticks(win.ListboxMarques());
            win.PushButtValFerme()->click();
        });
        QCOMPARE(seen, ticked);
        QCOMPARE(chosen, result);
    }

    // A dragged row keeps its own access file; a press on a path cell chooses one.
    void rowsMoveWithTheirFiles()
    {
        // a.txt is created and gone.txt is not, so their path cells differ: italic for the missing
        // file, upright for the existing one.
        const QString a = QDir(m_tmp->path()).filePath("a.txt"), gone = QDir(m_tmp->path()).filePath("gone.txt");
        QFile fa(a);
        QVERIFY(fa.open(QIODevice::WriteOnly));
        fa.close();
        m_table.TabMarqFich = {QString(), a, gone};
        WinMarques w(m_table);
        QList<bool> italic;
        selectWith(w, "", [&](WinMarques& win) {
            platform::ListBox* l = win.ListboxMarques();
            italic << l->cellItalic(1, 2) << l->cellItalic(2, 2);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cellCentre(l, 2, 1));
            QCOMPARE(l->selectedRows(), QList<int>{2});
            // Dropping the selected row at position 1 moves "/Bio" above "Acme"; the moved row
            // stays selected.
            QCOMPARE(l->dropSelectedRows(1), 1);
            QCOMPARE(win.rows().rows.at(1).name, QStringLiteral("/Bio"));
            QVERIFY(win.rows().rows.at(1).selected);
            // The path the file chooser will return when the base row's path cell is pressed.
            fakes().dialogs.paths = {a};
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cellCentre(l, 0, 2)); // base row: chooses a.txt
            italic << l->cellItalic(0, 2);
            QCOMPARE(l->cellText(0, 2), a);
            win.PushButtValFerme()->click();
        });
        // Row 1 (a.txt) upright, row 2 (gone.txt) italic, then the base row upright once it holds
        // a.txt.
        QCOMPARE(italic, (QList<bool>{false, true, false}));
        QCOMPARE(m_table.TabMarques, (QStringList{B, "/Bio", "Acme"}));
        // Two rows naming one file: the base entry keeps it, the brand loses it.
        QCOMPARE(m_table.TabMarqFich, (QStringList{a, gone, ""}));
    }

    // A stored rectangle is kept only inside the limits: top at least 20, width at least 300,
    // right edge within the screen. One step past any of them (top 19, width 299, x of screen
    // width minus 299) gives the design rectangle 400,60,400,260. Five widths are kept; four, six
    // or none give "22,*,2*,0,0".
    void storedRectangleAndWidths_data()
    {
        QTest::addColumn<AppProperties::Rect16>("stored");
        QTest::addColumn<AppProperties::Rect16>("used");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("usedWidths");
        const AppProperties::Rect16 design{400, 60, 400, 260};
        const int sw = QGuiApplication::primaryScreen()->size().width();
        QTest::newRow("at the limits") << AppProperties::Rect16{qint16(sw - 300), 20, 300, 160}
                                       << AppProperties::Rect16{qint16(sw - 300), 20, 300, 160} << "30,*,*,0,0"
                                       << "30,*,*,0,0";
        QTest::newRow("top 19") << AppProperties::Rect16{10, 19, 300, 160} << design << "1,2,3,4" << "22,*,2*,0,0";
        QTest::newRow("width 299") << AppProperties::Rect16{10, 20, 299, 160} << design << "1,2,3,4,5,6"
                                   << "22,*,2*,0,0";
        QTest::newRow("beyond the screen") << AppProperties::Rect16{qint16(sw - 299), 20, 300, 160} << design << ""
                                           << "22,*,2*,0,0";
    }
    void storedRectangleAndWidths()
    {
        QFETCH(AppProperties::Rect16, stored);
        QFETCH(AppProperties::Rect16, used);
        QFETCH(QString, widths);
        QFETCH(QString, usedWidths);
        AppProps().WmarqCoord = stored;
        AppProps().LargeColListMarq = widths;
        WinMarques w(m_table);
        QRect seen;
        QString seenWidths;
        selectWith(w, "", [&](WinMarques& win) {
            seen = win.geometry();
            seenWidths = win.columnWidths();
            win.PushButtAnnuler()->click();
        });
        // Rect16 is read by index as x, y, width, height.
        QCOMPARE(seen, QRect(used[0], used[1], used[2], used[3]));
        QCOMPARE(seenWidths, usedWidths);
    }

    void altCtrlPlusResetsWidthsOnly()
    {
        AppProps().LargeColListMarq = QStringLiteral("40,*,*,0,0");
        WinMarques w(m_table);
        qsizetype rows = -1;
        QString widths;
        selectWith(w, "", [&](WinMarques& win) {
            // With Alt and Ctrl held, "+" only puts the design widths back and adds no row, so the
            // count stays 3.
            fakes().keys.altDown = fakes().keys.ctrlDown = true;
            win.PushButtAddMarque()->click();
            rows = win.rows().rows.size();
            widths = win.columnWidths();
            fakes().keys.altDown = fakes().keys.ctrlDown = false;
            win.PushButtAnnuler()->click();
        });
        QCOMPARE(rows, 3);
        QCOMPARE(widths, WinMarques::kDesignColumnWidths);
    }

    void deleteButtonFollowsTheRows()
    {
        m_table.TabMarques = {B};
        m_table.TabMarqFich = {QString()};
        WinMarques w(m_table);
        QList<bool> enabled;
        selectWith(w, "", [&](WinMarques& win) {
            // With only the base row, Delete is disabled; an added row enables it; after a click
            // in row 1's path cell and Delete, only the base row is left and it is disabled again.
            enabled << win.PushButtDelMarque()->isEnabled();
            win.PushButtAddMarque()->click();
            enabled << win.PushButtDelMarque()->isEnabled();
            QTest::mouseClick(win.ListboxMarques()->viewport(), Qt::LeftButton, {},
                              cellCentre(win.ListboxMarques(), 1, 2));
            win.PushButtDelMarque()->click();
            enabled << win.PushButtDelMarque()->isEnabled();
            win.PushButtAnnuler()->click();
        });
        QCOMPARE(enabled, (QList<bool>{false, true, false}));
    }

    // Nothing clipped at the design and the minimum size; a screenshot for a
    // look when MEROVANT_SHOTS names a folder.
    void formFitsItsSizes()
    {
        WinMarques w(m_table);
        selectWith(w, "Acme", [](WinMarques& win) {
            platform::ListBox* l = win.ListboxMarques();
            // Five columns, with 3 and 4 hidden and the path column 2 shown; the card's brands
            // come in ticked.
            QCOMPARE(l->columnCount(), 5);
            QCOMPARE(l->horizontalHeaderItem(1)->text(), QStringLiteral("Marques /Qualif"));
            QVERIFY(l->isColumnHidden(3) && l->isColumnHidden(4) && !l->isColumnHidden(2));
            QCOMPARE(ticks(l), (QStringList{BaseLabel(), "Acme"}));
            // Checked at the design size and at the minimum size, 300 by 160.
            for (QSize s : {QSize(400, 260), QSize(300, 160)}) {
                win.resize(s);
                QCoreApplication::processEvents();
                QCOMPARE(win.size(), s);
                const QRect inside = win.rect();
                for (QWidget* c : {static_cast<QWidget*>(win.ListboxMarques()), static_cast<QWidget*>(win.PushButtDelMarque()),
                                   static_cast<QWidget*>(win.PushButtAddMarque()), static_cast<QWidget*>(win.PushButtAnnuler()),
                                   static_cast<QWidget*>(win.PushButtValFerme())}) {
                    QVERIFY2(inside.contains(c->geometry()), qPrintable(c->objectName()));
                    if (auto* b = qobject_cast<QPushButton*>(c))
                        QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width());
                }
                // Cancel stays left of OK, and Delete stays above OK.
                QVERIFY(win.PushButtAnnuler()->geometry().right() < win.PushButtValFerme()->geometry().left());
                QVERIFY(win.PushButtDelMarque()->geometry().bottom() < win.PushButtValFerme()->geometry().top());
                const QString shots = qEnvironmentVariable("MEROVANT_SHOTS");
                if (!shots.isEmpty())
                    win.grab().save(QDir(shots).filePath(QStringLiteral("WinMarques_%1.png").arg(s.width())));
            }
            win.PushButtAnnuler()->click();
        });
    }
};

MEROVANT_TEST(WinMarquesTest)
#include "tst_winmarques.moc"
