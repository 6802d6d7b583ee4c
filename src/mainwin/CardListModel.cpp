/*
 * Holds the card list's rows as fixed arrays of ten strings and shows them to a Qt view as an
 * eleven-column table. Rows are sorted either at once or on a helper thread. Every change of the
 * rows first stops any helper sort (stopBackgroundSort), then updates m_rows, drops or trims the
 * per-column ranks in m_ranks and, except on removal, forgets m_sortedBy, so that no later sort
 * trusts a stale order. Sorting asks ListOrder for a permutation and reorders the ranks with it;
 * applyOrder then swaps in the new rows and moves persistent indexes. Discarded lists are freed
 * through releaseAway.
 */
#include "CardListModel.h"

#include "ListRows.h"
#include "core/SlicedRelease.h"
#include "ListSort.h"

#include <QCollator>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

namespace mainwin {

QCollator ListCollator()
{
    QCollator c{QLocale(QLocale::French, QLocale::France)};
    c.setCaseSensitivity(Qt::CaseSensitive); // letter case decides only between otherwise equal texts
    c.setNumericMode(true);
    c.setIgnorePunctuation(false);
    return c;
}

namespace {
// Freeing a hundred thousand rows takes tens of milliseconds: done between
// the UI thread's events, a slice at a time.
void releaseAway(QList<CardListModel::Row>&& rows)
{
    // Up to 5000 rows are freed at once; a longer list moves into a shared_ptr held by the slice
    // callback, which keeps it alive while ReleaseInSlices has ReleaseSomeOf free it 2048 rows per
    // call.
    if (rows.size() <= 5000) {
        rows = QList<CardListModel::Row>();
        return;
    }
    auto old = std::make_shared<QList<CardListModel::Row>>(std::move(rows));
    Fncts::ReleaseInSlices([old] { return Fncts::ReleaseSomeOf(*old, 2048); });
}
} // namespace

CardListModel::CardListModel(QObject* parent) : QAbstractTableModel(parent) {}

CardListModel::~CardListModel()
{
    // Joins any helper before the rows it reads are destroyed; nothing is resumed because the
    // model is going away.
    stopBackgroundSort(false);
}

void CardListModel::setTitles(const QStringList& titles)
{
    m_titles = titles;
    // The notice spans all eleven columns, including the two hidden ones.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void CardListModel::AddRow(const QString& firstCell)
{
    // With true, an interrupted background sort is restarted on the new rows from the event loop.
    stopBackgroundSort(true);
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    Row row;
    row[0] = firstCell;
    m_rows.append(std::move(row));
    // A new row has no rank in any column, so all ranks are dropped and the rows' order is no
    // longer known.
    m_ranks = {};
    m_sortedBy.reset();
    endInsertRows();
}

QString CardListModel::Cell(int row, int column) const
{
    // Only columns 0 to 9 have storage in Row, so column 10, like any out-of-range cell, reads as
    // an empty string.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= 10)
        return {};
    return m_rows.at(row)[column];
}

void CardListModel::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= 10)
        return;
    stopBackgroundSort(true);
    m_rows[row][column] = text;
    // Only this column loses its ranks; an empty vector makes Known() false for it, while the
    // other columns keep theirs.
    m_ranks.of[size_t(column)].clear();
    m_sortedBy.reset();
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void CardListModel::RemoveAllRows()
{
    stopBackgroundSort(true);
    beginResetModel();
    // The old rows leave inside the reset bracket and are freed only after endResetModel, once the
    // view has let go of them.
    QList<Row> old = std::move(m_rows);
    m_rows = QList<Row>();
    m_ranks = {};
    m_sortedBy.reset();
    endResetModel();
    releaseAway(std::move(old));
}

void CardListModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    stopBackgroundSort(true);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    // Only ranks that were known for the old count (rows + 1 entries) lose the removed row's
    // entry. Values are not renumbered, so a gap remains. m_sortedBy is kept, since removing a row
    // leaves the others in order.
    for (std::vector<int>& ranks : m_ranks.of) // the others keep their order
        if (ranks.size() == size_t(m_rows.size()) + 1)
            ranks.erase(ranks.begin() + row);
    endRemoveRows();
}

void CardListModel::AppendRows(QList<Row>&& rows, const QList<SortKey>& sortedBy, ListRanks ranks)
{
    // An empty batch changes nothing and leaves a running sort alone.
    if (rows.isEmpty())
        return;
    stopBackgroundSort(true);
    const bool wasEmpty = m_rows.isEmpty();
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // An empty model takes over the given list's storage instead of appending to its own.
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    // The caller's order and ranks are trusted only when the model was empty; rows appended after
    // existing ones break any known order.
    if (wasEmpty && !sortedBy.isEmpty())
        m_sortedBy = sortedBy;
    else
        m_sortedBy.reset();
    m_ranks = wasEmpty ? std::move(ranks) : ListRanks();
    endInsertRows();
}

