// The whole edit cycle of a card through the real card window on a small
// database: a new card created and listed, renamed with its revenue file, a
// change of letter case only, a close with Shift that keeps nothing, an
// unchanged card left alone, a bad name refused, and a failed write that
// loses nothing.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "app/App.h"
#include "cards/DateText.h"
#include "core/Fncts.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <functional>

using editor::WinFiche;
using mainwin::WinMain;

namespace {

// A home folder with preferences pointing at a database of one card, Dupont,
// and the main window started on it with the card window behind its port.
class Session {
public:
    ~Session() { window.reset(); }
    QString home() const { return world.home(); }
    QString db() const { return world.path(QStringLiteral("BdD")); }
    QString file(const QString& name) const { return QDir(db()).filePath(name); }
    QStringList cardFiles() const { return QDir(db()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name); }
    QString dupontExtension = QStringLiteral(".txt"); // of Dupont's file, written by start
    QByteArray dupontOrder = "1";                      // its "Format date" line
    QString dupontGps;                                 // its establishment's GPS cell
    std::function<void(QByteArray&)> editDupont;       // its file as edited by hand before the start

    bool start()
    {
        QDir().mkpath(db());
        QDir().mkpath(file(QStringLiteral("@@_ChiAff")));
        cards::CardTable t;
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Dupont");
        v.codeClient = QStringLiteral("CL1");
        v.type = QStringLiteral("Cl");
        v.rang = QStringLiteral("3☆");
        v.noFormDate = 1;
        v.etsNom = QStringLiteral("\tDupont");
        v.etsRue = v.etsRuZip = v.etsCodePost = v.etsPays = QStringLiteral("\t");
        v.etsGps = QLatin1Char('\t') + dupontGps;
        v.etsVille = QStringLiteral("\tLyon");
        cardtest::appendCard(t, v);
        QByteArray text = t.CreerTxtFiche(0).toUtf8().replace("Format date : \t 1\n",
                                                              "Format date : \t " + dupontOrder + '\n');
        if (editDupont)
            editDupont(text);
        if (!cardtest::writeBytes(file(QStringLiteral("Dupont") + dupontExtension), text))
            return false;
        const QString prefsDir = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        if (!QDir().mkpath(prefsDir) ||
            !cardtest::writeBytes(QDir(prefsDir).filePath(prefs::kPrefsFileName),
                                  (QStringLiteral("Chemin DossBdD :@: ") + db() + QLatin1Char('\n')).toUtf8()))
            return false;
        window = std::make_unique<WinMain>(WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        editor::InstallCardWindow(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) ||
            !QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000))
            return false;
        AppProps().DiffTypes = QStringList{QStringLiteral("Cl"), QStringLiteral("Pr")};
        return true;
    }

    WinFiche* open(const QString& name);
    WinFiche* openNew()
    {
        window->findChild<QPushButton*>(QStringLiteral("PushButtAddFichCP"))->click();
        return WinFiche::instance();
    }
    bool close(WinFiche* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WinFiche::instance() == nullptr;
    }

    platform::FakeClock clock;
    merovant_test::ProgramHome world{&clock};
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;
};

// Puts text into a cell as typing it would leave it, adding rows as the "+"
// button does when the list has fewer (persons get no slot yet and a new
// working slot).
void setCell(WinFiche* w, bool ets, int row, int column, const QString& text)
{
    editor::CardListAccess& list = (ets ? w->ListboxEts() : w->ListboxPers())->list();
    while (list.rowCount() <= row) {
        QStringList cells(ets ? 9 : 10, QString());
        if (!ets) {
            cells[7] = QStringLiteral("-1");
            cells[8] = QString::number(w->TpTabDateNaiss.size());
            w->TpTabDateNaiss.append(QDateTime());
        }
        list.addRow(cells);
    }
    list.setCell(row, column, text);
}

