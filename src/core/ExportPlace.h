#pragma once
// Where an export that writes a file the user names may write it.
#include <QString>

class QWidget;

namespace Fncts {

// True when the chosen file lies outside the database folder, its subfolders
// and the links to them. Otherwise one beep and a caution naming the folder,
// and false: written there, the file would load as a card or take a card's
// file.
bool ExportPlaceAccepted(const QString& ChosenFile, const QString& DatabaseFolder, QWidget* ParentWindow);

} // namespace Fncts
