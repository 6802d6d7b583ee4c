#pragma once
// Where a secondary window of the agenda opens: its stored rectangle, when it
// still fits on the first display, else the window's own default.
#include "prefs/AppProperties.h"

#include <QSize>

namespace agenda {

// Stored (left, top, width, height) when left ≥ 0, top ≥ 20, the size is at
// least Minimum and the window ends within Screen; otherwise Default.
inline AppProperties::Rect16 CheckedRect(const AppProperties::Rect16& Stored, const QSize& Minimum,
                                         const QSize& Screen, const AppProperties::Rect16& Default)
{
    const bool bad = Stored[0] < 0 || Stored[1] < 20 || Stored[2] < Minimum.width() ||
                     Stored[3] < Minimum.height() || Screen.width() < int(Stored[0]) + Stored[2] ||
                     Screen.height() < int(Stored[1]) + Stored[3];
    return bad ? Default : Stored;
}

} // namespace agenda
