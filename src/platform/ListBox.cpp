/*
 * A table-based list control with typed columns (plain, editable text, check box), column widths
 * shared out from a width text, keyboard moves between edited cells, stable sorting, row drags and
 * file drops. Free functions (parseColumnWidths, computeColumnWidths, fitColumnWidths, nextCell,
 * stableRowOrder) do the arithmetic without touching widgets, and ListBox calls them from
 * layoutColumns, editorKey and sortByColumnNow. A header subclass and a delegate call back into
 * the list to elide headings, route editor keys and presses, and run the optional paint hooks. The
 * edit in progress is held in m_editor, m_editIndex and m_editMadeEditable: edit() sets them when
 * the view opens an editor, and closeEditor() clears them before emitting cellAction. endEditing()
 * commits and closes through that same path. The optional handlers (cellKeyDown, cellPressed,
 * keyDown, rowComparison, dragReorderRows, the paint hooks) are each tested for emptiness before
 * they are called.
 */
#include "platform/ListBox.h"

#include "platform/Services.h"

#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {
// Roles past Qt::UserRole keep the tags apart from the item's text and check data. The row tag
// lives on the item in column 0.
constexpr int kRowTagRole = Qt::UserRole + 1;
constexpr int kCellTagRole = Qt::UserRole + 2;

// Reduces a comparison result to -1, 0 or 1, so that multiplying by the sort direction flips the
// order but leaves ties as ties.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

// ---- Width texts ----------------------------------------------------------------------

QList<ColumnWidthSpec> parseColumnWidths(const QString& text)
{
    QList<ColumnWidthSpec> specs;
    // Blank text gives no specs, and computeColumnWidths then treats every column as a default
    // spec.
    if (text.trimmed().isEmpty())
        return specs;
    const QStringList entries = text.split(QLatin1Char(','));
    // Each comma-separated entry gives one spec, in column order. An entry that does not parse, or
    // is negative, keeps the default one share: "120, 2*, x, -5" gives 120 pixels, two shares, one
    // share, one share.
    for (QString entry : entries) {
        entry.remove(QLatin1Char(' '));
        ColumnWidthSpec spec; // one share unless the entry says otherwise
        bool ok = false;
        if (entry.endsWith(QLatin1Char('*'))) {
            const QString count = entry.chopped(1);
            // A bare "*" counts as one share, "2.5*" as 2.5 shares. An unreadable or negative
            // count leaves the default in place.
            const double shares = count.isEmpty() ? 1.0 : count.toDouble(&ok);
            if ((count.isEmpty() || ok) && shares >= 0)
                spec.value = shares;
        } else {
            const double pixels = entry.toDouble(&ok);
            if (ok && pixels >= 0) {
                spec.kind = ColumnWidthSpec::Kind::Pixels;
                spec.value = pixels;
            }
        }
        specs.append(spec);
    }
    return specs;
}

// Fixed columns get their pixel width, clamped to their limits, and the rest of totalWidth is
// split among the shared columns by weight. Example: specs 100, 1*, 3* over 500 with no limits
// give fixed 100, leftOver 400 and shares 4, so column 1 gets edge lround(400*1/4)=100 and column
// 2 gets 400-100=300. Columns beyond the specs list count as one share each.
QList<int> computeColumnWidths(const QList<ColumnWidthSpec>& specs, int columnCount, int totalWidth,
                               const QList<int>& minWidths, const QList<int>& maxWidths)
{
    QList<int> widths(qMax(0, columnCount), 0);
    // The maximum is applied first and the minimum second, so a minimum above the maximum wins. A
    // negative limit means no limit.
    const auto clamped = [&](int c, int width) {
        const int lo = minWidths.value(c, -1), hi = maxWidths.value(c, -1);
        if (hi >= 0)
            width = qMin(width, hi);
        if (lo >= 0)
            width = qMax(width, lo);
        return width;
    };
    // A fixed column held wider by its minimum leaves that much less to share.
    double fixed = 0, shares = 0;
    for (int c = 0; c < columnCount; ++c) {
        const ColumnWidthSpec spec = specs.value(c);
        if (spec.kind == ColumnWidthSpec::Kind::Pixels)
            fixed += clamped(c, int(std::lround(spec.value)));
        else
            shares += spec.value;
    }
    // Never negative: when the fixed columns are already wider than the total, the shared columns
    // get nothing before their minimums are applied.
    const double leftOver = qMax(0.0, totalWidth - fixed);
    // Cumulative rounding, so that the shared columns fill the left-over width exactly.
    double sharedSoFar = 0;
    // With three equal shares of 100, the edges are lround(33.3)=33, lround(66.7)=67 and 100,
    // which gives widths 33, 34 and 33, summing to exactly 100.
    long previousEdge = 0;
    for (int c = 0; c < columnCount; ++c) {
        const ColumnWidthSpec spec = specs.value(c);
        if (spec.kind == ColumnWidthSpec::Kind::Pixels) {
            widths[c] = int(std::lround(spec.value));
        } else if (shares > 0) {
            sharedSoFar += spec.value;
            const long edge = std::lround(leftOver * sharedSoFar / shares);
            widths[c] = int(edge - previousEdge);
            previousEdge = edge;
        }
        // Clamping after sharing can push the total over totalWidth when a minimum raises a
        // column. layoutColumns takes that excess back with fitColumnWidths once the list is
        // visible.
        widths[c] = clamped(c, widths[c]);
    }
    return widths;
}

