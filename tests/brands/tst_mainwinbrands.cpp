// Brands in the running program: the load reads the brands list into the main
// window's table and fills the brand filter; the File menu command and the
// shut-down build the access files with the real htpasswd.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using mainwin::WinMain;

class MainWinBrandsTest : public QObject {
    Q_OBJECT

    platform::FakeClock m_clock;
    // Rebuilt in init on the fake clock for every test and dropped in cleanup, so each test starts
    // with the same database, access file and preferences.
    std::unique_ptr<merovant_test::ProgramHome> m_world;
    std::unique_ptr<WinMain> m_win;
    // m_db is the database folder inside that home; m_access is the access file that the brands
    // list ties to "Auto".
    QString m_db, m_access;

    // The shared fake platform: the tests read the sounds it recorded and script the answers and
    // hooks of its dialogs.
    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    bool write(const QString& path, const QString& text)
    {
        // Creates the parent folders first and returns false when either the folders or the write
        // fail, so callers can QVERIFY the result.
        return QDir().mkpath(QFileInfo(path).path()) && cardtest::writeBytes(path, text.toUtf8());
    }
    // Writes one card as <name>.txt in the database, holding only its name, access id, access code
    // and brands; the code is stored encoded with the program's key, the form the card reader
    // expects.
    bool writeCard(const QString& name, const QString& id, const QString& code, const QString& brands)
    {
        cards::CardTable t;
        cardtest::CardValues v;
        v.nomFich = name;
        v.accesId = id;
        v.accesCd = Fncts::CoDec(code, Fncts::CoDecKey(), true, 1);
        v.marque = brands;
        cardtest::appendCard(t, v);
        return write(QDir(m_db).filePath(name + ".txt"), t.CreerTxtFiche(0));
    }
    // Asks the real htpasswd whether file holds user with that password (-v verifies, -b takes the
    // password from the command line); a run still going after 10 s counts as not verified.
    static bool verified(const QString& file, const QString& user, const QString& password)
    {
        QProcess p;
        p.start(QStringLiteral("htpasswd"), {QStringLiteral("-vb"), file, user, password});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }
    QStringList popupRows() const
    {
        QStringList rows;
        for (int i = 0; i < m_win->brandRowCount(); ++i)
            rows << m_win->brandRowText(i);
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<merovant_test::ProgramHome>(&m_clock);

        m_db = m_world->path("BdD");
        m_access = m_world->path("www/auto.htpasswd");
        QVERIFY(write(m_access, ""));
        // "-bob", with its leading dash, is the only card whose brands name "Auto", the one brand
        // given an access file; "carl" carries Autocar and /Bio, neither of which has a file.
        QVERIFY(writeCard("Garage", "-bob", "s3cret", "⊂  ⊃    Auto"));
        QVERIFY(writeCard("Car", "carl", "pw", "⊂  ⊃    Autocar    /Bio"));
        // Each list line is a brand name, a TAB and its access file; only "Auto" has one, written
        // as an absolute path, and the base marker's line has extra text after the marker.
        QVERIFY(write(QDir(m_db).filePath("@@_Settings/ListeMarques.txt"),
                      "Auto \t " + Fncts::AbsPath_f(m_access, true) + "\n⊂  ⊃ Marque de base \t \nAutocar \t \n"
                      "/Bio \t \n"));
        const QString prefsFolder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        // The preferences point at this database and store the brand filter as "autocar", in lower
        // case, which the load must still match to "Autocar".
        QVERIFY(write(QDir(prefsFolder).filePath(prefs::kPrefsFileName),
                      "Chemin DossBdD :@: " + m_db + "\nRech Marques :@: autocar\n"));
    }
    void cleanup()
    {
        // The window is destroyed before the home it was built in.
        m_win.reset();
        m_world.reset();
    }

