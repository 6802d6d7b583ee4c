// The main window as the user meets it: start-up and shut-down with scripted
// answers, the first load of a database folder, the card list's rows, opening
// cards through stand-in companion windows, the reload of the whole table and
// the request slot through which the workers reach the user interface.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "prefs/PrefsFile.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using mainwin::WinMain;
using platform::CoopThread;
using platform::DialogIcon;

namespace {

// Drives a real WinMain through its public slots and widgets against a scripted platform, one
// Session per test. The Session owns a ProgramHome with a fixed clock, writes card files and a
// preferences file into that home, creates the window with a callback that only counts quits, and
// waits for the idle state. Companions replaces the editor, revenue and events ports with lambdas
// that log each call together with NoFiche. ModalCloser rejects real modal dialogs on a timer.
// Scripted answers, chosen paths, clipboard text and key states go on the platform before the
// action that reads them. kEol is the platform line ending used in the expected error texts.
const QString kEol = platform::platformEol();

// One card of a test database, held as plain strings. An empty field leaves the card file without
// a value for it. An empty revenue means writeCard writes no revenue file for the card.
struct CardSpec {
    QString name, type, rank, ets, postcode, town, country, revenue;
};

// The small database used by the window tests. Alpha has a revenue file saved
// in the clock's year; Delta has no establishment at all.
const QList<CardSpec> kCards = {
    {QStringLiteral("Alpha"), QStringLiteral("Cl"), QStringLiteral("3☆"), QStringLiteral("Alpha SA"),
     QStringLiteral("75001"), QStringLiteral("Paris"), QStringLiteral("France"),
     QStringLiteral("2026-0\t12 500\t9 800\nLoyer\t12 500\t9 800\n")},
    {QStringLiteral("Beta"), QStringLiteral("Pr"), QStringLiteral("1☆"), QStringLiteral("Beta SARL"),
     QStringLiteral("69002"), QStringLiteral("Lyon"), QStringLiteral("France"), QString()},
    {QStringLiteral("Gamma"), QStringLiteral("Fr"), QString(), QStringLiteral("Gamma GmbH"), QStringLiteral("10115"),
     QStringLiteral("Berlin"), QStringLiteral("Allemagne"), QString()},
    {QStringLiteral("Delta"), QStringLiteral("Cl"), QStringLiteral("5☆"), QString(), QString(), QString(), QString(),
     QString()},
};

// Turns one value into the tab-led multi-value form that the card table stores, so "Paris" becomes
// "\tParis". An empty value stays empty rather than becoming a lone tab, which keeps a card with
// no establishment free of empty entries.
QString multi(const QString& v) { return v.isEmpty() ? QString() : QStringLiteral("\t") + v; }

bool writeText(const QString& path, const QString& text)
{
    return cardtest::writeBytes(path, text.toUtf8());
}

// Writes the card file (and its revenue file) as the card store writes them.
bool writeCard(const QString& folder, const CardSpec& c)
{
    // A one-card table is filled and rendered with CreerTxtFiche(0). The file on disk therefore
    // has exactly the layout that the table's own writer gives card 0, and the tests do not depend
    // on a hand-written copy of that format.
    cards::CardTable t;
    cardtest::CardValues v;
    v.nomFich = c.name;
    v.type = c.type;
    v.rang = c.rank;
    v.etsNom = multi(c.ets);
    v.etsCodePost = multi(c.postcode);
    v.etsVille = multi(c.town);
    v.etsPays = multi(c.country);
    // Only a card with an establishment gets street, zip and GPS fields, each a lone tab. That
    // gives them one empty entry, the same count as the name, postcode, town and country fields
    // built by multi.
    if (!c.ets.isEmpty()) {
        v.etsRue = v.etsRuZip = v.etsGps = QStringLiteral("\t");
    }
    cardtest::appendCard(t, v);
    // The card file is named after the card, for example Alpha.txt in the database folder. A
    // failed write returns false before any revenue file is attempted, so database() can stop at
    // the first failing card.
    if (!writeText(QDir(folder).filePath(c.name + QStringLiteral(".txt")), t.CreerTxtFiche(0)))
        return false;
    if (c.revenue.isEmpty())
        return true;
    // The revenue text goes to <folder>/@@_ChiAff/<name>_$.txt, and the subfolder is made first.
    // mkpath also succeeds when the folder already exists, so several cards with revenue can share
    // it.
    const QString sub = QDir(folder).filePath(QStringLiteral("@@_ChiAff"));
    return QDir().mkpath(sub) && writeText(QDir(sub).filePath(c.name + QStringLiteral("_$.txt")), c.revenue);
}

// A fresh world for one test: its own home folder (so its own preferences
// folder), lock file, scripted platform, a fixed clock and blank properties.
class Session {
public:
    // The window is reset in the destructor body, before any member is destroyed. Its quit
    // callback increments quitCalls, and it runs inside the world's home and platform, so all of
    // those are still alive while it shuts down.
    ~Session() { window.reset(); }

    QString home() const { return world.home(); }
    // The lock file sits in the session's own home, so each session has its own lock. Only the
    // tests that build a second QLockFile on this path see any contention.
    QString lockPath() const { return world.path(QStringLiteral("MerovantMutex.lock")); }
    // Built from Fncts::AppDataFolder and the preferences folder name, so it follows the home that
    // the world has set up. The tests remove or look for the preferences file through this path
    // and prefsFile.
    QString prefsFolder() const { return QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref()); }
    QString prefsFile() const { return QDir(prefsFolder()).filePath(prefs::kPrefsFileName); }

    // Returns the path of name under the home and creates the folder first. The result of mkpath
    // is not checked here, so a caller that needs a real folder must rely on later steps failing.
    QString folder(const QString& name) const
    {
        const QString p = world.path(name);
        QDir().mkpath(p);
        return p;
    }
    // Makes the folder and writes the cards in list order. The first card that cannot be written
    // makes it return an empty path, which startWithCards and the tests check with isEmpty.
    QString database(const QString& name, const QList<CardSpec>& cards) const
    {
        const QString p = folder(name);
        for (const CardSpec& c : cards)
            if (!writeCard(p, c))
                return QString();
        return p;
    }

    // The lines are joined with \n and a final \n is added, so {"a", "b"} becomes "a\nb\n". The
    // preferences folder is made first because the file cannot be written without it.
    bool writePrefs(const QStringList& lines) const
    {
        return QDir().mkpath(prefsFolder()) && writeText(prefsFile(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // A one-line preferences file that names the database folder, in the "key :@: value" layout
    // that savedPref later reads back through SplitPrefsLine.
    bool writePrefsFor(const QString& databaseFolder) const
    {
        return writePrefs({QStringLiteral("Chemin DossBdD :@: ") + databaseFolder});
    }
    // The value of one line of the written preferences file ("" when absent).
    QString savedPref(const QString& key) const
    {
        // A missing or unreadable file gives an empty value, the same as an absent key. The tests
        // that check for a written file therefore test that it exists before they read keys from
        // it.
        QFile f(prefsFile());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(f.readAll());
        // Carriage returns are dropped before the split, so a file with \r\n line ends parses the
        // same as one with \n. The first line whose key matches wins.
        text.remove(QLatin1Char('\r'));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            QString k, v;
            if (prefs::SplitPrefsLine(line, &k, &v) && k == key)
                return v;
        }
        return QString();
    }

    WinMain& create()
    {
        // The options are the lock path, the quit callback and false. The callback only counts, so
        // a test sees how often the window asked to quit without the process ending. A second call
        // destroys the former window and replaces it.
        window = std::make_unique<WinMain>(WinMain::Options{lockPath(), [this] { ++quitCalls; }, false});
        return *window;
    }
    bool waitIdle(int ms = 15000)
    {
        // Idle needs the menu flag up and no job running at the same time. qWaitFor keeps the
        // event loop turning, so queued requests and the window's timers run during the wait. It
        // returns false after ms milliseconds, 15 seconds by default.
        return QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, ms);
    }
    // Preferences pointing at a database of kCards, the window shown, the first list built.
    bool startWithCards()
    {
        // If the database or the preferences cannot be written, the function returns false before
        // the window exists. The QVERIFY around each call then stops the test with no window
        // created.
        const QString db = database(QStringLiteral("BdD"), kCards);
        if (db.isEmpty() || !writePrefsFor(db))
            return false;
        create().show();
        // The wait for exposure comes first, so the start-up that follows showing has begun.
        // waitIdle then covers the load job and the building of the first list.
        return QTest::qWaitForWindowExposed(window.get()) && waitIdle();
    }

    // A card's number is its index in CP_NomFich, or -1 when no card has that name.
    int cardNo(const QString& name) const { return int(window->T.CP_NomFich.indexOf(name)); }
    // Passing false finds the card's first row without changing the selection, as the
    // chLignListBoxCP cases show. The result is -1 when the card has no row.
    int rowOf(const QString& name) const { return window->ChLignListBoxCP(cardNo(name), false); }
    // Reads all kColumns cells of one row as strings. The tests treat cell 8 as the modification
    // date, cell 9 as the card number and cell 10 as empty.
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < mainwin::CardListModel::kColumns; ++c)
            cells << window->listModel().Cell(r, c);
        return cells;
    }
    // Maps each selected row back to its card through CardOfRow. Two rows that hold one card give
    // that name twice, and value() yields an empty name for a number outside the table.
    QStringList selectedNames() const
    {
        QStringList names;
        for (int r : window->listSelection().SelectedRows())
            names << window->T.CP_NomFich.value(window->listModel().CardOfRow(r));
        return names;
    }

    // A fixed clock handed to the world. Years derived from today, such as the 2026 - 2025 in the
    // list label, do not depend on when the test runs.
    platform::FakeClock clock;
    merovant_test::ProgramHome world{&clock};
    // Initialised from world, which is declared just above. Members are initialised in declaration
    // order, so this must stay below world or it would read an unbuilt member.
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;
    // Counts calls of the window's quit callback. The tests expect exactly one after a quit and
    // none while a close is refused or a job is running.
    int quitCalls = 0;
};

// Closes every real modal window (the About box) as soon as it is up, noting
// its class in the shared log.
class ModalCloser : public QObject {
public:
    // Every 10 ms the active modal widget is checked. If it is a QDialog, its class name is logged
    // and it is rejected; any other modal widget is left alone. The timer runs until the closer is
    // destroyed, so the closer must exist before the dialog appears.
    explicit ModalCloser(QStringList* log) : m_log(log)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_log->append(QString::fromLatin1(d->metaObject()->className()));
                d->reject();
            }
        });
        m_timer.start();
    }

private:
    // Not owned: the list must outlive the closer, since every tick can append to it.
    QStringList* m_log;
    QTimer m_timer;
};

// Stand-ins for the card, revenue and events windows: they record each call,
// with the open card at that moment, and keep the toggles as the real windows do.
struct Companions {
    // Set by install. Every stored lambda reads NoFiche through it and captures this, so the
    // Companions object must outlive the window's use of its ports.
    WinMain* w = nullptr;
    // Each entry is the call name, then the flags as (0,1) when the call takes two bools, then "
    // @n" with NoFiche at that moment, for example "FermFiche(0,1) @0".
    QStringList calls;
    // Whether each window counts as open. show and close update these flags as the real windows
    // would, and tests also set them directly before an action.
    bool editor = false, revenue = false, events = false;
    bool keepCard = false;  // FermFiche's answer: the user goes back to the card
    bool keepTable = false; // the revenue save's answer: the user goes back to the table

