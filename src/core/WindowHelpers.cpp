/*
 * Helps the program's windows in four ways: it nudges slider and progress-bar controls down,
 * brings open windows to the front, and works around a focus problem with segmented buttons. It
 * also stores "lock" edges on each control as a dynamic property; the first lock set under a
 * parent installs one LockFollower there, which moves or stretches the locked children on each
 * resize. The blocking overlay keeps one shared LabBlockUIState recording the window that holds
 * the interface. OuvrirLabBlock must first create a window's overlay copy, named after the design
 * label plus "1". CtrlDsFenetrDiag then finds that copy in every other visible window and shows or
 * hides it, using the locks to keep it over the whole window.
 */
#include "WindowHelpers.h"

#include "DialogBox.h"
#include "Flags.h"
#include "HelpTags.h"
#include "MvWindow.h"
#include "SoundsT.h"
#include "platform/Services.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSlider>
#include <QVariant>

namespace Fncts {

namespace {

// The control's locks live in the first property; the second flags a parent that already has its
// LockFollower, so a parent never gets two.
const char* const kLocksProperty = "mvLocks";
const char* const kFollowerProperty = "mvLockFollower";
// The name CtrlDsFenetrDiag looks for in each window; OuvrirLabBlock gives the copy Lab0's name
// plus "1", so a design label named "LabBlockUI" yields it.
const QString kOverlayName = QStringLiteral("LabBlockUI1");

// A beep is held back when the previous overlay call is at most this recent.
constexpr qint64 kBeepGapTicks = 12;

void reportOverlayError(const QString& detail)
{
    const QString eol = platform::platformEol();
    MsgErrInterne(QStringLiteral("Error !") + eol + QStringLiteral("Please contact the authors.") + eol + detail);
}

void bringToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

// Keeps the locked controls of one parent at their distance to the locked edges
// when the parent is resized.
class LockFollower : public QObject {
public:
    // The follower is a child of the parent, so it is deleted with it.
    explicit LockFollower(QWidget* parent) : QObject(parent) { parent->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Resize || watched != parent())
            return false;
        const auto* re = static_cast<QResizeEvent*>(e);
        // A first resize has no valid old size, so there is no delta to apply and nothing moves.
        if (!re->oldSize().isValid())
            return false;
        // Example: width 400 to 450 gives dx = 50; a control locked left and right widens by 50,
        // one locked right only moves 50 to the right, and one without a right lock stays as it
        // is.
        const int dx = re->size().width() - re->oldSize().width();
        const int dy = re->size().height() - re->oldSize().height();
        for (QObject* o : parent()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // Child top-level windows are not laid out inside the parent and are skipped.
            if (!w || w->isWindow())
                continue;
            const int locks = CtrlLocks(w);
            QRect g = w->geometry();
            if (locks & LockRight) {
                if (locks & LockLeft)
                    g.setWidth(g.width() + dx);
                else
                    g.moveLeft(g.left() + dx);
            }
            if (locks & LockBottom) {
                if (locks & LockTop)
                    g.setHeight(g.height() + dy);
                else
                    g.moveTop(g.top() + dy);
            }
            if (g != w->geometry())
                w->setGeometry(g);
        }
        // Returning false lets the parent still handle its own resize.
        return false;
    }
};

// Walks from w up to, but not including, win, testing the class by name.
bool isSegmentedButton(QWidget* w, const QWidget* win)
{
    for (; w && w != win; w = w->parentWidget())
        if (w->inherits("platform::SegmentedButton"))
            return true;
    return false;
}

} // namespace

// ---- Window helpers ---------------------------------------------------------------

int DecPosOffset(const QWidget* ctrl)
{
    // Downward offsets in pixels, applied by DecPosCtrl with move.
    if (qobject_cast<const QSlider*>(ctrl))
        return 2;
    if (qobject_cast<const QProgressBar*>(ctrl))
        return 3;
    return 0; // text fields, text areas, labels, spin arrows and the rest keep their place
}

void DecPosCtrl(QWidget* Win)
{
    if (!Win)
        return;
    for (QWidget* c : WindowControls(Win)) {
        const int offset = DecPosOffset(c);
        if (offset != 0)
            c->move(c->x(), c->y() + offset);
    }
}

void TteFenPplan()
{
    const QList<QWidget*> windows = OpenWindowWidgets();
    // Walking backwards raises the window at index 0 last, so it ends on top.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.at(i);
        if (w && w->isVisible())
            bringToFront(w);
    }
}

