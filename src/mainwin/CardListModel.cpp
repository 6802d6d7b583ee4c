#include "CardListModel.h"

#include "ListRows.h"

#include <QCollator>
#include <QHash>
#include <QHeaderView>

#include <algorithm>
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

CardListModel::CardListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CardListModel::setTitles(const QStringList& titles)
{
    m_titles = titles;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void CardListModel::AddRow(const QString& firstCell)
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    Row row;
    row[0] = firstCell;
    m_rows.append(std::move(row));
    m_sortedBy.reset();
    endInsertRows();
}

QString CardListModel::Cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= 10)
        return {};
    return m_rows.at(row)[column];
}

void CardListModel::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= 10)
        return;
    m_rows[row][column] = text;
    m_sortedBy.reset();
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void CardListModel::RemoveAllRows()
{
    beginResetModel();
    QList<Row> old = std::move(m_rows);
    m_rows = QList<Row>();
    m_sortedBy.reset();
    endResetModel();
    // Freeing a hundred thousand rows takes tens of milliseconds: done away
    // from the UI thread (the rows are no longer shared with anything).
    if (old.size() > 5000)
        std::thread([rows = std::move(old)]() mutable { rows = QList<Row>(); }).detach();
}

void CardListModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void CardListModel::AppendRows(QList<Row>&& rows, const QList<SortKey>& sortedBy)
{
    if (rows.isEmpty())
        return;
    const bool wasEmpty = m_rows.isEmpty();
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    if (wasEmpty && !sortedBy.isEmpty())
        m_sortedBy = sortedBy;
    else
        m_sortedBy.reset();
    endInsertRows();
}

int CardListModel::CardOfRow(int row) const
{
    const QString c = Cell(row, kCardColumn);
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? int(v) : -1;
}


namespace {
// The order that sorts rows by keys: each key cell turned once into its French
// collation key (or read as an amount), then compared plainly.
std::vector<int> sortOrder(const QList<CardListModel::Row>& rows, const QList<CardListModel::SortKey>& keys,
                           const std::function<void()>& tick)
{
    const int n = int(rows.size());
    const QCollator collator = ListCollator();
    // Columns repeat their values (towns, types, ranks): each distinct text is
    // turned into a collation key once, and rows refer to it by number.
    std::vector<std::vector<QCollatorSortKey>> texts(size_t(keys.size()));
    std::vector<std::vector<int>> textOf(size_t(keys.size()));
    std::vector<std::vector<qint64>> amounts(size_t(keys.size()));
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const int column = keys[k].column;
        const bool amount = column == 6 || column == 7;
        QHash<QString, int> seen;
        if (amount)
            amounts[size_t(k)].reserve(size_t(n));
        else
            textOf[size_t(k)].reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            if (tick && (r & 1023) == 1023)
                tick();
            if (amount) {
                amounts[size_t(k)].push_back(ReadAmount(rows[r][column]));
                continue;
            }
            const QString& cell = rows[r][column];
            const auto it = seen.constFind(cell);
            if (it != seen.constEnd()) {
                textOf[size_t(k)].push_back(*it);
                continue;
            }
            const int id = int(texts[size_t(k)].size());
            texts[size_t(k)].push_back(collator.sortKey(cell));
            seen.insert(cell, id);
            textOf[size_t(k)].push_back(id);
        }
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    unsigned comparisons = 0;
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        if (tick && (++comparisons & 4095) == 0)
            tick();
        for (size_t k = 0; k < size_t(keys.size()); ++k) {
            int c;
            if (!amounts[k].empty()) {
                const qint64 a = amounts[k][size_t(l)], b = amounts[k][size_t(r)];
                c = a < b ? -1 : (a > b ? 1 : 0);
            } else {
                const int a = textOf[k][size_t(l)], b = textOf[k][size_t(r)];
                c = a == b ? 0 : texts[k][size_t(a)].compare(texts[k][size_t(b)]);
            }
            if (c != 0)
                return keys[qsizetype(k)].ascending ? c < 0 : c > 0;
        }
        return false;
    });
    // Freeing a hundred thousand keys takes long enough to be felt: in steps.
    if (tick)
        for (auto& col : texts) {
            while (!col.empty()) {
                const size_t keep = col.size() > 4096 ? col.size() - 4096 : 0;
                col.erase(col.begin() + qsizetype(keep), col.end());
                tick();
            }
        }
    return order;
}

QList<CardListModel::SortKey> validKeys(const QList<CardListModel::SortKey>& keys)
{
    QList<CardListModel::SortKey> v;
    for (const auto& k : keys)
        if (k.column >= 0 && k.column < 10)
            v.append(k);
    return v;
}
} // namespace

void CardListModel::SortRows(QList<Row>& rows, const QList<SortKey>& keys, const std::function<void()>& tick)
{
    const QList<SortKey> valid = validKeys(keys);
    if (valid.isEmpty() || rows.size() < 2)
        return;
    const std::vector<int> order = sortOrder(rows, valid, tick);
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t n = 0; n < order.size(); ++n) {
        sorted.append(std::move(rows[order[n]]));
        if (tick && (n & 4095) == 4095)
            tick();
    }
    rows = std::move(sorted);
}

QList<CardListModel::Row> CardListModel::PrepareRows(QStringList&& lines, const QList<SortKey>& keys,
                                                     const std::function<void()>& tick)
{
    QList<Row> rows;
    rows.reserve(lines.size());
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const QString line = lines.at(j);
        Row row;
        qsizetype from = 0;
        for (int c = 0; c < 10 && from <= line.size(); ++c) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
            row[c] = tab < 0 ? line.mid(from) : line.mid(from, tab - from);
            from = tab < 0 ? line.size() + 1 : tab + 1;
        }
        rows.append(std::move(row));
        lines[j] = QString();
        if (tick && (j & 1023) == 1023)
            tick();
    }
    lines = QStringList();
    SortRows(rows, keys, tick);
    return rows;
}

void CardListModel::SortBy(const QList<SortKey>& keys)
{
    const QList<SortKey> valid = validKeys(keys);
    if (valid.isEmpty() || m_rows.size() < 2 || (m_sortedBy && *m_sortedBy == valid))
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const std::vector<int> order = sortOrder(m_rows, valid, {});
    std::vector<int> newRowOf(order.size());
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int n = 0; n < int(order.size()); ++n) {
        newRowOf[order[n]] = n;
        sorted.append(std::move(m_rows[order[n]]));
    }
    m_rows = std::move(sorted);
    m_sortedBy = valid;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
    return section < m_titles.size() ? m_titles.at(section) : QString::number(section);
}

void CardListModel::sort(int column, Qt::SortOrder order)
{
    SortBy({{column, order == Qt::AscendingOrder}});
}

void ShowSortIndicator(QHeaderView* header, const QList<CardListModel::SortKey>& keys)
{
    if (keys.isEmpty()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(keys.first().column, keys.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CardListSelection::IsSelected(int row) const
{
    return m_sel->isRowSelected(row, {});
}

void CardListSelection::SetSelected(int row, bool on)
{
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
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CardListSelection::SelectedCount() const { return int(m_sel->selectedRows().size()); }

} // namespace mainwin
