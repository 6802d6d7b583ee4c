/*
 * Adds a right-click menu to controls and list cells that replays a left click with chosen
 * modifiers held, and lets those modifiers outlive the call. VariantFilter, a child of the clicked
 * widget, decides where the menu is offered, builds it from its ClickVariant list and, on a
 * choice, calls clickWithKeysHeld. The held modifiers reach readers of Keys by installing a
 * HeldKeys over the current keys: KeysSwap does this for one call, and LingeringKeys until the
 * next key or mouse press. At most one LingeringKeys exists at a time, tracked by lingering().
 */
#include "platform/VariantMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace platform {

// Order is Ctrl, Maj, Alt: shift and alt give "Maj+Alt+clic", and no keys give "Clic".
QString clickKeysText(const HeldModifiers& keys)
{
    QString t;
    if (keys.ctrl)
        t += QStringLiteral("Ctrl+");
    if (keys.shift)
        t += QStringLiteral("Maj+");
    if (keys.alt)
        t += QStringLiteral("Alt+");
    return t.isEmpty() ? QStringLiteral("Clic") : t + QStringLiteral("clic");
}

Qt::KeyboardModifiers qtModifiers(const HeldModifiers& k)
{
    Qt::KeyboardModifiers m;
    if (k.alt)
        m |= Qt::AltModifier;
    if (k.shift)
        m |= Qt::ShiftModifier;
    if (k.ctrl)
        m |= Qt::ControlModifier;
    return m;
}

namespace {

// Puts the keys that were in place back, whichever way the call ends.
class KeysSwap {
public:
    // m_previous is declared before m_held, so the keys in place are read before setInstance
    // replaces them.
    explicit KeysSwap(const HeldModifiers& held)
        : m_previous(Keys::replacement()), m_held(Keys::instance(), held)
    {
        Keys::setInstance(&m_held);
    }
    // Runs on every exit from the scope, including a throw, which is what runWithKeysHeld relies
    // on.
    ~KeysSwap() { Keys::setInstance(m_previous); }
    KeysSwap(const KeysSwap&) = delete;
    KeysSwap& operator=(const KeysSwap&) = delete;

private:
    Keys* m_previous;
    HeldKeys m_held;
};

// Watches the widget that receives the clicks (a list's viewport, or the
// control itself) and owns the control's variants.
class VariantFilter : public QObject {
public:
    // Parenting to target deletes the filter with the widget; the object name is what install()
    // searches for to update an existing filter.
    VariantFilter(QWidget* target, QAbstractItemView* list, int column, const QList<ClickVariant>& variants)
        : QObject(target), m_target(target), m_list(list), m_column(column), m_variants(variants)
    {
        setObjectName(QStringLiteral("VariantMenuFilter"));
        target->installEventFilter(this);
    }
    void setVariants(int column, const QList<ClickVariant>& variants)
    {
        m_column = column;
        m_variants = variants;
    }

    // Without a list, any point of an enabled control qualifies; with one, only a valid cell in
    // m_column, or in any column when m_column is negative.
    bool offeredAt(const QPoint& at) const
    {
        if (m_variants.isEmpty() || !m_target->isEnabled())
            return false;
        if (!m_list)
            return true;
        const QModelIndex index = m_list->indexAt(at);
        return index.isValid() && (m_column < 0 || index.column() == m_column);
    }

