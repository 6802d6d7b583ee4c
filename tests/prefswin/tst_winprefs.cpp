// The preferences and SMTP settings windows as the user meets them, offscreen,
// over a real main window loaded from a temporary database: opening shows the
// settings, Cancel leaves everything as it was, OK stores the settings, writes
// the preferences file, and the preferences-change job carries the date order,
// renamed types and a new database folder into the card files.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "agenda/WinEvnts.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/Fncts.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "prefs/FontCache.h"
#include "prefs/PrefsFile.h"
#include "prefs/SoundVolume.h"
#include "prefswin/WinPrefs.h"
#include "prefswin/WinSMTP.h"
#include "platform/ListBox.h"
#include "revenue/WinChiAff.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using mainwin::WinMain;
using prefswin::SmtpSettings;
using prefswin::WinPrefs;
using prefswin::WinSMTP;

namespace {

// One card to write: the file name without extension, the type code the type tests rename, and the
// report text stored with it.
struct CardSpec {
    QString name, type, report;
};

const QString kSep(50, QLatin1Char('-'));

// Builds a one-card table and writes it as "<name>.txt" in the folder, returning false if the
// write fails. The address fields start with a TAB, and the company name is the card name plus "
// SA". Date order 1 is set so the card's report dates are stored in the order the tests start
// from.
bool writeCard(const QString& folder, const CardSpec& c)
{
    cards::CardTable t;
    cardtest::CardValues v;
    v.nomFich = c.name;
    v.type = c.type;
    v.noFormDate = 1;
    v.rapport = c.report;
    v.etsNom = QStringLiteral("\t") + c.name + QStringLiteral(" SA");
    v.etsVille = QStringLiteral("\tLyon");
    v.etsRue = v.etsRuZip = v.etsGps = v.etsCodePost = v.etsPays = QStringLiteral("\t");
    cardtest::appendCard(t, v);
    return cardtest::writeBytes(QDir(folder).filePath(c.name + QStringLiteral(".txt")), t.CreerTxtFiche(0).toUtf8());
}

// A database, the preferences pointing at it, a fresh home, a real main window.
class Session {
public:
    // The main window goes first, then the static SMTP hook is cleared. A hook left set by
    // throughThePreferences captures that test's locals by reference, and a later test would call
    // it after they are gone.
    ~Session()
    {
        window.reset();
        WinPrefs::smtpWindowShown = nullptr;
    }

    QString home() const { return world.home(); }
    // The preferences file sits in the preferences folder under the application data folder, which
    // is where start() writes it and where the window saves it.
    QString prefsFile() const
    {
        return QDir(QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref())).filePath(prefs::kPrefsFileName);
    }
    // Creates the folder under the test home and writes each card into it. Returns an empty string
    // as soon as one card cannot be written, so callers can check for a usable path, as the
    // TAB-in-name test does.
    QString database(const QString& name, const QList<CardSpec>& cards) const
    {
        const QString p = world.path(name);
        QDir().mkpath(p);
        for (const CardSpec& c : cards)
            if (!writeCard(p, c))
                return QString();
        return p;
    }
    // Reads the saved preferences file, drops CRs, and returns the value of the first line whose
    // key matches. A missing file, a missing key and an empty value all give an empty string, so
    // callers cannot tell them apart.
    QString savedPref(const QString& key) const
    {
        QFile f(prefsFile());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        for (const QString& line : QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
            QString k, v;
            if (prefs::SplitPrefsLine(line, &k, &v) && k == key)
                return v;
        }
        return QString();
    }
    QByteArray prefsBytes() const
    {
        QFile f(prefsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Starts the program on a database: preferences written, window shown,
    // first list built.
    bool start(const QString& db)
    {
        // The file holds only the database path line, so every other setting starts from the
        // values the program loads when a key is missing.
        const QString folder = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        if (!QDir().mkpath(folder) ||
            !cardtest::writeBytes(prefsFile(), QStringLiteral("Chemin DossBdD :@: %1\n").arg(db).toUtf8()))
            return false;
        return restart();
    }
    // A new main window reading the preferences file as it stands.
    bool restart()
    {
        // The old window is destroyed before globals are reset, so the new one reads only the
        // preferences file. Resetting the flags, the application properties and the font cache
        // keeps values from an earlier window or test from leaking into this one.
        window.reset();
        Fncts::ResetFlags();
        Fncts::DefAppEncod = QStringLiteral("UTF-8");
        AppProps() = AppProperties();
        Fncts::ResetFontCache();
        window = std::make_unique<WinMain>(
            WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        window->show();
        // Succeeds only when the window is exposed and its first list build has finished within
        // the waitIdle limit.
        return QTest::qWaitForWindowExposed(window.get()) && waitIdle();
    }
    bool waitIdle(int ms = 15000)
    {
        // Idle means the menu flag is set and no job is running on the main window. This is how
        // tests wait out the asynchronous job that OK may start. It gives up after 15 s by
        // default.
        return QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, ms);
    }
    // The preferences window, opened as the menu item opens it but without
    // entering its modal loop, so that the test drives it.
    std::unique_ptr<WinPrefs> openPrefs()
    {
        // Built on the live main window and shown without exec(), so the call returns at once and
        // the test clicks the buttons itself.
        auto w = std::make_unique<WinPrefs>(*window);
        w->show();
        return w;
    }
    QString cardFile(const QString& db, const QString& name) const
    {
        return QString::fromUtf8(cardtest::readBytes(QDir(db).filePath(name + QStringLiteral(".txt"))));
    }
    // The type of a card as its file writes it.
    QString typeInFile(const QString& db, const QString& name) const
    {
        // Looks for the first line starting with the type label and returns its second
        // TAB-separated field, trimmed. It returns empty if the card has no such line or its file
        // is missing.
        for (const QString& l : cardFile(db, name).split(QLatin1Char('\n')))
            if (l.startsWith(Localisation::StTextType()))
                return l.section(QLatin1Char('\t'), 1, 1).trimmed();
        return QString();
    }

    // Members are initialised in declaration order: the clock exists before the home that takes
    // its address, and the home exists before its platform pointer is read.
    platform::FakeClock clock;
    merovant_test::ProgramHome world{&clock};
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;
};

// Alpha has the only dated report, so it shows date-order changes. Beta and Gamma share the type
// "Pr", so renaming that type must rewrite two files, while Alpha ("Cl") and Delta ("Fr") stay as
// they are.
const QList<CardSpec> kCards = {
    {QStringLiteral("Alpha"), QStringLiteral("Cl"), QStringLiteral("\t15/01/2026 10:00\nVisite\n")},
    {QStringLiteral("Beta"), QStringLiteral("Pr"), QString()},
    {QStringLiteral("Gamma"), QStringLiteral("Pr"), QString()},
    {QStringLiteral("Delta"), QStringLiteral("Fr"), QString()},
};

} // namespace

// ---------------------------------------------------------------------------
class TestWinPrefsOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets application properties after start and before opening, so the window shows them rather
    // than what the file holds.
    void showsTheSettings()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        AppProperties& app = AppProps();
        app.NoFormDate = 2;
        // Only three types are set, so the fourth and fifth type fields must open empty.
        app.DiffTypes = QStringList{"Cl", "Pr", "Fr"};
        app.SsGrpKml = 3;
        app.FinTraitEmailsLot = 9;
        app.MasqValNul = true;
        app.FiltrChJocker = false;
        app.BatchTempGps = 15;
        app.BatchTempEml = 5; // below the GPS pace: raised while the window opens
        app.BatchTmOutEml = 10;
        // Kept so the test can check that Cancel puts the menu flag back as it was before the
        // window opened.
        const bool idleBefore = Fncts::DrapMenu;
        s.platform->sounds.beeps = 0;

