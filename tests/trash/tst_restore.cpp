// The deleted-cards window and the restore: a deleted card found, restored
// under a free name with its revenue table, its block erased; imports from any
// folder that never rename the source; refused and damaged files; the search
// with wrap-around; emptying the trash; exporting card files.
#include "TestRegistry.h"
#include "SmallDisk.h"
#include "TrashFixture.h"
#include "trash/CardRestore.h"
#include "trash/TrashFiles.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace trashtest;

namespace {

// Deletes the named card into the trash as the user does.
void trashCard(Run& run, const QString& name)
{
    run.select({name});
    run.platform->dialogs.answers = {1};
    run.window->PushButtDelFichCP()->click();
}

// Selects some text of the window's block that holds mark.
void selectIn(trash::WinFhSupp* win, const QString& mark)
{
    win->selectRange(win->texte().text().indexOf(mark), 2);
}

// Text with its line idx (0-based) made line.
QByteArray withLine(QByteArray text, int idx, const QByteArray& line)
{
    QList<QByteArray> lines = text.split('\n');
    lines[idx] = line;
    return lines.join('\n');
}

// Puts the card file of name into the trash as a deletion leaves it, with
// bytes in place of the file the program wrote; its revenue file, if any,
// stays in "@@_ChiAff". Returns the trashed file's path.
QString trashAs(Run& run, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(run.trashDir());
    const QString trashed = QDir(run.trashDir()).filePath(name + kStamp + ".txt");
    cardtest::writeBytes(trashed, bytes);
    QFile::remove(QDir(run.db()).filePath(name + ".txt"));
    return trashed;
}

// The text of the last message box; "" when none was shown.
QString lastBox(const Run& run)
{
    const QStringList t = run.boxTexts();
    return t.isEmpty() ? QString() : t.last();
}

// Restores the block that holds mark through the window's button, answering Ok.
void restoreBlock(Run& run, const QString& mark)
{
    AppMenus().action("WinFhSuppMenu")->trigger();
    trash::WinFhSupp* win = trash::WinFhSupp::instance();
    selectIn(win, mark);
    run.platform->dialogs.answers = {1, 1, 1};
    win->PushButtRecupFiche()->click();
}

// Everything that lies in the trash folder, hidden files too.
QStringList trashEntries(const Run& run)
{
    return QDir(run.trashDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
}

// The hidden note a restore leaves beside the trashed card file Trashed until
// it is over, and what it holds: the card file it entered and the SHA-256 of
// the bytes it wrote there. Its name holds the first 32 hexadecimal digits of
// the SHA-256 of the trashed name; a trash from before named it after the
// trashed file, and a restore still reads it there.
QString noteName(const QString& trashed)
{
    return "." + QCryptographicHash::hash(trashed.toUtf8(), QCryptographicHash::Sha256).toHex().left(32) + ".recup";
}
QString olderNoteName(const QString& trashed) { return "." + trashed.chopped(4) + ".recup"; }
QByteArray noteText(const QString& cardFile, const QByteArray& written)
{
    return "Merovant restauration\n" + cardFile.toUtf8() + "\n" +
           QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex() + "\n";
}

// Copies the folder from, with everything in it, to the new folder to.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// The database folder as a kill at the file step named step would leave it:
// copied into snapshot when that step is done. Lives for one operation.
class KillAt {
public:
    KillAt(const Run& run, const QString& step, const QString& snapshot)
    {
        trash::SetFileStepHookForTests([this, &run, step, snapshot](const QString& done) {
            steps << done;
            if (done == step && !killed)
                killed = copyTree(run.db(), snapshot);
        });
    }
    ~KillAt() { trash::SetFileStepHookForTests({}); }
    bool killed = false;
    QStringList steps;
};

// The cards of the table whose file holds bytes.
QStringList cardsHolding(const Run& run, const QByteArray& bytes)
{
    QStringList names;
    for (const QString& n : run.window->T.CP_NomFich)
        if (cardtest::readBytes(QDir(run.db()).filePath(n + ".txt")) == bytes)
            names << n;
    return names;
}

// The program started again on the database folder snapshot, less the
// card file gone ("": none) deleted meanwhile, and the card of the trash
// block that holds "Anne" restored when one is listed: the card whose file
// holds bytes is then in the table once, as name ("": under any name), with
// its table figures, beside one other card, and the trash holds left alone.
void restartAfterKill(const QString& snapshot, const QString& gone, const QByteArray& bytes, const QString& name,
                      const QByteArray& figures, const QStringList& left)
{
    Run again;
    QVERIFY(QDir(again.db()).removeRecursively() && copyTree(snapshot, again.db()));
    if (!gone.isEmpty())
        QVERIFY(QFile::remove(QDir(again.db()).filePath(gone)));
    mainwin::WinMain& w = again.start();
    AppMenus().action("WinFhSuppMenu")->trigger();
    if (trash::WinFhSupp::instance()->texte().text().contains("Anne"))
        restoreBlock(again, "Anne");
    QCOMPARE(w.FinFiches, 1);
    const QStringList back = cardsHolding(again, bytes);
    QCOMPARE(back.size(), 1);
    if (!name.isEmpty())
        QCOMPARE(back.at(0), name);
    QCOMPARE(QDir(again.chiAffDir()).entryList(QDir::Files), QStringList({back.at(0) + "_$.txt"}));
    QCOMPARE(cardtest::readBytes(QDir(again.chiAffDir()).filePath(back.at(0) + "_$.txt")), figures);
    QVERIFY(w.T.CP_ChiAff.at(again.card(back.at(0))).contains("Ventes\t9"));
    QCOMPARE(trashEntries(again), left);
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The user's road: delete, find it in the window, restore, see it back with its revenue table.
    void deleteFindRestore()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "C1", {"Anne"}, "Désignation\t2025\nVentes\t1234\n"));
        QVERIFY(run.addCard("Beta"));
        const QByteArray alphaBytes = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Alpha");
        QCOMPARE(w.FinFiches, 0);

        AppMenus().action("FichierRecupFiche")->trigger(); // not shown yet: shows the window
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QVERIFY(win);
        QCOMPARE(win->texte().blocks().size(), 1);
        win->TextFieldCherch()->setText("anne");
        win->PushButtCherch()->click();
        QCOMPARE(win->TextAreaFichsSupp()->textCursor().selectedText(), QString("Anne"));

