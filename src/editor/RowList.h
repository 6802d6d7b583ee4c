#pragma once
// What the establishment and person lists of the card window share: the list
// control and its set-up, the cell the keyboard works from, Tab and Return from
// cell to cell, the sort that asks first and may keep the first row in place,
// row backgrounds, row drag, and the skeletons of the "+" and "-" buttons.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/ListBox.h"

namespace editor {

// One list kind's sort run: until which tick the current run lasts, and whether
// the user refused it. Kept for the whole run, shared by every card window.
struct SortRun {
    qint64 DerTicks = 0;
    bool TpDrapPasTri = false;
};

// The fill of a row's background: the first row of a list that marks it (the
// main establishment), then even rows; odd rows keep the list's own in light mode.
std::optional<QColor> RowBackground(int Row, bool Dark, bool MarkFirstRow);

class RowList : public QObject {
    Q_OBJECT
public:
    ~RowList() override;

    // The control to put into the card window's layout (owned by Window).
    platform::ListBox* list() const { return m_list; }
    int rowCount() const;
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Ends the cell edit in progress, if any, as a normal end: its cleaning runs.
    void EndEditing();
    // A column of every row as a card's multi-value field (each value after a TAB).
    QString ColumnField(int column) const;
    // The cells of the selected rows, from the first row down.
    QList<QStringList> SelectedRowCells() const;
    // True when the typed columns of the row are all empty (hidden columns and
    // the birth date do not count).
    bool RetLigneVide(int row) const;

    // ---- Column widths ------------------------------------------------------------------
    // The design widths, as the list had them when it was made.
    const QString DefLargeCol;
    // Applies widths stored in the preferences when they have one entry per column.
    void ApplyStoredWidths(const QString& widths);
    QString ColumnWidths() const;

    // ---- Enabling -----------------------------------------------------------------------
    // The list, its "+", copy and its other side buttons: idle and no report edited.
    static bool ButtonsEnabled(bool Idle, bool Editing) { return Idle && !Editing; }
    // Its "-" button: the same, and at least as many rows as a deletion needs.
    virtual bool DeleteEnabled(bool Idle, bool Editing) const = 0;
    // Enables the list itself as the two flags say.
    void SetEnabledState(bool Idle, bool Editing);

    // ---- Hooks of the card window --------------------------------------------------------
    // Gives the keyboard focus to the window's focus sink, ending every edit in
    // progress in its fields (the list's own edit is ended in any case).
    std::function<void()> focusSink;

Q_SIGNALS:
    // Rows were added or removed (the application's enabling was asked for).
    void rowsChanged();

protected:
    RowList(QWidget* Window, const QString& Headings, const QString& DesignWidths, int LastNavColumn,
            SortRun& Sort, bool HoldFirstRow);

    // ---- The steps each kind fills in ------------------------------------------------------
    virtual void cellAction(int row, int column) = 0;
    // A key the navigation did not use, while (row, column) is edited.
    virtual bool otherCellKey(int row, int column, const QString& key) { return false; }
    virtual void pressedInCell(int row, int column, int x, int y) {}
    // Decides a sort pair itself (true), or lets the list compare the texts.
    virtual bool comparePair(int row1, int row2, int column, int& result) { return false; }
    // The plain "+": the row whose first cell opens (an empty last row or a new one).
    virtual int addPlainRow() = 0;
    virtual void beforePaste() {}
    // Fills row (new, or the single empty row reused) from a pasted line's fields.
    virtual void fillPastedRow(int row, bool reused, const QStringList& fields) = 0;
    // The column count of the typed part (RetLigneVide looks at 0..typedColumns-1).
    virtual int typedColumns() const = 0;

    // ---- Shared steps ------------------------------------------------------------------------
    // The "+" button: Alt+Ctrl resets the widths; a full list beeps; otherwise the
    // sort column goes, then a paste (Alt with text on the clipboard) or a plain row,
    // and the first cell of the last row added opens.
    void addPressed();
    // The "-" button: one question per selected row, from the last one up.
    void deletePressed(const QString& Question, bool KeepOneRow, const std::function<QString(int)>& Explanation,
                       const std::function<bool(int)>& DeleteRow);
    // Opens (row, column) for editing and makes it the cell the keys work from.
    void openCell(int row, int column);
    // Asks the application to re-derive the buttons, and says so.
    void notifyChanged();
    QWidget* window() const { return m_window; }
    bool darkMode() const;

    int m_lign = 0; // the cell last clicked, or whose editor opened last, however it opened
    int m_col = 0;

private:
    bool onCellKeyDown(int row, int column, const QString& key);
    bool onKeyDown(const QString& key);
    bool onRowComparison(int row1, int row2, int column, int& result);
    int paste(const QString& clip, bool shift);

    QWidget* m_window;
    QPointer<platform::ListBox> m_list;
    int m_lastNavColumn;
    SortRun& m_sort;
    bool m_holdFirstRow;
};

} // namespace editor
