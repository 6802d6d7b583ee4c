/*
 * Keeps each window class's help tags in one string list, so they can be hidden by blanking
 * tooltips and restored later. Controls come from a walk of the widget tree and are matched by a
 * key. The key is the object name and array index, or, for unnamed controls, the parent key, class
 * and sibling rank. CmAffMasqHelpTag records tags and keys on its first call. Later calls either
 * sync every control with AffHelpTag or rewrite one remembered tag. The list holds the tags in its
 * first half and the matching keys in its second, in control order.
 */
#include "HelpTags.h"

#include "DialogBox.h"
#include "Flags.h"
#include "platform/Services.h"

#include <QVariant>
#include <QWidget>

namespace Fncts {

namespace {

const char* const kCtrlIndexProperty = "mvCtrlIndex";

bool hasOwnName(const QWidget* ctrl)
{
    const QString name = ctrl->objectName();
    // Names Qt gives its own inner widgets start with "qt_" and do not count as a name of the
    // control's own.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

void collect(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Other windows, and everything below them, are not controls of this window.
        if (!w || w->isWindow())
            continue;
        out.append(w);
        collect(w, out);
    }
}

// Rank of ctrl among its parent's widget children of the same class.
int rankAmongSiblings(const QWidget* ctrl)
{
    const QObject* parent = ctrl->parent();
    if (!parent)
        return 0;
    int rank = 0;
    const char* cls = ctrl->metaObject()->className();
    // Counts the siblings of the same class that come before ctrl in child order; the third QLabel
    // under a parent has rank 2.
    for (QObject* o : parent->children()) {
        if (o == ctrl)
            break;
        if (o->isWidgetType() && qstrcmp(o->metaObject()->className(), cls) == 0)
            ++rank;
    }
    return rank;
}

qsizetype findKey(const QStringList& memory, qsizetype n, const QString& key)
{
    // Searches only the key half of the memory, starting at n. The offset k - n is the index of
    // the matching help tag in the first half.
    for (qsizetype k = n; k < memory.size(); ++k)
        if (memory.at(k).compare(key, AlocaleProg) == 0)
            return k - n;
    return -1;
}

} // namespace

void SetCtrlIndex(QWidget* ctrl, int index)
{
    if (ctrl)
        ctrl->setProperty(kCtrlIndexProperty, index);
}

int CtrlIndex(const QWidget* ctrl)
{
    const QVariant v = ctrl ? ctrl->property(kCtrlIndexProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

QString CtrlKey(const QWidget* ctrl, const QWidget* win)
{
    if (!ctrl)
        return {};
    if (hasOwnName(ctrl)) {
        const int index = CtrlIndex(ctrl);
        // A control named "ChBoxRech" with index 9 gives "ChBoxRech9"; without an index, the bare
        // name.
        return index >= 0 ? ctrl->objectName() + QString::number(index) : ctrl->objectName();
    }
    const auto* parent = qobject_cast<const QWidget*>(ctrl->parent());
    // Recursion goes up through unnamed parents and stops at a named parent or at the window,
    // which adds nothing.
    const QString parentKey = (parent && parent != win) ? CtrlKey(parent, win) : QString();
    const QString own = ctrl->objectName().isEmpty() ? QString::fromLatin1(ctrl->metaObject()->className())
                                                     : ctrl->objectName();
    // An unnamed QLabel ranked 2 under a parent named "Panel" gives "Panel/QLabel#2"; one directly
    // under the window gives "/QLabel#2".
    return parentKey + QLatin1Char('/') + own + QLatin1Char('#') + QString::number(rankAmongSiblings(ctrl));
}

QList<QWidget*> WindowControls(const QWidget* win)
{
    QList<QWidget*> out;
    if (win)
        collect(win, out);
    return out;
}

QStringList CmAffMasqHelpTag(QWidget* Win, QStringList Memory, const QString& CtrlName, const QString& Text)
{
    if (!Win)
        return Memory;
    const QList<QWidget*> controls = WindowControls(Win);

    // First call for this window class: record every control's current tag, blanking it when tags
    // are off.
    if (Memory.isEmpty()) {
        QStringList keys;
        for (QWidget* c : controls) {
            keys.append(CtrlKey(c, Win));
            Memory.append(c->toolTip());
            if (!AffHelpTag)
                c->setToolTip(QString());
        }
        // The keys go after all the tags, so that n = size / 2 later splits the memory into its
        // two halves.
        Memory.append(keys);
        return Memory;
    }

    const QString eol = platform::platformEol();
    const qsizetype n = Memory.size() / 2;
    for (QWidget* c : controls) {
        const QString key = CtrlKey(c, Win);
        // With no CtrlName, each control is synced: blanked when tags are off, given back its
        // remembered tag when they are on.
        if (CtrlName.isEmpty()) {
            if (!AffHelpTag) {
                c->setToolTip(QString());
            } else {
                const qsizetype i = findKey(Memory, n, key);
                if (i >= 0)
                    c->setToolTip(Memory.at(i));
            }
            continue;
        }
        // Only the control whose key matches CtrlName, ignoring case, is changed.
        if (CtrlName.compare(key, AlocaleProg) != 0)
            continue;
        const qsizetype i = findKey(Memory, n, key);
        if (i < 0) {
            MsgErrInterne(QStringLiteral("Error ! Please contact the authors, AffMasqHelpTag :") + eol + CtrlName +
                          eol + QStringLiteral("iNbre = -1"));
            continue;
        }
        // The new text is remembered even when tags are off, so that it shows once they are
        // switched on.
        Memory[i] = Text;
        if (AffHelpTag)
            c->setToolTip(Text);
        else if (!c->toolTip().isEmpty())
            MsgErrInterne(QStringLiteral("Error ! Please contact the authors, AffMasqHelpTag :") + eol + CtrlName +
                          QStringLiteral("' helptag should be empty '' :") + eol + QLatin1Char('\'') +
                          c->toolTip() + QLatin1Char('\''));
    }
    return Memory;
}

} // namespace Fncts
