// The brands window as the user meets it: opening on a card's brands, its
// rectangle and column widths, the close box, OK and Cancel, the row buttons.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "brands/WinMarques.h"
#include "core/Flags.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brands;

namespace {
const QString B = kMarqueBase;

// Runs act once the window is up, then lets SelectMarques return (also when a
// check inside act failed and left early).
QString selectWith(WinMarques& w, const QString& card, std::function<void(WinMarques&)> act)
{
    QTimer::singleShot(0, &w, [&w, act] {
        act(w);
        if (w.isVisible())
            w.PushButtAnnuler()->click();
    });
    return w.SelectMarques(card);
}
} // namespace

class WinMarquesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    BrandTable m_table;

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        m_tmp = std::make_unique<QTemporaryDir>();
        AppProps().DossBdD = m_tmp->path();
        m_table = BrandTable();
        m_table.TabMarques = {B, "Acme", "/Bio"};
        m_table.TabMarqFich = QStringList(3);
        Fncts::DrapMenu = true;
    }
    void cleanup() { AppProps() = AppProperties(); }

    void okReturnsTheChoiceAndStoresTheWindow()
    {
        WinMarques w(m_table);
        bool busyWhileOpen = true, refused = false;
        const QString result = selectWith(w, "Acme", [&](WinMarques& win) {
            busyWhileOpen = !Fncts::DrapMenu;
            refused = !win.close(); // the close box
            win.PushButtValFerme()->click();
        });
        QVERIFY(busyWhileOpen);
        QVERIFY(refused);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(result, B + "    Acme");
        QVERIFY(Fncts::DrapMenu); // given back
        QCOMPARE(AppProps().WmarqCoord, (AppProperties::Rect16{400, 60, 400, 260}));
        QCOMPARE(AppProps().LargeColListMarq, WinMarques::kDesignColumnWidths);
        QVERIFY(!QFile::exists(QDir(m_tmp->path()).filePath("@@_Settings/ListeMarques.txt")));
    }

    void cancelAndEscapeKeepEverything()
    {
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
        }
    }

    void changedListIsSavedAndTold()
    {
        bool told = false;
        m_table.listChanged = [&] { told = true; };
        WinMarques w(m_table);
        const QString result = selectWith(w, "", [](WinMarques& win) {
            win.PushButtAddMarque()->click();
            win.rows().rows.last().name = QStringLiteral("Zeta");
            win.PushButtValFerme()->click();
        });
        QCOMPARE(result, B + "    Zeta");
        QVERIFY(told);
        QCOMPARE(m_table.TabMarques, (QStringList{B, "Acme", "/Bio", "Zeta"}));
        QVERIFY(QFile::exists(QDir(m_tmp->path()).filePath("@@_Settings/ListeMarques.txt")));
    }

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
            enabled << win.PushButtDelMarque()->isEnabled();
            win.PushButtAddMarque()->click();
            enabled << win.PushButtDelMarque()->isEnabled();
            win.rows().rows[1].selected = true;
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