    // Each port member is replaced by a lambda, so the window's calls land here instead of in real
    // windows. install must run after the window exists and before the action under test; later
    // assignments to a port replace these lambdas.
    void install(WinMain& win)
    {
        w = &win;
        // Reads NoFiche when it is called, not when it is installed, so a call made after NoFiche
        // has changed carries the new card number.
        auto at = [this] { return QStringLiteral(" @%1").arg(w->NoFiche); };
        auto flags = [](bool a, bool b) { return QStringLiteral("(%1,%2)").arg(int(a)).arg(int(b)); };
        win.editorPort.isOpen = [this] { return editor; };
        win.editorPort.show = [this, at] {
            calls << QStringLiteral("show") + at();
            editor = true;
            // Showing the card window also checks its toggle, as the real window does, so the
            // tests can read the toggle after a switch.
            w->SegButtEditFichCP()->setChecked(true);
        };
        // Logs the call and answers keepCard. True means the user went back to the open card; the
        // switchCard cases show that this stops the switch with NoFiche unchanged.
        win.editorPort.FermFiche = [this, at, flags](bool ask, bool sel) {
            calls << QStringLiteral("FermFiche") + flags(ask, sel) + at();
            return keepCard;
        };
        win.editorPort.InitFiche = [this, at, flags](bool reset, bool show) {
            calls << QStringLiteral("InitFiche") + flags(reset, show) + at();
        };
        win.editorPort.close = [this] {
            calls << QStringLiteral("closeEditor");
            editor = false;
            return true;
        };
        win.revenuePort.isOpen = [this] { return revenue; };
        win.revenuePort.show = [this, at] {
            calls << QStringLiteral("showRevenue") + at();
            revenue = true;
        };
        win.revenuePort.FaireListeChiAff = [this, at, flags](bool reset, bool show) {
            calls << QStringLiteral("FaireListeChiAff") + flags(reset, show) + at();
        };
        win.revenuePort.close = [this] {
            calls << QStringLiteral("closeRevenue");
            revenue = false;
            return true;
        };
        // A closed revenue window has nothing to save, so the lambda says go on without logging
        // anything. An open one is logged and refuses only when keepTable is set.
        win.revenuePort.saveBeforeGoingOn = [this, at] {
            if (!revenue)
                return true;
            calls << QStringLiteral("saveBeforeGoingOn") + at();
            return !keepTable;
        };
        win.eventsPort.isOpen = [this] { return events; };
        // Unlike the other show lambdas this one does not set events, so after it is called
        // eventsPort.isOpen still answers as before.
        win.eventsPort.show = [this] { calls << QStringLiteral("showEvents"); };
        win.eventsPort.FaireListeEvnts = [this](bool today) {
            calls << QStringLiteral("FaireListeEvnts(%1)").arg(int(today));
        };
        win.eventsPort.focus = [this] { calls << QStringLiteral("focusEvents"); };
    }
};

// The row's cell in column 2, the establishment name, is the click target. scrollTo comes first so
// that visualRect gives a point inside the viewport even for a row below the fold.
void clickRow(QTableView* view, int row, bool twice = false)
{
    const QModelIndex i = view->model()->index(row, 2);
    view->scrollTo(i);
    const QPoint p = view->visualRect(i).center();
    if (twice) {
        // What the system sends for a double click: press, release, press,
        // double-click, release.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p);
    }
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

// ============================================================================ start-up
class TestWinMainStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The About box introduces the program only when there is no preferences
    // file, and comes before the question about the database folder.
    void aboutBoxOnFirstStart_data()
    {
        // shown lists, in order, what the log records: the About box's class name from
        // ModalCloser, then the folder question's text from the scripted platform. With
        // preferences present neither box appears.
        QTest::addColumn<bool>("withPrefs");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("first start") << false
                                     << QStringList{QStringLiteral("WinInfos"), Localisation::Txt_DabSelDossBdD()};
        QTest::newRow("preferences present") << true << QStringList{};
    }
    void aboutBoxOnFirstStart()
    {
        QFETCH(bool, withPrefs);
        QFETCH(QStringList, shown);
        Session s;
        if (withPrefs)
            QVERIFY(s.writePrefsFor(s.folder(QStringLiteral("BdD"))));
        QStringList log;
        qsizetype seen = 0;
        // Called while a scripted box is up. A box count above the last one seen means a new box,
        // and its text is logged, so these entries and ModalCloser's interleave in the order the
        // boxes appeared.
        s.platform->dialogs.whileShown = [&] {
            const auto& boxes = s.platform->dialogs.boxes;
            if (boxes.size() > seen)
                log << boxes.last().text;
            seen = boxes.size();
        };
        s.platform->dialogs.answers = {2}; // carry on without a database folder
        // Created before the window, so the About box shown during start-up is rejected as soon as
        // it comes up and start-up can reach the folder question.
        ModalCloser closer(&log);
        WinMain& w = s.create();
        w.show();
        QVERIFY(s.waitIdle());
        QCOMPARE(log, shown);
        // Even when the user goes on without a database folder, the preferences folder exists
        // after start-up.
        QVERIFY(QFileInfo(s.prefsFolder()).isDir());
        // A last index of -1 is an empty list. The label still shows 0 / 0 and the clock's two
        // years.
        QCOMPARE(w.listModel().LastIndex(), -1);
        QCOMPARE(w.LabelEtatListe()->text(), QStringLiteral("0 / 0     Années CA : 2026 - 2025"));
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
    }

    // The database folder named by the preferences is gone: create a new one in a
    // chosen place, carry on without, or choose an existing folder.
    void missingDatabaseFolder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");   // folder given to the chooser ("" cancels it)
        QTest::addColumn<QString>("expected"); // DossBdD afterwards, relative to the session
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("boxCount");     // the question, then what followed it
        // A new folder is named to the user; a cancelled chooser or a folder
        // that cannot be made brings the question back (answered "Continuer").
        QTest::newRow("create") << 1 << "Place" << "Place/Merovant-BdC" << 0 << 2;
        // Answers are button numbers: 1 for Creer, 2 for Continuer, 3 for Choisir. These match the
        // action, cancel and alternate captions checked on the first box below.
        QTest::newRow("create, chooser cancelled") << 1 << "" << "Gone" << 0 << 2;
        // A plain file named NotAFolder sits where the new folder's parent should be, so making
        // NotAFolder/Merovant-BdC fails. Three boxes follow: the question, the stop box and the
        // question again.
        QTest::newRow("create where no folder can be made") << 1 << "NotAFolder" << "Gone" << 0 << 3;
        QTest::newRow("continue") << 2 << "" << "Gone" << 0 << 1;
        // Other holds the first two cards of kCards, so choosing it lists two rows and leaves
        // FinFiches at 1.
        QTest::newRow("choose an existing folder") << 3 << "Other" << "Other" << 2 << 1;
        QTest::newRow("choose, chooser cancelled") << 3 << "" << "Gone" << 0 << 2;
    }
    void missingDatabaseFolder()
    {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QFETCH(int, listed);
        QFETCH(int, boxCount);
        Session s;
        // Gone is written into the preferences and then removed, so start-up finds the named
        // folder missing. Place, Other and the file NotAFolder all sit beside it in the home.
        const QString gone = s.folder(QStringLiteral("Gone"));
        const QString place = s.folder(QStringLiteral("Place"));
        const QString other = s.database(QStringLiteral("Other"), kCards.mid(0, 2));
        const QString notAFolder = QFileInfo(gone).absolutePath() + QStringLiteral("/NotAFolder");
        QVERIFY(writeText(notAFolder, QStringLiteral("a file")));
        QVERIFY(!other.isEmpty());
        QVERIFY(s.writePrefsFor(gone));
        QVERIFY(QDir(gone).removeRecursively());
        s.platform->dialogs.answers = {answer};
        // chosen is a tag rather than a path. It picks which prepared path, if any, the folder
        // chooser returns.
        if (chosen == QLatin1String("Place"))
            s.platform->dialogs.paths = {place};
        else if (chosen == QLatin1String("Other"))
            s.platform->dialogs.paths = {other};
        else if (!chosen.isEmpty())
            s.platform->dialogs.paths = {notAFolder};

        WinMain& w = s.create();
        w.show();
        QVERIFY(s.waitIdle());

        const auto& boxes = s.platform->dialogs.boxes;
        QCOMPARE(boxes.size(), boxCount);
        QCOMPARE(boxes[0].text, Localisation::Txt_DabSelDossBdD());
        QCOMPARE(boxes[0].action, Localisation::Btn_CreerDoss());
        QCOMPARE(boxes[0].cancel, Localisation::Btn_Cont());
        QCOMPARE(boxes[0].alternate, Localisation::Btn_ChoisirDoss());
        // Only answers 1 and 3 open a folder chooser, and only one chooser is seen even when the
        // question comes back.
        QCOMPARE(s.platform->dialogs.choosers.size(), answer == 2 ? 0 : 1);
        if (answer != 2)
            QCOMPARE(s.platform->dialogs.choosers[0].kind, platform::ChooserSpec::Kind::Folder);

        // expected is relative to Gone's parent, so "Place/Merovant-BdC" resolves to the new
        // folder beside it. cleanPath on both sides removes separator and dot differences before
        // the comparison.
        const QString want = QDir::cleanPath(QFileInfo(gone).absolutePath() + QLatin1Char('/') + expected);
        QCOMPARE(QDir::cleanPath(AppProps().DossBdD), want);
        // Only the create row should leave a Merovant-BdC folder in Place, and contains("BdC")
        // singles out that row.
        QCOMPARE(QFileInfo(QDir(place).filePath(QStringLiteral("Merovant-BdC"))).isDir(), expected.contains("BdC"));
        // Whatever the answer, the missing folder is not made again.
        QVERIFY(!QFileInfo::exists(gone));
        QCOMPARE(w.listModel().LastIndex() + 1, listed);
        // FinFiches is the last card index, one below the card count, in the same way that
        // LastIndex is one below the row count.
        QCOMPARE(w.FinFiches + 1, listed);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
        if (boxCount > 1 && answer == 1 && chosen == QLatin1String("Place")) {
            // The folder made is named, so that the user finds it.
            QVERIFY(boxes[1].text.contains(QDir::toNativeSeparators(want)));
        } else if (boxCount == 3) {
            // The failure says so, names the folder, then the question comes again.
            QVERIFY(boxes[1].text.startsWith(Localisation::Txt_ErrCreDoss()));
            QVERIFY(boxes[1].text.contains(QStringLiteral("NotAFolder/Merovant-BdC")));
            QCOMPARE(boxes[1].icon, DialogIcon::Stop);
            QCOMPARE(boxes[2].text, Localisation::Txt_DabSelDossBdD());
        } else if (boxCount == 2) {
            QCOMPARE(boxes[1].text, Localisation::Txt_DabSelDossBdD());
        }
    }

    // Another copy running, a screen too small, no preferences folder: one beep,
    // a stop box with the single "Quitter" button, then the program ends without
    // writing anything.
    void startupFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        // The internal failures share a head: the error line, a line holding one space, then the
        // reason. The second-instance text is a localised string without that head.
        const QString head = QStringLiteral("Error ! Please contact the authors.") + kEol + QLatin1Char(' ') + kEol;
        QTest::newRow("second instance") << "lock" << Localisation::Txt_CopiAppliDejaExe();
        QTest::newRow("screen too small") << "screen" << head + QStringLiteral("The screen size is too small.");
        QTest::newRow("no preferences folder")
            << "prefs" << head + QStringLiteral("Impossible to create the Preferences folder.");
    }
    void startupFailure()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        Session s;
        // A second QLockFile on the same path acts as the running copy, but only in the lock case
        // does it take the lock. It stays in scope so the end of the test can check that it still
        // holds the lock.
        QLockFile other(s.lockPath());
        if (failure == QLatin1String("lock"))
            QVERIFY(other.tryLock(0));
        if (failure == QLatin1String("prefs")) {
            // The application-data folder cannot be made: a file stands in its way.
            QVERIFY(writeText(QDir(s.home()).filePath(QStringLiteral(".qttest")), QStringLiteral("x")));
        } else {
            QVERIFY(QDir().mkpath(s.prefsFolder())); // a folder where a file could go
        }
        WinMain& w = s.create();
        if (failure == QLatin1String("screen")) {
            // Raising the minimum size to 59 pixels short of the first screen in each direction
            // makes start-up judge the screen too small.
            const QSize screen = w.firstScreenSize();
            w.setMinimumSize(screen.width() - 59, screen.height() - 59);
        }
        // Beeps are counted from here, so only those of the failed start-up count.
        const int beeps = s.platform->sounds.beeps;
        w.show();
        // The quit arrives later through the event loop, so it is awaited for at most kArrivesMs.
        QTRY_COMPARE_WITH_TIMEOUT(s.quitCalls, 1, merovant_test::kArrivesMs);

        const auto& boxes = s.platform->dialogs.boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].action, QStringLiteral("Quitter"));
        QCOMPARE(boxes[0].cancel, QString());
        QCOMPARE(boxes[0].alternate, QString());
        QCOMPARE(boxes[0].icon, DialogIcon::Stop);
        QCOMPARE(s.platform->sounds.beeps - beeps, 1);
        QVERIFY(w.startupFailed());
        QVERIFY(!w.isVisible());
        // DossierPref stays empty and no preferences file appears, because each failure comes
        // before anything is written.
        QVERIFY(Fncts::DossierPref.isEmpty());
        QVERIFY(!QFileInfo::exists(s.prefsFile()));
        if (failure == QLatin1String("lock")) {
            QVERIFY(other.isLocked()); // the running copy keeps its lock
        } else {
            QLockFile probe(s.lockPath());
            QVERIFY2(probe.tryLock(0), "the lock is released on the way out");
        }
        // A short extra wait shows that no second quit follows the first.
        QTest::qWait(50);
        QCOMPARE(s.quitCalls, 1);
    }

    // A copy that crashed left its lock file behind: the next start goes on.
    void leftoverLockOfCrashedCopy()
    {
        Session s;
        // A process that has already finished gives the lock file an owner PID that no longer
        // runs, as a crashed copy would leave behind. /bin/true is used only for its short life.
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QVERIFY(writeText(s.lockPath(), QStringLiteral("%1\nmerovant\n\n").arg(pid)));
        QVERIFY(s.writePrefsFor(s.folder(QStringLiteral("BdD"))));
        WinMain& w = s.create();
        w.show();
        QVERIFY(s.waitIdle());
        QVERIFY(!w.startupFailed());
        QCOMPARE(s.platform->dialogs.boxes.size(), 0);
        QLockFile probe(s.lockPath());
        // A second QLockFile in this process cannot lock the file, which shows that the window
        // took over the leftover lock and holds it.
        QVERIFY2(!probe.tryLock(0), "this copy holds the lock now");
    }
};
MEROVANT_TEST(TestWinMainStartup)

