// Every Alt-click variant has a second road for desktops that take Alt+click
// for themselves: a right-click on the control opens a menu naming the plain
// click and its variants, and choosing a variant does exactly what the
// modified click does (compared on fresh windows: lists, fields, windows
// shown, clipboard, files opened or revealed, questions asked), which differs
// from the plain click.
#include "../editor/CardWindowFixture.h"
#include "../revenue/RevenueSession.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/Agenda.h"
#include "agenda/WinEvnts.h"
#include "core/Localisation.h"
#include "brands/WinMarques.h"
#include "editor/WinCalend.h"
#include "mail/BatchRun.h"
#include "mail/WinMessage.h"
#include "platform/ListBox.h"
#include "platform/VariantMenu.h"
#include "prefswin/WinPrefs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The fake platform that records the clipboard, desktop calls, dialogs and held keys. Each scene
// and each run reads and resets it.
merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }

// What the user can see of a run: the visible windows and their lists, fields,
// menus and buttons, and what reached the desktop.
QString snapshot()
{
    QStringList windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Menus are skipped so a right-click menu still open does not enter the effect.
        if (!top->isVisible() || qobject_cast<QMenu*>(top))
            continue;
        QStringList s;
        s << QStringLiteral("window ") + top->objectName();
        for (auto* l : top->findChildren<platform::ListBox*>()) {
            // Column widths are recorded so that variants resetting widths show up in the effect.
            s << l->objectName() + QStringLiteral(" widths ") + l->columnWidthsText();
            for (int r = 0; r < l->rowCount(); ++r)
                s << l->rowTexts(r).join(QLatin1Char('|'));
        }
        for (auto* f : top->findChildren<QLineEdit*>())
            if (!f->parentWidget() || !qobject_cast<QAbstractItemView*>(f->parentWidget()->parentWidget()))
                s << f->objectName() + QLatin1Char('=') + f->text();
        for (auto* c : top->findChildren<QComboBox*>())
            s << c->objectName() + QLatin1Char('=') + c->currentText();
        // Only checkable buttons carry state worth comparing, recorded as on or off.
        for (auto* b : top->findChildren<QAbstractButton*>())
            if (b->isCheckable())
                s << b->objectName() + (b->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        windows << s.join(QLatin1Char('\n'));
    }
    // Sorting makes the text independent of the order in which top-level widgets are listed.
    windows.sort();
    QStringList s = windows;
    const merovant_test::TestPlatform& p = fakes();
    // After the windows comes what reached the desktop: clipboard, opened and revealed files,
    // URLs, every question's text and the number of file choosers.
    s << QStringLiteral("clipboard ") + p.clipboard.content;
    s << QStringLiteral("opened ") + p.desktop.openedFiles.join(QLatin1Char('|'));
    s << QStringLiteral("revealed ") + p.desktop.revealed.join(QLatin1Char('|'));
    for (const auto& u : p.desktop.openedUrls)
        s << QStringLiteral("url ") + u.toString();
    for (const platform::MessageBoxSpec& b : p.dialogs.boxes)
        s << QStringLiteral("asked ") + b.text;
    s << QStringLiteral("choosers %1").arg(p.dialogs.choosers.size());
    // Each run has temporary folders of its own, wherever TMPDIR puts them
    // (named as given or with its links resolved).
    static const QRegularExpression tmp = [] {
        const QString base = QDir::tempPath(), real = QDir(base).canonicalPath();
        QString alternatives = QRegularExpression::escape(base);
        // The resolved path is added only when it differs, as when the temp folder is reached
        // through a link.
        if (!real.isEmpty() && real != base)
            alternatives += QLatin1Char('|') + QRegularExpression::escape(real);
        return QRegularExpression(QStringLiteral("(?:%1)/%2-\\w+")
                                      .arg(alternatives, QRegularExpression::escape(QCoreApplication::applicationName())));
    }();
    return s.join(QLatin1Char('\n')).replace(tmp, QStringLiteral("<tmp>"));
}

