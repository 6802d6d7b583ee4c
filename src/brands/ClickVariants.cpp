#include "brands/ClickVariants.h"

#include "core/ClickVariantTexts.h"

#include <QAbstractItemView>

namespace brands {

void InstallBrandsClickVariants(QWidget* w)
{
    platform::installClickVariants(w, QStringLiteral("PushButtAddMarque"),
                                   Fncts::AddWithWidthsVariants(QStringLiteral("Ajouter un élément")));
    // The third column holds the file of the brand's access codes.
    platform::installCellVariants(w->findChild<QAbstractItemView*>(QStringLiteral("ListboxMarques")), 2,
                                  {{QStringLiteral("Choisir le fichier"), {}},
                                   {QStringLiteral("Afficher le fichier dans le Finder"), Fncts::kAltClick}});
}

} // namespace brands