// Narrows columns towards their minimums until the sum fits totalWidth, and never widens any
// column. A negative minimum counts as 0. When every column is already at its minimum, the sum
// stays too wide. A keep that matches no column leaves nothing for the second pass.
QList<int> fitColumnWidths(QList<int> widths, const QList<int>& minWidths, int totalWidth, int keep)
{
    // Example: widths 100, 200, 100, minimums 50 each, total 300, keep 2. The excess is 100 and
    // the others have room 50+150=200. Column 0 gets edge lround(100*50/200)=25 and becomes 75;
    // column 1 gets edge 100 and becomes 125; column 2 keeps its width.
    long excess = std::accumulate(widths.begin(), widths.end(), 0L) - totalWidth;
    const auto room = [&](int c) { return std::max(0, widths[c] - std::max(0, minWidths.value(c, -1))); };
    // The others first, then the kept column; cumulative rounding, so that the
    // excess is taken exactly.
    for (const bool keptOnly : {false, true}) {
        long available = 0;
        for (int c = 0; c < widths.size(); ++c)
            if ((c == keep) == keptOnly)
                available += room(c);
        // Both passes run in turn; when the first pass has taken everything, the second finds
        // excess at zero and does nothing.
        if (excess <= 0 || available <= 0)
            continue;
        const long take = std::min(excess, available);
        long roomSoFar = 0, takenSoFar = 0;
        for (int c = 0; c < widths.size(); ++c) {
            if ((c == keep) != keptOnly || room(c) == 0)
                continue;
            roomSoFar += room(c);
            const long edge = std::lround(double(take) * double(roomSoFar) / double(available));
            widths[c] -= int(edge - takenSoFar);
            takenSoFar = edge;
        }
        excess -= take;
    }
    return widths;
}

// ---- Keyboard moves ---------------------------------------------------------------------

CellPos nextCell(CellPos from, NavKey key, bool shift, int rowCount, int lastColumn)
{
    // A row count of 0 is treated as 1, so the modulo never divides by zero and the row stays 0.
    const int n = qMax(1, rowCount);
    const int next = (from.row + 1) % n;
    const int previous = (from.row + n - 1) % n;
    // Return and Enter move down, or up with shift, in the same column, wrapping from the last row
    // to the first.
    if (key == NavKey::Return)
        return {shift ? previous : next, from.column};
    if (!shift)
        return from.column < lastColumn ? CellPos{from.row, from.column + 1} : CellPos{next, 0};
    // Shift-Tab moves left and, before column 0, wraps to lastColumn of the previous row.
    return from.column >= 1 ? CellPos{from.row, from.column - 1} : CellPos{previous, lastColumn};
}

// ---- Sorting ------------------------------------------------------------------------------

std::vector<int> stableRowOrder(int count, const std::function<int(int, int)>& compare)
{
    // Returns a permutation in which position i holds the old row that goes i-th. A zero or
    // negative count gives an empty vector.
    std::vector<int> rows(size_t(qMax(0, count)));
    std::iota(rows.begin(), rows.end(), 0);
    std::vector<int> merged(rows.size());
    const size_t n = rows.size();
    // Bottom-up merge sort: every step is bounded by the run ends, whatever the
    // comparison answers, and a tie keeps the earlier row first.
    for (size_t width = 1; width < n; width *= 2) {
        // Each pass merges neighbouring runs of length width into runs of twice that length. The
        // last run may be short because mid and hi are capped at n.
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // A later row goes first only when the comparison says so both ways
                // round: a handler answering "before" for either order of two equal
                // rows leaves them in place.
                const bool laterFirst = compare(rows[j], rows[i]) < 0 && !(compare(rows[i], rows[j]) < 0);
                merged[k++] = laterFirst ? rows[j++] : rows[i++];
            }
            while (i < mid)
                merged[k++] = rows[i++];
            while (j < hi)
                merged[k++] = rows[j++];
        }
        // Every position of merged is written in each pass, so whatever it held before does not
        // matter. With n of 0 or 1 no pass runs, and rows comes back in its starting order.
        rows.swap(merged);
    }
    return rows;
}

// ---- Delegate: editors, ticks and the paint hooks -------------------------------------------