// One window set up afresh for a run.
class Scene {
public:
    virtual ~Scene() = default;
    // The window whose controls the run clicks. Destructors undo each scene's changes to shared
    // state so the next run starts the same.
    virtual QWidget* window() = 0;
    // Runs act while the window is up (a modal window runs it from its loop).
    virtual void drive(const std::function<void()>& act) { act(); }
};

// The card window of "Durand & Fils" with a row selected in both lists. Its columns are narrowed
// so a width reset shows, and two tab-separated lines are on the clipboard for the paste variants.
class CardScene : public Scene {
public:
    CardScene()
    {
        // A failed QVERIFY returns from the constructor early. runOnce checks for the failure
        // right after building the scene.
        QVERIFY(s.start(true));
        w = s.openByDoubleClick(QStringLiteral("Durand & Fils"));
        QVERIFY(w);
        for (const char* slot : {"ListboxEts", "ListboxPers"})
            w->findChild<QWidget*>(QLatin1String(slot))->findChild<platform::ListBox*>()->setRowSelected(0, true);
        w->findChild<platform::ListBox*>()->setColumnWidthsText(QStringLiteral("40,40,40,40,40,40,40"));
        fakes().clipboard.content = QStringLiteral("Nouveau\tAdresse\nAutre\tRue");
    }
    ~CardScene() override { cardwin_test::Session::closeCardWindow(); }
    QWidget* window() override { return w; }
    cardwin_test::Session s;
    editor::WinFiche* w = nullptr;
};

// The main window with the revenue window and batch run installed and the Durand row selected by a
// click. The revenue and events windows are opened, a rank is chosen so resetting the popups
// changes something, and the clipboard is left empty.
class MainScene : public Scene {
public:
    MainScene()
    {
        QVERIFY(s.start(true));
        revenue::InstallRevenueWindow(*s.window);
        mail::InstallBatchRun(*s.window);
        QTableView* cards = s.window->ListboxFichCP();
        // The click falls on column 2 of Durand's row.
        const QRect durand = cards->visualRect(cards->model()->index(s.rowOf(QStringLiteral("Durand & Fils")), 2));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, durand.center());
        s.window->OuvrChiAff(0, false, true);
        s.window->SegButtEvnt()->click();
        auto* rank = s.window->findChild<QComboBox*>(QStringLiteral("PopMenuChRang"));
        rank->setCurrentIndex(3);
        fakes().clipboard.content.clear();
    }
    ~MainScene() override
    {
        Fncts::DrapMenu = true;
        // The events window is deleted and the revenue window closed. The posted deferred
        // deletions are then flushed so no window of this run outlives the scene.
        if (QWidget* e = agenda::WinEvnts::instance())
            delete e;
        if (QWidget* r = revenue::WinChiAff::instance())
            r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* window() override { return s.window.get(); }
    cardwin_test::Session s;
};

