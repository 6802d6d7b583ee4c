// What the database folder holds stays the user's: a card keeps its own file
// name, a write never leaves the folder through a planted link, and only
// leftovers of interrupted writes are cleared away.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>
#include <utime.h>

using cards::CardTable;
using namespace cardtest;

namespace {
void age(const QString& path, int hours)
{
    const time_t when = ::time(nullptr) - hours * 3600;
    utimbuf t{when, when};
    ::utime(QFile::encodeName(path).constData(), &t);
}

// The names that came to be in folder while write ran, in their order.
QStringList namesMadeBy(const QString& folder, const std::function<void()>& write)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0)
        return {QStringLiteral("(no watch)")};
    write();
    QStringList names;
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
        const ssize_t k = ::read(fd, buf, sizeof buf);
        if (k <= 0)
            break;
        for (ssize_t at = 0; at < k;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0)
                names << QFile::decodeName(e->name);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    return names;
}

bool isCardName(const QString& name)
{
    return name == QLatin1String("Alpha.txt") || name == QLatin1String("Beta.txt");
}

// "Alpha.txt" written (or, for the card save with rename, written and renamed
// to "Beta.txt") into folder by one of the program's write paths.
void writeBy(const QString& write, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Alpha.txt"));
    const QByteArray bytes = cards::CardFileBytes(QStringLiteral("Code Client : \t C-1"));
    if (write == QLatin1String("single save")) {
        cards::WriteWholeFile(path, bytes);
    } else if (write == QLatin1String("batch save")) {
        cards::SyncBatch batch;
        cards::WriteWholeFile(path, bytes);
        batch.finish();
    } else if (write == QLatin1String("new file")) {
        QFile::remove(path);
        cards::WriteNewFile(path, bytes);
    } else {
        cards::SauvTxt(QString::fromUtf8(bytes), folder, QStringLiteral("Alpha.txt"), QStringLiteral("Beta.txt"),
                       false, false);
    }
}
} // namespace

class CardFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // "Card.TXT" is written back as "Card.TXT", not beside it as "Card.txt".
    void cardKeepsItsExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("upper case") << "Alpha.TXT";
        QTest::newRow("mixed case") << "Alpha.Txt";
        QTest::newRow("lower case") << "Alpha.txt";
    }
    void cardKeepsItsExtension()
    {
        QFETCH(QString, file);
        QTemporaryDir db;
        QVERIFY(writeBytes(db.filePath(file), readBytes(dataPath(QStringLiteral("card_full.txt")))));
        CardTable t;
        t.LireTsFichs(db.path());
        QCOMPARE(t.FinFiches, 0);
        QCOMPARE(t.CP_NomFich.value(0), QStringLiteral("Alpha"));
        QCOMPARE(t.CardFileName(QStringLiteral("Alpha")), file);
        QCOMPARE(t.CardFileName(QStringLiteral("New card")), QStringLiteral("New card.txt"));
        cards::SauvTxt(t.CreerTxtFiche(0), db.path(), t.CardFileName(t.CP_NomFich.value(0)), QString(), false, false);
        QCOMPARE(QDir(db.path()).entryList(QDir::Files), QStringList{file});
        t.clearAll();
        QCOMPARE(t.CardFileName(QStringLiteral("Alpha")), QStringLiteral("Alpha.txt"));
    }

    // A database subfolder replaced by a link: nothing is written through it.
    void subfolderLinkIsRefused()
    {
        QTemporaryDir db, elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), db.filePath(QStringLiteral("@@_ChiAff"))));
        cards::SauvTxt(QStringLiteral("1200"), db.filePath(QStringLiteral("@@_ChiAff")), QStringLiteral("Alpha_$.txt"),
                       QString(), false, false);
        cards::SauvTxt(QStringLiteral("1200"), db.filePath(QStringLiteral("@@_ChiAff/")), QStringLiteral("Alpha_$.txt"),
                       QString(), false, false);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());
        // A real subfolder takes the file.
        QDir(db.path()).mkdir(QStringLiteral("@@_Settings"));
        cards::SauvTxt(QStringLiteral("x"), db.filePath(QStringLiteral("@@_Settings")), QStringLiteral("Notes.txt"),
                       QString(), false, false);
        QVERIFY(QFile::exists(db.filePath(QStringLiteral("@@_Settings/Notes.txt"))));
    }

    // Every write that replaces or creates a file beside a card leaves, for a
    // moment, only names of the program's own temporary naming (or none).
    void writesMakeOnlyOwnTemporaryNames_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("single save, new file") << "single save" << false;
        QTest::newRow("single save, replacing") << "single save" << true;
        QTest::newRow("batch save, new file") << "batch save" << false;
        QTest::newRow("batch save, replacing") << "batch save" << true;
        QTest::newRow("new file (import, trash)") << "new file" << false;
        QTest::newRow("card save with rename") << "card save with rename" << true;
    }
    void writesMakeOnlyOwnTemporaryNames()
    {
        QFETCH(QString, write);
        QFETCH(bool, replaces);
        QTemporaryDir db;
        if (replaces)
            QVERIFY(writeBytes(db.filePath(QStringLiteral("Alpha.txt")), "old"));
        const QStringList made = namesMadeBy(db.path(), [&] { writeBy(write, db.path()); });
        const bool renamed = write == QLatin1String("card save with rename");
        QVERIFY(QFile::exists(db.filePath(renamed ? QStringLiteral("Beta.txt") : QStringLiteral("Alpha.txt"))));
        for (const QString& name : made)
            QVERIFY2(isCardName(name) || cards::IsOwnTemporaryName(QFile::encodeName(name)), qPrintable(name));
    }

    // Only the program's own temporary files, left by a write cut short, are
    // removed, and only once a day old (a fresh one may belong to a write going
    // on): files of the user that look like them are left alone.
    void staleTemporaryFilesRemoved_data()
    {
        QTest::addColumn<QString>("folder"); // the database folder or one of its subfolders
        QTest::addColumn<QString>("write"); // the write whose temporary name is left
        QTest::addColumn<QString>("name");  // or a name of the user's
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("removed");
        QTest::newRow("single save's, a day old") << "" << "single save" << QString() << 25 << true;
        QTest::newRow("batch save's, a day old") << "" << "batch save" << QString() << 25 << true;
        QTest::newRow("card save's, a day old") << "" << "card save with rename" << QString() << 25 << true;
        QTest::newRow("single save's, an hour old") << "" << "single save" << QString() << 1 << false;
        QTest::newRow("batch save's, an hour old") << "" << "batch save" << QString() << 1 << false;
        QTest::newRow("single save's, in the revenue folder") << "@@_ChiAff" << "single save" << QString() << 25
                                                              << true;
        QTest::newRow("X.txt.backup") << "" << QString() << "Alpha.txt.backup" << 48 << false;
        QTest::newRow("X.txt.ancien") << "" << QString() << "Alpha.txt.ancien" << 48 << false;
        QTest::newRow("X.txt.123456") << "" << QString() << "Alpha.txt.123456" << 48 << false;
        QTest::newRow("X.txt.AbCdEf") << "" << QString() << "Alpha.txt.AbCdEf" << 48 << false;
        QTest::newRow("X.TXT.x9y8z7") << "" << QString() << "Alpha.TXT.x9y8z7" << 48 << false;
        QTest::newRow("X.txt.k3j9a") << "" << QString() << "Alpha.txt.k3j9a" << 48 << false;
    }
    void staleTemporaryFilesRemoved()
    {
        QFETCH(QString, folder);
        QFETCH(QString, write);
        QFETCH(QString, name);
        QFETCH(int, hours);
        QFETCH(bool, removed);
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("@@_ChiAff")));
        const QDir db(QDir(base.path()).filePath(folder));
        if (!write.isEmpty()) {
            // The name a write of the program gives its temporary file, left
            // behind as a cut-off write would leave it.
            QVERIFY(writeBytes(db.filePath(QStringLiteral("Alpha.txt")), "old"));
            const QStringList made = namesMadeBy(db.absolutePath(), [&] { writeBy(write, db.absolutePath()); });
            for (const QString& n : made)
                if (!isCardName(n))
                    name = n;
            QVERIFY2(!name.isEmpty(), qPrintable(made.join(u',')));
            QFile::remove(db.filePath(QStringLiteral("Alpha.txt")));
            QFile::remove(db.filePath(QStringLiteral("Beta.txt")));
        }
        QVERIFY(writeBytes(db.filePath(name), "partial"));
        age(db.filePath(name), hours);
        CardTable t;
        t.LireTsFichs(base.path());
        QCOMPARE(QFile::exists(db.filePath(name)), !removed);
        QCOMPARE(t.FinFiches, -1);
    }
};

MEROVANT_TEST(CardFolderTest)
#include "tst_cardfolder.moc"