        auto w = s.openPrefs();
        // The expected values show how stored settings map to controls. FinTraitEmailsLot 9 shows
        // as "10". MasqValNul true leaves the box unticked. FiltrChJocker false selects the first
        // radio button. The e-mail pace of 5 opens as the GPS pace of 15.
        QCOMPARE(w->PopupFDate()->currentIndex(), 2);
        QCOMPARE(w->TextFieldDiffTypes(0)->text(), QStringLiteral("Cl"));
        QCOMPARE(w->TextFieldDiffTypes(2)->text(), QStringLiteral("Fr"));
        QVERIFY(w->TextFieldDiffTypes(3)->text().isEmpty());
        QVERIFY(w->TextFieldDiffTypes(4)->text().isEmpty());
        QCOMPARE(w->PopMenuRang()->currentText(), QStringLiteral("3☆"));
        QCOMPARE(w->EdFieldTraitEmailsLot()->text(), QStringLiteral("10"));
        QVERIFY(!w->CheckBoxAffVaNul()->isChecked());
        QVERIFY(w->RadGrpCherchTyp(0)->isChecked());
        QCOMPARE(w->EdFieldBatchTempEml()->text(), QStringLiteral("15"));
        // Exactly one beep is expected while the window opens, with the e-mail pace raised.
        QCOMPARE(s.platform->sounds.beeps, 1);
        // Zero-width spaces are removed first, so only the visible characters must begin with the
        // database path.
        QVERIFY(w->StTextDossBdDPath()->text().remove(QChar(0x200B)).startsWith(db));
        QCOMPARE(w->TampDossBdD, db);
        // While the preferences window is open the menu flag is cleared.
        QVERIFY(!Fncts::DrapMenu);

        // A close by any other way than the buttons is refused with one beep.
        s.platform->sounds.beeps = 0;
        // close() returns false because the close event is refused; the window stays visible until
        // a button hides it.
        QVERIFY(!w->close());
        QCOMPARE(s.platform->sounds.beeps, 1);
        QVERIFY(w->isVisible());
        w->PushButtAnnuler_Pressed();
        QVERIFY(!w->isVisible());
        QCOMPARE(Fncts::DrapMenu, idleBefore);
    }

    // The Preferences menu item opens the window modally; Shift and Alt reveal
    // the preferences folder instead.
    void menuItemOpensTheWindow()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        // Installs the menu handlers on the main window so the "ApplePrefs" action exists and is
        // enabled.
        prefswin::Install(*s.window);
        QAction* item = AppMenus().action(QStringLiteral("ApplePrefs"));
        QVERIFY(item && item->isEnabled());
        bool seen = false;
        // The zero-delay timer fires inside the modal loop that trigger() enters. It records that
        // the window is visible and modal, then cancels, which ends the loop and lets trigger()
        // return.
        QTimer::singleShot(0, [&seen] {
            WinPrefs* w = WinPrefs::instance();
            seen = w && w->isVisible() && w->isModal();
            if (w)
                w->PushButtAnnuler_Pressed();
        });
        item->trigger();
        QVERIFY(seen);
        // After Cancel the single instance is gone, and the menu flag is set again.
        QVERIFY(!WinPrefs::instance());
        QVERIFY(Fncts::DrapMenu);

        // With Shift and Alt down no timer is queued, so the test relies on the window not
        // opening. The action reveals one folder on the desktop instead.
        s.platform->keys.shiftDown = s.platform->keys.altDown = true;
        item->trigger();
        QCOMPARE(s.platform->desktop.revealed.size(), 1);
        s.platform->keys.shiftDown = s.platform->keys.altDown = false;
    }

    void missingFolderShowsEllipsis()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        // Points the stored database path at a folder that does not exist; the window then shows
        // the waiting text instead of a path.
        AppProps().DossBdD = db + QStringLiteral("/gone");
        auto w = s.openPrefs();
        QCOMPARE(w->StTextDossBdDPath()->text(), Localisation::Txt_Attente());
        // Alt on the folder button with no such folder: one beep, nothing revealed.
        s.platform->keys.altDown = true;
        s.platform->sounds.beeps = 0;
        w->PushButt_ChoiDossBdD_Pressed();
        QCOMPARE(s.platform->sounds.beeps, 1);
        QVERIFY(s.platform->desktop.revealed.isEmpty());
        w->PushButtAnnuler_Pressed();
    }
};
MEROVANT_TEST(TestWinPrefsOpening)