QString CtrlFenetrOuv(const QList<QWidget*>& Allowed)
{
    const QList<QWidget*> windows = OpenWindowWidgets();
    QString list;
    // Going backwards and prepending keeps the list in the windows' own order; each entry starts
    // on a new line with a bullet.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.at(i);
        if (w && !Allowed.contains(w))
            list.prepend(platform::platformEol() + QStringLiteral(" \u2022 '") + w->windowTitle() +
                         QLatin1Char('\''));
    }
    if (!list.isEmpty())
        MsgErrInterne(
            QStringLiteral("Error ! Please contact the authors, PrefsCharger, Windows launched before read AffHelpTag !") +
            list);
    // Empty when every open window is in Allowed; the error box appears only otherwise.
    return list;
}

void WrkArrSegButBugF(QWidget* Win)
{
    if (!Win)
        return;
    QWidget* focused = Win->focusWidget();
    // With no focused control, or focus inside a segmented button, the focus moves to the window
    // itself; otherwise the focused control is given focus again.
    if (!focused || isSegmentedButton(focused, Win)) {
        if (focused)
            focused->clearFocus();
        Win->setFocus(Qt::OtherFocusReason);
        return;
    }
    focused->setFocus(Qt::OtherFocusReason);
}

bool KbAsyncShCutKey() { return platform::Keys::instance().ctrl(); }

void PressPapTxt(const QString& Text) { platform::Clipboard::instance().setText(Text); }

void WAcrashWinClose(QWidget*) {}

// ---- Control locks ------------------------------------------------------------------

void SetCtrlLocks(QWidget* ctrl, int locks)
{
    if (!ctrl)
        return;
    // Replaces any locks set before rather than adding to them.
    ctrl->setProperty(kLocksProperty, locks);
    QWidget* parent = ctrl->parentWidget();
    // A control without a parent keeps its locks, but nothing moves it on resize.
    if (parent && !parent->property(kFollowerProperty).toBool()) {
        parent->setProperty(kFollowerProperty, true);
        new LockFollower(parent);
    }
}

int CtrlLocks(const QWidget* ctrl)
{
    // A control with no locks property reads as 0: no locks.
    return ctrl ? ctrl->property(kLocksProperty).toInt() : 0;
}

// ---- Blocking overlay -----------------------------------------------------------------

LabBlockUIState& LabBlockUIMem()
{
    static LabBlockUIState state;
    return state;
}

void ResetLabBlockUI() { LabBlockUIMem() = LabBlockUIState(); }

// Kind 0 prepares the overlay copy, 1 records the blocking window (null clears it), and 2 handles
// an action from another window while one blocks. Every kind, an unknown one included, stamps the
// time. The result is true when no window is recorded.
bool CmLabBlockUI(int Kind, QWidget* Win, QLabel* Lab0, QLabel* Lab1)
{
    LabBlockUIState& st = LabBlockUIMem();
    switch (Kind) {
    case 0:
        // The error is only reported; the copy is still prepared when both labels exist.
        if (!Lab0 || Lab0->parentWidget() != Win)
            reportOverlayError(QStringLiteral("LabBlockUI, LabBlockUI(0).Parent is not Nil"));
        if (Lab0 && Lab1) {
            Lab1->setObjectName(Lab0->objectName() + QLatin1Char('1'));
            Lab1->setText(QStringLiteral(" "));
            Lab1->setGeometry(Lab0->geometry());
            Lab0->setText(QStringLiteral(" "));
        }
        break;
    case 1:
        st.MemFenetr = Win;
        break;
    case 2:
        if (st.MemFenetr && st.MemFenetr != Win) {
            // Since each call stamps the time, only a call more than 12 ticks after the previous
            // one beeps. With the last call at 100, a call at 110 is silent and one at 113 beeps.
            if (platform::Clock::instance().ticks() > st.TpDerTicks + kBeepGapTicks)
                BeepNbT(1);
            bringToFront(st.MemFenetr);
        }
        break;
    default:
        reportOverlayError(QStringLiteral("CmLabBlockUI, Which case ? TampNbre = ") + QString::number(Kind));
        break;
    }
    st.TpDerTicks = platform::Clock::instance().ticks();
    return st.MemFenetr.isNull();
}

