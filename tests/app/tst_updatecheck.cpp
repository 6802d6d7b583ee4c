/*
 * Tests the update check in two classes. TestUpdateRules calls the pure functions: version
 * comparison, parsing of the version file, the once-a-day rule, the server addresses, and the
 * program's version compared with the build file. TestUpdateCheck drives app::UpdateChecker
 * against a LocalHttpsServer given through SetUpdateServer. It answers the notice through the test
 * platform's scripted dialogs and reads which URLs the desktop was asked to open. It also sets and
 * reads the global Fncts flags: DrapMenu tells the checker whether the program is idle,
 * TexteVerMaJ keeps a reply until it is shown, and AlertVerAjour must be set once a reply has been
 * handled.
 */
#include "LocalHttpsServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/UpdateCheck.h"
#include "app/Version.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "platform/Http.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

using namespace merovant_test;

// The rules of the update check, as pure functions.
class TestUpdateRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected"); // -1, 0, 1; 99: not comparable

        QTest::newRow("equal") << "1.0.0" << "1.0.0" << 0;
        // Missing trailing parts count as zero, so 1.2 and 1.2.0 tie.
        QTest::newRow("missing part counts as 0") << "1.2" << "1.2.0" << 0;
        QTest::newRow("patch newer") << "1.0.1" << "1.0.0" << 1;
        QTest::newRow("minor older") << "1.1.9" << "1.2.0" << -1;
        // Parts compare as integers, so 10 beats 9 even though 1 sorts before 9 as text.
        QTest::newRow("numbers, not text: 10 > 9") << "1.10.0" << "1.9.0" << 1;
        QTest::newRow("numbers, not text: 2 < 10") << "2" << "10" << -1;
        // The part 02 is read as the integer 2, so the two versions are equal.
        QTest::newRow("leading zero") << "1.02.0" << "1.2.0" << 0;
        // Four parts are accepted; the fourth part, 1, beats the implicit 0 of the three-part
        // version.
        QTest::newRow("four parts") << "1.0.0.1" << "1.0.0" << 1;
        QTest::newRow("blanks around") << " 1.0.0 " << "1.0.0" << 0;
        // Anything beyond digits, dots and surrounding blanks makes the whole string not
        // comparable: a letter, a v prefix, an empty part, a fifth part, a sign, an empty string
        // or markup.
        QTest::newRow("suffix") << "1.0.0a" << "1.0.0" << 99;
        QTest::newRow("prefix v") << "v1.0.0" << "1.0.0" << 99;
        QTest::newRow("empty part") << "1..0" << "1.0.0" << 99;
        QTest::newRow("five parts") << "1.0.0.0.1" << "1.0.0" << 99;
        QTest::newRow("negative") << "-1.0" << "1.0.0" << 99;
        QTest::newRow("empty") << "" << "1.0.0" << 99;
        QTest::newRow("html") << "<html>" << "1.0.0" << 99;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const auto order = app::CompareVersions(a, b);
        // 99 marks the rows where CompareVersions must return an empty optional.
        if (expected == 99) {
            QVERIFY(!order.has_value());
            return;
        }
        QVERIFY(order.has_value());
        QCOMPARE(*order, expected);
        // Swapping the arguments must negate the result on every comparable row.
        QCOMPARE(*app::CompareVersions(b, a), -expected);
    }

    void versionFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("page");

        // A valid file has the version on its first line and an address on its second; these rows
        // vary line ends, blanks, a byte-order mark and extra lines after the address.
        QTest::newRow("two lines") << "1.2.0\nhttps://www.pelbex.fr/Vemo/Merovant.html\n" << true << "1.2.0"
                                   << "https://www.pelbex.fr/Vemo/Merovant.html";
        QTest::newRow("CR LF, no final line end") << "1.2.0\r\nhttps://a.example/dl" << true << "1.2.0"
                                                  << "https://a.example/dl";
        QTest::newRow("byte-order mark and blanks") << QString(QChar(0xFEFF)) + " 2.0 \n  http://a.example/  \n"
                                                    << true << "2.0" << "http://a.example/";
        QTest::newRow("notes after") << "1.2.0\nhttps://a.example/\nNouveautés : …\n" << true << "1.2.0"
                                     << "https://a.example/";
        // Text without any line end is refused, so a one-line error message is never read as a
        // version.
        QTest::newRow("no line end (a connection error)") << "Connection refused" << false << "" << "";
        QTest::newRow("version alone, no line end") << "1.2.0" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("web page") << "<!DOCTYPE html>\n<html>\n" << false << "" << "";
        // The second line must be an address with an accepted scheme: plain words, file and
        // javascript are all refused, while http and https are accepted.
        QTest::newRow("page is not an address") << "1.2.0\nvoir le site\n" << false << "" << "";
        QTest::newRow("page is a local file") << "1.2.0\nfile:///etc/passwd\n" << false << "" << "";
        QTest::newRow("page is a script") << "1.2.0\njavascript:alert(1)\n" << false << "" << "";
        QTest::newRow("page line missing") << "1.2.0\n" << false << "" << "";
    }
    void versionFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, latest);
        QFETCH(QString, page);
        const auto file = app::ParseVersionFile(text);
        QCOMPARE(file.has_value(), valid);
        // Only a valid file has fields to compare.
        if (!valid)
            return;
        QCOMPARE(file->latest, latest);
        // downloadPage is a QUrl, so the expected string is parsed the same way before the
        // comparison.
        QCOMPARE(file->downloadPage, QUrl(page));
    }

    void dailyRule_data()
    {
        QTest::addColumn<bool>("autoCheck");
        QTest::addColumn<QDateTime>("launch");
        QTest::addColumn<QDateTime>("previous");
        QTest::addColumn<bool>("expected");

        // Every time is in UTC except in one row, so the day boundary being tested is midnight
        // UTC.
        const QDateTime morning(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC);
        QTest::newRow("first launch of the day") << true << morning << morning.addDays(-1) << true;
        QTest::newRow("second launch of the day") << true << morning.addSecs(3600) << morning << false;
        QTest::newRow("switched off") << false << morning << morning.addDays(-3) << false;
        QTest::newRow("no valid previous launch") << true << morning << QDateTime() << false;
        // The two launches lie thirty seconds on either side of midnight UTC, so they fall on
        // different UTC days and the check runs although only a minute has passed.
        QTest::newRow("a minute apart across midnight UTC")
            << true << QDateTime(QDate(2026, 1, 15), QTime(0, 0, 30), Qt::UTC)
            << QDateTime(QDate(2026, 1, 14), QTime(23, 59, 30), Qt::UTC) << true;
        // 00:30 at UTC+2 is 22:30 UTC on the previous day, the same UTC day as the earlier launch
        // at 10:00 UTC, so no check runs.
        QTest::newRow("local midnight is not the day's end")
            << true << QDateTime(QDate(2026, 1, 15), QTime(0, 30), QTimeZone(7200))
            << QDateTime(QDate(2026, 1, 14), QTime(10, 0), Qt::UTC) << false;
        // A previous launch later than this one means the clock went back, and then no check runs.
        QTest::newRow("clock set back") << true << morning << morning.addDays(2) << false;
        QTest::newRow("before 1970") << true << QDateTime(QDate(1969, 12, 31), QTime(12, 0), Qt::UTC)
                                     << QDateTime(QDate(1969, 12, 31), QTime(1, 0), Qt::UTC) << false;
    }
    void dailyRule()
    {
        QFETCH(bool, autoCheck);
        QFETCH(QDateTime, launch);
        QFETCH(QDateTime, previous);
        QFETCH(bool, expected);
        QCOMPARE(app::ShouldCheckAtLaunch(autoCheck, launch, previous), expected);
    }

    void addressesOnTheServer()
    {
        // The base ends with a slash, and each address appends its fixed path under it.
        app::SetUpdateServer(QStringLiteral("https://127.0.0.1:4443/"));
        QCOMPARE(app::UpdateVersionFileUrl(), QUrl(QStringLiteral("https://127.0.0.1:4443/Vemo/NtVers/Merovant_V.txt")));
        QCOMPARE(app::UpdateHistoryUrl(), QUrl(QStringLiteral("https://127.0.0.1:4443/Vemo/NtVers/Merovant_AffV.html")));
        QCOMPARE(app::HelpPageUrl(), QUrl(QStringLiteral("https://127.0.0.1:4443/Vemo/PgAide/Merovant_FAQ.html")));
        // An empty server restores the built-in default address; cleanup does the same after each
        // check test.
        app::SetUpdateServer(QString());
        QCOMPARE(app::UpdateVersionFileUrl(), QUrl(QStringLiteral("https://www.pelbex.fr/Vemo/NtVers/Merovant_V.txt")));
    }

    // The version the program reports is the one the build declares.
    void versionFollowsTheProject()
    {
        // MEROVANT_SOURCE_DIR is a string macro joined to the file name, so the test reads the
        // project's own CMakeLists.
        QFile cmake(QStringLiteral(MEROVANT_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(cmake.open(QIODevice::ReadOnly));
        // Captures the digits and dots after VERSION in the project() call, and ShortVersion must
        // equal them exactly.
        const auto match = QRegularExpression(QStringLiteral("project\\s*\\(\\s*Merovant\\s+VERSION\\s+([0-9.]+)"))
                               .match(QString::fromUtf8(cmake.readAll()));
        QVERIFY(match.hasMatch());
        QCOMPARE(app::ShortVersion(), match.captured(1));
    }
};

// The whole check against a local HTTPS server, through to what the user sees
// and which page opens.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private:
    // A marker in the table, replaced when comparing by UpdateHistoryUrl(), whose value depends on
    // the server that each row sets.
    static QString history() { return QStringLiteral("<history>"); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
    }
    void init()
    {
        trustLocalServer();
        Fncts::DrapMenu = true; // idle
    }
    void cleanup()
    {
        platform::Http::setExtraCaCertificates({});
        // Resets to the default server so that one row's local address does not carry into the
        // next.
        app::SetUpdateServer(QString());
    }

    void answer_data()
    {
        QTest::addColumn<QString>("server");    // "answers", "stranger" (untrusted certificate), "nobody"
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QString>("message");   // empty: nothing shown
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("opened");    // empty: nothing opened

        // Each message is a Localisation text, and a box matches when its text starts with it.
        const QString nouv = Localisation::Txt_Ver_Nouv();
        const QString ajour = Localisation::Txt_Ver_a_jour();
        const QString impo = Localisation::Txt_Ver_MaJ_impo();
        // Captions are listed in the order action, cancel, alternate, with empty strings for
        // absent buttons.
        const QStringList newButtons{QStringLiteral("Site Web"), QStringLiteral("Fermer"), QStringLiteral("Historique")};
        const QStringList sameButtons{QStringLiteral("Ok"), QStringLiteral("Historique"), QString()};
        const QStringList failButtons{QStringLiteral("Ok"), QString(), QString()};
        // newer uses CR LF and a version far above the program's, while same is built from
        // kShortVersion so that it always ties.
        const QByteArray newer = "99.0.0\r\nhttps://dl.example/merovant\r\n";
        const QByteArray same = QByteArray(app::kShortVersion) + "\nhttps://dl.example/merovant\n";
        const QByteArray older = "0.9\nhttps://dl.example/merovant\n";
        const QByteArray garbage = "<html>\n<body>Maintenance</body>\n</html>\n";

        // pressed is the button answered: 1 action, 2 cancel, 3 alternate, and 0 on the rows where
        // no box may appear.
        QTest::newRow("newer, asked, Site Web") << "answers" << 200 << newer << false << 1 << nouv << newButtons
                                                << "https://dl.example/merovant";
        QTest::newRow("newer, asked, Fermer") << "answers" << 200 << newer << false << 2 << nouv << newButtons << "";
        QTest::newRow("newer, daily check speaks too, Historique")
            << "answers" << 200 << newer << true << 3 << nouv << newButtons << history();
        QTest::newRow("same, asked, Historique") << "answers" << 200 << same << false << 2 << ajour << sameButtons
                                                 << history();
        QTest::newRow("same, asked, Ok") << "answers" << 200 << same << false << 1 << ajour << sameButtons << "";
        QTest::newRow("same, daily check is quiet") << "answers" << 200 << same << true << 0 << "" << QStringList() << "";
        // An older version on the server counts as up to date and not as an error.
        QTest::newRow("server behind the program") << "answers" << 200 << older << false << 1 << ajour << sameButtons
                                                   << "";
        QTest::newRow("garbage, asked") << "answers" << 200 << garbage << false << 1 << impo << failButtons << "";
        QTest::newRow("garbage, daily check is quiet") << "answers" << 200 << garbage << true << 0 << "" << QStringList()
                                                       << "";
        QTest::newRow("one line only") << "answers" << 200 << QByteArray("99.0.0") << false << 1 << impo << failButtons
                                       << "";
        // A 404 reply is a failure even though its body would parse.
        QTest::newRow("not found") << "answers" << 404 << newer << false << 1 << impo << failButtons << "";
        QTest::newRow("unreachable, asked") << "nobody" << 200 << newer << false << 1 << impo << failButtons << "";
        QTest::newRow("unreachable, daily check is quiet") << "nobody" << 200 << newer << true << 0 << ""
                                                           << QStringList() << "";
        QTest::newRow("untrusted certificate, asked") << "stranger" << 200 << newer << false << 1 << impo << failButtons
                                                      << "";
        QTest::newRow("untrusted certificate, daily check is quiet")
            << "stranger" << 200 << newer << true << 0 << "" << QStringList() << "";
    }
    void answer()
    {
        QFETCH(QString, server);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(int, pressed);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        QFETCH(QString, opened);

        const auto& certs = testCertificates();
        // The stranger certificate is served only on the untrusted-certificate rows; every other
        // row serves local.
        LocalHttpsServer peer(server == QLatin1String("stranger") ? certs.stranger : certs.local);
        QVERIFY(peer.start());
        peer.status = status;
        peer.body = body;
        QUrl base = peer.baseUrl();
        // nobody keeps the server running but points the check at a closed port.
        if (server == QLatin1String("nobody"))
            base.setPort(closedLocalPort());
        app::SetUpdateServer(base.toString());

        auto& dialogs = testPlatform().dialogs;
        // The single box gets pressed as its answer; whileShown runs while the box is up and
        // records DrapMenu at that moment.
        dialogs.answers = {pressed};
        bool idleWhileShown = true;
        dialogs.whileShown = [&] { idleWhileShown = Fncts::DrapMenu; };

        app::UpdateChecker checker;
        QSignalSpy done(&checker, &app::UpdateChecker::finished);
        // start returns with the check under way, and finished arrives later through the event
        // loop that done.wait spins.
        checker.start(silent);
        QVERIFY(checker.isRunning());
        QVERIFY(done.wait(15000));
        QVERIFY(!checker.isRunning());

        // The answering server is reached exactly once, at the version file path under the base.
        if (server == QLatin1String("answers"))
            QCOMPARE(peer.requestedPaths, QStringList{QStringLiteral("/Vemo/NtVers/Merovant_V.txt")});
        if (message.isEmpty()) {
            QVERIFY(dialogs.boxes.isEmpty());
        } else {
            QCOMPARE(dialogs.boxes.size(), 1);
            const auto& box = dialogs.boxes.first();
            QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
            // A failure notice also carries a Server Error detail after its message.
            if (message == Localisation::Txt_Ver_MaJ_impo())
                QVERIFY2(box.text.contains(QStringLiteral("Server Error ")), qPrintable(box.text));
            // Compares the three captions in the order action, cancel, alternate, so absent
            // buttons compare as empty strings.
            QCOMPARE((QStringList{box.action, box.cancel, box.alternate}), buttons);
            // DrapMenu must read false while the box is up, showing that the checker marks the
            // program busy during the notice.
            QVERIFY2(!idleWhileShown, "the program is busy while the notice is up");
        }
        const auto& urls = testPlatform().desktop.openedUrls;
        if (opened.isEmpty())
            QVERIFY(urls.isEmpty());
        else
            QCOMPARE(urls, QList<QUrl>{opened == history() ? app::UpdateHistoryUrl() : QUrl(opened)});

        // Afterwards the program is idle again, the next check may speak, and no kept reply
        // remains.
        QVERIFY(Fncts::DrapMenu);
        QVERIFY2(Fncts::AlertVerAjour, "after a reply the next check may speak");
        QVERIFY(Fncts::TexteVerMaJ.isEmpty());
    }

    // An answer that comes while the program works waits until it is idle.
    void waitsWhileBusy()
    {
        LocalHttpsServer peer(testCertificates().local);
        QVERIFY(peer.start());
        peer.body = QByteArray(app::kShortVersion) + "\nhttps://dl.example/\n";
        app::SetUpdateServer(peer.baseUrl().toString());
        // The program is busy when the reply arrives.
        Fncts::DrapMenu = false;

        app::UpdateChecker checker;
        // A 50 ms retry while busy lets the test see the release quickly.
        checker.setBusyRetryMs(50);
        QSignalSpy done(&checker, &app::UpdateChecker::finished);
        checker.start(false);
        QTRY_COMPARE_WITH_TIMEOUT(peer.requestedPaths.size(), 1, merovant_test::kArrivesMs);
        // 600 ms of retries pass without the check finishing or showing anything.
        QVERIFY(!done.wait(600));
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        QVERIFY2(!Fncts::TexteVerMaJ.isEmpty(), "the reply is kept until it can be shown");

        // Once the program is idle, a following retry shows the kept reply and finishes.
        Fncts::DrapMenu = true;
        QVERIFY(done.wait(2000));
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        QVERIFY(testPlatform().dialogs.boxes.first().text.startsWith(Localisation::Txt_Ver_a_jour()));
    }

    // Asking from the menu while the daily check runs sends no second request
    // but makes the running one speak.
    void askedWhileDailyCheckRuns()
    {
        LocalHttpsServer peer(testCertificates().local);
        QVERIFY(peer.start());
        peer.body = QByteArray(app::kShortVersion) + "\nhttps://dl.example/\n";
        app::SetUpdateServer(peer.baseUrl().toString());

        app::UpdateChecker checker;
        QSignalSpy done(&checker, &app::UpdateChecker::finished);
        // The daily check starts first, then a menu request arrives while it runs; the second
        // start sends no request but makes the reply speak, even though it only matches the
        // current version.
        checker.start(true);
        checker.start(false);
        QVERIFY(done.wait(15000));
        // One request and one notice show that the running check served both starts.
        QCOMPARE(peer.requestedPaths.size(), 1);
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        QVERIFY(testPlatform().dialogs.boxes.first().text.startsWith(Localisation::Txt_Ver_a_jour()));
    }
};

MEROVANT_TEST(TestUpdateRules)
MEROVANT_TEST(TestUpdateCheck)
#include "tst_updatecheck.moc"
