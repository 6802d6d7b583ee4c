#pragma once
// The revenue table of one card as the revenue window shows it: designation
// rows with one amount cell per year (column 1 the year AnneeCAlist, each
// further column one year older) and one total line whose year cells hold the
// column sums. Cells hold the texts shown; numbers are read back from them.
//
// The window holds one table and mirrors it into its list; every operation
// here works on values only and gives no sound; the one box it may show is the
// internal-error report of a table that lost its total line.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace revenue {

// No line is added once the last row index is above this.
inline constexpr int kMaxLastRow = 1000;
// No year column is added once the table has more columns than this.
inline constexpr int kMaxColumnsForAdd = 50;
// A text read back keeps every year column it holds, up to this many (a guard
// against a damaged text only; years are added one at a time).
inline constexpr int kMaxYearColumns = 1000;

// What a finished cell entry gave.
struct CellEntryResult {
    QString shown;              // the cell's text afterwards
    bool changedByCleaning = false; // a designation was cleaned or the total's label put back
    bool formulaError = false;  // the entry was refused; the cell keeps its amount
    bool totalMismatch = false; // typed into the total line: the sum differs from the number typed
};

// The largest amount a formula gives exactly: beyond it the evaluator's
// numbers skip whole values, so a typed amount could be stored changed.
inline constexpr qint64 kMaxEntryAmount = (qint64(1) << 53) - 1;

// A typed amount, read and evaluated.
struct EntryValue {
    bool ok = true;         // false: a formula error (value 0)
    qint64 value = 0;       // rounded, at most kMaxEntryAmount either way
    qint64 entered = 0;     // the number the prepared text begins with
};
// Blanks removed, "," read as ".", one leading "=" or "+" dropped, then the
// rest evaluated as arithmetic. An empty rest is 0 without evaluation. A
// result that cannot be read, or whose rounded value lies beyond
// kMaxEntryAmount either way, is an error.
EntryValue EvaluateEntry(const QString& typed);

class RevenueTable {
public:
    RevenueTable();

    // ---- Preferences it follows -------------------------------------------------
    bool MasqValNul = true;   // zero amounts shown (and written) empty
    qint16 PosTotChiAff = 1;  // total line: 0 first, 1 where the user puts it, 2 last

    // ---- State shared with the window ---------------------------------------------
    QString CeTextTotal;      // the total line's designation: blank, "Total", TAB
    qint16 AnneeCAlist = 0;   // the year of column 1
    int LignDuTotal = -1;     // the total line's row; -1: look it up again
    int LBchiaffLign = 0;     // the remembered cell: the one last pressed or edited
    int LBchiaffCol = 0;

    // ---- Cells ----------------------------------------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    int lastRow() const { return rowCount() - 1; }
    int columnCount() const { return m_columns; }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QStringList rowCells(int row) const;
    // Column 0: the designation heading; column c: its year.
    QString header(int column) const;
    bool isTotalRow(int row) const;

    // ---- Building -------------------------------------------------------------------
    // Rebuilds the whole table from a revenue text for the year currentYear.
    // An empty text is the current year alone. True in laterYears when the text
    // is of a year after currentYear (its newest amounts are dropped).
    struct BuildResult {
        bool laterYears = false;
        bool unreadable = false; // see Unreadable()
    };
    BuildResult FaireListeChiAff(const QString& text, int currentYear);
    // The text of the last build could not be read whole: an amount of a year
    // too far back to get a column (a damaged year such as "1025" or "5"), or
    // an amount beyond 64 bits. Such a table is never saved over its text.
    bool Unreadable() const { return m_unreadable; }
    // Whether the table differs from what the last build made of its text.
    bool ChangedSinceBuild();
    // Appends a row made of the cleaned designation and the amounts of line
    // (field 1 skipped), each moved shift columns; returns the highest year
    // column that received an amount (0 when none).
    int AjoutLignList(const QString& designation, const QString& line, int shift);
    // Sums column over every row but the total line, counting skipValue for
    // skipRow (a row index) instead of its cell; writes the sum into the total
    // line and returns it. Nothing is written when there is no total line.
    qint64 CalculTotCol(int column, int skipRow = -1, qint64 skipValue = 0);
    // Searches rows 0 to lastRow for the total line. When none is found,
    // LignDuTotal keeps its value; false when it is then -1.
    bool CherchLignTot(int lastRow);

    // ---- Saving ---------------------------------------------------------------------
    struct Body {
        QString body; // "" for an empty table
        int L = 0;    // the total line's place among the rows written
    };
    // The text after "Y-L": the total line's cells, then one line per row
    // worth writing. None when the table has no total line.
    std::optional<Body> CreerTxtChiAff();
    // The whole revenue text ("" for an empty table); none without total line.
    std::optional<QString> TxtChiAff();

    // ---- Editing --------------------------------------------------------------------
    // A new empty line (before the total line when it must stay last); a table
    // that held only the total line gives its amounts to the new line. Returns
    // the new row, -1 when the table is full.
    int AddLine();
    // A year column after the last one, empty; false when there are too many.
    bool AddColumn();
    // The cell where editing starts in a newly added column.
    int RowToEditInNewColumn() const;
    // Drops the last year column; false when it is the only one.
    bool RemoveLastColumn();
    // Removes a row other than the total line.
    void RemoveRow(int row);
    // Moves the rows to the place `to` (an index of the table before the move),
    // as a drag inside the list does; LignDuTotal must be looked up again.
    void MoveRows(QList<int> rows, int to);
    // Puts the total line first or last as the preference wants; true when
    // rows were exchanged.
    bool ChgtPosTotal();

    // The sort hook: the order of two rows for a sort on column. None when the
    // list's own text comparison decides (designations). Equal values compare
    // equal.
    std::optional<int> RowComparison(int row1, int row2, int column, bool ascending);
    // Sorts the rows on column with the hook above (designations compared as
    // text, ignoring case); the total line is looked up again afterwards.
    void SortRows(int column, bool ascending);

    // The cell that Return starts editing in; none when the table has no row
    // or no year column. Remembers it.
    std::optional<std::pair<int, int>> ReturnCell();
    // The cell that Tab (or Return) moves to from the remembered cell, never
    // the total line unless it is the only row. Remembers it.
    enum class MoveKey { Tab, Return };
    std::pair<int, int> NextCell(MoveKey key, bool shift);

    // What a finished edit of cell (row, column) does with the text typed.
    CellEntryResult CellAction(int row, int column, const QString& typed);

private:
    QList<QStringList> m_rows; // each row has m_columns cells
    int m_columns = 2;
    bool m_unreadable = false;
    QString m_builtText; // the text the table gave right after its build

    void ensureTotalRow();
    void fitRows();
};

} // namespace revenue
