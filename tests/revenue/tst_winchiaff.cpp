// The revenue window as the main window opens and closes it: the table of the
// chosen card, the save at closing with the card list's revenue cells, the
// side buttons, the blocking labels and the remembered rectangle.
#include "RevenueSession.h"
#include "SharedFolder.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "revenue/WinChiAff.h"
#include "platform/ListBox.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using mainwin::WinMain;
using revenue::WinChiAff;
using platform::ListBox;
using revenuetest::Session;

// Every slot builds its own Session, so windows, card texts and files start fresh each time; some
// slots also set AppProps() fields and the Fncts::DrapMenu flag directly before opening the
// window.
class WinChiAffTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A user opens a card's table, types a formula, sees the amount and the
    // total, closes, and sees the amounts in the card list.
    void formulaTypedAndSeenInTheCardList()
    {
        Session s;
        // This is the baseline before the window opens: card 0's list shows "1 000" and "500", and
        // closing must change the first cell.
        QCOMPARE(s.listCells(0), QStringList({"1 000", "500"}));
        // s.open(0) opens the revenue window for card 0 and hands back that window; a null pointer
        // here would stop the test at the next check.
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Chiffre d'affaires : Alpha"));
        QVERIFY(s.window->SegButtChiAff()->isChecked());
        // Three columns, and the total line at row 1, so row 0 is the only data line and any
        // change to it must show up at once in row 1.
        QCOMPARE(w->table().columnCount(), 3);
        QCOMPARE(w->table().LignDuTotal, 1);

        // The formula works out as 1200*3 = 3600, plus 150 gives 3750, shown with a space between
        // thousands as "3 750", in both the edited cell and the total.
        w->ListboxChiAff_CellAction(0, 1, QStringLiteral("=1200*3+150"));
        QCOMPARE(w->table().cell(0, 1), QStringLiteral("3 750"));
        QCOMPARE(w->table().cell(1, 1), QStringLiteral("3 750"));

        QVERIFY(w->close());
        // Closing clears the single instance, and the main window's segment button, checked while
        // the window was open, is released.
        QVERIFY(!WinChiAff::instance());
        QVERIFY(!s.window->SegButtChiAff()->isChecked());
        QCOMPARE(s.listCells(0), QStringList({"3 750", "500"}));
        // In the stored text the total line comes first, then "Conseil", with tab-separated cells;
        // the file on disk holds the same text plus a final newline.
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t3 750\t500\nConseil\t3 750\t500"));
        QFile f(s.revenueFile(QStringLiteral("Alpha")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("2026-1\t3 750\t500\nConseil\t3 750\t500\n"));
        // Saving at closing plays the "Msg" sound once, and the column widths are remembered as
        // the text "100, 80".
        QCOMPARE(s.platform->sounds.played, QStringList({"Msg"}));
        QCOMPARE(AppProps().LargeColListChiAff, QStringLiteral("100, 80"));
    }

    void anotherCardSavesTheFirst()
    {
        // Editing column 2 and then opening card 1 reuses the same window rather than making a new
        // one, and saves card 0's table before Beta's is loaded.
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        w->ListboxChiAff_CellAction(0, 2, QStringLiteral("700"));
        s.window->OuvrChiAff(1, true, false);
        QCOMPARE(WinChiAff::instance(), w);
        // Only the second amount changed, to 700, so the total follows it while the first amount
        // stays at 1 000.
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t1 000\t700\nConseil\t1 000\t700"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Chiffre d'affaires : Beta"));
        QCOMPARE(w->table().rowCount(), 1);
    }

    void newCardIsNeverSaved()
    {
        Session s;
        // NoFiche set to -1 opens the window for a card that has no stored row; the title then
        // shows "\Nouvelle Fiche\" between backslashes.
        s.window->NoFiche = -1;
        s.window->revenuePort.show();
        WinChiAff* w = WinChiAff::instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Chiffre d'affaires : \\Nouvelle Fiche\\"));
        // Opening for such a card beeps once and shows one warning box saying that the amounts
        // will not be kept.
        QCOMPARE(s.platform->sounds.beeps, 1);
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QVERIFY(s.platform->dialogs.boxes.first().text.startsWith(
            QStringLiteral("Les chiffres d'affaires ne seront pas sauvegardés")));
        w->ListboxChiAff_CellAction(0, 1, QStringLiteral("5"));
        QVERIFY(w->close());
        // Closing after an edit beeps a second time, and the @@_ChiAff folder is never created.
        QCOMPARE(s.platform->sounds.beeps, 2);
        QVERIFY(!QFile::exists(s.db + QStringLiteral("/@@_ChiAff")));
    }

    void busyProgramKeepsTheWindowOpen()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        // With DrapMenu false the close is refused with a beep and the same window stays open;
        // EnableButtons then greys the add and ChAfWM buttons.
        Fncts::DrapMenu = false;
        QVERIFY(!w->close());
        QCOMPARE(WinChiAff::instance(), w);
        QCOMPARE(s.platform->sounds.beeps, 1);
        w->EnableButtons();
        QVERIFY(!w->button(QStringLiteral("PushButtAddChiAff"))->isEnabled());
        QVERIFY(!w->button(QStringLiteral("PushButtChAfWM"))->isEnabled());
        // With DrapMenu true again, adding is enabled, and deleting is enabled only while the
        // table has more than one row.
        Fncts::DrapMenu = true;
        w->EnableButtons();
        QVERIFY(w->button(QStringLiteral("PushButtAddChiAff"))->isEnabled());
        QCOMPARE(w->button(QStringLiteral("PushButtDelChiAff"))->isEnabled(), w->table().rowCount() > 1);
        QVERIFY(w->close());
    }

    // Return starts editing the first amount of the first line under a total
    // line kept first, and of the first line otherwise.
    void returnKey()
    {
        Session s;
        // PosTotChiAff 0 keeps the total line at row 0, so Return must start editing row 1, column
        // 1, the first amount of the first data line.
        AppProps().PosTotChiAff = 0;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(std::make_pair(w->table().LBchiaffLign, w->table().LBchiaffCol), std::make_pair(1, 1));
        // Tab is not handled by the window's key handler, and neither key makes a beep.
        QVERIFY(!w->Event_KeyDown(Qt::Key_Tab));
        QCOMPARE(s.platform->sounds.beeps, 0);
    }

    void revealButton()
    {
        // Card 1, Beta, has no revenue file yet, so the first click on the reveal button only
        // beeps.
        Session s;
        WinChiAff* w = s.open(1);
        QVERIFY(w);
        QPushButton* reveal = w->button(QStringLiteral("PushButtRevelFich"));
        reveal->click();
        QCOMPARE(s.platform->sounds.beeps, 1); // no revenue file yet
        w->ListboxChiAff_CellAction(0, 1, QStringLiteral("42"));
        // Typing 42 and clicking ChAfWM writes Beta's revenue file without closing the window.
        w->button(QStringLiteral("PushButtChAfWM"))->click();
        QVERIFY(QFile::exists(s.revenueFile(QStringLiteral("Beta"))));
        // Once the file exists, a plain click reveals it on the desktop; with Alt held the same
        // button opens the file instead, and neither click beeps.
        reveal->click();
        QCOMPARE(s.platform->desktop.revealed, QStringList({s.revenueFile(QStringLiteral("Beta"))}));
        s.platform->keys.altDown = true;
        reveal->click();
        QCOMPARE(s.platform->desktop.openedFiles, QStringList({s.revenueFile(QStringLiteral("Beta"))}));
        QCOMPARE(s.platform->sounds.beeps, 1);
    }

    void blockingLabels()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        // Exactly two labels have names starting with LabBlockUI: index 0 carries the bare name
        // and index 1 the name with a trailing 1.
        QList<QLabel*> labels;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->objectName().startsWith(QStringLiteral("LabBlockUI")))
                labels << l;
        QCOMPARE(labels.size(), 2);
        QCOMPARE(w->LabBlockUI(0)->objectName(), QStringLiteral("LabBlockUI"));
        QCOMPARE(w->LabBlockUI(1)->objectName(), QStringLiteral("LabBlockUI1"));
        // Each label starts hidden, holds a single space, and sits at 16 by 16 in the top-left
        // corner.
        for (int i = 0; i < 2; ++i) {
            QLabel* l = w->LabBlockUI(i);
            QVERIFY(!l->isVisible());
            QCOMPARE(l->text(), QStringLiteral(" "));
            QCOMPARE(l->geometry(), QRect(0, 0, 16, 16));
        }
        // Resizing the window leaves the second label where it was.
        w->resize(600, 300);
        QCOMPARE(w->LabBlockUI(1)->geometry(), QRect(0, 0, 16, 16));
    }

    void rectangleIsCheckedAndKept()
    {
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        // The rectangle kept is the content's, under the menu bar.
        const int bar = w->menuWidget()->sizeHint().height();
        QVERIFY(bar > 0);
        // With nothing stored, the window opens on the fallback rectangle at 300, 200 and 400
        // wide, and that rectangle is written back to WchiaffCoord at once.
        const QRect fallback = w->defaultRect();
        QCOMPARE(fallback.topLeft(), QPoint(300, 200));
        QCOMPARE(fallback.width(), 400);
        QCOMPARE(AppProps().WchiaffCoord, (AppProperties::Rect16{300, 200, 400, qint16(fallback.height())}));
        // The window's own geometry is taller than the stored rectangle by the height of the menu
        // bar.
        QCOMPARE(w->geometry(), QRect(300, 200, 400, fallback.height() + bar));
        // After the user sets a content height of 170 under the bar, closing stores 170, and
        // reopening adds the bar's height back.
        w->setGeometry(100, 40, 420, 170 + bar);
        QVERIFY(w->close());
        QCOMPARE(AppProps().WchiaffCoord, (AppProperties::Rect16{100, 40, 420, 170}));
        w = s.open(0);
        QCOMPARE(w->geometry(), QRect(100, 40, 420, 170 + bar));
    }

    void storedRectangles_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("used");
        // The fallback is 300, 200, 400 by 180, the same value passed to the check below.
        const QRect fallback(300, 200, 400, 180);
        // An all-zero rectangle counts as never stored, and the fallback is used.
        QTest::newRow("never stored") << QRect(0, 0, 0, 0) << fallback;
        // A top of 19 is refused where 40 is kept, and a left edge of -1 is refused.
        QTest::newRow("top 19") << QRect(10, 19, 400, 200) << fallback;
        QTest::newRow("left -1") << QRect(-1, 40, 400, 200) << fallback;
        // Width 359 and height 107 each fall one pixel short of the 360 by 108 minimum, and each
        // brings back the fallback.
        QTest::newRow("too narrow") << QRect(10, 40, 359, 200) << fallback;
        QTest::newRow("too low") << QRect(10, 40, 400, 107) << fallback;
        // A left edge of 1300 lies beyond the 1280-wide screen, while 880 + 400 = 1280 ends
        // exactly on the screen's right edge and is kept as stored.
        QTest::newRow("on a second screen") << QRect(1300, 40, 400, 200) << fallback;
        QTest::newRow("right edge on the screen's") << QRect(880, 40, 400, 200) << QRect(880, 40, 400, 200);
    }
    void storedRectangles()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, used);
        // CheckedRevenueRect takes the stored rectangle, the minimum size, the screen size and the
        // fallback, and returns the rectangle the window will use.
        QCOMPARE(revenue::CheckedRevenueRect(stored, QSize(360, 108), QSize(1280, 800), QRect(300, 200, 400, 180)),
                 used);
    }

    // At its default size the window shows the heading, three lines and the
    // total line; a line added with "+" is scrolled to, wherever it goes.
    void defaultSizeShowsThreeLinesAndTheTotal_data()
    {
        QTest::addColumn<int>("totalPlace");
        // Each row is the PosTotChiAff value set before the window opens.
        QTest::newRow("total line last") << 2;
        QTest::newRow("total line where the user put it") << 1;
    }
    void defaultSizeShowsThreeLinesAndTheTotal()
    {
        QFETCH(int, totalPlace);
        Session s;
        AppProps().PosTotChiAff = qint16(totalPlace);
        // Three data lines A, B and C hold 1, 2 and 3, and the total line holds 6 = 1 + 2 + 3 in
        // each of its three amount columns.
        s.window->T.CP_ChiAff[0] = QStringLiteral("2026-3\t6\t6\t6\nA\t1\t1\t1\nB\t2\t2\t2\nC\t3\t3\t3");
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        ListBox* list = w->ListboxChiAff();
        QCOMPARE(list->rowCount(), 4);
        // A cell counts as shown only when its whole visual rectangle lies inside the viewport, so
        // a half-hidden line fails.
        auto shown = [list](int row) {
            return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 1)));
        };
        QVERIFY(list->horizontalHeader()->isVisible());
        for (int row = 0; row < 4; ++row)
            QVERIFY2(shown(row), qPrintable(QString::number(row)));
        // With either PosTotChiAff value the total line is row 3 when the window opens.
        QVERIFY(w->table().isTotalRow(3));
        // Each "+" click adds one line and puts it into editing, and the line being edited,
        // wherever it was put, must be in view.
        for (int added = 1; added <= 3; ++added) {
            w->button(QStringLiteral("PushButtAddChiAff"))->click();
            QCOMPARE(list->rowCount(), 4 + added);
            const int row = w->table().LBchiaffLign;
            QVERIFY(list->isEditing());
            QVERIFY2(shown(row), qPrintable(QString::number(row)));
        }
    }

    // A failed save at closing keeps the window and what was typed, and says
    // why; the user goes back to the table (the next close saves again) or
    // closes without saving.
    void failedSaveAtClosing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("leave");
        // The leave column says whether the user then closes without saving; if it is false, the
        // obstacle is removed and the window is closed again.
        QTest::newRow("revenue folder is a file, then mended")
            << "folder file" << "« @@_ChiAff » n'est pas un dossier" << false;
        QTest::newRow("revenue folder is a file, closed without saving")
            << "folder file" << "« @@_ChiAff » n'est pas un dossier" << true;
        QTest::newRow("revenue folder is a link") << "folder link" << "« @@_ChiAff » est un lien symbolique" << true;
        QTest::newRow("file name taken by a folder, then mended")
            << "file folder" << "« @@_ChiAff/Alpha_$.txt » n'est pas un fichier ordinaire" << false;
        QTest::newRow("read-only revenue file, then mended")
            << "file read-only" << "« @@_ChiAff/Alpha_$.txt » est protégé en écriture." << false;
        QTest::newRow("another user's revenue file in a shared folder")
            << "file shared" << "« @@_ChiAff/Alpha_$.txt » ne peut pas être remplacé" << true;
    }
    void failedSaveAtClosing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        QFETCH(bool, leave);
        Session s;
        // The card's stored text is kept so the test can check that a failed save leaves it as it
        // was.
        const QString stored = s.window->T.CP_ChiAff.at(0);
        const QString folder = QDir(s.db).filePath(QStringLiteral("@@_ChiAff"));
        // The link case points the revenue folder at Ailleurs, so a write that followed the link
        // would leave a file in that folder.
        const QString elsewhere = s.tmp.filePath(QStringLiteral("Ailleurs"));
        QVERIFY(QDir().mkpath(elsewhere));
        if (obstacle == "folder file")
            QVERIFY(cardtest::writeBytes(folder, "x"));
        else if (obstacle == "folder link")
            QVERIFY(QFile::link(elsewhere, folder));
        else if (obstacle == "file read-only")
            QVERIFY(QDir().mkpath(folder) &&
                    cardtest::writeBytes(s.revenueFile(QStringLiteral("Alpha")), stored.toUtf8() + '\n') &&
                    QFile::setPermissions(s.revenueFile(QStringLiteral("Alpha")), QFileDevice::ReadOwner));
        else if (obstacle == "file folder")
            QVERIFY(QDir().mkpath(s.revenueFile(QStringLiteral("Alpha"))));
        // In the shared case the file is handed to another user; when the helper cannot do that,
        // the case is skipped rather than failed.
        std::unique_ptr<merovant_test::SharedFolder> shared;
        if (obstacle == "file shared") {
            QVERIFY(QDir().mkpath(folder) &&
                    cardtest::writeBytes(s.revenueFile(QStringLiteral("Alpha")), stored.toUtf8() + '\n'));
            shared = std::make_unique<merovant_test::SharedFolder>(folder);
            if (!shared->ok())
                QSKIP("giving a folder to another user takes the super-user's rights");
            QVERIFY(shared->giveAway(s.revenueFile(QStringLiteral("Alpha"))));
        }
        // The bytes read before the window opens are checked again after each refused save.
        const QByteArray revenueBefore = cardtest::readBytes(s.revenueFile(QStringLiteral("Alpha")));
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        w->ListboxChiAff_CellAction(0, 1, QStringLiteral("4321"));

        // The queued answer 1 picks "Revenir": the close returns false and the window keeps "4
        // 321" both in its table and in the list on screen.
        s.platform->dialogs.answers << 1; // "Revenir"
        QVERIFY(!w->close());
        QCOMPARE(WinChiAff::instance(), w);
        QCOMPARE(w->table().cell(0, 1), QStringLiteral("4 321"));
        QCOMPARE(w->ListboxChiAff()->cellText(0, 1), QStringLiteral("4 321"));
        // The card text in the main window stays as it was until a save succeeds.
        QCOMPARE(s.window->T.CP_ChiAff.at(0), stored);
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        const platform::MessageBoxSpec box = s.platform->dialogs.boxes.first();
        QVERIFY2(box.text.startsWith(QStringLiteral("Les chiffres d'affaires n'ont pas pu être enregistrés.")),
                 qPrintable(box.text));
        // The single box starts with the failure sentence, names the obstacle, and offers
        // "Revenir" and "Ne pas enregistrer"; no plain message is shown as well.
        QVERIFY2(box.text.contains(cause), qPrintable(box.text));
        QCOMPARE(box.action, QStringLiteral("Revenir"));
        QCOMPARE(box.cancel, QStringLiteral("Ne pas enregistrer"));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());

        if (leave) {
            // Answer 2 closes without saving: the card text, the revenue file and the linked
            // folder all stay untouched, after a second box.
            s.platform->dialogs.answers << 2; // "Ne pas enregistrer"
            QVERIFY(w->close());
            QVERIFY(!WinChiAff::instance());
            QCOMPARE(s.platform->dialogs.boxes.size(), 2);
            QCOMPARE(s.window->T.CP_ChiAff.at(0), stored);
            QVERIFY(!QFile::exists(QDir(elsewhere).filePath(QStringLiteral("Alpha_$.txt"))));
            QCOMPARE(cardtest::readBytes(s.revenueFile(QStringLiteral("Alpha"))), revenueBefore);
            return;
        }
        // A read-only file is first shown to be unchanged, then made writable again; the other
        // cases remove the plain file or the folder that blocked the save.
        if (obstacle == "file read-only") {
            QCOMPARE(cardtest::readBytes(s.revenueFile(QStringLiteral("Alpha"))), revenueBefore);
            QVERIFY(QFile::setPermissions(s.revenueFile(QStringLiteral("Alpha")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            QVERIFY(obstacle == "folder file" ? QFile::remove(folder)
                                              : QDir(s.revenueFile(QStringLiteral("Alpha"))).removeRecursively());
        }
        // With the obstacle gone, the next close saves without asking, so the box count stays at
        // 1, and the file, the card text and the list all show 4 321.
        QVERIFY(w->close());
        QVERIFY(!WinChiAff::instance());
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QCOMPARE(s.window->T.CP_ChiAff.at(0), QStringLiteral("2026-1\t4 321\t500\nConseil\t4 321\t500"));
        QCOMPARE(cardtest::readBytes(s.revenueFile(QStringLiteral("Alpha"))),
                 QByteArray("2026-1\t4 321\t500\nConseil\t4 321\t500\n"));
        QCOMPARE(s.listCells(0), QStringList({"4 321", "500"}));
    }

    // A revenue text that cannot be read whole is told when the window opens
    // and never saved over its file: closed untouched quietly, edited after
    // the question.
    void damagedTextIsNeverSaved_data()
    {
        QTest::addColumn<QString>("text");
        // These texts cannot be read whole: bad year forms, and an amount too large for 64 bits.
        QTest::newRow("year 1025") << QStringLiteral("1025-1\t100\nA\t100");
        QTest::newRow("year 5") << QStringLiteral("5-1\t100\nA\t100");
        QTest::newRow("year 20 of 20-25-1") << QStringLiteral("20-25-1\t100\nA\t100");
        QTest::newRow("amount beyond 64 bits") << QStringLiteral("2026-1\t1\nA\t99999999999999999999");
    }
    void damagedTextIsNeverSaved()
    {
        QFETCH(QString, text);
        Session s;
        s.window->T.CP_ChiAff[0] = text;
        QVERIFY(QDir().mkpath(QDir(s.db).filePath(QStringLiteral("@@_ChiAff"))));
        const QByteArray bytes = text.toUtf8() + '\n';
        // The file on disk holds the same damaged text, so the test can check its bytes after each
        // close.
        QVERIFY(cardtest::writeBytes(s.revenueFile(QStringLiteral("Alpha")), bytes));
        auto& boxes = s.platform->dialogs.boxes;
        // The first pass closes without edits, the second after one; both passes must leave the
        // file bytes and the card text as they were.
        for (bool edited : {false, true}) {
            boxes.clear();
            WinChiAff* w = s.open(0);
            QVERIFY(w);
            // Opening shows one box saying the amounts could not be read whole and that
            // Alpha_$.txt stays as it is.
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().text.contains(QStringLiteral("n'ont pas pu être lus en entier")),
                     qPrintable(boxes.first().text));
            QVERIFY(boxes.first().text.contains(QStringLiteral("« Alpha_$.txt » reste tel quel")));
            if (edited) {
                w->ListboxChiAff_CellAction(0, 1, QStringLiteral("5"));
                // After an edit, answer 1 turns the first close back to the table and answer 2
                // then closes without saving, making three boxes in all.
                s.platform->dialogs.answers << 1 << 2; // "Revenir", then "Ne pas enregistrer"
                QVERIFY(!w->close());
                QCOMPARE(boxes.size(), 2);
                QCOMPARE(boxes.last().cancel, QStringLiteral("Ne pas enregistrer"));
            }
            QVERIFY(w->close());
            QVERIFY(!WinChiAff::instance());
            // Closing untouched asks nothing, so only the box from opening is counted.
            QCOMPARE(boxes.size(), edited ? 3 : 1);
            QCOMPARE(cardtest::readBytes(s.revenueFile(QStringLiteral("Alpha"))), bytes);
            QCOMPARE(s.window->T.CP_ChiAff.at(0), text);
        }
    }

    // Looked at by a person: set MEROVANT_SHOTS to a folder to get a picture.
    void screenshot()
    {
        // When the variable is empty the test is skipped, so normal runs write no pictures.
        const QString folder = qEnvironmentVariable("MEROVANT_SHOTS");
        if (folder.isEmpty())
            QSKIP("MEROVANT_SHOTS not set");
        Session s;
        WinChiAff* w = s.open(0);
        QVERIFY(w);
        QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("WinChiAff.png"))));
        // The second picture shows the window at width 360 and its minimum hinted height.
        w->resize(360, w->minimumSizeHint().height());
        QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("WinChiAff_min.png"))));
    }
};

MEROVANT_TEST(WinChiAffTest)

#include "tst_winchiaff.moc"
