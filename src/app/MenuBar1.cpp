/*
 * Builds every menu item once as a disabled QAction, keyed by name in m_items, with the menu order
 * kept in m_order, and hands out menu bars that reuse those same actions. An item comes alive
 * through bind(), which stores the handler that the action's triggered connection looks up by name
 * each time it fires. setItemEnabled and setItemChecker then follow the program's state, and each
 * bar's menus refresh their check marks as they open. Once bindTextEditing has run, the Edit items
 * act on whichever widget has the keyboard focus.
 */
#include "MenuBar1.h"

#include "core/Localisation.h"
#include "core/TextPieces.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Texts of the table are shown as they are: a "&" in a translation is a
// character, not the mark of a keyboard accelerator.
QString caption(const QString& text)
{
    return Fncts::MenuLabEt(text, true, 0);
}

// The bar title for a menu name. Any name other than FichMenu, EditMenu and WinMenu, AideMenu
// included, gets the Help title.
QString menuTitle(const QString& menuName)
{
    if (menuName == QLatin1String("FichMenu"))
        return caption(Localisation::Menu_Fichier());
    if (menuName == QLatin1String("EditMenu"))
        return caption(Localisation::Menu_Edit());
    if (menuName == QLatin1String("WinMenu"))
        return caption(Localisation::Menu_Window());
    return caption(Localisation::Menu_Aide());
}

// The six text operations the Edit menu offers, shared by every kind of field that editFocused
// handles.
enum class EditOp { Undo, Cut, Copy, Paste, Clear, SelectAll };

// One body serves QTextEdit and QPlainTextEdit, which offer the same undo, cut, copy, paste and
// selectAll calls without a common base for them. Copy and Select All also work on a read-only
// area; the other operations do nothing there.
template <class TextEdit>
void editTextArea(TextEdit* edit, EditOp op)
{
    const bool readOnly = edit->isReadOnly();
    switch (op) {
    case EditOp::Undo: if (!readOnly) edit->undo(); break;
    case EditOp::Cut: if (!readOnly) edit->cut(); break;
    case EditOp::Copy: edit->copy(); break;
    case EditOp::Paste: if (!readOnly) edit->paste(); break;
    case EditOp::Clear:
        // Clear deletes only the selection, through the cursor, and leaves the clipboard alone.
        // With nothing selected it removes nothing.
        if (!readOnly)
            edit->textCursor().removeSelectedText();
        break;
    case EditOp::SelectAll: edit->selectAll(); break;
    }
}

void editFocused(EditOp op)
{
    // With no widget focused, every cast below yields nullptr and the operation does nothing.
    QWidget* w = QApplication::focusWidget();
    // An editable combo box passes the operation to its line edit. A non-editable one has no line
    // edit and matches none of the branches below.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        const bool readOnly = line->isReadOnly();
        switch (op) {
        case EditOp::Undo: if (!readOnly) line->undo(); break;
        case EditOp::Cut: if (!readOnly) line->cut(); break;
        case EditOp::Copy: line->copy(); break;
        case EditOp::Paste: if (!readOnly) line->paste(); break;
        case EditOp::Clear:
            // del() would delete the character after the cursor when nothing is selected, so Clear
            // checks for a selection first.
            if (!readOnly && line->hasSelectedText())
                line->del();
            break;
        case EditOp::SelectAll: line->selectAll(); break;
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
        editTextArea(text, op);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        editTextArea(plain, op);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && op == EditOp::SelectAll) {
        view->selectAll();
    }
}

} // namespace

void MenuBar1::refreshFrameworkCaptions()
{
    // Each item is looked up rather than assumed, so a name missing from the menus is skipped.
    if (QAction* a = action(QStringLiteral("EditUndo")))
        a->setText(FrameworkCaption(FrameworkItem::Undo));
    if (QAction* a = action(QStringLiteral("FichierQuitter")))
        a->setText(FrameworkCaption(FrameworkItem::Exit));
}

