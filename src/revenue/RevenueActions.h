#pragma once
// What the revenue window's buttons and cell edits do to its table, with the
// beeps, sounds, questions and notices the user gets. The window calls these
// and then shows the table again; nothing here touches a control.
#include "revenue/RevenueTable.h"

#include <QList>
#include <QString>

class QWidget;

namespace cards {
class CardTable;
}

namespace revenue {

// Builds the table of card noFiche (-1: a new card) for currentYear and
// returns the window title. A new card gets one beep and the notice that
// nothing will be saved; a text of a later year one beep and the notice that
// its newer amounts are lost; a text that cannot be read whole (a damaged
// year, an amount beyond 64 bits) one beep and the notice that the table will
// not be saved over it.
QString BuildTable(RevenueTable& table, const cards::CardTable& T, qint32 noFiche, int currentYear,
                   QWidget* parent = nullptr);

// A finished cell edit: the cell's new text and total, one beep for a cleaned
// designation, a formula error (one beep, the notice at most once a minute,
// the entry on the clipboard when the user asked for it) and one more beep
// when a number typed into the total line is not the sum.
CellEntryResult EndCellEdit(RevenueTable& table, int row, int column, const QString& typed, qint64& diagEvalDerTicks,
                            QWidget* parent = nullptr);

// The formula-error feedback alone. diagEvalDerTicks is the tick at which the
// notice was last answered, negative when the answer was to copy.
void ReportFormulaError(qint64& diagEvalDerTicks, const QString& entry, QWidget* parent = nullptr);

// "+": a new line; -1, after one beep, when the table is full.
int PressAddLine(RevenueTable& table);

// "||": a year column added, or with alt the last one removed after the
// user's confirmation.
enum class ColumnChange { None, Added, Removed };
ColumnChange PressAddColumn(RevenueTable& table, bool alt, QWidget* parent = nullptr);

// "-": the selected rows deleted one by one after the user's answers; the
// total line is never deleted; its sums follow when lines remain. The
// selection to show afterwards comes back.
struct DeleteResult {
    bool deleted = false;
    QList<int> selection; // row indexes after the deletion
};
DeleteResult PressDeleteLines(RevenueTable& table, QList<int> selected, QWidget* parent = nullptr);

// The total line put where the preference wants it; "Bip" when it moved.
bool MoveTotalLine(RevenueTable& table);

} // namespace revenue
