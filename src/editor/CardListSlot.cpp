#include "CardListSlot.h"

#include "platform/ListBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace editor {

QList<int> ColumnPixelWidths(const QString& widths, int total)
{
    const QStringList parts = widths.split(QLatin1Char(','));
    QList<int> fixed(parts.size(), -1);
    QList<int> shares(parts.size(), 0);
    int used = 0, shareSum = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        bool ok = false;
        if (p.endsWith(QLatin1Char('*'))) {
            const QString n = p.chopped(1);
            const int s = n.isEmpty() ? 1 : n.toInt(&ok);
            shares[i] = (n.isEmpty() || (ok && s > 0)) ? s : 1;
        } else {
            const int v = p.toInt(&ok);
            if (ok && v >= 0) {
                fixed[i] = v;
                used += v;
                continue;
            }
            shares[i] = 1;
        }
        shareSum += shares[i];
    }
    const int left = std::max(0, total - used);
    QList<int> out;
    for (int i = 0; i < parts.size(); ++i)
        out.append(fixed[i] >= 0 ? fixed[i] : (shareSum ? left * shares[i] / shareSum : 0));
    return out;
}

namespace {

// A read-only table with the list's titles that holds rows as plain text.
class StandInList : public QObject, public CardListAccess {
public:
    StandInList(const QString& name, const QStringList& titles, const QString& widths, QWidget* parent)
        : m_widths(widths)
    {
        m_view = new QTableView(parent);
        m_view->setObjectName(name + QStringLiteral("StandIn"));
        m_model = new QStandardItemModel(0, int(titles.size()), m_view);
        m_model->setHorizontalHeaderLabels(titles);
        m_view->setModel(m_model);
        m_view->verticalHeader()->hide();
        m_view->setShowGrid(false);
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_view->horizontalHeader()->setMinimumSectionSize(0);
        m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
        m_view->installEventFilter(this);
    }

    QWidget* widget() const override { return m_view; }
    int rowCount() const override { return m_model->rowCount(); }
    QString cell(int row, int column) const override
    {
        const QStandardItem* it = m_model->item(row, column);
        return it ? it->text() : QString();
    }
    void setCell(int row, int column, const QString& text) override
    {
        if (row >= 0 && row < m_model->rowCount() && column >= 0 && column < m_model->columnCount())
            m_model->setItem(row, column, new QStandardItem(text));
    }
    void addRow(const QStringList& cells) override
    {
        QList<QStandardItem*> items;
        for (int c = 0; c < m_model->columnCount(); ++c)
            items.append(new QStandardItem(cells.value(c)));
        m_model->appendRow(items);
    }
    void removeAllRows() override { m_model->removeRows(0, m_model->rowCount()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
            rows.append(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void editCellAt(int row, int column) override { m_view->setCurrentIndex(m_model->index(row, column)); }
    void commitEditor() override {}
    QString columnWidths() const override { return m_widths; }
    void setColumnWidths(const QString& widths) override
    {
        m_widths = widths;
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_view && e->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        const int total =
            m_view->width() - 2 * m_view->frameWidth() - m_view->verticalScrollBar()->sizeHint().width();
        const QList<int> px = ColumnPixelWidths(m_widths, total);
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const int w = px.value(c, 0);
            m_view->setColumnHidden(c, w == 0);
            if (w > 0)
                m_view->setColumnWidth(c, w);
        }
    }

    QTableView* m_view;
    QStandardItemModel* m_model;
    QString m_widths;
};

class ListBoxAccessImpl : public CardListAccess {
public:
    explicit ListBoxAccessImpl(platform::ListBox* list) : m_list(list) {}

    QWidget* widget() const override { return m_list; }
    int rowCount() const override { return m_list->rowCount(); }
    QString cell(int row, int column) const override { return m_list->cellText(row, column); }
    void setCell(int row, int column, const QString& text) override { m_list->setCellText(row, column, text); }
    void addRow(const QStringList& cells) override { m_list->addRow(cells); }
    void removeAllRows() override { m_list->removeAllRows(); }
    QList<int> selectedRows() const override { return m_list->selectedRows(); }
    void editCellAt(int row, int column) override { m_list->editCell(row, column); }
    void commitEditor() override { m_list->endEditing(); }
    QString columnWidths() const override { return m_list->columnWidthsText(); }
    void setColumnWidths(const QString& widths) override { m_list->setColumnWidthsText(widths); }

private:
    platform::ListBox* m_list;
};

} // namespace

std::unique_ptr<CardListAccess> ListBoxAccess(platform::ListBox* list)
{
    return std::make_unique<ListBoxAccessImpl>(list);
}

CardListSlot::CardListSlot(const QString& name, const QStringList& titles, const QString& designWidths,
                           QWidget* parent)
    : QWidget(parent), m_titles(titles)
{
    setObjectName(name);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_access = std::make_unique<StandInList>(name, titles, designWidths, this);
    m_box->addWidget(m_access->widget());
    setFocusProxy(m_access->widget());
}

CardListSlot::~CardListSlot() = default;

void CardListSlot::setControl(std::unique_ptr<CardListAccess> access)
{
    const QString widths = m_access->columnWidths();
    QWidget* old = m_access->widget();
    m_box->removeWidget(old);
    old->deleteLater();
    m_access = std::move(access);
    m_access->widget()->setParent(this);
    m_box->addWidget(m_access->widget());
    setFocusProxy(m_access->widget());
    m_access->setColumnWidths(widths);
}

} // namespace editor
