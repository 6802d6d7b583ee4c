#pragma once
// Where a secondary window of the agenda opens: its stored rectangle, when it
// still fits on the first display, else the window's own default.
#include "core/WindowHelpers.h"
#include "prefs/AppProperties.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace agenda {

// Stored (left, top, width, height) when left ≥ 0, top ≥ 20, the size is at
// least Minimum and the window ends within Screen; otherwise Default.
inline AppProperties::Rect16 CheckedRect(const AppProperties::Rect16& Stored, const QSize& Minimum,
                                         const QSize& Screen, const AppProperties::Rect16& Default)
{
    return Fncts::StoredRectFits(QRect(Stored[0], Stored[1], Stored[2], Stored[3]), Minimum, Screen) ? Stored
                                                                                                    : Default;
}

inline QSize FirstScreenSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize();
}

// Shows the window in front of the others, restored when it was minimised.
inline void ShowInFront(QWidget* w)
{
    w->show();
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

// The window's rectangle to keep: a minimised window is restored first, so
// that its normal rectangle is the one kept.
inline AppProperties::Rect16 NormalRect(QWidget* w)
{
    if (w->isMinimized())
        w->showNormal();
    const QRect g = w->geometry();
    return {qint16(g.left()), qint16(g.top()), qint16(g.width()), qint16(g.height())};
}

} // namespace agenda
