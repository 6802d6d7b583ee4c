#include "MvWindow.h"

#include "HelpTags.h"

#include <QHash>
#include <QLabel>
#include <QTimer>

namespace {

// The open windows, the frontmost first.
QList<MvWindow*>& registry()
{
    static QList<MvWindow*> windows;
    return windows;
}

void moveToFront(MvWindow* w)
{
    registry().removeAll(w);
    registry().prepend(w);
}

} // namespace

MvWindow::MvWindow(QWidget* self) : m_self(self)
{
    m_lab0 = Fncts::CreerLabBlock(m_self, QStringLiteral("LabBlockUI"), QStringLiteral("UI"));
}

MvWindow::~MvWindow()
{
    registry().removeAll(this);
}

QLabel* MvWindow::LabBlockUI(int index) const
{
    switch (index) {
    case 0: return m_lab0;
    case 1: return m_lab1;
    default: return nullptr;
    }
}

QStringList& MvWindow::MemRctCtrlNomHlpTgTxt()
{
    // One memory per window class, shared by all its instances for the whole run.
    static QHash<QByteArray, QStringList> memories;
    return memories[QByteArray(m_self->metaObject()->className())];
}

void MvWindow::AffMasqHelpTag(const QString& CtrlName, const QString& Text)
{
    QStringList& memory = MemRctCtrlNomHlpTgTxt();
    memory = Fncts::CmAffMasqHelpTag(m_self, memory, CtrlName, Text);
}

void MvWindow::mvShown()
{
    if (m_opened)
        return; // shown again while open (un-hidden, restored)
    m_opened = true;
    moveToFront(this);
    if (!m_lab1) {
        // Once per window object: a second correction would move the controls again.
        Fncts::DecPosCtrl(m_self);
        m_lab1 = Fncts::OuvrirLabBlock(m_self, m_lab0);
    }
    Opening();
    if (UsesHelpTags())
        AffMasqHelpTag();
}

void MvWindow::mvActivated()
{
    if (m_opened)
        moveToFront(this);
    Activated(Fncts::CmLabBlockUI(2, m_self));
}

void MvWindow::mvClosed()
{
    m_opened = false;
    registry().removeAll(this);
}

namespace Fncts {

QList<MvWindow*> OpenWindows()
{
    return registry();
}

QList<QWidget*> OpenWindowWidgets()
{
    QList<QWidget*> out;
    for (MvWindow* w : registry())
        out.append(w->widget());
    return out;
}

bool CancelCloseUntilQuitSaved(bool OkQuit, QTimer* TimerQuit)
{
    if (OkQuit)
        return false;
    if (TimerQuit)
        TimerQuit->start();
    return true;
}

} // namespace Fncts