// A revenue window with an empty revenue file for "Alpha" in the "@@_ChiAff" folder, so opening or
// revealing that file has something to act on. Columns are narrowed for the width reset.
class RevenueScene : public Scene {
public:
    RevenueScene()
    {
        w = s.open(0);
        QVERIFY(w);
        QDir().mkpath(s.db + QStringLiteral("/@@_ChiAff"));
        QFile f(s.revenueFile(QStringLiteral("Alpha")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        w->findChild<platform::ListBox*>()->setColumnWidthsText(QStringLiteral("40,40,40,40"));
    }
    QWidget* window() override { return w; }
    revenuetest::Session s;
    revenue::WinChiAff* w = nullptr;
};

class EventsScene : public Scene {
public:
    EventsScene()
    {
        // The fake clock stands at 1 April 2024. The events of 1 and 6 March are then past, while
        // the one two months after the first, on 1 May, is still ahead.
        clock.current = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
        platform::Clock::setInstance(&clock);
        AppProps().NoFormDate = 1;
        AppProps().AffAnnivEvnt = false;
        main = std::make_unique<mainwin::WinMain>(
            mainwin::WinMain::Options{tmp.filePath(QStringLiteral("lock")), [] {}, false});
        Fncts::DrapMenu = true;
        agenda::EventStore& e = main->Evnts;
        const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0));
        e.AjoutEvnt(noon, -1);
        e.AjoutEvnt(noon.addDays(5), -1);
        e.SetTexte(0, QStringLiteral("ancien"));
        e.SetTexte(1, QStringLiteral("important"));
        // Event 1 is the only important one, so the two delete variants remove different sets.
        e.SetImportant(1, true);
        e.AjoutEvnt(noon.addMonths(2), -1);
        e.SetTexte(2, QStringLiteral("mai"));
        // The date picker is replaced by a function returning the initial date plus three days.
        // Re-dating then needs no window and gives the same result on every run.
        agenda::PickDate = [](const QDateTime& initial, bool, int, int) { return initial.addDays(3); };
        main->SegButtEvnt()->click();
        QVERIFY(agenda::WinEvnts::instance());
        QVERIFY(QTest::qWaitForWindowExposed(agenda::WinEvnts::instance()));
        auto* list = agenda::WinEvnts::instance()->findChild<platform::ListBox*>();
        list->setRowSelected(3, true);
    }
    ~EventsScene() override
    {
        // Every global the constructor changed is put back: the picker, the window, the main
        // window, the clock, the flags and the properties.
        agenda::PickDate = nullptr;
        delete agenda::WinEvnts::instance();
        main.reset();
        platform::Clock::setInstance(nullptr);
        Fncts::ResetFlags();
        AppProps() = AppProperties();
    }
    QWidget* window() override { return agenda::WinEvnts::instance(); }
    QTemporaryDir tmp;
    platform::FakeClock clock;
    std::unique_ptr<mainwin::WinMain> main;
};

// A calendar window prepared at noon on 2 May 2024 and shown.
class PickerScene : public Scene {
public:
    PickerScene()
    {
        w = std::make_unique<editor::WinCalend>();
        w->Event_Opening();
        w->Prepare(QDateTime(QDate(2024, 5, 2), QTime(12, 0)), false, 0, 100, 100);
        w->show();
    }
    QWidget* window() override { return w.get(); }
    std::unique_ptr<editor::WinCalend> w;
};

// A brand table of the base brand plus "Acme", whose codes file is an empty file in the temp
// folder.
class BrandsScene : public Scene {
public:
    BrandsScene()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        AppProps().DossBdD = tmp.path();
        const QString codes = tmp.filePath(QStringLiteral("codes.txt"));
        QFile f(codes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        table.TabMarques = {brands::kMarqueBase, QStringLiteral("Acme")};
        table.TabMarqFich = {QString(), codes};
        Fncts::DrapMenu = true;
        w = std::make_unique<brands::WinMarques>(table);
    }
    ~BrandsScene() override { AppProps() = AppProperties(); }
    QWidget* window() override { return w.get(); }
    // SelectMarques does not return while the window is up. The zero timer therefore runs the act
    // from inside that call's loop, then clicks Cancel if the act left the window open, so the
    // call can return.
    void drive(const std::function<void()>& act) override
    {
        brands::WinMarques* win = w.get();
        QTimer::singleShot(0, win, [win, act] {
            win->findChild<platform::ListBox*>()->setColumnWidthsText(QStringLiteral("30,60,60"));
            act();
            if (win->isVisible())
                win->PushButtAnnuler()->click();
        });
        // "Acme" is the brand shown on opening.
        w->SelectMarques(QStringLiteral("Acme"));
    }
    QTemporaryDir tmp;
    brands::BrandTable table;
    std::unique_ptr<brands::WinMarques> w;
};

// The preferences window with its types field changed to "Zz", so restoring the default values is
// visible.
class PrefsScene : public Scene {
public:
    PrefsScene()
    {
        QVERIFY(s.start(false));
        w = std::make_unique<prefswin::WinPrefs>(*s.window);
        w->show();
        w->findChild<QLineEdit*>(QStringLiteral("TextFieldDiffTypes"))->setText(QStringLiteral("Zz"));
    }
    ~PrefsScene() override { w.reset(); }
    QWidget* window() override { return w.get(); }
    cardwin_test::Session s;
    std::unique_ptr<prefswin::WinPrefs> w;
};