bool CtrlDsFenetrDiag(QWidget* Win, bool Show)
{
    const QList<QWidget*> windows = OpenWindowWidgets();
    if (Show) {
        // Showing for a null or hidden window does nothing and returns false.
        if (!Win || !Win->isVisible())
            return false;
        CmLabBlockUI(1, Win);
        for (qsizetype i = windows.size() - 1; i >= 0; --i) {
            QWidget* w = windows.at(i);
            if (!w || !w->isVisible() || w == Win)
                continue;
            bool found = false;
            for (QWidget* c : WindowControls(w)) {
                if (c->objectName().compare(kOverlayName, AlocaleProg) != 0)
                    continue;
                // A second overlay is reported and the rest of that window's controls are skipped;
                // the first one stays shown.
                if (found) {
                    reportOverlayError(QStringLiteral("CtrlDsFenetrDiag, there is more than one 'LabBlockUI' in window '") +
                                       w->windowTitle() + QLatin1Char('\''));
                    break;
                }
                found = true;
                c->setGeometry(0, 0, w->width(), w->height());
                c->raise();
                c->show();
                int locks = CtrlLocks(c);
                // Missing left or top locks are reported and then added, so the overlay still
                // stretches from the top-left corner.
                if ((locks & (LockLeft | LockTop)) != (LockLeft | LockTop)) {
                    reportOverlayError(QStringLiteral("CtrlDsFenetrDiag, 'LabBlockUI' should be Lock Left and Lock Top"));
                    locks |= LockLeft | LockTop;
                }
                // Right and bottom locks make LockFollower stretch the overlay with its window.
                SetCtrlLocks(c, locks | LockRight | LockBottom);
            }
            if (!found)
                reportOverlayError(QStringLiteral("CtrlDsFenetrDiag, there is not 'LabBlockUI' in window '") +
                                   w->windowTitle() + QLatin1Char('\''));
        }
        return true;
    }
    // Hiding clears the recorded window; Win is then only the window the loop leaves alone.
    CmLabBlockUI(1, nullptr);
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.at(i);
        if (!w || !w->isVisible() || w == Win)
            continue;
        for (QWidget* c : WindowControls(w)) {
            if (c->objectName().compare(kOverlayName, AlocaleProg) != 0)
                continue;
            c->hide();
            // Shrunk and stripped of its right and bottom locks, the hidden overlay no longer
            // follows resizes.
            c->resize(16, 16);
            SetCtrlLocks(c, CtrlLocks(c) & ~(LockRight | LockBottom));
        }
    }
    return false;
}

QLabel* CreerLabBlock(QWidget* Win, const QString& Name, const QString& DesignText, const QRect& Bounds, int Locks)
{
    // Created hidden, with red centred text, and locked as asked.
    auto* lab = new QLabel(DesignText, Win);
    lab->setObjectName(Name);
    lab->setAlignment(Qt::AlignCenter);
    lab->setAutoFillBackground(true); // not transparent: it must hide what lies below
    QPalette pal = lab->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    lab->setPalette(pal);
    lab->setGeometry(Bounds);
    lab->hide();
    SetCtrlLocks(lab, Locks);
    return lab;
}

QLabel* OuvrirLabBlock(QWidget* Win, QLabel* Lab0)
{
    if (!Win || !Lab0)
        return nullptr;
    const QString copyName = Lab0->objectName() + QLatin1Char('1');
    // An existing copy is returned as is, so repeated calls never make a second one.
    for (QLabel* existing : Win->findChildren<QLabel*>(copyName, Qt::FindDirectChildrenOnly))
        return existing;
    QLabel* lab1 = CreerLabBlock(Win, copyName, Lab0->text(), Lab0->geometry(), CtrlLocks(Lab0));
    lab1->raise(); // made after the window's own controls, so that it lies above them
    // Kind 0 gives the copy Lab0's geometry and blanks both texts.
    CmLabBlockUI(0, Win, Lab0, lab1);
    return lab1;
}

bool StoredRectFits(const QRect& stored, const QSize& minimum, const QSize& screen)
{
    // The rectangle must start at x >= 0 and y >= 20, be at least the minimum size, and end inside
    // the screen. On a 1920x1080 screen, a rectangle at (100, 10) fails because its top is below
    // 20.
    return stored.left() >= 0 && stored.top() >= 20 && stored.width() >= minimum.width() &&
           stored.height() >= minimum.height() && stored.left() + stored.width() <= screen.width() &&
           stored.top() + stored.height() <= screen.height();
}

} // namespace Fncts