// ============================================================================ shut-down
class TestWinMainShutdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // However the window is asked to close while idle, the preferences are
    // written with the search text and the program quits once, later.
    void savedOnQuit_data()
    {
        // Three ways to quit: closing the window, triggering the Quitter action, and calling the
        // quit timer's slot directly.
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << "close";
        QTest::newRow("Quitter menu item") << "menu";
        QTest::newRow("deferred quit before anything was saved") << "timer";
    }
    void savedOnQuit()
    {
        QFETCH(QString, how);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // The wait after typing lets whatever the keystrokes start finish before the quit is asked
        // for.
        QTest::keyClicks(w.CherchField()->edit(), QStringLiteral("dupont"));
        QVERIFY(s.waitIdle());
        // The file written at start-up is removed, so its presence afterwards shows that the quit
        // wrote it.
        QFile::remove(s.prefsFile());

        if (how == QLatin1String("close"))
            w.close();
        else if (how == QLatin1String("menu"))
            AppMenus().action(QStringLiteral("FichierQuitter"))->trigger();
        else
            w.TimerQuit_Action();

        // The close is cancelled and the quit deferred.
        QCOMPARE(s.quitCalls, 0);
        QVERIFY(w.TimerQuit.isActive());
        // DrapOkQuit up marks the quit as accepted. The refusing cases below check that it stays
        // down.
        QVERIFY(AppProps().DrapOkQuit);
        QVERIFY(QFileInfo::exists(s.prefsFile()));
        // Rech Texte holds tab-separated values, and its first field is the search text typed
        // above.
        QCOMPARE(s.savedPref(QStringLiteral("Rech Texte")).section(QLatin1Char('\t'), 0, 0), QStringLiteral("dupont"));
        QCOMPARE(QDir::cleanPath(s.savedPref(QStringLiteral("Chemin DossBdD"))),
                 QDir::cleanPath(AppProps().DossBdD));

        QTRY_COMPARE_WITH_TIMEOUT(s.quitCalls, 1, merovant_test::kArrivesMs);
        QVERIFY(!w.isVisible());
        QLockFile probe(s.lockPath());
        QVERIFY2(probe.tryLock(0), "the lock is released on the way out");
        QTest::qWait(50);
        QCOMPARE(s.quitCalls, 1);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
    }

    // While the load job runs the window refuses to close, with one beep; once
    // idle it closes and saves.
    void closingWhileBusy()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.writePrefsFor(db));
        WinMain& w = s.create();
        // Event_Opening is called directly instead of through show, so the load job is still
        // running when it returns and the close can be tried at once.
        QVERIFY(w.Event_Opening());
        QVERIFY(w.ProcessEnCours);
        QVERIFY(!Fncts::DrapMenu);
        QFile::remove(s.prefsFile());

        const int beeps = s.platform->sounds.beeps;
        // The close is refused while the job runs: one beep, no quit flag, no quit timer and no
        // preferences file.
        w.close();
        QCOMPARE(s.platform->sounds.beeps - beeps, 1);
        QVERIFY(!AppProps().DrapOkQuit);
        QVERIFY(!w.TimerQuit.isActive());
        QVERIFY(!QFileInfo::exists(s.prefsFile()));

        // Once the job has built the four-card list, the same close goes through and the quit
        // arrives.
        QVERIFY(s.waitIdle());
        QCOMPARE(w.listModel().LastIndex(), 3);
        w.close();
        QTRY_COMPARE_WITH_TIMEOUT(s.quitCalls, 1, merovant_test::kArrivesMs);
        QVERIFY(QFileInfo::exists(s.prefsFile()));
    }

    // A card window that stays open (its save was refused) keeps the main
    // window open and nothing is saved.
    void companionRefusesToClose_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("card window") << true;
        QTest::newRow("revenue window") << false;
    }
    void companionRefusesToClose()
    {
        QFETCH(bool, editor);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        Companions c;
        c.install(w);
        (editor ? c.editor : c.revenue) = true;
        // port is a reference to the chosen close member itself, so assigning to it replaces the
        // lambda that Companions installed in the window.
        auto& port = editor ? w.editorPort.close : w.revenuePort.close;
        port = [&c] {
            c.calls << QStringLiteral("refused");
            return false;
        };
        QFile::remove(s.prefsFile());
        w.close();
        // Only the refusal is logged, so the companion that was not open is not asked to close.
        // The refusal leaves the menu flag up, no quit pending and no file written.
        QCOMPARE(c.calls, QStringList{QStringLiteral("refused")});
        QVERIFY(!AppProps().DrapOkQuit);
        QVERIFY(Fncts::DrapMenu);
        QVERIFY(!w.TimerQuit.isActive());
        QVERIFY(!QFileInfo::exists(s.prefsFile()));
    }
};
MEROVANT_TEST(TestWinMainShutdown)

// ============================================================================ first load
class TestWinMainLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A card file with bytes that are not text is loaded with what could be
    // read, and the user is told which card it is.
    void damagedCardIsTold()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(!db.isEmpty());
        QFile bad(QDir(db).filePath(QStringLiteral("Abimee.txt")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The bytes after the first line are not valid UTF-8 and include a NUL, so only part of
        // the file reads as text.
        bad.write("Code Client : \t C1\n\xff\xfe\x00garbage\n");
        bad.close();
        QVERIFY(s.writePrefsFor(db));
        s.create().show();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QVERIFY(s.waitIdle());
        // The damaged card still loads as a fifth card, so FinFiches is 4.
        QCOMPARE(s.window->FinFiches, 4);
        // Exactly one box is shown; it names the damaged card and says that its file was not read
        // in full.
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QVERIFY(s.platform->dialogs.boxes[0].text.contains(QStringLiteral("Abimee")));
        QVERIFY(s.platform->dialogs.boxes[0].text.contains(QStringLiteral("lues en entier")));
    }

    void smallDatabaseListed()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        QCOMPARE(w.FinFiches, 3);
        QCOMPARE(w.listModel().LastIndex(), 3);
        QCOMPARE(w.LabelEtatListe()->text(), QStringLiteral("4 / 4     Années CA : 2026 - 2025"));

        // Cells 0 to 7 are type, rank, establishment name, postcode, town, country and two revenue
        // figures. Only Alpha has revenue, read from its file of the clock's year.
        const QMap<QString, QStringList> expected{
            {QStringLiteral("Alpha"), {"Cl", "3☆", "Alpha SA", "75001", "Paris", "France", "12 500", "9 800"}},
            {QStringLiteral("Beta"), {"Pr", "1☆", "Beta SARL", "69002", "Lyon", "France", "", ""}},
            {QStringLiteral("Gamma"), {"Fr", "", "Gamma GmbH", "10115", "Berlin", "Allemagne", "", ""}},
            {QStringLiteral("Delta"), {"Cl", "5☆", "", "", "", "", "", ""}},
        };
        QStringList seen;
        // Row order is not checked. Each row is identified by the card number in cell 9 and
        // compared with that card's expectation, and the names seen are compared sorted at the
        // end.
        for (int r = 0; r <= w.listModel().LastIndex(); ++r) {
            const QStringList cells = s.row(r);
            const int n = cells[9].toInt();
            const QString name = w.T.CP_NomFich.value(n);
            seen << name;
            QCOMPARE(cells.mid(0, 8), expected.value(name));
            const QFileInfo file(QDir(AppProps().DossBdD).filePath(name + QStringLiteral(".txt")));
            // Cell 8 is the card file's modification time from the disk, in the form yyyy-MM-dd
            // HH:mm:ss.
            QCOMPARE(cells[8], file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            QCOMPARE(cells[10], QString());
        }
        seen.sort();
        QCOMPARE(seen, QStringList({"Alpha", "Beta", "Delta", "Gamma"}));
        QVERIFY(w.PushButtFiltr()->isEnabled());
        QVERIFY(!w.ProgWheelListe()->isVisible());
        QCOMPARE(s.platform->dialogs.boxes.size(), 0);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
    }
};
MEROVANT_TEST(TestWinMainLoad)

