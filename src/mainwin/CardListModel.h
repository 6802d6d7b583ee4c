#pragma once
// The card list: one row of 11 text cells per listed card (column 9 holds the
// card number, column 10 stays empty; both hidden). A model/view list so that
// 100,000 rows build, sort and scroll smoothly; the selection lives in the
// selection model that the view shares.
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCollator;
class QHeaderView;

namespace mainwin {

// The list's text order: French, accents and then letter case deciding only
// between texts otherwise equal, digits read as numbers ("Lot 2" before
// "Lot 10").
QCollator ListCollator();

// Each column's ranks (whole numbers in the list's order, see ListSort.h) for
// the rows as they stand, kept between sorts: a column whose ranks are known is
// not ranked again. A column is known when its ranks hold one entry per row.
struct ListRanks {
    std::array<std::vector<int>, 10> of;
    std::array<int, 10> count{};
    bool Known(int column, qsizetype rows) const { return of[size_t(column)].size() == size_t(rows); }
    // The ranks of the rows once reordered (order[n]: the row now at n).
    ListRanks Reordered(const std::vector<int>& order) const;
};

class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int kCardColumn = 9;
    using Row = std::array<QString, 10>; // column 10 is never written

    // Sort keys: columns, each ascending or not, most significant first.
    struct SortKey {
        int column;
        bool ascending;
        bool operator==(const SortKey&) const = default;
    };

    explicit CardListModel(QObject* parent = nullptr);
    ~CardListModel() override;

    void setTitles(const QStringList& titles);

    // The list control's own operations.
    int LastIndex() const { return int(m_rows.size()) - 1; }
    void AddRow(const QString& firstCell);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void RemoveAllRows();
    void RemoveRow(int row);
    // Appends many rows in one go (one model signal).
    // When the rows come already sorted by sortedBy (see SortRows), a later
    // SortBy with the same keys has nothing to do.
    // ranks: those known for the rows given (see SortRows).
    void AppendRows(QList<Row>&& rows, const QList<SortKey>& sortedBy = {}, ListRanks ranks = {});
    int CardOfRow(int row) const; // column 9 read as a number; -1 when empty

    // Rows compare columns 6 and 7 as signed whole numbers, the others in the
    // list's French order (ListCollator); rows equal on every key keep their
    // order.
    void SortBy(const QList<SortKey>& keys);
    // The same order, worked out on a helper thread and applied in one short
    // step of this object's thread (rowsSorted() then), for lists long enough
    // to be felt; shorter lists are sorted at once. Meanwhile the rows stay as
    // they were. A change of the rows stops the work and starts it again on the
    // new rows; another SortBy or SortInBackground replaces it. Returns whether
    // the work goes on in the background.
    bool SortInBackground(const QList<SortKey>& keys);
    bool SortPending() const;
    static constexpr qsizetype kBackgroundRows = 5000;
    // Sorts rows that no model holds yet (a worker's own) in place, in the
    // same order; tick() is called every few thousand rows or every
    // millisecond of waiting for helper threads, so that a worker can yield.
    // With ranks, the columns it knows are not ranked again, and it is left
    // holding the key columns' ranks for the sorted rows.
    static void SortRows(QList<Row>& rows, const QList<SortKey>& keys, const std::function<void()>& tick = {},
                         ListRanks* ranks = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    void rowsSorted(); // a background sort was applied

private:
    struct BackgroundSort;
    void applyOrder(QList<Row>&& sorted, const std::vector<int>& order, const QList<SortKey>& keys);
    void finishBackgroundSort(quint64 serial, QList<Row>&& sorted, const std::vector<int>& order, ListRanks&& ranks);
    // Stops and joins the helper; with resumeLater, starts its sort again from
    // the event loop (the rows are about to change under it).
    void stopBackgroundSort(bool resumeLater);

    QList<Row> m_rows;
    ListRanks m_ranks; // read by the helper; changed only once it is joined
    QStringList m_titles;
    std::optional<QList<SortKey>> m_sortedBy; // the rows' order, while nothing changed it
    std::unique_ptr<BackgroundSort> m_bg;
    quint64 m_sortSerial = 0;
    std::optional<QList<SortKey>> m_resumeKeys;
};

// Shows on header which column the list is sorted by first, and which way.
void ShowSortIndicator(QHeaderView* header, const QList<CardListModel::SortKey>& keys);

// The list's selection as the main window uses it: rows selected or not.
class CardListSelection {
public:
    CardListSelection(CardListModel* model, QItemSelectionModel* selection) : m_model(model), m_sel(selection) {}
    bool IsSelected(int row) const;
    void SetSelected(int row, bool on);
    void SelectOnly(int row); // -1 clears the selection
    int SelectedRowIndex() const; // lowest selected row, -1 when none
    QList<int> SelectedRows() const;
    int SelectedCount() const;

private:
    CardListModel* m_model;
    QItemSelectionModel* m_sel;
};

} // namespace mainwin