int CardListModel::CardOfRow(int row) const
{
    const QString c = Cell(row, kCardColumn);
    bool ok = false;
    // Parsed as a double and truncated, so "12.7" gives 12; text that does not parse, including an
    // out-of-range row's empty cell, gives -1.
    const double v = c.toDouble(&ok);
    return ok ? int(v) : -1;
}



void CardListModel::SortRows(QList<Row>& rows, const QList<SortKey>& keys, const std::function<void()>& tick,
                             ListRanks* ranks)
{
    const QList<SortKey> valid = ValidSortKeys(keys);
    // No valid key or fewer than two rows: rows and ranks stay as given.
    if (valid.isEmpty() || rows.size() < 2)
        return;
    ListSortWork work;
    work.tick = tick;
    const std::vector<int> order = ListOrder(rows, valid, work, ranks);
    // The ranks follow the rows, so that a later sort by a known column skips ranking it.
    if (ranks)
        *ranks = ranks->Reordered(order);
    // Moved in place, cycle by cycle: a second list of a hundred thousand
    // rows would be fresh memory, and taking fresh pages costs more than the
    // moves themselves.
    Row* at = rows.data();
    const qsizetype count = rows.size();
    // Example with order = {2,0,1}: position 0 is saved in held and receives row 2; position 2
    // receives row 1; then order[1] is 0, the start, so position 1 receives held. The placed flags
    // skip positions already filled by an earlier cycle.
    std::vector<bool> placed(size_t(count), false);
    qsizetype moves = 0;
    for (qsizetype start = 0; start < count; ++start) {
        if (placed[size_t(start)])
            continue;
        Row held = std::move(at[start]);
        qsizetype to = start;
        for (;;) {
            placed[size_t(to)] = true;
            const qsizetype from = order[size_t(to)];
            if (from == start) {
                at[to] = std::move(held);
                break;
            }
            at[to] = std::move(at[from]);
            to = from;
            // The mask calls tick once every 4096 moves.
            if (tick && (++moves & 4095) == 0)
                tick();
        }
    }
}

void CardListModel::SortBy(const QList<SortKey>& keys)
{
    const QList<SortKey> valid = ValidSortKeys(keys);
    // This synchronous sort replaces a running helper and any resume still waiting.
    stopBackgroundSort(false);
    m_resumeKeys.reset();
    if (valid.isEmpty() || m_rows.size() < 2 || (m_sortedBy && *m_sortedBy == valid))
        return;
    // ListOrder reads the known ranks and may add the key columns' ranks to m_ranks before they
    // are reordered.
    const std::vector<int> order = ListOrder(m_rows, valid, {}, &m_ranks);
    m_ranks = m_ranks.Reordered(order);
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    // Rows are moved, not copied, into the new list; the emptied old list is freed by applyOrder.
    for (const int r : order)
        sorted.append(std::move(m_rows[r]));
    applyOrder(std::move(sorted), order, valid);
}

// The rows replaced by the same rows in order (order[n]: the old row now at n),
// selection and current row following their rows.
void CardListModel::applyOrder(QList<Row>&& sorted, const std::vector<int>& order, const QList<SortKey>& keys)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<Row> old = std::exchange(m_rows, std::move(sorted));
    m_sortedBy = keys;
    if (!before.isEmpty()) {
        // newRowOf inverts order: with order = {2,0,1}, old row 2 goes to 0, old row 0 to 1 and
        // old row 1 to 2, so each selected or current index moves with its row.
        std::vector<int> newRowOf(order.size());
        for (size_t n = 0; n < order.size(); ++n)
            newRowOf[size_t(order[n])] = int(n);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(newRowOf[size_t(i.row())], i.column()));
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Freed only after layoutChanged, once the view has switched to the new rows.
    releaseAway(std::move(old));
}

struct CardListModel::BackgroundSort {
    std::thread thread;
    std::atomic<bool> stop{false};
    QList<SortKey> keys;
    // Each run gets a new serial, so a result queued by an older run is recognised and discarded.
    quint64 serial = 0;
};