// ============================================================================ list rows
class TestWinMainListRows : public QObject {
    Q_OBJECT

    static QStringList card0() { return {"Cl", "3☆", "Alpha SA", "75001", "Paris", "France", "12 500", "9 800", "2024-05-06 07:08:09", "0", ""}; }
    // card1Old and card1New differ only in type and rank, so a rewrite of row 1 is visible. In
    // card2, cell 6 is a zero masked by MasqValNul and cell 7 is 1234567 with grouped digits.
    static QStringList card1Old() { return {"Pr", "1☆", "Beta", "69002", "Lyon", "France", "", "", "2023-12-31 23:59:59", "1", ""}; }
    static QStringList card1New() { return {"Au", "5☆", "Beta", "69002", "Lyon", "France", "", "", "2023-12-31 23:59:59", "1", ""}; }
    static QStringList card2() { return {"Fr", "", "", "", "", "", "", "1 234 567", "2025-01-02 03:04:05", "2", ""}; }

    // Three cards in the table; cards 0 and 1 listed in rows 0 and 1.
    static void fill(WinMain& w)
    {
        // Each card is appended to the window's own table, and its modification date is
        // overwritten so that cell 8 is fixed rather than the time of the run.
        auto add = [&](const cardtest::CardValues& v, const QDateTime& d) {
            cardtest::appendCard(w.T, v);
            w.T.CP_DateModif.last() = d;
        };
        cardtest::CardValues a;
        a.nomFich = "Alpha";
        a.type = "Cl";
        a.rang = "3☆";
        // Alpha has two establishments, but its row shows only the first one, Alpha SA in Paris,
        // as card0 expects.
        a.etsNom = "\tAlpha SA\tAlpha Lyon";
        a.etsCodePost = "\t75001\t69001";
        a.etsVille = "\tParis\tLyon";
        a.etsPays = "\tFrance\tFrance";
        a.chiAff = "2030-0\t12 500\t9 800\nLoyer\t12 500\t9 800";
        add(a, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        cardtest::CardValues b;
        b.nomFich = "Beta";
        b.type = "Pr";
        b.rang = "1☆";
        b.etsNom = "\tBeta";
        b.etsCodePost = "\t69002";
        b.etsVille = "\tLyon";
        b.etsPays = "\tFrance";
        add(b, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
        cardtest::CardValues c;
        c.nomFich = "Gamma";
        c.type = "Fr";
        c.chiAff = "2029-0\t1234567\t5";
        add(c, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        // The list year and zero masking are set last. MasqValNul is a global property, so a test
        // that needs another value sets it after fill.
        w.AnneeCAlist = 2030;
        AppProps().MasqValNul = true;
    }

private Q_SLOTS:
    void modifLignCP_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("mismatch"); // the values of the internal-error box, "" for none
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<bool>("appended");
        // ModifLignCP(add, row, card) either appends a row or rewrites the card's row. A wrong row
        // index is reported with both numbers. An append still goes to the end, a rewrite goes to
        // the card's own row, and a card without a row is not rewritten.
        QTest::newRow("append at the row count") << true << 2 << 2 << "" << card1Old() << true;
        QTest::newRow("append with a wrong index") << true << 5 << 2 << "2 ≠ 5" << card1Old() << true;
        QTest::newRow("rewrite the card's row") << false << 1 << 1 << "" << card1New() << false;
        QTest::newRow("rewrite given another card's row") << false << 0 << 1 << "0 ≠ 1" << card1New() << false;
        QTest::newRow("rewrite a card without a row") << false << 0 << 2 << "0 ≠ 2" << card1Old() << false;
    }
    void modifLignCP()
    {
        QFETCH(bool, add);
        QFETCH(int, row);
        QFETCH(int, card);
        QFETCH(QString, mismatch);
        QFETCH(QStringList, row1);
        QFETCH(bool, appended);
        Session s;
        WinMain& w = s.create();
        fill(w);
        // Cards 0 and 1 get rows 0 and 1 first, with no error. Then the table's card 1 changes, so
        // that a rewrite shows up in row 1.
        w.ModifLignCP(true, 0, 0);
        w.ModifLignCP(true, 1, 1);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
        w.T.CP_Type[1] = "Au";
        w.T.CP_Rang[1] = "5☆";

        w.ModifLignCP(add, row, card);

        // The error text puts the two unequal numbers on its last line, for example "2 ≠ 5".
        const QStringList errors = mismatch.isEmpty()
                                       ? QStringList()
                                       : QStringList{QStringLiteral("Error ! Please contact the authors, ModifLignCP") +
                                                     kEol + QStringLiteral("Should be equal :") + kEol + mismatch};
        QCOMPARE(s.platform->dialogs.plainMessages, errors);
        QCOMPARE(w.listModel().LastIndex(), appended ? 2 : 1);
        QCOMPARE(s.row(0), card0());
        QCOMPARE(s.row(1), row1);
        if (appended)
            QCOMPARE(s.row(2), card2());
    }

    void zeroShownOrHidden_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("cell6");
        QTest::newRow("zero hidden") << true << "";
        QTest::newRow("zero shown") << false << "0";
    }
    void zeroShownOrHidden()
    {
        QFETCH(bool, hide);
        QFETCH(QString, cell6);
        Session s;
        WinMain& w = s.create();
        fill(w);
        // The property is set after fill, which had turned masking on, so the row is built with
        // this case's value.
        AppProps().MasqValNul = hide;
        w.ModifLignCP(true, 0, 2);
        QCOMPARE(w.listModel().Cell(0, 6), cell6);
        QCOMPARE(w.listModel().Cell(0, 7), QStringLiteral("1 234 567"));
    }

    void chLignListBoxCP_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("selected");
        // Rows hold the cards 4, 7, 2, 7; rows 0 and 2 are selected.
        QTest::newRow("select a card") << 2 << true << 2 << QList<int>{2};
        // Selecting a card held by two rows selects both and returns the last one. Finding without
        // selecting returns the first row and leaves the selection alone.
        QTest::newRow("select a card held by two rows") << 7 << true << 3 << QList<int>{1, 3};
        QTest::newRow("find without selecting: first row") << 7 << false << 1 << QList<int>{0, 2};
        // Card -1, or an unlisted card with select true, clears the selection and returns -1. An
        // unlisted card without select leaves the selection as it was.
        QTest::newRow("card -1 deselects everything") << -1 << true << -1 << QList<int>{};
        QTest::newRow("unlisted card, select") << 9 << true << -1 << QList<int>{};
        QTest::newRow("unlisted card, find only") << 9 << false << -1 << QList<int>{0, 2};
    }
    void chLignListBoxCP()
    {
        QFETCH(int, card);
        QFETCH(bool, select);
        QFETCH(int, result);
        QFETCH(QList<int>, selected);
        Session s;
        WinMain& w = s.create();
        // The rows are built directly in the model with only a type and a card number, so the
        // window's card table plays no part.
        for (int n : {4, 7, 2, 7}) {
            w.listModel().AddRow(QStringLiteral("Cl"));
            w.listModel().SetCell(w.listModel().LastIndex(), 9, QString::number(n));
        }
        w.listSelection().SetSelected(0, true);
        w.listSelection().SetSelected(2, true);
        QCOMPARE(w.ChLignListBoxCP(card, select), result);
        QCOMPARE(w.listSelection().SelectedRows(), selected);
    }

    void remplirListe_data()
    {
        QTest::addColumn<QStringList>("prepared");
        QTest::addColumn<int>("open");
        QTest::addColumn<QList<int>>("selected");
        // Prepared rows are tab-separated cells. The third has only three cells, and its missing
        // cells read back empty.
        const QStringList three{"Cl\t3☆\tAlpha SA\t75001\tParis\tFrance\t12 500\t\t2024-05-06 07:08:09\t0",
                                "Pr\t1☆\tBeta\t69002\tLyon\tFrance\t\t\t2023-12-31 23:59:59\t1",
                                "Fr\t\tGamma"};
        // open is NoFiche. The open card's row becomes the only selection, while no open card, a
        // card without a row or nothing prepared selects no row.
        QTest::newRow("open card's row selected") << three << 1 << QList<int>{1};
        QTest::newRow("no open card") << three << -1 << QList<int>{};
        QTest::newRow("open card not among the rows") << three << 7 << QList<int>{};
        QTest::newRow("nothing prepared") << QStringList{} << 1 << QList<int>{};
    }
    void remplirListe()
    {
        QFETCH(QStringList, prepared);
        QFETCH(int, open);
        QFETCH(QList<int>, selected);
        Session s;
        WinMain& w = s.create();
        fill(w);
        w.NoFiche = open;
        w.TabRemplListe = prepared;
        w.RemplirListe();
        // RemplirListe consumes TabRemplListe, so the prepared list is empty afterwards.
        QVERIFY(w.TabRemplListe.isEmpty());
        QCOMPARE(w.listModel().LastIndex(), int(prepared.size()) - 1);
        for (int r = 0; r < prepared.size(); ++r) {
            // Each prepared line, split on tabs and padded to 11 cells, is exactly what its row
            // must hold.
            QStringList cells = prepared[r].split(QLatin1Char('\t'));
            while (cells.size() < 11)
                cells << QString();
            QCOMPARE(s.row(r), cells);
        }
        QCOMPARE(w.listSelection().SelectedRows(), selected);
        // The label's first count is the number of listed rows and the second is the three cards
        // of the table; the years come from the AnneeCAlist that fill set.
        QCOMPARE(w.LabelEtatListe()->text(),
                 QStringLiteral("%1 / 3     Années CA : 2030 - 2029").arg(prepared.size()));
    }
};
MEROVANT_TEST(TestWinMainListRows)

// ============================================================================ opening cards
class TestWinMainOpenCard : public QObject {
    Q_OBJECT

    static inline const QStringList kNames{"Alpha", "Beta", "Gamma", "Delta"};

