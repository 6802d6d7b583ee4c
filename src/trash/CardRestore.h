#pragma once
// Restoring a trashed card and importing a card file from any folder: both
// enter the card as a new card of the database under a free name.
#include <QByteArray>
#include <QString>

#include <functional>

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
    int error = 0;               // not entered: the system's error number of the write (0 when unknown)
};

// The one step that makes a card read from a file a card of the database:
// its client code and access identifier made unique (the card window's
// numbering), its file Name + ".txt" written into DossBdD with CardBytes, the
// bytes of the file it was read from, and only then the card appended to the
// table. Only a numbered value changes the bytes, in its own line
// (WithNumberedValues); whatever the reader does not keep stays in the file.
// A file of that name is never replaced. BeforeWrite, when given, is called
// with the bytes about to be written once every check has passed; when it
// gives false nothing is written.
CommitResult CommitRestoredCard(cards::CardTable& T, const QString& DossBdD, const QString& Name,
                                cards::ParsedCard& Card, const QByteArray& CardBytes,
                                const std::function<bool(const QByteArray&)>& BeforeWrite = {});

// The card text CardBytes with line ends made LF and, where they are not null,
// Code as the client code (the header's first line) and AccessId as the
// identifier before the ":" of the access line, each in the place the card
// reader takes it from; every other byte stays.
QByteArray WithNumberedValues(const QByteArray& CardBytes, const QString& Code, const QString& AccessId);

// Restores (moves out of Folder) or imports (copies) the card file File whose
// name the user sees as Text; with no File the user chooses one. The source
// file is never renamed where it lies. True when the card is in the table.
// A card file moved out of Folder has a note beside it (RestoreNoteNames) from
// before its card is entered until the file is gone: restored again after a
// kill, it finishes the restore that note tells of instead of entering a copy.
bool RecupFiche(mainwin::WinMain& w, const QString& File, const QString& Text, const QString& Folder);

// The File menu's "Importer Fiche…".
void FichierImpFiche(mainwin::WinMain& w);
// The File menu's "Restaurer Fiche": the selected block of the deleted-cards
// window, or the window itself when it is not shown.
void FichierRecupFiche(mainwin::WinMain& w);

} // namespace trash
