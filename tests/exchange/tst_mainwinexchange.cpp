// The list export and import as the user reaches them: File menu items of the
// real main window, the brands window validated, the import worker running
// beside the window, the card list rebuilt at the end.
#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "brands/WinMarques.h"
#include "core/Fncts.h"
#include "core/Localisation.h"
#include "editor/CardListSlot.h"
#include "editor/WinFiche.h"
#include "exchange/ContactsImport.h"
#include "exchange/ExchangeInstall.h"
#include "exchange/ListFile.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "prefs/PrefsFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using mainwin::WinMain;

namespace {

struct TestBook : exchange::AddressBook {
    QList<exchange::AddressBookGroup> groups{{exchange::kContactsGroup, {}}};
    QList<exchange::AddressBookGroup> Groups() const override { return groups; }
};

// Its own home (preferences), lock, scripted platform and database of two cards.
class Session {
public:
    Session()
    {
        db = world.path(QStringLiteral("BdD"));
        QDir().mkpath(db);
        for (const char* n : {"Alpha", "Beta"}) {
            cards::CardTable t;
            cardtest::CardValues v;
            v.nomFich = QString::fromLatin1(n);
            v.type = QStringLiteral("Cl");
            v.rang = QStringLiteral("3☆");
            v.etsNom = QLatin1Char('\t') + v.nomFich;
            v.etsVille = QStringLiteral("\tLyon");
            cardtest::appendCard(t, v);
            cardtest::writeBytes(QDir(db).filePath(v.nomFich + QStringLiteral(".txt")), t.CreerTxtFiche(0).toUtf8());
        }
        const QString prefsFolder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        QDir().mkpath(prefsFolder);
        cardtest::writeBytes(QDir(prefsFolder).filePath(prefs::kPrefsFileName),
                             (QStringLiteral("Chemin DossBdD :@: ") + db + QLatin1Char('\n')).toUtf8());
    }
    ~Session() { window.reset(); }
    // With cardWindow, the card window stands behind the main window's port.
    bool start(bool cardWindow = false)
    {
        window = std::make_unique<WinMain>(WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        if (cardWindow)
            editor::InstallCardWindow(*window);
        exchange::InstallListExchange(*window);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) && waitIdle();
    }
    // One type and one rank in the filter, as an import needs; the type's caption.
    QString chooseTypeAndRank()
    {
        platform::SegmentedButton* types = window->SegButtChType();
        for (int i = 0; i < types->segmentCount(); ++i)
            types->setSelected(i, i == 0);
        window->PopMenuChRang()->setCurrentText(QStringLiteral("3☆"));
        return types->caption(0);
    }
    // "Importer Liste…" of the list file holding lines under the format line,
    // the questions answered in turn, the brands window validated; onTick
    // runs beside the import on the user-interface thread.
    bool importList(const QByteArray& lines, const QList<int>& answers, const std::function<void()>& onTick = {})
    {
        const QString listPath = path(QStringLiteral("prospects.txt"));
        cardtest::writeBytes(listPath, exchange::FormatLine().toUtf8() + "\r\n" + lines);
        platform->dialogs.answers = answers;
        platform->dialogs.paths = {listPath};
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<brands::WinMarques*>(QApplication::activeModalWidget()))
                m->PushButtValFerme()->click();
            else if (onTick)
                onTick();
        });
        driver.start(1);
        AppMenus().action(QStringLiteral("FichierImpListe"))->trigger();
        return waitIdle();
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 120000);
    }
    QString path(const QString& name) const { return world.path(name); }

    merovant_test::ProgramHome world;
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;
    QString db;
};

} // namespace

class TestMainWindowExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importThenExport()
    {
        Session s;
        QVERIFY(s.start());
        WinMain& w = *s.window;
        QCOMPARE(w.listModel().rowCount(), 2);
        QVERIFY(w.SegButtChType()->segmentCount() > 0);
        const QString type = s.chooseTypeAndRank();

        QByteArray list;
        for (int i = 0; i < 5; ++i)
            list += QStringLiteral("Prospect %1\true %1\t\t6900%1\tLyon\tFrance\t\t\tAnne\tDurand\t\t\t\t1980/5/%2\t\r\n")
                        .arg(i)
                        .arg(i + 1)
                        .toUtf8();
        list += "Alpha\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"; // taken: indexed
        // Importer; then the name question: Importer.
        QVERIFY(s.importList(list, {1, 1}));
        QCOMPARE(w.T.FinFiches, 7);
        QCOMPARE(w.listModel().rowCount(), 8);
        QCOMPARE(w.T.CP_NomFich.last(), QStringLiteral("Alpha ~1"));
        QCOMPARE(w.T.CP_Type.at(2), type);
        QCOMPARE(w.PushButtFiltr()->text(), QStringLiteral("Filtrer"));
        QVERIFY(QFile::exists(QDir(s.db).filePath(QStringLiteral("Prospect 4.txt"))));
        QVERIFY(!Fncts::ArretUrg);

        // The whole list exported, first establishment and person of each.
        w.ListboxFichCP()->selectAll();
        const QString out = s.path(QStringLiteral("Merovant_Exp.txt"));
        s.platform->dialogs.answers = {3, 3};
        s.platform->dialogs.paths = {out};
        AppMenus().action(QStringLiteral("FichierExpListe"))->trigger();
        const QStringList lines = QString::fromUtf8(exchangetest::fileBytes(out)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 1 + 8 + 1);
        QVERIFY(lines.contains(QStringLiteral("Prospect 2\true 2\t\t69002\tLyon\tFrance\t\t\tAnne\tDurand\t\t\t\t1980/05/3\t")));
    }

    // Escape while the worker runs: the line in hand is finished, the run
    // ends there, every card made so far is in the list and on disk.
    void escapeStopsTheImport()
    {
        Session s;
        QVERIFY(s.start());
        WinMain& w = *s.window;
        s.chooseTypeAndRank();
        QByteArray list;
        for (int i = 0; i < 400; ++i)
            list += QStringLiteral("Prospect %1\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n").arg(i).toUtf8();
        qint32 atPress = -2;
        QVERIFY(s.importList(list, {1}, [&] {
            if (atPress == -2 && w.ProcessEnCours && w.T.FinFiches >= 4) {
                atPress = w.T.FinFiches;
                QTest::keyClick(&w, Qt::Key_Escape);
            }
        }));
        QVERIFY(atPress >= 4);
        // Alpha and Beta, then one card per line up to the one in hand.
        QCOMPARE(w.T.FinFiches, atPress + 1);
        const QString last = QStringLiteral("Prospect %1").arg(atPress - 1);
        QCOMPARE(w.T.CP_NomFich.last(), last);
        QVERIFY(QFile::exists(QDir(s.db).filePath(last + QStringLiteral(".txt"))));
        QCOMPARE(w.listModel().rowCount(), w.T.FinFiches + 1);
        QCOMPARE(QDir(s.db).entryList({QStringLiteral("*.txt")}, QDir::Files).size(), w.T.FinFiches + 1);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QVERIFY(!Fncts::ArretUrg);
        QCOMPARE(w.PushButtFiltr()->text(), QStringLiteral("Filtrer"));
    }

    // Imported names are names the card window keeps: each new card opened
    // and closed unchanged asks nothing, keeps its name and is not written.
    void importedCardsCloseUnchanged_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("answers"); // the file, then the name questions
        const QString sixty = QStringLiteral("Societe Nationale des Transports et Entrepots du Grand Ouest");
        QTest::newRow("the same 60 characters three times")
            << sixty << QStringList{sixty, sixty.left(57) + QStringLiteral(" ~1"), sixty.left(57) + QStringLiteral(" ~2")}
            << QList<int>{1, 1, 1};
        const QString atBlank = QString(59, QLatin1Char('a')) + QStringLiteral(" bcd");
        QTest::newRow("cut at a blank")
            << atBlank
            << QStringList{QString(59, QLatin1Char('a')), QString(57, QLatin1Char('a')) + QStringLiteral(" ~1"),
                           QString(57, QLatin1Char('a')) + QStringLiteral(" ~2")}
            << QList<int>{1, 1, 1};
        QTest::newRow("empty name") << QString() << QStringList{"Imp ~1", "Imp ~2", "Imp ~3"} << QList<int>{1, 1, 1, 1};
    }
    void importedCardsCloseUnchanged()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        Session s;
        QVERIFY(s.start(true));
        WinMain& w = *s.window;
        s.chooseTypeAndRank();
        const QByteArray line = raw.toUtf8() + "\tRue\t\t69001\tLyon\tFrance\t\t\t\t\t\t\t\t\t\r\n";
        QVERIFY(s.importList(line + line + line, answers));
        QCOMPARE(w.T.CP_NomFich.mid(2), names);

        const QStringList files = QDir(s.db).entryList(QDir::Files, QDir::Name);
        for (int card = 2; card <= w.T.FinFiches; ++card) {
            const QString file = QDir(s.db).filePath(names.at(card - 2) + QStringLiteral(".txt"));
            const QByteArray before = exchangetest::fileBytes(file);
            const QDateTime modified = w.T.CP_DateModif.at(card);
            const qsizetype boxes = s.platform->dialogs.boxes.size();
            w.OuvrFiche(-1, 0, card, true);
            editor::WinFiche* cardWindow = editor::WinFiche::instance();
            QVERIFY(cardWindow);
            QVERIFY(cardWindow->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(s.platform->dialogs.boxes.size(), boxes);
            QCOMPARE(w.T.CP_NomFich.at(card), names.at(card - 2));
            QCOMPARE(w.T.CP_DateModif.at(card), modified);
            QCOMPARE(exchangetest::fileBytes(file), before);
        }
        QCOMPARE(QDir(s.db).entryList(QDir::Files, QDir::Name), files);
    }

    // The web-site import serves the card shown through the card window's
    // field: cards made from the test address book, one of them open.
    void webSitesReachTheOpenCard()
    {
        Session s;
        QVERIFY(s.start(true));
        WinMain& w = *s.window;
        exchange::SetAddressBookFactory([]() -> std::unique_ptr<exchange::AddressBook> {
            auto book = std::make_unique<TestBook>();
            for (const char* company : {"Acme", "Bolt"}) {
                exchange::AddressBookContact c;
                c.CompanyName = {QString::fromLatin1(company)};
                c.LastName = QStringLiteral("Durand");
                book->groups.first().Contacts << c;
            }
            return book;
        });
        // The contacts import with sites, run as the import start hands it over.
        s.chooseTypeAndRank();
        w.PushButtFiltr()->setText(Localisation::Btn_Arreter());
        w.ProcessEnCours = true;
        Fncts::DrapMenu = false;
        w.ThrPt1 = QStringLiteral("ImportCtsSitesWeb");
        w.ThrPt2 = QStringLiteral("Cl\n3☆\n");
        w.ThrPn1 = 0;
        w.ThreadImpContacts.start();
        QVERIFY(s.waitIdle());
        exchange::SetAddressBookFactory(nullptr);
        QCOMPARE(w.T.CP_NomFich.mid(2), (QStringList{"Acme", "Bolt"}));
        QVERIFY(QFile::exists(QDir(s.db).filePath(QStringLiteral("Acme.txt"))));

        w.OuvrFiche(-1, 0, 2, true); // Acme
        editor::WinFiche* card = editor::WinFiche::instance();
        QVERIFY(card);
        w.T.orderRepairedCards << QStringLiteral("Bolt"); // as if its date order was repaired at reading
        w.ImpSitesWeb(-1, QStringLiteral("Acme\tBolt\t\nwww.acme.fr , \twww.bolt.fr\t"));
        QCOMPARE(card->TextFieldSiteWeb()->text(), QStringLiteral("www.acme.fr"));
        QCOMPARE(w.T.CP_SiteWeb.at(2), QString()); // the window saves it
        QCOMPARE(w.T.CP_SiteWeb.at(3), QStringLiteral("www.bolt.fr"));
        QVERIFY(!w.T.orderRepairedCards.contains(QStringLiteral("Bolt"))); // its file now holds a valid order
        QVERIFY(card->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.T.CP_SiteWeb.at(2), QStringLiteral("www.acme.fr"));
        QVERIFY(exchangetest::fileBytes(QDir(s.db).filePath(QStringLiteral("Acme.txt"))).contains("www.acme.fr"));

        // A new card being edited, looked up by its main establishment's name.
        w.OuvrFiche(-2, 0, -1, true);
        card = editor::WinFiche::instance();
        QVERIFY(card);
        card->ListboxEts()->list().setCell(0, 0, QStringLiteral("Nouvelle"));
        w.ImpSitesWeb(-1, QStringLiteral("nouvelle\t\nnouvelle.fr\t"));
        QCOMPARE(card->TextFieldSiteWeb()->text(), QStringLiteral("nouvelle.fr"));
        QVERIFY(card->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
MEROVANT_TEST(TestMainWindowExchange)
#include "tst_mainwinexchange.moc"
