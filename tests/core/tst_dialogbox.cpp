/*
 * Checks the dialog layer over the scripted fakes: MyDialogBox's shown text, captions, icon and
 * returned answer, the internal-error message an empty action caption raises first, the busy and
 * dialog flags held around every dialog even when one throws, where the file choosers start and
 * what they are told, and Pause against a fake clock.
 */
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "core/DialogBox.h"
#include "core/Flags.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using merovant_test::testPlatform;

class TestDialogBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fresh fakes for every function and data row.
    void init() { merovant_test::installTestPlatform(); }

    void captionsAndAnswer_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<int>("expected");

        // The answer queued for the box is what MyDialogBox returns, 0 when the box closes without
        // a button.
        QTest::newRow("one button") << "X" << "" << "Ok" << "" << "" << 1 << "X" << 1;
        QTest::newRow("three buttons, cancel") << "X" << "" << "Oui" << "Non" << "Stop" << 2 << "X" << 2;
        QTest::newRow("three buttons, alternate") << "X" << "" << "Oui" << "Non" << "Stop" << 3 << "X" << 3;
        QTest::newRow("action and alternate") << "X" << "" << "Remplacer" << "" << "Passer" << 3 << "X" << 3;
        QTest::newRow("closed without a button") << "X" << "" << "Ok" << "Annuler" << "" << 0 << "X" << 0;
        // Message "X" and explanation "Y" are shown as X, end of line, a space, end of line, Y.
        QTest::newRow("message and explanation") << "X" << "Y" << "Ok" << "" << "" << 1 << QString("X") + platform::platformEol() + " " + platform::platformEol() + "Y" << 1;
        QTest::newRow("explanation alone") << "" << "Y" << "Ok" << "" << "" << 1 << "Y" << 1;
        // With nothing to say the box still shows a single space.
        QTest::newRow("nothing to say") << "" << "" << "Ok" << "" << "" << 1 << " " << 1;
    }
    void captionsAndAnswer()
    {
        QFETCH(QString, message);
        QFETCH(QString, explanation);
        QFETCH(QString, action);
        QFETCH(QString, cancel);
        QFETCH(QString, alternate);
        QFETCH(int, pressed);
        QFETCH(QString, shownText);
        QFETCH(int, expected);
        auto& dlg = testPlatform().dialogs;
        dlg.answers = {pressed};
        // The last argument picks the icon; 2 gives the question icon.
        QCOMPARE(Fncts::MyDialogBox(message, explanation, action, cancel, alternate, 2), expected);
        QCOMPARE(dlg.boxes.size(), 1);
        const auto& box = dlg.boxes.first();
        QCOMPARE(box.text, shownText);
        QCOMPARE(box.action, action);
        QCOMPARE(box.cancel, cancel);
        QCOMPARE(box.alternate, alternate);
        // A non-empty action caption raises no internal-error message.
        QVERIFY(dlg.plainMessages.isEmpty());
    }

    void iconKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("note") << 0 << int(platform::DialogIcon::Note);
        QTest::newRow("caution") << 1 << int(platform::DialogIcon::Caution);
        QTest::newRow("question") << 2 << int(platform::DialogIcon::Question);
        QTest::newRow("stop") << 3 << int(platform::DialogIcon::Stop);
        // Any kind outside 0 to 3, negative ones too, gets no icon.
        QTest::newRow("unknown") << 7 << int(platform::DialogIcon::None);
        QTest::newRow("negative") << -1 << int(platform::DialogIcon::None);
    }
    void iconKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        Fncts::MyDialogBox("m", "", "Ok", "", "", kind);
        QCOMPARE(int(testPlatform().dialogs.boxes.first().icon), icon);
    }

    void emptyActionReportsInternalErrorFirst()
    {
        auto& dlg = testPlatform().dialogs;
        QStringList order;
        // Each entry records boxes/messages while something is shown, after the fake has logged
        // it: "0/1" means the error message was up before any box.
        dlg.whileShown = [&] { order << QString::number(dlg.boxes.size()) + "/" + QString::number(dlg.plainMessages.size()); };
        dlg.answers = {1};
        // The dialog still shows with its empty action and returns the queued answer.
        QCOMPARE(Fncts::MyDialogBox("m", "", "", "", "", 0), 1);
        QCOMPARE(dlg.plainMessages.size(), 1);
        QVERIFY(dlg.plainMessages.first().contains("My DialogBox, BtnAct = ''"));
        // The error box came before the dialog itself.
        QCOMPARE(order, (QStringList{"0/1", "1/1"}));
        QVERIFY(dlg.boxes.first().action.isEmpty());
    }

    // The idle flag comes back to what it was, the dialog flag goes down; while
    // the box is up the program is busy and a dialog is up.
    void flagsAroundEveryDialog_data()
    {
        QTest::addColumn<bool>("idleBefore");
        QTest::addColumn<int>("which");
        // Eight rows: idle or busy beforehand, times the four dialog kinds callDialog knows.
        for (bool idle : {true, false})
            for (int which = 0; which < 4; ++which)
                QTest::addRow("%s, %s", idle ? "idle" : "busy",
                              std::array{"box", "load", "save", "folder"}[which])
                    << idle << which;
    }
    void flagsAroundEveryDialog()
    {
        QFETCH(bool, idleBefore);
        QFETCH(int, which);
        auto& dlg = testPlatform().dialogs;
        // sawMenu starts true and sawDiag false, so a whileShown that never ran fails both checks.
        bool sawMenu = true, sawDiag = false;
        dlg.whileShown = [&] {
            sawMenu = Fncts::DrapMenu;
            sawDiag = Fncts::DrapDiagBox;
        };
        Fncts::DrapMenu = idleBefore;
        callDialog(which);
        QVERIFY(!sawMenu);
        QVERIFY(sawDiag);
        QCOMPARE(Fncts::DrapMenu, idleBefore);
        QVERIFY(!Fncts::DrapDiagBox);
    }
    void flagsRestoredWhenTheDialogFails_data() { flagsAroundEveryDialog_data(); }
    void flagsRestoredWhenTheDialogFails()
    {
        QFETCH(bool, idleBefore);
        QFETCH(int, which);
        // The throw comes from inside the shown dialog; the flags must be put back as the
        // exception passes out through the dialog call.
        testPlatform().dialogs.whileShown = [] { throw std::runtime_error("dialog failed"); };
        Fncts::DrapMenu = idleBefore;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, callDialog(which));
        QCOMPARE(Fncts::DrapMenu, idleBefore);
        QVERIFY(!Fncts::DrapDiagBox);
    }

    void chooserStartFolder_data()
    {
        QTest::addColumn<QString>("initial");       // relative to the temporary folder; "-" none
        QTest::addColumn<bool>("forSave");
        QTest::addColumn<QString>("suggested");
        // relative to the temporary folder; "~": the home folder, "~/Documents"
        // its documents folder, made for the row
        QTest::addColumn<QString>("expectFolder");
        QTest::addColumn<QString>("expectName");

        // Without a start item the chooser opens in the home's Documents folder, or in the home
        // itself when there is none.
        QTest::newRow("none: documents") << "-" << false << "" << "~/Documents" << "";
        QTest::newRow("none, no documents folder: home") << "-" << false << "" << "~" << "";
        QTest::newRow("existing folder") << "base" << true << "" << "base" << "";
        QTest::newRow("existing file, load") << "base/liste.txt" << false << "" << "base" << "";
        // For a save the file's name is suggested without its last extension; a load suggests no
        // name.
        QTest::newRow("existing file, save: name less extension") << "base/liste.txt" << true << "" << "base" << "liste";
        QTest::newRow("missing file, save") << "base/perdu.kml" << true << "" << "base" << "perdu";
        QTest::newRow("caller's name wins") << "base/liste.txt" << true << "Merovant_Exp" << "base" << "Merovant_Exp";
        // Only the last extension goes: a.b.txt gives a.b.
        QTest::newRow("name with two dots") << "base/a.b.txt" << true << "" << "base" << "a.b";
        QTest::newRow("name without extension") << "base/notes" << true << "" << "base" << "notes";
        // A path that does not exist starts the chooser in its parent folder.
        QTest::newRow("missing folder: its parent") << "base/disparu" << false << "" << "base" << "";
        QTest::newRow("root is a folder") << "/" << false << "" << "/" << "";
    }
    void chooserStartFolder()
    {
        QFETCH(QString, initial);
        QFETCH(bool, forSave);
        QFETCH(QString, suggested);
        QFETCH(QString, expectFolder);
        QFETCH(QString, expectName);
        // Each row gets its own HOME, so "~" means world.home() and the Documents folder made for
        // one row is gone for the next.
        merovant_test::ProgramHome world;
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("base");
        // Opening for writing creates each listed file, empty.
        for (const char* f : {"base/liste.txt", "base/a.b.txt", "base/notes"}) {
            QFile file(tmp.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (expectFolder == "~/Documents")
            QVERIFY(QDir(world.home()).mkpath("Documents"));
        // Maps the table's paths: "~" to the home folder, an absolute path as is, anything else
        // under tmp.
        auto abs = [&](const QString& rel) {
            if (rel.startsWith('~'))
                return world.home() + rel.mid(1);
            return rel.startsWith('/') ? rel : tmp.filePath(rel);
        };
        const QString item = initial == "-" ? QString() : abs(initial);
        const auto start = Fncts::ChooserStartFor(item, forSave, suggested);
        // cleanPath on both sides, so separators and trailing slashes do not decide the
        // comparison.
        QCOMPARE(QDir::cleanPath(start.folder), QDir::cleanPath(abs(expectFolder)));
        QCOMPARE(start.suggestedName, expectName);
    }

    void choosersPassTitleFilterAndAnswer()
    {
        QTemporaryDir tmp;
        auto& dlg = testPlatform().dialogs;
        // Answers for the next two choosers in order; the empty path stands for a cancelled one.
        dlg.paths = {tmp.filePath("export.kml"), QString()};
        QCOMPARE(Fncts::MyDialogSave(tmp.filePath("old.kml"), "Titre", "kml", "Merovant_Kml"),
                 tmp.filePath("export.kml"));
        QCOMPARE(Fncts::MyDialogLoad(QString(), "Choisir", "text"), QString()); // cancelled
        QCOMPARE(dlg.choosers.size(), 2);
        QCOMPARE(dlg.choosers[0].kind, platform::ChooserSpec::Kind::SaveFile);
        QCOMPARE(dlg.choosers[0].title, QString("Titre"));
        // The caller's suggested name goes to the chooser unchanged.
        QCOMPARE(dlg.choosers[0].suggestedName, QString("Merovant_Kml"));
        QCOMPARE(dlg.choosers[0].nameFilters.size(), 1);
        // The kind "kml" yields a *.kml filter and "text" a *.txt one.
        QVERIFY(dlg.choosers[0].nameFilters.first().contains("*.kml"));
        QVERIFY(dlg.choosers[1].nameFilters.first().contains("*.txt"));
        QCOMPARE(dlg.choosers[0].defaultSuffix, QString("kml"));
        QVERIFY(dlg.choosers[1].defaultSuffix.isEmpty()); // only a save chooser adds one
        Fncts::MyDialogLoad(QString(), "Choisir", "any");
        QVERIFY(dlg.choosers[2].nameFilters.isEmpty()); // every file offered
        Fncts::MyDialogFolder(tmp.path(), "Dossier");
        QCOMPARE(dlg.choosers[3].kind, platform::ChooserSpec::Kind::Folder);
        QVERIFY(dlg.choosers[3].nameFilters.isEmpty());
    }

    void pauseWaitsItsTicks()
    {
        // With the fake clock, Pause(n) is expected to move the ticks by exactly n, and Pause(0)
        // not at all.
        platform::FakeClock clock;
        platform::Clock::setInstance(&clock);
        const qint64 t0 = clock.ticks();
        Fncts::Pause(0);
        QCOMPARE(clock.ticks(), t0);
        Fncts::Pause(10);
        QCOMPARE(clock.ticks(), t0 + 10);
        // Puts the real clock back; if a comparison above fails first, the next init's fresh
        // platform also clears the clock.
        platform::Clock::setInstance(nullptr);
    }

private:
    // Opens one dialog by index, matching the names in the flags tables: 0 a box, 1 a load
    // chooser, 2 a save chooser, anything else a folder chooser.
    void callDialog(int which)
    {
        switch (which) {
        case 0: Fncts::MyDialogBox("m", "", "Ok", "Annuler", "", 1); break;
        case 1: Fncts::MyDialogLoad(QString(), "t", "text"); break;
        case 2: Fncts::MyDialogSave(QString(), "t", "text", "n"); break;
        default: Fncts::MyDialogFolder(QString(), "t"); break;
        }
    }
};

MEROVANT_TEST(TestDialogBox)
#include "tst_dialogbox.moc"
