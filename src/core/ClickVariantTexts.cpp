/*
 * Builds right-click menu entries that several windows share. Each entry pairs a label with the
 * modifiers that pick it; an empty set marks the plain click, which is listed first.
 */
#include "core/ClickVariantTexts.h"

namespace Fncts {

QList<platform::ClickVariant> RevealFileVariants()
{
    return {{QStringLiteral("Afficher dans le Finder"), {}},
            {QStringLiteral("Ouvrir le fichier dans un éditeur de texte"), kAltClick}};
}

platform::ClickVariant DefaultWidthsVariant()
{
    return {QStringLiteral("Remettre les largeurs de colonnes par défaut"), kCtrlAltClick};
}

QList<platform::ClickVariant> AddWithWidthsVariants(const QString& plainText)
{
    return {{plainText, {}}, DefaultWidthsVariant()};
}

} // namespace Fncts
