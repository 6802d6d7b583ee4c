/*
 * Holds a revenue table as rows of cell strings. Column 0 is the designation, and column c holds
 * the amounts of the year c-1 before AnneeCAlist. One row is the total line, and its index is
 * cached in LignDuTotal. FaireListeChiAff reads a stored text into rows, and CreerTxtChiAff and
 * TxtChiAff write the rows back. The editing methods add, remove, move and sort rows or columns
 * and keep the total's sums. After rows are reordered, LignDuTotal is set to -1, and the next user
 * of it calls CherchLignTot. LBchiaffLign and LBchiaffCol hold the cell the cursor goes to.
 */
#include "RevenueTable.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "platform/Services.h"
#include "revenue/Evaluator.h"
#include "revenue/RevenueText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace revenue {

namespace {

// Only digits, '-' and '.' are accepted from the evaluator. A result with any other character
// counts as a formula error.
bool acceptedResult(const QString& r)
{
    if (r.isEmpty())
        return false;
    for (QChar c : r)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return true;
}

// floorMod(-1, 5) gives 4, where -1 % 5 alone gives -1. NextCell relies on this to wrap row steps
// upward.
int floorMod(int x, int m) { return ((x % m) + m) % m; }

// Sums are kept whole; one beyond 64 bits stays at the end of the range.
qint64 addSaturated(qint64 sum, qint64 v)
{
    qint64 out = 0;
    // An overflowing sum is clamped: max plus 1 gives max, and min plus -1 gives min.
    if (__builtin_add_overflow(sum, v, &out))
        return v > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

} // namespace

EntryValue EvaluateEntry(const QString& typed)
{
    EntryValue out;
    // Any blank goes, also the no-break ones that pasted French numbers carry
    // between their thousands.
    QString text;
    text.reserve(typed.size());
    for (QChar c : typed)
        if (!c.isSpace())
            text.append(c == QLatin1Char(',') ? QLatin1Char('.') : c);
    if (text.startsWith(QLatin1Char('=')) || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    out.entered = LeadingWhole(text);
    // A blank entry returns before evaluation, with EntryValue's own defaults.
    if (text.isEmpty())
        return out;

    Evaluator evaluator;
    const QString result = evaluator.Eval(text);
    bool readable = false;
    const double number = acceptedResult(result) ? result.toDouble(&readable) : 0.0;
    // Results are rounded to whole units: 1234.6 gives 1235.
    const double rounded = std::round(number);
    // The negated comparison also rejects NaN. A result beyond kMaxEntryAmount is a formula error,
    // not a clipped value.
    if (!readable || !(std::fabs(rounded) <= double(kMaxEntryAmount))) {
        out.ok = false;
        return out;
    }
    out.value = qint64(rounded);
    return out;
}

RevenueTable::RevenueTable()
{
    // A new table is just the total line. Its first cell is the localized total word between a
    // space and a TAB, and isTotalRow recognizes the row by that text.
    CeTextTotal = QLatin1Char(' ') + Localisation::Txt_Total() + QLatin1Char('\t');
    m_rows.append(QStringList(m_columns));
    m_rows[0][0] = CeTextTotal;
    LignDuTotal = 0;
}

// ---- Cells -------------------------------------------------------------------------

QString RevenueTable::cell(int row, int column) const
{
    // Reads outside the table, or past the end of a short row, give "".
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows.at(row).size())
        return QString();
    return m_rows.at(row).at(column);
}

void RevenueTable::setCell(int row, int column, const QString& text)
{
    // Writes outside the table, or at a column at or beyond m_columns, are ignored.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    m_rows[row][column] = text;
}

QStringList RevenueTable::rowCells(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows.at(row) : QStringList();
}

QString RevenueTable::header(int column) const
{
    const QString titles = Localisation::ListChiAff_TitreCol();
    if (column == 0)
        return titles.section(QLatin1Char('\t'), 0, 0);
    if (AnneeCAlist == 0) // not built yet: the design heading
        return titles.section(QLatin1Char('\t'), 1, 1);
    // Column 1 shows AnneeCAlist itself, column 2 the year before, and so on.
    return YearText(qint64(AnneeCAlist) - column + 1);
}

bool RevenueTable::isTotalRow(int row) const
{
    // The label is matched without regard to case. CherchLignTot takes the first row that matches.
    return row >= 0 && row < rowCount() && cell(row, 0).compare(CeTextTotal, Qt::CaseInsensitive) == 0;
}

void RevenueTable::fitRows()
{
    // Pads short rows with "" and cuts long ones, so every row has exactly m_columns cells after a
    // column change.
    for (QStringList& r : m_rows)
        r.resize(m_columns);
}

// ---- Building ----------------------------------------------------------------------

RevenueTable::BuildResult RevenueTable::FaireListeChiAff(const QString& text, int currentYear)
{
    BuildResult result;
    m_rows.clear();
    m_columns = 2;
    m_unreadable = false;
    AnneeCAlist = qint16(currentYear);

    // An empty text is read as a bare head of this year, which yields a table of the total line
    // alone.
    const QString source = text.isEmpty() ? YearText(AnneeCAlist) : text;
    const TextHead head = ReadHead(source);
    // A first field without a digit would be year 0 and push every amount two
    // thousand columns away: such a damaged text is read as this year's.
    const qint64 year = head.yearHasDigits ? head.year : AnneeCAlist;
    // shift maps field i of a line to column i+shift. A text of this year gives -1, so its first
    // amount (field 2) lands in column 1. A text one year older gives 0, so its first amount moves
    // to column 2. A text one year newer gives -2, so its first amount falls in column 0 and is
    // dropped, which sets laterYears.
    const int shift = int(std::clamp<qint64>(AnneeCAlist - year - 1, -200000, 200000));
    result.laterYears = shift < -1;

    CeTextTotal = QLatin1Char(' ') + Localisation::Txt_Total() + QLatin1Char('\t');
    const QStringList lines = source.split(QLatin1Char('\n'));
    const int last = int(lines.size()) - 1;
    if (PosTotChiAff == 2)
        LignDuTotal = last;
    else if (PosTotChiAff == 1)
        LignDuTotal = int(std::clamp<qint64>(head.totalPos, 0, last));
    else
        LignDuTotal = 0;

    int cols = 1;
    auto designationOf = [](const QString& line) { return line.section(QLatin1Char('\t'), 0, 0); };
    if (last == 0) {
        // Line 1 alone: the total line shows its stored cells.
        cols = std::max(cols, AjoutLignList(QString(), lines.at(0), shift));
        m_rows[0][0] = CeTextTotal;
    } else {
        for (int r = 0; r < LignDuTotal; ++r)
            cols = std::max(cols, AjoutLignList(designationOf(lines.at(r + 1)), lines.at(r + 1), shift));
        // When the text has rows, its stored totals are not read. The total line starts with its
        // label only, and CalculTotCol rebuilds every sum below.
        QStringList total(1);
        total[0] = CeTextTotal;
        m_rows.append(total);
        for (int r = LignDuTotal + 1; r <= last; ++r)
            cols = std::max(cols, AjoutLignList(designationOf(lines.at(r)), lines.at(r), shift));
    }
    // The width is column 0 plus the highest year column that any line used; fitRows then pads
    // every row to it.
    m_columns = cols + 1;
    fitRows();
    if (last > 0)
        for (int c = 1; c <= cols; ++c)
            CalculTotCol(c);
    result.unreadable = m_unreadable;
    // The text rebuilt from the rows, not the given one, is kept for comparison. A text that
    // reading only re-cleaned or re-ordered therefore does not count as edited.
    m_builtText = TxtChiAff().value_or(QString());
    return result;
}

bool RevenueTable::ChangedSinceBuild()
{
    const std::optional<QString> text = TxtChiAff();
    // A table with no total line always counts as changed.
    return !text || *text != m_builtText;
}

int RevenueTable::AjoutLignList(const QString& designation, const QString& line, int shift)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    QStringList row(1);
    row[0] = CleanDesignation(designation);
    int highest = 0;
    for (int i = 2; i <= int(fields.size()); ++i) {
        const int c = i + shift;
        if (c <= 0) // a year after the current one
            continue;
        bool tooLarge = false;
        const std::optional<qint64> amount = FieldAmount(fields.at(i - 1), &tooLarge);
        if (!amount)
            continue;
        // Either case marks the table as unreadable, and SauvChiAff then refuses to write over its
        // file. A column beyond kMaxYearColumns ends the line, because later fields only go
        // further right. An amount beyond 64 bits is still shown as FieldAmount returned it.
        if (c > kMaxYearColumns || tooLarge) {
            m_unreadable = true;
            if (c > kMaxYearColumns)
                break;
        }
        highest = std::max(highest, c);
        if (row.size() <= c)
            row.resize(c + 1);
        row[c] = AmountText(*amount, MasqValNul);
    }
    // Unless zeros are hidden, every gap up to the line's highest column is filled with "0".
    if (!MasqValNul)
        for (int c = 1; c <= highest; ++c)
            if (row.at(c).isEmpty())
                row[c] = QStringLiteral("0");
    m_rows.append(row);
    return highest;
}

