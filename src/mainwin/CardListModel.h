#pragma once
// The card list: one row of 11 text cells per listed card (column 9 holds the
// card number, column 10 stays empty; both hidden). A model/view list so that
// 100,000 rows build, sort and scroll smoothly; the selection lives in the
// selection model that the view shares.
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <array>

namespace mainwin {

class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int kCardColumn = 9;
    using Row = std::array<QString, 10>; // column 10 is never written

    explicit CardListModel(QObject* parent = nullptr);

    void setTitles(const QStringList& titles);

    // The list control's own operations.
    int LastIndex() const { return int(m_rows.size()) - 1; }
    void AddRow(const QString& firstCell);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void RemoveAllRows();
    void RemoveRow(int row);
    // Appends many rows in one go (one model signal).
    void AppendRows(QList<Row>&& rows);
    int CardOfRow(int row) const; // column 9 read as a number; -1 when empty

    // Sort keys: columns, each ascending or not, most significant first.
    struct SortKey {
        int column;
        bool ascending;
    };
    void SortBy(const QList<SortKey>& keys);
    // Rows compare columns 6 and 7 as signed whole numbers, the others as text.
    static int CompareCells(int column, const QString& a, const QString& b);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QList<Row> m_rows;
    QStringList m_titles;
};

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
