// Deleting cards from the main window's list: the files moved into the trash
// under their dated names, the table, birth dates, events and list renumbered,
// a name already in the trash, the Alt and Shift variants, the card window.
#include "TestRegistry.h"
#include "TrashFixture.h"
#include "trash/CardDeletion.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>

using namespace trashtest;

class TestCardDeletion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deletedCardsGoToTheTrash()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne", "Ali"}, "Désignation\t2024\nVentes\t100\n"));
        QVERIFY(run.addCard("Beta", "", {"Bea"}));
        QVERIFY(run.addCard("Gamma", "", {"Gil"}));
        QVERIFY(run.addCard("Delta"));
        mainwin::WinMain& w = run.start();
        const int alpha = run.card("Alpha"), gamma = run.card("Gamma"), beta = run.card("Beta");
        Q_UNUSED(gamma);
        const int delta = run.card("Delta");
        w.Evnts.AjoutEvnt(kNow, alpha);
        w.Evnts.AjoutEvnt(kNow, beta);
        w.Evnts.AjoutEvnt(kNow, -1);
        w.Evnts.AjoutEvnt(kNow, delta);
        const QList<QDateTime> births = w.T.TabDateNaiss;
        const QString gammaIds = w.T.CPPersDateId.at(gamma);
        const QString betaIds = w.T.CPPersDateId.at(beta);
        const QString deltaName = w.T.CP_NomFich.at(delta);

        run.select({"Alpha", "Gamma"});
        run.platform->dialogs.answers = {1, 1};
        w.PushButtDelFichCP()->click();

        // Files: one move each, straight to the trash name, dated by the deletion.
        QCOMPARE(run.trashFiles(), QStringList({"Alpha" + kStamp + ".txt", "Alpha_$" + kStamp + ".txt",
                                                "Gamma" + kStamp + ".txt"}));
        QVERIFY(!QFile::exists(QDir(run.db()).filePath("Alpha.txt")));
        QVERIFY(!QFile::exists(QDir(run.chiAffDir()).filePath("Alpha_$.txt")));
        for (const QString& f : run.trashFiles())
            QCOMPARE(QFileInfo(QDir(run.trashDir()).filePath(f)).lastModified(), kNow);
        // Questions name each card and the trash, bottom row first.
        QCOMPARE(run.platform->dialogs.boxes.size(), 2);
        QSet<QString> asked;
        for (const auto& b : run.platform->dialogs.boxes) {
            QVERIFY(b.text.contains("“@@_Trash”"));
            for (const QString n : {"Alpha", "Gamma"})
                if (b.text.contains("“" + n + "”"))
                    asked << n;
        }
        QCOMPARE(asked, QSet<QString>({"Alpha", "Gamma"}));
        QCOMPARE(run.platform->sounds.played.count("Whit"), 2);

        // The table and the list: two cards fewer, every number still names its card.
        QCOMPARE(w.FinFiches, 1);
        QCOMPARE(QSet<QString>(w.T.CP_NomFich.begin(), w.T.CP_NomFich.end()), QSet<QString>({"Beta", "Delta"}));
        const QStringList listed = run.listedNames();
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()), QSet<QString>({"Beta", "Delta"}));
        QCOMPARE(w.T.CPPersDateId.at(run.card("Beta")), betaIds);
        // Birth dates: the deleted persons' entries emptied, the others kept in place.
        QCOMPARE(w.T.TabDateNaiss.size(), births.size());
        QCOMPARE(w.T.NbDateNaissSupp, 3);
        for (const QString& id : gammaIds.split('\t', Qt::SkipEmptyParts))
            QVERIFY(!w.T.TabDateNaiss.at(id.toInt()).isValid());
        QCOMPARE(w.T.TabDateNaiss.at(betaIds.split('\t').at(1).toInt()), births.at(betaIds.split('\t').at(1).toInt()));
        // Events: Alpha's went, the others follow their cards.
        QCOMPARE(w.TbEvntNoF.size(), 3);
        QCOMPARE(w.T.CP_NomFich.value(w.TbEvntNoF.at(0)), QString("Beta"));
        QCOMPARE(w.TbEvntNoF.at(1), -1);
        QCOMPARE(w.T.CP_NomFich.value(w.TbEvntNoF.at(2)), deltaName);
        QVERIFY(run.platform->dialogs.plainMessages.isEmpty());
        // One row is selected: the one that took the place of the upper deleted row.
        QCOMPARE(w.listSelection().SelectedCount(), 1);
    }

    // Another card of the same name deleted within the same second: the one
    // in the trash is not replaced and the card stays, with its files.
    void nameAlreadyInTheTrash()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(run.addCard("Beta"));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt"), "ancienne"));
        mainwin::WinMain& w = run.start();
        run.select({"Alpha"});
        run.platform->dialogs.answers = {1, 1};
        w.PushButtDelFichCP()->click();
        QCOMPARE(cardtest::readBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt")), QByteArray("ancienne"));
        QVERIFY(QFile::exists(QDir(run.db()).filePath("Alpha.txt")));
        QVERIFY(QFile::exists(QDir(run.chiAffDir()).filePath("Alpha_$.txt")));
        QCOMPARE(run.trashFiles().size(), 1);
        QVERIFY(run.card("Alpha") >= 0);
        QVERIFY(run.rowOf("Alpha") >= 0);
        QVERIFY(run.platform->dialogs.boxes.last().text.startsWith(
            "Le fichier “Alpha.txt” n'a pas pu être déplacé dans le sous-dossier corbeille “@@_Trash”."));
        QVERIFY(run.platform->dialogs.boxes.last().text.contains(
            "La fiche “Alpha” reste dans la base de données. Le sous-dossier corbeille contient déjà un fichier “Alpha" +
            kStamp + ".txt”"));
    }

    // A revenue file that cannot follow brings its card file back: the card stays whole.
    void revenueThatCannotMoveKeepsTheCard()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha_$" + kStamp + ".txt"), "autre"));
        mainwin::WinMain& w = run.start();
        run.select({"Alpha"});
        run.platform->dialogs.answers = {1, 1};
        w.PushButtDelFichCP()->click();
        QVERIFY(QFile::exists(QDir(run.db()).filePath("Alpha.txt")));
        QVERIFY(QFile::exists(QDir(run.chiAffDir()).filePath("Alpha_$.txt")));
        QCOMPARE(run.trashFiles(), QStringList({"Alpha_$" + kStamp + ".txt"}));
        QCOMPARE(w.FinFiches, 0);
    }

    void databaseFolderGoneKeepsTheCard()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        mainwin::WinMain& w = run.start();
        QVERIFY(QDir(run.db()).removeRecursively());
        run.select({"Alpha"});
        run.platform->dialogs.answers = {1, 1};
        w.PushButtDelFichCP()->click();
        QCOMPARE(w.FinFiches, 0);
        QCOMPARE(run.listedNames(), QStringList({"Alpha"}));
        QVERIFY(run.boxTexts().last().startsWith("Le dossier contenant la base de données n'est plus accessible"));
    }

    // Alt while answering deletes for good; "Supprimer tous" asks no more and sounds once.
    void altDeletesForGoodAndAllStopsAsking()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(run.addCard("Beta"));
        QVERIFY(run.addCard("Gamma"));
        mainwin::WinMain& w = run.start();
        run.select({"Alpha", "Beta", "Gamma"});
        run.platform->keys.altDown = true;
        run.platform->dialogs.answers = {3};
        w.PushButtDelFichCP()->click();
        QCOMPARE(run.platform->dialogs.boxes.size(), 1);
        QCOMPARE(w.FinFiches, -1);
        QVERIFY(run.trashFiles().isEmpty());
        QCOMPARE(QDir(run.db()).entryList(QDir::Files), QStringList());
        QVERIFY(!QFile::exists(QDir(run.chiAffDir()).filePath("Alpha_$.txt")));
        QCOMPARE(run.platform->sounds.played.count("Whit"), 1);
        QCOMPARE(w.LabelEtatListe()->text().left(5), QString("0 / 0"));
    }

    void shiftKeepsTheRest()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        QVERIFY(run.addCard("Beta"));
        mainwin::WinMain& w = run.start();
        run.select({"Alpha", "Beta"});
        run.platform->keys.shiftDown = true;
        run.platform->dialogs.answers = {2};
        w.PushButtDelFichCP()->click();
        QCOMPARE(run.platform->dialogs.boxes.size(), 1);
        QCOMPARE(w.FinFiches, 1);
        QVERIFY(run.trashFiles().isEmpty());
    }

    // The "Ø" button and the Delete key take rows out of the list only.
    void rowsOnlyLeaveTheList()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        QVERIFY(run.addCard("Beta"));
        QVERIFY(run.addCard("Gamma"));
        mainwin::WinMain& w = run.start();
        run.select({"Alpha", "Gamma"});
        w.PushButtEffLign()->click();
        QCOMPARE(run.listedNames(), QStringList({"Beta"}));
        QCOMPARE(w.FinFiches, 2);
        QVERIFY(run.platform->dialogs.boxes.isEmpty());
        QCOMPARE(run.platform->sounds.played.count("Whit"), 1);
        QVERIFY(w.LabelEtatListe()->text().startsWith("1 / 3"));

        run.select({"Beta"});
        w.ListboxFichCP()->setFocus();
        QTest::keyClick(w.ListboxFichCP(), Qt::Key_Delete);
        QVERIFY(run.listedNames().isEmpty());
        QCOMPARE(QDir(run.db()).entryList({"*.txt"}, QDir::Files).size(), 3);

        w.PushButtEffLign()->click();
        QCOMPARE(run.boxTexts().last(), QString("Vous n'avez rien sélectionné."));
    }

    // With the card window open only its card is offered; afterwards the
    // window shows the card of the row that took its place.
    void theOpenCardIsTheOneDeleted()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        QVERIFY(run.addCard("Beta"));
        QVERIFY(run.addCard("Gamma"));
        mainwin::WinMain& w = run.start();
        w.OuvrFiche(run.rowOf("Beta"), 0, -1, true);
        QVERIFY(editor::WinFiche::instance());
        QCOMPARE(w.T.CP_NomFich.value(w.NoFiche), QString("Beta"));
        run.select({"Alpha", "Beta", "Gamma"});
        run.platform->dialogs.answers = {1};
        w.PushButtDelFichCP()->click();
        QCOMPARE(run.platform->dialogs.boxes.size(), 1);
        QVERIFY(run.platform->dialogs.boxes.at(0).text.contains("“Beta”"));
        QCOMPARE(run.trashFiles(), QStringList({"Beta" + kStamp + ".txt"}));
        QVERIFY(w.NoFiche >= 0);
        QCOMPARE(w.T.CP_NomFich.value(w.NoFiche), run.listedNames().at(w.listSelection().SelectedRowIndex()));
        QVERIFY(editor::WinFiche::instance()->windowTitle().contains(w.T.CP_NomFich.value(w.NoFiche)));
    }

    // "Prix" and "Prix_$" deleted together: within one second, Prix's
    // revenue file and the card Prix_$ would take the same trash name. Each
    // card is deleted, or stays and the box names it and says why.
    void cardAndCardNamedLikeItsTableTogether_data()
    {
        QTest::addColumn<QByteArray>("table"); // Prix's revenue table
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("deleted");
        const QByteArray table("2025-1\t9\nVentes\t9");
        QTest::newRow("Prix without a table") << QByteArray() << QList<int>{3} << QStringList{"Prix", "Prix_$"};
        QTest::newRow("Prix with a table, Supprimer tous") << table << QList<int>{3} << QStringList{"Prix_$"};
        QTest::newRow("Prix with a table, asked each") << table << QList<int>{1, 1} << QStringList{"Prix_$"};
    }
    void cardAndCardNamedLikeItsTableTogether()
    {
        QFETCH(QByteArray, table);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, deleted);
        Run run;
        QVERIFY(run.addCard("Prix", "", {"Pierre"}, table));
        QVERIFY(run.addCard("Prix_$", "", {"Paul"}));
        mainwin::WinMain& w = run.start();
        run.select({"Prix", "Prix_$"});
        run.platform->dialogs.answers = answers;
        w.PushButtDelFichCP()->click();
        for (const QString name : {"Prix", "Prix_$"}) {
            const bool gone = deleted.contains(name);
            QCOMPARE(run.card(name) < 0, gone);
            QCOMPARE(QFile::exists(QDir(run.db()).filePath(name + ".txt")), !gone);
            QCOMPARE(run.trashFiles().contains(name + kStamp + ".txt"), gone);
            if (!gone) {
                QVERIFY(run.rowOf(name) >= 0);
                QVERIFY2(run.boxTexts().last().contains("La fiche “" + name + "” reste dans la base de données. Le "
                                                        "sous-dossier corbeille contient déjà un fichier “Prix_$" +
                                                        kStamp + ".txt”"),
                         qPrintable(run.boxTexts().last()));
            }
        }
        // Prix's table goes with Prix or stays with it.
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Prix_$.txt")),
                 deleted.contains("Prix") ? QByteArray() : table);
        // The trashed card Prix_$ keeps its mark, so that no restore takes it for Prix's table.
        QVERIFY(QFile::exists(QDir(run.trashDir()).filePath(".Prix_$" + kStamp + ".fiche")));
        QVERIFY(cardtest::readBytes(QDir(run.trashDir()).filePath("Prix_$" + kStamp + ".txt")).contains("Paul"));
    }

    void deletedCardShowsInTheOpenWindow()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        run.start();
        QAction* item = AppMenus().action("WinFhSuppMenu");
        AppMenus().refreshChecks();
        QVERIFY(!item->isChecked());
        item->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QVERIFY(win);
        AppMenus().refreshChecks(QStringLiteral("WinMenu"));
        QVERIFY(item->isChecked()); // the Window menu marks the open trash window
        run.select({"Alpha"});
        run.platform->dialogs.answers = {1};
        AppMenus().action("FichierSuppFiche")->trigger();
        QCOMPARE(win->texte().blocks().size(), 1);
        QCOMPARE(win->texte().blocks().at(0).name, "Alpha" + kStamp + ".txt");
        QCOMPARE(win->texte().text(), win->LireTsFichsSupp().text());
    }
};

MEROVANT_TEST(TestCardDeletion)
#include "tst_deletion.moc"