QString FrameworkCaption(FrameworkItem item)
{
    if (item == FrameworkItem::Undo)
        return QCoreApplication::translate("QLineEdit", "&Undo");
    // Qt translates the word but has no captioned form of it: the accelerator
    // goes on its first letter.
    const QString exit = QCoreApplication::translate("QShortcut", "Exit");
    // An untranslated word comes back as "Exit" and keeps the English accelerator on x. A
    // translation gets the mark before its first letter: "Beenden" becomes "&Beenden".
    return exit == QLatin1String("Exit") ? QStringLiteral("E&xit") : QLatin1Char('&') + exit;
}

MenuBar1::MenuBar1(QObject* parent) : QObject(parent)
{
    using namespace Localisation;
    const QString fich = QStringLiteral("FichMenu");
    // Items are added in menu order, which m_order keeps for build(). A true last argument starts
    // a new group with a separator.
    addItem(fich, QStringLiteral("FichierNouvFiche"), caption(Menu_NouvFiche()));
    addItem(fich, QStringLiteral("FichierOuvrFiche"), caption(Menu_OuvrFiche()));
    addItem(fich, QStringLiteral("FichierSuppFiche"), caption(Menu_SuppFiche()));
    addItem(fich, QStringLiteral("FichierRecupFiche"), caption(Menu_RecupFiche()), true);
    addItem(fich, QStringLiteral("FichierViderCorb"), caption(Menu_ViderCorb()));
    addItem(fich, QStringLiteral("FichierImpFiche"), caption(Menu_ImpFiche()), true);
    addItem(fich, QStringLiteral("FichierImpContacts"), caption(Menu_ImpContacts()));
    addItem(fich, QStringLiteral("FichierImpSitesWeb"), caption(Menu_ImpSitesWeb()));
    addItem(fich, QStringLiteral("FichierImpListe"), caption(Menu_ImpListe()));
    addItem(fich, QStringLiteral("FichierExpListe"), caption(Menu_ExpListe()), true);
    addItem(fich, QStringLiteral("FichierExpKml"), caption(Menu_ExpKml()));
    addItem(fich, QStringLiteral("FichierExpFiches"), caption(Menu_ExpFiches()));
    addItem(fich, QStringLiteral("FichierDetectDbl"), caption(Menu_DetectDbl()), true);
    addItem(fich, QStringLiteral("FichierCreerFichsIdPass"), caption(Menu_CreerFichsIdPass()));
    // Undo and Exit take the framework's words; refreshFrameworkCaptions sets them again once Qt's
    // translations are installed.
    addItem(fich, QStringLiteral("FichierQuitter"), FrameworkCaption(FrameworkItem::Exit), true);

    const QString edit = QStringLiteral("EditMenu");
    addItem(edit, QStringLiteral("EditUndo"), FrameworkCaption(FrameworkItem::Undo));
    addItem(edit, QStringLiteral("EditCut"), caption(Menu_EditCut()), true);
    addItem(edit, QStringLiteral("EditCopy"), caption(Menu_EditCopy()));
    addItem(edit, QStringLiteral("EditPaste"), caption(Menu_EditPaste()));
    addItem(edit, QStringLiteral("EditClear"), caption(Menu_EditClear()));
    addItem(edit, QStringLiteral("EditSelectAll"), caption(Menu_EditSelectAll()), true);
    addItem(edit, QStringLiteral("EditValidChps"), caption(Menu_EditValidChps()), true);
    addItem(edit, QStringLiteral("EditMemChPr"), caption(Menu_EditMemChPr()));
    addItem(edit, QStringLiteral("ApplePrefs"), caption(Menu_Preferences()), true);

    const QString win = QStringLiteral("WinMenu");
    addItem(win, QStringLiteral("WinTteFenPplan"), caption(Menu_WinTteFenPplan()));
    addItem(win, QStringLiteral("WinFermer"), caption(Menu_Close()));
    // The program's own window item shows the program name itself, not a table text, and does not
    // go through caption().
    addItem(win, QStringLiteral("WinProgMenu"), QStringLiteral("Merovant"), true);
    addItem(win, QStringLiteral("WinFicheMenu"), caption(Menu_WinFiche()));
    addItem(win, QStringLiteral("WinChiAffsMenu"), caption(Menu_WinChiffAff()));
    addItem(win, QStringLiteral("WinEvntsMenu"), caption(WinEvnts_Title()));
    addItem(win, QStringLiteral("WinFhSuppMenu"), caption(WinFhSupp_Title()));
    addItem(win, QStringLiteral("WinNotesMenu"), caption(WinNotes_Title()));

    const QString aide = QStringLiteral("AideMenu");
    addItem(aide, QStringLiteral("AideAide"), caption(Menu_AideAide()));
    addItem(aide, QStringLiteral("AppleApropos"), caption(Menu_AppleApropos()));
    addItem(aide, QStringLiteral("AppleVMaJ"), caption(Menu_AppleVMaJ()), true);

    // Shortcuts: the usual ones of a desktop program, and those the windows
    // document (Ctrl+W closes the front window, Ctrl+, opens the preferences).
    const struct {
        const char* name;
        QKeySequence keys;
    } shortcuts[] = {
        {"FichierNouvFiche", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"FichierOuvrFiche", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"FichierQuitter", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"EditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"EditCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"EditCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"EditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ApplePrefs", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"WinFermer", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"AideAide", QKeySequence(Qt::Key_F1)},
    };
    // Every name in this table must be one added above, because the result of action() is used
    // without a check and is nullptr for any other name.
    for (const auto& s : shortcuts)
        action(QLatin1String(s.name))->setShortcut(s.keys);

    // Where a platform moves items into its application menu, these are the ones.
    action(QStringLiteral("ApplePrefs"))->setMenuRole(QAction::PreferencesRole);
    action(QStringLiteral("AppleApropos"))->setMenuRole(QAction::AboutRole);
    action(QStringLiteral("FichierQuitter"))->setMenuRole(QAction::QuitRole);

    // The window items carry a check mark for the windows that are open.
    for (const char* name : {"WinProgMenu", "WinFicheMenu", "WinChiAffsMenu", "WinEvntsMenu", "WinFhSuppMenu",
                             "WinNotesMenu"})
        action(QLatin1String(name))->setCheckable(true);
}

MenuBar1::~MenuBar1() = default;

void MenuBar1::addItem(const QString& menu, const QString& name, const QString& text, bool separatorBefore)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    // NoRole keeps Qt from moving an item into a platform's application menu on the strength of
    // its text. The constructor then gives the three exceptions their roles.
    a->setMenuRole(QAction::NoRole);
    // The item stays disabled until bind() gives it a handler.
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, name] {
        // The handler is looked up by name at each trigger, so a later bind() takes effect on the
        // same action. An unbound item does nothing and emits nothing.
        const auto it = m_items.constFind(name);
        if (it == m_items.constEnd() || !it->handler)
            return;
        // A copy: the handler may bind a new one while it runs.
        const std::function<void()> handler = it->handler;
        handler();
        Q_EMIT itemTriggered(name);
    });
    // The action is parented to this MenuBar1 above. The Item starts with no handler and no
    // checker.
    m_items.insert(name, Item{menu, a, {}, {}, separatorBefore});
    m_order.append(name);
}