// The heading row: a heading wider than its column is drawn with "…" at its
// end when the list asks for it, rather than cut at both sides.
class ListBoxHeader : public QHeaderView {
public:
    // Parented to the list, which owns it as its horizontal header.
    explicit ListBoxHeader(ListBox* list) : QHeaderView(Qt::Horizontal, list), m_list(list) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // Only the text shown changes; the heading item keeps its full text. shownHeading elides
        // only when headings-fit is on.
        option->text = m_list->shownHeading(logicalIndex);
    }

private:
    ListBox* m_list;
};

// Installed by the constructor as the item delegate. It reaches into the list's edit state to
// route the events of the editors it opens.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key that editorKey consumes never reaches the editor or the default delegate handling.
        if (event->type() == QEvent::KeyPress && watched == m_list->m_editor
            && m_list->editorKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonPress && watched == m_list->m_editor
            && m_list->editorPressed(static_cast<QMouseEvent*>(event)))
            return true;
        if (event->type() == QEvent::ContextMenu && watched == m_list->m_editor && m_list->m_editMadeEditable) {
            // Such a cell has nothing to cut or paste: its right-click menu is the cell's own.
            auto* request = static_cast<QContextMenuEvent*>(event);
            // The position is mapped from the editor's coordinates to the viewport's, so the
            // list's own menu handling sees the point over the cell.
            QContextMenuEvent forwarded(request->reason(), m_list->m_editor->mapTo(m_list->viewport(), request->pos()),
                                        request->globalPos(), request->modifiers());
            QCoreApplication::sendEvent(m_list->viewport(), &forwarded);
            return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool used = QStyledItemDelegate::editorEvent(event, model, option, index);
        // The check state is compared before and after the default handling, so cellAction fires
        // only when a check box actually changed, not for every consumed click.
        if (used && (index.flags() & Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole) != before)
            Q_EMIT m_list->cellAction(index.row(), index.column());
        return used;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QRect cell = opt.rect;
        const int row = index.row(), column = index.column();
        // Translates to the cell's top left and clips to the cell, so a hook draws in cell-local
        // coordinates from (0,0) to (width,height). A hook returning true means it drew the cell
        // and the rest of paint is skipped.
        auto hooked = [&](auto&& call) {
            painter->save();
            painter->translate(cell.topLeft());
            painter->setClipRect(QRect(0, 0, cell.width(), cell.height()), Qt::IntersectClip);
            const bool done = call();
            painter->restore();
            return done;
        };
        // The background hook runs first and, when it returns true, replaces everything, selection
        // highlight included.
        if (m_list->paintCellBackground
            && hooked([&] { return m_list->paintCellBackground(*painter, row, column, cell.width(), cell.height()); }))
            return;

        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
        const QString text = opt.text;
        // The style draws the item with empty text, so it paints background, selection and check
        // box but no text. The text is then drawn separately, which lets paintCellText replace the
        // text alone.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        if (m_list->paintCellText && hooked([&] {
                // The hook gets the text rectangle's offset inside the cell along with the cell's
                // size.
                return m_list->paintCellText(*painter, row, column, textRect.x() - cell.x(), textRect.y() - cell.y(),
                                             cell.width(), cell.height());
            }))
            return;
        if (text.isEmpty())
            return;
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // The text is cut with the item's elide mode to the text rectangle, which has already been
        // narrowed by the focus-frame margin on each side.
        const QString shown = QFontMetrics(opt.font).elidedText(text, opt.textElideMode, textRect.width());
        painter->drawText(textRect, int(opt.displayAlignment | Qt::TextSingleLine), shown);
        painter->restore();
    }

private:
    ListBox* m_list;
};

// ---- The control ------------------------------------------------------------------------------

ListBox::ListBox(QWidget* parent) : QTableWidget(parent)
{
    // The header and the delegate are both parented to this list.
    setHorizontalHeader(new ListBoxHeader(this));
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    // Only when the columns' minimum widths are wider than the list.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the bar always present, the viewport width that layoutColumns shares out does not
    // change as rows come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // A zero minimum section size lets layouts and users make columns narrower than the header's
    // usual minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // -1 selects the automatic row height, which follows the font.
    setDefaultRowHeight(-1);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &ListBox::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ListBox::onHeadingClicked);
    // The double-click index is dropped; listeners read the current or selected row themselves.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT doublePressed(); });
}

// -- Columns

void ListBox::setColumns(const QStringList& headings)
{
    // Changing the column count can remove the edited cell, so the edit ends first.
    endEditing();
    const int n = int(headings.size());
    setColumnCount(n);
    setHorizontalHeaderLabels(headings);
    // Resizing keeps the settings of the existing columns, gives added columns the defaults, and
    // drops those past the new count.
    m_types.resize(n, CellType::Plain);
    m_alignments.resize(n, Qt::AlignLeft | Qt::AlignVCenter);
    m_minWidths.resize(n, -1);
    m_maxWidths.resize(n, -1);
    m_sortDirections.resize(n, Qt::AscendingOrder);
    // A sort column past the new count is cleared.
    if (m_sortColumn >= n)
        setSortColumn(-1);
    layoutColumns();
}

