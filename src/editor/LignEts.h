#pragma once
// The establishments of the card being edited, one row each (row 0 is the main
// establishment, whose name names the card): typed cells cleaned when their edit
// ends, Tab and Return from cell to cell, a sort that keeps row 0 first, the red
// frame of a GPS cell whose address changed, and the "+", "-" and "⌖" buttons.
#include "editor/RowCleaning.h"
#include "editor/RowList.h"

#include <array>

namespace cards {
class CardTable;
}

namespace editor {

// The establishment fields of a card, in column order (name, street, second
// line, postcode, city, country, GPS): each holds one value per establishment,
// each value after a TAB ("" for none), as the card table keeps them.
using EtsFields = RowFields;
EtsFields EtsFieldsOfCard(const cards::CardTable& Table, qint32 Card);

class LignEts : public RowList {
    Q_OBJECT
public:
    // The list is made with Window as its parent; put list() into the layout.
    explicit LignEts(QWidget* Window);

    // The cell the keyboard works from (the last clicked or opened).
    int& LBetsLign = m_lign;
    int& LBetsCol = m_col;

    // ---- Rows of a card --------------------------------------------------------------------
    // Shows the card's establishments, each with the state "o" and its address;
    // a card without any shows one blank row. The rows shown before are dropped.
    void LoadRows(const EtsFields& Fields);
    void LoadFromCard(const cards::CardTable& Table, qint32 Card); // Card -1: a new card
    // The rows as the card table keeps them (columns 0..6 of every row, as shown).
    EtsFields Fields() const;
    // The GPS look-up found the row's coordinates: they replace the cell (a
    // marker it began with stays) and belong to the row's address from now on.
    void SetCoordGps(int row, const QString& CoordGps);

    // ---- Buttons beside the list ---------------------------------------------------------------
    void PushButtAddEts_Pressed();
    void PushButtDelEts_Pressed();
    // "⌖": the look-up of the selected rows, through btnGpsEts (Batch, Force,
    // StripMark); one beep while no look-up is plugged in.
    void PushButtGpsEts_Pressed();
    std::function<void(bool Batch, bool Force, bool StripMark)> btnGpsEts;

    // "-" needs two rows: the main establishment always stays.
    bool DeleteEnabled(bool Idle, bool Editing) const override;

    // The end of a cell's edit: the cleaning, and the address state of the row.
    void ListboxEts_CellAction(int row, int column);

    // The sort run of every establishment list of the program.
    static SortRun& sortRun();

protected:
    void cellAction(int row, int column) override { ListboxEts_CellAction(row, column); }
    int addPlainRow() override;
    void fillPastedRow(int row, bool reused, const QStringList& fields) override;
    int typedColumns() const override;
};

} // namespace editor
