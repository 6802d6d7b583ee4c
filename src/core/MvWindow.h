#pragma once
// Base of every window of the program. On its first show a window moves its
// controls by their platform correction (DecPosCtrl), makes its blocking-label
// copy, runs its own Opening() and records its help tags; each activation runs
// the blocking overlay's bookkeeping and moves it to the front of the open-
// window list.
//
// Document windows derive from MvDocWindow (a QMainWindow), modal windows from
// MvDialog (a QDialog). Each window class must carry Q_OBJECT: the help-tag
// memory is kept per class, by class name. A window that overrides event()
// passes every event on to MvWindowT::event.
#include "core/AppQuit.h"
#include "core/WindowHelpers.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <type_traits>

class QLabel;
class QTimer;

class MvWindow {
public:
    explicit MvWindow(QWidget* self);
    virtual ~MvWindow();
    MvWindow(const MvWindow&) = delete;
    MvWindow& operator=(const MvWindow&) = delete;

    QWidget* widget() const { return m_self; }
    // Element 0 (the design label "LabBlockUI") or 1 (its copy "LabBlockUI1",
    // made on the first show); nullptr otherwise.
    QLabel* LabBlockUI(int index) const;
    // Brings this window's help tags in line with Fncts::AffHelpTag ("", ""), or
    // changes the remembered help tag of one control.
    void AffMasqHelpTag(const QString& CtrlName = QString(), const QString& Text = QString());
    // This window class's help-tag memory.
    QStringList& MemRctCtrlNomHlpTgTxt();
    bool hasOpened() const { return m_opened; }

protected:
    // The window's own opening steps, after the controls' correction and the
    // blocking label, before the help tags are recorded.
    virtual void Opening() {}
    // After the overlay's bookkeeping of an activation; NoDialogWindow is
    // CmLabBlockUI's answer (no window holds an attached dialog).
    virtual void Activated(bool NoDialogWindow) {}
    // Windows that take no part in the help-tag switch answer false.
    virtual bool UsesHelpTags() const { return true; }

    // Called by MvWindowT from the window's events.
    void mvShown();
    void mvActivated();
    void mvClosed();

private:
    QWidget* m_self;
    QLabel* m_lab0 = nullptr;
    QLabel* m_lab1 = nullptr;
    bool m_opened = false;
};

template <class Base>
class MvWindowT : public Base, public MvWindow {
public:
    explicit MvWindowT(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : Base(parent, flags), MvWindow(this)
    {
        if constexpr (std::is_base_of_v<QDialog, Base>)
            QObject::connect(this, &QDialog::finished, this, [this] { mvClosed(); });
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            mvShown();
        const bool handled = Base::event(e);
        if (e->type() == QEvent::WindowActivate)
            mvActivated();
        else if (e->type() == QEvent::Close && e->isAccepted())
            mvClosed();
        return handled;
    }

    // The closing of a window that closes once: a repeated close goes through
    // unasked; otherwise the window's own question (asked with whether the
    // application quits) may cancel it; else the window is marked closed and
    // stops being the program's instance (*instance, when given), though Qt
    // deletes it a little later.
    template <class Window, class Instance = Window*>
    void CloseOnce(QCloseEvent* e, bool& closed, bool (Window::*cancelClosing)(bool), Instance* instance = nullptr)
    {
        if (closed) {
            e->accept();
            return;
        }
        Window* self = static_cast<Window*>(this);
        if ((self->*cancelClosing)(Fncts::AppQuitting())) {
            e->ignore();
            return;
        }
        closed = true;
        if (instance && *instance == self)
            *instance = nullptr;
        e->accept();
        Base::closeEvent(e);
    }
};

using MvDocWindow = MvWindowT<QMainWindow>;
using MvDialog = MvWindowT<QDialog>;

namespace Fncts {

// The program's open windows (opened and not yet closed, hidden or not), the
// frontmost first.
QList<MvWindow*> OpenWindows();
QList<QWidget*> OpenWindowWidgets();

// A window's answer to a close that comes from the application's quit: once
// the shut-down has saved everything (OkQuit) the window goes (false); before
// that the main window's quit timer (when there is one) is started, whose
// shut-down closes the window later, and this close is cancelled (true).
bool CancelCloseUntilQuitSaved(bool OkQuit, QTimer* TimerQuit);

} // namespace Fncts