void ListBox::setHeadingVisible(bool on) { horizontalHeader()->setVisible(on); }

void ListBox::setColumnType(int column, CellType type)
{
    if (column < 0 || column >= columnCount())
        return;
    m_types[column] = type;
    // ensureItem creates any missing items, so every cell in the column gets the new flags. An
    // existing check state is kept.
    for (int r = 0; r < rowCount(); ++r)
        applyColumnType(ensureItem(r, column), column);
}

ListBox::CellType ListBox::columnType(int column) const { return m_types.value(column, CellType::Plain); }

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= columnCount())
        return;
    // Vertical centring is always added to whatever alignment is given.
    m_alignments[column] = alignment | Qt::AlignVCenter;
    for (int r = 0; r < rowCount(); ++r)
        ensureItem(r, column)->setTextAlignment(m_alignments[column]);
}

void ListBox::setColumnMinWidth(int column, int pixels)
{
    if (column < 0 || column >= columnCount())
        return;
    m_minWidths[column] = pixels;
    layoutColumns();
}

void ListBox::setColumnMaxWidth(int column, int pixels)
{
    if (column < 0 || column >= columnCount())
        return;
    m_maxWidths[column] = pixels;
    layoutColumns();
}

// A column is hidden exactly when its maximum width is 0, that is after setColumnMaxWidth(column,
// 0).
bool ListBox::isColumnHidden(int column) const { return m_maxWidths.value(column, -1) == 0; }

void ListBox::setColumnWidthsText(const QString& widths)
{
    m_widthSpecs = parseColumnWidths(widths);
    // Clearing the user-sized marks lets heading minimums apply to every column again.
    m_userSized.clear();
    layoutColumns();
}

void ListBox::setHeadingsFit(bool on)
{
    m_headingsFit = on;
    layoutColumns();
}

QString ListBox::shownHeading(int column) const
{
    const QTableWidgetItem* heading = horizontalHeaderItem(column);
    const QString text = heading ? heading->text() : QString();
    if (!m_headingsFit)
        return text;
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    // The width available is the section size minus the header margin on both sides.
    return header->fontMetrics().elidedText(text, Qt::ElideRight, header->sectionSize(column) - margins);
}

// Gives the current pixel widths, not the specs that were set: a "2*" column comes out as its
// present pixel count, and a hidden column as 0, for example "100,0,250".
QString ListBox::columnWidthsText() const
{
    QStringList widths;
    for (int c = 0; c < columnCount(); ++c)
        widths << QString::number(isColumnHidden(c) ? 0 : columnWidth(c));
    return widths.join(QLatin1Char(','));
}

void ListBox::layoutColumns(int keep)
{
    // setColumnWidth emits sectionResized; this flag makes onSectionResized and any nested layout
    // ignore those signals.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int total = viewport()->width();
    QList<int> mins = m_minWidths;
    // With headings fitting, a column's minimum is raised to its heading's size hint, except for
    // hidden columns and columns the user has resized.
    if (m_headingsFit)
        for (int c = 0; c < columnCount(); ++c)
            if (!isColumnHidden(c) && !m_userSized.value(c))
                mins[c] = std::max(mins[c], horizontalHeader()->sectionSizeHint(c));
    QList<int> widths = computeColumnWidths(m_widthSpecs, columnCount(), total, mins, m_maxWidths);
    // Before the list is shown its viewport has no meaningful width yet. The
    // headings give way before the columns' own minimums.
    if (isVisible())
        widths = fitColumnWidths(fitColumnWidths(widths, mins, total, keep), m_minWidths, total, keep);
    for (int c = 0; c < columnCount(); ++c) {
        // Hidden columns are hidden in the view and keep their last width.
        setColumnHidden(c, isColumnHidden(c));
        if (!isColumnHidden(c))
            setColumnWidth(c, widths.value(c));
    }
    m_layingOut = false;
}

// A column the user drags becomes a fixed pixel spec, clamped to its limits. Missing specs are
// padded with one share each first.
void ListBox::onSectionResized(int column, int, int newSize)
{
    if (m_layingOut || column < 0 || column >= columnCount() || isColumnHidden(column))
        return;
    // The user's width stands for this column; the shared columns take up the rest.
    int width = newSize;
    if (m_maxWidths[column] >= 0)
        width = qMin(width, m_maxWidths[column]);
    if (m_minWidths[column] >= 0)
        width = qMax(width, m_minWidths[column]);
    while (m_widthSpecs.size() < columnCount())
        m_widthSpecs.append(ColumnWidthSpec{});
    m_widthSpecs[column] = {ColumnWidthSpec::Kind::Pixels, double(width)};
    // The user may make it narrower than its heading.
    m_userSized.resize(columnCount(), false);
    m_userSized[column] = true;
    if (width != newSize) {
        m_layingOut = true;
        // Writes the clamped width back under the guard, so that the resize signal this causes is
        // ignored.
        setColumnWidth(column, width);
        m_layingOut = false;
    }
    // Passing the column makes fitColumnWidths take any excess from the other columns first.
    layoutColumns(column);
    // The fixed columns keep the widths the fit gave them, so that the next
    // layout does not move the column the user just placed.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c) && m_widthSpecs[c].kind == ColumnWidthSpec::Kind::Pixels)
            m_widthSpecs[c].value = columnWidth(c);
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // Every resize shares out the new viewport width again.
    layoutColumns();
}

