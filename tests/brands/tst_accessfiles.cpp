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

#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brands;

namespace {

// The base brand name. Cards whose brand field holds it go to the base entry, which init puts
// first with an empty file path.
const QString B = kMarqueBase;

// htpasswd replaced by a tool that cannot be started or fails.
class FailingTool : public platform::Processes {
public:
    // starts is copied into each result. false gives a tool that never launches; true gives one
    // that launches and exits with a non-zero code and an error text. Every call is counted in
    // runs.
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
    // Records the argument list, then forwards to the real QtProcesses run, so real htpasswd
    // output reaches the code under test.
    platform::ProcessResult run(const QString& p, const QStringList& a, const QByteArray& in, int ms) override
    {
        ++runs;
        args << a;
        return QtProcesses::run(p, a, in, ms);
    }
};

// True only when htpasswd -vb finishes within 10 seconds, exits normally and returns 0. A failed
// start or a timeout gives false.
bool verified(const QString& file, const QString& user, const QString& password)
{
    QProcess p;
    p.start(QStringLiteral("htpasswd"), {QStringLiteral("-vb"), file, user, password});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The line "htpasswd -nbm" gives for user and password, as a user pastes it.
QString htpasswdLine(const QString& user, const QString& password)
{
    QProcess p;
    p.start(QStringLiteral("htpasswd"), {QStringLiteral("-nbm"), user, password});
    // Gives an empty string on timeout or a non-zero exit; trimmed drops the newline that htpasswd
    // prints after the line.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What an access file holds for the identifier before a run.
enum OldLine { NoOldLine, OldPassword, OldEmptyPassword };

// The runs of the tool that made a hash (and not those that checked one).
int hashRuns(const QList<QStringList>& args)
{
    // Counts only the argument lists holding "-n", the flag the hash-making call carries, so any
    // checking call the code under test makes through the same tool is left out.
    return int(std::count_if(args.cbegin(), args.cend(), [](const QStringList& a) { return a.contains("-n"); }));
}

} // namespace

class AccessFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // The database folder inside the temporary directory; the identifier cache lives below it.
    QString m_db;
    cards::CardTable m_cards;
    BrandTable m_table;
    // Empty unless a case sets it; passed on every run as the lines each access file starts with.
    QString m_first; // first lines
    // Installed as the process instance in init, so every htpasswd call made by the code under
    // test is counted here.
    CountingTool m_tool;

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    QString file(const QString& name) const { return m_tmp->filePath(name); }
    // Cache lines have the form "identifier:stored code<TAB>hash", as
    // firstRunHashesThenNothingChanges compares. A card with no hash keeps the line with nothing
    // after the tab.
    QString cache() const { return QDir(m_db).filePath(QStringLiteral("@@_Settings/ListeIdPass.txt")); }
    QString read(const QString& path) const { return QString::fromUtf8(cardtest::readBytes(path)); }
    // Splits on LF and drops empty parts, so a file holding only "\n" gives an empty list, and
    // lines written with CR LF keep their CR.
    QStringList lines(const QString& path) const { return read(path).split('\n', Qt::SkipEmptyParts); }

    void addCard(const QString& name, const QString& id, const QString& code, const QString& brands)
    {
        cardtest::CardValues v;
        v.nomFich = name;
        v.accesId = id;
        // The code is stored encoded with CoDec under CoDecKey, as the cards hold it. An empty
        // code stays empty, giving a card with an identifier and no code.
        v.accesCd = code.isEmpty() ? QString() : Fncts::CoDec(code, Fncts::CoDecKey(), true, 1);
        v.marque = brands;
        cardtest::appendCard(m_cards, v);
    }
    // An entry tied to an access file, created with the given text.
    QString addEntry(const QString& name, const QByteArray& content = {})
    {
        // An existing file is left as it is, so content only applies when the file is first
        // created. Name and path are appended together, keeping TabMarques and TabMarqFich
        // index-aligned.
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
        // The whole class fails when htpasswd is not on the PATH, since both verified and the real
        // tool run it.
        if (QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty())
            QFAIL("htpasswd (apache2-utils) is needed by these tests");
    }

    void init()
    {
        merovant_test::installTestPlatform();
        // Set after the test platform is installed, with counters reset, so each case sees only
        // its own tool runs.
        platform::Processes::setInstance(&m_tool);
        m_tool.runs = 0;
        m_tool.args.clear();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_cards = cards::CardTable();
        m_table = BrandTable();
        // The base entry always sits at index 0 with an empty path. Cases that need it to own a
        // file set TabMarqFich[0], or replace the table.
        m_table.TabMarques << B;
        m_table.TabMarqFich << QString();
        m_first.clear();
    }
    // Clears whatever instance is current, including a local FailingTool left installed when a
    // case returns early on a failed check.
    void cleanup() { platform::Processes::setInstance(nullptr); }

    void firstRunHashesThenNothingChanges()
    {
        const QString auto_ = addEntry(QStringLiteral("Auto"));
        // The card belongs to the base and to Auto. The base entry has no file here, so only
        // Auto's file gets a line.
        addCard(QStringLiteral("Garage"), QStringLiteral("bob"), QStringLiteral("s3cret"), B + "    Auto");
        AccessRun run = runOnce();
        QVERIFY(run.written);
        QVERIFY(run.problems.isEmpty());
        QCOMPARE(m_tool.runs, 1);
        // -i makes htpasswd read the code from standard input, -m asks for an MD5 hash, and --
        // keeps the identifier from being read as an option.
        QCOMPARE(m_tool.args.first(), (QStringList{"-n", "-i", "-m", "--", "bob"})); // no code on the command line
        QCOMPARE(lines(auto_).size(), 1);
        QVERIFY(verified(auto_, "bob", "s3cret"));
        // mid(4) drops "bob:", leaving the hash part of the line.
        const QString hash = lines(auto_).first().mid(4);
        // The cache key holds the identifier and the still-encoded code, so the clear code never
        // reaches the file.
        QCOMPARE(read(cache()), m_cards.CP_AccesId[0] + ":" + m_cards.CP_AccesCd[0] + "\t" + hash + "\n");
        QVERIFY(!read(cache()).contains(QStringLiteral("s3cret")));

        const QByteArray before = cardtest::readBytes(auto_), cacheBefore = cardtest::readBytes(cache());
        // With the same card, the cache gives the hash back: no tool run, no bytes changed, and
        // written is false.
        run = runOnce();
        QVERIFY(!run.written);
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(cardtest::readBytes(auto_), before);
        QCOMPARE(cardtest::readBytes(cache()), cacheBefore);

        // A new code: a new hash, and both files change.
        m_cards.CP_AccesCd[0] = Fncts::CoDec(QStringLiteral("n3w"), Fncts::CoDecKey(), true, 1);
        // The changed encoded code misses the cache, so exactly one more hash run happens.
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
        // A shell would run both substitutions; the one in the code would create "pwned" in the
        // current directory, which the last check looks for.
        QTest::newRow("command substitution") << "$(id)" << "$(touch pwned)";
        QTest::newRow("semicolon") << ";x" << "a;b";
        QTest::newRow("quotes and backslash") << "o'k\"\\" << "`id`";
        // Non-ASCII identifiers and codes with spaces must round-trip through the tool and verify
        // unchanged.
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
        // The result is kept and checked only after the working directory is restored, because a
        // failing QVERIFY returns at once.
        const bool clean = runOnce().problems.isEmpty();
        QDir::setCurrent(cwd);
        QVERIFY(clean);
        QVERIFY(verified(f, id, code));
        QVERIFY(!QFile::exists(file(QStringLiteral("pwned"))));
    }

    void refusedIdentifiersAreTold()
    {
        const QString f = addEntry(QStringLiteral("Auto"));
        // A colon would split the identifier in an htpasswd line, and a tab would split the cache
        // key from its hash, so both identifiers are refused.
        addCard(QStringLiteral("A"), QStringLiteral("a:b"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("B"), QStringLiteral("tab\tid"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("C"), QStringLiteral("carol"), QStringLiteral("pw"), QStringLiteral("Auto"));
        const AccessRun run = runOnce();
        // One problem is reported per refused card, and only carol is hashed and written.
        QCOMPARE(run.problems.size(), 2);
        QCOMPARE(m_tool.runs, 1);
        QCOMPARE(lines(f).size(), 1);
        QVERIFY(verified(f, "carol", "pw"));
        // All the problems of a run are shown together in a single box.
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY(fakes().dialogs.boxes.first().text.contains(QStringLiteral("« a:b » (fiche « A »)")));
        fakes().sounds.played.clear();
        PlayRunSound(run);
        // A run with problems plays no sound at all.
        QVERIFY(fakes().sounds.played.isEmpty());
    }

    void cardsBelongByWholeName()
    {
        const QString autoF = addEntry(QStringLiteral("Auto"));
        const QString baseF = file(QStringLiteral("base.htpasswd"));
        cardtest::writeBytes(baseF, {});
        m_table.TabMarqFich[0] = baseF;
        // "Autocar" contains "Auto" but is another name, so carl reaches only the base file.
        addCard(QStringLiteral("Car"), QStringLiteral("carl"), QStringLiteral("pw1"), B + "    Autocar");
        // "/Auto" does not put bea in Auto's file. Since she reaches no file, she is never hashed,
        // which keeps the run count at 2.
        addCard(QStringLiteral("Bio"), QStringLiteral("bea"), QStringLiteral("pw2"), QStringLiteral("/Auto"));
        // Upper-case "AUTO" still matches Auto, so al goes to both files from a single hash.
        addCard(QStringLiteral("Auto"), QStringLiteral("al"), QStringLiteral("pw3"), B + "    AUTO");
        // No code means no line in any access file.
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
        // Two cards with the same identifier and code give one line and one hash run; the next run
        // changes nothing.
        QCOMPARE(lines(f).size(), 1);
        const QByteArray before = cardtest::readBytes(f);
        QVERIFY(!runOnce().written);
        QCOMPARE(cardtest::readBytes(f), before);
    }

    void firstLinesAndUnchangedFiles()
    {
        // The first lines are an admin line, an empty line and a line of three spaces. The file
        // below holds the admin line and the spaces line but not the empty line.
        m_first = QStringLiteral("admin:$apr1$x$y\n\n   \n");
        const QString f = addEntry(QStringLiteral("Auto"), "admin:$apr1$x$y\n   \n");
        // The file counts as matching the first lines even though it lacks their empty line.
        QVERIFY(!runOnce().written); // no card: first lines only, as it stands
        // The same lines in another order, with CR LF and empty lines: left alone.
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        QVERIFY(runOnce().written);
        const QStringList now = lines(f);
        // After the write, the first lines come first in their given order, the spaces line
        // included, and the card's line follows them.
        QCOMPARE(now.mid(0, 2), (QStringList{"admin:$apr1$x$y", "   "}));
        // Rewrites the same three lines in reverse order, with CR LF endings and an extra empty
        // line.
        cardtest::writeBytes(f, (now.at(2) + "\r\n\r\n" + now.at(1) + "\r\n" + now.at(0) + "\r\n").toUtf8());
        const QByteArray before = cardtest::readBytes(f);
        // The same set of lines, in any order and with CR LF, is not rewritten.
        QVERIFY(!runOnce().written);
        QCOMPARE(cardtest::readBytes(f), before);
    }

    void noCardEmptiesFilesAndCache()
    {
        const QString f = addEntry(QStringLiteral("Auto"), "old:$apr1$a$b\n");
        QVERIFY(runOnce().written);
        // An old line with no card left for it is dropped, leaving a file of a single newline.
        QCOMPARE(read(f), QStringLiteral("\n"));
        QVERIFY(!QFile::exists(cache())); // a missing cache stays missing
        // An existing cache holding a stale line is cut down to a single newline on the next run.
        cardtest::writeBytes(cache(), "x:y\tz\n");
        runOnce();
        QCOMPARE(read(cache()), QStringLiteral("\n"));
    }

    void toolFailureKeepsThePreviousLine()
    {
        // bob has a card, ann does not, and bob2 has no line yet.
        const QString f = addEntry(QStringLiteral("Auto"), "bob:$apr1$old$hash\nann:$apr1$a$b\n");
        addCard(QStringLiteral("A"), QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("B"), QStringLiteral("bob2"), QStringLiteral("pw"), QStringLiteral("Auto"));
        FailingTool failing;
        platform::Processes::setInstance(&failing);
        // Covers both a tool that runs and fails and a tool that never starts.
        for (bool starts : {true, false}) {
            failing.starts = starts;
            fakes().dialogs.boxes.clear();
            const AccessRun run = runOnce();
            // One problem per card that needed a hash, both shown in one box.
            QCOMPARE(run.problems.size(), 2);
            QCOMPARE(fakes().dialogs.boxes.size(), 1);
            // bob keeps his previous line, ann's line goes because she has no card, and bob2 gets
            // none.
            QCOMPARE(lines(f), QStringList{"bob:$apr1$old$hash"});
            fakes().sounds.played.clear();
            PlayRunSound(run);
            QVERIFY(fakes().sounds.played.isEmpty()); // no success sound after a failure
        }
        // The cache keeps no hash, so the next run tries again.
        QVERIFY(lines(cache()).at(0).endsWith('\t'));
        // With the real tool back, the empty cache hashes retry, and both cards get lines.
        platform::Processes::setInstance(&m_tool);
        QVERIFY(runOnce().problems.isEmpty());
        QVERIFY(verified(f, "bob", "pw") && verified(f, "bob2", "pw"));
    }

    void foreignFileIsOnlyReplacedWhenTheUserAgrees_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // The rows map the fake dialog's answers: 1 is the default (keep), 0 is closing the box
        // (keep), and 2 is replace.
        QTest::newRow("default answer keeps it") << 1 << false;
        QTest::newRow("closed keeps it") << 0 << false;
        QTest::newRow("replace") << 2 << true;
    }
    void foreignFileIsOnlyReplacedWhenTheUserAgrees()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        // Content that is not htpasswd lines makes the file foreign to the code under test.
        const QByteArray foreign = "<?php\n$config = 1;\n";
        const QString f = addEntry(QStringLiteral("Auto"), foreign);
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        fakes().dialogs.answers = {answer};
        const AccessRun run = runOnce();
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        // The question names the path of the file concerned.
        QVERIFY(fakes().dialogs.boxes.first().text.contains(f));
        QCOMPARE(run.written, replaced);
        // The foreign bytes survive exactly when the user did not agree to replace them.
        QCOMPARE(cardtest::readBytes(f) == foreign, !replaced);
        if (replaced)
            QVERIFY(verified(f, "al", "pw"));
    }

    // A rewritten file keeps its owner, group and mode: a web server that reads
    // it through its group goes on reading it. Owners other than the running
    // user need root, as the tests have here and in CI.
    void rewriteKeepsOwnerGroupAndMode_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<int>("mode");
        QTest::newRow("group www-data, 0640") << "root" << "www-data" << 0640;
        QTest::newRow("owner and group daemon, 0604") << "daemon" << "daemon" << 0604;
        // An empty owner leaves the file with the running user's ids, so only the mode is changed
        // and no root is needed.
        QTest::newRow("own file, 0600") << "" << "" << 0600;
    }
    void rewriteKeepsOwnerGroupAndMode()
    {
        QFETCH(QString, owner);
        QFETCH(QString, groupName);
        QFETCH(int, mode);
        const QString f = addEntry(QStringLiteral("Auto"));
        const QByteArray native = QFile::encodeName(f);
        struct stat before {};
        // The ids from before are the expected ones when the row keeps the file's own owner.
        QVERIFY(::stat(native.constData(), &before) == 0);
        uid_t uid = before.st_uid;
        gid_t gid = before.st_gid;
        if (!owner.isEmpty()) {
            // The skip applies only to rows that hand the file to another owner.
            if (::geteuid() != 0)
                QSKIP("giving a file to another owner needs root");
            const passwd* pw = ::getpwnam(owner.toLocal8Bit().constData());
            const struct group* gr = ::getgrnam(groupName.toLocal8Bit().constData());
            QVERIFY2(pw && gr, "the system user and group of this row");
            uid = pw->pw_uid;
            gid = gr->gr_gid;
            QVERIFY(::chown(native.constData(), uid, gid) == 0);
        }
        QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        const AccessRun run = runOnce();
        QVERIFY(run.written);
        QVERIFY(run.problems.isEmpty());
        QVERIFY(verified(f, "al", "pw"));
        struct stat after {};
        QVERIFY(::stat(native.constData(), &after) == 0);
        QCOMPARE(after.st_uid, uid);
        QCOMPARE(after.st_gid, gid);
        // Compares the permission bits together with the setuid, setgid and sticky bits.
        QCOMPARE(int(after.st_mode & 07777), mode);
    }

