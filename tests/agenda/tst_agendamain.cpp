// The agenda inside the running program: the main window reads the events
// file after the cards, keeps the events across a restart, saves them at
// shut-down only when they changed, and closes the notes window (which may
// keep the program open) on the way out.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "agenda/Agenda.h"
#include "agenda/EventList.h"
#include "agenda/WinNotes.h"
#include "app/App.h"
#include "app/MenuBar1.h"

#include <QAction>
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using mainwin::WinMain;

namespace {

// One run of the program on its own home folder, lock and database.
class Run {
public:
    Run()
    {
        clock.current = QDateTime(QDate(2024, 1, 10), QTime(9, 0));
        QDir().mkpath(db());
    }
    ~Run() { window.reset(); }
    QString home() const { return world.home(); }
    QString db() const { return world.path("BdD"); }
    QString eventsFile() const { return QDir(db()).filePath("@@_Settings/ListeEvenmts.txt"); }

    bool addCard(const QString& name, const QString& person, const QString& birth)
    {
        cards::CardTable t;
        cardtest::CardValues v;
        v.nomFich = name;
        v.etsNom = "\t" + name + " SA";
        if (!person.isEmpty()) {
            v.persPrenom = "\t" + person;
            v.persNom = v.persFnct = "\t";
            v.persDateId = "\t0";
            t.TabDateNaiss.append(QDateTime(QDate::fromString(birth, Qt::ISODate), QTime(12, 0)));
        }
        cardtest::appendCard(t, v);
        return cardtest::writeBytes(QDir(db()).filePath(name + ".txt"), t.CreerTxtFiche(0).toUtf8());
    }
    bool writeEvents(const QByteArray& bytes)
    {
        return QDir().mkpath(QDir(db()).filePath("@@_Settings")) && cardtest::writeBytes(eventsFile(), bytes);
    }

    // Starts the program and waits for the first list.
    WinMain& start()
    {
        const QString prefsFolder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        QDir().mkpath(prefsFolder);
        cardtest::writeBytes(QDir(prefsFolder).filePath(prefs::kPrefsFileName),
                             ("Chemin DossBdD :@: " + db() + "\n").toUtf8());
        window = std::make_unique<WinMain>(WinMain::Options{world.path("lock"), [this] { ++quits; }, false});
        window->show();
        QTest::qWaitForWindowExposed(window.get());
        QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000);
        return *window;
    }
    // Closes the program as the user does; true once it has quit.
    bool quit()
    {
        window->close();
        const bool quitted = QTest::qWaitFor([this] { return quits > 0; }, 120000);
        window.reset();
        Fncts::ResetFlags();
        AppProps() = AppProperties();
        quits = 0;
        return quitted;
    }

    platform::FakeClock clock;
    merovant_test::ProgramHome world{&clock};
    std::unique_ptr<WinMain> window;
    int quits = 0;
};

} // namespace

class TestAgendaInProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A reminder added to a card is in the agenda next to the birthdays of the
    // card's persons, leads to its card, and is there again after a restart.
    void reminderSurvivesARestart()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "Anne", "1970-03-05"));
        QVERIFY(run.addCard("Beta", "", ""));
        QVERIFY(run.writeEvents("- \t 2023-12-01 12:00:00 \t Ancien \t Beta\n"));
        WinMain& w = run.start();
        QCOMPARE(w.TbEvntTxt, QStringList({"Ancien"}));
        QCOMPARE(w.TbEvntNoF.at(0), qint32(w.T.CP_NomFich.indexOf("Beta")));

        const qint32 alpha = qint32(w.T.CP_NomFich.indexOf("Alpha"));
        const qint32 n = w.Evnts.AjoutEvnt(QDateTime(QDate(2024, 2, 1), QTime(12, 0)), alpha);
        w.Evnts.SetTexte(n, "Alpha relancer le devis");
        const agenda::EventsListResult list =
            agenda::FaireListeEvnts(w.Evnts, w.T, true, run.clock.current.date(), 1);
        QStringList shown;
        for (const agenda::LignListEvnt& r : list.rows)
            shown << r[agenda::ColMark] + r[agenda::ColTexte];
        QCOMPARE(shown, QStringList({"□Ancien", "☼Aujourd'hui", "□Alpha relancer le devis", "☆Anne (Alpha SA)"}));
        QCOMPARE(agenda::RowCard(list.rows.at(2)), alpha);
        QCOMPARE(agenda::RowCard(list.rows.at(3)), alpha);
        QVERIFY(run.quit());

        WinMain& again = run.start();
        QCOMPARE(again.TbEvntTxt, QStringList({"Ancien", "Alpha relancer le devis"}));
        QCOMPARE(again.T.CP_NomFich.value(again.TbEvntNoF.at(1)), QString("Alpha"));
        QCOMPARE(again.TbEvntDate.at(1), QDateTime(QDate(2024, 2, 1), QTime(12, 0)));
        QVERIFY(run.quit());
    }

    // Nothing changed: the file is not touched, a date the program cannot read
    // is told once and stays in the file as it was.
    void unchangedEventsAreNotWritten()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", ""));
        const QByteArray file("- \t 05/03/2024 \t Illisible \t Alpha\r\n");
        QVERIFY(run.writeEvents(file));
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        {
            QFile f(run.eventsFile());
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        run.start();
        const auto& boxes = merovant_test::testPlatform().dialogs.boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.at(0).text.contains("05/03/2024"));
        QVERIFY(run.quit());
        QCOMPARE(QFileInfo(run.eventsFile()).lastModified(), old);
        QCOMPARE(cardtest::readBytes(run.eventsFile()), file);
    }

    // Deleting a card takes its events and renumbers the others' links.
    void cardRemovedTakesItsEvents()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", ""));
        QVERIFY(run.addCard("Beta", "", ""));
        QVERIFY(run.writeEvents("- \t 2024-01-01 12:00:00 \t a \t Alpha\n- \t 2024-01-02 12:00:00 \t b \t Beta\n"));
        WinMain& w = run.start();
        const qint32 alpha = qint32(w.T.CP_NomFich.indexOf("Alpha"));
        const qint32 beta = qint32(w.T.CP_NomFich.indexOf("Beta"));
        agenda::CardRemoved(w, alpha);
        QCOMPARE(w.TbEvntTxt, QStringList({"b"}));
        QCOMPARE(w.TbEvntNoF.at(0), beta > alpha ? beta - 1 : beta);
    }

    // Notes that cannot be saved keep their window and the program open.
    void notesThatCannotBeSavedKeepTheProgramOpen()
    {
        Run run;
        WinMain& w = run.start();
        QVERIFY(AppMenus().action("WinNotesMenu")->isEnabled());
        AppMenus().action("WinNotesMenu")->trigger();
        agenda::WinNotes* notes = agenda::WinNotes::instance();
        QVERIFY(notes);
        notes->TextAreaNotes()->setPlainText("à garder");
        QVERIFY(QDir(run.db()).removeRecursively());
        w.close();
        QVERIFY(!AppProps().DrapOkQuit);
        QVERIFY(w.isVisible());
        QCOMPARE(agenda::WinNotes::instance(), notes);
        QVERIFY(QDir().mkpath(run.db()));
        QVERIFY(run.quit());
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("@@_Settings/Notes.txt")), QByteArray("à garder\n"));
    }

    // Notes that can never be written (their folder replaced by a link) do
    // not keep the program from quitting: the user closes without saving them.
    void notesThatCannotBeSavedLetTheProgramQuit()
    {
        Run run;
        run.start();
        AppMenus().action("WinNotesMenu")->trigger();
        agenda::WinNotes* notes = agenda::WinNotes::instance();
        QVERIFY(notes);
        notes->TextAreaNotes()->setPlainText("perdu");
        const QString elsewhere = run.world.path("Ailleurs");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, QDir(run.db()).filePath("@@_Settings")));
        auto& dialogs = run.world.platform->dialogs;
        dialogs.answers << 2; // "Ne pas enregistrer"
        QVERIFY(run.quit());
        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY(dialogs.boxes.first().text.contains("« @@_Settings » est un lien symbolique"));
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath("Notes.txt")));
    }

    // Events the program cannot write at quit: one box tells the real cause.
    // Going back keeps the program open with its events (the next quit, once
    // the cause is mended, writes them); closing without saving quits, so a
    // lasting failure never keeps the program open. Nothing is written
    // through a link.
    void eventsThatCannotBeSavedAtQuit_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("leave");
        QTest::newRow("settings folder is a file, then mended")
            << "settings file" << "« @@_Settings » n'est pas un dossier" << false;
        QTest::newRow("settings folder is a file, quit without saving")
            << "settings file" << "« @@_Settings » n'est pas un dossier" << true;
        QTest::newRow("settings folder is a link, quit without saving")
            << "settings link" << "« @@_Settings » est un lien symbolique" << true;
        QTest::newRow("events file name taken by a folder, then mended")
            << "events folder" << "« @@_Settings/ListeEvenmts.txt » n'est pas un fichier ordinaire" << false;
        QTest::newRow("read-only events file, then mended")
            << "events read-only" << "« @@_Settings/ListeEvenmts.txt » est protégé en écriture." << false;
        QTest::newRow("another user's events file in a shared folder, quit without saving")
            << "events shared" << "« @@_Settings/ListeEvenmts.txt » ne peut pas être remplacé" << true;
    }
    void eventsThatCannotBeSavedAtQuit()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        QFETCH(bool, leave);
        Run run;
        QVERIFY(run.addCard("Alpha", "", ""));
        WinMain& w = run.start();
        w.Evnts.SetTexte(w.Evnts.AjoutEvnt(QDateTime(QDate(2024, 2, 1), QTime(12, 0)), -1), "Rappeler Garage");
        const QString settings = QDir(run.db()).filePath("@@_Settings");
        const QString elsewhere = run.world.path("Ailleurs");
        QVERIFY(QDir().mkpath(elsewhere));
        if (obstacle == "settings file")
            QVERIFY(cardtest::writeBytes(settings, "x"));
        else if (obstacle == "settings link")
            QVERIFY(QFile::link(elsewhere, settings));
        else if (obstacle == "events read-only")
            QVERIFY(QDir().mkpath(settings) && cardtest::writeBytes(run.eventsFile(), "x\n") &&
                    QFile::setPermissions(run.eventsFile(), QFileDevice::ReadOwner));
        std::unique_ptr<merovant_test::SharedFolder> shared;
        if (obstacle == "events shared") {
            QVERIFY(QDir().mkpath(settings) && cardtest::writeBytes(run.eventsFile(), "x\n"));
            shared = std::make_unique<merovant_test::SharedFolder>(settings);
            if (!shared->ok())
                QSKIP("giving a folder to another user takes the super-user's rights");
            QVERIFY(shared->giveAway(run.eventsFile()));
        } else if (obstacle == "events folder") {
            QVERIFY(QDir().mkpath(run.eventsFile()));
        }

        auto& dialogs = run.world.platform->dialogs;
        dialogs.answers << (leave ? 2 : 1);
        if (leave) {
            QVERIFY(run.quit());
        } else {
            w.close();
            QVERIFY(!AppProps().DrapOkQuit);
            QVERIFY(w.isVisible());
            QCOMPARE(w.TbEvntTxt, QStringList({"Rappeler Garage"}));
        }
        QCOMPARE(dialogs.boxes.size(), 1);
        const platform::MessageBoxSpec box = dialogs.boxes.first();
        QVERIFY2(box.text.startsWith("Les événements n'ont pas pu être enregistrés."), qPrintable(box.text));
        QVERIFY2(box.text.contains(cause), qPrintable(box.text));
        QCOMPARE(box.action, QString("Revenir"));
        QCOMPARE(box.cancel, QString("Ne pas enregistrer"));
        QVERIFY(dialogs.plainMessages.isEmpty());
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath("ListeEvenmts.txt")));
        if (obstacle == "events shared")
            QCOMPARE(cardtest::readBytes(run.eventsFile()), QByteArray("x\n"));
        if (leave)
            return;

        if (obstacle == "events read-only") {
            QCOMPARE(cardtest::readBytes(run.eventsFile()), QByteArray("x\n"));
            QVERIFY(QFile::setPermissions(run.eventsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            QVERIFY(obstacle == "settings file" ? QFile::remove(settings)
                                                : QDir(run.eventsFile()).removeRecursively());
        }
        QVERIFY(run.quit());
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(cardtest::readBytes(run.eventsFile()),
                 QByteArray("- \t 2024-02-01 12:00:00 \t Rappeler Garage \t \n"));
    }
};

MEROVANT_TEST(TestAgendaInProgram)
#include "tst_agendamain.moc"
