/*
 * Installs right-click menus on two controls of the preferences window, each row a caption with
 * the modifier it stands for: the folder button's plain choice and its Alt-click reveal, and the
 * types label's Alt-click reset.
 */
#include "prefswin/ClickVariants.h"

#include "core/ClickVariantTexts.h"

namespace prefswin {

void InstallPrefsClickVariants(QWidget* w)
{
    platform::installClickVariants(w, QStringLiteral("PushButt_ChoiDossBdD"),
                                   {{QStringLiteral("Choisir le dossier"), {}},
                                    {QStringLiteral("Révéler ce dossier dans le Finder"), Fncts::kAltClick}});
    // The label's plain click does nothing.
    platform::installClickVariants(w, QStringLiteral("LabelDiffTypes"),
                                   {{QStringLiteral("Remettre les valeurs par défaut"), Fncts::kAltClick}});
}

} // namespace prefswin