    // An access file may be a link (the path the user chose): it is read and
    // written where it leads and stays a link. A write that fails is told in
    // French, leaves the file as it was and plays no success sound.
    void rewriteThroughLinksAndFailedWrites_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("file") << false << false;
        QTest::newRow("link") << true << false;
        QTest::newRow("file, write fails") << false << true;
        QTest::newRow("link, write fails") << true << true;
    }
    void rewriteThroughLinksAndFailedWrites()
    {
        QFETCH(bool, link);
        QFETCH(bool, diskFull);
        const QString target = file(QStringLiteral("real.htpasswd"));
        QVERIFY(cardtest::writeBytes(target, "old:$apr1$a$b\n"));
        const QString entry = link ? file(QStringLiteral("link.htpasswd")) : target;
        // The entry is a link pointing at target; target itself never becomes a link.
        if (link)
            QVERIFY(QFile::link(target, entry));
        m_table.TabMarques << QStringLiteral("Auto");
        m_table.TabMarqFich << entry;
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        // A first run fills the cache, so that the run under test writes the
        // access file only.
        QVERIFY(runOnce().problems.isEmpty());
        // Target is put back to its old line, so the run under test must rewrite it while the
        // cache already holds al's hash.
        QVERIFY(cardtest::writeBytes(target, "old:$apr1$a$b\n"));
        QCOMPARE(QFileInfo(entry).isSymLink(), link);
        fakes().dialogs.clear();
        AccessRun run;
        {
            // The limit object lives only inside this block, so the checks that follow read and
            // write without it.
            std::unique_ptr<merovant_test::FileSizeLimit> full;
            if (diskFull)
                full = std::make_unique<merovant_test::FileSizeLimit>(4);
            run = runOnce();
        }
        QVERIFY(run.written);
        // Whether or not the write succeeded, a link entry stays a link to the same target, and a
        // plain file stays plain.
        QCOMPARE(QFileInfo(entry).isSymLink(), link);
        if (link)
            QCOMPARE(QFileInfo(entry).symLinkTarget(), target);
        fakes().sounds.played.clear();
        PlayRunSound(run);
        if (diskFull) {
            QCOMPARE(run.problems.size(), 1);
            // The failed write is reported in French as a run problem naming the brand and the
            // entry path.
            QVERIFY(run.problems.first().startsWith(QStringLiteral("Le fichier d'accès de « Auto » n'a pas été remplacé")));
            QVERIFY(run.problems.first().contains(entry));
            QVERIFY(fakes().dialogs.plainMessages.isEmpty()); // no internal-error box
            // The target keeps its previous bytes after the failed write.
            QCOMPARE(cardtest::readBytes(target), QByteArray("old:$apr1$a$b\n"));
            QVERIFY(!fakes().sounds.played.contains(QStringLiteral("Msg")));
        } else {
            QVERIFY(run.problems.isEmpty());
            QVERIFY(verified(target, "al", "pw"));
            // A clean run plays exactly one sound, "Msg".
            QCOMPARE(fakes().sounds.played, QStringList{"Msg"});
        }
    }

    // A file that cannot be read whole may hold anything: it is only replaced
    // when the user agrees.
    void unreadableFileIsOnlyReplacedWhenTheUserAgrees_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<int>("answer");
        QTest::newRow("too large, kept") << false << 1;
        QTest::newRow("too large, replaced") << false << 2;
        QTest::newRow("a pipe, kept") << true << 1;
    }
    void unreadableFileIsOnlyReplacedWhenTheUserAgrees()
    {
        QFETCH(bool, pipe);
        QFETCH(int, answer);
        const QString f = file(QStringLiteral("big.htpasswd"));
        if (pipe) {
            // A named pipe never gives a complete file to read.
            QVERIFY(::mkfifo(QFile::encodeName(f).constData(), 0600) == 0);
        } else {
            QFile big(f);
            // One byte past the size limit makes the file too large, without writing that much
            // data to disk.
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(cards::kMaxTextFileBytes + 1)); // sparse
        }
        m_table.TabMarques << QStringLiteral("Auto");
        m_table.TabMarqFich << f;
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        fakes().dialogs.answers = {answer};
        const AccessRun run = runOnce();
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        // The question says, in French, that the file could not be read in full, and names its
        // path.
        QVERIFY(fakes().dialogs.boxes.first().text.contains(QStringLiteral("n'a pas pu être lu en entier")));
        QVERIFY(fakes().dialogs.boxes.first().text.contains(f));
        QCOMPARE(run.written, answer == 2);
        if (answer == 2) {
            QVERIFY(verified(f, "al", "pw"));
        } else {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(f).constData(), &st) == 0);
            // A kept file is untouched: still a pipe, or still one byte over the limit.
            QVERIFY(pipe ? S_ISFIFO(st.st_mode) : st.st_size == cards::kMaxTextFileBytes + 1);
        }
    }

    // One identifier with two codes in one file: a server would take one line
    // and refuse the other card's password. No line for it, and the cards told.
    void identifierWithTwoCodesGetsNoLine()
    {
        // Auto's file starts with an old bob line, which must not survive the clash.
        const QString autoF = addEntry(QStringLiteral("Auto"), "bob:$apr1$old$hash\n");
        const QString motoF = addEntry(QStringLiteral("Moto"));
        addCard(QStringLiteral("Alpha"), QStringLiteral("bob"), QStringLiteral("pw1"), QStringLiteral("Auto"));
        addCard(QStringLiteral("Beta"), QStringLiteral("bob"), QStringLiteral("pw2"), QStringLiteral("Auto"));
        addCard(QStringLiteral("Gamma"), QStringLiteral("carol"), QStringLiteral("pw"), QStringLiteral("Auto"));
        // Delta's bob is the only bob in Moto's file, so there is no clash there.
        addCard(QStringLiteral("Delta"), QStringLiteral("bob"), QStringLiteral("pw3"), QStringLiteral("Moto"));
        addCard(QStringLiteral("Echo"), QStringLiteral("carol"), QStringLiteral("pw"), QStringLiteral("Auto"));
        const AccessRun run = runOnce();
        // Exactly one problem, naming Alpha and Beta but not Delta.
        QCOMPARE(run.problems.size(), 1);
        QCOMPARE(run.problems.first(), QStringLiteral("« bob » : les fiches « Alpha », « Beta » ont cet identifiant "
                                                      "avec des codes différents, aucune ligne n'est écrite pour lui "
                                                      "dans le fichier de « Auto »."));
        QCOMPARE(lines(autoF).size(), 1); // carol, once: same identifier, same code
        QVERIFY(verified(autoF, "carol", "pw"));
        QVERIFY(verified(motoF, "bob", "pw3")); // another file: no clash there
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
    }

    // A code that gives no usable password gets no new line, even when an
    // earlier run cached a hash for it: the identifier keeps the line it had,
    // unless that line lets in an empty password, and the card is told.
    void unusableCodeGetsNoNewLine_data()
    {
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("oldLine");
        QTest::addColumn<bool>("emptyHashCached");
        // Stored as is rather than encoded; the rows say it decodes to nothing.
        const QString nothing = QStringLiteral("x");
        // The encoded form of a code whose decoded text holds a newline.
        const QString control = Fncts::CoDec(QStringLiteral("a\nb"), Fncts::CoDecKey(), true, 1);
        const QString noPassword = QStringLiteral("ne donne aucun mot de passe");
        const QString controlChar = QStringLiteral("caractère de contrôle");
        QTest::newRow("decodes to nothing, old line kept") << nothing << noPassword << int(OldPassword) << false;
        QTest::newRow("decodes to nothing, old empty-password line dropped")
            << nothing << noPassword << int(OldEmptyPassword) << false;
        QTest::newRow("decodes to nothing, empty-password hash cached")
            << nothing << noPassword << int(NoOldLine) << true;
        QTest::newRow("control character, old line kept") << control << controlChar << int(OldPassword) << false;
        QTest::newRow("control character, old empty-password line dropped")
            << control << controlChar << int(OldEmptyPassword) << true;
    }
    void unusableCodeGetsNoNewLine()
    {
        QFETCH(QString, storedCode);
        QFETCH(QString, why);
        QFETCH(int, oldLine);
        QFETCH(bool, emptyHashCached);
        // al's old line has the password "old", an empty password, or is absent.
        const QString old = oldLine == OldPassword      ? htpasswdLine("al", "old")
                            : oldLine == OldEmptyPassword ? htpasswdLine("al", "")
                                                          : QString();
        const QString f = addEntry(QStringLiteral("Auto"), old.isEmpty() ? QByteArray() : (old + "\n").toUtf8());
        addCard(QStringLiteral("Alpha"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        // Replaces the encoded code written by addCard with the row's stored value.
        m_cards.CP_AccesCd[0] = storedCode;
        const QString key = QStringLiteral("al:") + storedCode;
        if (emptyHashCached) {
            QVERIFY(QDir().mkpath(QFileInfo(cache()).path()));
            // mid(3) drops "al:", so the cache maps this key to the hash of an empty password.
            QVERIFY(cardtest::writeBytes(cache(), (key + "\t" + htpasswdLine("al", "").mid(3) + "\n").toUtf8()));
        }
        const AccessRun run = runOnce();
        // No hash run happens for an unusable code, whatever the cache holds.
        QCOMPARE(hashRuns(m_tool.args), 0);
        // In no row may the file let al in with an empty password.
        QVERIFY(!verified(f, "al", ""));
        if (oldLine == OldPassword) {
            QCOMPARE(lines(f), QStringList{old});
            QVERIFY(verified(f, "al", "old"));
        } else {
            QCOMPARE(lines(f), QStringList{});
        }
        QCOMPARE(run.problems.size(), 1);
        QVERIFY(run.problems.first().startsWith(QStringLiteral("« al » (fiche « Alpha ») : ")));
        QVERIFY(run.problems.first().contains(why));
        // The cache keeps the key with nothing after the tab, discarding any cached empty-password
        // hash.
        QCOMPARE(lines(cache()), QStringList{key + "\t"}); // no hash kept for it
    }

    // Two entries whose paths lead to one file (a link and its target, two
    // links, a link to its folder, the same path twice): one of them writes it
    // (the base entry, else the first), the other does not write over it, and
    // both are named.
    void entriesSharingOneFile_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("secondPath");
        QTest::addColumn<bool>("firstWrites");
        const QString A = QStringLiteral("Auto"), M = QStringLiteral("Moto");
        QTest::newRow("target, then a link to it") << A << "real" << M << "link1" << true;
        QTest::newRow("a link, then its target") << A << "link1" << M << "real" << true;
        QTest::newRow("two links") << A << "link1" << M << "link2" << true;
        // folderlink points at the temporary directory, so folderlink/real leads to real.
        QTest::newRow("a link to the folder") << A << "real" << M << "folderlink/real" << true;
        QTest::newRow("the same path twice") << A << "real" << M << "real" << true;
        // The base entry comes second but still writes, so the first brand entry loses.
        QTest::newRow("a brand, then the base entry") << A << "real" << B << "link1" << false;
    }
    void entriesSharingOneFile()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, firstPath);
        QFETCH(QString, secondName);
        QFETCH(QString, secondPath);
        QFETCH(bool, firstWrites);
        const QString real = file(QStringLiteral("real"));
        QVERIFY(cardtest::writeBytes(real, "old:$apr1$a$b\n"));
        QVERIFY(QFile::link(real, file(QStringLiteral("link1"))));
        QVERIFY(QFile::link(file(QStringLiteral("link1")), file(QStringLiteral("link2"))));
        QVERIFY(QFile::link(m_tmp->path(), file(QStringLiteral("folderlink"))));
        if (secondName == B)
            m_table = BrandTable();
        m_table.TabMarques << firstName << secondName;
        m_table.TabMarqFich << file(firstPath) << file(secondPath);
        addCard(QStringLiteral("Alpha"), QStringLiteral("al"), QStringLiteral("pw1"), firstName);
        addCard(QStringLiteral("Beta"), QStringLiteral("bo"), QStringLiteral("pw2"), secondName);
        const AccessRun run = runOnce();
        QVERIFY(run.written);
        // real holds one line, from the card of whichever entry writes it.
        QCOMPARE(lines(real).size(), 1);
        QCOMPARE(verified(real, "al", "pw1"), firstWrites);
        QCOMPARE(verified(real, "bo", "pw2"), !firstWrites);
        QCOMPARE(run.problems.size(), 1);
        for (const QString& name : {firstName, secondName})
            QVERIFY(run.problems.first().contains(QStringLiteral("« %1 »").arg(name == B ? BaseLabel() : name)));
        // The shared file is written through without replacing the links.
        QCOMPARE(QFileInfo(file(QStringLiteral("link1"))).symLinkTarget(), real);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        // Told again at the next run, with nothing more written.
        const QByteArray before = cardtest::readBytes(real);
        QCOMPARE(runOnce().problems.size(), 1);
        QCOMPARE(cardtest::readBytes(real), before);
    }

    // An identifier that a first line already gives would get a second line
    // that a server cannot tell from the first: the card gets none and is told,
    // unless its line is that very first line.
    void identifierGivenByAFirstLine_data()
    {
        QTest::addColumn<bool>("sameLine");
        QTest::newRow("another password") << false;
        QTest::newRow("the card's own line") << true;
    }
    void identifierGivenByAFirstLine()
    {
        QFETCH(bool, sameLine);
        const QString f = addEntry(QStringLiteral("Auto"));
        addCard(QStringLiteral("Zed"), QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("Auto"));
        addCard(QStringLiteral("Yul"), QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("Auto"));
        // The first line gives bob either the card's own password or a different one.
        m_first = htpasswdLine("bob", sameLine ? "pw" : "first");
        if (sameLine) { // the cache holds the hash that line gives
            QVERIFY(QDir().mkpath(QFileInfo(cache()).path()));
            // The cache maps bob's key to the hash in that first line (mid(4) drops "bob:"), so
            // his card's line is that very line.
            QVERIFY(cardtest::writeBytes(cache(), ("bob:" + m_cards.CP_AccesCd[0] + "\t" + m_first.mid(4) + "\n").toUtf8()));
        }
        const AccessRun run = runOnce();
        // The first line comes first, then ann's line. Bob's card adds no second line in either
        // row.
        QCOMPARE(lines(f).size(), 2);
        QCOMPARE(lines(f).first(), m_first);
        QVERIFY(verified(f, "ann", "pw"));
        QVERIFY(verified(f, "bob", sameLine ? "pw" : "first"));
        if (sameLine) {
            QVERIFY(run.problems.isEmpty());
        } else {
            QCOMPARE(run.problems.size(), 1);
            QVERIFY(run.problems.first().startsWith(QStringLiteral("« bob » (fiche « Zed ») : ")));
        }
    }

    void missingFilesAreNeverCreated()
    {
        m_table.TabMarques << QStringLiteral("Auto");
        m_table.TabMarqFich << file(QStringLiteral("absent.htpasswd"));
        addCard(QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("pw"), QStringLiteral("Auto"));
        // A missing access file is never created, the run reports no write, and the tool is never
        // started.
        QVERIFY(!runOnce().written);
        QVERIFY(!QFile::exists(file(QStringLiteral("absent.htpasswd"))));
        QCOMPARE(m_tool.runs, 0);
        fakes().sounds.played.clear();
        // An empty run, with no problems, plays exactly one sound, unlike the failing runs above.
        PlayRunSound(AccessRun{});
        QCOMPARE(fakes().sounds.played.size(), 1);
    }
};

MEROVANT_TEST(AccessFilesTest)
#include "tst_accessfiles.moc"