// The date picker's choice for a person row.
void setBirthDate(WinFiche* w, int row, const QDate& date)
{
    editor::CardListAccess& list = w->ListboxPers()->list();
    const int slot = list.cell(row, 8).toInt();
    w->TpTabDateNaiss[slot] = QDateTime(date, QTime(12, 0));
    list.setCell(row, 6, cards::DateHeureToTxt(w->TpTabDateNaiss[slot], AppProps().NoFormDate, 0));
}

QByteArray bytesOf(const QString& path) { return cardtest::readBytes(path); }

// Dates the file back, so that a write shows in its modification time.
bool setModified(const QString& path, const QDateTime& time)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

// Martin's file as the save writes it (day/month/year, the program's order).
WinFiche* Session::open(const QString& name)
{
    const int card = int(window->T.CP_NomFich.indexOf(name));
    window->OuvrFiche(window->ChLignListBoxCP(card, false), 0, -1, true);
    return WinFiche::instance();
}

const QString kMartin = QStringLiteral(
    "Code Client : \t CL2\n"
    "Type : \t Pr \t  \t Rang : \t -ⓐ\n"
    "Site Web : \t \n"
    "Id - Code d'accès : \t \n"
    "Format date : \t 1\n"
    "\n============== Marques /Qualif :==================\n"
    "\n============== Entreprises :======================\n"
    "Martin\n\n\n \t Paris\n\n\n"
    "\n============== Contacts :=========================\n"
    "\nAnne \t Martin\n\n\n\n12/04/1975\n"
    "--------------------------------------------------\n"
    "\n \t Bernard\n\n\nb.bernard@martin.fr\n3/11/1990\n"
    "\n============== Notes :============================\n"
    "\n============== Rapports :=========================\n"
    "\n============== Autres :===========================\n");

} // namespace

class EditCycleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;

    // Creates the card Martin with one establishment and two persons with
    // birth dates; returns its number.
    int createMartin()
    {
        WinFiche* w = s->openNew();
        if (!w)
            return -1;
        w->TextFieldCodeClient()->setText(QStringLiteral("CL 2"));
        w->PopMenuType()->setCurrentIndex(1);
        setCell(w, true, 0, 0, QStringLiteral("  Martin "));
        setCell(w, true, 0, 4, QStringLiteral("Paris"));
        setCell(w, false, 0, 1, QStringLiteral("Anne"));
        setCell(w, false, 0, 2, QStringLiteral("Martin"));
        setBirthDate(w, 0, QDate(1975, 4, 12));
        setCell(w, false, 1, 2, QStringLiteral("Bernard"));
        setCell(w, false, 1, 5, QStringLiteral("b.bernard@martin.fr"));
        setBirthDate(w, 1, QDate(1990, 11, 3));
        if (!s->close(w))
            return -1;
        return int(s->window->T.CP_NomFich.indexOf(QStringLiteral("Martin")));
    }

    // Dupont's notes typed by hand and saved in Latin-1, with a report whose
    // date line is as typed, and the type given.
    void startWithLatin1Dupont(const QByteArray& type)
    {
        s.reset();
        s = std::make_unique<Session>();
        s->editDupont = [type](QByteArray& text) {
            text.replace("Type : \t Cl \t", "Type : \t " + type + " \t");
            text.replace("============== Notes :============================\n",
                         "============== Notes :============================\n"
                         "Note tap\xE9" "e \xE0 la main, tr\xE8s importante.\n");
            text.replace("============== Rapports :=========================\n",
                         "============== Rapports :=========================\n12/04/2024 09:30\nAppel de Jean.\n");
        };
        QVERIFY(s->start());
        QCOMPARE(s->window->T.damagedCards, QStringList{QStringLiteral("Dupont")});
        QCOMPARE(s->window->T.CP_Note.at(0), QStringLiteral("Note tape  la main, trs importante."));
    }

