#pragma once
// Restoring a trashed card and importing a card file from any folder: both
// enter the card as a new card of the database under a free name.
#include <QString>

namespace cards {
class CardTable;
struct ParsedCard;
}
namespace mainwin {
class WinMain;
}

namespace trash {

// What entering a card gave.
struct CommitResult {
    qint32 card = -1;            // its number in the table; -1: not entered
    bool codeNumbered = false;   // its client code was taken and got a number
    bool accessNumbered = false; // so was its access identifier
};

// The one step that makes a card read from a file a card of the database:
// its client code and access identifier made unique, appended to the table,
// its file Name + ".txt" written whole into DossBdD. A file of that name is
// never replaced; a write that fails takes the card out of the table again.
// (The card editor's own commit routine will take this place.)
CommitResult CommitRestoredCard(cards::CardTable& T, const QString& DossBdD, const QString& Name,
                                cards::ParsedCard& Card);

// Restores (moves out of Folder) or imports (copies) the card file File whose
// name the user sees as Text; with no File the user chooses one. The source
// file is never renamed where it lies. True when the card is in the table.
bool RecupFiche(mainwin::WinMain& w, const QString& File, const QString& Text, const QString& Folder);

// The File menu's "Importer Fiche…".
void FichierImpFiche(mainwin::WinMain& w);
// The File menu's "Restaurer Fiche": the selected block of the deleted-cards
// window, or the window itself when it is not shown.
void FichierRecupFiche(mainwin::WinMain& w);

} // namespace trash
