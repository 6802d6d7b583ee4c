#pragma once
// The one editable list of the program: a small spreadsheet of text cells with
// hidden data columns, width texts ("2*,*,60"), a per-pair sort hook, row drag,
// paint hooks and cell-to-cell keyboard moves. Every small list (establishments,
// persons, reports, events, brands, revenue, attachments) is one of these.
//
// Handlers that answer (a key used, a sort pair decided, a move refused) are
// std::function hooks; plain notifications are signals.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>

#include <functional>
#include <vector>

class QPainter;

namespace platform {

// ---- Width texts ----------------------------------------------------------------
// One entry of a width text: a fixed number of pixels, or a share ("*" is one
// share, "2*" two) of the width the fixed entries leave over.
struct ColumnWidthSpec {
    enum class Kind { Pixels, Share };
    Kind kind = Kind::Share;
    double value = 1; // pixels, or shares

    friend bool operator==(const ColumnWidthSpec&, const ColumnWidthSpec&) = default;
};

// "2*,*,60" → share 2, share 1, 60 px. Blanks are ignored; an empty entry or one
// that is neither a number nor a share reads as one share, so a damaged stored
// width text never loses a column.
QList<ColumnWidthSpec> parseColumnWidths(const QString& text);

// Pixel widths of the columns for a total width: fixed entries first, the rest
// shared out; then each width is clamped to its column's minimum and maximum
// (-1: no bound). Columns beyond the specs get one share each.
QList<int> computeColumnWidths(const QList<ColumnWidthSpec>& specs, int columnCount, int totalWidth,
                               const QList<int>& minWidths, const QList<int>& maxWidths);

// Widths brought within a total width, so that every column stays in reach:
// when they add up to more, the columns above their minimum (-1: none) give
// back the excess in proportion to what they have above it, the column keep
// (-1: none) only once the others are at their minimum. Widths within the total,
// or that cannot shrink further, come back as they are.
QList<int> fitColumnWidths(QList<int> widths, const QList<int>& minWidths, int totalWidth, int keep = -1);

// ---- Keyboard moves ---------------------------------------------------------------
struct CellPos {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};
enum class NavKey { Tab, Return };
// The cell that Tab / Return (Shift: backwards) moves to from `from`, visiting
// columns 0..lastColumn and wrapping from the last row to row 0 and back.
// rowCount must be at least 1.
CellPos nextCell(CellPos from, NavKey key, bool shift, int rowCount, int lastColumn);

// ---- Sorting ------------------------------------------------------------------------
// Stable order of rows 0..count-1 by compare(a, b) (negative: a before b). The
// comparison need not be a strict weak order: a row goes before an earlier one only
// when compare says so both ways round (a handler that answers -1 for equal rows in
// either order leaves them in place); the sort never reads out of bounds and never
// asks about a row with itself.
std::vector<int> stableRowOrder(int count, const std::function<int(int, int)>& compare);

// ---- The control ------------------------------------------------------------------------
class ListBox : public QTableWidget {
    Q_OBJECT
public:
    enum class CellType { Plain, EditableText, CheckBox };

    explicit ListBox(QWidget* parent = nullptr);

    // Columns. Headings may be given as one TAB-separated text.
    void setColumns(const QStringList& headings);
    void setHeadingsText(const QString& tabSeparated) { setColumns(tabSeparated.split(QLatin1Char('\t'))); }
    void setHeadingVisible(bool on);
    void setColumnType(int column, CellType type);
    CellType columnType(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Width limits in pixels (-1: none). A maximum of 0 hides the column: it keeps
    // its data and can be neither seen nor widened.
    void setColumnMinWidth(int column, int pixels);
    void setColumnMaxWidth(int column, int pixels);
    bool isColumnHidden(int column) const;
    // "2*,*,60": shares and pixels, re-laid out as the list is resized. A column
    // the user resizes keeps its new pixel width; the shared ones absorb the rest.
    // While the list is shown, widths wider than the list in all are narrowed to
    // fit it (fitColumnWidths); where even the minimum widths do not fit, the
    // horizontal scroll bar shows.
    void setColumnWidthsText(const QString& widths);
    // On: a column is laid out at least as wide as its heading while the list
    // has the room (the other columns give it first), unless the user made it
    // narrower; a heading that does not fit ends with "…".
    void setHeadingsFit(bool on);
    // A column's heading as drawn: whole, or with headings fitted, cut to the
    // column's width and ended with "…".
    QString shownHeading(int column) const;
    // The current pixel widths, comma-separated (for storing in the preferences).
    QString columnWidthsText() const;

    // Rows and cells. Rows and columns outside the list read as empty and are
    // ignored when written.
    int lastRowIndex() const { return rowCount() - 1; }
    int addRow(const QStringList& cells = {});               // returns the new row's index
    void addRowAt(int row, const QStringList& cells = {});
    void removeAllRows();
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    QStringList rowTexts(int row) const;
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked); // no cellAction: only user ticks send it
    void setCellItalic(int row, int column, bool italic);
    bool cellItalic(int row, int column) const;
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);

