/*
 * Turns LF-ended lists into text for dialogs and the clipboard: ShownList cuts by code points,
 * drops one final LF, then lets ClipboardList turn each LF into the platform's line end.
 */
#include "ListText.h"

#include "core/TextCleaning.h"
#include "platform/Services.h"

namespace geo {

QString ShownList(const QString& list)
{
    const bool cut = Fncts::CodePointCount(list) > 200;
    QString shown = cut ? Fncts::LeftCodePoints(list, 200) : list;
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    shown = ClipboardList(shown);
    if (cut)
        shown += QStringLiteral(" … … …") + platform::platformEol() + QStringLiteral("… … … … …");
    return shown;
}

QString ClipboardList(const QString& list)
{
    QString out = list;
    out.replace(u'\n', platform::platformEol());
    return out;
}

} // namespace geo