// -- Rows and cells

QTableWidgetItem* ListBox::cellItem(int row, int column) const
{
    // Returns null when out of range or when no item exists yet. Readers never create items.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return item(row, column);
}

QTableWidgetItem* ListBox::ensureItem(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // A new item gets its column's flags and alignment before it is placed. Out of range returns
    // null, which every setter checks for.
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        applyColumnType(it, column);
        it->setTextAlignment(m_alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter));
        setItem(row, column, it);
    }
    return it;
}

void ListBox::applyColumnType(QTableWidgetItem* item, int column) const
{
    // The flags are rebuilt from scratch, which also removes an editable flag that edit() added
    // for the duration of an edit.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    switch (columnType(column)) {
    case CellType::EditableText:
        flags |= Qt::ItemIsEditable;
        break;
    case CellType::CheckBox:
        flags |= Qt::ItemIsUserCheckable;
        // A check box cell with no state gets Unchecked, so the box is drawn. A state that is
        // already there is kept.
        if (!item->data(Qt::CheckStateRole).isValid())
            item->setCheckState(Qt::Unchecked);
        break;
    case CellType::Plain:
        break;
    }
    item->setFlags(flags);
}

int ListBox::addRow(const QStringList& cells)
{
    addRowAt(rowCount(), cells);
    // Returns the index of the new last row.
    return rowCount() - 1;
}

void ListBox::addRowAt(int row, const QStringList& cells)
{
    // An out-of-range position is clamped to the ends. Missing cell texts are set empty, and texts
    // beyond the column count are ignored.
    row = qBound(0, row, rowCount());
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        ensureItem(row, c)->setText(cells.value(c));
}

void ListBox::removeAllRows()
{
    // Ending the edit first lets the editor's text be committed while its row still exists.
    endEditing();
    setRowCount(0);
}

QString ListBox::cellText(int row, int column) const
{
    const QTableWidgetItem* it = cellItem(row, column);
    return it ? it->text() : QString();
}

void ListBox::setCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* it = ensureItem(row, column))
        it->setText(text);
}

QStringList ListBox::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << cellText(row, c);
    return texts;
}

