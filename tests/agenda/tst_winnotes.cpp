// The notes window as the user meets it: what it shows of the notes file,
// when it writes it back, where it opens, and that typed text is never lost
// when it cannot be written.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/NotesFile.h"
#include "agenda/WinNotes.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/AppQuit.h"
#include "core/Flags.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using agenda::WinNotes;

namespace {

// Only builds the path of the notes file inside db's @@_Settings folder; nothing on disk is
// touched or checked here.
QString notesFile(const QString& db) { return QDir(db).filePath(QStringLiteral("@@_Settings/Notes.txt")); }

// Creates @@_Settings, then writes the bytes. The && stops early, so no write is tried when the
// folder cannot be made, and a failure of either step returns false.
bool writeNotes(const QString& db, const QByteArray& bytes)
{
    return QDir().mkpath(QDir(db).filePath(QStringLiteral("@@_Settings"))) &&
           cardtest::writeBytes(notesFile(db), bytes);
}

// Opens the window on the database db, as the Window menu does.
WinNotes* openOn(const QString& db)
{
    // The database folder must be set before Afficher(). databaseChangedWhileOpen shows that the
    // window keeps the folder it opened on, so changing DossBdD afterwards does not redirect it. A
    // null return lets the caller's QVERIFY(w) fail cleanly.
    AppProps().DossBdD = db;
    WinNotes* w = WinNotes::Afficher();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// Closes it with its close box; true when it closed.
bool closeBox(WinNotes* w)
{
    // close() can return true while the deletion is still pending. Flushing the DeferredDelete
    // events makes the QPointer go null only if the window really deleted itself, so both
    // conditions are required for true.
    QPointer<WinNotes> p(w);
    const bool closed = w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed && !p;
}

} // namespace

// Every test reaches the window through WinNotes::Afficher() and WinNotes::instance(), and init
// and cleanup run around each test, so no window or preference leaks from one test into the next.
class TestWinNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The test platform records dialogs and beeps and answers dialogs from a queue, which
        // later tests fill before closing.
        merovant_test::installTestPlatform();
        // Resetting the properties clears any stored rectangle, database folder and DpWinNotes
        // left by the previous test.
        AppProps() = AppProperties();
        // DrapMenu true is the idle state; with false, busyCloseIsRefused shows that a close is
        // refused with a beep.
        Fncts::DrapMenu = true;
    }
    void cleanup()
    {
        // Runs only if a failed test left the window open. Putting AncTexte() back into the text
        // area and setting DrapMenu to true lets close() go through. The explicit delete removes
        // the window even if close() still refused.
        if (WinNotes* w = WinNotes::instance()) {
            Fncts::DrapMenu = true;
            w->TextAreaNotes()->setPlainText(w->AncTexte());
            w->close();
            delete w;
        }
    }

    // What is shown always ends with one line end; notes left untouched are
    // never written, whatever the file's own line ends.
    void untouchedNotesAreNeverWritten_data()
    {
        // The text shown collapses any run of final line ends to one, turns CRLF into LF and adds
        // a final LF when missing. For example, "a\n\n\n" shows as "a\n", and an empty file shows
        // "\n".
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one final LF") << QByteArray("a\nb\n") << "a\nb\n";
        QTest::newRow("no final LF") << QByteArray("a\nb") << "a\nb\n";
        QTest::newRow("several final LFs") << QByteArray("a\n\n\n") << "a\n";
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
        QTest::newRow("empty file") << QByteArray() << "\n";
    }
    void untouchedNotesAreNeverWritten()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir db;
        QVERIFY(writeNotes(db.path(), file));
        // An old modification time lets the test catch any rewrite, even one that writes back
        // identical bytes.
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        {
            QFile f(notesFile(db.path()));
            // setFileTime needs an open file; the scope closes it before the window reads the
            // file.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        QTEST(w->TextAreaNotes()->toPlainText(), "shown");
        // DpWinNotes is true while the window is open and false once it has closed.
        QVERIFY(AppProps().DpWinNotes);
        QVERIFY(closeBox(w));
        QVERIFY(!AppProps().DpWinNotes);
        // Both the bytes and the modification time are unchanged, even where the shown text
        // differs from the file, as in the CRLF and no-final-LF rows.
        QCOMPARE(cardtest::readBytes(notesFile(db.path())), file);
        QCOMPARE(QFileInfo(notesFile(db.path())).lastModified(), old);
    }

    void editsAreWritten_data()
    {
        // Qt's data columns have no null value, so "-" marks that no file exists before the test
        // and, in the written column, that none exists after the close.
        QTest::addColumn<QByteArray>("file"); // "-" for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written"); // "-" for no file
        // Empty text with no file creates nothing, not even @@_Settings. Compare "all cleared",
        // where an existing file is rewritten as "\n".
        QTest::newRow("nothing typed, no file") << QByteArray("-") << "" << QByteArray("-");
        // A final LF is added on writing: "Idée" is written as "Idée\n", as UTF-8 bytes.
        QTest::newRow("typed, no file") << QByteArray("-") << "Idée" << QByteArray("Idée\n");
        QTest::newRow("all cleared") << QByteArray("a\n") << "" << QByteArray("\n");
        // The comparison with the opened text is case-sensitive, so "a" changed to "A" counts as
        // an edit.
        QTest::newRow("letter case") << QByteArray("a\n") << "A\n" << QByteArray("A\n");
        // Both CRLF and a lone CR become LF, so "x\r\ny\rz\n" is written as "x\ny\nz\n".
        QTest::newRow("pasted CRLF") << QByteArray("a\n") << "x\r\ny\rz\n" << QByteArray("x\ny\nz\n");
        QTest::newRow("tab kept") << QByteArray("a\n") << "a\tb\n" << QByteArray("a\tb\n");
    }
    void editsAreWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        QTemporaryDir db;
        if (file != "-")
            QVERIFY(writeNotes(db.path(), file));
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        // setPlainText changes the text without key events; typingIntoTheWindow covers the
        // keyboard path.
        w->TextAreaNotes()->setPlainText(typed);
        QVERIFY(closeBox(w));
        if (written == "-")
            QVERIFY(!QFileInfo::exists(QDir(db.path()).filePath("@@_Settings")));
        else
            QCOMPARE(cardtest::readBytes(notesFile(db.path())), written);
    }

    // Typed keys reach the text, the Tab key included.
    void typingIntoTheWindow()
    {
        QTemporaryDir db;
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        QTest::keyClicks(w->TextAreaNotes(), "Rappel");
        // The Tab key must insert a tab character rather than move the focus, so the file holds
        // "Rappel\tlundi\n".
        QTest::keyClick(w->TextAreaNotes(), Qt::Key_Tab);
        QTest::keyClicks(w->TextAreaNotes(), "lundi");
        QVERIFY(closeBox(w));
        QCOMPARE(cardtest::readBytes(notesFile(db.path())), QByteArray("Rappel\tlundi\n"));
    }

    // The database folder gone: the window says why and, when the user goes
    // back to it, stays open with the text; once the folder is back, the
    // close writes it.
    void failedSaveKeepsTheWindowOpen()
    {
        QTemporaryDir root;
        const QString db = root.filePath("BdD");
        QVERIFY(QDir().mkpath(db));
        WinNotes* w = openOn(db);
        QVERIFY(w);
        w->TextAreaNotes()->setPlainText("précieux");
        // The folder is removed after the window has opened with unsaved text, so the failure
        // happens at the close.
        QVERIFY(QDir(db).removeRecursively());
        auto& dialogs = merovant_test::testPlatform().dialogs;
        // Answer 1 picks "Revenir". One answer is queued for the single dialog this close raises.
        dialogs.answers << 1; // "Revenir"
        QVERIFY(!w->close());
        QVERIFY(WinNotes::instance() == w);
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QString("précieux"));
        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY(dialogs.boxes.last().text.contains("n'est plus accessible"));
        QVERIFY(AppProps().DpWinNotes);
        // Only the database folder is recreated; the successful close creates @@_Settings itself
        // before writing "précieux\n".
        QVERIFY(QDir().mkpath(db));
        QVERIFY(closeBox(w));
        QCOMPARE(cardtest::readBytes(notesFile(db)), QByteArray("précieux\n"));
    }

    // A failure that lasts: one notice tells its real cause and offers to
    // close without saving, so the window (and the program) can always close;
    // nothing is written through a link or over a folder.
    void lastingFailureTellsTheCauseAndLetsTheWindowClose_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        // Each row gives an obstacle and a phrase its notice must contain. The last row's notice,
        // for a missing database folder, has the same wording as in failedSaveKeepsTheWindowOpen.
        QTest::newRow("settings folder is a link") << "settings link" << "« @@_Settings » est un lien symbolique";
        QTest::newRow("settings folder is a file") << "settings file" << "« @@_Settings » n'est pas un dossier";
        QTest::newRow("notes file is a link") << "notes link" << "« @@_Settings/Notes.txt » est un lien symbolique";
        QTest::newRow("notes name taken by a folder") << "notes folder"
                                                      << "« @@_Settings/Notes.txt » n'est pas un fichier ordinaire";
        QTest::newRow("read-only notes file") << "notes read-only"
                                              << "« @@_Settings/Notes.txt » est protégé en écriture.";
        QTest::newRow("database folder gone") << "no database"
                                              << "Le dossier contenant la base de données n'est plus accessible";
    }
    void lastingFailureTellsTheCauseAndLetsTheWindowClose()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        QTemporaryDir root;
        const QString db = root.filePath("BdD");
        const QString elsewhere = root.filePath("Ailleurs");
        QVERIFY(QDir().mkpath(db) && QDir().mkpath(elsewhere));
        WinNotes* w = openOn(db);
        QVERIFY(w);
        // The text is typed before the obstacle is set up, so the window holds unsaved edits when
        // it meets it.
        QTest::keyClicks(w->TextAreaNotes(), "Rappel");
        const QString settingsPath = QDir(db).filePath("@@_Settings");
        // The links point into Ailleurs, and the later check on Ailleurs/Notes.txt proves that
        // nothing was written through them.
        if (obstacle == "settings link")
            QVERIFY(QFile::link(elsewhere, settingsPath));
        else if (obstacle == "settings file")
            QVERIFY(cardtest::writeBytes(settingsPath, "x"));
        else if (obstacle == "notes link")
            QVERIFY(QDir().mkpath(settingsPath) && QFile::link(QDir(elsewhere).filePath("Notes.txt"), notesFile(db)));
        else if (obstacle == "notes folder")
            QVERIFY(QDir().mkpath(notesFile(db)));
        else if (obstacle == "notes read-only")
            QVERIFY(QDir().mkpath(settingsPath) && cardtest::writeBytes(notesFile(db), "ancien\n") &&
                    QFile::setPermissions(notesFile(db), QFileDevice::ReadOwner));
        else
            QVERIFY(QDir(db).removeRecursively());

        auto& dialogs = merovant_test::testPlatform().dialogs;
        // The answers are used in order, one per dialog: the two "Revenir" keep the window open
        // twice, then 2 ("Ne pas enregistrer") lets the third close succeed without saving.
        dialogs.answers << 1 << 1 << 2; // "Revenir" twice, then "Ne pas enregistrer"
        // Each refused close adds exactly one dialog and leaves both the window and "Rappel" in
        // place.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QVERIFY(!w->close());
            QCOMPARE(WinNotes::instance(), w);
            QCOMPARE(w->TextAreaNotes()->toPlainText(), QString("Rappel"));
            QCOMPARE(dialogs.boxes.size(), attempt);
        }
        QPointer<WinNotes> p(w);
        QVERIFY(closeBox(w));
        QVERIFY(!p);
        // DpWinNotes is cleared even when the window closes without saving.
        QVERIFY(!AppProps().DpWinNotes);
        QCOMPARE(dialogs.boxes.size(), 3);
        // All three notices are checked for the same opening line, the same cause and the same two
        // buttons, not only the first.
        for (const platform::MessageBoxSpec& box : dialogs.boxes) {
            QVERIFY2(box.text.startsWith("Les notes n'ont pas pu être enregistrées."), qPrintable(box.text));
            QVERIFY2(box.text.contains(cause), qPrintable(box.text));
            QCOMPARE(box.action, QString("Revenir"));
            QCOMPARE(box.cancel, QString("Ne pas enregistrer"));
        }
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath("Notes.txt")));
        // The read-only file keeps its old contents; no replacement was written over it.
        if (obstacle == "notes read-only")
            QCOMPARE(cardtest::readBytes(notesFile(db)), QByteArray("ancien\n"));
    }

    // A notes file that cannot be read is never replaced.
    void unreadableFileIsNotReplaced()
    {
        QTemporaryDir db;
        const char raw[] = "notes\0binaires";
        // sizeof counts the terminating NUL, so subtracting one gives 14 bytes: "notes", an
        // embedded NUL, then "binaires".
        const QByteArray bytes(raw, sizeof(raw) - 1);
        QVERIFY(writeNotes(db.path(), bytes));
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        // Opening shows one dialog about the unreadable file, yet the window still opens.
        QCOMPARE(merovant_test::testPlatform().dialogs.boxes.size(), 1);
        w->TextAreaNotes()->setPlainText("autre");
        // Edited text cannot be saved over the unreadable file, so the close is refused and the
        // file keeps its bytes.
        QVERIFY(!w->close());
        QCOMPARE(cardtest::readBytes(notesFile(db.path())), bytes);
        // With the text cleared, the close goes through and the file still keeps its original
        // bytes.
        w->TextAreaNotes()->clear();
        QVERIFY(closeBox(w));
        QCOMPARE(cardtest::readBytes(notesFile(db.path())), bytes);
    }

    // The database folder changed while the window is open: the text goes
    // back where it came from; the new folder's notes are left alone.
    void databaseChangedWhileOpen()
    {
        QTemporaryDir first, second;
        QVERIFY(writeNotes(first.path(), "premier\n"));
        QVERIFY(writeNotes(second.path(), "second\n"));
        WinNotes* w = openOn(first.path());
        QVERIFY(w);
        w->TextAreaNotes()->setPlainText("premier modifié\n");
        // The database folder changes after opening; the close still writes to first and leaves
        // second's "second\n" as it was.
        AppProps().DossBdD = second.path();
        QVERIFY(closeBox(w));
        QCOMPARE(cardtest::readBytes(notesFile(first.path())), QByteArray("premier modifié\n"));
        QCOMPARE(cardtest::readBytes(notesFile(second.path())), QByteArray("second\n"));
    }

    void busyCloseIsRefused()
    {
        QTemporaryDir db;
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        w->TextAreaNotes()->setPlainText("texte");
        // DrapMenu false marks the program busy. The close is refused with exactly one beep and no
        // dialog, and the text stays.
        Fncts::DrapMenu = false;
        const int beeps = merovant_test::testPlatform().sounds.beeps;
        QVERIFY(!w->close());
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, beeps + 1);
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QString("texte"));
        // Idle again, so the final close can succeed.
        Fncts::DrapMenu = true;
        QVERIFY(closeBox(w));
    }

    // A quit of the application before the main window's shut-down keeps the
    // notes open; once the shut-down has run they are written and closed,
    // even while the program is busy.
    void quitPassesThroughTheMainWindow()
    {
        QTemporaryDir db;
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        w->TextAreaNotes()->setPlainText("texte");
        QPointer<WinNotes> p(w);
        QEvent quit(QEvent::Quit);
        // sendEvent delivers the quit synchronously. Afterwards the window is still alive and no
        // notes file exists.
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(p);
        QVERIFY(!QFile::exists(notesFile(db.path())));
        // Waits for the first quit attempt to end before the second one.
        QTRY_VERIFY_WITH_TIMEOUT(!Fncts::AppQuitting(), merovant_test::kArrivesMs);
        // DrapOkQuit true marks the main window's shut-down as done. DrapMenu false checks that,
        // from then on, being busy does not stop the notes being written.
        AppProps().DrapOkQuit = true;
        Fncts::DrapMenu = false;
        // Something else keeps the application from ending the test's loops.
        struct Keeper : QWidget {
            void closeEvent(QCloseEvent* e) override
            {
                if (WinNotes* n = WinNotes::instance())
                    n->close();
                e->ignore();
            }
        } keeper;
        keeper.show();
        QEvent again(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &again);
        // Flushes the pending deletion so that p reads null if the window closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
        QCOMPARE(cardtest::readBytes(notesFile(db.path())), QByteArray("texte\n"));
    }

    void rectangle_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QRect>("opened");
        // Every stored rectangle that is refused opens at this rectangle instead.
        const QRect fallback(300, 60, 400, 300);
        // The rows bracket the limits: left 0 is kept and -5 refused, top 20 kept and 10 refused,
        // width 300 kept and 250 refused. Offsets of 30000 fall past the screen's right or bottom
        // edge.
        QTest::newRow("never stored") << QList<int>{0, 0, 0, 0} << fallback;
        QTest::newRow("left -5") << QList<int>{-5, 100, 400, 300} << fallback;
        QTest::newRow("top 10") << QList<int>{100, 10, 400, 300} << fallback;
        QTest::newRow("too narrow") << QList<int>{100, 100, 250, 300} << fallback;
        QTest::newRow("past the right edge") << QList<int>{30000, 100, 400, 300} << fallback;
        QTest::newRow("past the bottom") << QList<int>{100, 30000, 400, 300} << fallback;
        QTest::newRow("smallest at the corner") << QList<int>{0, 20, 300, 200} << QRect(0, 20, 300, 200);
        QTest::newRow("kept") << QList<int>{50, 40, 500, 350} << QRect(50, 40, 500, 350);
    }
    void rectangle()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QRect, opened);
        QTemporaryDir db;
        // qint16 holds up to 32767, so 30000 survives the narrowing unchanged.
        AppProps().WnotesCoord = {qint16(stored[0]), qint16(stored[1]), qint16(stored[2]), qint16(stored[3])};
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        // The platform may nudge a window off the screen's very edge: the
        // rectangle taken is what the preferences keep.
        QCOMPARE(w->geometry().size(), opened.size());
        // The rectangle actually used, the fallback included, replaces the stored one at once,
        // before the window is closed.
        const AppProperties::Rect16 expected{qint16(opened.left()), qint16(opened.top()), qint16(opened.width()),
                                             qint16(opened.height())};
        QCOMPARE(AppProps().WnotesCoord, expected);
        // Moved and closed: the new rectangle is kept for the next opening.
        w->setGeometry(60, 70, 420, 310);
        QVERIFY(closeBox(w));
        const AppProperties::Rect16 moved{60, 70, 420, 310};
        QCOMPARE(AppProps().WnotesCoord, moved);
    }

    // The Window menu's notes item opens one window and brings it back.
    void menuItemOpensOneWindow()
    {
        QTemporaryDir db;
        QVERIFY(writeNotes(db.path(), "menu\n"));
        AppProps().DossBdD = db.path();
        MenuBar1& menus = AppMenus();
        // The item is bound to Afficher() so that triggering it runs the same path as the Window
        // menu.
        menus.bind(QStringLiteral("WinNotesMenu"), [] { WinNotes::Afficher(); });
        menus.action(QStringLiteral("WinNotesMenu"))->trigger();
        WinNotes* w = WinNotes::instance();
        QVERIFY(w);
        // A second trigger brings back the same instance rather than making a new one, and the
        // text is still the file's "menu\n".
        menus.action(QStringLiteral("WinNotesMenu"))->trigger();
        QCOMPARE(WinNotes::instance(), w);
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QString("menu\n"));
        QVERIFY(closeBox(w));
    }

    void textAreaFollowsTheIdleFlag()
    {
        QTemporaryDir db;
        WinNotes* w = openOn(db.path());
        QVERIFY(w);
        Fncts::DrapMenu = false;
        // The argument is false both times, yet the text area's enabled state follows DrapMenu:
        // disabled when busy, enabled when idle.
        w->EnableButtons(false);
        QVERIFY(!w->TextAreaNotes()->isEnabled());
        Fncts::DrapMenu = true;
        w->EnableButtons(false);
        QVERIFY(w->TextAreaNotes()->isEnabled());
        QVERIFY(closeBox(w));
    }
};

MEROVANT_TEST(TestWinNotes)
#include "tst_winnotes.moc"