    QMenu* menuAt(const QPoint& at) const
    {
        if (!offeredAt(at))
            return nullptr;
        // The menu's parent is the target, so the target's destruction also destroys an open menu;
        // the guard below depends on this.
        auto* menu = new QMenu(m_target);
        menu->setObjectName(QStringLiteral("VariantMenu"));
        for (int i = 0; i < m_variants.size(); ++i) {
            const ClickVariant& v = m_variants.at(i);
            QAction* a = menu->addAction(v.text + QLatin1Char('\t') + clickKeysText(v.keys));
            // The action stores its variant index, which the ContextMenu case turns back into the
            // keys to replay.
            a->setData(i);
            if (v.keys == HeldModifiers()) {
                // The style draws the default entry bold; given its bold font,
                // the menu is sized for it and shows it whole.
                QFont bold = menu->font();
                bold.setBold(true);
                a->setFont(bold);
                menu->setDefaultAction(a);
            }
        }
        return menu;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_target)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // A list would take the right press for a plain press on the cell.
            auto* me = static_cast<QMouseEvent*>(e);
            // Eating the right-button press, release and double-click over an offered cell keeps
            // the view from acting on them; without a list they pass through.
            return m_list && me->button() == Qt::RightButton && offeredAt(me->position().toPoint());
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            const QPoint at = ce->pos();
            QMenu* menu = menuAt(at);
            if (!menu)
                return false;
            // exec() runs a nested event loop in which the target, and with it the menu and this
            // filter, can be destroyed; both pointers turn null in that case.
            const QPointer<QMenu> guard(menu);
            const QPointer<VariantFilter> self(this);
            QAction* chosen = menu->exec(ce->globalPos());
            const int index = chosen ? chosen->data().toInt() : -1;
            // Deletes the menu only if it still exists; deleting a null pointer does nothing.
            delete guard.data();
            // The range check holds even if the variants were replaced while the menu was open.
            if (self && index >= 0 && index < m_variants.size())
                clickWithKeysHeld(m_target, at, m_variants.at(index).keys);
            // Returning true keeps the widget from showing its own context menu.
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_target;
    QPointer<QAbstractItemView> m_list;
    int m_column;
    QList<ClickVariant> m_variants;
};

void install(QWidget* target, QAbstractItemView* list, int column, const QList<ClickVariant>& variants)
{
    if (!target)
        return;
    // Only a direct child with this object name is reused; a second install updates column and
    // variants but keeps the list given first.
    if (auto* f = target->findChild<VariantFilter*>(QStringLiteral("VariantMenuFilter"), Qt::FindDirectChildrenOnly))
        f->setVariants(column, variants);
    else
        new VariantFilter(target, list, column, variants);
}

} // namespace

namespace {

class LingeringKeys : public QObject {
public:
    explicit LingeringKeys(const HeldModifiers& held)
        : m_previous(Keys::replacement()), m_keys(Keys::instance(), held)
    {
        Keys::setInstance(&m_keys);
        // An application-wide filter sees presses for every widget; deleting this object also
        // removes it as a filter.
        qApp->installEventFilter(this);
    }
    ~LingeringKeys() override
    {
        // Restores the previous keys only if its own keys are still installed, so keys installed
        // later on top are not undone.
        if (Keys::replacement() == &m_keys)
            Keys::setInstance(m_previous);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press that follows is read with the real keys.
            releaseHeldKeys();
            break;
        default:
            break;
        }
        return false;
    }

private:
    Keys* m_previous;
    HeldKeys m_keys;
};

LingeringKeys*& lingering()
{
    static LingeringKeys* k = nullptr;
    return k;
}

} // namespace

HeldModifiers keysHeldByMenu()
{
    // Only a HeldKeys replacement counts; no replacement or another kind of Keys yields no
    // modifiers.
    if (auto* held = dynamic_cast<HeldKeys*>(Keys::replacement()))
        return held->held();
    return {};
}

void holdKeysUntilNextPress(const HeldModifiers& held)
{
    // Drops any earlier lingering keys first, so at most one LingeringKeys exists; with no
    // modifiers held, nothing new is installed.
    releaseHeldKeys();
    if (held != HeldModifiers())
        lingering() = new LingeringKeys(held);
}

void releaseHeldKeys()
{
    // The pointer is cleared before the delete, so a call made during the deletion finds nothing
    // to delete.
    delete std::exchange(lingering(), nullptr);
}

void runWithKeysHeld(const HeldModifiers& held, const std::function<void()>& fn)
{
    KeysSwap swap(held);
    fn();
}

void installClickVariants(QWidget* control, const QList<ClickVariant>& variants)
{
    install(control, nullptr, -1, variants);
}

void installClickVariants(QWidget* window, const QString& controlName, const QList<ClickVariant>& variants)
{
    if (window)
        install(window->findChild<QWidget*>(controlName), nullptr, -1, variants);
}

void installCellVariants(QAbstractItemView* list, int column, const QList<ClickVariant>& variants)
{
    if (list)
        install(list->viewport(), list, column, variants);
}

void clickWithKeysHeld(QWidget* target, const QPoint& at, const HeldModifiers& held)
{
    // The widget is watched because the press event may destroy it.
    const QPointer<QWidget> alive(target);
    runWithKeysHeld(held, [&] {
        const Qt::KeyboardModifiers mods = qtModifiers(held);
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        // The press carries the left button in both button and buttons, while the release reports
        // no buttons still down; the modifiers go both into the events and into Keys.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &press);
        // The press may have closed the window that held the control.
        if (!alive)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, mods);
        QCoreApplication::sendEvent(target, &release);
    });
}

} // namespace platform
