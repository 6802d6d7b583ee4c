// The attachments list of the e-mail window.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Localisation.h"
#include "mail/AttachmentList.h"
#include "mail/MailRules.h"
#include "mail/MemEmail.h"
#include "mail/WinMessage.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace merovant_test;
using mail::WinMessage;

namespace {

QString makeFile(const QTemporaryDir& dir, const QString& name)
{
    // One byte is written, so each file is a regular file that is not empty.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

QStringList makeFiles(const QTemporaryDir& dir, int n)
{
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths << makeFile(dir, QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    return paths;
}

QList<QUrl> urls(const QStringList& paths)
{
    QList<QUrl> u;
    for (const QString& p : paths)
        u << QUrl::fromLocalFile(p);
    return u;
}

void release(WinMessage& w)
{
    // DrapMovableModal is cleared before close(); every test ends its window through here.
    w.DrapMovableModal = false;
    w.close();
}

// A named pipe where a file was expected, or a device: neither ever ends
// when read.
QString specialFile(const QTemporaryDir& dir, const QString& kind)
{
    if (kind == QLatin1String("device"))
        return QStringLiteral("/dev/zero");
    const QString path = dir.filePath(QStringLiteral("devis.pdf"));
    // The pipe carries a .pdf name, so only its file type, not its extension, can get it refused.
    // An empty return signals that mkfifo failed, and the test checks for it.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

} // namespace

class TestAttachments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before each test, so every fake counter, box list and stored setting
    // starts fresh.
    void init() { resetMailSettings(); }

    void openingDropsGoneFilesSilently()
    {
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, 3);
        QDir().mkdir(dir.filePath(QStringLiteral("dossier")));
        // The remembered list holds a missing path, an empty path and a folder between two real
        // files. files[1] exists but is never listed. Constructing the window must rewrite the
        // list in place.
        AppProps().WmessPJ = {files[0], dir.filePath(QStringLiteral("absent.pdf")), QString(),
                              dir.filePath(QStringLiteral("dossier")), files[2]};
        WinMessage w;
        QCOMPARE(AppProps().WmessPJ, QStringList({files[0], files[2]}));
        QCOMPARE(w.ListboxPJ()->rowCount(), 2);
        QCOMPARE(w.ListboxPJ()->rowText(1), QStringLiteral("f002.txt"));
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        QCOMPARE(testPlatform().sounds.beeps, 0);
        QVERIFY(w.PushButtAddPJ()->isEnabled());
        QVERIFY(w.PushButtSuppPJ()->isEnabled());
        release(w);
    }

    void emptyListOffersAddOnly()
    {
        WinMessage w;
        QCOMPARE(w.ListboxPJ()->rowCount(), 0);
        QVERIFY(w.PushButtAddPJ()->isEnabled());
        QVERIFY(!w.PushButtSuppPJ()->isEnabled());
        // With no rows, a double press must reach no file opener.
        w.ListboxPJ_DoublePressed();
        QVERIFY(testPlatform().desktop.openedFiles.isEmpty());
        release(w);
    }

    void addingTakesTheChosenFileEvenTwice()
    {
        QTemporaryDir dir;
        const QString file = makeFile(dir, QStringLiteral(u"Devis \u00e9t\u00e9.pdf"));
        WinMessage w;
        // The fake chooser answers these paths in turn.
        testPlatform().dialogs.paths = {file, file, QString()};
        w.PushButtAddPJ()->click();
        w.PushButtAddPJ()->click();
        w.PushButtAddPJ()->click(); // cancelled
        // The same file chosen twice is kept twice, so adding does not merge duplicates.
        QCOMPARE(AppProps().WmessPJ, QStringList({file, file}));
        QCOMPARE(testPlatform().dialogs.choosers.size(), 3);
        QCOMPARE(testPlatform().dialogs.choosers[0].title, QStringLiteral(u"S\u00e9lectionner un fichier :"));
        // The second chooser starts in the folder of the file chosen first.
        QCOMPARE(testPlatform().dialogs.choosers[1].startFolder, dir.path());
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        release(w);
    }

    void removingSelectedRowsRenumbersTheRest()
    {
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, 5);
        AppProps().WmessPJ = files;
        WinMessage w;
        // Rows 1 and 3 go, leaving files 0, 2 and 4. Row numbers are then rewritten as two digits,
        // so the last row shows "02", not "04".
        w.ListboxPJ()->setRowSelected(1, true);
        w.ListboxPJ()->setRowSelected(3, true);
        w.PushButtSuppPJ()->click();
        QCOMPARE(AppProps().WmessPJ, QStringList({files[0], files[2], files[4]}));
        QCOMPARE(w.ListboxPJ()->rowCount(), 3);
        QCOMPARE(w.ListboxPJ()->rowIndexText(0), QStringLiteral("00"));
        QCOMPARE(w.ListboxPJ()->rowIndexText(2), QStringLiteral("02"));
        QVERIFY(testPlatform().sounds.played.constFirst().startsWith(QStringLiteral("Whit")));
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        // Nothing selected: one beep, nothing removed.
        w.PushButtSuppPJ()->click();
        QCOMPARE(AppProps().WmessPJ.size(), 3);
        QCOMPARE(testPlatform().sounds.beeps, 1);
        release(w);
    }

