#pragma once
// Deleting the selected rows of a list one question at a time, from the last
// row up: "Supprimer", "Ne pas supprimer" (with Shift: keep all the rest) or
// "Supprimer tous". Shared by every list whose rows the user deletes.
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace Fncts {

struct DeletionWalkSpec {
    QString question;   // e.g. Localisation::Txt_SurEffEts()
    int rowCount = 0;
    std::function<bool(int row)> isSelected;
    std::function<QString(int row)> explanation; // shown below the question
    // The question of one row, when it names the row (replaces question).
    std::function<QString(int row)> questionFor;
    // Called as soon as a question has been answered (the modifier keys read
    // then belong to that answer), with the answer (1, 2, 3, 4 for Shift +
    // "Ne pas supprimer", 0 for a box closed otherwise).
    std::function<void(int answer)> answered;
    // Deletes the row (the rows below it move up); false when it could not and the
    // row stays. Empty: nothing is removed here, the caller removes the rows returned.
    std::function<bool(int row)> deleteRow;
    bool keepOneRow = false; // the walk stops while a single row is left
    QWidget* parent = nullptr;
};

struct DeletionWalkResult {
    bool anySelected = false;  // false: "Vous n'avez rien sélectionné." was shown
    QList<int> deletedRows;    // indexes in the list as it was, last row first
    // The row to select afterwards (the others keep their selection), -1: none.
    int rowToSelect = -1;
};

// The message of a question: Question, a line end and the Shift hint.
QString DeletionQuestionText(const QString& Question);

// Asks about each selected row (one beep before each question), plays Whit for
// each deletion (once only for "Supprimer tous") and shows "Vous n'avez rien
// sélectionné." when no selected row was met.
DeletionWalkResult DeletionWalk(const DeletionWalkSpec& spec);

} // namespace Fncts