private Q_SLOTS:
    void init()
    {
        s = std::make_unique<Session>();
        QVERIFY(s->start());
    }
    void cleanup()
    {
        if (WinFiche* w = WinFiche::instance()) {
            Fncts::DrapMenu = true;
            s->platform->dialogs.answers = {2, 2, 2};
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.reset();
    }

    void newCardIsWrittenListedAndCounted()
    {
        const qsizetype firstSlot = s->window->T.TabDateNaiss.size();
        const int n = createMartin();
        QCOMPARE(n, 1);
        cards::CardTable& T = s->window->T;
        QCOMPARE(T.FinFiches, 1);
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "Martin.txt"}));
        QCOMPARE(QString::fromUtf8(bytesOf(s->file(QStringLiteral("Martin.txt")))), kMartin);
        QCOMPARE(T.CP_CodeClient.at(n), QStringLiteral("CL2"));
        QCOMPARE(T.CPPersNom.at(n), QStringLiteral("\tMartin\tBernard"));
        QCOMPARE(T.TabDateNaiss.size(), firstSlot + 2);
        QCOMPARE(T.CPPersDateId.at(n), QStringLiteral("\t%1\t%2").arg(firstSlot).arg(firstSlot + 1));
        QCOMPARE(T.TabDateNaiss.at(firstSlot).date(), QDate(1975, 4, 12));
        QCOMPARE(T.CP_DateModif.at(n), s->clock.current);
        // A row for it in the list, selected, and no internal error on the way.
        const int row = s->window->ChLignListBoxCP(n, false);
        QVERIFY(row >= 0);
        QCOMPARE(s->window->listSelection().SelectedRows(), QList<int>{row});
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
        // The search finds it at once.
        QVERIFY(T.SearchTextOf(n).text.find("bernard") != std::string::npos);
    }
    void renameTakesTheRevenueFileAlong()
    {
        const int n = createMartin();
        QVERIFY(n >= 0);
        QVERIFY(cardtest::writeBytes(s->file(QStringLiteral("@@_ChiAff/Martin_$.txt")), "2025\t10\n"));
        WinFiche* w = s->open(QStringLiteral("Martin"));
        QVERIFY(w);
        setCell(w, true, 0, 0, QStringLiteral("Martin Frères"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "Martin Freres.txt"}));
        QString expected = kMartin;
        expected.replace(QStringLiteral("\nMartin\n"), QStringLiteral("\nMartin Freres\n"));
        QCOMPARE(QString::fromUtf8(bytesOf(s->file(QStringLiteral("Martin Freres.txt")))), expected);
        QCOMPARE(bytesOf(s->file(QStringLiteral("@@_ChiAff/Martin Freres_$.txt"))), QByteArray("2025\t10\n"));
        QVERIFY(!QFileInfo::exists(s->file(QStringLiteral("@@_ChiAff/Martin_$.txt"))));
        QCOMPARE(s->window->T.CP_NomFich.at(n), QStringLiteral("Martin Freres"));
        QCOMPARE(s->window->T.FinFiches, 1);

        // Only the letter case: the files follow.
        w = s->open(QStringLiteral("Martin Freres"));
        QVERIFY(w);
        setCell(w, true, 0, 0, QStringLiteral("martin freres"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "martin freres.txt"}));
        QVERIFY(QFileInfo::exists(s->file(QStringLiteral("@@_ChiAff/martin freres_$.txt"))));
        QCOMPARE(s->window->T.CP_NomFich.at(n), QStringLiteral("martin freres"));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    void emptyNewCardClosesAtOnceEvenWithShift()
    {
        WinFiche* w = s->openNew();
        QVERIFY(w);
        setCell(w, false, 0, 6, QStringLiteral("1/02/1990")); // a birth date alone is no person
        w->PopMenuRang()->setCurrentIndex(0);
        s->platform->keys.shiftDown = true;
        QVERIFY(s->close(w));
        QVERIFY(s->platform->dialogs.boxes.isEmpty());
        QCOMPARE(s->platform->sounds.beeps, 0);
        QCOMPARE(s->window->T.FinFiches, 0);
        QCOMPARE(s->cardFiles(), QStringList{"Dupont.txt"});
    }

    void shiftCloseAsksAndKeepsNothing()
    {
        const QByteArray before = bytesOf(s->file(QStringLiteral("Dupont.txt")));
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        w->TextFieldCodeClient()->setText(QStringLiteral("ZZ9"));
        s->platform->keys.shiftDown = true;
        s->platform->dialogs.answers = {1};
        w->close();
        QCOMPARE(WinFiche::instance(), w); // "Revenir": the edits stay
        QCOMPARE(w->TextFieldCodeClient()->text(), QStringLiteral("ZZ9"));
        QCOMPARE(s->platform->dialogs.boxes.last().cancel, Localisation::Btn_NePasEnreg());
        s->platform->dialogs.answers = {2};
        QVERIFY(s->close(w));
        QCOMPARE(bytesOf(s->file(QStringLiteral("Dupont.txt"))), before);
        QCOMPARE(s->window->T.CP_CodeClient.at(0), QStringLiteral("CL1"));
    }

    void unchangedCardIsNotRewritten()
    {
        const QString path = s->file(QStringLiteral("Dupont.txt"));
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        QVERIFY(setModified(path, old));
        const QDateTime stored = s->window->T.CP_DateModif.at(0);
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QVERIFY(s->close(w));
        QCOMPARE(QFileInfo(path).lastModified(), old);
        QCOMPARE(s->window->T.CP_DateModif.at(0), stored);
        QVERIFY(s->platform->dialogs.boxes.isEmpty());
        QCOMPARE(s->platform->sounds.beeps, 0);
    }

    // A card the program wrote comes back from the card window byte for byte
    // but for the one value changed; a card whose reports were typed by hand
    // (no leading TAB, no line end after the last) gets the program's form.
    void fullCardRoundTripIsByteExact_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        const auto data = [](const char* name) {
            return cardtest::readBytes(QDir::cleanPath(QStringLiteral(MEROVANT_TEST_DATA "/../../cards/data/") +
                                                       QLatin1String(name)));
        };
        const QByteArray program = data("card_full.txt");
        QTest::newRow("program-written") << program << program;
        const QByteArray typed = data("card_full_handtyped.txt");
        QVERIFY(!program.isEmpty() && !typed.isEmpty());
        QByteArray programForm = typed;
        programForm.replace("\n5/03/2024 14:07\n", "\n\t5/03/2024 14:07\n")
            .replace("\n12/04/2024 09:30\n", "\n\t12/04/2024 09:30\n")
            .replace("Devis envoyé.\n", "Devis envoyé.\n\n");
        QTest::newRow("reports typed by hand") << typed << programForm;
    }
    void fullCardRoundTripIsByteExact()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        s = std::make_unique<Session>();
        QVERIFY(QDir().mkpath(s->db()));
        QVERIFY(cardtest::writeBytes(s->file(QStringLiteral("Dupont SA.txt")), file));
        QVERIFY(s->start());
        AppProps().NoFormDate = 1;
        s->window->TabMarques = {QStringLiteral("Acme"), QStringLiteral("Zénith")};
        WinFiche* w = s->open(QStringLiteral("Dupont SA"));
        QVERIFY(w);
        w->TextFieldCodeClient()->setText(QStringLiteral("C-0043"));
        QVERIFY(s->close(w));
        QCOMPARE(bytesOf(s->file(QStringLiteral("Dupont SA.txt"))), QByteArray(written).replace("C-0042", "C-0043"));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    // A GPS cell that names no position, as an import keeps it, stays as it
    // was read while nobody touches it; once edited it is cleaned as typed.
    void gpsCellKeptUntilEdited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // null: the cell is not touched
        QTest::addColumn<QString>("saved"); // null: the file is not written
        QTest::newRow("not available") << "n/a" << QString() << QString();
        QTest::newRow("a word") << "inconnu" << QString() << QString();
        QTest::newRow("degrees and minutes") << "48°51'N 2°21'E" << QString() << QString();
        QTest::newRow("one decimal-comma number") << "48,8566" << QString() << QString();
        QTest::newRow("edited") << "inconnu" << "n/a" << "n/a";
        QTest::newRow("edited with a marker") << "n/a" << "°45.5" << "°45.5";
        QTest::newRow("edited to a position") << "n/a" << "° 45.5 -2.25" << "°45.50000,-2.25000";
    }
    void gpsCellKeptUntilEdited()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        s.reset();
        s = std::make_unique<Session>();
        s->dupontGps = stored;
        QVERIFY(s->start());
        const QString path = s->file(QStringLiteral("Dupont.txt"));
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        QVERIFY(setModified(path, old));
        const QByteArray before = bytesOf(path);
        QVERIFY(before.contains(stored.toUtf8()));

        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(w->ListboxEts()->list().cell(0, 6), stored);
        if (!typed.isNull())
            setCell(w, true, 0, 6, typed);
        QVERIFY(s->close(w));
        if (saved.isNull()) {
            QCOMPARE(bytesOf(path), before);
            QCOMPARE(QFileInfo(path).lastModified(), old);
            QCOMPARE(s->window->T.CPEtsGps.at(0), QLatin1Char('\t') + stored);
        } else {
            QVERIFY(bytesOf(path).contains(saved.toUtf8()));
            QVERIFY(!bytesOf(path).contains(stored.toUtf8()));
            QCOMPARE(s->window->T.CPEtsGps.at(0), QLatin1Char('\t') + saved);
        }
    }

    // A name that cannot be a file name, or that another card bears: the
    // user is told, may go back to the card with every edit, and nothing is
    // written until the name is right.
    void badNamesAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing usable") << "***" << "" << Localisation::Txt_NomEtsVide();
        QTest::newRow("another card's name") << "DUPONT" << "DUPONT" << "“DUPONT”";
    }
    void badNamesAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        WinFiche* w = s->openNew();
        QVERIFY(w);
        setCell(w, true, 0, 0, typed);
        w->TextAreaNotes()->setPlainText(QStringLiteral("à garder"));
        s->platform->dialogs.answers = {1};
        w->close();
        QCOMPARE(WinFiche::instance(), w);
        QVERIFY(s->platform->dialogs.boxes.last().text.contains(message));
        QVERIFY(s->platform->sounds.beeps >= 1);
        QCOMPARE(w->ListboxEts()->list().cell(0, 0), shown);
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QStringLiteral("à garder"));
        QCOMPARE(s->window->T.FinFiches, 0);
        QCOMPARE(s->cardFiles(), QStringList{"Dupont.txt"});

        setCell(w, true, 0, 0, QStringLiteral("Durand"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "Durand.txt"}));
    }

    void aNewCardNeverReplacesAFileOfItsName()
    {
        // A file the table does not know (written after the load), in another letter case.
        QVERIFY(cardtest::writeBytes(s->file(QStringLiteral("DURAND.txt")), "x\n"));
        WinFiche* w = s->openNew();
        QVERIFY(w);
        setCell(w, true, 0, 0, QStringLiteral("Durand"));
        s->platform->dialogs.answers = {2};
        QVERIFY(s->close(w));
        QCOMPARE(bytesOf(s->file(QStringLiteral("DURAND.txt"))), QByteArray("x\n"));
        QCOMPARE(s->cardFiles(), (QStringList{"DURAND.txt", "Dupont.txt"}));
        QCOMPARE(s->window->T.FinFiches, 0);
    }

    // A failed write is no fault of the program's: the box says what to mend.
    void aFailedWriteKeepsTheEditsAndTheOldFile_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk full") << "full" << QStringLiteral("a échoué");
        QTest::newRow("folder in place of the card file") << "folder"
                                                          << QStringLiteral("n'est pas un fichier ordinaire");
        QTest::newRow("read-only card file") << "readonly"
                                             << QStringLiteral("« Dupont.txt » est protégé en écriture.");
    }
    void aFailedWriteKeepsTheEditsAndTheOldFile()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        const QString path = s->file(QStringLiteral("Dupont.txt"));
        const QByteArray before = bytesOf(path);
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        w->TextAreaNotes()->setPlainText(QStringLiteral("Nouvelle note"));
        if (obstacle == "folder") {
            QVERIFY(QFile::remove(path) && QDir().mkdir(path));
            w->close();
            QVERIFY(QDir().rmdir(path) && cardtest::writeBytes(path, before));
        } else if (obstacle == "readonly") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
            w->close();
            QCOMPARE(cardtest::fileMode(path), 0404);
            QCOMPARE(bytesOf(path), before);
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            merovant_test::FileSizeLimit full(16);
            w->close();
        }
        QCOMPARE(WinFiche::instance(), w);
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.boxes.last().text.startsWith(Localisation::Txt_PbEcritFich()));
        QVERIFY2(s->platform->dialogs.boxes.last().text.contains(cause), qPrintable(s->platform->dialogs.boxes.last().text));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(s->window->T.CP_Note.at(0), QString());
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QStringLiteral("Nouvelle note"));
        // The next closing still knows what is to be saved.
        QVERIFY(s->close(w));
        QVERIFY(bytesOf(s->file(QStringLiteral("Dupont.txt"))).contains("Nouvelle note"));
        QCOMPARE(s->window->T.CP_Note.at(0), QStringLiteral("Nouvelle note"));
    }

    // A card edited by hand in another editor that saves Latin-1 cannot be
    // read whole: its accented letters are dropped when read. Opening it says
    // so once; closing it unchanged leaves its file as it is, whatever the
    // window would have tidied (a report's date line, a type renamed since).
    void notReadWholeCardClosedUnchangedKeepsItsFile_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("Latin-1 notes") << QByteArray("Cl");
        QTest::newRow("Latin-1 notes, type renamed since") << QByteArray("Cli");
    }
    void notReadWholeCardClosedUnchangedKeepsItsFile()
    {
        QFETCH(QByteArray, type);
        startWithLatin1Dupont(type);
        const QString path = s->file(QStringLiteral("Dupont.txt"));
        const QByteArray before = bytesOf(path);
        const QDateTime stored = s->window->T.CP_DateModif.at(0);
        s->platform->dialogs.boxes.clear();
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.boxes.first().text.contains(QStringLiteral("n'a pas pu être lue en entier")));
        QVERIFY(s->close(w));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(s->window->T.CP_DateModif.at(0), stored);
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    // Changed, such a card is written only when the user agrees to replace
    // the file by what could be read; once written it is whole again and no
    // longer kept out of the rewrites of every card.
    void notReadWholeCardChangedAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("written");
        QTest::newRow("Revenir") << 1 << true << false;
        QTest::newRow("Ne pas enregistrer") << 2 << false << false;
        QTest::newRow("box closed") << 0 << false << false;
        QTest::newRow("Remplacer le fichier") << 3 << false << true;
    }
    void notReadWholeCardChangedAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, stays);
        QFETCH(bool, written);
        startWithLatin1Dupont("Cl");
        const QString path = s->file(QStringLiteral("Dupont.txt"));
        const QByteArray before = bytesOf(path);
        cards::CardTable& T = s->window->T;
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        w->TextFieldCodeClient()->setText(QStringLiteral("ZZ9"));
        s->platform->dialogs.boxes.clear();
        s->platform->dialogs.answers = {answer};
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        const platform::MessageBoxSpec& question = s->platform->dialogs.boxes.first();
        QVERIFY(question.text.contains(QStringLiteral("n'a pas pu être lue en entier")));
        QVERIFY(question.text.contains(QStringLiteral("est perdu")));
        QCOMPARE(question.action, Localisation::Btn_Revenir());
        QCOMPARE(question.cancel, Localisation::Btn_NePasEnreg());
        QCOMPARE(WinFiche::instance() != nullptr, stays);
        if (stays)
            QCOMPARE(w->TextFieldCodeClient()->text(), QStringLiteral("ZZ9"));
        QCOMPARE(T.CP_CodeClient.at(0), written ? QStringLiteral("ZZ9") : QStringLiteral("CL1"));
        QCOMPARE(T.damagedCards.contains(QStringLiteral("Dupont")), !written);
        if (written) {
            const QByteArray after = bytesOf(path);
            QVERIFY(after.contains("Code Client : \t ZZ9"));
            QVERIFY(after.contains("Note tape  la main, trs importante."));
        } else {
            QCOMPARE(bytesOf(path), before);
        }
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    // Persons who leave a card give up their slots, new ones get new slots,
    // and persons plus released slots always make up the table of birth dates.
    void birthDateSlotsStayBalanced()
    {
        const int n = createMartin();
        QVERIFY(n >= 0);
        cards::CardTable& T = s->window->T;
        const qint32 anne = T.CPPersDateId.at(n).split(QLatin1Char('\t')).at(1).toInt();
        // The open agenda shows birthdays: it is told when they change.
        QList<bool> agendaRebuilt;
        s->window->eventsPort.isOpen = [] { return true; };
        s->window->eventsPort.FaireListeEvnts = [&](bool scroll) { agendaRebuilt << scroll; };
        WinFiche* w = s->open(QStringLiteral("Martin"));
        QVERIFY(w);
        for (int c = 0; c < 6; ++c)
            setCell(w, false, 0, c, QString());
        setCell(w, false, 2, 2, QStringLiteral("Claude"));
        setBirthDate(w, 2, QDate(2000, 1, 31));
        QVERIFY(s->close(w));
        QCOMPARE(T.CPPersNom.at(n), QStringLiteral("\tBernard\tClaude"));
        QVERIFY(!T.TabDateNaiss.at(anne).isValid());
        QCOMPARE(T.NbDateNaissSupp, 1);
        qsizetype persons = 0;
        for (int c = 0; c <= T.FinFiches; ++c)
            persons += T.CPPersDateId.at(c).count(QLatin1Char('\t'));
        QCOMPARE(persons + T.NbDateNaissSupp, T.TabDateNaiss.size());
        QCOMPARE(T.TabDateNaiss.last().date(), QDate(2000, 1, 31));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(agendaRebuilt, QList<bool>{false});
    }

    // A date order changed since the card was written is a correction: told
    // when the user closes the card, passed over in silence by a batch run,
    // which must not stop on every such card.
    void correctionsNoticeOnlyOutsideABatchRun_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("by hand") << false;
        QTest::newRow("batch run") << true;
    }
    void correctionsNoticeOnlyOutsideABatchRun()
    {
        QFETCH(bool, batch);
        const qint16 order = AppProps().NoFormDate;
        AppProps().NoFormDate = 2;
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        s->window->SegButtBatchEm()->setChecked(batch);
        const bool closed = s->close(w);
        s->window->SegButtBatchEm()->setChecked(false);
        AppProps().NoFormDate = order;
        QVERIFY(closed);
        QCOMPARE(s->platform->dialogs.boxes.size(), batch ? 0 : 1);
        QCOMPARE(s->platform->sounds.beeps, batch ? 0 : 1);
        QVERIFY(bytesOf(s->file(QStringLiteral("Dupont.txt"))).contains("Format date : \t 2"));
    }

    // A brand name is stored with its own characters, and a card that keeps
    // them is not written again at the next close.
    void brandNamesKeepTheirCharacters_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::newRow("no-break space") << QStringLiteral("Café\u00A0Noir");
        QTest::newRow("narrow no-break space") << QStringLiteral("Café\u202FNoir");
        QTest::newRow("plain") << QStringLiteral("Zénith Été");
    }
    void brandNamesKeepTheirCharacters()
    {
        QFETCH(QString, brand);
        cards::CardTable& T = s->window->T;
        s->window->TabMarques = {QStringLiteral("⊂  ⊃"), brand};
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        w->TextAreaMarques()->setPlainText(brand);
        QVERIFY(s->close(w));
        QCOMPARE(T.CP_Marque.at(0), brand);
        QVERIFY(bytesOf(s->file(QStringLiteral("Dupont.txt"))).contains(brand.toUtf8()));
        const QDateTime saved = T.CP_DateModif.at(0);
        s->clock.current = s->clock.current.addSecs(3600);
        w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QVERIFY(s->close(w));
        QCOMPARE(T.CP_DateModif.at(0), saved);
        QCOMPARE(T.CP_Marque.at(0), brand);
    }

    // A date order that no writer knows, read as day/month/year: the card
    // window lists it among the corrections and saves the card with a valid one.
    void outOfRangeDateOrderIsToldAndSaved_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("9") << QByteArray("9");
        QTest::newRow("beyond 16 bits") << QByteArray("65538");
        QTest::newRow("fraction") << QByteArray("2.9");
    }
    void outOfRangeDateOrderIsToldAndSaved()
    {
        QFETCH(QByteArray, order);
        s.reset();
        s = std::make_unique<Session>();
        s->dupontOrder = order;
        QVERIFY(s->start());
        QCOMPARE(s->window->T.CP_NoFormDate.at(0), qint16(1));
        const QString entry = QStringLiteral(" • ") + Localisation::Pref_StTextFormatDate();
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(w->ListCorrigAuto.count(entry), 1);
        QVERIFY(s->close(w));
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.boxes.first().text.contains(entry));
        QVERIFY(bytesOf(s->file(QStringLiteral("Dupont.txt")))
                    .contains("Format date : \t " + QByteArray::number(AppProps().NoFormDate) + '\n'));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
        // Saved: nothing is left to tell.
        w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(w->ListCorrigAuto, QString());
        QVERIFY(s->close(w));
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
    }

    // A card file named "Dupont.TXT" is found where it is: revealed, and once
    // renamed (to "Durand.txt") its old extension does not stick to a later
    // card that takes the name Dupont.
    void aCardIsNamedByItsOwnFile()
    {
        s.reset();
        s = std::make_unique<Session>();
        s->dupontExtension = QStringLiteral(".TXT");
        QVERIFY(s->start());
        const auto reveal = [this](WinFiche* w) {
            s->platform->desktop.revealed.clear();
            w->button(QStringLiteral("PushButtRevelFich"))->click();
            return s->platform->desktop.revealed.value(0);
        };
        WinFiche* w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(reveal(w), s->file(QStringLiteral("Dupont.TXT")));
        setCell(w, true, 0, 0, QStringLiteral("Durand"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), QStringList{"Durand.txt"});

        w = s->openNew();
        QVERIFY(w);
        setCell(w, true, 0, 0, QStringLiteral("Dupont"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "Durand.txt"}));
        w = s->open(QStringLiteral("Dupont"));
        QVERIFY(w);
        QCOMPARE(reveal(w), s->file(QStringLiteral("Dupont.txt")));
        w->TextAreaNotes()->setPlainText(QStringLiteral("Nouvelle note"));
        QVERIFY(s->close(w));
        QCOMPARE(s->cardFiles(), (QStringList{"Dupont.txt", "Durand.txt"}));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }
};
MEROVANT_TEST(EditCycleTest)

#include "tst_editcycle.moc"
