#pragma once
// The place of one of the card window's lists (establishments, persons) in the
// window's layout. What the window asks of a list goes through CardListAccess;
// until the shared editable list control takes its place (setControl), a
// stand-in table answers, showing the column titles and holding plain rows, so
// the control can arrive without the window's layout, its remembered widths
// or the code that reads and writes cells changing.
#include <QStringList>
#include <QWidget>
#include <memory>

class QVBoxLayout;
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
    CardListSlot(const QString& name, const QStringList& titles, const QString& designWidths,
                 QWidget* parent = nullptr);
    ~CardListSlot() override;

    int columnCount() const { return int(m_titles.size()); }
    CardListAccess& list() const { return *m_access; }

    // Replaces the stand-in by the real list control; the widths shown so
    // far are handed over.
    void setControl(std::unique_ptr<CardListAccess> access);

private:
    QStringList m_titles;
    QVBoxLayout* m_box = nullptr;
    std::unique_ptr<CardListAccess> m_access;
};

// The shared editable list control seen through CardListAccess: what the card
// window plugs into its two slots (the row lists own the control's hooks).
std::unique_ptr<CardListAccess> ListBoxAccess(platform::ListBox* list);

// Pixel widths of a width text over a total width: numbers are pixels, "n*"
// shares of what the numbers leave; a bad entry counts as one share.
QList<int> ColumnPixelWidths(const QString& widths, int total);

} // namespace editor
