// The roads of the main window that leave the card of the revenue window, or
// change the cards, save its table first. A save that fails says why; going
// back keeps the window, what was typed and its card, and the road stops
// there; closing without saving lets the road go on.
#include "../trash/TrashFixture.h"
#include "TestRegistry.h"
#include "platform/ListBox.h"
#include "prefswin/WinPrefs.h"
#include "revenue/WinChiAff.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include <memory>

using revenue::WinChiAff;
using trashtest::kStamp;
using trashtest::Run;

namespace {

// Scrolls the cell in column 2 of the row into view before taking its rectangle, because
// visualRect gives a point that can be clicked only while the cell is on screen. The click goes to
// the viewport, since item views receive their mouse events there.
void clickRow(QTableView* view, int row)
{
    const QModelIndex i = view->model()->index(row, 2);
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

} // namespace

class RevenueRoadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds two rows for each of the seven roads, one answered "Revenir" (leave is false) and one
    // answered "Ne pas enregistrer" (leave is true), which gives 14 rows named like "preferences,
    // Revenir".
    void failedSaveBeforeARoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("leave");
        for (const char* road :
             {"another card", "another card, card window open", "delete a card", "restore a card", "preferences",
              "export cards", "main window button"}) {
            QTest::addRow("%s, Revenir", road) << QString::fromLatin1(road) << false;
            QTest::addRow("%s, Ne pas enregistrer", road) << QString::fromLatin1(road) << true;
        }
    }
    // Sets up three cards, moves Gamma's file into the trash, and opens Alpha's revenue window. It
    // then types into a cell and blocks the save with a file named like the revenue folder. Each
    // road must first show the failed save's box, and then either go on or leave everything as it
    // was.
    void failedSaveBeforeARoad()
    {
        QFETCH(QString, road);
        QFETCH(bool, leave);
        Run run;
        // The revenue window goes before the main window it refers to.
        const auto revenueGone = qScopeGuard([] { delete WinChiAff::instance(); });
        QVERIFY(run.addCard("Alpha"));
        QVERIFY(run.addCard("Beta"));
        QVERIFY(run.addCard("Gamma"));
        QVERIFY(QDir().mkpath(run.trashDir()));
        // Gamma's file goes into the trash folder under a stamped name, so Gamma has no card and
        // the "restore a card" road has something to bring back.
        const QString gammaTrashed = "Gamma" + kStamp + ".txt";
        QVERIFY(QFile::rename(QDir(run.db()).filePath("Gamma.txt"), QDir(run.trashDir()).filePath(gammaTrashed)));
        mainwin::WinMain& w = run.start();
        revenue::InstallRevenueWindow(w);
        prefswin::Install(w);

        // On this road Alpha's card window is opened first and the revenue window is shown from
        // it. Every other road opens the revenue window directly.
        if (road == "another card, card window open") {
            w.OuvrFiche(run.rowOf("Alpha"), 0, -1, true);
            QVERIFY(editor::WinFiche::instance());
            w.revenuePort.show();
        } else {
            w.OuvrChiAff(run.rowOf("Alpha"), false, true);
        }
        WinChiAff* r = WinChiAff::instance();
        QVERIFY(r);
        QVERIFY(QTest::qWaitForWindowExposed(r));
        const qint32 alpha = run.card("Alpha");
        QCOMPARE(w.NoFiche, alpha);
        QVERIFY(cardtest::writeBytes(run.chiAffDir(), "x")); // a file bears the revenue folder's name
        // Typing 4321 into row 0, column 1 gives the table something unsaved, so every road has to
        // try a save. It reads back later as "4 321".
        r->ListboxChiAff_CellAction(0, 1, QStringLiteral("4321"));

        auto& dialogs = run.platform->dialogs;
        dialogs.boxes.clear();
        // The rows' names tie the answers to the buttons: 2 answers the failed save's box with "Ne
        // pas enregistrer" and 1 answers it with "Revenir". The trailing 1s answer the questions
        // the road itself may ask afterwards.
        dialogs.answers = {leave ? 2 : 1, 1, 1}; // the save's question, then the road's own
        // The flag is shared with the queued lambda, so it stays alive for as long as the lambda
        // does, and the test sees what the lambda wrote.
        auto prefsSeen = std::make_shared<bool>(false);
        if (road.startsWith("another card")) {
            clickRow(w.ListboxFichCP(), run.rowOf("Beta"));
        } else if (road == "delete a card") {
            run.select({"Beta"});
            w.PushButtDelFichCP()->click();
        } else if (road == "restore a card") {
            AppMenus().action("WinFhSuppMenu")->trigger();
            trash::WinFhSupp* trashWin = trash::WinFhSupp::instance();
            QVERIFY(trashWin);
            // The selection starts where Gamma's entry begins in the trash window's text, and the
            // restore button acts on that selection.
            trashWin->selectRange(trashWin->texte().text().indexOf("Gamma ##"), 2);
            trashWin->PushButtRecupFiche()->click();
        } else if (road == "export cards") {
            run.select({"Beta"});
            QVERIFY(QDir().mkpath(run.path("Export")));
            // The fake dialogs answer the export's folder question with the Export folder made
            // just above.
            dialogs.paths = {run.path("Export")};
            AppMenus().action("FichierExpFiches")->trigger();
        } else if (road == "main window button") {
            r->PushButtChAfWM_Pressed();
        } else {
            // Queued with no delay, the lambda runs on a later turn of the event loop, after the
            // trigger has started the road. If the preferences window exists by then, it records
            // that fact and cancels the window.
            QTimer::singleShot(0, [prefsSeen] {
                if (prefswin::WinPrefs* p = prefswin::WinPrefs::instance()) {
                    *prefsSeen = true;
                    p->PushButtAnnuler_Pressed();
                }
            });
            AppMenus().action("ApplePrefs")->trigger();
        }

        // On both answers the first box must be the failed save's box: it gives the folder-name
        // reason, has "Revenir" as its action and "Ne pas enregistrer" as its cancel, no plain
        // message appears, and the revenue window is still the same object.
        QVERIFY(!dialogs.boxes.isEmpty());
        const platform::MessageBoxSpec box = dialogs.boxes.first();
        QVERIFY2(box.text.startsWith("Les chiffres d'affaires n'ont pas pu être enregistrés."), qPrintable(box.text));
        QVERIFY2(box.text.contains("« @@_ChiAff » n'est pas un dossier"), qPrintable(box.text));
        QCOMPARE(box.action, QStringLiteral("Revenir"));
        QCOMPARE(box.cancel, QStringLiteral("Ne pas enregistrer"));
        QVERIFY(dialogs.plainMessages.isEmpty());
        QCOMPARE(WinChiAff::instance(), r);
        // With "Ne pas enregistrer" each road reaches its own result, and Alpha's stored revenue
        // text stays empty because nothing was saved.
        if (leave) {
            if (road.startsWith("another card")) {
                QCOMPARE(w.NoFiche, run.card("Beta"));
                QCOMPARE(r->windowTitle(), QStringLiteral("Chiffre d'affaires : Beta"));
            } else if (road == "delete a card") {
                QCOMPARE(run.card("Beta"), -1);
                QVERIFY(run.trashFiles().contains("Beta" + kStamp + ".txt"));
            } else if (road == "restore a card") {
                QVERIFY(run.card("Gamma") >= 0);
                QCOMPARE(r->windowTitle(), QStringLiteral("Chiffre d'affaires : Gamma"));
            } else if (road == "export cards") {
                QVERIFY(QFile::exists(run.path("Export") + "/Beta.txt"));
            } else if (road == "preferences") {
                QVERIFY(*prefsSeen);
            }
            QCOMPARE(w.T.CP_ChiAff.at(run.card("Alpha")), QString());
            return;
        }

        // With "Revenir" only the one box appears and the road stops. Alpha stays current and its
        // typed cell is kept, the trash is unchanged, Beta is not deleted, Gamma is not restored,
        // the preferences window is never seen, and nothing is exported.
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(w.NoFiche, alpha);
        QCOMPARE(r->windowTitle(), QStringLiteral("Chiffre d'affaires : Alpha"));
        QCOMPARE(r->ListboxChiAff()->cellText(0, 1), QStringLiteral("4 321"));
        QCOMPARE(run.trashFiles(), QStringList({gammaTrashed}));
        QVERIFY(run.card("Beta") >= 0);
        QCOMPARE(run.card("Gamma"), -1);
        QVERIFY(!*prefsSeen);
        QVERIFY(!QFileInfo::exists(run.path("Export") + "/Beta.txt"));
        if (editor::WinFiche* card = editor::WinFiche::instance())
            QVERIFY(card->windowTitle().contains("Alpha"));
        // The selection is polled up to the time limit instead of read once, because it may settle
        // on Alpha's row only after the click's events have been handled.
        if (road.startsWith("another card"))
            QTRY_COMPARE_WITH_TIMEOUT(w.listSelection().SelectedRows(), QList<int>({run.rowOf("Alpha")}), merovant_test::kArrivesMs);

        // Mended, what was typed is still there to be saved.
        QVERIFY(QFile::remove(run.chiAffDir()));
        // Once the blocking file is gone, closing the window saves without asking. No box appears,
        // and both Alpha's stored text and its Alpha_$.txt file hold "4 321".
        dialogs.boxes.clear();
        QVERIFY(r->close());
        QVERIFY(dialogs.boxes.isEmpty());
        QVERIFY(w.T.CP_ChiAff.at(alpha).contains("4 321"));
        QVERIFY(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")).contains("4 321"));
    }
};

MEROVANT_TEST(RevenueRoadsTest)
#include "tst_revenueroads.moc"