// skipRow and skipValue let the caller sum one row with a given value instead of its cell text;
// CellAction passes the value just typed.
qint64 RevenueTable::CalculTotCol(int column, int skipRow, qint64 skipValue)
{
    if (LignDuTotal == -1)
        CherchLignTot(lastRow());
    // Sums are kept whole: a column of large amounts shows its true total.
    qint64 sum = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (r == LignDuTotal)
            continue;
        sum = addSaturated(sum, r == skipRow ? skipValue : CellAmount(cell(r, column)));
    }
    // With no total row, the sum is returned but written nowhere.
    if (LignDuTotal >= 0 && LignDuTotal < rowCount())
        setCell(LignDuTotal, column, AmountText(sum, MasqValNul));
    return sum;
}

bool RevenueTable::CherchLignTot(int lastRow)
{
    for (int r = 0; r <= lastRow && r < rowCount(); ++r) {
        if (isTotalRow(r)) {
            LignDuTotal = r;
            return true;
        }
    }
    // When no row matches, a LignDuTotal that is already set is kept and reported as found. Only
    // an unset one is an internal error.
    if (LignDuTotal == -1) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, CherchLignTot") +
                             platform::platformEol() + QStringLiteral("LignDuTotal = -1 !"));
        return false;
    }
    return true;
}

