// The text-file layer: whole writes with LF line ends, renames, reads,
// database subfolders.
#include "CardFixtures.h"
#include "SharedFolder.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/Localisation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cards;
using cardtest::readBytes;
using cardtest::writeBytes;

namespace {

// A file made append-only (chattr +a) for as long as it lives: it may be
// written at its end, never removed nor replaced. Takes the super-user's
// rights and a file system that keeps the mark; set() says whether it took.
class AppendOnly {
public:
    // m_native is declared before m_set, so it is already built when mark() runs in the
    // initializer.
    explicit AppendOnly(const QString& file) : m_native(QFile::encodeName(file)), m_set(mark(true)) {}
    ~AppendOnly()
    {
        // The mark is cleared only if this object set it, so a failed set leaves the file's flags
        // untouched.
        if (m_set)
            mark(false);
    }
    // A copy's destructor would clear the mark while the original still counted on it, so copying
    // is forbidden.
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool set() const { return m_set; }

private:
    bool mark(bool on) const
    {
        // A read-only descriptor is enough for the flag ioctls. If the open fails, set() reports
        // false.
        const int fd = ::open(m_native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The flags are read first and only FS_APPEND_FL is changed, so the file's other inode
        // flags are kept.
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QByteArray m_native;
    bool m_set;
};

} // namespace

class TextFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_db;

    QString path(const QString& name) const { return QDir(m_db).filePath(name); }
    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    // Gives the file a group other than this user's own, asking the system
    // rather than guessing who may: a group the user belongs to, else any
    // (the super-user's right). The group given; -1 when the system gave none.
    static gid_t giveOtherGroup(const QByteArray& file)
    {
        // The candidates are the user's supplementary groups (a negative getgroups result counts
        // as none), then 4242 and 4243 for the super-user. The first candidate that differs from
        // the effective group and that chown accepts is returned. uid_t(-1) leaves the owner
        // unchanged.
        const gid_t own = ::getegid();
        gid_t groups[256];
        const int n = std::max(::getgroups(256, groups), 0);
        QList<gid_t> candidates(groups, groups + n);
        candidates << 4242 << 4243;
        for (const gid_t g : candidates)
            if (g != own && ::chown(file.constData(), uid_t(-1), g) == 0)
                return g;
        return gid_t(-1);
    }

    // "new" written over the file Dupont.txt of the database folder on one
    // road of the layer: a save (renamed to NewName when given) or a whole-
    // file write, single or in a batch, or a new-file write.
    struct RoadWrite {
        // The defaults hold for any field a road does not set; finished stays true when no batch
        // was made.
        bool ok = true;
        bool written = true;
        int error = 0;
        bool finished = true; // the batch's sync, where there was one
    };
    RoadWrite writeOnRoad(const QString& road, const QString& file, const QString& NewName, bool ShowErrors)
    {
        RoadWrite w;
        std::unique_ptr<SyncBatch> batch;
        // A road starting with "batch" wraps the write in a SyncBatch. One ending in "save" goes
        // through SauvTxt. "new-file write" uses WriteNewFile, and anything else uses
        // WriteWholeFile. For example, "batch whole-file write" means a batch plus WriteWholeFile.
        if (road.startsWith(QLatin1String("batch")))
            batch = std::make_unique<SyncBatch>();
        if (road.endsWith(QLatin1String("save")))
            w.ok = SauvTxt(QStringLiteral("new"), m_db, QStringLiteral("Dupont.txt"), NewName, ShowErrors, true,
                           &w.written, &w.error);
        else if (road == QLatin1String("new-file write"))
            w.ok = w.written = WriteNewFile(file, "new\n", &w.error);
        else
            w.ok = w.written = WriteWholeFile(file, "new\n", &w.error);
        // finish() runs here so its result is recorded. The batch is destroyed only when the
        // function returns.
        if (batch)
            w.finished = batch->finish();
        return w;
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        // Each test function gets a new temporary folder, so no file carries over between
        // functions.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
    }

