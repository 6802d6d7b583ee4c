/*
 * Supplies the twelve KML icon links, either built from a fixed list of icon names or taken from a
 * TAB-separated text that passes a shape check, falling back to the built-in list when that text
 * fails it.
 */
#include "KmlPictos.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"

namespace prefs {

QStringList DefaultPictKml()
{
    static const char* const kIcons[12] = {"wht-stars", "wht-blank",   "blu-circle", "blu-blank",
                                           "grn-diamond", "grn-blank", "pink-square", "pink-blank",
                                           "X",         "red-blank",   "pause",      "ylw-blank"};
    QStringList out;
    for (const char* icon : kIcons)
        out.append(QStringLiteral("http://maps.google.com/mapfiles/kml/paddle/") + QLatin1String(icon) +
                   QStringLiteral(".png"));
    return out;
}

QStringList RetTabPictKml(const QString& TabText, bool Warn)
{
    QString text = TabText.trimmed();
    while (text.startsWith(QLatin1Char('\t')))
        text.remove(0, 1);
    const QStringList fields = text.split(QLatin1Char('\t'));
    bool acceptable = fields.size() >= 12;
    // The check stops at the first bad field; fields past the twelfth are never checked and are
    // dropped by mid.
    for (int i = 0; acceptable && i < 12; ++i)
        acceptable = !fields.at(i).isEmpty() && !fields.at(i).contains(QLatin1Char(' '));
    if (acceptable)
        return fields.mid(0, 12);
    if (Warn) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_ResetPictKml(), QString(), Localisation::Btn_Ok(), QString(),
                           QString(), 1, nullptr, true);
    }
    // Example: a text with eleven fields, or one field holding a blank, gives the twelve defaults.
    // With Warn set, the user is told first.
    return DefaultPictKml();
}

} // namespace prefs