bool ListBox::cellCheck(int row, int column) const
{
    const QTableWidgetItem* it = cellItem(row, column);
    return it && it->checkState() == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool checked)
{
    if (QTableWidgetItem* it = ensureItem(row, column))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ListBox::setCellItalic(int row, int column, bool italic)
{
    if (QTableWidgetItem* it = ensureItem(row, column)) {
        QFont f = it->font();
        f.setItalic(italic);
        it->setFont(f);
    }
}

bool ListBox::cellItalic(int row, int column) const
{
    const QTableWidgetItem* it = cellItem(row, column);
    return it && it->font().italic();
}

QVariant ListBox::rowTag(int row) const
{
    // The tag sits on column 0's item, so it travels with the row when reorderRows moves items.
    const QTableWidgetItem* it = cellItem(row, 0);
    return it ? it->data(kRowTagRole) : QVariant();
}

void ListBox::setRowTag(int row, const QVariant& tag)
{
    if (QTableWidgetItem* it = ensureItem(row, 0))
        it->setData(kRowTagRole, tag);
}

QVariant ListBox::cellTag(int row, int column) const
{
    const QTableWidgetItem* it = cellItem(row, column);
    return it ? it->data(kCellTagRole) : QVariant();
}

void ListBox::setCellTag(int row, int column, const QVariant& tag)
{
    if (QTableWidgetItem* it = ensureItem(row, column))
        it->setData(kCellTagRole, tag);
}

// -- Selection and scroll

bool ListBox::isRowSelected(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    // Selects the whole row as one range, from the first column to the last.
    const QItemSelection range(model()->index(row, 0), model()->index(row, columnCount() - 1));
    selectionModel()->select(range, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<int> ListBox::selectedRows() const
{
    // Rows come out in ascending order.
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (isRowSelected(r))
            rows << r;
    return rows;
}

void ListBox::scrollToRow(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        scrollTo(model()->index(row, 0));
}

// -- Editing

void ListBox::editCell(int row, int column)
{
    // Any open edit ends first and emits its own cellAction. Hidden columns and check box columns
    // are never opened.
    endEditing();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || isColumnHidden(column)
        || columnType(column) == CellType::CheckBox)
        return;
    const QModelIndex index = model()->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
    // Tells edit() that the program asked for this edit, so a plain cell may be opened too.
    // AllEditTriggers keeps the view's own trigger setting from refusing it.
    m_forceEdit = true;
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    m_forceEdit = false;
}

// Also called by the view for its own triggers, for example a double-click. Only an edit the
// program asked for makes a plain cell editable.
bool ListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    bool madeEditable = false;
    QTableWidgetItem* it = index.isValid() ? ensureItem(index.row(), index.column()) : nullptr;
    if (m_forceEdit && it && !(it->flags() & Qt::ItemIsEditable)) {
        // A plain cell opened by the program: editable for as long as this edit lasts.
        it->setFlags(it->flags() | Qt::ItemIsEditable);
        madeEditable = true;
    }
    const bool result = QTableWidget::edit(index, trigger, event);
    QWidget* editor = index.isValid() ? indexWidget(index) : nullptr;
    // The editor is recorded only when a new editor has really opened, so cellFocusReceived fires
    // once per opening.
    if (editor && state() == QAbstractItemView::EditingState && editor != m_editor) {
        m_editor = editor;
        m_editIndex = index;
        m_editMadeEditable = madeEditable;
        Q_EMIT cellFocusReceived(index.row(), index.column());
    } else if (madeEditable) {
        // No editor opened, so the temporary editable flag is removed again.
        applyColumnType(it, index.column());
    }
    return result;
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Editors that this list did not record go straight to the view.
    if (!editor || editor != m_editor) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    const QPersistentModelIndex index = m_editIndex;
    const bool madeEditable = m_editMadeEditable;
    // The state is cleared before the base call, so isEditing is false while the editor closes and
    // a nested endEditing finds nothing to close.
    m_editor = nullptr;
    m_editIndex = QPersistentModelIndex();
    m_editMadeEditable = false;
    // Moving to another cell is this list's business (editorKey), not the view's.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QTableWidget::closeEditor(editor, hint);
    // When the edited row has been removed, the persistent index is invalid and no action follows.
    if (!index.isValid())
        return;
    if (madeEditable)
        applyColumnType(ensureItem(index.row(), index.column()), index.column());
    const int row = index.row(), column = index.column();
    // Set only by hideEvent; the action is then queued and is dropped if the list is destroyed
    // before the event loop runs it.
    if (m_deferAction)
        QMetaObject::invokeMethod(this, [this, row, column] { Q_EMIT cellAction(row, column); }, Qt::QueuedConnection);
    else
        Q_EMIT cellAction(row, column);
}

void ListBox::endEditing()
{
    if (QWidget* editor = m_editor) {
        // commitData writes the editor's text into the item before closing. Escape instead closes
        // with RevertModelCache and skips this commit.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool ListBox::isEditing() const { return m_editor != nullptr; }

CellPos ListBox::editedCell() const
{
    // Returns {-1,-1} when nothing is being edited.
    if (!m_editor || !m_editIndex.isValid())
        return {-1, -1};
    return {m_editIndex.row(), m_editIndex.column()};
}

int ListBox::navigationLastColumn() const
{
    // An explicit last column is capped to the real last column. Otherwise the last visible column
    // is used, or 0 when every column is hidden.
    if (m_navLastColumn >= 0)
        return qMin(m_navLastColumn, columnCount() - 1);
    for (int c = columnCount() - 1; c >= 0; --c)
        if (!isColumnHidden(c))
            return c;
    return 0;
}

namespace {
// Turns a key into the text the key handlers receive. Tab and Backtab give the same tab character,
// Return and Enter give different texts so a handler can tell them apart, and other keys give
// their typed text, which may be empty.
QString keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        return event->text();
    }
}
} // namespace

bool ListBox::editorKey(QKeyEvent* event)
{
    const CellPos cell = editedCell();
    const QString key = keyText(event);
    // The handler sees the key first, together with the edited cell; returning true swallows it.
    if (cellKeyDown && cellKeyDown(cell.row, cell.column, key))
        return true;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape gives back the text from before the edit; the edit still ends normally.
        if (m_editor)
            closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Without a key rule of its own, the next cell may hold another record's
        // text, which the next keys typed would overwrite.
        if (!cellKeyDown) {
            endEditing();
            return true;
        }
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        // Shift counts when the event carries it, when the key is Backtab, or when Keys reports it
        // held.
        const bool shift = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)
                           || Keys::instance().shift();
        const CellPos to =
            nextCell(cell, tab ? NavKey::Tab : NavKey::Return, shift, rowCount(), navigationLastColumn());
        // editCell ends the current edit, committing it and emitting cellAction, before it opens
        // the next cell.
        editCell(to.row, to.column);
        return true;
    }
    default:
        // Other keys reach the editor as usual.
        return false;
    }
}