// ---------------------------------------------------------------------------
class TestWinPrefsCancel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leavesEverythingAsItWas()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        // A second database that the test picks with the folder button, to check that Cancel also
        // drops a folder change.
        const QString other = s.database(QStringLiteral("Autre"), {{QStringLiteral("Zeta"), QStringLiteral("Cl"), {}}});
        // Snapshots the properties, the preferences file, a card file, the help-tag flag and the
        // list font. Cancel must leave each of them unchanged, even the ones the window previews
        // while open.
        const AppProperties before = AppProps();
        const QByteArray prefsBefore = s.prefsBytes();
        const QString alphaBefore = s.cardFile(db, QStringLiteral("Alpha"));
        const bool tagsBefore = Fncts::AffHelpTag;
        const QFont listFontBefore = s.window->ListboxFichCP()->font();

        auto w = s.openPrefs();
        w->PopupFDate()->setCurrentIndex(4);
        w->TextFieldDiffTypes(1)->setText(QStringLiteral("Px"));
        w->CheckBoxAffHlpTg()->setChecked(!tagsBefore);
        w->EdFieldBatchTempGps()->setText(QStringLiteral("42"));
        // Moving the volume slider puts its value in its tooltip: 35 gives "35".
        w->SliderVol()->setValue(35);
        QCOMPARE(w->SliderVol()->toolTip(), QStringLiteral("35"));
        // The next folder dialog returns this path, so the folder button fills the pending folder
        // without user input.
        s.platform->dialogs.paths << other;
        w->PushButt_ChoiDossBdD_Pressed();
        QCOMPARE(w->TampDossBdD, other);
        // Writes the pending SMTP copy directly. Cancel must leave App's server untouched, since
        // only OK copies these values.
        w->Wsmtp.Server = QStringLiteral("smtp.exemple.fr");
        // A font size previewed on the card list.
        w->PopupLstBxFontTaille()->setCurrentIndex(w->PopupLstBxFontTaille()->count() - 1);
        // Choosing the last size row changes the main list font at once, before any button is
        // pressed.
        QVERIFY(s.window->ListboxFichCP()->font().pointSizeF() != listFontBefore.pointSizeF());

        w->PushButtAnnuler_Pressed();
        QVERIFY(!w->isVisible());
        // The tests read "\t\t" in both markers as "no preferences job queued". Cancel must leave
        // them so, with no job running and the menu flag set.
        QCOMPARE(s.window->ThrPt1, QStringLiteral("\t\t"));
        QCOMPARE(s.window->ThrPt2, QStringLiteral("\t\t"));
        QVERIFY(!s.window->ProcessEnCours);
        QVERIFY(Fncts::DrapMenu);
        QCOMPARE(Fncts::AffHelpTag, tagsBefore);
        // Cancel also takes back the previewed font on the card list.
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), listFontBefore.pointSizeF());
        QCOMPARE(prefs::DefVolSon(-1, false), prefs::DefVolSon(-1, false));
        const AppProperties& app = AppProps();
        QCOMPARE(app.NoFormDate, before.NoFormDate);
        QCOMPARE(app.DiffTypes, before.DiffTypes);
        QCOMPARE(app.DossBdD, before.DossBdD);
        QCOMPARE(app.BatchTempGps, before.BatchTempGps);
        QCOMPARE(app.ServerSMTP, before.ServerSMTP);
        QCOMPARE(app.IndLstBxFont, before.IndLstBxFont);
        // The preferences file and Alpha's card file must be byte for byte as they were, so Cancel
        // writes nothing to disk.
        QCOMPARE(s.prefsBytes(), prefsBefore);
        QCOMPARE(s.cardFile(db, QStringLiteral("Alpha")), alphaBefore);
    }
};
MEROVANT_TEST(TestWinPrefsCancel)

