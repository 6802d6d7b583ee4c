/*
 * Carries out the revenue window's cell and button actions on a RevenueTable. Each function lets
 * the table do the work, then adds the beeps, sounds and message boxes around it and returns what
 * changed for the caller to show. Apart from the table itself, the only value kept between calls
 * is the caller's diagEvalDerTicks: its sign and size remember the last answer to the
 * formula-error question and when it was given.
 */
#include "RevenueActions.h"

#include "cards/CardTable.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "platform/Services.h"
#include "revenue/RevenueText.h"

#include <algorithm>
#include <cstdlib>

namespace revenue {

namespace {

// The dialog helper's remaining arguments are fixed here. Callers read its result as 1 for the
// action button, 2 for cancel and 3 for the alternate.
int noteBox(const QString& message, const QString& explanation, const QString& action, const QString& cancel,
            const QString& alternate, QWidget* parent)
{
    return Fncts::MyDialogBox(message, explanation, action, cancel, alternate, 0, parent, true);
}

// The three pieces of the Shift hint enclose the captions of the delete-all and do-not-delete
// buttons, so the question names the buttons it talks about.
QString deleteQuestion()
{
    const QString shiftText = Localisation::Txt_ShiftAnnul();
    return Localisation::Txt_SurEffChiAff() + platform::platformEol() + Fncts::FracTexte(shiftText, 1) +
           Localisation::Btn_SuppTous() + Fncts::FracTexte(shiftText, 2) + Localisation::Btn_NePasSupp() +
           Fncts::FracTexte(shiftText, 3);
}

} // namespace

QString BuildTable(RevenueTable& table, const cards::CardTable& T, qint32 noFiche, int currentYear, QWidget* parent)
{
    QString text;
    QString title;
    // A card index that is negative or past the revenue list means a card not yet saved: the title
    // takes the new-card text and the table is built from empty text.
    if (noFiche == -1 || noFiche >= T.CP_ChiAff.size() || noFiche < 0) {
        title = Localisation::Txt_ChiAffTitr() + QLatin1Char('\\') + Localisation::Txt_NouvFiche() +
                QLatin1Char('\\');
        Fncts::BeepNbT(1);
        noteBox(Localisation::Txt_ChiAffNonSauv(), QString(), Localisation::Btn_Ok(), QString(), QString(), parent);
    } else {
        title = Localisation::Txt_ChiAffTitr() + T.CP_NomFich.value(noFiche);
        text = T.CP_ChiAff.at(noFiche);
    }
    // Of the two flags, at most one warning is shown, and the damaged-text warning comes first;
    // with an invalid noFiche, value() gives an empty file name.
    const RevenueTable::BuildResult built = table.FaireListeChiAff(text, currentYear);
    if (built.unreadable) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(
            QStringLiteral("Les chiffres d'affaires de cette fiche n'ont pas pu être lus en entier : leur texte est "
                           "endommagé (une année trop ancienne ou un montant trop grand)."),
            QStringLiteral("Le tableau affiché ne sera pas enregistré : le fichier « ") +
                RevenueFileName(T.CP_NomFich.value(noFiche)) +
                QStringLiteral(" » reste tel quel. Corrigez-le dans un éditeur de texte."),
            Localisation::Btn_Ok(), QString(), QString(), 1, parent, true);
    } else if (built.laterYears) {
        Fncts::BeepNbT(1);
        noteBox(Localisation::Txt_ChiAffRecents(), QString(), Localisation::Btn_Ok(), QString(), QString(), parent);
    }
    return title;
}

void ReportFormulaError(qint64& diagEvalDerTicks, const QString& entry, QWidget* parent)
{
    Fncts::BeepNbT(1);
    platform::Clock& clock = platform::Clock::instance();
    // diagEvalDerTicks holds the tick of the last answer, negated when it was Copy. The question
    // comes back only after more than 3600 ticks; in between, a Copy answer keeps copying
    // silently. Example: Copy answered at tick 1000 stores -1000; an error at tick 2000 copies
    // without asking, and one at tick 4700 asks again.
    if (clock.ticks() > std::llabs(diagEvalDerTicks) + 3600) {
        const int answer = noteBox(Localisation::Txt_FormulCopieDsPrP(), QString(), Localisation::Btn_Copier_HT(),
                                   Localisation::Btn_Cont(), QString(), parent);
        const qint64 answeredAt = clock.ticks();
        if (answer == 1) {
            Fncts::PressPapTxt(entry);
            diagEvalDerTicks = -answeredAt;
        } else {
            diagEvalDerTicks = answeredAt;
        }
    } else if (diagEvalDerTicks < 0) {
        Fncts::PressPapTxt(entry);
    }
}

CellEntryResult EndCellEdit(RevenueTable& table, int row, int column, const QString& typed, qint64& diagEvalDerTicks,
                            QWidget* parent)
{
    // Each problem the table reports gets its own beep, so a cleaned entry whose total no longer
    // matches beeps twice.
    const CellEntryResult result = table.CellAction(row, column, typed);
    if (result.changedByCleaning)
        Fncts::BeepNbT(1);
    if (result.formulaError)
        ReportFormulaError(diagEvalDerTicks, typed, parent);
    if (result.totalMismatch)
        Fncts::BeepNbT(1);
    return result;
}

