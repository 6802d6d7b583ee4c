// The per-brand web access files, built with the real htpasswd and checked
// with "htpasswd -vb" as a web server would check a login.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "brands/AccessFiles.h"
#include "cards/TextFiles.h"
#include "core/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace brands;

namespace {

const QString B = kMarqueBase;

// htpasswd replaced by a tool that cannot be started or fails.
class FailingTool : public platform::Processes {
public:
    bool starts = true;
    int runs = 0;
    platform::ProcessResult run(const QString&, const QStringList&, const QByteArray&, int) override
    {
        ++runs;
        platform::ProcessResult r;
        r.started = starts;
        r.exitCode = 3;
        r.err = "htpasswd: something went wrong\n";
        return r;
    }
};

// Counts the runs of the real tool.
class CountingTool : public platform::QtProcesses {
public:
    int runs = 0;
    QList<QStringList> args;
    platform::ProcessResult run(const QString& p, const QStringList& a, const QByteArray& in, int ms) override
    {
        ++runs;
        args << a;
        return QtProcesses::run(p, a, in, ms);
    }
};

bool verified(const QString& file, const QString& user, const QString& password)
{
    QProcess p;
    p.start(QStringLiteral("htpasswd"), {QStringLiteral("-vb"), file, user, password});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class AccessFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_db;
    cards::CardTable m_cards;
    BrandTable m_table;
    QString m_first; // first lines
    CountingTool m_tool;

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    QString file(const QString& name) const { return m_tmp->filePath(name); }
    QString cache() const { return QDir(m_db).filePath(QStringLiteral("@@_Settings/ListeIdPass.txt")); }
    QString read(const QString& path) const { return QString::fromUtf8(cardtest::readBytes(path)); }
    QStringList lines(const QString& path) const { return read(path).split('\n', Qt::SkipEmptyParts); }

    void addCard(const QString& name, const QString& id, const QString& code, const QString& brands)
    {
        cardtest::CardValues v;
        v.nomFich = name;
        v.accesId = id;
        v.accesCd = code.isEmpty() ? QString() : Fncts::CoDec(code, Fncts::CoDecKey(), true, 1);
        v.marque = brands;
        cardtest::appendCard(m_cards, v);
    }
    // An entry tied to an access file, created with the given text.
    QString addEntry(const QString& name, const QByteArray& content = {})
    {
        const QString path = file(name + QStringLiteral(".htpasswd"));
        if (!QFile::exists(path))
            cardtest::writeBytes(path, content);
        m_table.TabMarques << name;
        m_table.TabMarqFich << path;
        return path;
    }
    AccessRun runOnce() { return CreerFichsIdPass(m_cards, m_table, m_db, m_first); }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty())
            QFAIL("htpasswd (apache2-utils) is needed by these tests");
    }

    void init()
    {
        merovant_test::installTestPlatform();
        platform::Processes::setInstance(&m_tool);
        m_tool.runs = 0;
        m_tool.args.clear();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_cards = cards::CardTable();
        m_table = BrandTable();
        m_table.TabMarques << B;
        m_table.TabMarqFich << QString();
        m_first.clear();
    }
    void cleanup() { platform::Processes::setInstance(nullptr); }

    void firstRunHashesThenNothingChanges()
    {
        const QString auto_ = addEntry(QStringLiteral("Auto"));
        addCard(QStringLiteral("Garage"), QStringLiteral("bob"), QStringLiteral("s3cret"), B + "    Auto");
        AccessRun run = runOnce();
        QVERIFY(run.written);
        QVERIFY(run.problems.isEmpty());
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(m_tool.args.first(), (QStringList{"-n", "-i", "-m", "--", "bob"})); // no code on the command line
        QCOMPARE(lines(auto_).size(), 1);
        QVERIFY(verified(auto_, "bob", "s3cret"));
        const QString hash = lines(auto_).first().mid(4);
        QCOMPARE(read(cache()), m_cards.CP_AccesId[0] + ":" + m_cards.CP_AccesCd[0] + "\t" + hash + "\n");
        QVERIFY(!read(cache()).contains(QStringLiteral("s3cret")));

        const QByteArray before = cardtest::readBytes(auto_), cacheBefore = cardtest::readBytes(cache());
        run = runOnce();
        QVERIFY(!run.written);
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(cardtest::readBytes(auto_), before);
        QCOMPARE(cardtest::readBytes(cache()), cacheBefore);

        // A new code: a new hash, and both files change.
        m_cards.CP_AccesCd[0] = Fncts::CoDec(QStringLiteral("n3w"), Fncts::CoDecKey(), true, 1);
        QVERIFY(runOnce().written);
        QCOMPARE(m_tool.runs, 2);
        QVERIFY(verified(auto_, "bob", "n3w"));
        QVERIFY(!verified(auto_, "bob", "s3cret"));
        QVERIFY(cardtest::readBytes(cache()) != cacheBefore);
    }

    // Identifiers pass to the tool as plain names; none is read as an option or
    // reaches a shell.
    void identifiersAreNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("leading dash") << "-x" << "pw";
        QTest::newRow("command substitution") << "$(id)" << "$(touch pwned)";
        QTest::newRow("semicolon") << ";x" << "a;b";
        QTest::newRow("quotes and backslash") << "o'k\"\\" << "`id`";
        QTest::newRow("accented") << "Éloïse" << "mot de passe été";
    }
    void identifiersAreNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, code);
        const QString f = addEntry(QStringLiteral("Auto"));
        addCard(QStringLiteral("C"), id, code, QStringLiteral("Auto"));
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(m_tmp->path()); // where a shell would have created "pwned"
        const bool clean = runOnce().problems.isEmpty();
        QDir::setCurrent(cwd);
        QVERIFY(clean);
        QVERIFY(verified(f, id, code));
        QVERIFY(!QFile::exists(file(QStringLiteral("pwned"))));
    }

    void refusedIdentifiersAreTold()
    {
        const QString f = addEntry(QStringLiteral("Auto"));
        addCard(QStringLiteral("A"), QStringLiteral("a:b"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("B"), QStringLiteral("tab\tid"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("C"), QStringLiteral("carol"), QStringLiteral("pw"), QStringLiteral("Auto"));
        const AccessRun run = runOnce();
        QCOMPARE(run.problems.size(), 2);
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(lines(f).size(), 1);
        QVERIFY(verified(f, "carol", "pw"));
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY(fakes().dialogs.boxes.first().text.contains(QStringLiteral("« a:b » (fiche « A »)")));
        fakes().sounds.played.clear();
        PlayRunSound(run);
        QVERIFY(fakes().sounds.played.isEmpty());
    }

    void cardsBelongByWholeName()
    {
        const QString autoF = addEntry(QStringLiteral("Auto"));
        const QString baseF = file(QStringLiteral("base.htpasswd"));
        cardtest::writeBytes(baseF, {});
        m_table.TabMarqFich[0] = baseF;
        addCard(QStringLiteral("Car"), QStringLiteral("carl"), QStringLiteral("pw1"), B + "    Autocar");
        addCard(QStringLiteral("Bio"), QStringLiteral("bea"), QStringLiteral("pw2"), QStringLiteral("/Auto"));
        addCard(QStringLiteral("Auto"), QStringLiteral("al"), QStringLiteral("pw3"), B + "    AUTO");
        addCard(QStringLiteral("NoCode"), QStringLiteral("nc"), QString(), B + "    Auto");
        QVERIFY(runOnce().written);
        QCOMPARE(lines(autoF).size(), 1);
        QVERIFY(verified(autoF, "al", "pw3"));
        // The base entry takes every card that carries a brand.
        QCOMPARE(lines(baseF).size(), 2);
        QVERIFY(verified(baseF, "carl", "pw1") && verified(baseF, "al", "pw3"));
        QCOMPARE(m_tool.runs, 2); // once per card, whatever the number of files
        // The card with an identifier and no code keeps a cache line without hash.
        QVERIFY(lines(cache()).contains(QStringLiteral("nc:\t")));
    }

    void sameIdentifierAndCodeShareOneLine()
    {
        const QString f = addEntry(QStringLiteral("Auto"));
        addCard(QStringLiteral("A"), QStringLiteral("shared"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("B"), QStringLiteral("shared"), QStringLiteral("pw"), QStringLiteral("Auto"));
        QVERIFY(runOnce().written);
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(lines(f).size(), 1);
        const QByteArray before = cardtest::readBytes(f);
        QVERIFY(!runOnce().written);
        QCOMPARE(cardtest::readBytes(f), before);
    }

    void firstLinesAndUnchangedFiles()
    {
        m_first = QStringLiteral("admin:$apr1$x$y\n\n   \n");
        const QString f = addEntry(QStringLiteral("Auto"), "admin:$apr1$x$y\n   \n");
        QVERIFY(!runOnce().written); // no card: first lines only, as it stands
        // The same lines in another order, with CR LF and empty lines: left alone.
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        QVERIFY(runOnce().written);
        const QStringList now = lines(f);
        QCOMPARE(now.mid(0, 2), (QStringList{"admin:$apr1$x$y", "   "}));
        cardtest::writeBytes(f, (now.at(2) + "\r\n\r\n" + now.at(1) + "\r\n" + now.at(0) + "\r\n").toUtf8());
        const QByteArray before = cardtest::readBytes(f);
        QVERIFY(!runOnce().written);
        QCOMPARE(cardtest::readBytes(f), before);
    }

    void noCardEmptiesFilesAndCache()
    {
        const QString f = addEntry(QStringLiteral("Auto"), "old:$apr1$a$b\n");
        QVERIFY(runOnce().written);
        QCOMPARE(read(f), QStringLiteral("\n"));
        QVERIFY(!QFile::exists(cache())); // a missing cache stays missing
        cardtest::writeBytes(cache(), "x:y\tz\n");
        runOnce();
        QCOMPARE(read(cache()), QStringLiteral("\n"));
    }

    void toolFailureKeepsThePreviousLine()
    {
        const QString f = addEntry(QStringLiteral("Auto"), "bob:$apr1$old$hash\nann:$apr1$a$b\n");
        addCard(QStringLiteral("A"), QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("B"), QStringLiteral("bob2"), QStringLiteral("pw"), QStringLiteral("Auto"));
        FailingTool failing;
        platform::Processes::setInstance(&failing);
        for (bool starts : {true, false}) {
            failing.starts = starts;
            fakes().dialogs.boxes.clear();
            const AccessRun run = runOnce();
            QCOMPARE(run.problems.size(), 2);
            QCOMPARE(fakes().dialogs.boxes.size(), 1);
            QCOMPARE(lines(f), QStringList{"bob:$apr1$old$hash"});
            fakes().sounds.played.clear();
            PlayRunSound(run);
            QVERIFY(fakes().sounds.played.isEmpty()); // no success sound after a failure
        }
        // The cache keeps no hash, so the next run tries again.
        QVERIFY(lines(cache()).at(0).endsWith('\t'));
        platform::Processes::setInstance(&m_tool);
        QVERIFY(runOnce().problems.isEmpty());
        QVERIFY(verified(f, "bob", "pw") && verified(f, "bob2", "pw"));
    }

    void foreignFileIsOnlyReplacedWhenTheUserAgrees_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("default answer keeps it") << 1 << false;
        QTest::newRow("closed keeps it") << 0 << false;
        QTest::newRow("replace") << 2 << true;
    }
    void foreignFileIsOnlyReplacedWhenTheUserAgrees()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const QByteArray foreign = "<?php\n$config = 1;\n";
        const QString f = addEntry(QStringLiteral("Auto"), foreign);
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        fakes().dialogs.answers = {answer};
        const AccessRun run = runOnce();
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY(fakes().dialogs.boxes.first().text.contains(f));
        QCOMPARE(run.written, replaced);
        QCOMPARE(cardtest::readBytes(f) == foreign, !replaced);
        if (replaced)
            QVERIFY(verified(f, "al", "pw"));
    }

    void rewriteKeepsTheFileMode()
    {
        const QString f = addEntry(QStringLiteral("Auto"));
        QVERIFY(::chmod(QFile::encodeName(f).constData(), 0640) == 0);
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        QVERIFY(runOnce().written);
        QVERIFY(verified(f, "al", "pw"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(f).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
    }

    void missingFilesAreNeverCreated()
    {
        m_table.TabMarques << QStringLiteral("Auto");
        m_table.TabMarqFich << file(QStringLiteral("absent.htpasswd"));
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        QVERIFY(!runOnce().written);
        QVERIFY(!QFile::exists(file(QStringLiteral("absent.htpasswd"))));
        QCOMPARE(m_tool.runs, 0);
        fakes().sounds.played.clear();
        PlayRunSound(AccessRun{});
        QCOMPARE(fakes().sounds.played.size(), 1);
    }
};

MEROVANT_TEST(AccessFilesTest)
#include "tst_accessfiles.moc"
