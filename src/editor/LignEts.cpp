/*
 * Loads a card's establishment fields into an editable list, one row per establishment, and turns
 * the rows back into fields for the card table. Besides its typed cells, each row carries a hidden
 * address-state cell that is computed from the row. Editing, pasting and the GPS look-up recompute
 * that cell, and the painter reads it to frame the GPS cell in red. The add, delete and GPS
 * buttons run through RowList's shared steps, and this class supplies row creation, pasted-row
 * filling and the delete confirmation text.
 */
#include "editor/LignEts.h"

#include "app/App.h"
#include "cards/CardTable.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "editor/RowCleaning.h"
#include "platform/Services.h"

#include <QPainter>

namespace editor {

EtsFields EtsFieldsOfCard(const cards::CardTable& Table, qint32 Card)
{
    return CardRowFields({&Table.CPEtsNom, &Table.CPEtsRue, &Table.CPEtsRuZip, &Table.CPEtsCodePost, &Table.CPEtsVille,
                          &Table.CPEtsPays, &Table.CPEtsGps},
                         Card);
}

SortRun& LignEts::sortRun()
{
    static SortRun run;
    return run;
}

LignEts::LignEts(QWidget* Window)
    : RowList(Window, Localisation::ListEts_TitreCol(), ets::kDesignWidths, ets::kLastTyped, sortRun(), true)
{
    platform::ListBox& l = *list();
    // Column 3 is the postcode.
    l.setColumnAlignment(3, Qt::AlignRight);
    for (int c = 0; c <= ets::kLastTyped; ++c) {
        l.setColumnType(c, platform::ListBox::CellType::EditableText);
        l.setColumnMinWidth(c, 10);
    }
    // The columns from the address state onwards hold data only; pinning their widths to 0 keeps
    // them out of sight.
    for (int c = ets::kAddrState; c < ets::kColumns; ++c) {
        l.setColumnMinWidth(c, 0);
        l.setColumnMaxWidth(c, 0);
    }
    // Red on the left, top and bottom edges of a GPS cell whose address changed
    // after its coordinates were found.
    l.paintCellText = [this](QPainter& p, int row, int column, int, int, int w, int h) {
        if (column == ets::kGps && row < rowCount() && AddressChangedMark(cell(row, ets::kAddrState))) {
            p.setPen(QColor(255, 0, 0));
            p.drawLine(0, 0, 0, h);
            p.drawLine(0, 0, w, 0);
            p.drawLine(0, h - 1, w, h - 1);
        }
        return false;
    };
}

int LignEts::typedColumns() const { return ets::kLastTyped + 1; }

bool LignEts::DeleteEnabled(bool Idle, bool Editing) const
{
    return ButtonsEnabled(Idle, Editing) && rowCount() >= 2;
}

// ---- Rows of a card ----------------------------------------------------------------------

void LignEts::LoadRows(const EtsFields& Fields)
{
    list()->removeAllRows();
    QList<QStringList> values;
    for (const QString& f : Fields)
        values << MultiValues(f);
    const qsizetype count = values[0].size(); // the names decide the number of rows
    // An empty name field still shows one blank row, so the main establishment always has a row to
    // type in.
    if (count == 0) {
        list()->addRow();
        return;
    }
    // Rows are built only from elements 1 to count - 1, so a count of 1 would give no row: it is
    // reported as an internal error and the list stays empty.
    if (count == 1) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.InitFiche Etablissements")
                             + platform::platformEol() + QStringLiteral("Fin_iNbre = 1"));
        return;
    }
    for (qsizetype j = 1; j < count; ++j) {
        QStringList cells;
        for (const QStringList& v : values)
            cells << v.value(j);
        // Every loaded row starts in state o, computed from its own cells.
        cells << AddressStateText(QLatin1Char('o'), cells);
        list()->addRow(cells);
    }
}

void LignEts::LoadFromCard(const cards::CardTable& Table, qint32 Card) { LoadRows(EtsFieldsOfCard(Table, Card)); }

EtsFields LignEts::Fields() const
{
    EtsFields f;
    for (int c = 0; c <= ets::kLastTyped; ++c)
        f[size_t(c)] = ColumnField(c);
    return f;
}

void LignEts::SetCoordGps(int row, const QString& CoordGps)
{
    if (row < 0 || row >= rowCount())
        return;
    const QString old = cell(row, ets::kGps);
    // The first character is kept only when IsMarker accepts it.
    const QString marker = !old.isEmpty() && IsMarker(old.at(0)) ? old.left(1) : QString();
    setCell(row, ets::kGps, marker + CoordGps);
    // The state is rebuilt with o from the row's current texts, as on a fresh load.
    setCell(row, ets::kAddrState, AddressStateText(QLatin1Char('o'), list()->rowTexts(row)));
}

// ---- Editing --------------------------------------------------------------------------------

void LignEts::ListboxEts_CellAction(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column > ets::kLastTyped)
        return;
    const QString typed = cell(row, column);
    const QString cleaned = CleanEtsCell(column, typed, AppProps().PasEspVill);
    if (CleaningChanged(typed, cleaned)) {
        Fncts::BeepNbT(1);
        setCell(row, column, cleaned);
    }
    const QStringList cells = list()->rowTexts(row);
    // A typed GPS value belongs to the current address, so its state is rebuilt with o. An edit in
    // column 1 or later passes the old state through AddressStateAfterEdit. The name (column 0)
    // leaves the state as it was.
    if (column == ets::kGps)
        setCell(row, ets::kAddrState, AddressStateText(QLatin1Char('o'), cells));
    else if (column >= 1)
        setCell(row, ets::kAddrState, AddressStateAfterEdit(cells.value(ets::kAddrState), cells));
}

// ---- Buttons ------------------------------------------------------------------------------------

void LignEts::PushButtAddEts_Pressed() { addPressed(); }

int LignEts::addPlainRow()
{
    const int last = rowCount() - 1;
    // An empty last row, as RetLigneVide judges it, is reused instead of adding another.
    if (last != -1 && RetLigneVide(last))
        return last;
    return list()->addRow();
}

void LignEts::fillPastedRow(int row, bool, const QStringList& fields)
{
    const QStringList cells = PastedEtsRow(fields, AppProps().PasEspVill);
    // Every cell up to the address state comes from PastedEtsRow, so a pasted row gets its state
    // together with its text.
    for (int c = 0; c <= ets::kAddrState; ++c)
        setCell(row, c, cells.value(c));
    window()->update();
    // One beep when the cleaned cells differ from the pasted fields in the typed columns.
    if (PastedRowChanged(fields, cells, ets::kLastTyped + 1))
        Fncts::BeepNbT(1);
}

void LignEts::PushButtDelEts_Pressed()
{
    deletePressed(
        Localisation::Txt_SurEffEts(), true,
        [this](int row) {
            // The confirmation names each row by its name, postcode and city.
            return cell(row, 0) + QLatin1Char(' ') + cell(row, 3) + QLatin1Char(' ') + cell(row, 4);
        },
        [this](int row) {
            list()->removeRow(row);
            return true;
        });
}

void LignEts::PushButtGpsEts_Pressed()
{
    // A plain press runs a forced, non-batch look-up that keeps markers.
    if (btnGpsEts)
        btnGpsEts(false, true, false);
    else
        Fncts::BeepNbT(1);
}

} // namespace editor