    void loadFillsTableAndFilterThenAccessFilesAreBuilt()
    {
        // Counts calls of the quit callback; the test waits on it to know the shut-down has
        // finished.
        int quits = 0;
        m_win = std::make_unique<WinMain>(
            WinMain::Options{m_world->path("lock"), [&quits] { ++quits; }, false});
        m_win->show();
        // The load is over once DrapMenu is set and no process is running; it is given up to 15 s.
        QVERIFY(QTest::qWaitFor([this] { return Fncts::DrapMenu && !m_win->ProcessEnCours; }, 15000));
        QCOMPARE(m_win->TabMarques, (QStringList{"Auto", "⊂  ⊃", "Autocar", "/Bio"}));
        QCOMPARE(m_win->TabMarqFich.first(), m_access);
        // The filter lists the brands without the base marker, then three fixed entries.
        QCOMPARE(popupRows(), (QStringList{"Auto", "Autocar", "/Bio", "Toutes marques", "Aucune marque",
                                           "⦻ Ignorer marques"}));
        QCOMPARE(m_win->PopMenuMarques()->currentIndex(), 1); // the stored choice, in other letter case

        QAction* menu = AppMenus().action(QStringLiteral("FichierCreerFichsIdPass"));
        QVERIFY(menu->isEnabled());
        // The first run writes "-bob" into the access file and plays "Msg"; "carl" stays out.
        fakes().sounds.played.clear();
        menu->trigger();
        QCOMPARE(fakes().sounds.played, QStringList{"Msg"});
        QVERIFY(verified(m_access, "-bob", "s3cret"));
        QVERIFY(!verified(m_access, "carl", "pw")); // "Autocar" is not "Auto"
        // Kept to show that the shut-down's own run leaves the same bytes.
        const QByteArray built = cardtest::readBytes(m_access);

        fakes().sounds.played.clear();
        menu->trigger(); // nothing left to do
        QCOMPARE(fakes().sounds.played, QStringList{"Bip"});

        // The shut-down runs it again and changes nothing.
        m_win->close();
        // Closing runs the shut-down work; the quit callback marks its end, allowed up to 2
        // minutes.
        QVERIFY(QTest::qWaitFor([&quits] { return quits > 0; }, 120000));
        QCOMPARE(cardtest::readBytes(m_access), built);
    }

    // The access files come last, at shut-down and before a change of
    // database: while their question is up, the new event and (at shut-down)
    // the preferences are already on disk.
    void userDataIsSavedBeforeTheAccessFiles_data()
    {
        QTest::addColumn<bool>("shutDown");
        QTest::newRow("shut-down") << true;
        QTest::newRow("before a database change") << false;
    }
    void userDataIsSavedBeforeTheAccessFiles()
    {
        QFETCH(bool, shutDown);
        int quits = 0;
        m_win = std::make_unique<WinMain>(WinMain::Options{m_world->path("lock"), [&quits] { ++quits; }, false});
        m_win->show();
        QVERIFY(QTest::qWaitFor([this] { return Fncts::DrapMenu && !m_win->ProcessEnCours; }, 15000));
        // A new event whose text the events file must already hold while the question is up.
        const qint32 n = m_win->Evnts.AjoutEvnt(QDateTime::currentDateTime(), -1);
        m_win->Evnts.SetTexte(n, QStringLiteral("Rappeler Garage"));
        QVERIFY(write(m_access, "<?php\n")); // not an access file: the run asks first
        const QString events = QDir(m_db).filePath("@@_Settings/ListeEvenmts.txt");
        const QString prefsFile =
            QDir(QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref())).filePath(prefs::kPrefsFileName);
        QString eventsSeen, prefsSeen;
        bool asked = false;
        // Runs while a dialog is shown; on the first box whose text has "ne ressemble pas", it
        // copies the events and preferences files as they stand on disk at that moment, and the
        // asked flag keeps later boxes from overwriting the copy.
        fakes().dialogs.whileShown = [&] {
            if (asked || fakes().dialogs.boxes.isEmpty() ||
                !fakes().dialogs.boxes.last().text.contains(QStringLiteral("ne ressemble pas")))
                return;
            asked = true;
            eventsSeen = QString::fromUtf8(cardtest::readBytes(events));
            prefsSeen = QString::fromUtf8(cardtest::readBytes(prefsFile));
        };
        // The scripted answer to that question; the final check shows it leaves the access file as
        // it was.
        fakes().dialogs.answers = {1};
        if (shutDown) {
            m_win->close();
            QVERIFY(QTest::qWaitFor([&quits] { return quits > 0; }, 120000));
        } else {
            // Posts request 8 with 0, then waits up to kArrivesMs for TimerThr to stop.
            m_win->PostRequest(8, 0);
            QTRY_VERIFY_WITH_TIMEOUT(!m_win->TimerThr.isActive(), merovant_test::kArrivesMs);
        }
        QVERIFY(asked);
        QVERIFY(eventsSeen.contains(QStringLiteral("Rappeler Garage")));
        // The preferences are written only at shut-down, so their content is checked in that row
        // alone.
        if (shutDown)
            QVERIFY(prefsSeen.contains(QStringLiteral("Volume Sonore")));
        QCOMPARE(cardtest::readBytes(m_access), QByteArray("<?php\n")); // kept, as answered
    }
};

MEROVANT_TEST(MainWinBrandsTest)
#include "tst_mainwinbrands.moc"
