/*
 * Gives three revenue-window buttons, found by object name, right-click menus of their click
 * variants; the add-column menu offers adding a column and, as the Alt-click variant, removing the
 * last one.
 */
#include "revenue/ClickVariants.h"

#include "core/ClickVariantTexts.h"

namespace revenue {

void InstallRevenueClickVariants(QWidget* w)
{
    platform::installClickVariants(w, QStringLiteral("PushButtRevelFich"), Fncts::RevealFileVariants());
    platform::installClickVariants(w, QStringLiteral("PushButtAddCol"),
                                   {{QStringLiteral("Ajouter une colonne"), {}},
                                    {QStringLiteral("Supprimer la dernière colonne"), Fncts::kAltClick}});
    platform::installClickVariants(w, QStringLiteral("PushButtAddChiAff"),
                                   Fncts::AddWithWidthsVariants(QStringLiteral("Ajouter un élément")));
}

} // namespace revenue