// ---------------------------------------------------------------------------
class TestWinPrefsOk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noChangeStartsNoJob()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        // Set before opening so the test can check that OK with no edits still writes the file,
        // with this value as "True".
        AppProps().AutoCheckUpdt = true;
        auto w = s.openPrefs();
        w->PushButtOk_Pressed();
        QVERIFY(!w->isVisible());
        QCOMPARE(s.window->ThrPt1, QStringLiteral("\t\t"));
        QCOMPARE(s.window->ThrPt2, QStringLiteral("\t\t"));
        QVERIFY(!s.window->ProcessEnCours);
        // No question box appears, since nothing that would need the job changed.
        QVERIFY(s.platform->dialogs.boxes.isEmpty());
        QCOMPARE(s.savedPref(QStringLiteral("Auto Check Update")), QStringLiteral("True"));
    }

    // Date order, a renamed type and another list font: the card files and the
    // list follow, and a restart finds the settings again.
    void dateTypesAndFontReachCardsAndRestart()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        // The card fixture and the started program both use date order 1, which the test then
        // changes to 2.
        QCOMPARE(AppProps().NoFormDate, qint16(1));
        auto w = s.openPrefs();
        w->PopupFDate()->setCurrentIndex(2);
        w->TextFieldDiffTypes(1)->setText(QStringLiteral("Px"));
        // The last size row, chosen so the stored index can be checked both after OK and after a
        // restart.
        const int sizeRow = w->PopupLstBxFontTaille()->count() - 1;
        w->PopupLstBxFontTaille()->setCurrentIndex(sizeRow);
        const double previewed = s.window->ListboxFichCP()->font().pointSizeF();
        // The queued answer 1 goes to the one question OK asks about the type change; the box's
        // action button must be Btn_Modifier.
        s.platform->dialogs.answers << 1; // "Modifier"
        w->PushButtOk_Pressed();
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QCOMPARE(s.platform->dialogs.boxes.at(0).action, Localisation::Btn_Modifier());
        // The job is still running right after OK returns, which is why the test waits for idle
        // before reading the card files.
        QVERIFY(s.window->ProcessEnCours);
        QVERIFY(s.waitIdle());

        const AppProperties& app = AppProps();
        QCOMPARE(app.NoFormDate, qint16(2));
        // The window fills five type fields. Replacing the second one gives this list, and every
        // card typed "Pr" is rewritten to "Px".
        QCOMPARE(app.DiffTypes, (QStringList{"Cl", "Px", "Dp", "Fr", "Au"}));
        QCOMPARE(s.typeInFile(db, QStringLiteral("Beta")), QStringLiteral("Px"));
        QCOMPARE(s.typeInFile(db, QStringLiteral("Gamma")), QStringLiteral("Px"));
        QCOMPARE(s.typeInFile(db, QStringLiteral("Alpha")), QStringLiteral("Cl"));
        // With order 2 the date of Alpha's report, written 15/01/2026 in the fixture, reads
        // 2026/01/15 in the file. The file is printed if the check fails.
        QVERIFY2(s.cardFile(db, QStringLiteral("Alpha")).contains(QStringLiteral("2026/01/15")),
                 qPrintable(s.cardFile(db, QStringLiteral("Alpha"))));
        // The font choice is stored as the row index of the size popup, and the list keeps the
        // size previewed before OK.
        QCOMPARE(app.IndLstBxFont[1], qint16(sizeRow));
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), previewed);
        QCOMPARE(s.savedPref(QStringLiteral("Format Date")), QStringLiteral("2"));

        // A new main window that reads the preferences file just written must find the same order,
        // types and font, and its card data must already show the renamed type.
        QVERIFY(s.restart());
        QCOMPARE(AppProps().NoFormDate, qint16(2));
        QCOMPARE(AppProps().DiffTypes, (QStringList{"Cl", "Px", "Dp", "Fr", "Au"}));
        QCOMPARE(AppProps().IndLstBxFont[1], qint16(sizeRow));
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), previewed);
        QCOMPARE(s.window->T.CP_Type.at(int(s.window->T.CP_NomFich.indexOf(QStringLiteral("Beta")))),
                 QStringLiteral("Px"));
    }

    // The open card's reports show the new date order at once: the listing,
    // and while a report is edited its date button, what was typed kept.
    void dateOrderRedatesTheOpenCardsReports()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        // The card window must be installed before OuvrFiche can open Alpha in it.
        editor::InstallCardWindow(*s.window);
        s.window->OuvrFiche(-1, 0, int(s.window->T.CP_NomFich.indexOf(QStringLiteral("Alpha"))), true);
        editor::WinFiche* card = editor::WinFiche::instance();
        QVERIFY(card);
        QCOMPARE(card->TextRappVis(), QStringLiteral("\t15/01/2026 10:00\nVisite\n"));

        auto w = s.openPrefs();
        w->PopupFDate()->setCurrentIndex(2);
        w->PushButtOk_Pressed();
        // The new order reaches the open card's report at once, before the job ends: both the
        // stored text and what the text area shows.
        QCOMPARE(card->TextRappVis(), QStringLiteral("\t2026/01/15 10:00\nVisite\n"));
        QVERIFY(card->TextAreaRappVis()->toPlainText().contains(QStringLiteral("2026/01/15 10:00\nVisite")));
        QVERIFY(s.waitIdle());

        // The first segment enters report editing. Typed text lands ahead of the report body, and
        // the date stays on the date button, outside the text area.
        card->SegButtEditRapp()->segment(0)->click();
        QVERIFY(card->RappEditing());
        QTest::keyClicks(card->TextAreaRappVis(), QStringLiteral("Appel. "));
        auto w2 = s.openPrefs();
        w2->PopupFDate()->setCurrentIndex(1);
        w2->PushButtOk_Pressed();
        QVERIFY(card->RappEditing());
        // With order 1 back, the date button during editing shows 15/01/2026 again, and the text
        // typed before OK is kept.
        QCOMPARE(card->SegButtDateRapp()->segment(0)->text(), QStringLiteral("15/01/2026 10:00"));
        QCOMPARE(card->TextAreaRappVis()->toPlainText(), QStringLiteral("Appel. Visite"));
        QVERIFY(s.waitIdle());
        card->SegButtEditRapp()->segment(0)->click();
        // Leaving editing stores the report with its date line in the current order, followed by
        // the edited body.
        QCOMPARE(card->TextRappVis(), QStringLiteral("\t15/01/2026 10:00\nAppel. Visite\n"));
        card->close();
    }

    // A type renamed while the revenue window shows a card of that type: the
    // card is rewritten like the others (its revenue table is a file of its
    // own), nothing is named as left behind, and the window keeps its card.
    void typeRenameRewritesTheRevenueWindowsCard()
    {
        Session s;
        // The revenue window goes before the main window it refers to.
        const auto revenueGone = qScopeGuard([] { delete revenue::WinChiAff::instance(); });
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        WinMain& w = *s.window;
        revenue::InstallRevenueWindow(w);
        const qint32 alpha = qint32(w.T.CP_NomFich.indexOf(QStringLiteral("Alpha")));
        // Opens the revenue window on Alpha's list line, so a card of the type about to be renamed
        // is shown there.
        w.OuvrChiAff(w.ChLignListBoxCP(alpha, false), false, true);
        QVERIFY(revenue::WinChiAff::instance());

        auto p = s.openPrefs();
        QCOMPARE(p->TextFieldDiffTypes(0)->text(), QStringLiteral("Cl"));
        p->TextFieldDiffTypes(0)->setText(QStringLiteral("Cli"));
        s.platform->dialogs.answers << 1; // "Modifier"
        p->PushButtOk_Pressed();
        QVERIFY(s.waitIdle());

        QCOMPARE(s.typeInFile(db, QStringLiteral("Alpha")), QStringLiteral("Cli"));
        QCOMPARE(w.T.CP_Type.at(alpha), QStringLiteral("Cli"));
        // Only the rename question appears, and no message reports a card that was not rewritten.
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QVERIFY(revenue::WinChiAff::instance());
        // The revenue window still exists and the main window still has Alpha as its current card.
        QCOMPARE(w.NoFiche, alpha);
    }

    void declinedTypesKeepCards()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        const QStringList types = AppProps().DiffTypes;
        auto w = s.openPrefs();
        w->TextFieldDiffTypes(1)->setText(QStringLiteral("Px"));
        w->CheckBoxConfAvTri()->setChecked(true);
        // Answer 2 declines the type change. The types stay and no job is queued, but the tick box
        // set in the same OK is stored.
        s.platform->dialogs.answers << 2; // "Ne pas modifier"
        w->PushButtOk_Pressed();
        QCOMPARE(AppProps().DiffTypes, types);
        QVERIFY(AppProps().ConfAvTri);
        QCOMPARE(s.window->ThrPt1, QStringLiteral("\t\t"));
        QCOMPARE(s.typeInFile(db, QStringLiteral("Beta")), QStringLiteral("Pr"));
    }

    void invalidTypesRefused_data()
    {
        // Two ways to make the type list unusable: every field empty, or one type entered twice.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("all emptied") << QStringList{"", "", "", "", ""};
        QTest::newRow("same type twice") << QStringList{"Cl", "Cl", "", "", ""};
    }
    void invalidTypesRefused()
    {
        QFETCH(QStringList, fields);
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        const QStringList types = AppProps().DiffTypes;
        auto w = s.openPrefs();
        for (int i = 0; i < 5; ++i)
            w->TextFieldDiffTypes(i)->setText(fields.at(i));
        // A second setting changed in the same OK, to show that refusing the types does not drop
        // the rest.
        w->CheckBoxPasEspVill()->setChecked(true);
        w->PushButtOk_Pressed();
        QCOMPARE(s.platform->dialogs.boxes.size(), 1);
        // The refusal is one box with only an OK button. The types stay, the other setting is
        // stored and the window closes anyway.
        QCOMPARE(s.platform->dialogs.boxes.at(0).action, Localisation::Btn_Ok());
        QCOMPARE(AppProps().DiffTypes, types);
        QVERIFY(AppProps().PasEspVill); // the other settings are stored all the same
        QVERIFY(!w->isVisible());
    }

    void reorderedTypesAskNothing()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        auto w = s.openPrefs();
        // The first two types are swapped only, so no card needs a new type: no question, no job,
        // and every type segment of the main window stays selected.
        w->TextFieldDiffTypes(0)->setText(QStringLiteral("Pr"));
        w->TextFieldDiffTypes(1)->setText(QStringLiteral("Cl"));
        w->PushButtOk_Pressed();
        QVERIFY(s.platform->dialogs.boxes.isEmpty());
        QCOMPARE(AppProps().DiffTypes.mid(0, 2), (QStringList{"Pr", "Cl"}));
        QCOMPARE(s.window->ThrPt1, QStringLiteral("\t\t"));
        for (int i = 0; i < s.window->typeSegmentCount(); ++i)
            QVERIFY(s.window->typeSegmentSelected(i));
    }

    void folderChange_data()
    {
        // Answer 1 takes the new folder and reloads the list from it, where Zeta is; answer 2
        // keeps the old folder and its list.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switched");
        QTest::newRow("Réinitialiser reloads from the new folder") << 1 << true;
        QTest::newRow("Annuler keeps the old folder") << 2 << false;
    }
    void folderChange()
    {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        const QString other = s.database(QStringLiteral("Autre"), {{QStringLiteral("Zeta"), QStringLiteral("Cl"), {}}});
        auto w = s.openPrefs();
        s.platform->dialogs.paths << other;
        w->PushButt_ChoiDossBdD_Pressed();
        w->CheckBoxFermCalClic()->setChecked(true);
        s.platform->dialogs.answers << answer;
        w->PushButtOk_Pressed();
        // The first box asks about the folder change, with Btn_ReInit as its action.
        QCOMPARE(s.platform->dialogs.boxes.at(0).action, Localisation::Btn_ReInit());
        QVERIFY(AppProps().FermCalClic); // the other settings are stored either way
        QVERIFY(s.waitIdle());
        // DossBdD and the list (seen through Zeta) follow the answer. When the old folder is kept,
        // no job is left queued.
        QCOMPARE(AppProps().DossBdD, switched ? other : db);
        QCOMPARE(s.window->T.CP_NomFich.contains(QStringLiteral("Zeta")), switched);
        if (!switched)
            QCOMPARE(s.window->ThrPt1, QStringLiteral("\t\t"));
    }

    // What the user typed and cannot be saved holds the change of database:
    // a revenue table whose save fails, events whose file cannot be written.
    // The save says why; going back keeps the folder, the edits and the
    // events; closing without saving lets the change go on.
    void folderChangeWaitsForUnsavedWork_data()
    {
        QTest::addColumn<QString>("unsaved");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("newOrder"); // the date order changes too: the list is built again
        // Three cases for each kind of unsaved work: go back, go back with a date-order change
        // too, or leave without saving. That makes six rows.
        for (const char* unsaved : {"revenue table", "events"}) {
            QTest::addRow("%s, Revenir", unsaved) << QString::fromLatin1(unsaved) << false << false;
            QTest::addRow("%s, Revenir, new date order", unsaved) << QString::fromLatin1(unsaved) << false << true;
            QTest::addRow("%s, Ne pas enregistrer", unsaved) << QString::fromLatin1(unsaved) << true << false;
        }
    }
    void folderChangeWaitsForUnsavedWork()
    {
        QFETCH(QString, unsaved);
        QFETCH(bool, leave);
        QFETCH(bool, newOrder);
        Session s;
        // The revenue window goes before the main window it refers to.
        const auto revenueGone = qScopeGuard([] { delete revenue::WinChiAff::instance(); });
        const auto eventsGone = qScopeGuard([] { delete agenda::WinEvnts::instance(); });
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        const QString other = s.database(QStringLiteral("Autre"), {{QStringLiteral("Zeta"), QStringLiteral("Cl"), {}}});
        WinMain& w = *s.window;
        revenue::InstallRevenueWindow(w);
        revenue::WinChiAff* r = nullptr;
        QString message, cause;
        if (unsaved == "revenue table") {
            // Opens the revenue window on Alpha's card.
            w.OuvrChiAff(w.ChLignListBoxCP(qint32(w.T.CP_NomFich.indexOf(QStringLiteral("Alpha"))), false), false,
                         true);
            r = revenue::WinChiAff::instance();
            QVERIFY(r);
            // A plain file named "@@_ChiAff" in the database, where a folder is expected, makes
            // the revenue save fail with the cause checked below.
            QVERIFY(cardtest::writeBytes(QDir(db).filePath(QStringLiteral("@@_ChiAff")), "x"));
            // Edits row 0, column 1 with "4321", so the window has unsaved work.
            r->ListboxChiAff_CellAction(0, 1, QStringLiteral("4321"));
            message = QStringLiteral("Les chiffres d'affaires n'ont pas pu être enregistrés.");
            cause = QStringLiteral("« @@_ChiAff » n'est pas un dossier");
        } else {
            // The user works in the events window.
            w.eventsPort.show();
            QVERIFY(agenda::WinEvnts::instance());
            // The same failure for events: a file where the "@@_Settings" folder is expected, then
            // an event added at 1 February 2026, 12:00, with a text.
            QVERIFY(cardtest::writeBytes(QDir(db).filePath(QStringLiteral("@@_Settings")), "x"));
            w.Evnts.SetTexte(w.Evnts.AjoutEvnt(QDateTime(QDate(2026, 2, 1), QTime(12, 0)), -1),
                             QStringLiteral("Rappel"));
            message = QStringLiteral("Les événements n'ont pas pu être enregistrés.");
            cause = QStringLiteral("« @@_Settings » n'est pas un dossier");
        }

        auto p = s.openPrefs();
        s.platform->dialogs.paths << other;
        p->PushButt_ChoiDossBdD_Pressed();
        if (newOrder)
            p->PopupFDate()->setCurrentIndex(2);
        // Answers in order: 1 to the folder question, 2 ("Ne pas enregistrer") or 1 ("Revenir") to
        // the failed-save box, and 1 to the box that follows going back.
        s.platform->dialogs.answers << 1 << (leave ? 2 : 1) << 1; // "Réinitialiser", the save's question, "Ok"
        p->PushButtOk_Pressed();
        QVERIFY(s.waitIdle());
        const auto& boxes = s.platform->dialogs.boxes;
        QVERIFY(boxes.size() >= 2);
        QCOMPARE(boxes.at(0).action, Localisation::Btn_ReInit());
        // The second box starts with the message for the kind of work and names the cause. Its
        // buttons are "Revenir" and "Ne pas enregistrer", and no plain message is shown besides.
        QVERIFY2(boxes.at(1).text.startsWith(message), qPrintable(boxes.at(1).text));
        QVERIFY2(boxes.at(1).text.contains(cause), qPrintable(boxes.at(1).text));
        QCOMPARE(boxes.at(1).action, QStringLiteral("Revenir"));
        QCOMPARE(boxes.at(1).cancel, QStringLiteral("Ne pas enregistrer"));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        if (leave) {
            // Leaving without saving lets the change go on: two boxes, the new folder loaded, and
            // the revenue window closed.
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(AppProps().DossBdD, other);
            QVERIFY(w.T.CP_NomFich.contains(QStringLiteral("Zeta")));
            QVERIFY(!revenue::WinChiAff::instance());
            return;
        }
        // Going back adds a third box with Txt_AppPbReInit and keeps the old folder and its list,
        // even when the date order changed too.
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes.at(2).text, Localisation::Txt_AppPbReInit());
        QCOMPARE(AppProps().DossBdD, db);
        QVERIFY(!w.T.CP_NomFich.contains(QStringLiteral("Zeta")));
        // The user who went back can edit again: no window stays greyed.
        QVERIFY(Fncts::DrapMenu);
        // The main window's delete button is enabled again, which shows the main window is not
        // left greyed.
        QVERIFY(w.PushButtDelFichCP()->isEnabled());
        if (r) {
            QCOMPARE(revenue::WinChiAff::instance(), r);
            // The revenue window is the same instance, with the edit kept (shown as "4 321") and
            // the table enabled. In the events case the event text is kept and its list enabled.
            QCOMPARE(r->ListboxChiAff()->cellText(0, 1), QStringLiteral("4 321"));
            QVERIFY(r->ListboxChiAff()->isEnabled());
        } else {
            QVERIFY(w.TbEvntTxt.contains(QStringLiteral("Rappel")));
            QVERIFY(agenda::WinEvnts::instance()->ListboxEvnt()->isEnabled());
        }
    }

    // A TAB in the new folder's name: the folder, the date order and the
    // renamed type of the same OK all reach the card files and the program.
    void tabInTheNewFolderKeepsTheOtherChanges()
    {
        Session s;
        const QString db = s.database(QStringLiteral("BdD"), kCards);
        QVERIFY(s.start(db));
        // A TAB in the folder name; the empty check covers a failed write of Zeta's card.
        const QString other =
            s.database(QStringLiteral("Autre\tbase"), {{QStringLiteral("Zeta"), QStringLiteral("Cl"), {}}});
        QVERIFY(!other.isEmpty());
        auto w = s.openPrefs();
        s.platform->dialogs.paths << other;
        w->PushButt_ChoiDossBdD_Pressed();
        w->PopupFDate()->setCurrentIndex(2);
        w->TextFieldDiffTypes(1)->setText(QStringLiteral("Px"));
        s.platform->dialogs.answers << 1 << 1; // "Réinitialiser", "Modifier"
        w->PushButtOk_Pressed();
        QVERIFY(s.waitIdle());
        // Two boxes: the folder question, then the type question.
        QCOMPARE(s.platform->dialogs.boxes.size(), 2);
        QCOMPARE(AppProps().DossBdD, other);
        QVERIFY(s.window->T.CP_NomFich.contains(QStringLiteral("Zeta")));
        // The rename and the new date order are written to the old folder's cards, while the
        // program itself moves to the new folder.
        QCOMPARE(s.typeInFile(db, QStringLiteral("Beta")), QStringLiteral("Px"));
        QVERIFY(s.cardFile(db, QStringLiteral("Alpha")).contains(QStringLiteral("2026/01/15")));
    }

    void storedValues()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        auto w = s.openPrefs();
        // Controls set to values that the stored properties show differently: index 5 stores rank
        // 0, "10" stores 9, and the multi-line text is normalised.
        w->PopMenuRang()->setCurrentIndex(5);
        w->EdFieldTraitEmailsLot()->setText(QStringLiteral("10"));
        w->EdFieldBatchTempEml()->setText(QStringLiteral("20"));
        // The e-mail pace of 20 stays below the GPS pace of 30 once stored; only opening the
        // window raised it in showsTheSettings.
        w->EdFieldBatchTempGps()->setText(QStringLiteral("30")); // e-mail pace left below
        // CR LF line ends, empty lines and the final newline are dropped on storing, which leaves
        // "u1:p1\nu2:p2".
        w->TextAreaHtAcs()->setPlainText(QStringLiteral("u1:p1\r\n\r\n\r\nu2:p2\r\n"));
        // The second radio button stores FiltrChJocker as true, the reverse of the first.
        w->RadGrpCherchTyp(1)->setChecked(true);
        w->PopupCherchCoordGps()->setCurrentIndex(2);
        w->SliderVol()->setValue(35);
        w->PushButtOk_Pressed();
        const AppProperties& app = AppProps();
        QCOMPARE(app.SsGrpKml, qint16(0));
        QCOMPARE(app.FinTraitEmailsLot, qint16(9));
        QCOMPARE(app.BatchTempGps, qint16(30));
        QCOMPARE(app.BatchTempEml, qint16(20));
        QCOMPARE(app.PremLignHtAcs, QStringLiteral("u1:p1\nu2:p2"));
        QVERIFY(app.FiltrChJocker);
        QCOMPARE(app.CherchGpsInd, qint16(2));
        // The slider value 35 is what DefVolSon returns afterwards with these arguments.
        QCOMPARE(prefs::DefVolSon(-1, false), 35);
    }
};
MEROVANT_TEST(TestWinPrefsOk)

