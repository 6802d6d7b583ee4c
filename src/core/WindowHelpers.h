#pragma once
// Small helpers that every window calls, and the blocking overlay: each window's
// hidden labels "LabBlockUI" and "LabBlockUI1", which could be laid over every
// other window while a dialog is attached to one. The shared dialogs are always
// application-modal, so the overlay is never laid in practice, but the labels
// and their bookkeeping exist in every window.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace Fncts {

// ---- Window helpers ---------------------------------------------------------------

// Vertical correction, in pixels, of a control of this kind on this platform.
int DecPosOffset(const QWidget* ctrl);

// Whether a window's stored rectangle can be used again: left ≥ 0, top ≥ 20,
// at least the minimum size, and ending within the screen (a first run stores
// zeros, a smaller screen may have come since).
bool StoredRectFits(const QRect& stored, const QSize& minimum, const QSize& screen);
// Moves the window's controls down by their kind's correction; run once when a
// window opens.
void DecPosCtrl(QWidget* Win);

// Brings every visible open window to the front, keeping their order.
void TteFenPplan();

// Reports every open window that is not in Allowed (windows opened before the
// help-tag setting was known). Returns the list text shown ("" when none).
QString CtrlFenetrOuv(const QList<QWidget*>& Allowed);

// Moves the keyboard focus off a segmented button (to the window itself) and
// gives any other focused control its focus again.
void WrkArrSegButBugF(QWidget* Win);

// The shortcut modifier (Control; Command on macOS) is held down now.
bool KbAsyncShCutKey();

// Replaces the clipboard's content by Text.
void PressPapTxt(const QString& Text);

// Called by every window as the last step of an allowed close; nothing to do here.
void WAcrashWinClose(QWidget* Win);

// ---- Control locks ------------------------------------------------------------------
// Which window edges an absolutely placed control keeps its distance to.
enum CtrlLock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
void SetCtrlLocks(QWidget* ctrl, int locks);
int CtrlLocks(const QWidget* ctrl);

// ---- Blocking overlay -----------------------------------------------------------------

// The overlay's bookkeeping for the whole run.
struct LabBlockUIState {
    QPointer<QWidget> MemFenetr; // the window that holds an attached dialog
    qint64 TpDerTicks = 0;       // tick of the last CmLabBlockUI call
};
LabBlockUIState& LabBlockUIMem();
void ResetLabBlockUI();

// Kind 0 (Win, element 0, element 1): make element 1 the overlay copy of element
// 0. Kind 1 (Win or nullptr): remember the dialog's window, or forget it. Kind
// 2 (Win): Win was activated; while another window holds a dialog, beep (at
// most once per 12 ticks) and bring that window back to the front. Returns true
// when no window is remembered afterwards.
bool CmLabBlockUI(int Kind, QWidget* Win = nullptr, QLabel* Lab0 = nullptr, QLabel* Lab1 = nullptr);

// Show true: lays the overlay on every visible open window other than Win and
// remembers Win; true when it was laid. Show false: takes it off and forgets.
bool CtrlDsFenetrDiag(QWidget* Win, bool Show);

// A blocking label as a window's design holds it: hidden, red text on an
// opaque ground, centred, at Bounds, locked left and top.
QLabel* CreerLabBlock(QWidget* Win, const QString& Name, const QString& DesignText,
                      const QRect& Bounds = QRect(0, 0, 16, 16), int Locks = LockLeft | LockTop);
// The opening step of a label array: makes element 1 (once) above the window's
// other controls and hands both to CmLabBlockUI kind 0. Returns element 1.
QLabel* OuvrirLabBlock(QWidget* Win, QLabel* Lab0);

} // namespace Fncts