    // Cards are named in the tables by their initial.
    static QString cardName(const QString& initial)
    {
        for (const QString& n : kNames)
            if (n.startsWith(initial))
                return n;
        return QString();
    }
    static QString names(const Session& s, QString text)
    {
        // Each "@X", with X an initial, becomes "@n" with n that card's number in this session, so
        // "show @G" becomes "show @2" when Gamma is card 2. "@-1" has no initial after the @ and
        // is left as it is.
        for (const QString& n : kNames)
            text.replace(QStringLiteral("@") + n.at(0), QStringLiteral("@%1").arg(s.cardNo(n)));
        return text;
    }

private Q_SLOTS:
    // Whichever way the user asks for a card with no row selected: one beep,
    // "Vous n'avez rien sélectionné.", no window opens and the toggle stays up.
    void nothingSelected_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("card window toggle") << "editToggle";
        QTest::newRow("open-card menu item") << "menu";
        QTest::newRow("revenue window toggle") << "revenueToggle";
    }
    void nothingSelected()
    {
        QFETCH(QString, how);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        Companions c;
        c.install(w);
        // Card -1 with select true clears every row's selection before the request.
        w.ChLignListBoxCP(-1, true);
        const int beeps = s.platform->sounds.beeps;
        if (how == QLatin1String("editToggle"))
            w.SegButtEditFichCP()->click();
        else if (how == QLatin1String("revenueToggle"))
            w.SegButtChiAff()->click();
        else
            AppMenus().action(QStringLiteral("FichierOuvrFiche"))->trigger();

        QCOMPARE(s.platform->sounds.beeps - beeps, 1);
        const auto& boxes = s.platform->dialogs.boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Vous n'avez rien sélectionné."));
        QCOMPARE(boxes[0].action, QStringLiteral("Ok"));
        QCOMPARE(boxes[0].cancel, QString());
        QCOMPARE(boxes[0].icon, DialogIcon::Note);
        QCOMPARE(c.calls, QStringList());
        // The toggles are checked too: a refused click on a toggle must not leave it down.
        QVERIFY(!w.SegButtEditFichCP()->isChecked());
        QVERIFY(!w.SegButtChiAff()->isChecked());
        QVERIFY(Fncts::DrapMenu);
    }

    // The card shown until now is saved before NoFiche changes (card window
    // first, then its revenue table); the new card is shown after. Each call is
    // noted with the open card at that moment; "@A", "@B", "@G", "@D" stand for
    // the cards Alpha, Beta, Gamma and Delta.
    void switchCard_data()
    {
        QTest::addColumn<QString>("action"); // "+", "click X", "dclick X", "card X", "menu"
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("revenue");
        QTest::addColumn<QString>("goesBack"); // what the user goes back to: "card", "table" or ""
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("open");       // NoFiche afterwards: a card's initial or "-1"
        QTest::addColumn<QStringList>("selected"); // names of the selected rows' cards

        // Alpha is the open card, Delta's row is selected when the action starts.
        QTest::newRow("+ with both windows closed")
            << "+" << false << false << "" << QStringList{"show @-1"} << "-1" << QStringList{};
        // "+" adds a card. Any open card is saved first, then NoFiche becomes -1 and the selection
        // is cleared, and the blank card is shown or loaded in whichever window is open.
        QTest::newRow("+ with the revenue window open")
            << "+" << false << true << ""
            << QStringList{"saveBeforeGoingOn @A", "show @-1", "FaireListeChiAff(1,0) @-1"} << "-1"
            << QStringList{};
        // With the card window open, the old card is closed with FermFiche(0,1), and the blank
        // card is set up with InitFiche(1,1) instead of show.
        QTest::newRow("+ with the card window open, saved")
            << "+" << true << false << "" << QStringList{"FermFiche(0,1) @A", "InitFiche(1,1) @-1"} << "-1"
            << QStringList{};
        // A refused save keeps Alpha open and makes its row the selection in place of Delta's.
        QTest::newRow("+ with the card window open, user goes back")
            << "+" << true << false << "card" << QStringList{"FermFiche(0,1) @A"} << "A" << QStringList{"Alpha"};
        // A click with both windows open saves the card window first and the revenue table second.
        // Only then does NoFiche become Gamma's, before the two reloads.
        QTest::newRow("click with both windows open")
            << "click Gamma" << true << true << ""
            << QStringList{"FermFiche(0,0) @A", "saveBeforeGoingOn @A", "InitFiche(1,0) @G",
                           "FaireListeChiAff(1,0) @G"}
            << "G" << QStringList{"Gamma"};
        QTest::newRow("click, user goes back to the open card")
            << "click Gamma" << true << true << "card" << QStringList{"FermFiche(0,0) @A"} << "A"
            << QStringList{"Alpha"};
        QTest::newRow("+, user goes back to the revenue table")
            << "+" << false << true << "table" << QStringList{"saveBeforeGoingOn @A"} << "A" << QStringList{"Alpha"};
        QTest::newRow("click, user goes back to the revenue table")
            << "click Gamma" << true << true << "table" << QStringList{"FermFiche(0,0) @A", "saveBeforeGoingOn @A"}
            << "A" << QStringList{"Alpha"};
        QTest::newRow("click with only the revenue window open")
            << "click Gamma" << false << true << ""
            << QStringList{"saveBeforeGoingOn @A", "FaireListeChiAff(1,0) @G"} << "G" << QStringList{"Gamma"};
        // With both windows closed a single click only selects the row, and NoFiche stays Alpha's
        // with nothing called. A double click opens the card window on Gamma.
        QTest::newRow("click with both windows closed")
            << "click Gamma" << false << false << "" << QStringList{} << "A" << QStringList{"Gamma"};
        QTest::newRow("double click with both windows closed")
            << "dclick Gamma" << false << false << "" << QStringList{"show @G"} << "G" << QStringList{"Gamma"};
        // With the revenue window open, the menu item shows the card window on the open card,
        // Alpha. Alpha's row becomes the selection and the revenue table is not saved.
        QTest::newRow("open-card menu item while the revenue window is open")
            << "menu" << false << true << "" << QStringList{"show @A"} << "A" << QStringList{"Alpha"};
        // OuvrFiche given a card number opens that card, whatever row was selected.
        QTest::newRow("card given, card window closed")
            << "card Beta" << false << false << "" << QStringList{"show @B"} << "B" << QStringList{"Beta"};
        QTest::newRow("card given, card window open")
            << "card Beta" << true << false << "" << QStringList{"FermFiche(0,1) @A", "InitFiche(1,1) @B"} << "B"
            << QStringList{"Beta"};
    }
    void switchCard()
    {
        QFETCH(QString, action);
        QFETCH(bool, editor);
        QFETCH(bool, revenue);
        QFETCH(QString, goesBack);
        QFETCH(QStringList, calls);
        QFETCH(QString, open);
        QFETCH(QStringList, selected);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        Companions c;
        c.install(w);
        c.editor = editor;
        c.revenue = revenue;
        c.keepCard = goesBack == QLatin1String("card");
        c.keepTable = goesBack == QLatin1String("table");
        w.SegButtEditFichCP()->setChecked(editor);
        w.SegButtChiAff()->setChecked(revenue);
        // Every case starts from the same state: Alpha open, Delta's row alone selected, and
        // toggles matching the companions marked open.
        w.NoFiche = s.cardNo(QStringLiteral("Alpha"));
        w.listSelection().SelectOnly(s.rowOf(QStringLiteral("Delta")));

        // section(' ', 1) takes the card name after the action word, and is empty for "+" and
        // "menu".
        const QString target = action.section(QLatin1Char(' '), 1);
        if (action == QLatin1String("+"))
            w.findChild<QPushButton*>(QStringLiteral("PushButtAddFichCP"))->click();
        else if (action.startsWith(QLatin1String("click")))
            clickRow(w.ListboxFichCP(), s.rowOf(target));
        else if (action.startsWith(QLatin1String("dclick")))
            clickRow(w.ListboxFichCP(), s.rowOf(target), true);
        else if (action.startsWith(QLatin1String("card")))
            w.OuvrFiche(-1, -1, s.cardNo(target), true);
        else
            AppMenus().action(QStringLiteral("FichierOuvrFiche"))->trigger();

        QStringList want;
        for (const QString& call : calls)
            want << names(s, call);
        QCOMPARE(c.calls, want);
        // "-1" means no open card; any other value is an initial mapped to a card through
        // cardName.
        const int wantOpen = open == QLatin1String("-1") ? -1 : s.cardNo(cardName(open));
        QCOMPARE(w.NoFiche, wantOpen);
        // A refusal reselects the open card's row through a later request.
        QTRY_COMPARE_WITH_TIMEOUT(s.selectedNames(), selected, merovant_test::kArrivesMs);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
        QCOMPARE(s.platform->dialogs.boxes.size(), 0);
    }

    // Modes other than -1, 0 and 2 are reported; 1 still brings the card window
    // to the front, any other value does not.
    void unexpectedMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("front");
        QTest::newRow("2, the usual switch") << 2 << false << false;
        QTest::newRow("1 given directly") << 1 << true << true;
        QTest::newRow("3") << 3 << true << false;
    }
    void unexpectedMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, reported);
        QFETCH(bool, front);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        Companions c;
        c.install(w);
        c.editor = true;
        w.SegButtEditFichCP()->setChecked(true);
        const int alpha = s.cardNo(QStringLiteral("Alpha")), gamma = s.cardNo(QStringLiteral("Gamma"));
        w.NoFiche = alpha;
        // The call passes Gamma's row, the mode under test, no card number and false. In every
        // case Alpha is closed and then Gamma is set up; only InitFiche's second flag follows
        // front.
        w.OuvrFiche(s.rowOf(QStringLiteral("Gamma")), mode, -1, false);
        // The report names the mode as TampNbre, for example "TampNbre = 3".
        const QStringList errors{QStringLiteral("Error ! Please contact the authors, OuvrFiche.") + kEol +
                                 QStringLiteral("TampNbre = ") + QString::number(mode)};
        QCOMPARE(s.platform->dialogs.plainMessages, reported ? errors : QStringList());
        QCOMPARE(c.calls, QStringList({QStringLiteral("FermFiche(0,0) @%1").arg(alpha),
                                       QStringLiteral("InitFiche(1,%1) @%2").arg(int(front)).arg(gamma)}));
        QCOMPARE(w.NoFiche, gamma);
    }

    // The Window menu marks the windows that are open when it opens.
    void windowMenuMarksOpenWindows_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("revenue");
        QTest::addColumn<bool>("events");
        QTest::newRow("none") << false << false << false;
        QTest::newRow("card") << true << false << false;
        QTest::newRow("revenue and events") << false << true << true;
    }
    void windowMenuMarksOpenWindows()
    {
        QFETCH(bool, editor);
        QFETCH(bool, revenue);
        QFETCH(bool, events);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        Companions c;
        c.install(w);
        auto* menu = w.menuBar()->findChild<QMenu*>(QStringLiteral("WinMenu"));
        QVERIFY(menu);
        // Marks left from a former state must go as well as new ones come.
        for (int pass = 0; pass < 2; ++pass) {
            const bool on = pass == 1;
            c.editor = on && editor;
            c.revenue = on && revenue;
            c.events = on && events;
            // Emitting aboutToShow runs the handler that refreshes the marks, as opening the menu
            // would.
            Q_EMIT menu->aboutToShow();
            QCOMPARE(AppMenus().action(QStringLiteral("WinFicheMenu"))->isChecked(), c.editor);
            QCOMPARE(AppMenus().action(QStringLiteral("WinChiAffsMenu"))->isChecked(), c.revenue);
            QCOMPARE(AppMenus().action(QStringLiteral("WinEvntsMenu"))->isChecked(), c.events);
            // The main window's own entry is checked on every pass.
            QVERIFY(AppMenus().action(QStringLiteral("WinProgMenu"))->isChecked());
        }
        // A final pass with every companion closed clears any card window mark set before.
        c.editor = c.revenue = c.events = false;
        Q_EMIT menu->aboutToShow();
        QVERIFY(!AppMenus().action(QStringLiteral("WinFicheMenu"))->isChecked());
    }
};
MEROVANT_TEST(TestWinMainOpenCard)

// ============================================================================ reload
class TestWinMainReload : public QObject {
    Q_OBJECT