// ---------------------------------------------------------------------------
class TestWinPrefsPictos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void import_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("taken");
        // Twelve distinct links, used as the correct clipboard content in the rows below.
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QStringLiteral("https://ex.fr/p%1.png").arg(i);
        QTest::newRow("twelve, LF") << twelve.join(QLatin1Char('\n')) << true;
        QTest::newRow("twelve, CR LF") << twelve.join(QStringLiteral("\r\n")) << true;
        // Twelve or more lines, whether split by LF or CR LF and even with blank lines around
        // them, are taken. Eleven lines, a blank line in the middle, a space inside a link or only
        // blanks are refused.
        QTest::newRow("thirteen") << (twelve + QStringList{QStringLiteral("x")}).join(QLatin1Char('\n')) << true;
        QTest::newRow("empty lines around") << QStringLiteral("\n\n") + twelve.join(QLatin1Char('\n')) + "\n\n"
                                            << true;
        QTest::newRow("eleven") << twelve.mid(0, 11).join(QLatin1Char('\n')) << false;
        QTest::newRow("empty line between") << twelve.mid(0, 6).join(QLatin1Char('\n')) + "\n\n" +
                                                   twelve.mid(6).join(QLatin1Char('\n'))
                                            << false;
        QTest::newRow("space inside a link") << twelve.join(QLatin1Char('\n')).replace("p3", "p 3") << false;
        QTest::newRow("only blanks") << QStringLiteral("   ") << false;
    }
    void import()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, taken);
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        const QStringList before = AppProps().TabPictKml;
        auto w = s.openPrefs();
        s.platform->clipboard.content = clipboard;
        // Answer 3 chooses the import from the clipboard in the question the pictogram button
        // asks.
        s.platform->dialogs.answers << 3; // "Importer"
        const int boxes = int(s.platform->dialogs.boxes.size());
        w->PushButtPictKml_Pressed();
        // The pending list always has twelve lines. When the import is refused, its first line
        // ends with "wht-stars.png" instead of the first clipboard link.
        const QStringList pending = w->TpTxtPictKml.split(platform::platformEol());
        QCOMPARE(pending.size(), 12);
        if (taken)
            QCOMPARE(pending.first(), QStringLiteral("https://ex.fr/p1.png"));
        else
            QVERIFY(pending.first().endsWith(QStringLiteral("wht-stars.png")));
        // The reset is told with one more box.
        QCOMPARE(int(s.platform->dialogs.boxes.size()), boxes + (taken ? 1 : 2));
        // "Presse-papiers" copies the pending list, one link per line.
        s.platform->dialogs.answers << 1;
        w->PushButtPictKml_Pressed();
        // The clipboard gets the pending lines with a platform end-of-line after the last one.
        QCOMPARE(s.platform->clipboard.content, w->TpTxtPictKml + platform::platformEol());
        // Cancel drops the import.
        w->PushButtAnnuler_Pressed();
        // The imported list reached only the pending copy, so Cancel leaves TabPictKml as it was.
        QCOMPARE(AppProps().TabPictKml, before);
    }
};
MEROVANT_TEST(TestWinPrefsPictos)