QMenuBar* MenuBar1::build(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    // Each call makes a new bar and new menus but adds the same actions, so a bar can be built for
    // any number of windows.
    for (const QString& menuName : menuNames()) {
        QMenu* menu = bar->addMenu(menuTitle(menuName));
        menu->setObjectName(menuName);
        for (const QString& name : itemNames(menuName)) {
            const Item& item = m_items[name];
            // A separator goes only between items: a group mark on a menu's first item adds none.
            if (item.separatorBefore && !menu->isEmpty())
                menu->addSeparator();
            menu->addAction(item.action);
        }
        // Marks are brought in line for this menu alone, before the listeners of menuAboutToShow
        // adjust its items.
        connect(menu, &QMenu::aboutToShow, this, [this, menuName] {
            refreshChecks(menuName);
            Q_EMIT menuAboutToShow(menuName);
        });
    }
    return bar;
}

QStringList MenuBar1::menuNames()
{
    return {QStringLiteral("FichMenu"), QStringLiteral("EditMenu"), QStringLiteral("WinMenu"),
            QStringLiteral("AideMenu")};
}

QStringList MenuBar1::itemNames(const QString& menuName) const
{
    // An empty name returns the whole order at once. Otherwise the order is filtered, which keeps
    // each menu's items in the sequence they were added.
    if (menuName.isEmpty())
        return m_order;
    QStringList names;
    for (const QString& name : m_order) {
        if (m_items[name].menu == menuName)
            names.append(name);
    }
    return names;
}

