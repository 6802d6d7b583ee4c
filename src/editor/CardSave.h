#pragma once
// Committing a card: the one road by which a card's values reach its file, the
// card table and the main list, for the card window and for whatever else
// makes or brings back a card (the trash's restore, the list import).
//
// The file is written first, whole or not at all; the table, the card's search
// text and its row change only once the file holds the card, so a failed save
// leaves the table as it was and the next save still sees what is to be saved.
#include "cards/CardReader.h"

#include <QList>
#include <QString>

namespace mainwin {
class WinMain;
}

namespace editor {

// What to commit.
struct CardCommit {
    qint32 card = -1;          // the card's number; -1 appends a new card
    QString name;              // its file name without ".txt"
    cards::ParsedCard values;  // births: one per person (invalid: none)
    // Per person, its birth-date slot in the card table; -1 (or missing) makes
    // a new slot. A card's slots that no person keeps are given up.
    QList<qint32> personIds;
    // False: a failed write of the file is not told, the caller tells it
    // (CommitResult::writeFailed); every other failure still is.
    bool tellWriteFailure = true;
};

struct CommitResult {
    bool ok = false;            // the file was written and the table holds the card
    qint32 card = -1;           // the card's number (a new card's once appended)
    QString name;               // the name the file bears: the old one when a rename failed
    QList<qint32> personIds;    // every person's slot, in order
    bool renameFailed = false;  // written, but under the old name (the user was told)
    bool writeFailed = false;   // the file refused the text: nothing was stored
    int writeError = 0;         // ... with this system error number
};

// Writes the card's file (its text made by CreerTxtFiche) in the database
// folder, renaming it (the revenue file first) when Name differs from its
// stored name, then stores the values into the table (a new card through
// AppendCard), refreshes its search text, dates it, checks the table and
// brings its row of the main list up to date (appended when the list does not
// show it; selected when SelectRow). A name that another card of the table or
// another file of the folder bears (letter case ignored) is refused and said;
// nothing is ever overwritten by a rename or a new card. Failures are told to
// the user and leave the table, the list and the files as they were.
// Times, when given, receives where the commit's time went.
struct CommitTimes {
    double write = 0;   // the card text made, the file written and renamed (ms)
    double table = 0;   // the table, its search text and its check (ms)
    double listRow = 0; // the card's row of the main list (ms)
};
CommitResult CommitCard(mainwin::WinMain& Main, CardCommit Card, bool SelectRow, CommitTimes* Times = nullptr);

// The row of the main list that shows Card (-1: none), made the only selected
// row when Select (with none, the selection is cleared).
int ShowCardRow(mainwin::WinMain& Main, qint32 Card, bool Select);

// True when Folder holds an entry named FileName, letter case ignored, other
// than the entry named exactly Except.
bool FileNameTaken(const QString& Folder, const QString& FileName, const QString& Except);

} // namespace editor