    static void setBrands(WinMain& w)
    {
        // Three brands, the first of them the "⊂  ⊃" entry, and an empty brand slot for each.
        // ReInitTout empties both lists, so the tests call this again before the popup is rebuilt.
        w.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Acme"), QStringLiteral("R&D")};
        w.TabMarqFich = {QString(), QString(), QString()};
    }

private Q_SLOTS:
    // The brand filter's choice is kept as an appended last row, and the popup
    // rebuilt after the reload chooses the same row again.
    void brandChoiceKept_data()
    {
        QTest::addColumn<QString>("chosen"); // row text; "" for a popup without rows
        QTest::addColumn<QString>("appended");
        QTest::addColumn<QString>("restored");
        // The appended last row records the choice: the two fixed choices give "  2" and "  1", a
        // brand gives its own text, and Ignorer marques or an empty popup give an empty row. The
        // rebuilt popup selects the row this names.
        QTest::newRow("any brand") << "Toutes marques" << "  2" << "Toutes marques";
        QTest::newRow("no brand") << "Aucune marque" << "  1" << "Aucune marque";
        QTest::newRow("brands ignored") << "⦻ Ignorer marques" << "" << "⦻ Ignorer marques";
        QTest::newRow("a brand") << "Acme" << "Acme" << "Acme";
        // A brand containing & appears in the rows with the & doubled.
        QTest::newRow("a brand with &") << "R&&D" << "R&&D" << "R&&D";
        QTest::newRow("popup without rows") << "" << "" << "⦻ Ignorer marques";
    }
    void brandChoiceKept()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, appended);
        QFETCH(QString, restored);
        Session s;
        WinMain& w = s.create();
        setBrands(w);
        w.FairePopMarques();
        QComboBox* popup = w.PopMenuMarques();
        // An empty chosen clears the popup, so ReInitTout finds no current row.
        if (chosen.isEmpty()) {
            popup->clear();
        } else {
            int at = -1;
            // The last row whose stored text matches is taken; brandRowText returns the stored
            // text, with & doubled.
            for (int i = 0; i < w.brandRowCount(); ++i)
                if (w.brandRowText(i) == chosen)
                    at = i;
            QVERIFY(at >= 0);
            popup->setCurrentIndex(at);
        }
        const int rows = popup->count();
        // The count before ReInitTout is also the index of the row it appends.
        w.ReInitTout();
        QCOMPARE(popup->count(), rows + 1);
        QCOMPARE(w.brandRowText(rows), appended);
        QVERIFY(w.TabMarques.isEmpty());

        setBrands(w); // the load reads the brands again
        w.FairePopMarques();
        QCOMPARE(w.brandRowText(popup->currentIndex()), restored);
        // The popup shows a doubled "&" once.
        QCOMPARE(popup->currentText(), QString(restored).replace(QStringLiteral("&&"), QStringLiteral("&")));
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
    }

    void emptiesEverything()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        QCOMPARE(w.FinFiches, 3);
        // Extra state is added beyond the loaded cards: a birthday entry, brands, one event and an
        // open card. The reload must clear all of it.
        w.T.TabDateNaiss << QDateTime(QDate(1970, 3, 5), QTime(12, 0));
        w.T.NbDateNaissSupp = 1;
        setBrands(w);
        w.TbEvntDate << QDateTime(QDate(2026, 2, 1), QTime(12, 0));
        w.TbEvntTxt << QStringLiteral("Salon");
        w.TbEvntNoF << 1;
        w.TbEvntChM << true;
        w.NoFiche = 2;

        w.ReInitTout();

        const cards::CardTable& t = w.T;
        // The sizes of every per-card column and of the birthday list are added up, so any
        // leftover entry makes the sum non-zero.
        const qsizetype left = t.CP_NomFich.size() + t.CP_DateModif.size() + t.CP_CodeClient.size() +
                               t.CP_Type.size() + t.CP_Rang.size() + t.CP_SiteWeb.size() + t.CP_AccesId.size() +
                               t.CP_AccesCd.size() + t.CP_NoFormDate.size() + t.CP_Marque.size() +
                               t.CPEtsNom.size() + t.CPEtsRue.size() + t.CPEtsRuZip.size() +
                               t.CPEtsCodePost.size() + t.CPEtsVille.size() + t.CPEtsPays.size() +
                               t.CPEtsGps.size() + t.CPPersFnct.size() + t.CPPersPrenom.size() +
                               t.CPPersNom.size() + t.CPPersTel.size() + t.CPPersPort.size() +
                               t.CPPersEmail.size() + t.CPPersDateId.size() + t.CP_Note.size() +
                               t.CP_Rapport.size() + t.CP_ChiAff.size() + t.TabDateNaiss.size();
        QCOMPARE(left, 0);
        QCOMPARE(t.NbDateNaissSupp, 0);
        QCOMPARE(w.FinFiches, -1);
        QCOMPARE(w.NoFiche, -1);
        QVERIFY(w.TabMarques.isEmpty() && w.TabMarqFich.isEmpty());
        QVERIFY(w.TbEvntDate.isEmpty() && w.TbEvntTxt.isEmpty() && w.TbEvntNoF.isEmpty() && w.TbEvntChM.isEmpty());
        QCOMPARE(w.listModel().LastIndex(), -1);
        // With nothing loaded the label shows only "…".
        QCOMPARE(w.LabelEtatListe()->text(), QStringLiteral("…"));
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());
    }
};
MEROVANT_TEST(TestWinMainReload)

