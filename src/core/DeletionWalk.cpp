/*
 * Walks a list's rows from the last one up, asking about each selected row until an answer covers
 * the rest. Deletion goes through the caller's callback, and the walk works out which row to
 * select afterwards. Going bottom-up keeps the indexes of rows not yet visited unchanged when
 * deleteRow moves the rows below up.
 */
#include "core/DeletionWalk.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "platform/Services.h"

namespace Fncts {

QString DeletionQuestionText(const QString& Question)
{
    const QString hint = Localisation::Txt_ShiftAnnul();
    return Question + QLatin1Char('\n') + FracTexte(hint, 1) + Localisation::Btn_SuppTous() + FracTexte(hint, 2)
           + Localisation::Btn_NePasSupp() + FracTexte(hint, 3);
}

DeletionWalkResult DeletionWalk(const DeletionWalkSpec& spec)
{
    enum Answer { None = 0, Delete = 1, Keep = 2, DeleteAll = 3, CancelAll = 4 };
    DeletionWalkResult result;
    int answer = Keep; // so that the first selected row is asked about
    int toSelect = -2; // -2: no selected row met; -1: met, none deleted
    bool quiet = false;
    int remaining = spec.rowCount;
    const QString message = DeletionQuestionText(spec.question);
    for (int n = spec.rowCount - 1; n >= 0; --n) {
        if (spec.keepOneRow && remaining < 2)
            break;
        if (!(spec.isSelected && spec.isSelected(n)))
            continue;
        if (toSelect == -2)
            toSelect = -1;
        // A new question is asked only after Supprimer or Ne pas supprimer. Supprimer tous,
        // Shift's CancelAll and 0 (a box closed otherwise) settle every later row; with 0, the
        // rest are kept.
        if (answer == Delete || answer == Keep) {
            BeepNbT(1);
            const QString asked = spec.questionFor ? DeletionQuestionText(spec.questionFor(n)) : message;
            answer = MyDialogBox(asked, spec.explanation ? spec.explanation(n) : QString(), Localisation::Btn_Supp(),
                                 Localisation::Btn_NePasSupp(), Localisation::Btn_SuppTous(), 0, spec.parent, true);
            // Shift is read right after the box closes, so it belongs to this answer.
            if (answer == Keep && platform::Keys::instance().shift())
                answer = CancelAll;
            if (spec.answered)
                spec.answered(answer);
        }
        if (answer != Delete && answer != DeleteAll)
            continue;
        if (spec.deleteRow && !spec.deleteRow(n))
            continue;
        --remaining;
        if (!quiet) {
            PlayT(Whit(), false);
            quiet = answer == DeleteAll;
        }
        result.deletedRows << n;
        // toSelect follows the row just under the last deletion. The first deletion sets it to n,
        // and each later deletion above moves it up one. With 8 rows, deleting 5 and then 2 gives
        // 5 and then 4, which is where the old row 6 now stands.
        toSelect = toSelect == -1 ? n : toSelect - 1;
    }
    if (toSelect == -2) {
        BeepNbT(1);
        MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                    spec.parent, true);
        return result;
    }
    result.anySelected = true;
    if (!result.deletedRows.isEmpty())
        result.rowToSelect = qMax(-1, qMin(toSelect, remaining - 1));
    return result;
}

} // namespace Fncts