bool ListBox::editorPressed(QMouseEvent* event)
{
    // A plain cell that the program opened has nothing to type into: a press on
    // it is a press on the cell, whose own way of being changed (a picker) must
    // open again however often it is pressed.
    // The right button asks for the cell's menu (see the delegate), not for a press.
    if (event->button() != Qt::LeftButton || !m_editMadeEditable || !cellPressed || !m_editIndex.isValid())
        return false;
    QWidget* const editor = m_editor;
    // The press is mapped from the editor to the viewport and then to cell-local coordinates, the
    // same way mousePressEvent does it.
    const QPoint at = editor->mapTo(viewport(), event->position().toPoint());
    const QRect cell = visualRect(m_editIndex);
    const bool taken = cellPressed(m_editIndex.row(), m_editIndex.column(), at.x() - cell.x(), at.y() - cell.y());
    // An editor closed or replaced by the hook takes no press any more.
    return taken || m_editor != editor;
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // keyDown applies only while no editor is open; keys typed into an editor go through
    // editorKey.
    if (!isEditing() && keyDown && keyDown(keyText(event))) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && cellPressed) {
        const QRect cell = visualRect(index);
        // A true answer consumes the press, so the view neither changes the selection nor starts
        // an edit.
        if (cellPressed(index.row(), index.column(), pos.x() - cell.x(), pos.y() - cell.y())) {
            event->accept();
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void ListBox::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    QWidget* top = window();
    // The filter moves to the new window when the list has been placed in another one.
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    // The viewport now has its real width, so the columns are laid out again.
    layoutColumns();
}

void ListBox::hideEvent(QHideEvent* event)
{
    // A hide may come from the window's destructor, when the handlers' owner is
    // already gone: the text is kept now, the end-of-edit action follows from the
    // event loop, and is dropped with the list if the list is destroyed too.
    m_deferAction = true;
    endEditing();
    m_deferAction = false;
    QTableWidget::hideEvent(event);
}

bool ListBox::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own close handler must see the edit ended and cleaned.
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        endEditing();
    // The close event is not consumed here; the window still gets it.
    return QTableWidget::eventFilter(watched, event);
}

// -- Sorting

void ListBox::setSortColumn(int column)
{
    // An out-of-range column clears the sort column; the indicator shows only while a sort column
    // is set.
    m_sortColumn = (column >= 0 && column < columnCount()) ? column : -1;
    horizontalHeader()->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        horizontalHeader()->setSortIndicator(m_sortColumn, columnSortDirection(m_sortColumn));
}

Qt::SortOrder ListBox::columnSortDirection(int column) const
{
    return m_sortDirections.value(column, Qt::AscendingOrder);
}

void ListBox::setColumnSortDirection(int column, Qt::SortOrder order)
{
    if (column >= 0 && column < columnCount())
        m_sortDirections[column] = order;
}

void ListBox::onHeadingClicked(int column)
{
    // Heading clicks sort only when m_headingSorts is on.
    if (!m_headingSorts || column < 0 || column >= columnCount())
        return;
    // A click on the current sort column flips its direction; a click on another column sorts in
    // that column's remembered direction.
    Qt::SortOrder order = columnSortDirection(column);
    if (column == m_sortColumn)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByColumnNow(column, order);
}

void ListBox::sortByColumnNow(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    endEditing();
    m_sortDirections[column] = order;
    setSortColumn(column);
    QCollator collator;
    // The default comparison is locale collation without regard to case. rowComparison supplies
    // the result for a pair whenever it returns true.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int direction = order == Qt::AscendingOrder ? 1 : -1;
    const std::vector<int> rowOrder = stableRowOrder(rowCount(), [&](int row1, int row2) {
        int result = 0;
        if (!(rowComparison && rowComparison(row1, row2, column, result)))
            result = collator.compare(cellText(row1, column), cellText(row2, column));
        // Ties keep their order in both directions. Texts "pear","apple","pear" sort ascending to
        // apple, pear (row 0), pear (row 2), and descending to pear (row 0), pear (row 2), apple.
        return direction * sign(result);
    });
    reorderRows(rowOrder);
    // The comparison may have cleared the sort column (a refused sort).
    setSortColumn(m_sortColumn);
    if (m_sortColumn >= 0)
        Q_EMIT sorted(column);
}

// order must be a permutation of the rows, with order[r] being the old row placed at r. A wrong
// size is ignored, and the identity order changes nothing.
void ListBox::reorderRows(const std::vector<int>& order)
{
    const int n = rowCount(), columns = columnCount();
    if (int(order.size()) != n)
        return;
    bool identity = true;
    for (int i = 0; i < n && identity; ++i)
        identity = order[size_t(i)] == i;
    if (identity)
        return;
    endEditing();
    QSet<int> selected;
    for (int r : selectedRows())
        selected.insert(r);
    const int currentOld = currentRow(), currentCol = currentColumn();
    std::vector<std::vector<QTableWidgetItem*>> items(static_cast<size_t>(n));
    for (auto& row : items)
        row.resize(size_t(columns), nullptr);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            items[size_t(r)][size_t(c)] = takeItem(r, c);
    clearSelection();
    for (int r = 0; r < n; ++r) {
        const int old = order[size_t(r)];
        for (int c = 0; c < columns; ++c)
            setItem(r, c, items[size_t(old)][size_t(c)]);
    }
    // The selection and the current cell follow their rows to the new positions.
    for (int r = 0; r < n; ++r) {
        if (selected.contains(order[size_t(r)]))
            setRowSelected(r, true);
        if (order[size_t(r)] == currentOld && currentCol >= 0)
            selectionModel()->setCurrentIndex(model()->index(r, currentCol), QItemSelectionModel::NoUpdate);
    }
}