// ============================================================================ dispatcher
class TestWinMainDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The load job's request waits while a dialog is up; the job stays paused
    // and the list unbuilt until the dialog has gone.
    void deferredWhileDialogUp()
    {
        Session s;
        QVERIFY(s.writePrefsFor(s.database(QStringLiteral("BdD"), kCards)));
        WinMain& w = s.create();
        // DrapDiagBox up tells the dispatcher that a dialog is showing. The load job posts its
        // request and pauses while it waits for an answer.
        Fncts::DrapDiagBox = true;
        QVERIFY(w.Event_Opening());
        QTRY_COMPARE_WITH_TIMEOUT(w.ThreadLoad.state(), CoopThread::State::Paused, merovant_test::kArrivesMs);
        QTest::qWait(450); // the dispatcher comes back more than once meanwhile
        QCOMPARE(w.ThreadLoad.state(), CoopThread::State::Paused);
        QVERIFY(w.TimerThr.isActive());
        // While a request is held back the dispatcher timer runs at 200 ms. The next request, once
        // the dialog has gone, is handled at 1 ms again.
        QCOMPARE(w.TimerThr.interval(), 200);
        QCOMPARE(w.listModel().LastIndex(), -1);
        QVERIFY(!w.ThreadFaireListe.isRunning());

        // Lowering the flag lets the next tick handle the held request, resume the load and build
        // the list.
        Fncts::DrapDiagBox = false;
        QVERIFY(s.waitIdle());
        QCOMPARE(w.listModel().LastIndex(), 3);

        // The next request goes at the normal pace again.
        w.PostRequest(4, -1);
        QCOMPARE(w.TimerThr.interval(), 1);
        // Request kind 4 with -1 is handled and the timer stops, so nothing is left pending.
        QTRY_VERIFY_WITH_TIMEOUT(!w.TimerThr.isActive(), merovant_test::kArrivesMs);
    }

    // A worker's message box: beeps by ThrPn1, then the text.
    void message_data()
    {
        QTest::addColumn<int>("pn1");
        QTest::addColumn<int>("beeps");
        QTest::newRow("silent") << 0 << 0;
        QTest::newRow("one beep") << 1 << 1;
        // ThrPn1 1 gives one beep, while 2 gives three.
        QTest::newRow("three beeps") << 2 << 3;
    }
    void message()
    {
        QFETCH(int, pn1);
        QFETCH(int, beeps);
        Session s;
        WinMain& w = s.create();
        // CoopThread runs the lambda as a worker. Kind 0 posts a message, and its text reaches the
        // platform as a plain message.
        CoopThread worker([&] { w.PostRequest(0, pn1, QStringLiteral("Carte illisible.")); });
        const int before = s.platform->sounds.beeps;
        QVERIFY(worker.start());
        QTRY_COMPARE_WITH_TIMEOUT(s.platform->dialogs.plainMessages, QStringList{QStringLiteral("Carte illisible.")}, merovant_test::kArrivesMs);
        QCOMPARE(s.platform->sounds.beeps - before, beeps);
        // After a message, ThrPn1 still holds the posted value.
        QCOMPARE(w.ThrPn1, pn1);
    }

    // A worker's question: beeps and icon from ThrPn1, captions from ThrPt2,
    // and the pressed button comes back to the worker.
    void question_data()
    {
        QTest::addColumn<int>("pn1");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<DialogIcon>("icon");
        QTest::addColumn<QStringList>("buttons");
        // ThrPn1 3 means a Caution icon and three beeps, 1 and 2 a Note and one beep, 0 no beep.
        // The captions, split on tabs, fill action, cancel and alternate in that order, and any
        // that are missing stay empty.
        QTest::newRow("caution, three buttons")
            << 3 << "Importer\tAnnuler\tPasser" << 3 << 3 << DialogIcon::Caution
            << QStringList{"Importer", "Annuler", "Passer"};
        QTest::newRow("note, one beep") << 1 << "Oui\tNon" << 2 << 1 << DialogIcon::Note
                                        << QStringList{"Oui", "Non", ""};
        QTest::newRow("note for 2, one beep") << 2 << "Oui\tNon" << 1 << 1 << DialogIcon::Note
                                              << QStringList{"Oui", "Non", ""};
        QTest::newRow("no beep, icon as given") << 0 << "Ok" << 1 << 0 << DialogIcon::Note
                                                << QStringList{"Ok", "", ""};
        // Answer 0, a box closed without pressing a button, is passed back unchanged.
        QTest::newRow("closed without a button") << 0 << "Ok" << 0 << 0 << DialogIcon::Note
                                                 << QStringList{"Ok", "", ""};
    }
    void question()
    {
        QFETCH(int, pn1);
        QFETCH(QString, captions);
        QFETCH(int, answer);
        QFETCH(int, beeps);
        QFETCH(DialogIcon, icon);
        QFETCH(QStringList, buttons);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        s.platform->dialogs.answers = {answer};
        // -99 must still be there while the worker is paused, which shows that the answer is read
        // only after resume.
        int got = -99;
        CoopThread worker([&] { got = w.PostRequest(1, pn1, QStringLiteral("Importer la liste ?"), captions); });
        const int before = s.platform->sounds.beeps;
        QVERIFY(worker.start());
        QTRY_COMPARE_WITH_TIMEOUT(s.platform->dialogs.boxes.size(), 1, merovant_test::kArrivesMs);
        const auto& box = s.platform->dialogs.boxes[0];
        QCOMPARE(box.text, QStringLiteral("Importer la liste ?"));
        QCOMPARE(box.icon, icon);
        QCOMPARE(QStringList({box.action, box.cancel, box.alternate}), buttons);
        QCOMPARE(s.platform->sounds.beeps - before, beeps);
        // The pressed button's number is stored in ThrPn1 for the worker to read once it resumes.
        QCOMPARE(w.ThrPn1, answer);
        // The dispatcher resumes the window's own jobs; this stand-in job is
        // resumed here the same way and reads its answer.
        QTRY_COMPARE_WITH_TIMEOUT(worker.state(), CoopThread::State::Paused, merovant_test::kArrivesMs);
        QCOMPARE(got, -99);
        worker.resume();
        QTRY_COMPARE_WITH_TIMEOUT(worker.state(), CoopThread::State::NotRunning, merovant_test::kArrivesMs);
        QCOMPARE(got, answer);
    }

    // Requests posted one right after the other are all performed, in order.
    void backToBack_data()
    {
        QTest::addColumn<bool>("fromWorkers");
        QTest::newRow("two workers") << true;
        QTest::newRow("user-interface thread") << false;
    }
    void backToBack()
    {
        QFETCH(bool, fromWorkers);
        Session s;
        WinMain& w = s.create();
        // Whether they come from two workers or from two direct posts on the user-interface
        // thread, both requests must reach the user in posting order.
        CoopThread first([&] { w.PostRequest(0, 0, QStringLiteral("premier")); });
        CoopThread second([&] { w.PostRequest(0, 0, QStringLiteral("second")); });
        if (fromWorkers) {
            QVERIFY(first.start());
            QVERIFY(second.start());
        } else {
            w.PostRequest(0, 0, QStringLiteral("premier"));
            w.PostRequest(0, 0, QStringLiteral("second"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.platform->dialogs.plainMessages,
                     QStringList({QStringLiteral("premier"), QStringLiteral("second")}), merovant_test::kArrivesMs);
        // A short extra wait checks that no repeated message follows.
        QTest::qWait(20);
        QCOMPARE(s.platform->dialogs.plainMessages.size(), 2);
    }

    // After a request a paused job is resumed, except after "list built" (3)
    // and "job finished" (5), whose posters end rather than wait. The error
    // kinds say so in a plain box.
    void resumeRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pn1");
        QTest::addColumn<QString>("pt1");
        QTest::addColumn<bool>("resumed");
        QTest::addColumn<QStringList>("messages");
        // The error texts begin with this head. Kind 2 adds a period and its reason, while the
        // undefined kind 9 lists ThrNo, ThrPn1 and the quoted text.
        const QString head = QStringLiteral("Error ! Please contact the authors, TimerThr");
        // -5 also serves the list job once resumed: its run ends quietly.
        QTest::newRow("0 message") << 0 << -5 << "Bonjour" << true << QStringList{"Bonjour"};
        QTest::newRow("2 reserved") << 2 << -5 << "" << true
                                    << QStringList{head + "." + kEol + "ThrNo = 2 shouldn't be used !"};
        QTest::newRow("3 list built") << 3 << -5 << "" << false << QStringList{};
        QTest::newRow("4 reselect the open card") << 4 << -5 << "" << true << QStringList{};
        QTest::newRow("5 job finished, list kept") << 5 << -5 << "NePasRefaireListe" << false << QStringList{};
        QTest::newRow("5 job finished, unknown follow-up") << 5 << -5 << "Autre" << false << QStringList{};
        QTest::newRow("6 debugging check") << 6 << -5 << "Filtrer" << true << QStringList{};
        QTest::newRow("7 cards loaded") << 7 << -5 << "" << true << QStringList{};
        QTest::newRow("8 before a folder change") << 8 << -5 << "" << true << QStringList{};
        QTest::newRow("9 undefined") << 9 << -5 << "x" << true
                                     << QStringList{head + kEol + "ThrNo 9" + kEol + "ThrPn1 = -5" + kEol + "'x'" +
                                                    kEol + "Which Case ?"};
    }
    void resumeRule()
    {
        QFETCH(int, kind);
        QFETCH(int, pn1);
        QFETCH(QString, pt1);
        QFETCH(bool, resumed);
        QFETCH(QStringList, messages);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // A list run set up and started, its job waiting for an earlier request.
        w.StartListRun(QStringLiteral("Normal"), false);
        // Pausing by hand leaves the list job in the state a poster leaves it in, so the handling
        // of the request decides whether it runs on.
        w.ThreadFaireListe.pause();
        QCOMPARE(w.ThreadFaireListe.state(), CoopThread::State::Paused);

        w.PostRequest(kind, pn1, pt1);
        // The dispatcher timer stopping marks the request as handled.
        QTRY_VERIFY_WITH_TIMEOUT(!w.TimerThr.isActive(), merovant_test::kArrivesMs);
        QCOMPARE(s.platform->dialogs.plainMessages.size(), messages.size());
        if (resumed) {
            QVERIFY(w.ThreadFaireListe.state() != CoopThread::State::Paused);
            QVERIFY(s.waitIdle()); // the resumed job runs to its end
        } else {
            QTest::qWait(50);
            QCOMPARE(w.ThreadFaireListe.state(), CoopThread::State::Paused);
        }
        // The texts are compared only when the counts agree; the count check above already reports
        // any difference in number.
        if (messages.size() == s.platform->dialogs.plainMessages.size())
            QCOMPARE(s.platform->dialogs.plainMessages, messages);
    }

    // What the list-built request does about the events window.
    void listFollowUp_data()
    {
        QTest::addColumn<int>("pn1");
        QTest::addColumn<bool>("eventsOpen");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        // -3 refreshes an open events window, and -4 refreshes it at today or opens it when
        // closed. -5 does nothing, and any other code is reported in a plain box.
        QTest::newRow("-3, events open: refreshed") << -3 << true << QStringList{"FaireListeEvnts(0)"} << QStringList{};
        QTest::newRow("-3, events closed") << -3 << false << QStringList{} << QStringList{};
        QTest::newRow("-4, events open: refreshed at today") << -4 << true << QStringList{"FaireListeEvnts(1)"}
                                                             << QStringList{};
        QTest::newRow("-4, events closed: opened") << -4 << false << QStringList{"showEvents"} << QStringList{};
        QTest::newRow("-5") << -5 << true << QStringList{} << QStringList{};
        QTest::newRow("unknown code") << 7 << true << QStringList{}
                                      << QStringList{QStringLiteral("Error ! Please contact the authors, TimerThr.") +
                                                     kEol + QStringLiteral("ThrNo = 5 : ThrPn1 = 7")};
    }
    void listFollowUp()
    {
        QFETCH(int, pn1);
        QFETCH(bool, eventsOpen);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        Session s;
        WinMain& w = s.create();
        Companions c;
        c.install(w);
        c.events = eventsOpen;
        // Set as a finished job leaves them, so the test can see the handling reset ProcessEnCours
        // and ArretUrg and raise DrapMenu.
        w.ProcessEnCours = true;
        Fncts::ArretUrg = true;
        w.PostRequest(3, pn1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.TimerThr.isActive(), merovant_test::kArrivesMs);
        QCOMPARE(c.calls, calls);
        QCOMPARE(s.platform->dialogs.plainMessages, messages);
        QVERIFY(Fncts::DrapMenu);
        QVERIFY(!w.ProcessEnCours);
        QVERIFY(!Fncts::ArretUrg);
        // After the job, the filter button's caption is back to Filtrer.
        QCOMPARE(w.PushButtFiltr()->text(), Localisation::Btn_Filtrer());
    }

    // "Tout-Relancer" after a change of database folder: the table is emptied,
    // the load runs again on the new folder and lists its cards.
    void reloadAnotherFolder()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // The new folder holds Beta and Gamma only, so the reload must list two cards.
        const QString other = s.database(QStringLiteral("Autre"), kCards.mid(1, 2));
        AppProps().DossBdD = other;
        // As the preferences-change job leaves things when it posts.
        w.ProcessEnCours = true;
        Fncts::DrapMenu = false;
        // TabMemRechNoF is left non-empty, and the set-up of the new list reports this as an
        // inconsistency and clears it.
        w.TabMemRechNoF = {0, 1};
        QTest::keyClicks(w.CherchField()->edit(), QStringLiteral("lyon"));
        // Kind 5 with the follow-up text Tout-Relancer starts the whole reload on the folder now
        // in DossBdD.
        w.PostRequest(5, -5, QStringLiteral("Tout-Relancer"));
        QVERIFY(s.waitIdle());
        QCOMPARE(w.FinFiches, 1);
        QCOMPARE(w.listModel().LastIndex(), 1);
        QStringList listed = {w.T.CP_NomFich.value(w.listModel().CardOfRow(0)),
                              w.T.CP_NomFich.value(w.listModel().CardOfRow(1))};
        listed.sort();
        QCOMPARE(listed, QStringList({"Beta", "Gamma"}));
        QVERIFY(w.TabMemRechNoF.isEmpty());
        QCOMPARE(w.LabelEtatListe()->text(), QStringLiteral("2 / 2     Années CA : 2026 - 2025"));
        // The old search text is gone with the old folder; the leftover
        // listed cards are reported as the inconsistency they are.
        QCOMPARE(w.CherchField()->text(), QString());
        QCOMPARE(s.platform->dialogs.plainMessages,
                 QStringList{QStringLiteral("Error ! Please contact the authors, InitRecherche.") + kEol +
                             QStringLiteral("TabMemRechNoF should be empty !")});
    }

    // A list rebuilt after a preferences change or an import starts from the
    // default search, not from what the field held, and shows the stop caption
    // while it filters.
    void rebuiltListStartsFromTheDefaultSearch()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        QTest::keyClicks(w.CherchField()->edit(), QStringLiteral("lyon"));
        w.ProcessEnCours = true;
        Fncts::DrapMenu = false;
        // Kind 5 with InitFiltr-RefaireListe rebuilds the list. The field is cleared and all four
        // cards come back.
        w.PostRequest(5, -3, QStringLiteral("InitFiltr-RefaireListe"));
        QVERIFY(s.waitIdle());
        QCOMPARE(w.CherchField()->text(), QString());
        QCOMPARE(w.listModel().LastIndex(), 3);
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList());

        // A run that filters shows "Arrêter" from its set-up on.
        if (!w.ChBoxRech(2)->isChecked())
            QTest::mouseClick(w.ChBoxRech(2), Qt::LeftButton, {}, QPoint(6, w.ChBoxRech(2)->height() / 2));
        QTest::keyClicks(w.CherchField()->edit(), QStringLiteral("lyon"));
        w.ProcessEnCours = true;
        Fncts::DrapMenu = false;
        // InitRecherche(true, Normal, false) sets up a run and returns true here, and the button
        // already reads Arrêter.
        QVERIFY(w.InitRecherche(true, QStringLiteral("Normal"), false));
        QCOMPARE(w.PushButtFiltr()->text(), Localisation::Btn_Arreter());
        // The flags are restored so that the session ends in the idle state.
        w.ProcessEnCours = false;
        Fncts::DrapMenu = true;
    }
};
MEROVANT_TEST(TestWinMainDispatcher)

// ---------------------------------------------------------------------------
// The search controls driven as a user would.
class TestWinMainSearch : public QObject {
    Q_OBJECT

