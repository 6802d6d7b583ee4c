#pragma once
// A second road to the Alt-click variants of a control. Many desktops (openbox
// by default, Xfce, KDE Plasma 5, tiling managers) take Alt+click for moving
// windows, so the click never reaches the program. A right-click on the control
// opens a small menu naming its plain click and each variant; choosing one
// replays a left click at the right-clicked point with those modifiers held, so
// the control's own click path runs exactly as for the Alt-click.
#include "platform/Services.h"

#include <QList>
#include <QtCore/qnamespace.h>
#include <QString>

#include <functional>

class QAbstractItemView;
class QPoint;
class QWidget;

namespace platform {

struct HeldModifiers {
    bool alt = false;
    bool shift = false;
    bool ctrl = false; // Ctrl, or Cmd on macOS
    friend bool operator==(const HeldModifiers&, const HeldModifiers&) = default;
};

// One entry of a control's right-click menu.
struct ClickVariant {
    QString text;       // what the click does, in the words of the control's help tag
    HeldModifiers keys; // none: the plain click
};

// The way to do it directly, shown beside an entry: "Clic", "Alt+clic",
// "Maj+Alt+clic", "Ctrl+Alt+clic".
QString clickKeysText(const HeldModifiers& keys);

// The same keys as Qt names them, for the events of a replayed click.
Qt::KeyboardModifiers qtModifiers(const HeldModifiers& keys);

// Keys that report the held modifiers on top of those of the keys under them.
class HeldKeys final : public Keys {
public:
    HeldKeys(const Keys& under, const HeldModifiers& held) : m_under(under), m_held(held) {}
    bool alt() const override { return m_held.alt || m_under.alt(); }
    bool shift() const override { return m_held.shift || m_under.shift(); }
    bool ctrl() const override { return m_held.ctrl || m_under.ctrl(); }
    const HeldModifiers& held() const { return m_held; }

private:
    const Keys& m_under;
    HeldModifiers m_held;
};

// Runs fn while the keys report `held` on top of the real ones (or the fake in
// place); the previous keys come back after, also when fn throws.
void runWithKeysHeld(const HeldModifiers& held, const std::function<void()>& fn);

// The modifiers a menu entry holds for the call under way; none outside one.
HeldModifiers keysHeldByMenu();

// Keeps the keys reporting `held` after the call that chose them, until the
// user's next press of a key or a mouse button (or the next call): a message
// box answered through its menu hands its keys to the code that reads them
// once the box has gone.
void holdKeysUntilNextPress(const HeldModifiers& held);
void releaseHeldKeys();

// Gives `control` a right-click menu of its click variants. For a list, give
// the list itself and the column whose cells have the variants (-1: every
// column): the menu then acts on the cell under the right-click and is offered
// over those cells only. Installing again replaces the variants.
void installClickVariants(QWidget* control, const QList<ClickVariant>& variants);
void installCellVariants(QAbstractItemView* list, int column, const QList<ClickVariant>& variants);
// The same for the control of that object name inside `window` (none: nothing).
void installClickVariants(QWidget* window, const QString& controlName, const QList<ClickVariant>& variants);

// Replays a left click at `at` on `target` with the keys held: what choosing an
// entry of the menu does.
void clickWithKeysHeld(QWidget* target, const QPoint& at, const HeldModifiers& held);

} // namespace platform