int PressAddLine(RevenueTable& table)
{
    const int row = table.AddLine();
    // A negative row means the table refused to add the line.
    if (row < 0)
        Fncts::BeepNbT(1);
    return row;
}

ColumnChange PressAddColumn(RevenueTable& table, bool alt, QWidget* parent)
{
    // Without Alt the button adds a column. With Alt it removes the last column after a
    // confirmation that names its header.
    if (!alt) {
        if (table.AddColumn())
            return ColumnChange::Added;
        Fncts::BeepNbT(1);
        return ColumnChange::None;
    }
    Fncts::BeepNbT(1);
    // At least three columns are needed, so a removal always leaves two.
    if (table.columnCount() < 3) {
        noteBox(Localisation::Txt_PasSuppSeuleCol(), QString(), Localisation::Btn_Ok(), QString(), QString(), parent);
        return ColumnChange::None;
    }
    const int answer = noteBox(Localisation::Txt_SurEffCol(), table.header(table.columnCount() - 1),
                               Localisation::Btn_Supp(), Localisation::Btn_NePasSupp(), QString(), parent);
    if (answer != 1)
        return ColumnChange::None;
    Fncts::PlayT(Fncts::Whit(), false);
    table.RemoveLastColumn();
    return ColumnChange::Removed;
}

DeleteResult PressDeleteLines(RevenueTable& table, QList<int> selected, QWidget* parent)
{
    DeleteResult result;
    // The total line is looked up from the last row when it is not known yet (-1), since the loop
    // compares each row with it.
    if (table.LignDuTotal == -1)
        table.CherchLignTot(table.lastRow());

    // The rows are sorted, duplicates and rows outside 0..lastRow are dropped, and the loop walks
    // them from the bottom so that a deletion never shifts a row still to be visited.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [&](int r) { return r < 0 || r > table.lastRow(); }),
                   selected.end());
    if (selected.isEmpty()) {
        Fncts::BeepNbT(1);
        noteBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), parent);
        return result;
    }

    enum class Mode { Ask, DeleteAll, Stop };
    Mode mode = Mode::Ask;
    QList<int> kept;    // selected rows that stay, by their index before any deletion
    QList<int> removed; // rows deleted, by their index before any deletion
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        const int row = *it;
        if (mode == Mode::Stop) {
            kept.append(row);
            continue;
        }
        // The total line is never deleted: Continue goes on asking about the next rows, while
        // Cancel keeps all the rest.
        if (row == table.LignDuTotal) {
            Fncts::BeepNbT(1);
            const int answer = noteBox(Localisation::Txt_PasSuppLignTot(), QString(), Localisation::Btn_Cont(),
                                       Localisation::Btn_Annuler(), QString(), parent);
            mode = answer == 1 ? Mode::Ask : Mode::Stop;
            kept.append(row);
            continue;
        }
        bool remove = mode == Mode::DeleteAll;
        if (mode == Mode::Ask) {
            Fncts::BeepNbT(1);
            const int answer = noteBox(deleteQuestion(), table.cell(row, 0), Localisation::Btn_Supp(),
                                       Localisation::Btn_NePasSupp(), Localisation::Btn_SuppTous(), parent);
            // Delete (1) removes this row. Delete all (3) removes it and every later one without
            // asking. Do not delete (2) keeps it and, with Shift held, keeps the rest too. Any
            // other answer stops.
            if (answer == 1 || answer == 3) {
                // One sound per answered deletion; a "delete all" run is silent after its first.
                Fncts::PlayT(Fncts::Whit(), false);
                remove = true;
                mode = answer == 3 ? Mode::DeleteAll : Mode::Ask;
            } else if (answer == 2) {
                if (platform::Keys::instance().shift())
                    mode = Mode::Stop;
            } else {
                mode = Mode::Stop;
            }
        }
        if (remove) {
            table.RemoveRow(row);
            removed.append(row);
        } else {
            kept.append(row);
        }
    }

    if (removed.isEmpty())
        return result;
    result.deleted = true;
    // The totals lose the deleted amounts; a total line left alone keeps its
    // amounts, as typed totals of a table without lines do.
    if (table.rowCount() > 1)
        for (int c = 1; c < table.columnCount(); ++c)
            table.CalculTotCol(c);
    // Indexes after the deletion: a kept row moves up by the deleted rows above it.
    auto newIndex = [&](int row) {
        return row - int(std::count_if(removed.cbegin(), removed.cend(), [row](int d) { return d < row; }));
    };
    for (int row : kept)
        result.selection.append(newIndex(row));
    const int lowest = *std::min_element(removed.cbegin(), removed.cend());
    // The row that took the place of the topmost deleted one is selected too, or the last row when
    // the deletion ran past the end: deleting only row 9 of ten rows selects row 8.
    result.selection.append(std::min(lowest, table.lastRow()));
    std::sort(result.selection.begin(), result.selection.end());
    result.selection.erase(std::unique(result.selection.begin(), result.selection.end()), result.selection.end());
    return result;
}

bool MoveTotalLine(RevenueTable& table)
{
    // The Bip sound plays only when the table has moved its total line.
    if (!table.ChgtPosTotal())
        return false;
    Fncts::PlayT(Fncts::Bip(), false);
    return true;
}

} // namespace revenue
