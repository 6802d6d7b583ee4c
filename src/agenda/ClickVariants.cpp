/*
 * Adds right-click menus to the events list's date cells, found by the object name ListboxEvnt,
 * and to the delete button. Each entry names what one click does and the modifiers it stands for:
 * a plain click, Alt-click or Ctrl+Alt-click.
 */
#include "agenda/ClickVariants.h"

#include "agenda/EventList.h"
#include "core/ClickVariantTexts.h"

#include <QAbstractItemView>

namespace agenda {

void InstallEventsClickVariants(QWidget* w)
{
    platform::installCellVariants(w->findChild<QAbstractItemView*>(QStringLiteral("ListboxEvnt")), ColDate,
                                  {{QStringLiteral("Sélectionner l'événement"), {}},
                                   {QStringLiteral("Modifier la date de l'événement"), Fncts::kAltClick}});
    platform::installClickVariants(
        w, QStringLiteral("PushButtDelEvnt"),
        {{QStringLiteral("Supprimer les éléments sélectionnés"), {}},
         {QStringLiteral("Supprimer les anciens événements non importants (○ ou □)"), Fncts::kAltClick},
         {QStringLiteral("Supprimer également les anciens événements importants (● ou ■)"), Fncts::kCtrlAltClick}});
}

} // namespace agenda
