/*
 * Run sets up a temporary program home and database folder, with a fake clock reporting kNow.
 * addCard writes card files, and optional revenue files, the way the program saves them. start()
 * then writes a prefs file pointing at that folder, opens the main window and installs the card
 * window and the trash. After that, the helpers turn card names into list rows and read back the
 * trash folder and the dialog boxes the test platform recorded. The destructor deletes both
 * singleton windows before the main window.
 */
#pragma once
// The program on a temporary database folder, for the trash tests: cards
// written as the program writes them, the main window started with the card
// window and the trash bound, and helpers to select rows and read files.
#include "../cards/CardFixtures.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "agenda/Agenda.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Fncts.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"
#include "trash/Housekeeping.h"
#include "trash/WinFhSupp.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace trashtest {

inline const QString kStamp = QStringLiteral(" ##2025-03-07 09'05'41");
// The moment the fake clock reports for every Run.
inline const QDateTime kNow(QDate(2025, 3, 7), QTime(9, 5, 41));

class Run {
public:
    Run()
    {
        // Fixing the clock makes anything the program stamps with the current time identical from
        // test to test.
        clock.current = kNow;
        QDir().mkpath(db());
    }
    ~Run()
    {
        // The trash and card windows are reached only through instance(), so they are deleted
        // here, before the main window they were installed on is reset.
        if (trash::WinFhSupp* w = trash::WinFhSupp::instance())
            delete w;
        if (editor::WinFiche* f = editor::WinFiche::instance())
            delete f;
        window.reset();
    }
    QString home() const { return world.home(); }
    QString db() const { return world.path("BdD"); }
    QString trashDir() const { return QDir(db()).filePath("@@_Trash"); }
    QString chiAffDir() const { return QDir(db()).filePath("@@_ChiAff"); }
    QString path(const QString& name) const { return world.path(name); }

    // A card named name; code and persons (first names with their birth day) optional.
    bool addCard(const QString& name, const QString& code = QString(), const QStringList& persons = {},
                 const QByteArray& revenue = QByteArray())
    {
        cards::CardTable t;
        cardtest::CardValues v;
        v.nomFich = name;
        v.codeClient = code;
        v.type = QStringLiteral("Cl");
        v.rang = QStringLiteral("3☆");
        v.etsNom = "\t" + name; // a saved card takes its first establishment's name
        v.etsRue = v.etsRuZip = v.etsPays = v.etsGps = "\t";
        v.etsCodePost = "\t75001";
        v.etsVille = "\tParis";
        // Each person adds one tab-prefixed field to every person column, keeping the columns
        // equally long. Person i gets id i and birth day 1970-01-(1+i), so the second person is
        // born on 2 January.
        for (int i = 0; i < persons.size(); ++i) {
            v.persFnct += "\t";
            v.persPrenom += "\t" + persons.at(i);
            v.persNom += "\t";
            v.persTel += "\t";
            v.persPort += "\t";
            v.persEmail += "\t";
            v.persDateId += "\t" + QString::number(i);
            t.TabDateNaiss.append(QDateTime(QDate(1970, 1, 1 + i), QTime(12, 0)));
        }
        cardtest::appendCard(t, v);
        // The revenue file is written only when bytes are given; failing to create its folder or
        // write it returns false before the card file is written.
        if (!revenue.isEmpty() && (!QDir().mkpath(chiAffDir()) ||
                                   !cardtest::writeBytes(QDir(chiAffDir()).filePath(name + "_$.txt"), revenue)))
            return false;
        // The table holds just the card appended above, so card 0 is this card's text.
        return cardtest::writeBytes(QDir(db()).filePath(name + ".txt"), t.CreerTxtFiche(0).toUtf8());
    }

    mainwin::WinMain& start()
    {
        const QString prefsFolder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        QDir().mkpath(prefsFolder);
        // The prefs file holds a single line naming db() as the database folder.
        cardtest::writeBytes(QDir(prefsFolder).filePath(prefs::kPrefsFileName),
                             ("Chemin DossBdD :@: " + db() + "\n").toUtf8());
        window = std::make_unique<mainwin::WinMain>(
            mainwin::WinMain::Options{world.path("lock"), [this] { ++quits; }, false});
        editor::InstallCardWindow(*window);
        trash::Install(*window);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        (void)QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000);
        return *window;
    }

    // Gives -1 when no loaded card has that name.
    int card(const QString& name) const { return int(window->T.CP_NomFich.indexOf(name)); }
    int rowOf(const QString& name) const { return window->ChLignListBoxCP(card(name), false); }
    void select(const QStringList& names)
    {
        window->listSelection().SelectOnly(-1);
        for (const QString& n : names)
            window->listSelection().SetSelected(rowOf(n), true);
    }
    // The names the list shows through its card numbers, in list order.
    QStringList listedNames() const
    {
        QStringList names;
        for (int r = 0; r <= window->listModel().LastIndex(); ++r)
            names << window->T.CP_NomFich.value(window->listModel().CardOfRow(r), "?");
        return names;
    }
    // Only file names, sorted by name.
    QStringList trashFiles() const { return QDir(trashDir()).entryList(QDir::Files, QDir::Name); }
    QStringList boxTexts() const
    {
        QStringList t;
        // Texts of every recorded box, in recorded order.
        for (const auto& b : platform->dialogs.boxes)
            t << b.text;
        return t;
    }

    platform::FakeClock clock;
    // Built with the clock's address, so clock must stay declared before world.
    merovant_test::ProgramHome world{&clock};
    // Read from world during construction, so this member must stay declared after world.
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<mainwin::WinMain> window;
    int quits = 0;
};

} // namespace trashtest
