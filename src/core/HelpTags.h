#pragma once
// Help tags (tooltips) of a window's controls, switched on and off for the whole
// program with AffHelpTag. A control shows no help tag only when it is given an
// empty one, so each window class keeps a memory of its controls' help tags to
// give them back.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace Fncts {

// Windows that keep several controls of one kind under one name (a control
// array) number them with this index; the key of such a control is its name
// followed by the index ("ChBoxRech9"). A negative index means no array.
void SetCtrlIndex(QWidget* ctrl, int index);
int CtrlIndex(const QWidget* ctrl);

// The key under which a control's help tag is remembered: its object name (and
// array index). A control without a name of its own (or one of Qt's inner
// "qt_" widgets) gets a key made of its parent's key, its class and its rank
// among its parent's children, so that every instance of a window class gives
// the same control the same key.
QString CtrlKey(const QWidget* ctrl, const QWidget* win);

// The controls of a window in creation order: every widget inside it, children
// after their parent, leaving out other windows and what they hold.
QList<QWidget*> WindowControls(const QWidget* win);

// Brings Win's help tags in line with AffHelpTag, or (CtrlName not empty, later
// calls only) changes the remembered help tag of the control with that key.
// Memory is the window class's memory: empty on the class's first call, which
// records the help tags (entries 0..n-1) and the keys (entries n..2n-1). Returns
// the memory to keep.
QStringList CmAffMasqHelpTag(QWidget* Win, QStringList Memory, const QString& CtrlName, const QString& Text);

} // namespace Fncts