// -- Dragging rows

void ListBox::setRowsDraggable(bool on)
{
    setDragEnabled(on);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(on);
    setDefaultDropAction(Qt::MoveAction);
    // With dragging on, rows move inside the list. With it off, the list only takes drops, and
    // only if files are accepted.
    setDragDropMode(on ? QAbstractItemView::InternalMove
                       : (m_acceptFiles ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop));
}

void ListBox::setAcceptFileDrops(bool on)
{
    m_acceptFiles = on;
    // Drops stay accepted while row dragging is on, even when files are refused.
    setAcceptDrops(on || dragEnabled());
    viewport()->setAcceptDrops(on || dragEnabled());
    if (!dragEnabled())
        setDragDropMode(on ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

int ListBox::moveRows(QList<int> rows, int position)
{
    const int n = rowCount();
    // Rows are sorted, duplicates removed and out-of-range rows dropped. position is an old row
    // index, and the moved rows go before it.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([n](int r) { return r < 0 || r >= n; });
    position = qBound(0, position, n);
    if (rows.isEmpty())
        return -1;
    std::vector<int> order;
    order.reserve(size_t(n));
    QSet<int> moving(rows.begin(), rows.end());
    for (int r = 0; r < position; ++r)
        if (!moving.contains(r))
            order.push_back(r);
    // Example: 5 rows, moving {1,3} to position 5 gives the order 0,2,4,1,3 and a first of 3. The
    // moved block becomes the selection, and -1 means nothing moved.
    const int first = int(order.size());
    for (int r : rows)
        order.push_back(r);
    for (int r = position; r < n; ++r)
        if (!moving.contains(r))
            order.push_back(r);
    reorderRows(order);
    clearSelection();
    for (int r = first; r < first + int(rows.size()); ++r)
        setRowSelected(r, true);
    return first;
}

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // External drags carrying URLs are accepted as proposed. Drags from this list go to the view's
    // own handling.
    if (event->source() != this && m_acceptFiles && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QTableWidget::dragEnterEvent(event);
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this && m_acceptFiles && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QTableWidget::dragMoveEvent(event);
    if (event->source() == this && dragEnabled()) {
        // A drag from this list always shows as a move.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        if (m_acceptFiles && event->mimeData()->hasUrls()) {
            QStringList paths;
            for (const QUrl& url : event->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            // The drop is reported as a copy. Only local files are passed on, and filesDropped
            // fires only when at least one is left.
            event->setDropAction(Qt::CopyAction);
            event->accept();
            if (!paths.isEmpty())
                Q_EMIT filesDropped(paths);
            return;
        }
        event->ignore();
        return;
    }
    // The rows move here; the drag source must not remove anything afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (dragEnabled())
        dropSelectedRows(dropPositionAt(event->position().toPoint()));
}

int ListBox::dropPositionAt(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return rowCount();
    const QRect cell = visualRect(index);
    // A point in a row's upper half drops before that row and a point in its lower half drops
    // after it. A point below every row gives rowCount, the end.
    return viewportPoint.y() < cell.center().y() ? index.row() : index.row() + 1;
}

int ListBox::dropSelectedRows(int position)
{
    const QList<int> rows = selectedRows();
    // The dragReorderRows hook may take over the drop by returning true, and then nothing moves
    // here and -1 is returned.
    if (rows.isEmpty() || (dragReorderRows && dragReorderRows(position, -1)))
        return -1;
    const int first = moveRows(rows, position);
    // Reports the new index of the first moved row and the number of rows moved.
    Q_EMIT rowsDragged(first, int(rows.size()));
    return first;
}

// -- Font and rows

void ListBox::setListFont(const QString& family, double pointSize)
{
    QFont f = font();
    if (!family.isEmpty())
        f.setFamily(family);
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    setFont(f);
    // An automatic row height is worked out again from the new font.
    if (m_rowHeight < 0)
        setDefaultRowHeight(-1);
}

void ListBox::setDefaultRowHeight(int pixels)
{
    m_rowHeight = pixels;
    verticalHeader()->setMinimumSectionSize(0);
    // The automatic height is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(pixels < 0 ? fontMetrics().height() + 6 : pixels);
}

int ListBox::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

} // namespace platform
