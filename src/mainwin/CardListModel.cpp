#include "CardListModel.h"

#include "ListRows.h"

#include <algorithm>

namespace mainwin {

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
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void CardListModel::RemoveAllRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CardListModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void CardListModel::AppendRows(QList<Row>&& rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

int CardListModel::CardOfRow(int row) const
{
    const QString c = Cell(row, kCardColumn);
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? int(v) : -1;
}

int CardListModel::CompareCells(int column, const QString& a, const QString& b)
{
    if (column == 6 || column == 7) {
        const qint64 x = ReadAmount(a), y = ReadAmount(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.compare(b, Qt::CaseInsensitive);
}

void CardListModel::SortBy(const QList<SortKey>& keys)
{
    if (keys.isEmpty() || m_rows.size() < 2)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> oldRowOfPersistent;
    for (const QModelIndex& i : before)
        oldRowOfPersistent.append(i.row());
    // Sort an order of row indexes, then move rows and persistent indexes together.
    std::vector<int> order(m_rows.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        for (const SortKey& k : keys) {
            if (k.column < 0 || k.column >= 10)
                continue;
            const int c = CompareCells(k.column, m_rows[l][k.column], m_rows[r][k.column]);
            if (c != 0)
                return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<int> newRowOf(order.size());
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int n = 0; n < int(order.size()); ++n) {
        newRowOf[order[n]] = n;
        sorted.append(std::move(m_rows[order[n]]));
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after.append(index(newRowOf[oldRowOfPersistent[i]], before[i].column()));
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