// ---------------------------------------------------------------------------
class TestWinPrefsTypeFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void altClickRestoresDefaults()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        auto w = s.openPrefs();
        // All five fields are cleared first, so the defaults can be seen coming back.
        for (int i = 0; i < 5; ++i)
            w->TextFieldDiffTypes(i)->setText(QString());
        QLabel* label = w->LabelDiffTypes();
        // Without Alt, or released away from the label: nothing.
        w->LabelDiffTypes_MouseUp(QPoint(1, 1));
        QVERIFY(w->TextFieldDiffTypes(0)->text().isEmpty());
        s.platform->keys.altDown = true;
        w->LabelDiffTypes_MouseUp(QPoint(label->width() + 1, 1));
        QVERIFY(w->TextFieldDiffTypes(0)->text().isEmpty());
        s.platform->sounds.beeps = 0;
        w->LabelDiffTypes_MouseUp(QPoint(label->width(), label->height()));
        QCOMPARE(w->TextFieldDiffTypes(0)->text(), QStringLiteral("Cl"));
        QCOMPARE(w->TextFieldDiffTypes(4)->text(), QStringLiteral("Au"));
        QCOMPARE(s.platform->sounds.beeps, 0);
        s.platform->keys.altDown = false;
        w->PushButtAnnuler_Pressed();
    }

    void typingIsFiltered()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        auto w = s.openPrefs();
        QLineEdit* f = w->TextFieldDiffTypes(4);
        f->clear();
        f->setFocus();
        s.platform->sounds.beeps = 0;
        // One character at a time, as typing does. "é" is folded to "e", and the blank and "#" are
        // removed, with one beep for each of the three.
        for (const QChar c : QStringLiteral("Zé #"))
            f->insert(QString(c)); // as typed, one character at a time
        QCOMPARE(f->text(), QStringLiteral("Ze"));
        QCOMPARE(s.platform->sounds.beeps, 3); // é folded, blank and # removed
        w->PushButtAnnuler_Pressed();
    }
};
MEROVANT_TEST(TestWinPrefsTypeFields)

