/*
 * Shared machinery of the card window's two row lists. The constructor connects the platform
 * list's callbacks (cell and list keys, presses, sort comparisons, row backgrounds, row drags) to
 * private handlers here, and those handlers call the virtual steps each list kind fills in. m_lign
 * and m_col track the cell the keys work from; a press, a cell editor getting focus and openCell
 * all update them. Sorting asks once per run through the SortRun that every card window shares by
 * reference. The "+" and "-" flows end in notifyChanged, which asks the application to re-derive
 * its buttons and emits rowsChanged.
 */
#include "editor/RowList.h"

#include "app/App.h"
#include "core/DeletionWalk.h"
#include "core/DialogBox.h"
#include "core/ListColours.h"
#include "core/ListFont.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/WindowHelpers.h"
#include "editor/RowCleaning.h"
#include "platform/ListBox.h"
#include "platform/Services.h"

#include <QPainter>

namespace editor {

std::optional<QColor> RowBackground(int Row, bool Dark, bool MarkFirstRow)
{
    // Only row 0 can get the first-row marking, and only when MarkFirstRow is set; the colour
    // itself is chosen by ListRowColour.
    return Fncts::ListRowColour(Row, Dark, MarkFirstRow && Row == 0);
}

RowList::RowList(QWidget* Window, const QString& Headings, const QString& DesignWidths, int LastNavColumn,
                 SortRun& Sort, bool HoldFirstRow)
    : QObject(Window),
      DefLargeCol(DesignWidths),
      m_window(Window),
      m_list(new platform::ListBox(Window)),
      m_lastNavColumn(LastNavColumn),
      m_sort(Sort),
      m_holdFirstRow(HoldFirstRow)
{
    m_list->setHeadingsText(Headings);
    m_list->setHeadingVisible(true);
    // -1 means no sort column, and every handler below tests for it; the list starts unsorted.
    m_list->setSortColumn(-1);
    m_list->setRowsDraggable(true);
    m_list->setNavigationLastColumn(LastNavColumn);
    m_list->setColumnWidthsText(DesignWidths);
    // "Code Postal" and the other headings are read whole wherever the list has the room.
    m_list->setHeadingsFit(true);
    Fncts::ApplyListFont(*m_list, AppProps().IndLstBxFont);

    // Each callback captures this, which is why the destructor clears every one of them.
    m_list->cellKeyDown = [this](int row, int column, const QString& key) {
        return onCellKeyDown(row, column, key);
    };
    m_list->keyDown = [this](const QString& key) { return onKeyDown(key); };
    m_list->cellPressed = [this](int row, int column, int x, int y) {
        // The hook runs before m_lign and m_col change, so it still finds the previous cell there.
        pressedInCell(row, column, x, y);
        m_lign = row;
        m_col = column;
        return false;
    };
    m_list->rowComparison = [this](int row1, int row2, int column, int& result) {
        return onRowComparison(row1, row2, column, result);
    };
    m_list->paintCellBackground = [this](QPainter& p, int row, int, int width, int height) {
        // When RowBackground gives no colour, nothing is painted and the list keeps its own
        // background.
        if (const std::optional<QColor> fill = RowBackground(row, darkMode(), m_holdFirstRow))
            p.fillRect(0, 0, width, height, *fill);
        return false;
    };
    // A row dragged anywhere (the first place included) ends the sorted state.
    m_list->dragReorderRows = [this](int, int) {
        if (m_list->sortColumn() != -1)
            m_list->setSortColumn(-1);
        return false;
    };
    connect(m_list, &platform::ListBox::cellAction, this, [this](int row, int column) { cellAction(row, column); });
    // However a cell editor opens (a click on a selected cell, a double click,
    // F2, the keys below, the program), its cell is the one the keys work from.
    connect(m_list, &platform::ListBox::cellFocusReceived, this, [this](int row, int column) {
        m_lign = row;
        m_col = column;
    });
}

RowList::~RowList()
{
    // The list may outlive this object for a moment as the window goes: it must
    // call nothing here any more.
    if (m_list) {
        m_list->cellKeyDown = nullptr;
        m_list->keyDown = nullptr;
        m_list->cellPressed = nullptr;
        m_list->rowComparison = nullptr;
        m_list->paintCellBackground = nullptr;
        // paintCellText is not set in this constructor but is cleared with the others, so none of
        // these hooks is left set.
        m_list->paintCellText = nullptr;
        m_list->dragReorderRows = nullptr;
    }
}

int RowList::rowCount() const { return m_list->rowCount(); }

QString RowList::cell(int row, int column) const { return m_list->cellText(row, column); }

void RowList::setCell(int row, int column, const QString& text) { m_list->setCellText(row, column, text); }

void RowList::EndEditing() { m_list->endEditing(); }

QString RowList::ColumnField(int column) const
{
    QStringList values;
    for (int r = 0; r < rowCount(); ++r)
        values << cell(r, column);
    // Every row counts, empty cells included, so the value's position in the field still matches
    // its row.
    return JoinMultiValues(values);
}

QList<QStringList> RowList::SelectedRowCells() const
{
    QList<QStringList> rows;
    for (int r : m_list->selectedRows())
        rows << m_list->rowTexts(r);
    return rows;
}

bool RowList::RetLigneVide(int row) const
{
    // Only columns 0 to typedColumns()-1 are tested; with no typed columns the row counts as
    // empty.
    for (int c = 0; c < typedColumns(); ++c)
        if (!cell(row, c).isEmpty())
            return false;
    return true;
}

void RowList::ApplyStoredWidths(const QString& widths)
{
    // For example, "80,120,60" has three entries and is applied only to a three-column list. Any
    // other count leaves the design widths in place.
    if (widths.split(QLatin1Char(',')).size() == m_list->columnCount())
        m_list->setColumnWidthsText(widths);
}

QString RowList::ColumnWidths() const { return m_list->columnWidthsText(); }

void RowList::SetEnabledState(bool Idle, bool Editing) { m_list->setEnabled(ButtonsEnabled(Idle, Editing)); }

bool RowList::darkMode() const { return Fncts::DarkList(*m_list); }

void RowList::openCell(int row, int column)
{
    m_lign = row;
    m_col = column;
    m_list->editCell(row, column);
}

void RowList::notifyChanged()
{
    // The application may be absent; the signal is emitted in any case.
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    Q_EMIT rowsChanged();
}

// ---- Keys -------------------------------------------------------------------------------

bool RowList::onCellKeyDown(int row, int column, const QString& key)
{
    const bool tab = key == QLatin1String("\t");
    // Return and character 3 are treated as the same key.
    const bool ret = key == QLatin1String("\r") || key == QString(QChar(3));
    if (!tab && !ret)
        return otherCellKey(row, column, key);
    // From the cell being edited, not from a cell clicked since.
    const platform::CellPos to =
        platform::nextCell({row, column}, tab ? platform::NavKey::Tab : platform::NavKey::Return,
                           platform::Keys::instance().shift(), rowCount(), m_lastNavColumn);
    // true tells the list that the key was used.
    openCell(to.row, to.column);
    return true;
}

bool RowList::onKeyDown(const QString& key)
{
    // Return with no cell edited: an empty list beeps; otherwise the first cell opens.
    if (key != QLatin1String("\r") && key != QString(QChar(3)))
        return false;
    if (rowCount() == 0)
        Fncts::BeepNbT(1);
    else
        openCell(0, 0);
    return true;
}

// ---- Sorting ------------------------------------------------------------------------------

bool RowList::onRowComparison(int row1, int row2, int column, int& result)
{
    platform::Clock& clock = platform::Clock::instance();
    // The comparisons of one sort follow each other closely: only the first
    // asks, and the answer holds for the rest of the run.
    if (clock.ticks() > m_sort.DerTicks) {
        m_sort.TpDrapPasTri = false;
        if (AppProps().ConfAvTri)
            m_sort.TpDrapPasTri =
                Fncts::MyDialogBox(Localisation::Txt_ConfAvTri(), QString(), Localisation::Btn_Trier(),
                                   Localisation::Btn_Annuler(), QString(), 0, m_window, true)
                == 2;
    }
    // The order the two rows have now, in the column's direction.
    const int f = row2 < row1 ? 1 : -1;
    const int keep = m_list->columnSortDirection(column) == Qt::AscendingOrder ? f : -f;
    bool decided = true;
    if (m_sort.TpDrapPasTri) {
        // A refused sort also drops the sort column, so the list is not shown as sorted.
        if (m_list->sortColumn() != -1)
            m_list->setSortColumn(-1);
        result = keep;
    } else if (m_holdFirstRow && (row1 == 0 || row2 == 0)) {
        result = keep;
    } else {
        // When comparePair returns false, the list compares the cell texts itself.
        decided = comparePair(row1, row2, column, result);
    }
    m_sort.DerTicks = clock.ticks() + 6;
    return decided;
}

// ---- "+" and "-" -----------------------------------------------------------------------------

void RowList::addPressed()
{
    platform::Keys& keys = platform::Keys::instance();
    if (keys.alt() && Fncts::KbAsyncShCutKey()) {
        m_list->setColumnWidthsText(DefLargeCol);
        return;
    }
    // A full list stops here, before the sort column is dropped or the clipboard is read.
    if (rowCount() >= kMaxRows) {
        Fncts::BeepNbT(1);
        return;
    }
    if (m_list->sortColumn() != -1)
        m_list->setSortColumn(-1);
    // The clipboard is read only while Alt is held; empty clipboard text falls back to a plain
    // row.
    const QString clip = keys.alt() ? platform::Clipboard::instance().text() : QString();
    const int row = clip.isEmpty() ? addPlainRow() : paste(clip, keys.shift());
    openCell(row, 0);
    notifyChanged();
}

int RowList::paste(const QString& clip, bool shift)
{
    beforePaste();
    int row = -1;
    bool cut = false;
    for (const QString& line : PasteLines(clip, shift)) {
        // Only a list that holds exactly one row, and that row empty, is reused. For example,
        // three lines pasted into such a list fill row 0 and then add rows 1 and 2.
        const bool reused = rowCount() == 1 && RetLigneVide(0);
        if (reused) {
            // The window's field edits end first; then the list's own edit ends, so the reused row
            // is not left with an open editor.
            if (focusSink)
                focusSink();
            m_list->endEditing();
            row = 0;
        } else if (rowCount() >= kMaxRows) {
            cut = true;
            break;
        } else {
            row = m_list->addRow();
        }
        fillPastedRow(row, reused, PasteFields(line));
    }
    // A paste stops where the list is full; the lines left out are not lost
    // from the clipboard.
    if (cut)
        Fncts::BeepNbT(1);
    return row;
}

void RowList::deletePressed(const QString& Question, bool KeepOneRow, const std::function<QString(int)>& Explanation,
                            const std::function<bool(int)>& DeleteRow)
{
    // The edit is ended first, so the walk sees the final texts and counts the row that is being
    // edited.
    m_list->endEditing();
    Fncts::DeletionWalkSpec spec;
    spec.question = Question;
    spec.rowCount = rowCount();
    spec.isSelected = [this](int row) { return m_list->isRowSelected(row); };
    spec.explanation = Explanation;
    spec.deleteRow = DeleteRow;
    spec.keepOneRow = KeepOneRow;
    spec.parent = m_window;
    const Fncts::DeletionWalkResult result = Fncts::DeletionWalk(spec);
    // Only an index of 0 or more is selected; a negative one leaves the selection as the walk left
    // it.
    if (result.rowToSelect >= 0)
        m_list->setRowSelected(result.rowToSelect, true);
    // notifyChanged runs only when at least one row was really deleted.
    if (!result.deletedRows.isEmpty())
        notifyChanged();
}

} // namespace editor
