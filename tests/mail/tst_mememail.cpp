// The remembered model e-mail, "MemEmail.txt" in the preferences folder: its
// layout, the round trip through a start and an exit, and the rule that the
// file is written only when its text changed.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "mail/MailRules.h"
#include "mail/MemEmail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace mail;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens, is truncated, and every byte is written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// The temporary folder lives as long as the test object, so all tests share it. Each test
// therefore starts by removing the model file, and resets the attachment list and the mail state
// both before and after.
class TestMemEmail : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString file() const { return QDir(m_dir.path()).filePath(kFichMemEmail); }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps().WmessPJ.clear();
        Etat() = MailState{};
        QFile::remove(file());
    }
    void cleanup()
    {
        AppProps().WmessPJ.clear();
        Etat() = MailState{};
    }

    // Lines up to the first empty line are attachment paths. The next line is the subject, one
    // more character after it is skipped, and the rest is the body. For example, "/a/x.pdf",
    // "/b/y.txt", an empty line, "Sujet", an empty line, then "L1\nL2\n" gives two attachments,
    // the subject "Sujet" and the body "L1\nL2\n".
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("attachments");
        QTest::addColumn<QString>("obj");
        QTest::addColumn<QString>("corps");
        QTest::newRow("no attachment") << "\nS\n\nB\n" << QStringList() << "S" << "B\n";
        QTest::newRow("two attachments") << "/a/x.pdf\n/b/y.txt\n\nSujet\n\nL1\nL2\n"
                                         << QStringList{"/a/x.pdf", "/b/y.txt"} << "Sujet" << "L1\nL2\n";
        QTest::newRow("no empty line: every line an attachment") << "/a\n/b\n" << QStringList{"/a", "/b"} << ""
                                                                  << "";
        // The character after the subject's line feed is dropped whatever it is. So with no empty
        // line in between, "Body" comes back as "ody".
        QTest::newRow("body right after the subject loses a character") << "\nS\nBody\n" << QStringList() << "S"
                                                                         << "ody\n";
        QTest::newRow("empty file") << "" << QStringList() << "" << "";
        // Three line feeds make up the empty model: no attachments, no subject, no body.
        QTest::newRow("three line feeds") << "\n\n\n" << QStringList() << "" << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        const MemEmailContent c = ParseMemEmail(text);
        QTEST(c.attachmentLines, "attachments");
        QTEST(c.obj, "obj");
        QTEST(c.corps, "corps");
    }

    // Reading a folder with no model file, then writing, gives the empty model's layout rather
    // than no file at all.
    void firstExitWritesThreeLineFeeds()
    {
        MemEmailFile f;
        f.read(m_dir.path());
        QVERIFY(f.write(m_dir.path()));
        QCOMPARE(readAll(file()), QByteArray("\n\n\n"));
    }

    void roundTripWithAttachments()
    {
        const QString a = QDir(m_dir.path()).filePath(QStringLiteral("Devis été.pdf"));
        const QString b = QDir(m_dir.path()).filePath(QStringLiteral("plan.txt"));
        QVERIFY(writeAll(a, "pdf") && writeAll(b, "txt"));
        {
            MemEmailFile f;
            f.read(m_dir.path());
            // The third path does not exist, so the write leaves it out; the two that exist are
            // written in order.
            AppProps().WmessPJ = {a, b, QDir(m_dir.path()).filePath(QStringLiteral("gone.txt"))};
            Etat().MemEmailObj = QStringLiteral("Offre d'été");
            Etat().MemEmailCorps = QStringLiteral("Bonjour %%%,\n\nÀ bientôt");
            QVERIFY(f.write(m_dir.path()));
        }
        QCOMPARE(QString::fromUtf8(readAll(file())),
                 a + QStringLiteral("\n") + b + QStringLiteral("\n\nOffre d'été\n\nBonjour %%%,\n\nÀ bientôt\n"));
        // The next start.
        AppProps().WmessPJ.clear();
        Etat() = MailState{};
        MemEmailFile next;
        next.read(m_dir.path());
        QCOMPARE(AppProps().WmessPJ, (QStringList{a, b}));
        QCOMPARE(Etat().MemEmailObj, QStringLiteral("Offre d'été"));
        // The body comes back with a final line feed, because the file ends each part with one.
        QCOMPARE(Etat().MemEmailCorps, QStringLiteral("Bonjour %%%,\n\nÀ bientôt\n"));

        // Nothing changed: the file is not written again.
        const QDateTime before = QFileInfo(file()).lastModified();
        QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner)); // a write would have to replace it
        // The pause lets a rewrite show up as a newer modification time.
        QThread::msleep(20);
        QVERIFY(next.write(m_dir.path()));
        QCOMPARE(QFileInfo(file()).lastModified(), before);
        QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // A deleted attachment is still listed at start but not written at exit.
        QVERIFY(QFile::remove(b));
        AppProps().WmessPJ.clear();
        // At start, the list still holds the deleted file, so both paths are read back. The write
        // at exit then drops the one that no longer exists.
        MemEmailFile third;
        third.read(m_dir.path());
        QCOMPARE(AppProps().WmessPJ.size(), 2);
        QVERIFY(third.write(m_dir.path()));
        QVERIFY(!QString::fromUtf8(readAll(file())).contains(QStringLiteral("plan.txt")));
    }

    // Only what can be attached again is remembered, so the model always
    // comes back as written: a path with a line end would otherwise spill into
    // the subject and body, and a pipe never ends when read.
    void modelComesBackAsWritten_data()
    {
        // An empty name stands for the row that uses a named pipe instead of a file with an odd
        // name.
        QTest::addColumn<QString>("oddName");
        QTest::newRow("line feeds in a name") << QStringLiteral(u"tarifs\n\n\u00e9t\u00e9.pdf");
        QTest::newRow("carriage return in a name") << QStringLiteral("tarifs\r2026.pdf");
        QTest::newRow("named pipe") << QString();
    }
    void modelComesBackAsWritten()
    {
        QFETCH(QString, oddName);
        QString odd;
        if (oddName.isEmpty()) {
            odd = QDir(m_dir.path()).filePath(QStringLiteral("devis.pdf"));
            // A pipe is created where the attachment should be, so the test can show that it is
            // never remembered.
            QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        } else {
            odd = QDir(m_dir.path()).filePath(oddName);
            QVERIFY(writeAll(odd, "pdf"));
        }
        const QString catalogue = QDir(m_dir.path()).filePath(QStringLiteral("catalogue.pdf"));
        QVERIFY(writeAll(catalogue, "pdf"));
        const QString obj = QStringLiteral(u"Offre d'\u00e9t\u00e9");
        const QString corps = QStringLiteral("Bonjour %%%,\n\nVoici nos tarifs.\n");
        {
            MemEmailFile f;
            f.read(m_dir.path());
            AppProps().WmessPJ = {odd, catalogue};
            Etat().MemEmailObj = obj;
            Etat().MemEmailCorps = corps;
            QVERIFY(f.write(m_dir.path()));
        }
        AppProps().WmessPJ.clear();
        Etat() = MailState{};
        MemEmailFile next;
        next.read(m_dir.path());
        // Only the ordinary file comes back. The subject and body come back exactly as written,
        // which shows the odd path did not spill into them.
        QCOMPARE(AppProps().WmessPJ, QStringList{catalogue});
        QCOMPARE(Etat().MemEmailObj, obj);
        QCOMPARE(Etat().MemEmailCorps, corps);
        // The shared folder outlives this test, so the odd file or pipe is removed here.
        QFile::remove(odd);
    }

    // A file that cannot be read is not replaced by an empty model; a model
    // written meanwhile replaces it.
    void unreadableFileIsKept()
    {
        // The bytes are not text, so reading them leaves the model empty.
        const QByteArray binary("\x00\x01garbage\x00", 10);
        QVERIFY(writeAll(file(), binary));
        MemEmailFile f;
        f.read(m_dir.path());
        QVERIFY(Etat().MemEmailObj.isEmpty() && AppProps().WmessPJ.isEmpty());
        QVERIFY(f.write(m_dir.path()));
        // The first write follows an unchanged, empty model and keeps the unreadable bytes. Only a
        // new subject makes the second write replace them, as an empty attachment line, the
        // subject, an empty line and an empty body.
        QCOMPARE(readAll(file()), binary);
        Etat().MemEmailObj = QStringLiteral("Nouveau");
        QVERIFY(f.write(m_dir.path()));
        QCOMPARE(readAll(file()), QByteArray("\nNouveau\n\n"));
    }

    // A pipe in the file's place is never read (it would never end); a model
    // written meanwhile replaces it with a file.
    void pipeInTheFilesPlaceIsNotRead()
    {
        // The pipe takes the model file's own name, so reading must skip it rather than wait on
        // it.
        QCOMPARE(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
        MemEmailFile f;
        f.read(m_dir.path());
        QVERIFY(Etat().MemEmailObj.isEmpty() && AppProps().WmessPJ.isEmpty());
        Etat().MemEmailObj = QStringLiteral("Nouveau");
        QVERIFY(f.write(m_dir.path()));
        // The write replaces the pipe with an ordinary file.
        QVERIFY(QFileInfo(file()).isFile());
        QCOMPARE(readAll(file()), QByteArray("\nNouveau\n\n"));
    }

    void missingFolderWritesNothing()
    {
        MemEmailFile f;
        // Reading with an empty folder path, then writing to a folder that does not exist, still
        // returns true and creates neither the folder nor the file.
        f.read(QString());
        Etat().MemEmailObj = QStringLiteral("S");
        QVERIFY(f.write(QDir(m_dir.path()).filePath(QStringLiteral("absent"))));
        QVERIFY(!QFileInfo::exists(QDir(m_dir.path()).filePath(QStringLiteral("absent"))));
    }
};

MEROVANT_TEST(TestMemEmail)
#include "tst_mememail.moc"