QAction* MenuBar1::action(const QString& name) const
{
    const auto it = m_items.constFind(name);
    return it == m_items.constEnd() ? nullptr : it->action;
}

bool MenuBar1::isAlwaysDisabled(const QString& name)
{
    return name == QLatin1String("FichierImpContacts") || name == QLatin1String("FichierImpSitesWeb");
}

bool MenuBar1::bind(const QString& name, std::function<void()> handler)
{
    auto it = m_items.find(name);
    // An empty std::function is refused too, so a bound item always has a handler to call. Binding
    // the same name again replaces the first handler.
    if (it == m_items.end() || isAlwaysDisabled(name) || !handler)
        return false;
    it->handler = std::move(handler);
    it->action->setEnabled(true);
    return true;
}

void MenuBar1::setItemChecker(const QString& name, std::function<bool()> isChecked)
{
    auto it = m_items.find(name);
    if (it == m_items.end() || !it->action->isCheckable())
        return;
    it->isChecked = std::move(isChecked);
    // The mark is set at once, not only when the menu next opens. An empty checker leaves the item
    // unchecked.
    it->action->setChecked(it->isChecked && it->isChecked());
}

void MenuBar1::refreshChecks(const QString& menuName)
{
    // Items without a checker keep whatever mark they have. The hash's iteration order does not
    // matter, since each item is set on its own.
    for (const Item& item : std::as_const(m_items))
        if (item.isChecked && (menuName.isEmpty() || item.menu == menuName))
            item.action->setChecked(item.isChecked());
}

bool MenuBar1::isBound(const QString& name) const
{
    const auto it = m_items.constFind(name);
    return it != m_items.constEnd() && bool(it->handler);
}

void MenuBar1::setItemEnabled(const QString& name, bool enabled)
{
    const auto it = m_items.constFind(name);
    if (it == m_items.constEnd())
        return;
    // An item is enabled only when it is asked for, bound, and not one of the two always-disabled
    // imports. Asking true for an unbound item leaves it disabled.
    it->action->setEnabled(enabled && it->handler && !isAlwaysDisabled(name));
}

void MenuBar1::bindTextEditing()
{
    // Each handler picks its target only when the item is chosen, from the focus at that moment.
    // The other Edit items keep whatever binding they get elsewhere.
    bind(QStringLiteral("EditUndo"), [] { editFocused(EditOp::Undo); });
    bind(QStringLiteral("EditCut"), [] { editFocused(EditOp::Cut); });
    bind(QStringLiteral("EditCopy"), [] { editFocused(EditOp::Copy); });
    bind(QStringLiteral("EditPaste"), [] { editFocused(EditOp::Paste); });
    bind(QStringLiteral("EditClear"), [] { editFocused(EditOp::Clear); });
    bind(QStringLiteral("EditSelectAll"), [] { editFocused(EditOp::SelectAll); });
}