// ---- Saving ------------------------------------------------------------------------

std::optional<RevenueTable::Body> RevenueTable::CreerTxtChiAff()
{
    const int last = lastRow();
    if (LignDuTotal == -1)
        CherchLignTot(last);
    if (LignDuTotal < 0 || LignDuTotal > last)
        return std::nullopt;

    // A cell never carries a field or line separator into the text.
    auto field = [](QString s) {
        s.remove(QLatin1Char('\t'));
        s.remove(QLatin1Char('\n'));
        s.remove(QLatin1Char('\r'));
        return s;
    };

    // n is the number of year columns, since column 0 is the designation.
    const int n = m_columns - 1;
    // Appends TAB and each year cell of row r; true when one holds an amount.
    // Any amount keeps a line, not a non-zero sum: amounts that cancel out
    // are data too, and the totals written count them.
    auto appendCells = [&](int r, bool emptyAsZero, QString& text) {
        bool holdsAmount = false;
        for (int c = 1; c <= n; ++c) {
            const QString v = cell(r, c);
            // Rows write an empty year cell as "0" unless zeros are hidden. The total line writes
            // its empty cells as empty.
            text += QLatin1Char('\t') + (v.isEmpty() && emptyAsZero ? QStringLiteral("0") : field(v));
            holdsAmount = holdsAmount || CellAmount(v) != 0;
        }
        return holdsAmount;
    };

    Body out;
    out.L = LignDuTotal;
    QString rows;
    for (int r = 0; r <= last; ++r) {
        if (r == LignDuTotal)
            continue;
        QString line = CleanDesignation(cell(r, 0));
        QString bare = line;
        bare.remove(QLatin1Char(' '));
        // A row is kept if it has a non-zero amount or a designation that is not only spaces.
        // Dropping a row above the total lowers L, so L stays the total's index among the lines
        // written. Example: total at row 2 and row 0 blank gives L = 1.
        if (appendCells(r, !MasqValNul, line) || !bare.isEmpty())
            rows += QLatin1Char('\n') + line;
        else if (r < LignDuTotal)
            --out.L;
    }
    QString totals;
    // With no total amount and no kept rows, the body stays empty and the card's text becomes "".
    if (!appendCells(LignDuTotal, false, totals) && rows.isEmpty())
        return out; // the table is empty
    out.body = totals + rows;
    return out;
}

std::optional<QString> RevenueTable::TxtChiAff()
{
    const std::optional<Body> b = CreerTxtChiAff();
    if (!b)
        return std::nullopt;
    if (b->body.isEmpty())
        return QString();
    return YearText(AnneeCAlist) + QLatin1Char('-') + YearText(b->L) + b->body;
}

// ---- Editing -----------------------------------------------------------------------

