/*
 * Gives the card window's buttons and the date picker's cancel button right-click menus, so that
 * each Alt-click or Shift+Alt-click variant can also be reached without modifier keys. Each menu
 * is a list of label and modifier pairs, and an entry with empty modifiers stands for the plain
 * click. Buttons are named by their object names, so these names must match the ones the windows
 * give their widgets.
 */
#include "editor/ClickVariants.h"

#include "core/ClickVariantTexts.h"
#include "editor/RowCleaning.h"
#include "platform/ListBox.h"


namespace editor {

namespace {

using platform::ClickVariant;

// window is the widget whose button of this name gets the menu.
void onButton(QWidget* window, const char* name, const QList<ClickVariant>& variants)
{
    platform::installClickVariants(window, QLatin1String(name), variants);
}

} // namespace

void InstallCardClickVariants(QWidget* w)
{
    onButton(w, "PushButtRevelFich", Fncts::RevealFileVariants());
    onButton(w, "PushButtCopiIdCode",
             {{QStringLiteral("Copier dans le presse-papiers"), {}},
              {QStringLiteral("Copier sur une seule ligne"), Fncts::kAltClick},
              {QStringLiteral("Ne copier que l'identifiant et le code"), Fncts::kShiftAltClick}});
    onButton(w, "PushButtGpsEts",
             {{QStringLiteral("Chercher les coordonnées GPS (lat/lon) des éléments sélectionnés"), {}},
              {QStringLiteral("Afficher les coordonnées dans GoogleMaps"), Fncts::kAltClick}});
    // Both copy buttons share one menu; its Shift+Alt entry copies the rows of both lists.
    for (const char* name : {"PushButtCopiEts", "PushButtCopiPers"})
        onButton(w, name,
                 {{QStringLiteral("Copier les éléments sélectionnés dans le presse-papiers (sans la dernière colonne)"), {}},
                  {QStringLiteral("Copier toute la ligne en format tabulé"), Fncts::kAltClick},
                  {QStringLiteral("Copier les lignes des deux listes en format tabulé"), Fncts::kShiftAltClick}});
    // Both add buttons end their menus with the default-widths entry from Fncts, after the three
    // add variants.
    for (const char* name : {"PushButtAddEts", "PushButtAddPers"})
        onButton(w, name,
                 {{QStringLiteral("Ajouter un (ou des) élément(s)"), {}},
                  {QStringLiteral("Ajouter le texte du presse-papiers"), Fncts::kAltClick},
                  {QStringLiteral("Ajouter le texte du presse-papiers en transformant les fins de ligne en tabulations"),
                   Fncts::kShiftAltClick},
                  Fncts::DefaultWidthsVariant()});
    // The birth-date cells of the contacts list get their own menu: choose a date, or delete it
    // with Alt. Nothing is installed when no child named ListboxPers exists.
    if (QWidget* slot = w->findChild<QWidget*>(QStringLiteral("ListboxPers")))
        platform::installCellVariants(slot->findChild<platform::ListBox*>(), pers::kBirthDate,
                                      {{QStringLiteral("Choisir la date de naissance"), {}},
                                       {QStringLiteral("Supprimer la date de naissance"), Fncts::kAltClick}});
}

void InstallPickerClickVariants(QWidget* picker)
{
    onButton(picker, "PushBtnAnnul",
             {{QStringLiteral("Annuler"), {}},
              {QStringLiteral("Afficher l'heure courante en continu (ou l'arrêter)"), Fncts::kShiftAltClick}});
}

} // namespace editor
