// Many files written with one sync of the disk at the end: each file still
// whole or not at all, nothing temporary left, the sync made once when the
// batch ends and away from the cooperative baton.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/TextFiles.h"
#include "platform/CoopThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace cards;
using cardtest::readBytes;
using cardtest::writeBytes;

class SyncBatchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_db;

    // What the replaced sync saw: one entry per sync, the folders it was
    // given and the database folder's listing at that moment.
    struct SyncSeen {
        QStringList folders;
        QStringList listing;
    };
    std::mutex m_seenMutex;
    QList<SyncSeen> m_seen;
    bool m_syncResult = true;

    QString path(const QString& name) const { return QDir(m_db).filePath(name); }
    QStringList listing() const
    {
        return QDir(m_db).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }
    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    bool save(const QString& fileName, const QString& text, bool* written = nullptr)
    {
        SauvTxt(text, m_db, fileName, QString(), false, false, written);
        return written ? *written : true;
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_seen.clear();
        m_syncResult = true;
        SetBatchSyncForTests([this](const QStringList& folders) {
            std::lock_guard lock(m_seenMutex);
            m_seen.append({folders, listing()});
            return m_syncResult;
        });
    }
    void cleanup()
    {
        SetBatchSyncForTests({});
        platform::CoopScheduler::instance().setAutoRun(true);
    }

    // The files bear their whole text under their names as soon as they are
    // written; the disk is synced once, at finish(), with every file in place.
    void writesWholeFilesAndSyncsOnceAtTheEnd()
    {
        QVERIFY(writeBytes(path(QStringLiteral("Old.txt")), QByteArray(5000, 'o')));
        const DiskSyncCounts before = DiskSyncsSoFar();
        const QStringList expected{QStringLiteral("A.txt"), QStringLiteral("B.txt"), QStringLiteral("Old.txt")};
        {
            SyncBatch batch;
            bool written = false;
            QVERIFY(save(QStringLiteral("A.txt"), QStringLiteral("première\r\nfiche"), &written));
            QVERIFY(save(QStringLiteral("B.txt"), QStringLiteral("seconde"), &written));
            QVERIFY(save(QStringLiteral("Old.txt"), QStringLiteral("court"), &written));
            QCOMPARE(readBytes(path(QStringLiteral("A.txt"))), QByteArray("premi\xC3\xA8re\nfiche\n"));
            QCOMPARE(readBytes(path(QStringLiteral("Old.txt"))), QByteArray("court\n"));
            QCOMPARE(listing(), expected);
            QVERIFY(m_seen.isEmpty());
            QCOMPARE(DiskSyncsSoFar().fileSyncs, before.fileSyncs);

            QVERIFY(batch.finish());
            QCOMPARE(m_seen.size(), 1);
            QCOMPARE(m_seen[0].folders, QStringList{m_db});
            QCOMPARE(m_seen[0].listing, expected);
            QVERIFY(batch.finish()); // nothing new: no second sync
        }
        QCOMPARE(m_seen.size(), 1);
        QCOMPARE(DiskSyncsSoFar().batchSyncs, before.batchSyncs + 1);
        QCOMPARE(DiskSyncsSoFar().fileSyncs, before.fileSyncs);
        QCOMPARE(fakes().sounds.beeps, 0);
    }

    // Outside a batch a save waits for the disk itself, as the card window's do.
    void singleSaveSyncsItself()
    {
        const DiskSyncCounts before = DiskSyncsSoFar();
        QVERIFY(save(QStringLiteral("f.txt"), QStringLiteral("x")));
        QCOMPARE(DiskSyncsSoFar().fileSyncs, before.fileSyncs + 1);
        QCOMPARE(DiskSyncsSoFar().batchSyncs, before.batchSyncs);
        QVERIFY(m_seen.isEmpty());
    }

    // A batch left without finish() is synced when it ends; one made inside
    // another joins it, and the outer one goes on batching.
    void unfinishedAndNestedBatches()
    {
        {
            SyncBatch outer;
            {
                SyncBatch inner;
                QVERIFY(save(QStringLiteral("1.txt"), QStringLiteral("x")));
                QVERIFY(inner.finish());
                QCOMPARE(m_seen.size(), 1);
            }
            QCOMPARE(m_seen.size(), 1);
            const qint64 fileSyncs = DiskSyncsSoFar().fileSyncs;
            QVERIFY(save(QStringLiteral("2.txt"), QStringLiteral("y")));
            QCOMPARE(DiskSyncsSoFar().fileSyncs, fileSyncs);
            QCOMPARE(m_seen.size(), 1);
        }
        QCOMPARE(m_seen.size(), 2);
        QCOMPARE(m_seen[1].listing, (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt")}));
    }

    void failedSyncIsReported()
    {
        m_syncResult = false;
        SyncBatch batch;
        QVERIFY(save(QStringLiteral("f.txt"), QStringLiteral("x")));
        QVERIFY(!batch.finish());
    }

    // A write that fails inside a batch leaves the old file whole, tells the
    // caller, and leaves no temporary file behind.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("disk full") << "full";
        QTest::newRow("name leaves no room for the temporary suffix") << "long";
        QTest::newRow("a folder bears the name") << "folder";
        QTest::newRow("a link planted under the name") << "link";
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QString name = QStringLiteral("Card.txt");
        const QString outside = m_tmp->filePath(QStringLiteral("outside.txt"));
        QByteArray old = "old content\n";
        if (how == QLatin1String("long"))
            name = QString(250, QLatin1Char('n')) + QStringLiteral(".txt");
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path(name)));
        } else if (how == QLatin1String("link")) {
            QVERIFY(writeBytes(outside, old));
            QVERIFY(QFile::link(outside, path(name)));
        } else {
            QVERIFY(writeBytes(path(name), old));
        }
        const QStringList before = listing();

        SyncBatch batch;
        bool written = true;
        {
            std::unique_ptr<merovant_test::FileSizeLimit> full;
            if (how == QLatin1String("full"))
                full = std::make_unique<merovant_test::FileSizeLimit>(64);
            SauvTxt(QString(500, QLatin1Char('x')), m_db, name, QString(), false, false, &written);
        }
        QVERIFY(!written);
        QCOMPARE(fakes().sounds.beeps, 3);
        QCOMPARE(listing(), before);
        if (how == QLatin1String("folder"))
            QVERIFY(QFileInfo(path(name)).isDir());
        else if (how == QLatin1String("link"))
            QCOMPARE(readBytes(outside), old);
        else
            QCOMPARE(readBytes(path(name)), old);
        QVERIFY(batch.finish());
        QVERIFY(m_seen.isEmpty()); // nothing was written
    }

    // A batch write keeps the permissions of the file it replaces; a new file
    // is the user's to read and write.
    void permissions()
    {
        QVERIFY(writeBytes(path(QStringLiteral("Kept.txt")), "old\n"));
        QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("Kept.txt"))).constData(), 0640) == 0);
        SyncBatch batch;
        QVERIFY(save(QStringLiteral("Kept.txt"), QStringLiteral("new")));
        QVERIFY(save(QStringLiteral("New.txt"), QStringLiteral("new")));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(path(QStringLiteral("Kept.txt"))).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QVERIFY(::stat(QFile::encodeName(path(QStringLiteral("New.txt"))).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0600, mode_t(0600));
    }

    // A worker waiting for the sync gives the baton back: the UI thread runs
    // while the sync is under way, and the worker goes on once it is done.
    void workerDoesNotKeepTheBatonDuringTheSync()
    {
        std::atomic<bool> entered{false}, release{false}, finished{false}, ok{false};
        SetBatchSyncForTests([&](const QStringList&) {
            entered = true;
            const QDeadlineTimer limit(10000);
            while (!release && !limit.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        });
        auto& sched = platform::CoopScheduler::instance();
        sched.setAutoRun(false);
        platform::CoopThread worker([&] {
            SyncBatch batch;
            SauvTxt(QStringLiteral("x"), m_db, QStringLiteral("f.txt"), QString(), false, false);
            ok = batch.finish();
            finished = true;
        });
        QVERIFY(worker.start());
        const QDeadlineTimer limit(10000);
        while (!entered && !limit.hasExpired())
            sched.step();
        QVERIFY(entered);
        for (int i = 0; i < 5; ++i)
            sched.step(); // returns: the worker is not holding the baton
        QVERIFY(!finished);
        release = true;
        while (worker.isRunning() && !limit.hasExpired())
            sched.step();
        QVERIFY(finished);
        QVERIFY(ok);
    }
};

MEROVANT_TEST(SyncBatchTest)
#include "tst_syncbatch.moc"