    // Selection and scroll (several rows may be selected).
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected); // the other rows keep their state
    QList<int> selectedRows() const;              // ascending
    void scrollToRow(int row);

    // Editing. editCell first ends any edit in progress as a normal end (the cell
    // keeps what was typed and cellAction is sent), then opens (row, column) -
    // also a plain cell, for as long as that edit lasts. endEditing commits the
    // open editor, if any; windows call it before closing or showing other data.
    void editCell(int row, int column);
    void endEditing();
    bool isEditing() const;
    CellPos editedCell() const; // {-1, -1} when no cell is edited
    // In a list with a key rule of its own (a cellKeyDown hook) that leaves Tab
    // and Return to the list, they move the edit from cell to cell over columns
    // 0..lastColumn, wrapping around. A list without one only ends the edit on
    // Tab, Return and Enter. -1 (the default): the last visible column.
    void setNavigationLastColumn(int lastColumn) { m_navLastColumn = lastColumn; }
    int navigationLastColumn() const;

    // Sorting: a click on a heading sorts by that column (a second click on the same
    // heading reverses it). sortColumn -1: no column shown as sorted.
    void sortByColumnNow(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    void setSortColumn(int column);
    Qt::SortOrder columnSortDirection(int column) const;
    void setColumnSortDirection(int column, Qt::SortOrder order);
    void setHeadingSortable(bool on) { m_headingSorts = on; }

    // Rows move by dragging (and through moveRows). moveRows puts the given rows,
    // in their order, before the row that stood at `position` (rowCount(): at the
    // end) and leaves them selected; returns the new index of the first moved row.
    void setRowsDraggable(bool on);
    int moveRows(QList<int> rows, int position);
    // What a drop of the selected rows does: asks dragReorderRows, then moves them
    // and sends rowsDragged. Returns the new first row, -1 when nothing moved.
    int dropSelectedRows(int position);
    // The insertion place for a drop at a point of the viewport: before the row under
    // its upper half, after the row under its lower half, at the end below the rows.
    int dropPositionAt(const QPoint& viewportPoint) const;
    // Files dropped from outside are announced by filesDropped.
    void setAcceptFileDrops(bool on);

    // Font and row height: an empty family or a size of 0 keeps the current one;
    // a row height of -1 is automatic (from the font).
    void setListFont(const QString& family, double pointSize);
    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const;

    // ---- Hooks (all optional) -----------------------------------------------------------
    // A key typed while a cell is edited: Tab "\t", Return "\r", Enter "\x03",
    // Backspace "\b", Escape "\x1b", else the typed text. True: the key was used;
    // false leaves Tab and Return to the moves from cell to cell.
    std::function<bool(int row, int column, const QString& key)> cellKeyDown;
    // A key typed while the list has the focus and no cell is edited.
    std::function<bool(const QString& key)> keyDown;
    // A mouse press in a cell (x, y inside the cell), also on the editor of a plain
    // cell that the program opened. True: the list does nothing more.
    std::function<bool(int row, int column, int x, int y)> cellPressed;
    // A pair of rows (indexes before the sort) compared by column: true when the hook
    // set result (negative: row1 first in ascending order); false: the cell texts decide.
    std::function<bool(int row1, int row2, int column, int& result)> rowComparison;
    // Before a cell's background and before its text are drawn; the painter's origin is
    // the cell's top left, clipped to it. True: the list draws nothing more of it.
    std::function<bool(QPainter& p, int row, int column, int width, int height)> paintCellBackground;
    std::function<bool(QPainter& p, int row, int column, int x, int y, int width, int height)> paintCellText;
    // Dragged rows dropped before `position`; true refuses the move.
    std::function<bool(int position, int parentRow)> dragReorderRows;

Q_SIGNALS:
    // The edit of a cell ended (any way: Return, Tab, Escape, a click elsewhere, the
    // window closing, endEditing/editCell), or the user changed a tick.
    void cellAction(int row, int column);
    // The edit of a cell begins (its text is still the old one).
    void cellFocusReceived(int row, int column);
    void doublePressed();
    // Rows were moved by a drag; they now start at firstRow.
    void rowsDragged(int firstRow, int count);
    void filesDropped(const QStringList& paths);
    // The rows were sorted by column (not sent for a refused sort either).
    void sorted(int column);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class ListBoxDelegate;
    QTableWidgetItem* cellItem(int row, int column) const;
    QTableWidgetItem* ensureItem(int row, int column);
    void applyColumnType(QTableWidgetItem* item, int column) const;
    void layoutColumns(int keep = -1);
    void onSectionResized(int column, int oldSize, int newSize);
    void onHeadingClicked(int column);
    bool editorKey(QKeyEvent* event);
    bool editorPressed(QMouseEvent* event);
    // Puts old row order[i] at row i, with its items, tags and selection.
    void reorderRows(const std::vector<int>& order);

    QList<CellType> m_types;
    QList<Qt::Alignment> m_alignments;
    QList<int> m_minWidths, m_maxWidths;
    QList<ColumnWidthSpec> m_widthSpecs;
    QList<bool> m_userSized; // resized by the user since the width text was set
    QList<Qt::SortOrder> m_sortDirections;
    int m_sortColumn = -1;
    bool m_headingSorts = true;
    int m_navLastColumn = -1;
    int m_rowHeight = -1;
    bool m_layingOut = false;
    bool m_headingsFit = false;
    bool m_acceptFiles = false;
    bool m_forceEdit = false;
    bool m_deferAction = false;
    // The open edit: its editor, its cell and whether the cell had to be made editable.
    QWidget* m_editor = nullptr;
    QPersistentModelIndex m_editIndex;
    bool m_editMadeEditable = false;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace platform
