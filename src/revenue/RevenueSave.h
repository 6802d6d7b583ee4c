#pragma once
// Saving a revenue table: its text goes into the card's entry of the card
// table and into the card's revenue file "@@_ChiAff/<card>_$.txt" of the
// database folder, written whole or not at all; an emptied table removes the
// file.
#include <QString>

class QWidget;

namespace cards {
class CardTable;
}

namespace revenue {

class RevenueTable;

enum class SaveOutcome {
    Unchanged, // the text equals the card's: nothing touched
    NewCard,   // the card is not saved yet: nothing stored (one beep when the table holds anything)
    Written,   // the file holds the new text, and so does the card table
    Removed,   // the table was emptied: no file any more, the card's text is ""
    Failed,    // reported to the user; the card table keeps its old text so a later save tries again
    Abandoned, // not saved, and the user chose to close without saving
};

// How a failure is told. Tell: a notice, and the caller goes on. AskToLeave
// (the window's close): one box with the failure's cause offers "Revenir" (the
// outcome is Failed: the window stays with its edits) and "Ne pas enregistrer"
// (Abandoned), so that a lasting failure never keeps the program open.
enum class SaveFailure { Tell, AskToLeave };

// Saves table as the revenue table of card noFiche (-1: a new card). The
// card's entry of T changes only once the file is in the same state. Failures
// are told: with Tell, a write by the text-file layer (beeps and its box), a
// removal by one beep and "Le fichier “…” n'a pas pu être supprimé.", a missing
// database folder by its notice. A table whose text could not be read whole
// is never saved: left unchanged it is Unchanged, edited it is told.
SaveOutcome SauvChiAff(RevenueTable& table, cards::CardTable& T, qint32 noFiche, const QString& dossBdD,
                       QWidget* parent = nullptr, SaveFailure failure = SaveFailure::Tell);

} // namespace revenue