        run.platform->dialogs.boxes.clear();
        run.platform->dialogs.answers = {1};
        win->PushButtRecupFiche()->click();
        QCOMPARE(run.platform->dialogs.boxes.size(), 1);
        QVERIFY(run.platform->dialogs.boxes.at(0).text.startsWith(
            "Êtes-vous sûr de vouloir récupérer le fichier “Alpha" + kStamp + ".txt” ?"));
        QVERIFY(run.trashFiles().isEmpty());
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")), alphaBytes);
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")),
                 QByteArray("Désignation\t2025\nVentes\t1234\n"));
        const int alpha = run.card("Alpha");
        QCOMPARE(alpha, 1);
        QCOMPARE(w.NoFiche, alpha);
        QCOMPARE(w.T.CP_CodeClient.at(alpha), QString("C1"));
        QVERIFY(w.T.CP_ChiAff.at(alpha).contains("1234"));
        QCOMPARE(run.listedNames().last(), QString("Alpha"));
        QCOMPARE(w.listSelection().SelectedRows(), QList<int>({w.listModel().LastIndex()}));
        QVERIFY(w.LabelEtatListe()->text().startsWith("2 / 2"));
        QCOMPARE(win->texte().blocks().size(), 0);
        QCOMPARE(win->TextAreaFichsSupp()->toPlainText(), win->texte().text());
        QVERIFY(run.platform->dialogs.plainMessages.isEmpty());
    }

    // An earlier state of a card of the database comes back beside it as
    // " ~1"; a taken client code is numbered and told.
    void secondRestoreTakesAFreeName()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "C1", {}, "x\t1\n"));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha ##2025-01-01 10'00'00.txt"),
                                     cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")) + "ligne libre\n"));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha_$ ##2025-01-01 10'00'00.txt"), "y\t2\n"));
        mainwin::WinMain& w = run.start();
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        selectIn(win, "Alpha ##");
        run.platform->dialogs.answers = {1, 1};
        AppMenus().action("FichierRecupFiche")->trigger();
        QCOMPARE(run.card("Alpha ~1"), 1);
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha ~1_$.txt")), QByteArray("y\t2\n"));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")), QByteArray("x\t1\n"));
        QCOMPARE(w.T.CP_CodeClient.at(1), QString("C1-1"));
        QVERIFY(run.boxTexts().last().startsWith("Ce code client existe déjà, il a été indexé."));
        QVERIFY(cardtest::readBytes(QDir(run.db()).filePath("Alpha ~1.txt")).contains("C1-1"));
    }

    // A restore killed after it entered the card leaves the trashed files
    // behind; restoring them again finishes that restore: no second card.
    void restoreAgainAfterAKill_data()
    {
        QTest::addColumn<QString>("name");      // the name the earlier restore gave
        QTest::addColumn<bool>("tableCame");    // the table was copied into "@@_ChiAff"
        QTest::addColumn<bool>("tableInTrash"); // the trashed table is still there
        QTest::addColumn<bool>("numbered");     // the earlier restore numbered the client code
        QTest::newRow("killed before the table came") << "Alpha" << false << true << false;
        QTest::newRow("killed once the table came") << "Alpha" << true << true << false;
        QTest::newRow("killed once the table left the trash") << "Alpha" << true << false << false;
        QTest::newRow("its client code was numbered") << "Alpha" << false << true << true;
        QTest::newRow("restored beside another Alpha") << "Alpha ~1" << false << true << false;
    }
    void restoreAgainAfterAKill()
    {
        QFETCH(QString, name);
        QFETCH(bool, tableCame);
        QFETCH(bool, tableInTrash);
        QFETCH(bool, numbered);
        Run run;
        const QByteArray figures("Désignation\t2024\nVentes\t9\n");
        QVERIFY(run.addCard(name, "C1", {"Anne"}));
        QVERIFY(run.addCard("Beta", numbered ? "C1" : "C2"));
        if (name != "Alpha")
            QVERIFY(run.addCard("Alpha", "C3", {"Autre"}));
        const QString enteredFile = QDir(run.db()).filePath(name + ".txt");
        const QByteArray trashed = cardtest::readBytes(enteredFile);
        const QByteArray entered = numbered ? withLine(trashed, 0, "Code Client : \t C1-1") : trashed;
        QVERIFY(cardtest::writeBytes(enteredFile, entered));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt"), trashed));
        if (tableInTrash)
            QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha_$" + kStamp + ".txt"), figures));
        if (tableCame)
            QVERIFY(QDir().mkpath(run.chiAffDir()) &&
                    cardtest::writeBytes(QDir(run.chiAffDir()).filePath(name + "_$.txt"), figures));
        mainwin::WinMain& w = run.start();
        const QStringList files = QDir(run.db()).entryList({"*.txt"}, QDir::Files);
        const int cards = w.FinFiches;
        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Alpha ##");
        QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
        QCOMPARE(w.FinFiches, cards);
        QCOMPARE(QDir(run.db()).entryList({"*.txt"}, QDir::Files), files);
        QCOMPARE(cardtest::readBytes(enteredFile), entered);
        QCOMPARE(QDir(run.chiAffDir()).entryList(QDir::Files), QStringList({name + "_$.txt"}));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath(name + "_$.txt")), figures);
        const int card = run.card(name);
        QVERIFY(w.T.CP_ChiAff.at(card).contains("Ventes\t9"));
        QCOMPARE(w.NoFiche, card);
        QCOMPARE(w.listSelection().SelectedRows(), QList<int>({run.rowOf(name)}));
        QCOMPARE(QDir(run.trashDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(trash::WinFhSupp::instance()->texte().blocks().size(), 0);
    }

    // A card of the database of the same name that an earlier restore of
    // these bytes could not have written (another client code or access
    // identifier than the trashed one or its numbered forms) is another card:
    // the trashed one comes back beside it under a free name.
    void differentCardOfTheSameNameComesBack_data()
    {
        QTest::addColumn<int>("line");            // the header line that differs
        QTest::addColumn<QByteArray>("database"); // that line in the database's Alpha
        QTest::addColumn<QByteArray>("trashed");  // in the trashed Alpha
        QTest::addColumn<QByteArray>("beta");     // in Beta
        QTest::addColumn<QByteArray>("restored"); // in the restored card
        const QByteArray betaCode("Code Client : \t B-1");
        QTest::newRow("client code") << 0 << QByteArray("Code Client : \t C-2") << QByteArray("Code Client : \t C-1")
                                     << betaCode << QByteArray("Code Client : \t C-1");
        QTest::newRow("client code, the trashed one taken by another card")
            << 0 << QByteArray("Code Client : \t C-2") << QByteArray("Code Client : \t C-1")
            << QByteArray("Code Client : \t C-1") << QByteArray("Code Client : \t C-1-1");
        QTest::newRow("numbered form of another code")
            << 0 << QByteArray("Code Client : \t C-1-1") << QByteArray("Code Client : \t C-11") << betaCode
            << QByteArray("Code Client : \t C-11");
        QTest::newRow("access identifier") << 3 << QByteArray("Id - Code d'accès : \t dupont:abc")
                                           << QByteArray("Id - Code d'accès : \t durand:abc") << betaCode
                                           << QByteArray("Id - Code d'accès : \t durand:abc");
    }
    void differentCardOfTheSameNameComesBack()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, database);
        QFETCH(QByteArray, trashed);
        QFETCH(QByteArray, beta);
        QFETCH(QByteArray, restored);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne"}, "x\t1\n"));
        QVERIFY(run.addCard("Beta"));
        const QString alphaFile = QDir(run.db()).filePath("Alpha.txt");
        const QString betaFile = QDir(run.db()).filePath("Beta.txt");
        const QByteArray bytes = cardtest::readBytes(alphaFile);
        QVERIFY(cardtest::writeBytes(betaFile, withLine(cardtest::readBytes(betaFile), 0, beta)));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt"),
                                     withLine(bytes, line, trashed)));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha_$" + kStamp + ".txt"), "y\t2\n"));
        QVERIFY(cardtest::writeBytes(alphaFile, withLine(bytes, line, database)));
        mainwin::WinMain& w = run.start();
        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Alpha ##");
        QVERIFY2(run.boxTexts().size() == (beta.endsWith("C-1") ? 2 : 1), qPrintable(run.boxTexts().join("\n--\n"))); // the confirmation, and a numbered code told
        QCOMPARE(w.FinFiches, 2);
        const int back = run.card("Alpha ~1");
        QVERIFY(back >= 0);
        QCOMPARE(w.NoFiche, back);
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Alpha ~1.txt")), withLine(bytes, line, restored));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha ~1_$.txt")), QByteArray("y\t2\n"));
        // The card of the database is left as it was.
        QCOMPARE(cardtest::readBytes(alphaFile), withLine(bytes, line, database));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")), QByteArray("x\t1\n"));
        QVERIFY(run.trashFiles().isEmpty());
    }

    // A trash from before the restore notes: a card of the database whose
    // client code or access identifier is a numbered form of the trashed
    // card's is taken for an earlier restore of it only when another card
    // holds the plain value (the restore numbered it); otherwise the trashed
    // card is another card and comes back as a new one, never deleted.
    void earlierRestoreNeedsThePlainValueTaken_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("database"); // that line in the database's Alpha
        QTest::addColumn<QByteArray>("trashed");  // in the trashed Alpha
        QTest::addColumn<QByteArray>("beta");     // in Beta ("": Beta holds no code)
        QTest::addColumn<bool>("finished");       // taken for an earlier restore of it
        const QByteArray code("Code Client : \t ");
        const QByteArray access("Id - Code d'accès : \t ");
        QTest::newRow("C-1 against C, no card holds C") << 0 << code + "C-1" << code + "C" << QByteArray() << false;
        QTest::newRow("X-5 against X, no card holds X") << 0 << code + "X-5" << code + "X" << QByteArray() << false;
        QTest::newRow("C-1-1 against C-1, no card holds C-1")
            << 0 << code + "C-1-1" << code + "C-1" << QByteArray() << false;
        QTest::newRow("C-1 against C, another card holds C") << 0 << code + "C-1" << code + "C" << code + "c" << true;
        QTest::newRow("C-1-1 against C-1, another card holds C-1")
            << 0 << code + "C-1-1" << code + "C-1" << code + "C-1" << true;
        QTest::newRow("access dupont-1 against dupont, no card holds it")
            << 3 << access + "dupont-1:abc" << access + "dupont:abc" << QByteArray() << false;
        QTest::newRow("access dupont-1 against dupont, another card holds it")
            << 3 << access + "dupont-1:abc" << access + "dupont:abc" << access + "dupont:xyz" << true;
    }
    void earlierRestoreNeedsThePlainValueTaken()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, database);
        QFETCH(QByteArray, trashed);
        QFETCH(QByteArray, beta);
        QFETCH(bool, finished);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne"}));
        QVERIFY(run.addCard("Beta"));
        const QString alphaFile = QDir(run.db()).filePath("Alpha.txt");
        const QString betaFile = QDir(run.db()).filePath("Beta.txt");
        const QByteArray bytes = cardtest::readBytes(alphaFile);
        const QByteArray entered = withLine(bytes, line, database);
        QVERIFY(cardtest::writeBytes(alphaFile, entered));
        if (!beta.isEmpty())
            QVERIFY(cardtest::writeBytes(betaFile, withLine(cardtest::readBytes(betaFile), line, beta)));
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt"),
                                     withLine(bytes, line, trashed)));
        mainwin::WinMain& w = run.start();
        restoreBlock(run, "Alpha ##");
        QCOMPARE(w.FinFiches, finished ? 1 : 2);
        QCOMPARE(cardtest::readBytes(alphaFile), entered);
        QCOMPARE(cardsHolding(run, withLine(bytes, line, trashed)),
                 finished ? QStringList() : QStringList({"Alpha ~1"}));
        QCOMPARE(w.NoFiche, run.card(finished ? "Alpha" : "Alpha ~1"));
        QCOMPARE(trashEntries(run), QStringList());
    }

    // A restore cut once it had entered "Alpha ~1" beside another "Alpha",
    // which is deleted since: restoring again finishes that restore, with its
    // note or, in a trash from before the notes, by the bytes of "Alpha ~1";
    // no second copy comes back as "Alpha".
    void restoreAgainAfterTheOtherCardWasDeleted_data()
    {
        QTest::addColumn<QString>("note"); // the name of its note ("": none)
        const QString earlier = "Alpha ##2025-01-01 10'00'00.txt";
        QTest::newRow("with its note") << noteName(earlier);
        QTest::newRow("with its note under its older name") << olderNoteName(earlier);
        QTest::newRow("trash from before the notes") << QString();
    }
    void restoreAgainAfterTheOtherCardWasDeleted()
    {
        QFETCH(QString, note);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Autre"}));
        QVERIFY(run.addCard("Alpha ~1", "", {"Anne"}));
        const QByteArray entered = cardtest::readBytes(QDir(run.db()).filePath("Alpha ~1.txt"));
        const QString earlier = "Alpha ##2025-01-01 10'00'00.txt";
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath(earlier), entered));
        if (!note.isEmpty())
            QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath(note), noteText("Alpha ~1.txt", entered)));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Alpha");
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Alpha ~1"}));
        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Anne");
        QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Alpha ~1"}));
        QVERIFY(!QFile::exists(QDir(run.db()).filePath("Alpha.txt")));
        QCOMPARE(w.NoFiche, 0);
        QCOMPARE(trashEntries(run), QStringList({"Alpha" + kStamp + ".txt"}));
    }

    // The note a restore leaves beside the trashed card file until it is over
    // says which card it entered: that card, holding what the restore wrote,
    // is known for it, whatever its name or numbered values; a note naming no
    // such card means nothing was entered, and the card comes back as new. A
    // damaged or foreign note is no note (the bytes decide, as for a trash
    // from before the notes) and stays as it lies: it is not proven the
    // program's own. A note of a trash from before bears the trashed file's
    // name and decides alike.
    void restoreNoteDecides_data()
    {
        QTest::addColumn<bool>("older");          // the note bears the name a trash from before gave it
        QTest::addColumn<QString>("entered");     // the card of the database the note may speak of ("": none)
        QTest::addColumn<QByteArray>("codeLine"); // its client code line ("": the trashed one, "C")
        QTest::addColumn<QByteArray>("note");     // "": the note the restore wrote for it
        QTest::addColumn<QString>("noteNames");   // the card file the note names
        QTest::addColumn<QString>("back");        // the current card afterwards
        QTest::addColumn<bool>("added");          // the trashed card came back as a new card
        const QByteArray c1("Code Client : \t C-1");
        for (const bool older : {false, true}) {
            const char* at = older ? ", under its older name" : "";
            QTest::addRow("names the card it entered, off the free-name order%s", at)
                << older << "Alpha ~2" << QByteArray() << QByteArray() << "Alpha ~2.txt" << "Alpha ~2" << false;
            QTest::addRow("vouches for a numbered code no other card needed%s", at)
                << older << "Alpha" << c1 << QByteArray() << "Alpha.txt" << "Alpha" << false;
            QTest::addRow("names a card not entered, the same bytes under another name%s", at)
                << older << "Alpha" << QByteArray() << QByteArray() << "Alpha ~1.txt" << "Alpha ~1" << true;
            QTest::addRow("names a card not entered, none there%s", at)
                << older << "" << QByteArray() << QByteArray() << "Alpha.txt" << "Alpha" << true;
            QTest::addRow("names a card whose file differs%s", at)
                << older << "Alpha" << c1 << QByteArray("different") << "Alpha.txt" << "Alpha ~1" << true;
        }
        const QByteArray tag("Merovant restauration\n");
        const QByteArray digest(64, 'a');
        const std::pair<const char*, QByteArray> damaged[] = {
            {"foreign first line", "Autre chose\nAlpha.txt\n" + digest + "\n"},
            {"a line too many", tag + "Alpha.txt\n" + digest + "\nencore\n"},
            {"digest not hexadecimal", tag + "Alpha.txt\n" + QByteArray(64, 'z') + "\n"},
            {"name in a subfolder", tag + "Sous/Alpha.txt\n" + digest + "\n"},
            {"name out of the folder", tag + "../BdD/Alpha.txt\n" + digest + "\n"},
            {"hidden name", tag + ".Alpha.txt\n" + digest + "\n"},
            {"bytes that are not text", tag + "Al\xff\xfepha.txt\n" + digest + "\n"},
            {"empty", QByteArray("\n")}};
        for (const bool older : {false, true})
            for (const auto& [row, bytes] : damaged)
                QTest::addRow("%s%s", row, older ? ", under the older name" : "")
                    << older << "Alpha" << c1 << bytes << "" << "Alpha ~1" << true;
    }
    void restoreNoteDecides()
    {
        QFETCH(bool, older);
        QFETCH(QString, entered);
        QFETCH(QByteArray, codeLine);
        QFETCH(QByteArray, note);
        QFETCH(QString, noteNames);
        QFETCH(QString, back);
        QFETCH(bool, added);
        Run run;
        QVERIFY(run.addCard("Alpha", "C", {"Anne"}));
        QVERIFY(run.addCard("Beta"));
        const QString alphaFile = QDir(run.db()).filePath("Alpha.txt");
        const QByteArray trashed = cardtest::readBytes(alphaFile);
        const QByteArray written = codeLine.isEmpty() ? trashed : withLine(trashed, 0, codeLine);
        QVERIFY(QFile::remove(alphaFile));
        if (!entered.isEmpty())
            QVERIFY(cardtest::writeBytes(QDir(run.db()).filePath(entered + ".txt"), written));
        const QString trashName = "Alpha" + kStamp + ".txt";
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath(trashName), trashed));
        // The digest of the bytes the restore wrote, or of other bytes.
        const QByteArray noteBytes = note.isEmpty()        ? noteText(noteNames, written)
                                     : note == "different" ? noteText(noteNames, trashed)
                                                           : note;
        const QString noteFile = older ? olderNoteName(trashName) : noteName(trashName);
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath(noteFile), noteBytes));
        const bool isNote = note.isEmpty() || note == "different";
        mainwin::WinMain& w = run.start();
        const int cards = w.FinFiches;
        restoreBlock(run, "Anne");
        QCOMPARE(w.FinFiches, cards + (added ? 1 : 0));
        QCOMPARE(w.NoFiche, run.card(back));
        if (!entered.isEmpty())
            QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath(entered + ".txt")), written);
        // Only a taken client code may differ in the card that came back.
        QCOMPARE(withLine(cardtest::readBytes(QDir(run.db()).filePath(back + ".txt")), 0, ""),
                 withLine(trashed, 0, ""));
        QCOMPARE(trashEntries(run), isNote ? QStringList() : QStringList{noteFile});
    }

    // A kill -9 at any file step of a deletion (also of one that puts the
    // card file back because its table's trash name is taken) or of a restore
    // (also beside another card of the same name, deleted before the restore
    // is made again): started again and restored again, the card is in the
    // database once, with its table, and the trash holds nothing after but
    // what was there before, neither mark nor note.
    void killedAtEachStep_data()
    {
        QTest::addColumn<bool>("deletion"); // killed in its deletion, else in its restore
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("taken"); // deletion: a file bears its table's trash name;
                                         // restore: another card bore its name
        for (const QString name : {"Alpha", "Prix_$"}) {
            QStringList steps{"card file moved into the trash", "revenue file moved into the trash"};
            if (name == "Prix_$")
                steps.prepend("card mark written");
            for (const QString& step : steps)
                QTest::addRow("deletion of %s: %s", qPrintable(name), qPrintable(step))
                    << true << name << step << false;
        }
        for (const QString step : {"card file moved back", "card mark removed"})
            QTest::addRow("deletion of Prix_$, its table's trash name taken: %s", qPrintable(step))
                << true << "Prix_$" << step << true;
        const QStringList steps{"restore note written",         "card file written",    "revenue file copied",
                                "trashed revenue file removed", "trashed file removed", "restore note removed"};
        for (const bool beside : {false, true})
            for (const QString& step : steps)
                QTest::addRow("restore of Alpha%s: %s", beside ? " beside another" : "", qPrintable(step))
                    << false << "Alpha" << step << beside;
        for (const QString step : {"trashed file removed", "card mark removed"})
            QTest::addRow("restore of Prix_$: %s", qPrintable(step)) << false << "Prix_$" << step << false;
    }
    void killedAtEachStep()
    {
        QFETCH(bool, deletion);
        QFETCH(QString, name);
        QFETCH(QString, step);
        QFETCH(bool, taken);
        const QByteArray figures("Désignation\t2024\nVentes\t9\n");
        const QString tableTrashName = name + "_$" + kStamp + ".txt";
        const bool beside = !deletion && taken;
        QTemporaryDir kept;
        const QString snapshot = QDir(kept.path()).filePath("BdD");
        QByteArray bytes;
        {
            Run run;
            QVERIFY(run.addCard(name, "", {"Anne"}, figures));
            QVERIFY(run.addCard("Beta"));
            QVERIFY(run.addCard("Zeta", "", {"Autre"}));
            bytes = cardtest::readBytes(QDir(run.db()).filePath(name + ".txt"));
            // Another card of the same name, to import once the card is in the trash.
            const QString other = QDir(run.path("Autre")).filePath(name + ".txt");
            QVERIFY(QDir().mkpath(run.path("Autre")) && QFile::rename(QDir(run.db()).filePath("Zeta.txt"), other));
            if (deletion && taken)
                QVERIFY(QDir().mkpath(run.trashDir()) &&
                        cardtest::writeBytes(QDir(run.trashDir()).filePath(tableTrashName), "z\t1\n"));
            run.start();
            if (!deletion)
                trashCard(run, name);
            if (beside) {
                run.platform->dialogs.paths = {other};
                AppMenus().action("FichierImpFiche")->trigger();
                QVERIFY(run.card(name) >= 0);
            }
            KillAt kill(run, step, snapshot);
            if (deletion)
                trashCard(run, name);
            else
                restoreBlock(run, "Anne");
            QVERIFY2(kill.killed, qPrintable(kill.steps.join(", ")));
        }
        // The other card is deleted for good before the restore is made again.
        restartAfterKill(snapshot, beside ? name + ".txt" : QString(), bytes, deletion ? name : QString(), figures,
                         deletion && taken ? QStringList({tableTrashName}) : QStringList());
    }

    // A card mark or a restore note whose trashed card file is gone (a kill
    // between the steps of a deletion or a restore) is never a card: listing
    // or emptying the trash removes it, whatever the answer to the emptying.
    // Only what is proven the program's own goes: an empty mark, a file that
    // reads as a note. Hidden files of the user's under such names stay, and
    // so do the marks and notes of the trashed card files there, whose names
    // are compared in any letter case and Unicode form (a copy may have
    // spelled the card file's accents decomposed, NFD).
    void strayMarksAndNotesGo_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("cardThere"); // trashed cards with their marks and notes
        QTest::addColumn<bool>("usersOwn");  // hidden files of the user's
        QTest::newRow("listed") << "listed" << true << true;
        QTest::newRow("emptying declined") << "declined" << true << true;
        QTest::newRow("emptying, no card beside the user's files") << "declined" << false << true;
        QTest::newRow("emptying, nothing else in the trash") << "emptied" << false << false;
    }
    void strayMarksAndNotesGo()
    {
        QFETCH(QString, road);
        QFETCH(bool, cardThere);
        QFETCH(bool, usersOwn);
        Run run;
        QVERIFY(run.addCard("Prix é_$", "", {"Paul"}));
        const QByteArray card = cardtest::readBytes(QDir(run.db()).filePath("Prix é_$.txt"));
        QVERIFY(QFile::remove(QDir(run.db()).filePath("Prix é_$.txt")));
        QVERIFY(QDir().mkpath(run.trashDir()));
        const auto put = [&run](const QString& name, const QByteArray& bytes) {
            return cardtest::writeBytes(QDir(run.trashDir()).filePath(name), bytes);
        };
        const QString gone = "Prix é_$ ##2025-01-01 10'00'00.txt";
        const QByteArray note = noteText("Prix é_$.txt", card);
        QVERIFY(put(".Prix é_$ ##2025-01-01 10'00'00.fiche", QByteArray()));
        QVERIFY(put(noteName(gone), note));
        QVERIFY(put(olderNoteName(gone), note));
        QVERIFY(put(noteName("Alpha ##2025-01-01 10'00'00.txt"), note));
        QStringList staying;
        if (usersOwn) {
            staying = QStringList{".mes idées.recup", ".liste clients.fiche", olderNoteName("Beta" + kStamp + ".txt"),
                                  ".Gamma_$" + kStamp + ".fiche"};
            QVERIFY(put(staying.at(0), "à garder\n"));
            QVERIFY(put(staying.at(1), "Dupont\tDurand\n"));
            QVERIFY(put(staying.at(2), "Merovant restauration\nà garder\n"));
            QVERIFY(put(staying.at(3), note)); // a note's text under a mark's name
        }
        if (cardThere) {
            // Written decomposed, its mark and note composed.
            const QString kept = "Prix é_$ ##2025-02-02 10'00'00.txt";
            const QString keptNfd = kept.normalized(QString::NormalizationForm_D);
            QVERIFY(keptNfd != kept);
            QVERIFY(put(keptNfd, card));
            QVERIFY(put(".Prix é_$ ##2025-02-02 10'00'00.fiche", QByteArray()));
            QVERIFY(put(olderNoteName(kept), note));
            const QString alpha = "Alpha ##2025-02-02 10'00'00.txt";
            QVERIFY(put(alpha, card));
            QVERIFY(put(noteName(alpha), note));
            staying << keptNfd << ".Prix é_$ ##2025-02-02 10'00'00.fiche" << olderNoteName(kept) << alpha
                    << noteName(alpha);
        }
        run.start();
        if (road == "listed") {
            AppMenus().action("WinFhSuppMenu")->trigger();
            QCOMPARE(trash::WinFhSupp::instance()->texte().blocks().size(), 2);
        } else {
            run.platform->dialogs.answers = {2};
            AppMenus().action("FichierViderCorb")->trigger();
            QCOMPARE(run.boxTexts().last(),
                     road == "declined" ? QString("Êtes-vous sûr de vouloir vider le contenu du dossier “@@_Trash” "
                                                  "contenant toutes les fiches précédemment supprimées ?")
                                        : QString("La corbeille est vide."));
        }
        QStringList entries = trashEntries(run);
        entries.sort();
        staying.sort();
        QCOMPARE(entries, staying);
    }

    // A restore whose card file cannot be written (the database folder read
    // only) has written its note first: the note goes with the failure, the
    // trashed card stays as it lies and no card is entered.
    void restoreThatCannotEnterLeavesNoNote()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne"}));
        const QString trashed = trashAs(run, "Alpha", cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")));
        const QByteArray bytes = cardtest::readBytes(trashed);
        mainwin::WinMain& w = run.start();
        QStringList steps;
        trash::SetFileStepHookForTests([&steps](const QString& done) { steps << done; });
        QVERIFY(QFile::setPermissions(run.db(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        restoreBlock(run, "Anne");
        QVERIFY(QFile::setPermissions(run.db(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        trash::SetFileStepHookForTests({});
        QCOMPARE(steps, QStringList{"restore note written"});
        QCOMPARE(w.FinFiches, -1);
        QVERIFY(!QFileInfo::exists(QDir(run.db()).filePath("Alpha.txt")));
        QCOMPARE(trashEntries(run), QStringList{QFileInfo(trashed).fileName()});
        QCOMPARE(cardtest::readBytes(trashed), bytes);
        QVERIFY(!lastBox(run).isEmpty());
    }

    // A restore that cannot write its card says why, as every write does.
    void restoreFailureTellsItsCause_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("disk full") << "full";
        QTest::newRow("database folder read only") << "readonly";
    }
    void restoreFailureTellsItsCause()
    {
        QFETCH(QString, failure);
        Run run;
        std::unique_ptr<merovant_test::SmallDisk> disk;
        if (failure == "full") {
            disk = std::make_unique<merovant_test::SmallDisk>(run.db());
            if (!disk->mounted())
                QSKIP("no file system of its own can be mounted here");
        }
        QVERIFY(run.addCard("Alpha", "", {"Anne"}));
        const QString trashed = trashAs(run, "Alpha", cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")));
        const QByteArray bytes = cardtest::readBytes(trashed);
        mainwin::WinMain& w = run.start();
        if (failure == "full")
            QVERIFY(disk->fill(0));
        else
            QVERIFY(QFile::setPermissions(run.db(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        restoreBlock(run, "Anne");
        if (failure != "full")
            QVERIFY(QFile::setPermissions(run.db(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString cause = failure == "full"
                                  ? "L'écriture de « " + QDir(run.db()).filePath("Alpha.txt") +
                                        " » a échoué : le disque est plein."
                                  : "Le dossier « " + run.db() + " » est protégé en écriture.";
        QVERIFY2(lastBox(run).startsWith("Problème lors de la récupération du fichier.") &&
                     lastBox(run).endsWith(cause),
                 qPrintable(lastBox(run)));
        QCOMPARE(w.FinFiches, -1);
        QVERIFY(!QFileInfo::exists(QDir(run.db()).filePath("Alpha.txt")));
        QCOMPARE(trashEntries(run), QStringList{QFileInfo(trashed).fileName()});
        QCOMPARE(cardtest::readBytes(trashed), bytes);
    }

    // A card whose name takes nearly all a file name may hold (60 characters,
    // most of them of four bytes) comes back: the note a restore writes
    // beside its trashed file has a short name of its own.
    void cardOfALongNameComesBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("227 bytes") << face.repeated(55) + "éé" + "abc" << 227;
        QTest::newRow("228 bytes") << face.repeated(56) + "abcd" << 228;
        QTest::newRow("229 bytes") << face.repeated(56) + "é" + "abc" << 229;
    }
    void cardOfALongNameComesBack()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QCOMPARE(name.toUcs4().size(), 60);
        QCOMPARE(name.toUtf8().size(), bytes);
        Run run;
        QVERIFY(run.addCard(name, "", {"Anne"}));
        QVERIFY(run.addCard("Beta"));
        const QByteArray card = cardtest::readBytes(QDir(run.db()).filePath(name + ".txt"));
        mainwin::WinMain& w = run.start();
        trashCard(run, name);
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Beta"}));
        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Anne");
        QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Beta", name}));
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath(name + ".txt")), card);
        QCOMPARE(trashEntries(run), QStringList());
    }

    // A note found beside the trashed file that entered nothing standing is
    // the program's own and goes before the new one is written, though it
    // may not be replaced; what cannot be a note stays where it lies, and the
    // restore goes on without its note when none can be written.
    void noteThatCannotBeReplacedBlocksNothing_data()
    {
        QTest::addColumn<bool>("older");   // under the name a trash from before gave it
        QTest::addColumn<QString>("what"); // "note", "user's file", "folder"
        QTest::addColumn<bool>("stays");
        QTest::newRow("read-only note") << false << "note" << false;
        QTest::newRow("read-only note under the older name") << true << "note" << false;
        QTest::newRow("read-only file of the user's under the older name") << true << "user's file" << true;
        QTest::newRow("read-only file of the user's under the note's name") << false << "user's file" << true;
        QTest::newRow("folder under the note's name") << false << "folder" << true;
    }
    void noteThatCannotBeReplacedBlocksNothing()
    {
        QFETCH(bool, older);
        QFETCH(QString, what);
        QFETCH(bool, stays);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne"}));
        QVERIFY(run.addCard("Beta"));
        const QByteArray bytes = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
        const QString trashed = trashAs(run, "Alpha", bytes);
        const QString trashName = QFileInfo(trashed).fileName();
        const QString name = older ? olderNoteName(trashName) : noteName(trashName);
        const QString path = QDir(run.trashDir()).filePath(name);
        if (what == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            // A note of a restore cut short before it entered the card.
            QVERIFY(cardtest::writeBytes(path, what == "note" ? noteText("Alpha.txt", "autre\n") : "à garder\n"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        }
        mainwin::WinMain& w = run.start();
        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Anne");
        QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Beta", "Alpha"}));
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")), bytes);
        QCOMPARE(trashEntries(run), stays ? QStringList{name} : QStringList());
    }

    // Only the note can tell that a restore cut short had entered the card:
    // "Beta" held its client code, so the restore numbered it, and "Beta" is
    // deleted for good before the restore is made again. Killed at each step
    // of the restore and restored again, the card is in the database once.
    void killedRestoreOnlyItsNoteCanTell_data()
    {
        QTest::addColumn<QString>("step");
        for (const char* step : {"restore note written", "card file written", "revenue file copied",
                                 "trashed revenue file removed", "trashed file removed", "restore note removed"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void killedRestoreOnlyItsNoteCanTell()
    {
        QFETCH(QString, step);
        const QByteArray figures("Désignation\t2024\nVentes\t9\n");
        QTemporaryDir kept;
        const QString snapshot = QDir(kept.path()).filePath("BdD");
        {
            Run run;
            QVERIFY(run.addCard("Alpha", "C", {"Anne"}));
            const QByteArray bytes = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
            QVERIFY(QFile::remove(QDir(run.db()).filePath("Alpha.txt")));
            QVERIFY(run.addCard("Beta", "C"));
            QVERIFY(QDir().mkpath(run.trashDir()));
            QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha" + kStamp + ".txt"), bytes));
            QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Alpha_$" + kStamp + ".txt"), figures));
            mainwin::WinMain& w = run.start();
            KillAt kill(run, step, snapshot);
            restoreBlock(run, "Anne");
            QVERIFY2(kill.killed, qPrintable(kill.steps.join(", ")));
            QCOMPARE(w.T.CP_CodeClient.at(run.card("Alpha")), QString("C-1"));
        }
        Run again;
        QVERIFY(QDir(again.db()).removeRecursively() && copyTree(snapshot, again.db()));
        QVERIFY(QFile::remove(QDir(again.db()).filePath("Beta.txt")));
        mainwin::WinMain& w = again.start();
        AppMenus().action("WinFhSuppMenu")->trigger();
        if (trash::WinFhSupp::instance()->texte().text().contains("Anne"))
            restoreBlock(again, "Anne");
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Alpha"}));
        QVERIFY(w.T.CP_ChiAff.at(0).contains("Ventes\t9"));
        QCOMPARE(trashEntries(again), QStringList());
    }

    // A hand-edited card comes back as its own bytes: what the reader does not
    // keep is not lost.
    void restoreKeepsTheTrashedBytes_data()
    {
        QTest::addColumn<int>("line"); // -1: appended
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two lines after the Autres heading") << -1 << QByteArray("ligne libre 1\nligne libre 2\n");
        QTest::newRow("code after a TAB without blanks") << 0 << QByteArray("Code Client :\tC-0042");
        QTest::newRow("access value with two colons") << 3 << QByteArray("Id - Code d'accès : \t dupont:Xy9:abc");
        QTest::newRow("CR LF line ends") << -2 << QByteArray();
    }
    void restoreKeepsTheTrashedBytes()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        Run run;
        QVERIFY(run.addCard("Alpha", "C1", {"Anne"}));
        QByteArray bytes = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
        if (line >= 0)
            bytes = withLine(bytes, line, text);
        else if (line == -1)
            bytes += text;
        else
            bytes.replace("\n", "\r\n");
        trashAs(run, "Alpha", bytes);
        mainwin::WinMain& w = run.start();
        restoreBlock(run, "Alpha ##");
        QCOMPARE(w.FinFiches, 0);
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")), bytes);
        QVERIFY(run.trashFiles().isEmpty());
    }

    // A value another card holds is numbered as the card window numbers it
    // (within 60 characters), in its own line; every other byte stays.
    void restoreNumbersOnlyTheTakenValue_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("alpha");
        QTest::addColumn<QByteArray>("beta");
        QTest::addColumn<QByteArray>("restored");
        QTest::addColumn<QString>("told");
        const QByteArray k60(60, 'k');
        QTest::newRow("client code") << 0 << QByteArray("Code Client : \t C-0042") << QByteArray("Code Client : \t c-0042")
                                     << QByteArray("Code Client : \t C-0042-1")
                                     << "Ce code client existe déjà, il a été indexé.";
        QTest::newRow("60-character client code") << 0 << "Code Client : \t " + k60 << "Code Client : \t " + k60
                                                  << "Code Client : \t " + k60.left(58) + "-1"
                                                  << "Ce code client existe déjà, il a été indexé.";
        // A hand edit's separator: the value is where the reader takes it.
        QTest::newRow("client code after a bare TAB") << 0 << QByteArray("Code Client :\tC-0042")
                                                      << QByteArray("Code Client : \t C-0042")
                                                      << QByteArray("Code Client :\tC-0042-1")
                                                      << "Ce code client existe déjà, il a été indexé.";
        QTest::newRow("client code between two blanks each side") << 0 << QByteArray("Code Client :  \t  C-0042")
                                                                  << QByteArray("Code Client : \t C-0042")
                                                                  << QByteArray("Code Client :  \t  C-0042-1")
                                                                  << "Ce code client existe déjà, il a été indexé.";
        QTest::newRow("client code beside no-break spaces")
            << 0 << QByteArray("Code Client :\u00A0\t\u00A0C-0042") << QByteArray("Code Client : \t C-0042")
            << QByteArray("Code Client :\u00A0\t\u00A0C-0042-1") << "Ce code client existe déjà, il a été indexé.";
        QTest::newRow("access identifier") << 3 << QByteArray("Id - Code d'accès : \t dupont:abc")
                                           << QByteArray("Id - Code d'accès : \t dupont:xyz")
                                           << QByteArray("Id - Code d'accès : \t dupont-1:abc") << "Cet identifiant";
    }
    void restoreNumbersOnlyTheTakenValue()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, alpha);
        QFETCH(QByteArray, beta);
        QFETCH(QByteArray, restored);
        QFETCH(QString, told);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {"Anne"}));
        QVERIFY(run.addCard("Beta"));
        const QString betaFile = QDir(run.db()).filePath("Beta.txt");
        QVERIFY(cardtest::writeBytes(betaFile, withLine(cardtest::readBytes(betaFile), line, beta)));
        const QByteArray extra("ligne libre\n");
        const QByteArray bytes = withLine(cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")), line, alpha) + extra;
        trashAs(run, "Alpha", bytes);
        mainwin::WinMain& w = run.start();
        restoreBlock(run, "Alpha ##");
        const int a = run.card("Alpha");
        QVERIFY(a >= 0);
        const QByteArray written = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
        QCOMPARE(written, withLine(bytes, line, restored));
        QVERIFY(written.endsWith(extra));
        const QString value = QString::fromUtf8(restored.mid(restored.indexOf('\t') + 1)).trimmed();
        if (line == 0) {
            QCOMPARE(w.T.CP_CodeClient.at(a), value);
            QVERIFY(value.size() <= 60);
        } else {
            QCOMPARE(w.T.CP_AccesId.at(a), value.section(':', 0, 0));
        }
        QVERIFY2(lastBox(run).startsWith(told), qPrintable(lastBox(run)));
    }

    // The revenue table cannot follow its card: the card comes back, the user
    // is told, and the table waits in the trash as a revenue table, never a
    // card; once "@@_ChiAff" is a folder again it goes back alone to its card.
    void revenueLeftInTheTrashGoesBackAsATable()
    {
        Run run;
        const QByteArray figures("Désignation\t2024\nVentes\t9\n");
        QVERIFY(run.addCard("Alpha", "", {}, figures));
        QVERIFY(run.addCard("Beta"));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Alpha");
        QVERIFY(QDir(run.chiAffDir()).removeRecursively());
        QVERIFY(cardtest::writeBytes(run.chiAffDir(), "un fichier"));
        restoreBlock(run, "Alpha ##");
        QVERIFY(run.card("Alpha") >= 0);
        // Why, as every failed write says it.
        const QString cause = "« @@_ChiAff » n'est pas un dossier : un fichier porte ce nom dans le dossier de la "
                              "base de données.";
        QVERIFY(lastBox(run).contains("La fiche “Alpha” est revenue sans son tableau de chiffre d'affaires"));
        QVERIFY2(lastBox(run).endsWith(cause), qPrintable(lastBox(run)));
        QCOMPARE(run.trashFiles(), QStringList({"Alpha_$" + kStamp + ".txt"}));
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QCOMPARE(win->texte().blocks().size(), 1);
        QCOMPARE(win->texte().text(), win->LireTsFichsSupp().text());
        QVERIFY(win->texte().text().contains("Tableau de chiffre d'affaires seul de la fiche “Alpha” :\nDésignation"));

        // Restored again while "@@_ChiAff" is still a file: nothing moves.
        restoreBlock(run, "Alpha_$ ##");
        QVERIFY2(lastBox(run).startsWith("Problème lors de la récupération du fichier.") &&
                     lastBox(run).endsWith(cause),
                 qPrintable(lastBox(run)));
        QCOMPARE(run.trashFiles().size(), 1);
        QCOMPARE(w.FinFiches, 1);

        QVERIFY(QFile::remove(run.chiAffDir()));
        win->close();
        restoreBlock(run, "Alpha_$ ##");
        QCOMPARE(w.FinFiches, 1);
        QVERIFY(run.card("Alpha_$") < 0);
        QVERIFY(run.trashFiles().isEmpty());
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")), figures);
        QVERIFY(w.T.CP_ChiAff.at(run.card("Alpha")).contains("Ventes\t9"));
        QCOMPARE(trash::WinFhSupp::instance()->texte().blocks().size(), 0);
    }

    // A revenue table alone goes back to its card only: over no table, or
    // over the card's own table once the user agrees, which then waits in the
    // trash in its place.
    void revenueAloneComesBackToItsCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("answer"); // to the question about the card's own table; 0: none asked
        QTest::addColumn<QByteArray>("table"); // Alpha's table afterwards
        QTest::addColumn<QString>("told");     // the last box
        QTest::newRow("its card is not in the database")
            << "Gamma" << 0 << QByteArray("x\t1\n") << "qui n'est pas dans la base de données";
        QTest::newRow("its card has a table, kept")
            << "Alpha" << 2 << QByteArray("x\t1\n") << "La fiche “Alpha” a déjà un tableau de chiffre d'affaires.";
        QTest::newRow("its card has a table, replaced") << "Alpha" << 1 << QByteArray("y\t2\n") << "";
    }
    void revenueAloneComesBackToItsCard()
    {
        QFETCH(QString, card);
        QFETCH(int, answer);
        QFETCH(QByteArray, table);
        QFETCH(QString, told);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(QDir().mkpath(run.trashDir()));
        const QString trashed = card + "_$" + kStamp + ".txt";
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath(trashed), "y\t2\n"));
        mainwin::WinMain& w = run.start();
        run.clock.current = kNow.addSecs(60);
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        selectIn(win, card + "_$ ##");
        run.platform->dialogs.boxes.clear();
        run.platform->dialogs.answers = {1, answer};
        win->PushButtRecupFiche()->click();
        QCOMPARE(run.platform->dialogs.boxes.size(), 2);
        if (!told.isEmpty())
            QVERIFY2(lastBox(run).contains(told), qPrintable(lastBox(run)));
        QCOMPARE(w.FinFiches, 0);
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")), table);
        QCOMPARE(w.T.CP_ChiAff.at(0).trimmed(), QString::fromUtf8(table).trimmed());
        if (answer == 1) {
            // The table it replaced is in the trash, shown, and comes back the same way.
            const QString old = "Alpha_$ ##2025-03-07 09'06'41.txt";
            QCOMPARE(run.trashFiles(), QStringList({old}));
            QCOMPARE(cardtest::readBytes(QDir(run.trashDir()).filePath(old)), QByteArray("x\t1\n"));
            QCOMPARE(win->texte().blocks().size(), 1);
            QCOMPARE(win->texte().text(), win->LireTsFichsSupp().text());
        } else {
            QCOMPARE(run.trashFiles(), QStringList({trashed}));
            QCOMPARE(win->texte().blocks().size(), 1);
        }
    }

    // A card whose own name reads as a revenue table's comes back as that
    // card, with its own table, and leaves the table of the card of the
    // shorter name alone.
    void cardNamedLikeARevenueTable_data()
    {
        QTest::addColumn<QString>("other");          // a card "Prix" of the database: "", "plain", "with table"
        QTest::addColumn<QByteArray>("ownTable");    // the trashed card's own table
        QTest::newRow("no card Prix") << "" << QByteArray();
        QTest::newRow("card Prix without a table") << "plain" << QByteArray();
        QTest::newRow("card Prix with a table") << "with table" << QByteArray();
        QTest::newRow("with its own table, beside Prix's") << "with table" << QByteArray("w\t4\n");
    }
    void cardNamedLikeARevenueTable()
    {
        QFETCH(QString, other);
        QFETCH(QByteArray, ownTable);
        Run run;
        QVERIFY(run.addCard("Prix_$", "P1", {"Paul"}, ownTable));
        if (!other.isEmpty())
            QVERIFY(run.addCard("Prix", "", {}, other == "plain" ? QByteArray() : QByteArray("x\t1\n")));
        const QByteArray bytes = cardtest::readBytes(QDir(run.db()).filePath("Prix_$.txt"));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Prix_$");
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QCOMPARE(win->texte().blocks().size(), 1);
        QVERIFY(!win->texte().text().contains("Tableau de chiffre d'affaires seul"));
        QVERIFY(win->texte().text().contains("Paul"));

        run.platform->dialogs.boxes.clear();
        restoreBlock(run, "Paul");
        QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
        const int prix = run.card("Prix_$");
        QVERIFY(prix >= 0);
        QCOMPARE(w.T.CP_CodeClient.at(prix), QString("P1"));
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Prix_$.txt")), bytes);
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Prix_$_$.txt")), ownTable);
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Prix_$.txt")),
                 other == "with table" ? QByteArray("x\t1\n") : QByteArray());
        QCOMPARE(QDir(run.trashDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(win->texte().blocks().size(), 0);
    }

    // "Prix" and the card "Prix_$" in the trash from one second: deleted
    // together (Prix_$ marked, or Prix staying when its table would take
    // Prix_$'s trash name), or trashed before the marks existed. Each comes
    // back as itself: Prix with its own table or none, Prix_$ as a card.
    void cardAndCardNamedLikeItsTableComeBack_data()
    {
        QTest::addColumn<QByteArray>("table");  // Prix's revenue table
        QTest::addColumn<QString>("how");       // "deleted together", or which were trashed before the marks
        QTest::addColumn<QStringList>("trashed");
        const QByteArray table("2025-1\t9\nVentes\t9");
        QTest::newRow("deleted together, Prix without a table")
            << QByteArray() << "deleted together" << QStringList{"Prix", "Prix_$"};
        QTest::newRow("deleted together, Prix with a table")
            << table << "deleted together" << QStringList{"Prix_$"};
        QTest::newRow("both trashed before the marks") << QByteArray() << "old trash" << QStringList{"Prix", "Prix_$"};
        QTest::newRow("Prix_$ trashed before the marks, Prix without a table")
            << QByteArray() << "old trash" << QStringList{"Prix_$"};
        QTest::newRow("Prix_$ trashed before the marks, Prix with a table")
            << table << "old trash" << QStringList{"Prix_$"};
    }
    void cardAndCardNamedLikeItsTableComeBack()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, how);
        QFETCH(QStringList, trashed);
        Run run;
        QVERIFY(run.addCard("Prix", "", {"Pierre"}, table));
        QVERIFY(run.addCard("Prix_$", "", {"Paul"}));
        const QMap<QString, QByteArray> bytes{{"Prix", cardtest::readBytes(QDir(run.db()).filePath("Prix.txt"))},
                                              {"Prix_$", cardtest::readBytes(QDir(run.db()).filePath("Prix_$.txt"))}};
        const QMap<QString, QString> person{{"Prix", "Pierre"}, {"Prix_$", "Paul"}};
        if (how == "old trash")
            for (const QString& name : trashed)
                trashAs(run, name, bytes[name]);
        mainwin::WinMain& w = run.start();
        if (how == "deleted together") {
            run.select({"Prix", "Prix_$"});
            run.platform->dialogs.answers = {3};
            w.PushButtDelFichCP()->click();
        }
        QCOMPARE(w.FinFiches, 1 - int(trashed.size()));
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QCOMPARE(win->texte().blocks().size(), trashed.size());
        QVERIFY(!win->texte().text().contains("Tableau de chiffre d'affaires seul"));
        for (const QString& name : trashed) {
            run.platform->dialogs.boxes.clear();
            restoreBlock(run, person[name]);
            QCOMPARE(run.boxTexts().size(), 1); // the confirmation alone
            const int card = run.card(name);
            QVERIFY(card >= 0);
            QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath(name + ".txt")), bytes[name]);
            QCOMPARE(w.T.CP_ChiAff.at(card).isEmpty(), name == "Prix_$" || table.isEmpty());
            QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Prix_$.txt")), table);
            QVERIFY(!QFile::exists(QDir(run.chiAffDir()).filePath("Prix_$_$.txt")));
        }
        QCOMPARE(w.FinFiches, 1);
        QCOMPARE(QDir(run.trashDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(win->texte().blocks().size(), 0);
    }

    // A card whose own name holds " ##" comes back under that name, with its table.
    void cardNameHoldingTheMark()
    {
        Run run;
        QVERIFY(run.addCard("Garage ##2", "", {}, "z\t3\n"));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Garage ##2");
        AppMenus().action("WinFhSuppMenu")->trigger();
        QCOMPARE(trash::WinFhSupp::instance()->texte().blocks().size(), 1);
        restoreBlock(run, "Garage ##2 ##");
        QCOMPARE(w.T.CP_NomFich, QList<QString>({"Garage ##2"}));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Garage ##2_$.txt")), QByteArray("z\t3\n"));
        QVERIFY(run.trashFiles().isEmpty());
    }

    // A deletion cut short between its two moves: the card file in the trash,
    // its revenue file still in "@@_ChiAff". The restore brings them together
    // under the card's own name.
    void deletionCutShortBetweenItsMoves()
    {
        Run run;
        const QByteArray figures("Désignation\t2024\nVentes\t9\n");
        QVERIFY(run.addCard("Alpha", "", {}, figures));
        QVERIFY(run.addCard("Beta"));
        trashAs(run, "Alpha", cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt")));
        mainwin::WinMain& w = run.start();
        QCOMPARE(w.FinFiches, 0);
        restoreBlock(run, "Alpha ##");
        const int a = run.card("Alpha");
        QVERIFY(a >= 0);
        QVERIFY(w.T.CP_ChiAff.at(a).contains("Ventes\t9"));
        QCOMPARE(QDir(run.chiAffDir()).entryList(QDir::Files), QStringList({"Alpha_$.txt"}));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha_$.txt")), figures);
        QVERIFY(run.trashFiles().isEmpty());
    }

    void restoreDeclinedOrNothingSelected()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        run.start();
        trashCard(run, "Alpha");
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        run.platform->dialogs.boxes.clear();
        win->PushButtRecupFiche()->click(); // a bare caret
        QCOMPARE(run.boxTexts(), QStringList({"Vous n'avez rien sélectionné."}));
        win->selectRange(3, 10); // the first separator
        win->PushButtRecupFiche()->click();
        QCOMPARE(run.boxTexts().size(), 2);
        selectIn(win, "Paris");
        run.platform->dialogs.answers = {2};
        win->PushButtRecupFiche()->click();
        QCOMPARE(win->texte().blocks().size(), 1);
        QCOMPARE(run.trashFiles().size(), 1);
    }

    // A card file not read whole stays in the trash, and nothing is entered;
    // one that lacks only its closing heading (edited by hand) is a whole card.
    void damagedFileInTheTrash_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("restored");
        const QByteArray header = "Code client : \t C-7\nType : \t Cl \t  \t Rang : \t 3\n";
        QTest::newRow("bytes that are not text") << QByteArray("Code client :\t \xff\xfe\x00 abc\n", 24) << false;
        QTest::newRow("cut inside its header") << header + "Site Web : \t www" << false;
        QTest::newRow("without its closing heading")
            << header + "Site Web : \t www\n\n============== Notes :============================\nÀ rappeler.\n" << true;
    }
    void damagedFileInTheTrash()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, restored);
        Run run;
        QVERIFY(QDir().mkpath(run.trashDir()));
        QVERIFY(cardtest::writeBytes(QDir(run.trashDir()).filePath("Abîmée" + kStamp + ".txt"), bytes));
        mainwin::WinMain& w = run.start();
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QCOMPARE(win->texte().blocks().size(), 1);
        selectIn(win, "Abîmée");
        run.platform->dialogs.answers = {1, 1};
        win->PushButtRecupFiche()->click();
        if (restored) {
            QCOMPARE(w.FinFiches, 0);
            QCOMPARE(w.T.CP_CodeClient.at(0), QStringLiteral("C-7"));
            QVERIFY(w.T.damagedCards.isEmpty());
            QCOMPARE(run.trashFiles().size(), 0);
            QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath("Abîmée.txt")), bytes);
            return;
        }
        QCOMPARE(w.FinFiches, -1);
        QCOMPARE(run.trashFiles().size(), 1);
        QCOMPARE(win->texte().blocks().size(), 1);
        QVERIFY(run.platform->dialogs.boxes.last().text.startsWith("Problème lors de la récupération du fichier."));
        QVERIFY(QDir(run.db()).entryList({"*.txt"}, QDir::Files).isEmpty());
    }

    // An import copies; a taken name gives " ~1" to the copy alone, and the
    // revenue file of the backup's "@@_ChiAff" comes along.
    void importCopiesUnderAFreeName()
    {
        Run run;
        QVERIFY(run.addCard("Alpha"));
        const QString backup = run.path("Sauvegarde");
        QVERIFY(QDir().mkpath(backup + "/@@_ChiAff"));
        QVERIFY(QFile::copy(QDir(run.db()).filePath("Alpha.txt"), backup + "/Alpha.txt"));
        QVERIFY(cardtest::writeBytes(backup + "/@@_ChiAff/Alpha_$.txt", "z\t3\n"));
        mainwin::WinMain& w = run.start();
        run.platform->dialogs.paths = {backup + "/Alpha.txt"};
        AppMenus().action("FichierImpFiche")->trigger();
        QCOMPARE(run.card("Alpha ~1"), 1);
        QVERIFY(QFile::exists(backup + "/Alpha.txt"));
        QVERIFY(!QFile::exists(backup + "/Alpha ~1.txt"));
        QVERIFY(QFile::exists(backup + "/@@_ChiAff/Alpha_$.txt"));
        QCOMPARE(cardtest::readBytes(QDir(run.chiAffDir()).filePath("Alpha ~1_$.txt")), QByteArray("z\t3\n"));
        QCOMPARE(AppProps().DerEltSelect, backup + "/Alpha.txt");
        QCOMPARE(w.listModel().LastIndex(), 1);
    }

    // Card files of another folder, "Prix" and "Prix_$" side by side (a
    // folder of exported cards): each is imported as its own card, and
    // neither is taken for Prix's revenue table.
    void importCardNamedLikeATable_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Prix chosen") << "Prix";
        QTest::newRow("Prix_$ chosen") << "Prix_$";
    }
    void importCardNamedLikeATable()
    {
        QFETCH(QString, chosen);
        Run run;
        QVERIFY(run.addCard("Prix", "", {"Pierre"}));
        QVERIFY(run.addCard("Prix_$", "", {"Paul"}));
        const QString other = run.path("Autre");
        QVERIFY(QDir().mkpath(other));
        for (const QString name : {"Prix", "Prix_$"})
            QVERIFY(QFile::rename(QDir(run.db()).filePath(name + ".txt"), QDir(other).filePath(name + ".txt")));
        mainwin::WinMain& w = run.start();
        QCOMPARE(w.FinFiches, -1);
        run.platform->dialogs.paths = {QDir(other).filePath(chosen + ".txt")};
        AppMenus().action("FichierImpFiche")->trigger();
        QCOMPARE(w.T.CP_NomFich, QList<QString>({chosen}));
        QVERIFY(w.T.CP_ChiAff.at(0).isEmpty());
        QCOMPARE(cardtest::readBytes(QDir(run.db()).filePath(chosen + ".txt")),
                 cardtest::readBytes(QDir(other).filePath(chosen + ".txt")));
        QVERIFY(!QFile::exists(QDir(run.chiAffDir()).filePath(chosen + "_$.txt")));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("dots in the name") << "Garage..Nord.txt";
        QTest::newRow("leading dot") << ".Garage.txt";
        QTest::newRow("other extension") << "Garage.doc";
        QTest::newRow("in the database folder") << "BdD/Alpha.txt";
    }
    void refusedFiles()
    {
        QFETCH(QString, file);
        Run run;
        QVERIFY(run.addCard("Alpha"));
        if (!file.startsWith("BdD"))
            QVERIFY(cardtest::writeBytes(run.path(file), cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"))));
        mainwin::WinMain& w = run.start();
        run.platform->dialogs.paths = {run.path(file)};
        AppMenus().action("FichierImpFiche")->trigger();
        QCOMPARE(w.FinFiches, 0);
        QCOMPARE(run.boxTexts(), QStringList({"Problème lors de la récupération du fichier."}));
        QCOMPARE(QDir(run.db()).entryList({"*.txt"}, QDir::Files), QStringList({"Alpha.txt"}));
    }

    // Restoring a trashed file through the chooser erases its block from the open window.
    void chooserRestoreErasesTheBlock()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(run.addCard("Beta"));
        run.start();
        trashCard(run, "Alpha");
        trashCard(run, "Beta");
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QCOMPARE(win->texte().blocks().size(), 2);
        // The revenue file chosen: its card comes with it.
        run.platform->dialogs.paths = {QDir(run.trashDir()).filePath("Alpha_$" + kStamp + ".txt")};
        AppMenus().action("FichierImpFiche")->trigger();
        QVERIFY(run.card("Alpha") >= 0);
        QCOMPARE(run.trashFiles(), QStringList({"Beta" + kStamp + ".txt"}));
        QCOMPARE(win->texte().blocks().size(), 1);
        QCOMPARE(win->texte().blocks().at(0).name, "Beta" + kStamp + ".txt");
    }

    void searchWrapsAround()
    {
        Run run;
        QVERIFY(run.addCard("Hôtel du Lac"));
        QVERIFY(run.addCard("Garage"));
        run.start();
        trashCard(run, "Hôtel du Lac");
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        run.platform->sounds.played.clear();
        const int beeps = run.platform->sounds.beeps;
        win->ActButtCherch();
        QCOMPARE(run.platform->sounds.beeps, beeps + 1); // empty field
        win->TextFieldCherch()->setText("HOTEL");
        QList<int> found;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(win->TextFieldCherch(), Qt::Key_Return);
            found << win->TextAreaFichsSupp()->textCursor().selectionStart();
        }
        QCOMPARE(win->TextFieldCherch()->text(), QString("HOTEL"));
        QCOMPARE(found.at(0), int(win->texte().text().indexOf("Hôtel")));
        QVERIFY(found.at(1) > found.at(0));
        QCOMPARE(found.at(2), found.at(0));
        QCOMPARE(run.platform->sounds.played.count("Whit"), 1);
        win->TextFieldCherch()->setText("introuvable");
        win->ActButtCherch();
        QCOMPARE(run.platform->sounds.beeps, beeps + 2);
        QCOMPARE(win->TextAreaFichsSupp()->textCursor().selectedText(), QString());
    }

    // Everything inside "@@_Trash" goes; a link goes as itself, never what it points to.
    void emptyingTheTrash()
    {
        Run run;
        const QString outside = run.path("garder.txt");
        QVERIFY(cardtest::writeBytes(outside, "garder"));
        QVERIFY(QDir().mkpath(run.trashDir() + "/Sous/Dossier"));
        QVERIFY(cardtest::writeBytes(run.trashDir() + "/Sous/Dossier/a.txt", "a"));
        QVERIFY(cardtest::writeBytes(run.trashDir() + "/A" + kStamp + ".txt", "a"));
        QVERIFY(QFile::link(outside, run.trashDir() + "/lien.txt"));
        QVERIFY(QFile::link(run.path("home"), run.trashDir() + "/lienDossier"));
        run.start();
        run.platform->dialogs.answers = {2};
        AppMenus().action("FichierViderCorb")->trigger();
        QCOMPARE(QDir(run.trashDir()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 4);
        run.platform->dialogs.answers = {1};
        AppMenus().action("FichierViderCorb")->trigger();
        QVERIFY(QDir(run.trashDir()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden));
        QCOMPARE(cardtest::readBytes(outside), QByteArray("garder"));
        QVERIFY(QFileInfo::exists(run.path("home")));
        QCOMPARE(run.platform->dialogs.boxes.last().text,
                 QString("Êtes-vous sûr de vouloir vider le contenu du dossier “@@_Trash” contenant toutes les fiches "
                         "précédemment supprimées ?"));
        QCOMPARE(run.platform->sounds.played.count("Whit"), 1);
        AppMenus().action("FichierViderCorb")->trigger();
        QCOMPARE(run.boxTexts().last(), QString("La corbeille est vide."));
    }

    void trashThatIsALinkIsNotEmptied()
    {
        Run run;
        const QString elsewhere = run.path("ailleurs");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(cardtest::writeBytes(elsewhere + "/x.txt", "x"));
        QVERIFY(QFile::link(elsewhere, run.trashDir()));
        run.start();
        run.platform->dialogs.answers = {1};
        AppMenus().action("FichierViderCorb")->trigger();
        QCOMPARE(run.boxTexts(), QStringList({"La corbeille est vide."}));
        QVERIFY(QFile::exists(elsewhere + "/x.txt"));
    }

    // Nothing in the target is replaced: a card already there gets a free name, and the user is told.
    void exportIntoAFolderHoldingACard()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(run.addCard("Beta", "", {}, "y\t2\n"));
        const QString target = run.path("Export");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(cardtest::writeBytes(target + "/Alpha.txt", "ancienne"));
        mainwin::WinMain& w = run.start();
        w.OuvrFiche(run.rowOf("Beta"), 0, -1, true); // the card window open: every selected card still goes
        run.select({"Alpha", "Beta"});
        run.platform->dialogs.paths = {target};
        AppMenus().action("FichierExpFiches")->trigger();
        QCOMPARE(cardtest::readBytes(target + "/Alpha.txt"), QByteArray("ancienne"));
        const QByteArray alpha = cardtest::readBytes(QDir(run.db()).filePath("Alpha.txt"));
        QCOMPARE(cardtest::readBytes(target + "/Alpha ~1.txt"), alpha);
        QCOMPARE(cardtest::readBytes(target + "/@@_ChiAff/Alpha ~1_$.txt"), QByteArray("x\t1\n"));
        QCOMPARE(cardtest::readBytes(target + "/Beta.txt"), cardtest::readBytes(QDir(run.db()).filePath("Beta.txt")));
        QCOMPARE(cardtest::readBytes(target + "/@@_ChiAff/Beta_$.txt"), QByteArray("y\t2\n"));
        QVERIFY(run.boxTexts().last().contains("Alpha → Alpha ~1"));

        run.platform->dialogs.paths = {run.db()};
        AppMenus().action("FichierExpFiches")->trigger();
        QCOMPARE(QDir(run.db()).entryList({"*.txt"}, QDir::Files).size(), 2);

        run.select({});
        run.platform->dialogs.paths = {target};
        AppMenus().action("FichierExpFiches")->trigger();
        QCOMPARE(run.boxTexts().last(), QString("Il n'y a rien à exporter."));
    }

    // A folder inside the database folder, however it is reached, is refused
    // with a caution; the next chooser opens where an export was last written.
    void exportPlaceRememberedOnceWritten_data()
    {
        QTest::addColumn<QString>("target"); // under the home folder
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("written");
        QTest::newRow("outside") << "Export" << true << true;
        QTest::newRow("database folder") << "BdD" << true << false;
        QTest::newRow("its subfolder") << "BdD/@@_ChiAff" << true << false;
        QTest::newRow("a link to it") << "Lien" << true << false;
        QTest::newRow("nothing selected") << "Export" << false << false;
    }
    void exportPlaceRememberedOnceWritten()
    {
        QFETCH(QString, target);
        QFETCH(bool, selected);
        QFETCH(bool, written);
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(QDir().mkpath(run.path("Export")));
        QVERIFY(QFile::link(run.db(), run.path("Lien")));
        run.start();
        const QString earlier = run.path("Avant");
        AppProps().DerEltSelect = earlier;
        run.select(selected ? QStringList{"Alpha"} : QStringList());
        const QString chosen = run.path(target);
        const QStringList before = QDir(chosen).entryList(QDir::Files);
        run.platform->dialogs.paths = {chosen};
        AppMenus().action("FichierExpFiches")->trigger();

        QCOMPARE(AppProps().DerEltSelect, written ? chosen : earlier);
        QCOMPARE(QFile::exists(chosen + "/Alpha.txt"), written || target == "BdD" || target == "Lien");
        QCOMPARE(QDir(chosen).entryList(QDir::Files), written ? QStringList{"Alpha.txt"} : before);
        const bool inside = target != "Export";
        QCOMPARE(run.platform->sounds.beeps, written ? 0 : 1);
        if (inside) {
            QCOMPARE(run.platform->dialogs.boxes.size(), 1);
            QCOMPARE(run.platform->dialogs.boxes.last().icon, platform::DialogIcon::Caution);
            QVERIFY(lastBox(run).startsWith("Choisissez un dossier de sauvegarde en dehors du dossier de la base de "
                                            "données"));
        }
    }

    // A target whose "@@_ChiAff" is a file: the cards are copied and the
    // tables that could not follow are named.
    void exportTellsTheTablesNotCopied()
    {
        Run run;
        QVERIFY(run.addCard("Alpha", "", {}, "x\t1\n"));
        QVERIFY(run.addCard("Beta"));
        const QString target = run.path("Export");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(cardtest::writeBytes(target + "/@@_ChiAff", "un fichier"));
        run.start();
        run.select({"Alpha", "Beta"});
        run.platform->dialogs.paths = {target};
        AppMenus().action("FichierExpFiches")->trigger();
        QVERIFY(QFile::exists(target + "/Alpha.txt"));
        QVERIFY(QFile::exists(target + "/Beta.txt"));
        QCOMPARE(cardtest::readBytes(target + "/@@_ChiAff"), QByteArray("un fichier"));
        const QString told = run.boxTexts().join("\n");
        QVERIFY2(told.contains("n'ont pas été copiés :\nAlpha_$.txt"), qPrintable(told));
        QVERIFY(!told.contains("Beta"));
    }

    // The window's rectangle is kept by a close; a close while busy is refused.
    void windowClosing()
    {
        Run run;
        run.start();
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QVERIFY(AppProps().DpWinFhSupp);
        QCOMPARE(win->size(), QSize(600, 400));
        Fncts::DrapMenu = false;
        QVERIFY(!win->close());
        Fncts::DrapMenu = true;
        win->setGeometry(120, 90, 640, 420);
        QVERIFY(win->close());
        QVERIFY(!AppProps().DpWinFhSupp);
        QCOMPARE(AppProps().WfhsupCoord, (AppProperties::Rect16{120, 90, 640, 420}));
    }

    // The window as the user sees it, with two deleted cards and a found word;
    // saved to MEROVANT_SHOT when it is set (run under a real display to look at it).
    void windowAsShown()
    {
        Run run;
        QVERIFY(run.addCard("Garage du Centre", "GC-12", {"Hélène", "Marc"}));
        QVERIFY(run.addCard("Hôtel du Lac", "HL-3"));
        mainwin::WinMain& w = run.start();
        trashCard(run, "Garage du Centre");
        run.clock.current = kNow.addSecs(60);
        trashCard(run, "Hôtel du Lac");
        AppMenus().action("WinFhSuppMenu")->trigger();
        trash::WinFhSupp* win = trash::WinFhSupp::instance();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        win->TextFieldCherch()->setText("helene");
        win->ActButtCherch();
        QCOMPARE(win->TextAreaFichsSupp()->textCursor().selectedText(), QString("Hélène"));
        QVERIFY(win->texte().blocks().at(0).name.startsWith("Hôtel du Lac ##"));
        const QList<QWidget*> controls{win->TextFieldCherch(), win->PushButtCherch(), win->PushButtRecupFiche(),
                                       win->TextAreaFichsSupp()};
        for (QWidget* c : controls)
            QVERIFY(win->centralWidget()->rect().contains(c->geometry()));
        win->resize(win->minimumSize());
        QCoreApplication::processEvents();
        QVERIFY(win->PushButtCherch()->geometry().right() < win->PushButtRecupFiche()->geometry().left());
        win->resize(600, 400);
        QCoreApplication::processEvents();
        if (const QByteArray shot = qgetenv("MEROVANT_SHOT"); !shot.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(win->grab().save(QString::fromLocal8Bit(shot)));
            QVERIFY(w.grab().save(QString::fromLocal8Bit(shot).replace(".png", "_main.png")));
        }
    }
};

MEROVANT_TEST(TestRestore)
#include "tst_restore.moc"