int RevenueTable::AddLine()
{
    const int last = lastRow();
    if (LignDuTotal == -1 && last >= 0)
        CherchLignTot(last);
    // Past kMaxLastRow nothing is added, and -1 tells the caller that the table is full.
    if (last > kMaxLastRow)
        return -1;
    const bool onlyTotal = rowCount() == 1;
    int newRow;
    // With the total at the bottom, the new row is inserted at the last index, just above it. A
    // total index at or after that index moves down by one.
    if (PosTotChiAff == 2 && last >= 0) {
        newRow = last;
        m_rows.insert(newRow, QStringList(m_columns));
        if (newRow <= LignDuTotal)
            ++LignDuTotal;
    } else {
        m_rows.append(QStringList(m_columns));
        newRow = lastRow();
    }
    // The total line stays the sum of the rows.
    if (onlyTotal && LignDuTotal >= 0 && LignDuTotal < rowCount())
        for (int c = 1; c < m_columns; ++c)
            m_rows[newRow][c] = m_rows.at(LignDuTotal).at(c);
    // The cursor goes to the new row's designation cell.
    LBchiaffLign = newRow;
    LBchiaffCol = 0;
    return newRow;
}

bool RevenueTable::AddColumn()
{
    // Past kMaxColumnsForAdd no column is added. The new column is the year before the oldest one
    // shown.
    if (m_columns > kMaxColumnsForAdd)
        return false;
    ++m_columns;
    fitRows();
    LBchiaffLign = RowToEditInNewColumn();
    LBchiaffCol = m_columns - 1;
    return true;
}

// Returns row 1 when the total line is on top and other rows exist, and row 0 otherwise.
int RevenueTable::RowToEditInNewColumn() const { return LignDuTotal == 0 && rowCount() > 1 ? 1 : 0; }

bool RevenueTable::RemoveLastColumn()
{
    // At least column 0 and one year column always remain.
    if (m_columns < 3)
        return false;
    --m_columns;
    fitRows();
    return true;
}

void RevenueTable::RemoveRow(int row)
{
    // The total line and out-of-range rows are never removed. Removing a row above the total moves
    // its index up by one.
    if (row < 0 || row >= rowCount() || row == LignDuTotal)
        return;
    m_rows.removeAt(row);
    if (row < LignDuTotal)
        --LignDuTotal;
}

void RevenueTable::MoveRows(QList<int> rows, int to)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= rowCount(); }),
               rows.end());
    if (rows.isEmpty())
        return;
    QList<QStringList> moved, kept;
    int before = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (rows.contains(r)) {
            moved.append(m_rows.at(r));
            if (r < to)
                ++before;
        } else {
            kept.append(m_rows.at(r));
        }
    }
    // Example: moving rows {1,3} to 4 in six rows. kept is 0,2,4,5, and two moved rows lay above
    // 4, so they go in at 2, giving 0,2,1,3,4,5. The moved rows keep their order and land just
    // before the old row 4.
    const int at = std::clamp(to - before, 0, int(kept.size()));
    for (int i = 0; i < moved.size(); ++i)
        kept.insert(at + i, moved.at(i));
    m_rows = kept;
    LignDuTotal = -1;
}

bool RevenueTable::ChgtPosTotal()
{
    // Only the top (0) and bottom (2) preferences move the line; preference 1 leaves it where it
    // is.
    if (PosTotChiAff != 0 && PosTotChiAff != 2)
        return false;
    const int last = lastRow();
    const int target = PosTotChiAff == 0 ? 0 : last;
    if (LignDuTotal == target)
        return false;
    if (LignDuTotal == -1 && !CherchLignTot(last))
        return false;
    if (LignDuTotal == target || LignDuTotal < 0 || LignDuTotal > last || target < 0)
        return false;
    // The rows are swapped, so the row that was at the target takes the total's old place instead
    // of every row shifting.
    m_rows.swapItemsAt(LignDuTotal, target);
    LignDuTotal = target;
    return true;
}

std::optional<int> RevenueTable::RowComparison(int row1, int row2, int column, bool ascending)
{
    // Clearing LignDuTotal here is a side effect; SortRows searches for the total line anew once
    // the order is settled.
    LignDuTotal = -1;
    const bool total1 = isTotalRow(row1);
    const bool total2 = isTotalRow(row2);
    if (row1 == row2)
        return 0;
    if ((PosTotChiAff == 0 || PosTotChiAff == 2) && (total1 || total2)) {
        // The list reverses a descending sort: the sign is turned so that the
        // total line stays in its place both ways.
        int result = (total1 ? -1 : 1) * (PosTotChiAff == 0 ? 1 : -1);
        return ascending ? result : -result;
    }
    if (column == 0)
        return std::nullopt;
    const qint64 v1 = CellAmount(cell(row1, column));
    const qint64 v2 = CellAmount(cell(row2, column));
    return v1 > v2 ? 1 : (v1 < v2 ? -1 : 0);
}

