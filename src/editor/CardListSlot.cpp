/*
 * Adapts the shared platform::ListBox to CardListAccess and places it in the card window.
 * ListBoxAccessImpl passes each call straight to the control it points at. CardListSlot takes
 * ownership of the access object and makes the control its own child, filling the slot edge to
 * edge.
 */
#include "CardListSlot.h"

#include "platform/ListBox.h"

#include <QVBoxLayout>

namespace editor {

namespace {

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
    // Not deleted here: once the slot adopts the control, the slot's child tree deletes it.
    platform::ListBox* m_list;
};

} // namespace

std::unique_ptr<CardListAccess> ListBoxAccess(platform::ListBox* list)
{
    return std::make_unique<ListBoxAccessImpl>(list);
}

CardListSlot::CardListSlot(const QString& name, std::unique_ptr<CardListAccess> access, QWidget* parent)
    : QWidget(parent), m_access(std::move(access))
{
    setObjectName(name);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Reparenting ties the control's lifetime to the slot, so it is destroyed with the window.
    m_access->widget()->setParent(this);
    box->addWidget(m_access->widget());
    // Focus given to the slot passes to the list control itself.
    setFocusProxy(m_access->widget());
}

CardListSlot::~CardListSlot() = default;

} // namespace editor
