#pragma once
// The place of one of the card window's lists (establishments, persons) in the
// window's layout. What the window asks of a list goes through CardListAccess,
// so that the code that reads and writes cells does not depend on the control.
#include <QStringList>
#include <QWidget>
#include <memory>

namespace platform {
class ListBox;
}

namespace editor {

class CardListAccess {
public:
    virtual ~CardListAccess() = default;
    virtual QWidget* widget() const = 0;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
    virtual void setCell(int row, int column, const QString& text) = 0;
    virtual void addRow(const QStringList& cells) = 0;
    virtual void removeAllRows() = 0;
    virtual QList<int> selectedRows() const = 0;
    // Opens the cell for typing.
    virtual void editCellAt(int row, int column) = 0;
    // Ends an open cell editor, keeping what was typed.
    virtual void commitEditor() = 0;
    // The column-width text, entries separated by ","; "2*" and "*" are
    // shares of the width left over, numbers are pixels, 0 a hidden column.
    virtual QString columnWidths() const = 0;
    virtual void setColumnWidths(const QString& widths) = 0;
};

class CardListSlot : public QWidget {
    Q_OBJECT
public:
    CardListSlot(const QString& name, std::unique_ptr<CardListAccess> access, QWidget* parent = nullptr);
    ~CardListSlot() override;

    CardListAccess& list() const { return *m_access; }

private:
    std::unique_ptr<CardListAccess> m_access;
};

// The shared editable list control seen through CardListAccess: what the card
// window plugs into its two slots (the row lists own the control's hooks).
std::unique_ptr<CardListAccess> ListBoxAccess(platform::ListBox* list);

} // namespace editor
