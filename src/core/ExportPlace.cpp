/*
 * Refuses an export file chosen inside the database folder, showing a caution box with the chosen
 * folder. Any place outside it is accepted without a message. Only the file's folder is tested
 * against the database folder.
 */
#include "ExportPlace.h"

#include "DialogBox.h"
#include "FolderItems.h"
#include "Localisation.h"
#include "SoundsT.h"

#include <QFileInfo>

namespace Fncts {

bool ExportPlaceAccepted(const QString& ChosenFile, const QString& DatabaseFolder, QWidget* ParentWindow)
{
    const QString where = QFileInfo(ChosenFile).absolutePath();
    if (!InsideFolder(where, DatabaseFolder))
        return true;
    BeepNbT(1);
    MyDialogBox(QStringLiteral("Choisissez un emplacement en dehors du dossier de la base de données : "
                               "le fichier y deviendrait une fiche ou en remplacerait une."),
                where, Localisation::Btn_Ok(), QString(), QString(), 1, ParentWindow, true);
    return false;
}

} // namespace Fncts