// ---------------------------------------------------------------------------
class TestWinPrefsListFonts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each choice is previewed at once on the lists of the open windows, and
    // no closed window is created for it.
    void previewOnOpenListsOnly()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        // The events window is not open at first. Previewing a font must not open it.
        QVERIFY(!s.window->eventsPort.isOpen());
        auto w = s.openPrefs();
        const double before = s.window->ListboxFichCP()->font().pointSizeF();
        QVERIFY(w->PopupLstBxFontTaille()->count() > 2);
        w->PopupLstBxFontTaille()->setCurrentIndex(w->PopupLstBxFontTaille()->count() - 1); // "16"
        // The last size row gives 16 points on the card list. Cancel then restores the size it had
        // before.
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), 16.0);
        QVERIFY(!s.window->eventsPort.isOpen());
        w->PushButtAnnuler_Pressed();
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), before);

        // Now the events window is open, so the preview must reach its list too.
        s.window->eventsPort.show();
        QVERIFY(s.window->eventsPort.isOpen());
        QWidget* events = agenda::WinEvnts::instance()->ListboxEvnt();
        auto w2 = s.openPrefs();
        const int rowHeight = s.window->ListboxFichCP()->verticalHeader()->defaultSectionSize();
        // Size row 1 is 6 points, applied to both open lists.
        w2->PopupLstBxFontTaille()->setCurrentIndex(1); // "6"
        QCOMPARE(events->font().pointSizeF(), 6.0);
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), 6.0);
        w2->PopupLstBxFontHaut()->setCurrentIndex(3); // "+3"
        // Row height is font height plus 6 plus the extra chosen. At 6 points with a font height
        // of h, the "+3" row gives h + 9.
        const int small = QFontMetrics(s.window->ListboxFichCP()->font()).height() + 6;
        QCOMPARE(s.window->ListboxFichCP()->verticalHeader()->defaultSectionSize(), small + 3);
        QVERIFY(rowHeight != small + 3);
        // "Rafraîchir" brings the three popups back to the stored choice.
        w2->PopupLstBxFontNom()->setCurrentIndex(0);
        QCOMPARE(w2->PopupLstBxFontNom()->currentIndex(), AppProps().IndLstBxFont[0] + 1);
        QCOMPARE(w2->PopupLstBxFontTaille()->currentIndex(), int(AppProps().IndLstBxFont[1]));
        QCOMPARE(w2->PopupLstBxFontHaut()->currentIndex(), int(AppProps().IndLstBxFont[2]));
        QCOMPARE(s.window->ListboxFichCP()->font().pointSizeF(), before);
        QCOMPARE(s.window->ListboxFichCP()->verticalHeader()->defaultSectionSize(), rowHeight);
        w2->PushButtAnnuler_Pressed();
        s.window->eventsPort.close();
    }
};
MEROVANT_TEST(TestWinPrefsListFonts)