// The message window with one attachment, an empty devis.pdf in the temp folder.
class MessageScene : public Scene {
public:
    MessageScene()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        const QString file = tmp.filePath(QStringLiteral("devis.pdf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        AppProps().WmessPJ = {file};
        w = std::make_unique<mail::WinMessage>();
        w->show();
    }
    ~MessageScene() override
    {
        w->DrapMovableModal = false;
        w->close();
        w.reset();
        AppProps() = AppProperties();
    }
    QWidget* window() override { return w.get(); }
    QTemporaryDir tmp;
    std::unique_ptr<mail::WinMessage> w;
};

// Any name not listed, "mail" among them, gives the message scene.
std::unique_ptr<Scene> makeScene(const QString& name)
{
    if (name == QLatin1String("card"))
        return std::make_unique<CardScene>();
    if (name == QLatin1String("main"))
        return std::make_unique<MainScene>();
    if (name == QLatin1String("revenue"))
        return std::make_unique<RevenueScene>();
    if (name == QLatin1String("events"))
        return std::make_unique<EventsScene>();
    if (name == QLatin1String("picker"))
        return std::make_unique<PickerScene>();
    if (name == QLatin1String("brands"))
        return std::make_unique<BrandsScene>();
    if (name == QLatin1String("prefs"))
        return std::make_unique<PrefsScene>();
    return std::make_unique<MessageScene>();
}

// The widget that takes the click and where: the control's centre, or the
// centre of a cell of a list (the control itself, or the list inside it).
std::pair<QWidget*, QPoint> clickPlace(QWidget* window, const QString& control, int row, int column)
{
    // A missing window or control gives a null target. runOnce then does nothing and the run's
    // effect stays empty.
    QWidget* c = window ? window->findChild<QWidget*>(control) : nullptr;
    if (!c)
        return {nullptr, {}};
    // A column of -1 means a button: the click goes to its centre.
    if (column < 0)
        return {c, c->rect().center()};
    auto* list = qobject_cast<platform::ListBox*>(c);
    if (!list)
        list = c->findChild<platform::ListBox*>();
    if (!list)
        return {nullptr, {}};
    // The point is the cell's centre in the list's viewport, the widget that receives mouse events
    // over the cells.
    return {list->viewport(), list->visualRect(list->model()->index(row, column)).center()};
}

// Keys clicks with the modifiers held, Menu goes through the right-click menu, Plain clicks with
// no modifier.
enum class Road { Keys, Menu, Plain };

struct Run {
    QString effect;
    QStringList menu; // the entries the right-click showed (Menu road)
    // True when the fake keys are again the installed replacement and no modifier reads as held
    // after the run.
    bool keysBack = false;
};

// Right-clicks target at `at` and chooses the entry of that text (with or
// without its keys); returns the menu's entries (empty when no menu came up).
// As the window system does on a desktop: the right press, then the
// context-menu request, then the release.
void rightClick(QWidget* target, const QPoint& at)
{
    // Running the context menu can destroy the target, so the release is sent only if it still
    // exists.
    const QPointer<QWidget> alive(target);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    // The request's global position is mapped from the same point, so the menu opens where the
    // press was.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    if (alive)
        QTest::mouseRelease(target, Qt::RightButton, {}, at);
}

// The timer is local. If no menu runs its loop during rightClick, the timer is destroyed before
// firing and the returned list stays empty.
QStringList chooseFromMenu(QWidget* target, const QPoint& at, const QString& entry)
{
    QStringList seen;
    // Dropped with the call when no menu came up to run it.
    QTimer pick;
    pick.setSingleShot(true);
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            // Every entry is recorded even when none matches, so a failing caller can list what
            // the menu offered.
            seen << a->text();
            // An entry matches by its whole text or by the part before the tab, which leaves out
            // the keys column.
            if (a->text() == entry || a->text().section(QLatin1Char('\t'), 0, 0) == entry)
                chosen = a;
        }
        if (!chosen) {
            // Closing with nothing chosen ends the menu's loop so rightClick returns.
            menu->close();
            return;
        }
        // Making the action active and pressing Return triggers it as a keyboard choice would.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    pick.start(0);
    rightClick(target, at);
    return seen;
}

