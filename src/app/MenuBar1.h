#pragma once
// The program's menus: Fichier, Édition, Fenêtre and Aide.
//
// One MenuBar1 holds every item as a QAction named after the item
// ("FichierNouvFiche", "AppleVMaJ"…, the name its App handler
// _<name>_Action is called after). Every window that carries the menus asks
// it for a QMenuBar of its own with build(); all those bars share the same
// actions, so enabling or checking an item shows in every window at once.
//
// An item stays disabled until a handler is bound to it. The two address-book
// imports (FichierImpContacts, FichierImpSitesWeb) have no address book to
// read on this platform and can never be enabled.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

// The two items whose caption the desktop provides rather than the program's
// text table: the platform's own words when Qt's translations for the user's
// language are loaded ("&Annuler", "&Quitter" in French), else the fixed
// English captions "&Undo" and "E&xit".
enum class FrameworkItem { Undo, Exit };
QString FrameworkCaption(FrameworkItem item);

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    explicit MenuBar1(QObject* parent = nullptr);
    ~MenuBar1() override;

    // A new menu bar with the four menus, for one window (owned by parent).
    QMenuBar* build(QWidget* parent = nullptr);

    // The menus by name, in bar order: FichMenu, EditMenu, WinMenu, AideMenu.
    static QStringList menuNames();
    // The items of one menu in their order, or of every menu when empty.
    QStringList itemNames(const QString& menuName = QString()) const;

    // The item's action, nullptr for an unknown name.
    QAction* action(const QString& name) const;

    // Gives "Undo" and "Exit" their captions again, once the translations
    // of Qt's own texts have been installed.
    void refreshFrameworkCaptions();

    // Binds the item to its handler and enables it. False, and nothing bound,
    // for an unknown name or an item that is always disabled.
    bool bind(const QString& name, std::function<void()> handler);
    bool isBound(const QString& name) const;

    // Follows the program's state (idle flag, windows open…). An unbound item
    // or an always-disabled one stays disabled whatever is asked.
    void setItemEnabled(const QString& name, bool enabled);

    static bool isAlwaysDisabled(const QString& name);

    // A checkable item (the windows of the Window menu) shows the mark that
    // isChecked gives, asked each time its menu opens.
    void setItemChecker(const QString& name, std::function<bool()> isChecked);
    // Brings the marks of menuName's items (every menu when empty) in line.
    void refreshChecks(const QString& menuName = QString());

    // Binds Undo, Cut, Copy, Paste, Clear and Select All to the text field,
    // text area or list that has the keyboard focus.
    void bindTextEditing();

Q_SIGNALS:
    // A menu of some window's bar is about to open: the moment to bring its
    // items in line with the program's state.
    void menuAboutToShow(const QString& menuName);
    // An item was chosen, after its handler ran.
    void itemTriggered(const QString& name);

private:
    struct Item {
        QString menu;
        QAction* action = nullptr;
        std::function<void()> handler;
        std::function<bool()> isChecked;
        bool separatorBefore = false;
    };
    void addItem(const QString& menu, const QString& name, const QString& text, bool separatorBefore = false);

    QStringList m_order;      // item names in menu order
    QHash<QString, Item> m_items;
};
