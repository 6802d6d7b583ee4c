/*
 * Finds the message window's attachment list by its object name and, when present, gives its cells
 * a right-click menu whose second entry carries the Alt-click variant.
 */
#include "mail/ClickVariants.h"

#include "core/ClickVariantTexts.h"
#include "mail/AttachmentList.h"
#include "platform/ListBox.h"

namespace mail {

void InstallMessageClickVariants(QWidget* w)
{
    if (auto* list = w->findChild<AttachmentList*>(QStringLiteral("ListboxPJ")))
        platform::installCellVariants(list->listBox(), -1,
                                      {{QStringLiteral("Sélectionner l'élément"), {}},
                                       {QStringLiteral("Afficher l'élément dans le Finder"), Fncts::kAltClick}});
}

} // namespace mail
