/*
 * Tests MenuBar1, which owns one set of named QActions and builds any number of QMenuBars that
 * show those same actions. Items are reached by object name through action(), and menus by their
 * object names, such as FichMenu, through findChild on a built bar. On a new MenuBar1 every item
 * is disabled. bind attaches a handler and enables the item, setItemEnabled then switches bound
 * items only, and bindTextEditing makes the editing items act on the focused widget. Expected
 * texts are the French ones of Localisation's table, plus the framework captions for Undo and
 * Exit, which follow Qt's installed translations.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/MenuBar1.h"
#include "core/Localisation.h"

#include <QAction>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// Searches the bar's descendants for a menu with that object name and returns null when there is
// none.
QMenu* menuOf(QMenuBar* bar, const QString& name)
{
    return bar->findChild<QMenu*>(name);
}

// The texts of a menu's items as the user reads them, separators left out.
QStringList shownTexts(const QMenu* menu)
{
    QStringList texts;
    // Actions come in menu order, so the list reads top to bottom as on screen.
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator())
            texts.append(a->text());
    }
    return texts;
}

} // namespace

class TestMenuBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so each MenuBar1 below is created with the test platform in place.
    void init() { merovant_test::installTestPlatform(); }

    void menusInOrder()
    {
        MenuBar1 menus;
        // build() without a parent returns a bar that the test takes over through unique_ptr,
        // while the actions stay with the MenuBar1.
        std::unique_ptr<QMenuBar> bar(menus.build());
        QStringList titles;
        // The bar's top-level entries are actions too, and their text is the menu title.
        for (const QAction* a : bar->actions())
            titles.append(a->text());
        // The order of the titles and their accents are both compared exactly.
        QCOMPARE(titles, (QStringList{QStringLiteral("Fichier"), QStringLiteral(u"Édition"),
                                      QStringLiteral(u"Fenêtre"), QStringLiteral("Aide")}));
    }

    // Each item under its name, in its menu, with its text.
    void items_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("text");
        // The texts are UTF-16 literals so that accents and the ellipsis arrive unchanged; the
        // Undo and Exit rows hold the English framework captions with their ampersands, because no
        // translator is installed here.
        const struct {
            const char* name;
            const char* menu;
            const char16_t* text;
        } rows[] = {
            {"FichierNouvFiche", "FichMenu", u"Nouvelle Fiche"},
            {"FichierOuvrFiche", "FichMenu", u"Ouvrir Fiche"},
            {"FichierSuppFiche", "FichMenu", u"Supprimer Fiche…"},
            {"FichierRecupFiche", "FichMenu", u"Restaurer Fiche"},
            {"FichierViderCorb", "FichMenu", u"Vider la corbeille…"},
            {"FichierImpFiche", "FichMenu", u"Importer Fiche…"},
            {"FichierImpContacts", "FichMenu", u"Importer Contacts…"},
            {"FichierImpSitesWeb", "FichMenu", u"Importer Sites Web…"},
            {"FichierImpListe", "FichMenu", u"Importer Liste…"},
            {"FichierExpListe", "FichMenu", u"Exporter Liste…"},
            {"FichierExpKml", "FichMenu", u"Exporter Kml…"},
            {"FichierExpFiches", "FichMenu", u"Exporter Fiches…"},
            {"FichierDetectDbl", "FichMenu", u"Détecter les doublons"},
            {"FichierCreerFichsIdPass", "FichMenu", u"Créer fichiers Id:Pass"},
            {"FichierQuitter", "FichMenu", u"E&xit"},
            {"EditUndo", "EditMenu", u"&Undo"},
            {"EditCut", "EditMenu", u"Couper"},
            {"EditCopy", "EditMenu", u"Copier"},
            {"EditPaste", "EditMenu", u"Coller"},
            {"EditClear", "EditMenu", u"Effacer"},
            {"EditSelectAll", "EditMenu", u"Tout sélectionner"},
            {"EditValidChps", "EditMenu", u"Valider champ"},
            {"EditMemChPr", "EditMenu", u"Mémoriser param rche"},
            {"ApplePrefs", "EditMenu", u"Préférences…"},
            {"WinTteFenPplan", "WinMenu", u"Tout ramener au premier plan"},
            {"WinFermer", "WinMenu", u"Fermer"},
            {"WinProgMenu", "WinMenu", u"Merovant"},
            {"WinFicheMenu", "WinMenu", u"Fiche"},
            {"WinChiAffsMenu", "WinMenu", u"Chiffre d'affaires"},
            {"WinEvntsMenu", "WinMenu", u"Événements"},
            {"WinFhSuppMenu", "WinMenu", u"Fiches supprimées"},
            {"WinNotesMenu", "WinMenu", u"Notes"},
            {"AideAide", "AideMenu", u"Aide Merovant"},
            {"AppleApropos", "AideMenu", u"À propos de Merovant"},
            {"AppleVMaJ", "AideMenu", u"Vérifier les mises à jour…"},
        };
        // Each row is tagged with its item name, so a failing row names the item directly.
        for (const auto& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.menu)
                                  << QString::fromUtf16(r.text);
    }
    void items()
    {
        QFETCH(QString, name);
        QFETCH(QString, menu);
        QFETCH(QString, text);
        MenuBar1 menus;
        std::unique_ptr<QMenuBar> bar(menus.build());
        // action() finds the item by name without any bar; the same pointer must then be found in
        // the named menu of the built bar.
        QAction* a = menus.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        // Only membership is checked here; tableOrderKept checks the order within a menu.
        QVERIFY(menuOf(bar.get(), menu)->actions().contains(a));
    }

    // No menu text of the table is left out of the bar.
    void everyMenuTextShown()
    {
        MenuBar1 menus;
        std::unique_ptr<QMenuBar> bar(menus.build());
        QStringList shown;
        // Menu titles and the item texts of every menu are gathered into one flat list, so an
        // entry only has to appear somewhere in it.
        for (const QAction* top : bar->actions()) {
            shown.append(top->text());
            shown += shownTexts(top->menu());
        }
        int checked = 0;
        // Walks Localisation's whole table and keeps only Menu entries, each of which must match
        // some shown text exactly in French.
        for (const auto& entry : Localisation::allTexts()) {
            const QString name = QString::fromLatin1(entry.name);
            // The heading of the search field's recent searches, not a bar item.
            if (entry.kind != Localisation::TextKind::Menu || name == QLatin1String("Menu_RechRecent"))
                continue;
            QVERIFY2(shown.contains(entry.frenchText.toString()), qPrintable(name));
            ++checked;
        }
        // The fixed count makes the test fail when a Menu entry is added to the table, dropped
        // from it or given another kind, and not only when a text is missing.
        QCOMPARE(checked, 33);
    }

    // Within each menu the texts of the table keep the table's order.
    void tableOrderKept_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("order");
        // Each list is checked as a subsequence, so items not named in it, such as Undo, Exit,
        // other window items or separators, may sit between its entries.
        QTest::newRow("Fichier") << "FichMenu"
                                 << QStringList{"FichierNouvFiche", "FichierOuvrFiche", "FichierSuppFiche",
                                                "FichierRecupFiche", "FichierViderCorb", "FichierImpFiche",
                                                "FichierImpContacts", "FichierImpSitesWeb", "FichierImpListe",
                                                "FichierExpListe", "FichierExpKml", "FichierExpFiches",
                                                "FichierDetectDbl", "FichierCreerFichsIdPass"};
        QTest::newRow("Edition") << "EditMenu"
                                 << QStringList{"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll",
                                                "EditValidChps", "EditMemChPr", "ApplePrefs"};
        QTest::newRow("Fenetre") << "WinMenu"
                                 << QStringList{"WinTteFenPplan", "WinFermer", "WinFicheMenu", "WinChiAffsMenu"};
        QTest::newRow("Aide") << "AideMenu" << QStringList{"AideAide", "AppleApropos", "AppleVMaJ"};
    }
    void tableOrderKept()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, order);
        MenuBar1 menus;
        std::unique_ptr<QMenuBar> bar(menus.build());
        QStringList inMenu;
        for (const QAction* a : menuOf(bar.get(), menu)->actions()) {
            // Keeps only the actions named in the list, in the menu's own order, so the comparison
            // tests relative order alone.
            if (order.contains(a->objectName()))
                inMenu.append(a->objectName());
        }
        QCOMPARE(inMenu, order);
    }

    void unboundItemsDisabledUntilBound()
    {
        MenuBar1 menus;
        // Nothing is bound on a new MenuBar1, so every listed item must start disabled, and the
        // name of a failing item is printed.
        for (const QString& name : menus.itemNames())
            QVERIFY2(!menus.action(name)->isEnabled(), qPrintable(name));

        int calls = 0;
        // bind returns true for a known item and enables it; the handler counts the triggers.
        QVERIFY(menus.bind(QStringLiteral("AppleVMaJ"), [&] { ++calls; }));
        QAction* item = menus.action(QStringLiteral("AppleVMaJ"));
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(calls, 1);

        // The program's state turns a bound item off and on again…
        menus.setItemEnabled(QStringLiteral("AppleVMaJ"), false);
        QVERIFY(!item->isEnabled());
        // A disabled QAction ignores trigger(), so the count stays at one.
        item->trigger();
        QCOMPARE(calls, 1);
        menus.setItemEnabled(QStringLiteral("AppleVMaJ"), true);
        QVERIFY(item->isEnabled());
        // …but cannot turn on an item that nothing handles yet.
        menus.setItemEnabled(QStringLiteral("FichierExpKml"), true);
        QVERIFY(!menus.action(QStringLiteral("FichierExpKml"))->isEnabled());

        // An unknown name makes bind return false and action return null.
        QVERIFY(!menus.bind(QStringLiteral("NoSuchItem"), [] {}));
        QVERIFY(!menus.action(QStringLiteral("NoSuchItem")));
    }

    // These two imports stay off in every case: bind refuses them, and asking to enable them has
    // no effect.
    void addressBookImportsAlwaysDisabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("contacts") << "FichierImpContacts";
        QTest::newRow("web sites") << "FichierImpSitesWeb";
    }
    void addressBookImportsAlwaysDisabled()
    {
        QFETCH(QString, name);
        MenuBar1 menus;
        bool called = false;
        QVERIFY(!menus.bind(name, [&] { called = true; }));
        menus.setItemEnabled(name, true);
        QAction* item = menus.action(name);
        QVERIFY(!item->isEnabled());
        // Triggering the disabled item does not reach the handler that was offered to the refused
        // bind.
        item->trigger();
        QVERIFY(!called);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        // Qt::CTRL is mapped by Qt to the Command key on macOS, so these are the usual platform
        // shortcuts.
        QTest::newRow("close the front window") << "WinFermer" << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("preferences") << "ApplePrefs" << QKeySequence(Qt::CTRL | Qt::Key_Comma);
        QTest::newRow("quit") << "FichierQuitter" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }
    void shortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        MenuBar1 menus;
        QCOMPARE(menus.action(name)->shortcut(), keys);
    }

    // Two items on one key would make Qt ignore the key for both.
    void noShortcutTwice()
    {
        MenuBar1 menus;
        // Maps each shortcut to the first item that claimed it, so a second claim reports both
        // names.
        QHash<QKeySequence, QString> owner;
        for (const QString& name : menus.itemNames()) {
            const QKeySequence keys = menus.action(name)->shortcut();
            // Items without a shortcut are skipped, because all of their empty sequences would
            // otherwise clash with each other.
            if (keys.isEmpty())
                continue;
            QVERIFY2(!owner.contains(keys), qPrintable(name + " and " + owner.value(keys)));
            owner.insert(keys, name);
        }
    }

    // Every window's bar shows the same items, and tells when a menu opens.
    void barsShareItems()
    {
        MenuBar1 menus;
        QWidget a, b;
        // These bars are given parent widgets, which own them, so no unique_ptr is used here.
        QMenuBar* barA = menus.build(&a);
        QMenuBar* barB = menus.build(&b);
        // A binding made after both bars exist still reaches both, because both show the same
        // action.
        QVERIFY(menus.bind(QStringLiteral("FichierNouvFiche"), [] {}));
        QAction* inA = menuOf(barA, QStringLiteral("FichMenu"))->actions().first();
        QAction* inB = menuOf(barB, QStringLiteral("FichMenu"))->actions().first();
        // The two bars hold one and the same action pointer, so a state change made through
        // MenuBar1 shows in every window.
        QCOMPARE(inA, inB);
        menus.setItemEnabled(QStringLiteral("FichierNouvFiche"), false);
        QVERIFY(!inB->isEnabled());

        QSignalSpy opening(&menus, &MenuBar1::menuAboutToShow);
        // The signal is emitted directly on the second bar's menu; MenuBar1 must relay it as
        // menuAboutToShow together with the menu's object name.
        Q_EMIT menuOf(barB, QStringLiteral("WinMenu"))->aboutToShow();
        QCOMPARE(opening.size(), 1);
        QCOMPARE(opening.first().first().toString(), QStringLiteral("WinMenu"));
    }

    void textEditingActsOnFocusedField()
    {
        MenuBar1 menus;
        // This call gives the editing items a target, so it has to come before any of them is
        // triggered.
        menus.bindTextEditing();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(QStringLiteral("Dupont SA"), &window);
        auto* locked = new QLineEdit(QStringLiteral("Lecture seule"), &window);
        locked->setReadOnly(true);
        layout->addWidget(field);
        layout->addWidget(locked);
        // The window must be shown and active so that setFocus gives real keyboard focus, which
        // the editing items act on.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        field->setFocus();
        // A focus change may only arrive through the event loop, so the test waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), field, merovant_test::kArrivesMs);
        menus.action(QStringLiteral("EditSelectAll"))->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("Dupont SA"));
        // After Select All, Cut empties the field and leaves its text on the clipboard for Paste
        // to bring back.
        menus.action(QStringLiteral("EditCut"))->trigger();
        QCOMPARE(field->text(), QString());
        menus.action(QStringLiteral("EditPaste"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("Dupont SA"));
        // Undo reverses the paste only, which leaves the field empty as it was after the cut.
        menus.action(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(field->text(), QString());

        // On the read-only field, Select All is harmless, but Cut and Clear must leave the text as
        // it was.
        locked->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), locked, merovant_test::kArrivesMs);
        menus.action(QStringLiteral("EditSelectAll"))->trigger();
        menus.action(QStringLiteral("EditCut"))->trigger();
        menus.action(QStringLiteral("EditClear"))->trigger();
        QCOMPARE(locked->text(), QStringLiteral("Lecture seule"));
    }

    // "Undo" and "Exit" come from the desktop: French once Qt's French texts
    // are loaded (as the program loads them at start), the fixed English
    // captions otherwise.
    void frameworkCaptionsFollowQtTranslations()
    {
        // With no translator installed, the captions are the English ones with their mnemonic
        // ampersands.
        QCOMPARE(FrameworkCaption(FrameworkItem::Undo), QString("&Undo"));
        QCOMPARE(FrameworkCaption(FrameworkItem::Exit), QString("E&xit"));
        QTranslator fr;
        // Loads Qt's own French catalogue from Qt's translations folder; the test fails if that
        // file cannot be loaded.
        QVERIFY(fr.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&fr);
        const QString undo = FrameworkCaption(FrameworkItem::Undo);
        const QString exit = FrameworkCaption(FrameworkItem::Exit);
        // The translator is removed before comparing, because a failing QCOMPARE returns at once
        // and would otherwise leave it installed for later tests.
        QCoreApplication::removeTranslator(&fr);
        QCOMPARE(undo, QString("&Annuler"));
        QCOMPARE(exit, QString("&Quitter"));
    }
};

MEROVANT_TEST(TestMenuBar)
#include "tst_menubar.moc"