    void droppingKeepsFilesAndSaysOnceWhatWasRefused_data()
    {
        QTest::addColumn<int>("already");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<bool>("message");
        // Columns are: files already listed, files dropped, whether a folder is inserted, expected
        // final count, and whether a box appears. In the third row, 100 + 5 dropped stops at 101,
        // so four files are refused and one box says so.
        QTest::newRow("two files and a folder") << 0 << 2 << true << 2 << true;
        QTest::newRow("two files") << 3 << 2 << false << 5 << false;
        QTest::newRow("five files onto 100") << 100 << 5 << false << 101 << true;
    }
    void droppingKeepsFilesAndSaysOnceWhatWasRefused()
    {
        QFETCH(int, already);
        QFETCH(int, dropped);
        QFETCH(bool, withFolder);
        QFETCH(int, expectedCount);
        QFETCH(bool, message);
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, already + dropped);
        AppProps().WmessPJ = files.mid(0, already);
        WinMessage w;
        QStringList drop = files.mid(already);
        if (withFolder) {
            QDir().mkdir(dir.filePath(QStringLiteral("dossier")));
            // The folder sits between the two dropped files, so the second file must still be
            // taken after the refusal.
            drop.insert(1, dir.filePath(QStringLiteral("dossier")));
        }
        w.ListboxPJ_DropObject(urls(drop));
        QCOMPARE(AppProps().WmessPJ.size(), expectedCount);
        // Accepted files are appended in drop order, so the result equals the first expectedCount
        // created files.
        QCOMPARE(AppProps().WmessPJ, files.mid(0, expectedCount));
        QCOMPARE(w.ListboxPJ()->rowCount(), expectedCount);
        QCOMPARE(testPlatform().dialogs.boxes.size(), message ? 1 : 0);
        QCOMPARE(testPlatform().sounds.beeps, message ? 1 : 0);
        if (message)
            QCOMPARE(testPlatform().dialogs.boxes[0].text,
                     QStringLiteral(u"Seuls les fichiers sont accept\u00e9s comme pi\u00e8ces jointes."));
        // The add button stays enabled only while fewer than 101 files are listed.
        QCOMPARE(w.PushButtAddPJ()->isEnabled(), expectedCount < 101);
        QVERIFY(w.CanvDrag()->isHidden());
        release(w);
    }

    void fullListRefusesDropsUntilOneGoes()
    {
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, 102);
        AppProps().WmessPJ = files.mid(0, 101);
        WinMessage w;
        QVERIFY(!w.PushButtAddPJ()->isEnabled());
        // On a full list a drop gives only a beep and no box, unlike an overflowing drop onto a
        // list with room.
        w.ListboxPJ_DropObject(urls({files[101]}));
        QCOMPARE(AppProps().WmessPJ.size(), 101);
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        w.ListboxPJ()->setRowSelected(0, true);
        // Removing one row brings the count back to 100 and re-enables adding.
        w.PushButtSuppPJ()->click();
        QVERIFY(w.PushButtAddPJ()->isEnabled());
        release(w);
    }

    void droppedLinkListsItsTarget()
    {
        QTemporaryDir dir;
        const QString target = makeFile(dir, QStringLiteral("cible.pdf"));
        const QString link = dir.filePath(QStringLiteral("lien.pdf"));
        const QString broken = dir.filePath(QStringLiteral("casse.pdf"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("rien")), broken));
        WinMessage w;
        w.ListboxPJ_DropObject(urls({link, broken}));
        // The link's target is stored, not the link. The broken link is refused, and one box is
        // shown for it.
        QCOMPARE(AppProps().WmessPJ, QStringList{target});
        QCOMPARE(w.ListboxPJ()->rowText(0), QStringLiteral("cible.pdf"));
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        release(w);
    }

    void dragShowsTheOverlayOverTheList()
    {
        WinMessage w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp"))});
        QWidget* area = w.ListboxPJ()->mouseArea();
        // The drag is sent to the list's mouse area, not the list itself, because that is the
        // widget that accepts it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(w.CanvDrag()->isVisible());
        // The overlay must cover exactly the list's rectangle.
        QCOMPARE(w.CanvDrag()->geometry(), w.ListboxPJ()->geometry());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(area, &leave);
        QVERIFY(!w.CanvDrag()->isVisible());
        release(w);
    }

    // A drop on the list itself: files arrive in their order, and an item that is
    // no file (a web link) still reaches the window, which refuses it aloud.
    void dropOnTheListHandsOnEveryItem_data()
    {
        QTest::addColumn<bool>("withLink");
        QTest::newRow("two files") << false;
        QTest::newRow("a file and a web link") << true;
    }
    void dropOnTheListHandsOnEveryItem()
    {
        QFETCH(bool, withLink);
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, 2);
        WinMessage w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QList<QUrl> dropped = urls(files);
        // The web link sits between the two files, so file order is checked across the refused
        // item.
        if (withLink)
            dropped.insert(1, QUrl(QStringLiteral("https://exemple.fr/devis.pdf")));
        QMimeData data;
        data.setUrls(dropped);
        QWidget* area = w.ListboxPJ()->mouseArea();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QVERIFY(w.CanvDrag()->isVisible());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(AppProps().WmessPJ, files);
        QCOMPARE(w.ListboxPJ()->rowText(1), QStringLiteral("f001.txt"));
        QCOMPARE(testPlatform().dialogs.boxes.size(), withLink ? 1 : 0);
        QVERIFY(!w.CanvDrag()->isVisible());
        release(w);
    }

    // Only regular files are attached: a pipe or a device is refused aloud when
    // the user adds it and dropped silently when it comes from the remembered
    // model, before anything could read it.
    void pipesAndDevicesAreNeverAttached_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("source");
        // This gives six rows: each special kind by a drop, by the chooser, and from the
        // remembered model file.
        for (const char* kind : {"pipe", "device"})
            for (const char* source : {"drop", "chooser", "MemEmail.txt"})
                QTest::addRow("%s by %s", kind, source) << QString::fromLatin1(kind) << QString::fromLatin1(source);
    }
    void pipesAndDevicesAreNeverAttached()
    {
        QFETCH(QString, kind);
        QFETCH(QString, source);
        QTemporaryDir dir;
        const QString special = specialFile(dir, kind);
        QVERIFY(!special.isEmpty());
        const QString file = makeFile(dir, QStringLiteral("tarifs.pdf"));
        if (source == QLatin1String("MemEmail.txt")) {
            QFile mem(dir.filePath(mail::kFichMemEmail));
            QVERIFY(mem.open(QIODevice::WriteOnly));
            // Lines are written in the order the model file is read: attachment paths, a blank
            // line, then subject and body.
            mem.write((special + QLatin1Char('\n') + file + QStringLiteral("\n\nSujet\n\nCorps\n")).toUtf8());
            mem.close();
            mail::MemEmailFile().read(dir.path());
            // The model reader keeps the special path, so dropping it is left to the window's
            // construction.
            QCOMPARE(AppProps().WmessPJ, (QStringList{special, file}));
        }
        WinMessage w;
        if (source == QLatin1String("drop")) {
            w.ListboxPJ_DropObject(urls({special, file}));
        } else if (source == QLatin1String("chooser")) {
            testPlatform().dialogs.paths = {special, file};
            w.PushButtAddPJ()->click();
            // Two clicks take the two queued chooser answers, the special file first.
            w.PushButtAddPJ()->click();
        }
        QCOMPARE(AppProps().WmessPJ, QStringList{file});
        QCOMPARE(w.ListboxPJ()->rowCount(), 1);
        // Only a user action gets a box and a beep; the remembered model is cleaned silently.
        const bool told = source != QLatin1String("MemEmail.txt");
        QCOMPARE(testPlatform().dialogs.boxes.size(), told ? 1 : 0);
        QCOMPARE(testPlatform().sounds.beeps, told ? 1 : 0);
        if (told)
            QCOMPARE(testPlatform().dialogs.boxes[0].text, Localisation::Txt_PJqueFich());
        release(w);
    }

    // A path with a line end could not be remembered line by line: it is
    // refused with what the user can do about it.
    void nameWithALineEndIsRefused()
    {
        QTemporaryDir dir;
        const QString odd = makeFile(dir, QStringLiteral(u"tarifs\n\n\u00e9t\u00e9.pdf"));
        const QString file = makeFile(dir, QStringLiteral("catalogue.pdf"));
        // This confirms the file exists, so the refusal comes from the line ends in its name, not
        // from a missing file.
        QVERIFY(QFileInfo(odd).isFile());
        WinMessage w;
        testPlatform().dialogs.paths = {odd, file};
        w.PushButtAddPJ()->click();
        w.PushButtAddPJ()->click();
        QCOMPARE(AppProps().WmessPJ, QStringList{file});
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        QCOMPARE(testPlatform().dialogs.boxes[0].text, Localisation::Txt_PJretLigne());
        QCOMPARE(testPlatform().sounds.beeps, 1);
        release(w);
    }

    void altClickRevealsAndDoubleClickOpens()
    {
        QTemporaryDir dir;
        const QStringList files = makeFiles(dir, 2);
        AppProps().WmessPJ = files;
        WinMessage w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        mail::AttachmentList* list = w.ListboxPJ();
        // A plain click selects.
        QTest::mouseClick(list->mouseArea(), Qt::LeftButton, {}, list->rowRect(0).center());
        QCOMPARE(list->selectedRows(), QList<int>{0});
        // With Alt held the click reveals the file and leaves the selection.
        testPlatform().keys.altDown = true;
        QTest::mouseClick(list->mouseArea(), Qt::LeftButton, {}, list->rowRect(1).center());
        QCOMPARE(testPlatform().desktop.revealed.size(), 1);
        QCOMPARE(QFileInfo(testPlatform().desktop.revealed[0]).fileName(), QStringLiteral("f001.txt"));
        QCOMPARE(list->selectedRows(), QList<int>{0});
        testPlatform().keys.altDown = false;
        QTest::mouseDClick(list->mouseArea(), Qt::LeftButton, {}, list->rowRect(0).center());
        QCOMPARE(testPlatform().desktop.openedFiles.size(), 1);
        QCOMPARE(QFileInfo(testPlatform().desktop.openedFiles[0]).fileName(), QStringLiteral("f000.txt"));
        // A file deleted since it was listed: one beep.
        QFile::remove(files[0]);
        w.ListboxPJ_DoublePressed();
        QCOMPARE(testPlatform().desktop.openedFiles.size(), 1);
        QCOMPARE(testPlatform().sounds.beeps, 1);
        release(w);
    }
};
MEROVANT_TEST(TestAttachments)
#include "tst_attachments.moc"