// Each road gets its own fresh scene, so the effects of two roads are compared from the same
// start.
Run runOnce(Road road, const QString& scene, const QString& control, int row, int column, const QString& entry,
            const platform::HeldModifiers& keys, int answer)
{
    Run result;
    std::unique_ptr<Scene> sc = makeScene(scene);
    if (QTest::currentTestFailed())
        return result;
    sc->drive([&] {
        const auto [target, at] = clickPlace(sc->window(), control, row, column);
        if (!target)
            return;
        // The single answer goes to any question the click asks. Questions and choosers recorded
        // while the scene was set up are cleared, so only the click's own ones enter the effect.
        fakes().dialogs.answers = {answer};
        fakes().dialogs.boxes.clear();
        fakes().dialogs.choosers.clear();
        platform::FakeKeys& fake = fakes().keys;
        switch (road) {
        case Road::Keys:
            // The fake key state is set as well as the event's modifiers, since the code reads
            // held keys from the platform. It is reset at once so the keys do not stay held.
            fake.altDown = keys.alt;
            fake.shiftDown = keys.shift;
            fake.ctrlDown = keys.ctrl;
            QTest::mouseClick(target, Qt::LeftButton, platform::qtModifiers(keys), at);
            fake = platform::FakeKeys();
            break;
        case Road::Menu:
            result.menu = chooseFromMenu(target, at, entry);
            break;
        case Road::Plain:
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            break;
        }
        // Work the click posted is run before the snapshot is taken.
        QCoreApplication::processEvents();
        // On the Menu road this checks that choosing a variant held its keys only for the call and
        // restored the fake afterwards.
        result.keysBack = platform::Keys::replacement() == &fake && !fake.alt() && !fake.shift() && !fake.ctrl();
        result.effect = snapshot();
    });
    return result;
}

} // namespace

// Registers the modifier set with Qt's metatype system so it can be a data column and be fetched.
Q_DECLARE_METATYPE(platform::HeldModifiers)

class ClickVariantsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each row, so every row starts with a fresh fake platform.
    void init() { merovant_test::installTestPlatform(); }

    void variantThroughTheMenu_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column"); // -1: a button
        QTest::addColumn<QString>("entry");
        QTest::addColumn<platform::HeldModifiers>("keys");
        QTest::addColumn<int>("answer"); // to the question the click may ask
        QTest::addColumn<bool>("plainAsks"); // the plain click opens a window of its own: not run

        // The three modifier sets used below. Each set's texts appear after the tab in its menu
        // entry.
        const platform::HeldModifiers alt{true, false, false}, shiftAlt{true, true, false}, ctrlAlt{true, false, true};
        QTest::newRow("card: open the card's file") << "card" << "PushButtRevelFich" << 0 << -1
                                                    << "Ouvrir le fichier dans un éditeur de texte" << alt << 0 << false;
        QTest::newRow("card: access codes on one line") << "card" << "PushButtCopiIdCode" << 0 << -1
                                                        << "Copier sur une seule ligne" << alt << 0 << false;
        QTest::newRow("card: identifier and code only") << "card" << "PushButtCopiIdCode" << 0 << -1
                                                        << "Ne copier que l'identifiant et le code" << shiftAlt << 0
                                                        << false;
        QTest::newRow("card: establishments tab-separated copy")
            << "card" << "PushButtCopiEts" << 0 << -1 << "Copier toute la ligne en format tabulé" << alt << 0 << false;
        QTest::newRow("card: both lists tab-separated")
            << "card" << "PushButtCopiPers" << 0 << -1 << "Copier les lignes des deux listes en format tabulé"
            << shiftAlt << 0 << false;
        QTest::newRow("card: paste into establishments")
            << "card" << "PushButtAddEts" << 0 << -1 << "Ajouter le texte du presse-papiers" << alt << 0 << false;
        QTest::newRow("card: paste with the other separator")
            << "card" << "PushButtAddPers" << 0 << -1
            << "Ajouter le texte du presse-papiers en transformant les fins de ligne en tabulations" << shiftAlt << 0
            << false;
        QTest::newRow("card: reset the column widths")
            << "card" << "PushButtAddEts" << 0 << -1 << "Remettre les largeurs de colonnes par défaut" << ctrlAlt << 0
            << false;
        // The only row whose plain click opens a window of its own. Answer 1 agrees to the
        // question the variant asks.
        QTest::newRow("card: clear a birth date") << "card" << "ListboxPers" << 0 << 6
                                                  << "Supprimer la date de naissance" << alt << 1 << true;
        QTest::newRow("picker: live clock") << "picker" << "PushBtnAnnul" << 0 << -1
                                            << "Afficher l'heure courante en continu (ou l'arrêter)" << shiftAlt << 0
                                            << false;
        QTest::newRow("main: revenue window forward") << "main" << "SegButtChiAff" << 0 << -1
                                                      << "Remettre la fenêtre au 1er plan" << alt << 0 << false;
        QTest::newRow("main: events window forward") << "main" << "SegButtEvnt" << 0 << -1
                                                     << "Remettre la fenêtre au 1er plan" << alt << 0 << false;
        QTest::newRow("main: reset the popups") << "main" << "PushButtChGps" << 0 << -1 << "Réinitialiser les popups"
                                                << alt << 0 << false;
        QTest::newRow("main: count the selected rows")
            << "main" << "PushButtCopiEmail" << 0 << -1 << "Uniquement compter les lignes sélectionnées" << alt << 1
            << false;
        QTest::newRow("events: re-date") << "events" << "ListboxEvnt" << 0 << 1 << "Modifier la date de l'événement"
                                         << alt << 0 << false;
        QTest::newRow("events: delete past events")
            << "events" << "PushButtDelEvnt" << 0 << -1 << "Supprimer les anciens événements non importants (○ ou □)"
            << alt << 1 << false;
        QTest::newRow("events: delete past important events too")
            << "events" << "PushButtDelEvnt" << 0 << -1
            << "Supprimer également les anciens événements importants (● ou ■)" << ctrlAlt << 1 << false;
        QTest::newRow("revenue: remove a year column") << "revenue" << "PushButtAddCol" << 0 << -1
                                                       << "Supprimer la dernière colonne" << alt << 1 << false;
        QTest::newRow("revenue: open the revenue file")
            << "revenue" << "PushButtRevelFich" << 0 << -1 << "Ouvrir le fichier dans un éditeur de texte" << alt << 0
            << false;
        QTest::newRow("revenue: reset the column widths")
            << "revenue" << "PushButtAddChiAff" << 0 << -1 << "Remettre les largeurs de colonnes par défaut"
            << ctrlAlt << 0 << false;
        QTest::newRow("brands: reset the column widths")
            << "brands" << "PushButtAddMarque" << 0 << -1 << "Remettre les largeurs de colonnes par défaut"
            << ctrlAlt << 0 << false;
        QTest::newRow("brands: reveal the codes file") << "brands" << "ListboxMarques" << 1 << 2
                                                       << "Afficher le fichier dans le Finder" << alt << 0 << false;
        QTest::newRow("prefs: reveal the database folder")
            << "prefs" << "PushButt_ChoiDossBdD" << 0 << -1 << "Révéler ce dossier dans le Finder" << alt << 0
            << false;
        QTest::newRow("prefs: default types") << "prefs" << "LabelDiffTypes" << 0 << -1
                                              << "Remettre les valeurs par défaut" << alt << 0 << false;
        QTest::newRow("e-mail: reveal an attachment") << "mail" << "ListboxPJ" << 0 << 0
                                                      << "Afficher l'élément dans le Finder" << alt << 0 << false;
    }

    void variantThroughTheMenu()
    {
        QFETCH(QString, scene);
        QFETCH(QString, control);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, entry);
        QFETCH(platform::HeldModifiers, keys);
        QFETCH(int, answer);
        QFETCH(bool, plainAsks);

        const Run byKeys = runOnce(Road::Keys, scene, control, row, column, entry, keys, answer);
        // An empty effect means the control was not found or the scene failed.
        QVERIFY(!byKeys.effect.isEmpty());
        const Run byMenu = runOnce(Road::Menu, scene, control, row, column, entry, keys, answer);
        // The menu must show the entry followed by a tab and the keys text of its modifiers. The
        // failure message lists the entries actually shown.
        QVERIFY2(byMenu.menu.contains(entry + QLatin1Char('\t') + platform::clickKeysText(keys)),
                 qPrintable(byMenu.menu.join(QLatin1String(" / "))));
        QCOMPARE(byMenu.effect, byKeys.effect);
        QVERIFY(byMenu.keysBack);
        if (!plainAsks) {
            const Run plain = runOnce(Road::Plain, scene, control, row, column, entry, {}, answer);
            // The plain click must differ from the variant, or the row would show nothing.
            QVERIFY(plain.effect != byMenu.effect);
        }
    }

    // The keys come back as they were whichever way the call ends, and a
    // modifier the user holds meanwhile still counts.
    void keysHeldOnlyForTheCall()
    {
        platform::FakeKeys& fake = fakes().keys;
        // Shift is held by the user before the call and must still count within it.
        fake.shiftDown = true;
        bool altSeen = false, shiftSeen = false;
        platform::runWithKeysHeld({true, false, false}, [&] {
            altSeen = platform::Keys::instance().alt();
            shiftSeen = platform::Keys::instance().shift();
        });
        QVERIFY(altSeen && shiftSeen);
        // After a normal return the fake keys are again the installed replacement.
        QCOMPARE(platform::Keys::replacement(), static_cast<platform::Keys*>(&fake));
        // An exception thrown by the callback passes out, and the keys are restored all the same.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, platform::runWithKeysHeld({true, false, false}, [] {
                                     throw std::runtime_error("stop");
                                 }));
        QCOMPARE(platform::Keys::replacement(), static_cast<platform::Keys*>(&fake));
        QVERIFY(!platform::Keys::instance().alt());
    }

    // A message that asks for ⌥ held while answering: each button's menu
    // answers with Alt, and the caller reads Alt once the box has gone, until
    // the user's next press. A message that does not ask gets no menu.
    void messageBoxAnswerWithAlt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        QTest::newRow("asks for Alt") << Localisation::Txt_SurEffFich() << true;
        QTest::newRow("does not") << Localisation::Txt_SurEffCol() << false;
    }
    void messageBoxAnswerWithAlt()
    {
        QFETCH(QString, text);
        QFETCH(bool, offered);
        // Real dialogs are needed here, because only a real box has buttons with right-click
        // menus.
        platform::Dialogs::setInstance(nullptr); // the real boxes
        QWidget owner;
        owner.show();
        QStringList menu;
        // The zero timer fires from the box's modal loop once the box is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // indexOf gives -1 when the default button is not among the buttons, and value then
            // yields null.
            QAbstractButton* yes = box ? box->buttons().value(box->buttons().indexOf(box->defaultButton())) : nullptr;
            if (!yes)
                return;
            menu = chooseFromMenu(yes, yes->rect().center(), QStringLiteral("Déplacer\tAlt+clic"));
            // When no menu came up, the default button closes the box so messageBox returns.
            if (box->isVisible())
                box->defaultButton()->click();
        });
        platform::MessageBoxSpec spec;
        spec.text = text;
        spec.action = QStringLiteral("Déplacer");
        spec.cancel = QStringLiteral("Annuler");
        spec.owner = &owner;
        const int answer = platform::Dialogs::instance().messageBox(spec);
        // The fake dialogs are put back before any check can end the test early.
        platform::Dialogs::setInstance(&fakes().dialogs);
        // The action answers 1 either way, whether chosen through the menu or by the click.
        QCOMPARE(answer, 1);
        QCOMPARE(!menu.isEmpty(), offered);
        QCOMPARE(platform::Keys::instance().alt(), offered);
        // A key press by the user ends the Alt held from the box's menu, and the fake keys are
        // back.
        QTest::keyClick(&owner, Qt::Key_A);
        QVERIFY(!platform::Keys::instance().alt());
        QCOMPARE(platform::Keys::replacement(), static_cast<platform::Keys*>(&fakes().keys));
    }

    // The plain entry is the menu's default, drawn bold: the menu is as wide as
    // the same menu whose entries are all set as they are drawn, so that every
    // one reads whole.
    void everyEntryReadsWhole_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("€") << "SegButtChiAff";
        QTest::newRow("@") << "PushButtCopiEmail";
        QTest::newRow("⌖") << "PushButtChGps";
    }
    // Each of these main-window controls must offer exactly two entries.
    void everyEntryReadsWhole()
    {
        QFETCH(QString, control);
        cardwin_test::Session s;
        QVERIFY(s.start(false));
        auto* target = s.window->findChild<QWidget*>(control);
        QVERIFY(target);
        QStringList entries;
        int width = 0, needed = 0;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // A second menu holding the same texts, each with the font it is really drawn in. Its
            // width is what every entry needs to read whole.
            QMenu drawnAs;
            for (QAction* a : menu->actions()) {
                entries << a->text();
                // resolve fills the action's unset font attributes from the menu's font, as
                // drawing does.
                QFont drawn = a->font().resolve(menu->font());
                // The default action is drawn bold, so the copy makes it bold.
                drawn.setBold(drawn.bold() || a == menu->defaultAction());
                drawnAs.addAction(a->text())->setFont(drawn);
            }
            width = menu->sizeHint().width();
            needed = drawnAs.sizeHint().width();
            menu->close();
        });
        look.start(0);
        rightClick(target, target->rect().center());
        QCOMPARE(entries.size(), qsizetype(2));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Over a list, the menu belongs to its column: elsewhere a right-click
    // offers nothing, and on the column the right press is not a plain press.
    // A plain cell that the program left open (as the picker leaves a birth
    // date) offers the same menu, not the text field's.
    void cellMenuOnlyOverItsColumn_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("cell") << false;
        QTest::newRow("cell left open by the program") << true;
    }
    void cellMenuOnlyOverItsColumn()
    {
        QFETCH(bool, leftOpen);
        // A two-column, one-row list whose pressed cells are recorded as (column, row).
        platform::ListBox list;
        list.setColumns({QStringLiteral("A"), QStringLiteral("B")});
        list.addRow({QStringLiteral("a"), QStringLiteral("b")});
        list.resize(200, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QList<QPoint> pressed;
        list.cellPressed = [&](int r, int c, int, int) {
            pressed << QPoint(c, r);
            return true;
        };
        // Column 1 gets a menu of two entries: Plain with no modifier and Variant with Alt held.
        platform::installCellVariants(&list, 1, {{QStringLiteral("Plain"), {}}, {QStringLiteral("Variant"), {true}}});
        const QPoint onA = list.visualRect(list.model()->index(0, 0)).center();
        const QPoint onB = list.visualRect(list.model()->index(0, 1)).center();
        // A right-click over column 0 brings no menu. The right press still reaches the list as a
        // plain press of cell (0, 0).
        QVERIFY(chooseFromMenu(list.viewport(), onA, QStringLiteral("Variant")).isEmpty());
        QCOMPARE(pressed, QList<QPoint>({QPoint(0, 0)}));
        pressed.clear();
        bool altAtPress = false;
        list.cellPressed = [&](int r, int c, int, int) {
            pressed << QPoint(c, r);
            altAtPress = platform::Keys::instance().alt();
            return true;
        };
        QWidget* target = list.viewport();
        QPoint at = onB;
        // With the cell left in editing, the right-click goes to the editor under the point, with
        // the point mapped into the editor's coordinates.
        if (leftOpen) {
            list.editCell(0, 1);
            target = list.viewport()->childAt(onB);
            QVERIFY(target);
            at = target->mapFrom(list.viewport(), onB);
        }
        // Each entry carries its keys after a tab: "Clic" for the plain one and "Alt+clic" for the
        // variant.
        QCOMPARE(chooseFromMenu(target, at, QStringLiteral("Variant")),
                 QStringList({QStringLiteral("Plain\tClic"), QStringLiteral("Variant\tAlt+clic")}));
        // Choosing the variant gives exactly one press of cell (0, 1), made with Alt held. The
        // right press itself does not count as a plain press.
        QCOMPARE(pressed, QList<QPoint>({QPoint(1, 0)}));
        QVERIFY(altAtPress);
    }
};

MEROVANT_TEST(ClickVariantsTest)

#include "tst_clickvariants.moc"