bool CardListModel::SortInBackground(const QList<SortKey>& keys)
{
    const QList<SortKey> valid = ValidSortKeys(keys);
    stopBackgroundSort(false); // another order asked: the one under way is dropped
    m_resumeKeys.reset();
    if (valid.isEmpty() || m_rows.size() < 2 || (m_sortedBy && *m_sortedBy == valid))
        return false;
    // Below kBackgroundRows (5000) the sort is done at once, and false tells the caller nothing
    // remains pending.
    if (m_rows.size() < kBackgroundRows) {
        SortBy(valid);
        return false;
    }
    m_bg = std::make_unique<BackgroundSort>();
    m_bg->keys = valid;
    m_bg->serial = ++m_sortSerial;
    // The helper works on a snapshot that shares the rows; every change of the
    // rows stops and joins it first (stopBackgroundSort), so that the rows are
    // never written while it reads them, and never copied for it.
    m_bg->thread = std::thread([this, snapshot = m_rows, keys = valid, serial = m_bg->serial,
                                stop = &m_bg->stop]() mutable {
        ListSortWork work;
        work.stop = stop;
        // The helper extends its own copy of the ranks; m_ranks is replaced only in
        // finishBackgroundSort.
        ListRanks ranks = m_ranks;
        std::vector<int> order = ListOrder(snapshot, keys, work, &ranks);
        // A stop, or an order that does not cover every row, ends the helper without posting
        // anything.
        if (stop->load() || order.size() != size_t(snapshot.size()))
            return;
        ranks = ranks.Reordered(order);
        QList<Row> sorted(snapshot.size());
        Row* to = sorted.data();
        // ListThreads picks the number of parts, and each part copies its rows from the snapshot.
        // Once a stop is asked, every copy still to come is skipped.
        const int parts = ListThreads(snapshot.size());
        ForEachInParts(
            parts, snapshot.size(),
            [&](qsizetype n) {
                if (!stop->load(std::memory_order_relaxed)) // a change of the rows waits for this
                    to[n] = snapshot.at(order[size_t(n)]);
            },
            work);
        // The snapshot's share of the rows is released on the helper before the result is posted.
        snapshot = QList<Row>();
        if (stop->load())
            return;
        // The result is queued to this object's thread, where the serial check decides whether it
        // still applies.
        QMetaObject::invokeMethod(
            this,
            [this, serial, sorted = std::move(sorted), order = std::move(order), ranks = std::move(ranks)]() mutable {
                finishBackgroundSort(serial, std::move(sorted), order, std::move(ranks));
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CardListModel::finishBackgroundSort(quint64 serial, QList<Row>&& sorted, const std::vector<int>& order,
                                         ListRanks&& ranks)
{
    if (!m_bg || m_bg->serial != serial) {
        releaseAway(std::move(sorted)); // made stale by a change of the rows or another order
        return;
    }
    // The helper has posted its result, so this join only waits for it to return.
    m_bg->thread.join();
    // The keys are copied before m_bg, which holds them, is destroyed.
    const QList<SortKey> keys = m_bg->keys;
    m_bg.reset();
    m_ranks = std::move(ranks);
    applyOrder(std::move(sorted), order, keys);
    Q_EMIT rowsSorted();
}

void CardListModel::stopBackgroundSort(bool resumeLater)
{
    if (!m_bg)
        return;
    // The flag makes ListOrder and the copy loop wind down, and the join waits for them. From then
    // on no thread reads m_rows or m_ranks.
    m_bg->stop = true;
    if (m_bg->thread.joinable())
        m_bg->thread.join();
    if (resumeLater) {
        // The rows changed under the sort: it starts again on the new rows,
        // unless another order or sort comes first.
        m_resumeKeys = m_bg->keys;
        // Runs after the caller's change is complete. A SortBy or SortInBackground in between
        // clears m_resumeKeys, so nothing restarts. Later changes return early because m_bg is
        // reset below, so one restart is scheduled at most.
        QTimer::singleShot(0, this, [this] {
            if (m_resumeKeys)
                SortInBackground(*std::exchange(m_resumeKeys, std::nullopt));
        });
    }
    m_bg.reset();
}

bool CardListModel::SortPending() const
{
    // True both while a helper runs and while a restart is scheduled.
    return m_bg != nullptr || m_resumeKeys.has_value();
}

int CardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CardListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return Cell(index.row(), index.column());
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Columns without a title show their number.
    return section < m_titles.size() ? m_titles.at(section) : QString::number(section);
}

void CardListModel::sort(int column, Qt::SortOrder order)
{
    // A click on the view's header sorts by that one column.
    SortBy({{column, order == Qt::AscendingOrder}});
}

void ShowSortIndicator(QHeaderView* header, const QList<CardListModel::SortKey>& keys)
{
    if (keys.isEmpty()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    // Only the first, most significant key is shown.
    header->setSortIndicator(keys.first().column, keys.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CardListSelection::IsSelected(int row) const
{
    return m_sel->isRowSelected(row, {});
}

void CardListSelection::SetSelected(int row, bool on)
{
    // Rows past LastIndex, or negative, are ignored.
    if (row < 0 || row > m_model->LastIndex())
        return;
    m_sel->select(m_model->index(row, 0),
                  (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CardListSelection::SelectOnly(int row)
{
    if (row < 0 || row > m_model->LastIndex()) {
        m_sel->clearSelection();
        return;
    }
    m_sel->select(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just set.
    m_sel->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

int CardListSelection::SelectedRowIndex() const
{
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> CardListSelection::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_sel->selectedRows())
        rows.append(i.row());
    // Sorted so that SelectedRowIndex returns the lowest selected row, whatever order the rows
    // were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CardListSelection::SelectedCount() const { return int(m_sel->selectedRows().size()); }

} // namespace mainwin