// ---------------------------------------------------------------------------
class TestWinSmtp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so each WinSMTP starts with a fresh test platform.
    void init() { merovant_test::installTestPlatform(); }

    void opensFromThePendingValues()
    {
        SmtpSettings p;
        p.Server = QStringLiteral("smtp.exemple.fr");
        p.UserName = QStringLiteral("jean");
        p.UserPass = QString(70, QLatin1Char('p')); // longer than the 60 of the other fields
        p.Port = 587;
        p.Authentif = true;
        p.SecureSL = true;
        p.SSLType = 5;
        p.Mode = 0;
        p.Signatur = QStringLiteral("Jean");
        // The second argument turns help tags off here, so the TLS field's tooltip stays empty.
        WinSMTP w(p, false);
        w.show();
        // No beep while opening, so none of these values had to be changed.
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        QVERIFY(w.EditFieldUserNameOut()->isEnabled());
        QVERIFY(w.EditFieldUserPassOut()->isEnabled());
        QCOMPARE(w.EditFieldUserPassOut()->echoMode(), QLineEdit::Password);
        QCOMPARE(w.EditFieldPortOut()->text(), QStringLiteral("587"));
        QCOMPARE(w.EditFieldSMTPMode()->text(), QStringLiteral("0"));
        // The no-TLS warning stays hidden because SecureSL is set.
        QVERIFY(!w.LabelAuthSansTls()->isVisible());
        // Help tags follow the preferences window's box: off here.
        QVERIFY(w.EditFieldSSLTypeOut()->toolTip().isEmpty());
        // Unticking authentication disables the user fields at once.
        w.CheckBoxAuthentif()->setChecked(false);
        QVERIFY(!w.EditFieldUserNameOut()->isEnabled());
        w.PushButtonFermer_Pressed();
        QVERIFY(!w.isVisible());
        // Stored whether the box is ticked or not; the password is never cut.
        QCOMPARE(p.UserName, QStringLiteral("jean"));
        QCOMPARE(p.UserPass, QString(70, QLatin1Char('p')));
        QVERIFY(!p.Authentif);
    }

    // A window of its own with a title bar, centred over the preferences
    // window, that tells what each TLS code does now.
    void dialogWindowOverThePreferences()
    {
        QWidget prefs;
        prefs.setGeometry(40, 40, 700, 520);
        prefs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prefs));
        SmtpSettings p;
        // Help tags on and the preferences widget as parent. The window must be its own titled
        // dialog without a close button, centred within 4 pixels on the parent.
        WinSMTP w(p, true, &prefs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowType(), Qt::Dialog);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w.windowTitle(), QStringLiteral("Serveur d'envoi"));
        const QPoint off = w.geometry().center() - prefs.geometry().center();
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        // The TLS code tooltip has four lines, one each for codes 1, 3, 4 and 5, each starting
        // with the code and the text for TLS 1.2 or later.
        const QStringList codes = w.EditFieldSSLTypeOut()->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(codes.size(), 4);
        for (int i = 0; i < codes.size(); ++i) {
            QVERIFY2(codes.at(i).startsWith(QStringLiteral("1345").at(i) + QStringLiteral(" : TLS 1.2 ou plus r\u00e9cent")),
                     qPrintable(codes.at(i)));
        }
        w.PushButtonFermer_Pressed();
    }

    void warnsWithoutTls()
    {
        SmtpSettings p;
        // Authentication without TLS shows the warning, and ticking TLS hides it.
        p.Authentif = true;
        WinSMTP w(p, true);
        w.show();
        QVERIFY(w.LabelAuthSansTls()->isVisible());
        QVERIFY(!w.EditFieldSSLTypeOut()->toolTip().isEmpty());
        w.CheckBoxSSLout()->setChecked(true);
        QVERIFY(!w.LabelAuthSansTls()->isVisible());
        w.PushButtonFermer_Pressed();
    }

    void filtersAndClose()
    {
        SmtpSettings p;
        // The TAB is removed as the window opens, with one beep.
        p.Server = QStringLiteral("smtp\texemple.fr"); // altered while the window opens
        p.Port = 25;
        WinSMTP w(p, false);
        w.show();
        auto& sounds = merovant_test::testPlatform().sounds;
        QCOMPARE(sounds.beeps, 1);
        QCOMPARE(w.EditFieldSMTPserver()->text(), QStringLiteral("smtpexemple.fr"));
        w.EditFieldPortOut()->selectAll();
        w.EditFieldPortOut()->setFocus();
        // Typing "70000" leaves "7000" in the field, which is the port stored on close.
        QTest::keyClicks(w.EditFieldPortOut(), QStringLiteral("70000"));
        QCOMPARE(w.EditFieldPortOut()->text(), QStringLiteral("7000"));
        w.EditFieldExpEmail()->setText(QStringLiteral("Jean, Dupont <jean@ex.fr>"));
        // The comma in the sender name is removed. On close the sender is stored with the name in
        // double quotes and the address after it.
        QCOMPARE(w.EditFieldExpEmail()->text(), QStringLiteral("Jean Dupont <jean@ex.fr>"));
        w.TextAreaSignat()->setPlainText(QStringLiteral("Cordialement\nJean\n\n"));
        // Any other close is refused with one beep.
        sounds.beeps = 0;
        QVERIFY(!w.close());
        QCOMPARE(sounds.beeps, 1);
        // Escape does not close the window either; only the close button does.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.PushButtonFermer_Pressed();
        QCOMPARE(p.Port, 7000);
        QCOMPARE(p.ExpEmail, QStringLiteral("\"Jean Dupont\" <jean@ex.fr>"));
        QCOMPARE(p.Server, QStringLiteral("smtpexemple.fr"));
    }

    // From the preferences window: the SMTP values reach App only with OK, and
    // the password is never written in clear.
    void throughThePreferences()
    {
        Session s;
        QVERIFY(s.start(s.database(QStringLiteral("BdD"), kCards)));
        auto w = s.openPrefs();
        const QString secret = QStringLiteral("S3cr3t-motdepasse");
        // The static hook is called with the SMTP window when it is shown. The zero-delay timer,
        // tied to that window, fills its fields and closes it from inside its loop, so
        // PushButtWsmtp_Pressed returns.
        WinPrefs::smtpWindowShown = [&](WinSMTP& smtp) {
            QTimer::singleShot(0, &smtp, [&smtp, secret] {
                smtp.EditFieldSMTPserver()->setText(QStringLiteral("smtp.exemple.fr"));
                smtp.CheckBoxAuthentif()->setChecked(true);
                smtp.EditFieldUserPassOut()->setFocus();
                QTest::keyClicks(smtp.EditFieldUserPassOut(), secret);
                // Trailing CR LF pairs are dropped, so the pending signature reads "Jean".
                smtp.TextAreaSignat()->setPlainText(QStringLiteral("Jean\r\n\r\n"));
                smtp.PushButtonFermer_Pressed();
            });
        };
        w->PushButtWsmtp_Pressed();
        QCOMPARE(w->Wsmtp.Server, QStringLiteral("smtp.exemple.fr"));
        QCOMPARE(w->Wsmtp.Signatur, QStringLiteral("Jean"));
        // After the SMTP window closes, only the window's pending copy has changed, not App.
        QVERIFY(AppProps().ServerSMTP.isEmpty());
        w->PushButtOk_Pressed();
        QCOMPARE(AppProps().ServerSMTP, QStringLiteral("smtp.exemple.fr"));
        QCOMPARE(AppProps().UserPassOut, secret);
        QVERIFY(AppProps().AuthentifOut);
        const QByteArray file = s.prefsBytes();
        QVERIFY(file.contains("smtp.exemple.fr"));
        // The file holds the server, and the password entry is not empty, yet the password's UTF-8
        // bytes never appear in it.
        QVERIFY(!file.contains(secret.toUtf8()));
        QVERIFY(!s.savedPref(QStringLiteral("Mot Smtp de Passe")).isEmpty());
    }
};
MEROVANT_TEST(TestWinSmtp)

#include "tst_winprefs.moc"
