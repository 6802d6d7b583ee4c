/*
 * Adds right-click menus to four child widgets of the main window, found by object name. Each menu
 * offers the plain click and an Alt-click variant. The two window toggles share one Alt-click
 * entry that brings their window forward.
 */
#include "mainwin/ClickVariants.h"

#include "core/ClickVariantTexts.h"

namespace mainwin {

void InstallMainClickVariants(QWidget* w)
{
    // Each entry pairs a label with a click: an empty value for the plain click, kAltClick for the
    // Alt-click variant.
    const platform::ClickVariant forward{QStringLiteral("Remettre la fenêtre au 1er plan"), Fncts::kAltClick};
    platform::installClickVariants(w, QStringLiteral("SegButtChiAff"),
                                   {{QStringLiteral("Ouvrir ou fermer fenêtre Chiffre d'affaires"), {}}, forward});
    platform::installClickVariants(w, QStringLiteral("SegButtEvnt"),
                                   {{QStringLiteral("Ouvrir ou fermer fenêtre Événements"), {}}, forward});
    platform::installClickVariants(w, QStringLiteral("PushButtChGps"),
                                   {{QStringLiteral("Formater le champ de recherche sur un point Gps"), {}},
                                    {QStringLiteral("Réinitialiser les popups"), Fncts::kAltClick}});
    platform::installClickVariants(
        w, QStringLiteral("PushButtCopiEmail"),
        {{QStringLiteral("Vérifier et copier tous les emails des fiches sélectionnées"), {}},
         {QStringLiteral("Uniquement compter les lignes sélectionnées"), Fncts::kAltClick}});
}

} // namespace mainwin