    void writesLfAndOneFinalLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Even empty text is written as one LF.
        QTest::newRow("empty text") << "" << QByteArray("\n");
        QTest::newRow("CR LF and lone CR") << "a\r\nb\rc" << QByteArray("a\nb\nc\n");
        QTest::newRow("already ends with LF") << "x\n" << QByteArray("x\n");
        QTest::newRow("ends with a lone CR") << "x\r" << QByteArray("x\n");
        QTest::newRow("UTF-8") << "Société ☆ 😀" << QByteArray("Soci\xC3\xA9t\xC3\xA9 \xE2\x98\x86 \xF0\x9F\x98\x80\n");
    }
    void writesLfAndOneFinalLf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // SauvTxt returns true only after a rename, as renameRules shows, so false here goes with
        // a successful write.
        QCOMPARE(SauvTxt(text, m_db, QStringLiteral("f.txt"), QString(), true, false), false);
        QCOMPARE(readBytes(path(QStringLiteral("f.txt"))), bytes);
        QCOMPARE(fakes().sounds.beeps, 0);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
    }

    void replacesTheWholeFileAndPlaysMsg()
    {
        QVERIFY(writeBytes(path(QStringLiteral("f.txt")), QByteArray(5000, 'x')));
        // A 5000-byte file is replaced by 6 bytes. The sixth argument set to true plays "Msg", and
        // f.txt is the only file left.
        QCOMPARE(SauvTxt(QStringLiteral("court"), m_db, QStringLiteral("f.txt"), QString(), true, true), false);
        QCOMPARE(readBytes(path(QStringLiteral("f.txt"))), QByteArray("court\n"));
        QCOMPARE(fakes().sounds.played, QStringList{QStringLiteral("Msg")});
        QCOMPARE(QDir(m_db).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.txt")});
    }

    void renameRules_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("otherFileThere");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<int>("beeps");
        // The result is true only when the file ends under a new name, and a change of letter case
        // alone counts as one. A taken name or a slash is refused with one beep and a caution box.
        // The text is still written under the old name.
        QTest::newRow("no new name") << "" << false << false << "Old.txt" << 0;
        QTest::newRow("same name") << "Old.txt" << false << false << "Old.txt" << 0;
        QTest::newRow("new name") << "New.txt" << false << true << "New.txt" << 0;
        QTest::newRow("letter case only") << "OLD.txt" << false << true << "OLD.txt" << 0;
        QTest::newRow("name taken by another file") << "New.txt" << true << false << "Old.txt" << 1;
        QTest::newRow("name with a slash") << "../New.txt" << false << false << "Old.txt" << 1;
    }
    void renameRules()
    {
        QFETCH(QString, newName);
        QFETCH(bool, otherFileThere);
        QFETCH(bool, result);
        QFETCH(QString, nameAfter);
        QFETCH(int, beeps);
        if (otherFileThere)
            QVERIFY(writeBytes(path(QStringLiteral("New.txt")), "other card\n"));
        QCOMPARE(SauvTxt(QStringLiteral("texte"), m_db, QStringLiteral("Old.txt"), newName, true, false), result);
        // In every row the text is in the file under nameAfter, and the old name is gone after a
        // rename.
        QCOMPARE(readBytes(path(nameAfter)), QByteArray("texte\n"));
        if (nameAfter != QLatin1String("Old.txt"))
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("Old.txt"))));
        if (otherFileThere)
            QCOMPARE(readBytes(path(QStringLiteral("New.txt"))), QByteArray("other card\n"));
        QCOMPARE(fakes().sounds.beeps, beeps);
        if (beeps) {
            QCOMPARE(fakes().dialogs.boxes.size(), 1);
            QCOMPARE(fakes().dialogs.boxes[0].text, QStringLiteral("Le fichier “Old.txt” n'a pas pu être renommé en “") +
                                                        newName + QStringLiteral("”."));
            QCOMPARE(fakes().dialogs.boxes[0].icon, platform::DialogIcon::Caution);
            QCOMPARE(fakes().dialogs.boxes[0].action, Localisation::Btn_Ok());
        } else {
            QVERIFY(fakes().dialogs.boxes.isEmpty());
        }
    }

    void missingFolder_data()
    {
        QTest::addColumn<bool>("showErrors");
        QTest::newRow("silent") << false;
        QTest::newRow("with the dialog") << true;
    }
    void missingFolder()
    {
        QFETCH(bool, showErrors);
        const QString gone = m_tmp->filePath(QStringLiteral("Gone"));
        // A missing database folder is not created. The failure beeps once and plays no sound, and
        // the box appears only when errors are shown.
        QCOMPARE(SauvTxt(QStringLiteral("x"), gone, QStringLiteral("f.txt"), QStringLiteral("g.txt"), showErrors, true),
                 false);
        QVERIFY(!QFileInfo::exists(gone));
        QCOMPARE(fakes().sounds.beeps, 1);
        QVERIFY(fakes().sounds.played.isEmpty());
        QCOMPARE(fakes().dialogs.boxes.size(), showErrors ? 1 : 0);
        if (showErrors)
            QCOMPARE(fakes().dialogs.boxes[0].text, Localisation::Txt_DossBdDerr());
    }

    // A write that fails leaves the old file as it was, says so, and is
    // followed by neither the sound nor the rename.
    void failedWriteLeavesTheOldFile()
    {
        // The file's name leaves no room for the temporary file's suffix.
        const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".txt");
        QVERIFY(writeBytes(path(longName), "old content\n"));
        // The failed write comes before the rename, so Other.txt never appears. A write failure
        // beeps three times.
        QCOMPARE(SauvTxt(QStringLiteral("new"), m_db, longName, QStringLiteral("Other.txt"), true, true), false);
        QCOMPARE(readBytes(path(longName)), QByteArray("old content\n"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Other.txt"))));
        QCOMPARE(fakes().sounds.beeps, 3);
        QVERIFY(fakes().sounds.played.isEmpty());
        // A failed write is no fault of the program's: the box tells the cause.
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        // The box gives the general text, a blank line, then the cause.
        QVERIFY(fakes().dialogs.boxes[0].text.startsWith(Localisation::Txt_PbEcritFich() + QStringLiteral("\n \n")));
        QVERIFY(fakes().dialogs.boxes[0].text.contains(QStringLiteral("a échoué")));
        QCOMPARE(QDir(m_db).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind
    }

    // A disk that fills up during the write: the card keeps its old content
    // whole instead of a cut-off copy reported as saved.
    void fullDiskKeepsTheOldFile()
    {
        QVERIFY(writeBytes(path(QStringLiteral("Full.txt")), "old content\n"));
        bool saved = true;
        {
            // The file-size limit of 64 lasts only for this block, and the 500 characters are more
            // than it allows. The file is read back after the limit has ended.
            merovant_test::FileSizeLimit full(64);
            saved = SauvTxt(QString(500, QLatin1Char('x')), m_db, QStringLiteral("Full.txt"), QString(), false, true);
        }
        QVERIFY(!saved);
        QCOMPARE(readBytes(path(QStringLiteral("Full.txt"))), QByteArray("old content\n"));
        QVERIFY(fakes().sounds.played.isEmpty());
    }

    // Each cause a failed write can have is told as what the user can mend.
    void failedWriteToldWithItsCause_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder in place of the file") << "folder" << "« f.txt » n'est pas un fichier ordinaire";
        QTest::newRow("link in place of the file") << "link" << "« f.txt » est un lien symbolique";
        // Each row gives what stands under the name and the cause the box must name.
        QTest::newRow("read-only file") << "readonly" << "« f.txt » est protégé en écriture.";
    }
    void failedWriteToldWithItsCause()
    {
        QFETCH(QString, entry);
        QFETCH(QString, cause);
        if (entry == "folder") {
            QVERIFY(QDir().mkpath(path(QStringLiteral("f.txt"))));
        } else if (entry == "readonly") {
            QVERIFY(writeBytes(path(QStringLiteral("f.txt")), "old\n"));
            // The owner may only read the file, so the write is refused.
            QVERIFY(QFile::setPermissions(path(QStringLiteral("f.txt")), QFileDevice::ReadOwner));
        } else {
            // The link points to elsewhere.txt, which is never created; the write is refused all
            // the same.
            QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("elsewhere.txt")), path(QStringLiteral("f.txt"))));
        }
        bool written = true;
        QCOMPARE(SauvTxt(QStringLiteral("x"), m_db, QStringLiteral("f.txt"), QString(), true, false, &written), false);
        QVERIFY(!written);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY2(fakes().dialogs.boxes[0].text.contains(cause), qPrintable(fakes().dialogs.boxes[0].text));
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
    }

    void failedWriteWithoutErrorsIsSilentButBeeps()
    {
        // With errors not shown there is no box, but the three beeps still sound and the folder
        // stays.
        QVERIFY(QDir().mkpath(path(QStringLiteral("f.txt")))); // a folder bears the name
        QCOMPARE(SauvTxt(QStringLiteral("x"), m_db, QStringLiteral("f.txt"), QString(), false, false), false);
        QCOMPARE(fakes().sounds.beeps, 3);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
        QVERIFY(QFileInfo(path(QStringLiteral("f.txt"))).isDir());
    }

    // A link planted in the database folder is not written through.
    void plantedLinkIsNotFollowed()
    {
        const QString outside = m_tmp->filePath(QStringLiteral("outside.txt"));
        QVERIFY(writeBytes(outside, "precious\n"));
        QVERIFY(QFile::link(outside, path(QStringLiteral("card.txt"))));
        // The link stays a link and the file it points to keeps its bytes.
        QCOMPARE(SauvTxt(QStringLiteral("x"), m_db, QStringLiteral("card.txt"), QString(), false, false), false);
        QCOMPARE(readBytes(outside), QByteArray("precious\n"));
        QVERIFY(QFileInfo(path(QStringLiteral("card.txt"))).isSymLink());
        QCOMPARE(fakes().sounds.beeps, 3);
    }

    // A file this user may not write is never replaced, on any road of the
    // layer: the rename that would put the new file in its place needs only
    // the folder. The file keeps its bytes, its mode and its name, nothing is
    // left beside it, and the failure says the file refused.
    void readOnlyFileIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("error");
        for (const char* road : {"single save", "batch save", "whole-file write", "batch whole-file write"}) {
            // Mode 0466 denies the owner while letting others write, so the owner's own bit
            // decides. For the new-file write any existing name fails with EEXIST, whatever its
            // mode.
            QTest::addRow("%s, read only", road) << road << 0444 << kFileWriteProtected;
            QTest::addRow("%s, owner may only read", road) << road << 0400 << kFileWriteProtected;
            QTest::addRow("%s, others may write", road) << road << 0466 << kFileWriteProtected;
        }
        // Never in place of an entry: the name is taken, whoever may write it.
        QTest::addRow("new-file write, read only") << "new-file write" << 0444 << EEXIST;
    }
    void readOnlyFileIsNeverReplaced()
    {
        QFETCH(QString, road);
        QFETCH(int, mode);
        QFETCH(int, error);
        const QString file = path(QStringLiteral("Dupont.txt"));
        QVERIFY(writeBytes(file, "old\n"));
        const QByteArray native = QFile::encodeName(file);
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        // This listing proves that no temporary file was left and that no rename to Durand.txt
        // took place.
        const QStringList before = QDir(m_db).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const RoadWrite w = writeOnRoad(road, file, QStringLiteral("Durand.txt"), false);
        // The batch's sync still succeeds when nothing was written.
        QVERIFY(w.finished);
        QVERIFY(!w.ok);
        QVERIFY(!w.written);
        const int got = w.error;
        QCOMPARE(got, error);
        QCOMPARE(readBytes(file), QByteArray("old\n"));
        struct stat st;
        QCOMPARE(::stat(native.constData(), &st), 0);
        // The mode is compared with all twelve bits, so the file's permissions were not touched.
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(QDir(m_db).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QVERIFY(fakes().sounds.played.isEmpty());
        // Both cause functions give the same sentence for the same error code.
        QCOMPARE(WriteFailureCause(m_db, QString(), QStringLiteral("Dupont.txt"), got),
                 QStringLiteral("« Dupont.txt » est protégé en écriture."));
        QCOMPARE(FileWriteFailureCause(file, got), QStringLiteral("« Dupont.txt » est protégé en écriture."));
    }

    // A file the system will not let be replaced although this user may
    // write it: another user's in a folder shared by all (sticky, as /tmp),
    // or one made append-only. On every road of the layer it keeps its bytes,
    // nothing is left beside it, the cause names the file, and the refusal is
    // the file's own: a run over many files goes on past it.
    void fileTheSystemKeepsIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("keeper");
        for (const char* road : {"single save", "batch save", "whole-file write", "batch whole-file write"}) {
            QTest::addRow("%s, another user's file in a shared folder", road) << road << "shared folder";
            QTest::addRow("%s, append-only file", road) << road << "append-only";
        }
    }
    void fileTheSystemKeepsIsNeverReplaced()
    {
        QFETCH(QString, road);
        QFETCH(QString, keeper);
        const QString file = path(QStringLiteral("Dupont.txt"));
        QVERIFY(writeBytes(file, "old\n"));
        std::unique_ptr<merovant_test::SharedFolder> shared;
        std::unique_ptr<AppendOnly> appendOnly;
        if (keeper == QLatin1String("shared folder")) {
            shared = std::make_unique<merovant_test::SharedFolder>(m_db);
            // Without the rights needed, the case is skipped instead of failed; the append-only
            // case is skipped the same way.
            if (!shared->ok())
                QSKIP("giving a folder to another user takes the super-user's rights");
            QVERIFY(shared->giveAway(file));
        } else {
            appendOnly = std::make_unique<AppendOnly>(file);
            if (!appendOnly->set())
                QSKIP("this file system or this user cannot make a file append-only");
        }
        const QStringList before = QDir(m_db).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // Errors are shown, so the save roads must put the cause in a box, checked below.
        const RoadWrite w = writeOnRoad(road, file, QString(), true);
        QVERIFY(w.finished);
        QVERIFY(!w.ok);
        QVERIFY(!w.written);
        const int got = w.error;
        // The error is the file's own, not the folder's, so FolderTakesNoMoreFiles is false.
        QCOMPARE(got, kFileNotReplaceable);
        QVERIFY(!FolderTakesNoMoreFiles(got));
        QCOMPARE(readBytes(file), QByteArray("old\n"));
        QCOMPARE(QDir(m_db).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        const QString cause =
            QStringLiteral("« Dupont.txt » ne peut pas être remplacé : il appartient à un autre utilisateur ou il est "
                           "protégé.");
        QCOMPARE(WriteFailureCause(m_db, QString(), QStringLiteral("Dupont.txt"), got), cause);
        QCOMPARE(FileWriteFailureCause(file, got), cause);
        if (road.endsWith(QLatin1String("save"))) {
            QCOMPARE(fakes().dialogs.boxes.size(), 1);
            QVERIFY2(fakes().dialogs.boxes[0].text.contains(cause), qPrintable(fakes().dialogs.boxes[0].text));
        }
        QVERIFY(fakes().sounds.played.isEmpty());
    }

    // The super-user may write any file: for it a read-only file is replaced
    // as before, keeping its mode.
    void superUserStillReplacesAReadOnlyFile()
    {
        const QString file = path(QStringLiteral("Dupont.txt"));
        QVERIFY(writeBytes(file, "old\n"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        // While FileOverride is held the process may write files it may only read; without it the
        // test is skipped.
        merovant_test::FileOverride root;
        if (!root.held())
            QSKIP("only the super-user writes a file it may only read");
        int error = 0;
        QVERIFY(WriteWholeFile(file, "new\n", &error));
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        // The replaced file keeps mode 0400.
        QCOMPARE(cardtest::fileMode(file), 0400);
    }

    // The file that replaces another keeps its mode and its group, also the
    // set-group-id bit that a change of group would clear.
    void replacedFileKeepsItsModeAndGroup_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("single save") << false;
        QTest::newRow("batch save") << true;
    }
    void replacedFileKeepsItsModeAndGroup()
    {
        QFETCH(bool, batch);
        const QString file = path(QStringLiteral("Dupont.txt"));
        QVERIFY(writeBytes(file, "old\n"));
        const QByteArray native = QFile::encodeName(file);
        // If no other group can be given, the test is skipped.
        const gid_t group = giveOtherGroup(native);
        if (group == gid_t(-1))
            QSKIP("this user belongs to no second group to give the file");
        // chmod comes after chown, so the set-group-id bit survives the test's own change of
        // group.
        QCOMPARE(::chmod(native.constData(), 02664), 0);
        {
            std::unique_ptr<SyncBatch> b;
            if (batch)
                b = std::make_unique<SyncBatch>();
            bool written = false;
            SauvTxt(QStringLiteral("new"), m_db, QStringLiteral("Dupont.txt"), QString(), false, false, &written);
            QVERIFY(written);
        }
        QCOMPARE(readBytes(file), QByteArray("new\n"));
        struct stat st;
        QCOMPARE(::stat(native.constData(), &st), 0);
        QCOMPARE(st.st_gid, group);
        QCOMPARE(st.st_mode & 07777, mode_t(02664));
    }

    void newFilesAreReadableByTheUser()
    {
        // No rename was asked, so SauvTxt returns false although it wrote the file.
        QVERIFY(!SauvTxt(QStringLiteral("x"), m_db, QStringLiteral("f.txt"), QString(), false, false));
        const QFileDevice::Permissions p = QFile::permissions(path(QStringLiteral("f.txt")));
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
    }

    void readsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
        QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb";
        QTest::newRow("no final line end") << QByteArray("a\nb") << "a\nb";
        // Both invalid bytes and the cut-off sequence at the end are dropped. The two blanks
        // around \xFF\xFE stay side by side.
        QTest::newRow("invalid bytes dropped") << QByteArray("caf\xC3\xA9 \xFF\xFE ok\xE2\x98") << "café  ok";
        // Reading the file drops the byte-order mark, unlike loading a card, which keeps it.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFtext") << "text";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void readsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QVERIFY(writeBytes(path(QStringLiteral("r.txt")), bytes));
        QCOMPARE(LireTxt(path(QStringLiteral("r.txt"))), text);
        QCOMPARE(fakes().sounds.beeps, 0);
    }

    void unreadableItemsReadAsEmpty()
    {
        QCOMPARE(LireTxt(path(QStringLiteral("missing.txt"))), QString());
        QCOMPARE(LireTxt(QString()), QString());
        QCOMPARE(LireTxt(m_db), QString()); // a folder
        const QString fifo = path(QStringLiteral("pipe.txt"));
        // The fifo has no writer, so opening it to read could block.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(LireTxt(fifo), QString()); // and does not hang
        QCOMPARE(fakes().sounds.beeps, 0);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
    }

    void subfolders()
    {
        // The subfolder is made when the database folder exists, and a second call returns the
        // same path. Under a missing database folder the result is empty and nothing is made.
        const QString trash = VrifCreerSsDoss(m_db, kSsDossTrash, false);
        QCOMPARE(trash, path(QStringLiteral("@@_Trash")));
        QVERIFY(QFileInfo(trash).isDir());
        QCOMPARE(VrifCreerSsDoss(m_db, kSsDossTrash, true), trash); // found again
        QCOMPARE(VrifCreerSsDoss(m_tmp->filePath(QStringLiteral("Gone")), kSsDossSettings, false), QString());
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("Gone"))));
    }

    void subfolderNameTakenByAFileOrALink_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("plain file") << false;
        QTest::newRow("link to a folder elsewhere") << true;
    }
    void subfolderNameTakenByAFileOrALink()
    {
        QFETCH(bool, link);
        const QString item = path(kSsDossSettings);
        if (link) {
            QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("elsewhere")), item));
        } else {
            QVERIFY(writeBytes(item, "not a folder\n"));
        }
        // A file or a link under the subfolder's name gives an empty result, and the entry is left
        // as it was.
        QCOMPARE(VrifCreerSsDoss(m_db, kSsDossSettings, false), QString());
        QCOMPARE(QFileInfo(item).isSymLink(), link);
        if (!link)
            QCOMPARE(readBytes(item), QByteArray("not a folder\n"));
    }

    void renamesRevenueFile()
    {
        const QString ca = VrifCreerSsDoss(m_db, kSsDossChiAff, true);
        // The revenue file lives in the ChiAff subfolder and is renamed there, keeping its bytes.
        QVERIFY(writeBytes(QDir(ca).filePath(QStringLiteral("Old_$.txt")), "2024-0\n"));
        RenomFichCA(m_db, QStringLiteral("Old_$.txt"), QStringLiteral("New_$.txt"));
        QCOMPARE(readBytes(QDir(ca).filePath(QStringLiteral("New_$.txt"))), QByteArray("2024-0\n"));
        QVERIFY(!QFileInfo::exists(QDir(ca).filePath(QStringLiteral("Old_$.txt"))));
        QCOMPARE(fakes().sounds.beeps, 0);
        QVERIFY(fakes().dialogs.boxes.isEmpty());
    }

    void revenueRenameWithoutFileDoesNothing()
    {
        // With no ChiAff subfolder, nothing is created and nothing is reported.
        RenomFichCA(m_db, QStringLiteral("Old_$.txt"), QStringLiteral("New_$.txt")); // no "@@_ChiAff"
        QVERIFY(!QFileInfo::exists(path(kSsDossChiAff)));
        VrifCreerSsDoss(m_db, kSsDossChiAff, true);
        RenomFichCA(m_db, QStringLiteral("Old_$.txt"), QStringLiteral("New_$.txt")); // no revenue file
        QCOMPARE(fakes().sounds.beeps, 0);
        QVERIFY(fakes().dialogs.boxes.isEmpty());
    }

    void revenueRenameRefusedKeepsBothFiles()
    {
        const QString ca = VrifCreerSsDoss(m_db, kSsDossChiAff, true);
        QVERIFY(writeBytes(QDir(ca).filePath(QStringLiteral("Old_$.txt")), "old\n"));
        QVERIFY(writeBytes(QDir(ca).filePath(QStringLiteral("New_$.txt")), "new\n"));
        // The target name is taken, so the rename is refused with one beep and one box, and both
        // files keep their bytes.
        RenomFichCA(m_db, QStringLiteral("Old_$.txt"), QStringLiteral("New_$.txt"));
        QCOMPARE(readBytes(QDir(ca).filePath(QStringLiteral("Old_$.txt"))), QByteArray("old\n"));
        QCOMPARE(readBytes(QDir(ca).filePath(QStringLiteral("New_$.txt"))), QByteArray("new\n"));
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().dialogs.boxes[0].text,
                 QStringLiteral("Le fichier “Old_$.txt” n'a pas pu être renommé en “New_$.txt”."));
    }
};

MEROVANT_TEST(TextFilesTest)
#include "tst_textfiles.moc"