    static QStringList listedNames(Session& s)
    {
        // Names of the listed cards, sorted so that row order does not matter.
        QStringList names;
        for (int r = 0; r <= s.window->listModel().LastIndex(); ++r)
            names << s.window->T.CP_NomFich.value(s.window->listModel().CardOfRow(r));
        names.sort();
        return names;
    }

private Q_SLOTS:
    void textInChosenFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("listed");
        // The box index chooses the single field searched. Going by these rows, box 0 matches the
        // establishment name regardless of case, box 2 the town and box 3 the country.
        QTest::newRow("town") << "lyon" << 2 << QStringList{"Beta"};
        QTest::newRow("name, any case") << "GMBH" << 0 << QStringList{"Gamma"};
        QTest::newRow("country") << "France" << 3 << QStringList{"Alpha", "Beta"};
        QTest::newRow("nowhere") << "Tokyo" << 2 << QStringList{};
    }
    void textInChosenFields()
    {
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(QStringList, listed);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // Every box other than box is unticked and box alone is ticked, each by a real click.
        for (int i = 0; i < 10; ++i)
            if (w.ChBoxRech(i)->isChecked() != (i == box))
                QTest::mouseClick(w.ChBoxRech(i), Qt::LeftButton, {}, QPoint(6, w.ChBoxRech(i)->height() / 2));
        QTest::keyClicks(w.CherchField()->edit(), text);
        QTest::keyClick(w.CherchField()->edit(), Qt::Key_Return);
        QVERIFY(s.waitIdle());
        QCOMPARE(listedNames(s), listed);
        // Return runs the search without making it a recent one.
        QVERIFY(!w.CherchField()->recentItems().contains(text));
        // The first three space-separated parts of the label, for example "1 / 4".
        QCOMPARE(w.LabelEtatListe()->text().section(QLatin1Char(' '), 0, 2),
                 QString::number(listed.size()) + QStringLiteral(" / 4"));
    }

    // Shift or Control keeps the listed cards and wins over Alt, which narrows them.
    void filterButtonModes_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("mode");
        QTest::newRow("no key") << false << false << false << "Normal";
        QTest::newRow("shift") << true << false << false << "Union";
        QTest::newRow("control") << false << true << false << "Union";
        QTest::newRow("alt") << false << false << true << "Intersection";
        QTest::newRow("shift and alt") << true << false << true << "Union";
        QTest::newRow("control and alt") << false << true << true << "Union";
    }
    void filterButtonModes()
    {
        QFETCH(bool, shift);
        QFETCH(bool, ctrl);
        QFETCH(bool, alt);
        QFETCH(QString, mode);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // The modifier keys come from the platform's key state rather than from the click event,
        // so they are set there before the click.
        s.platform->keys.shiftDown = shift;
        s.platform->keys.ctrlDown = ctrl;
        s.platform->keys.altDown = alt;
        QTest::mouseClick(w.PushButtFiltr(), Qt::LeftButton);
        // The last entry of TabMemRechNoF in the search criteria holds the mode the click chose.
        QCOMPARE(w.CritRech().TabMemRechNoF.value(w.CritRech().TabMemRechNoF.size() - 1), mode);
        QVERIFY(s.waitIdle());
    }

    void filterMenuItems()
    {
        Session s;
        WinMain& w = s.create();
        // The menu is built on demand and owned here through unique_ptr. Each action carries its
        // tag in its data.
        std::unique_ptr<QMenu> menu(w.PushButtFiltr_ConstructContextualMenu());
        QStringList captions, tags;
        for (QAction* a : menu->actions()) {
            captions << a->text();
            tags << a->data().toString();
        }
        QCOMPARE(captions, (QStringList{"Filtrer ⋃", "Filtrer ⋂", "Filtrer", "Réinitialiser les popups",
                                        "Réinitialiser les cases à cocher et les segments"}));
        QCOMPARE(tags, (QStringList{"Union", "Intersection", "Normal", "ResetPopUp", "ResetChboxSeg"}));
    }

    // Escape during a job asks it to stop, once, with the stop sound.
    void escapeStopsAJob()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        QTest::keyClick(&w, Qt::Key_Escape); // idle: nothing to stop
        QVERIFY(!Fncts::ArretUrg);
        // Also a job whose filter button stays disabled (the start-up load).
        w.ProcessEnCours = true;
        w.PushButtFiltr()->setEnabled(false);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(Fncts::ArretUrg);
        // Stopping plays the sound named Zoum. A second Escape while the stop is pending plays
        // nothing more.
        QCOMPARE(s.platform->sounds.played, QStringList{"Zoum"});
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(s.platform->sounds.played.size(), 1);
        // Reset by hand so that the session's end finds no job running and no stop pending.
        w.ProcessEnCours = false;
        Fncts::ArretUrg = false;
    }

    // Internal inconsistencies of the search controls are told, and the
    // action goes on as far as it safely can.
    void inconsistenciesReported_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lastRow"); // of the list afterwards
        // neither: both flags are down when the filter is used, with a beep. stop: ArretUrg is
        // left up. idle: InitRecherche is called with the menu flag up, which leaves the list
        // empty.
        QTest::newRow("filter while neither idle nor busy")
            << "neither" << QStringLiteral("Error ! Please contact the authors, PushButtFiltr") + kEol +
                                QStringLiteral("ProcessEnCours and DrapMenu are False at the same time !")
            << 3;
        QTest::newRow("stop request left over") << "stop"
                                                << QStringLiteral("Error ! Please contact the authors.") + kEol +
                                                       QStringLiteral("PushButtFiltr, ArretUrg should be False.")
                                                << 3;
        QTest::newRow("set-up while idle") << "idle"
                                           << QStringLiteral("Error ! Please contact the authors, InitRecherche.") +
                                                  kEol + QStringLiteral("DrapMenu should be False !")
                                           << -1;
    }
    void inconsistenciesReported()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(int, lastRow);
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        if (state == QLatin1String("neither")) {
            Fncts::DrapMenu = false;
            w.ActButtFiltr();
            QCOMPARE(s.platform->sounds.beeps, 1);
            Fncts::DrapMenu = true;
        } else if (state == QLatin1String("stop")) {
            Fncts::ArretUrg = true;
            w.ActButtFiltr();
        } else {
            w.InitRecherche(false, QStringLiteral("Normal"), false);
        }
        QCOMPARE(s.platform->dialogs.plainMessages, QStringList{message});
        // After each report the work goes on and the session becomes idle again, with ArretUrg
        // cleared.
        QVERIFY(s.waitIdle());
        QCOMPARE(w.listModel().LastIndex(), lastRow);
        QVERIFY(!Fncts::ArretUrg);
    }

    // A recent search picked from the field's menu becomes the text; only the
    // user starts the run.
    void recentSearchChosen()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        w.CherchField()->setRecentItems({QStringLiteral("lyon"), QStringLiteral("paris")});
        // Emitting recentChosen acts as picking from the field's menu.
        Q_EMIT w.CherchField()->recentChosen(QStringLiteral("paris"));
        QCOMPARE(w.CherchField()->text(), QStringLiteral("paris"));
        QVERIFY(Fncts::DrapMenu);
        QVERIFY(!w.ProcessEnCours);
        // The list keeps its four rows, so picking alone started no run, and the recent items are
        // unchanged.
        QCOMPARE(w.listModel().LastIndex(), 3);
        QCOMPARE(w.CherchField()->recentItems(), (QStringList{"lyon", "paris"}));
    }

    // Closing while the field holds a GPS search saves the boxes as the user
    // ticked them, never their half-checked look.
    void gpsSearchAtQuitKeepsTheTickedBoxes()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        for (int i = 0; i < 10; ++i)
            if (w.ChBoxRech(i)->isChecked() != (i == 2))
                QTest::mouseClick(w.ChBoxRech(i), Qt::LeftButton, {}, QPoint(6, w.ChBoxRech(i)->height() / 2));
        // insert sets the text without key events. A text starting with ⌖ makes box 0 look
        // half-checked.
        w.CherchField()->edit()->insert(QStringLiteral("⌖45,5:100"));
        QCOMPARE(w.ChBoxRech(0)->checkState(), Qt::PartiallyChecked);
        w.close();
        // Rech CheckBoxs holds ten tab-separated True or False words, and only box 2, the one the
        // user ticked, is True.
        QStringList expected(10, QStringLiteral("False"));
        expected[2] = QStringLiteral("True");
        QCOMPARE(s.savedPref(QStringLiteral("Rech CheckBoxs")), expected.join(QLatin1Char('\t')));
        QCOMPARE(s.savedPref(QStringLiteral("Rech Texte")).section(QLatin1Char('\t'), 0, 0),
                 QStringLiteral("⌖45,5:100"));
        QTRY_COMPARE_WITH_TIMEOUT(s.quitCalls, 1, merovant_test::kArrivesMs);
    }

    // The GPS button writes a radius search around the clipboard's point, or
    // around the default point when the clipboard holds none.
    void gpsButton_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        // The clipboard point "45.76404, 4.83566" is written without the space, followed by :200.
        // Text that holds no point gives the default point instead.
        QTest::newRow("point on the clipboard") << "45.76404, 4.83566" << "⌖45.76404,4.83566:200";
        QTest::newRow("no point") << "bonjour" << "⌖48.85811,2.29442:200";
    }
    void gpsButton()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        Session s;
        QVERIFY(s.startWithCards());
        s.platform->clipboard.content = clipboard;
        QTest::mouseClick(s.window->findChild<QPushButton*>(QStringLiteral("PushButtChGps")), Qt::LeftButton);
        QCOMPARE(s.window->CherchField()->text(), field);
    }
};

MEROVANT_TEST(TestWinMainSearch)

// The File menu's GPS commands reach the card table through the window: the
// export takes the selected rows from the top, the detection every card.
class TestWinMainGeoMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportTakesTheSelectedRowsInListOrder()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // Only Beta gets a GPS point, so it is the single placemark in the file even though Alpha
        // and Gamma are selected too.
        w.T.CPEtsGps[s.cardNo(QStringLiteral("Beta"))] = QStringLiteral("\t45.76000,4.84000");
        w.listSelection().SetSelected(s.rowOf(QStringLiteral("Gamma")), true);
        w.listSelection().SetSelected(s.rowOf(QStringLiteral("Beta")), true);
        // The rows are selected in the order Gamma, Beta, Alpha. The second box ends with the
        // establishments that have no point, Alpha SA then Gamma GmbH, in that order whatever the
        // order of selection.
        w.listSelection().SetSelected(s.rowOf(QStringLiteral("Alpha")), true);
        const QString path = s.folder(QStringLiteral("out")) + QStringLiteral("/Carte.kml");
        s.platform->dialogs.answers = {1, 2}; // all establishments; no copy
        s.platform->dialogs.paths = {path};
        AppMenus().action(QStringLiteral("FichierExpKml"))->trigger();
        QCOMPARE(s.platform->dialogs.boxes.size(), 2);
        QCOMPARE(s.platform->dialogs.boxes.at(1).text.section(QStringLiteral("\n \n"), 1),
                 QStringLiteral(" • Alpha SA\n • Gamma GmbH"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray kml = f.readAll();
        // KML coordinates are longitude then latitude, so the stored 45.76000,4.84000 is written
        // as 4.84000,45.76000.
        QVERIFY(kml.contains("<name>Beta SARL</name>"));
        QVERIFY(kml.contains("<coordinates>4.84000,45.76000</coordinates>"));
        QVERIFY(Fncts::DrapMenu);
    }

    void detectionLooksAtEveryCard()
    {
        Session s;
        QVERIFY(s.startWithCards());
        WinMain& w = *s.window;
        // Alpha and Delta get the same number, written with and without spaces, so the detection
        // must compare them in the spaceless form.
        w.T.CPPersTel[s.cardNo(QStringLiteral("Alpha"))] = QStringLiteral("\t01 02 03 04 05");
        w.T.CPPersTel[s.cardNo(QStringLiteral("Delta"))] = QStringLiteral("\t0102030405");
        s.platform->dialogs.answers = {1};
        AppMenus().action(QStringLiteral("FichierDetectDbl"))->trigger();
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        // The box ends with Delta, Alpha and the shared number in its spaceless form, each
        // followed by a tab.
        QVERIFY(s.platform->dialogs.boxes.at(0).text.endsWith(QStringLiteral("Delta\tAlpha\t0102030405\t")));
    }
};

MEROVANT_TEST(TestWinMainGeoMenus)
#include "tst_winmain.moc"