void RevenueTable::SortRows(int column, bool ascending)
{
    QList<int> order(rowCount());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps rows that compare equal in their old order. Indexes are sorted so that
    // the comparisons read m_rows unchanged.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::optional<int> hook = RowComparison(a, b, column, ascending);
        int c = hook ? *hook : cell(a, 0).compare(cell(b, 0), Qt::CaseInsensitive);
        if (!ascending)
            c = -c;
        return c < 0;
    });
    QList<QStringList> sorted;
    sorted.reserve(rowCount());
    for (int r : order)
        sorted.append(m_rows.at(r));
    m_rows = sorted;
    LignDuTotal = -1;
    CherchLignTot(lastRow());
}

std::optional<std::pair<int, int>> RevenueTable::ReturnCell()
{
    const int n = rowCount();
    if (LignDuTotal == -1)
        CherchLignTot(n - 1);
    if (n == 0 || m_columns < 2)
        return std::nullopt;
    // The cursor goes to the first year cell of the first row below a top total line. It goes to
    // row 0 when the total is elsewhere or alone.
    LBchiaffLign = n == 1 || LignDuTotal != 0 ? 0 : 1;
    LBchiaffCol = 1;
    return std::make_pair(LBchiaffLign, LBchiaffCol);
}

std::pair<int, int> RevenueTable::NextCell(MoveKey key, bool shift)
{
    const int rows = rowCount();
    const int cols = m_columns;
    if (rows == 0)
        return {0, 0};
    if (LignDuTotal == -1)
        CherchLignTot(rows - 1);
    int step = 0;
    if (key == MoveKey::Return) {
        // Return moves one row down. With shift it moves one row up, as a step of rows-1 modulo
        // rows.
        step = shift ? rows - 1 : 1;
    } else if (!shift) {
        // Tab past the last column wraps to column 0 of the next row. Shift-tab before column 0
        // wraps to the last column of the previous row.
        if (LBchiaffCol > cols - 2) {
            LBchiaffCol = 0;
            step = 1;
        } else {
            ++LBchiaffCol;
        }
    } else {
        if (LBchiaffCol < 1) {
            LBchiaffCol = cols - 1;
            step = rows - 1;
        } else {
            --LBchiaffCol;
        }
    }
    LBchiaffCol = std::clamp(LBchiaffCol, 0, cols - 1);
    if (step != 0) {
        LBchiaffLign = floorMod(LBchiaffLign + step, rows);
        // The total line is skipped. Example: three rows with the total at row 2, cursor on row 1,
        // Return: the step reaches row 2, so the cursor goes on to row 0. A table holding only the
        // total line stays on it.
        if (LBchiaffLign == LignDuTotal && rows != 1)
            LBchiaffLign = floorMod(LBchiaffLign + (shift ? rows - 1 : 1), rows);
    }
    LBchiaffLign = std::clamp(LBchiaffLign, 0, rows - 1);
    return {LBchiaffLign, LBchiaffCol};
}

// ---- Cell entry --------------------------------------------------------------------

CellEntryResult RevenueTable::CellAction(int row, int column, const QString& typed)
{
    CellEntryResult result;
    if (LignDuTotal == -1)
        CherchLignTot(lastRow());
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return result;

    if (column == 0) {
        // The total line always keeps its label, and other designations are cleaned. A text that
        // differs from the cleaned one only in case is not counted as cleaned and is stored as
        // typed.
        const QString wanted = row == LignDuTotal ? CeTextTotal : CleanDesignation(typed);
        result.changedByCleaning = typed.compare(wanted, Qt::CaseInsensitive) != 0;
        setCell(row, 0, result.changedByCleaning ? wanted : typed);
        result.shown = cell(row, 0);
        return result;
    }

    const EntryValue entry = EvaluateEntry(typed);
    result.formulaError = !entry.ok;
    // A faulty formula changes nothing: the cell keeps the amount it had.
    if (!entry.ok) {
        result.shown = cell(row, column);
        return result;
    }
    const qint64 value = entry.value;
    setCell(row, column, AmountText(value, MasqValNul));
    // With the total line alone there is nothing to sum, and the amount typed into it stays.
    if (lastRow() >= 1) {
        const qint64 sum = CalculTotCol(column, row, value);
        // The sum skips the total row, so a number typed into the total line is replaced by the
        // column's sum. totalMismatch reports when the entered number differed from that sum.
        result.totalMismatch = row == LignDuTotal && sum != entry.entered;
    }
    result.shown = cell(row, column);
    return result;
}

} // namespace revenue
