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
#include "exchange/ExchangeInstall.h"
#include "exchange/ListFile.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "prefs/PrefsFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using mainwin::WinMain;

namespace {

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
    bool start()
    {
        window = std::make_unique<WinMain>(WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        exchange::InstallListExchange(*window);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) && waitIdle();
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000);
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

        // One type and one rank in the filter.
        platform::SegmentedButton* types = w.SegButtChType();
        QVERIFY(types->segmentCount() > 0);
        for (int i = 0; i < types->segmentCount(); ++i)
            types->setSelected(i, i == 0);
        w.PopMenuChRang()->setCurrentText(QStringLiteral("3☆"));
        const QString type = types->caption(0);

        QByteArray list = exchange::FormatLine().toUtf8() + "\r\n";
        for (int i = 0; i < 5; ++i)
            list += QStringLiteral("Prospect %1\true %1\t\t6900%1\tLyon\tFrance\t\t\tAnne\tDurand\t\t\t\t1980/5/%2\t\r\n")
                        .arg(i)
                        .arg(i + 1)
                        .toUtf8();
        list += "Alpha\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"; // taken: indexed
        const QString listPath = s.path(QStringLiteral("prospects.txt"));
        cardtest::writeBytes(listPath, list);

        s.platform->dialogs.answers = {1, 1}; // Importer; then the name question: Importer
        s.platform->dialogs.paths = {listPath};
        // The brands window is validated as soon as it is up.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* m = qobject_cast<brands::WinMarques*>(QApplication::activeModalWidget()))
                m->PushButtValFerme()->click();
        });
        closer.start(10);
        AppMenus().action(QStringLiteral("FichierImpListe"))->trigger();
        QVERIFY(s.waitIdle());
        closer.stop();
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
    // ends, every card made so far is in the list and on disk.
    void escapeStopsTheImport()
    {
        Session s;
        QVERIFY(s.start());
        WinMain& w = *s.window;
        platform::SegmentedButton* types = w.SegButtChType();
        for (int i = 0; i < types->segmentCount(); ++i)
            types->setSelected(i, i == 0);
        w.PopMenuChRang()->setCurrentText(QStringLiteral("3☆"));
        QByteArray list = exchange::FormatLine().toUtf8() + "\r\n";
        for (int i = 0; i < 400; ++i)
            list += QStringLiteral("Prospect %1\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n").arg(i).toUtf8();
        const QString listPath = s.path(QStringLiteral("prospects.txt"));
        cardtest::writeBytes(listPath, list);
        s.platform->dialogs.answers = {1};
        s.platform->dialogs.paths = {listPath};
        QTimer driver;
        bool pressed = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<brands::WinMarques*>(QApplication::activeModalWidget()))
                m->PushButtValFerme()->click();
            else if (!pressed && w.ProcessEnCours && w.T.FinFiches >= 4) {
                pressed = true;
                QTest::keyClick(&w, Qt::Key_Escape);
            }
        });
        driver.start(1);
        AppMenus().action(QStringLiteral("FichierImpListe"))->trigger();
        QVERIFY(s.waitIdle());
        driver.stop();
        QVERIFY(pressed);
        QVERIFY(w.T.FinFiches < 401);
        QCOMPARE(w.listModel().rowCount(), w.T.FinFiches + 1);
        QCOMPARE(QDir(s.db).entryList({QStringLiteral("*.txt")}, QDir::Files).size(), w.T.FinFiches + 1);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QVERIFY(!Fncts::ArretUrg);
        QCOMPARE(w.PushButtFiltr()->text(), QStringLiteral("Filtrer"));
    }
};
MEROVANT_TEST(TestMainWindowExchange)
#include "tst_mainwinexchange.moc"
