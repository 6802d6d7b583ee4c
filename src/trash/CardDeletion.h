#pragma once
// Deleting cards from the main window's list: into the trash folder
// "@@_Trash" under a dated name, or for good.
#include <QString>

namespace mainwin {
class WinMain;
}

namespace trash {

// Takes card Card (named Name) out of the system: its card file and its
// revenue file go into "@@_Trash" under their trash names (Delete: are
// removed), and only then does the card leave the table, its persons' birth
// dates, its events and the list's card numbers. The card stays, and the user
// is told, when the database folder is missing or its card file cannot be
// moved (removed). True when the card left the table.
bool SuppFiche(mainwin::WinMain& w, const QString& Name, qint32 Card, bool Delete);

// The list's delete command over the selected rows: with DeleteCards one
// question per card (Alt: delete for good, Shift: keep the rest, "Supprimer
// tous": no more questions); without, the rows only leave the list.
void SuppLignCP(mainwin::WinMain& w, bool DeleteCards);

// Moves the file at From into the folder To under Name, never replacing what
// bears that name there; the file keeps its content. True when it lies there
// and not where it was.
bool MoveIntoFolder(const QString& From, const QString& To, const QString& Name);

} // namespace trash
