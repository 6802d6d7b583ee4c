#pragma once
// The attachments list of the e-mail window: one row per attached file, several
// rows selectable, files dropped from the file manager handed on, an Alt-click
// that the window may take for itself. Inside it is the program's shared list
// control: a visible name column and a hidden column that holds the row's index
// into the attachments.
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace platform {
class ListBox;
}

namespace mail {

class AttachmentList : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentList(QWidget* parent = nullptr);

    // Rebuilds every row: row k shows names[k] and holds k, read back as "00".
    void setRows(const QStringList& names);
    int rowCount() const;
    QString rowText(int row) const;
    QString rowIndexText(int row) const;
    // Selected rows in ascending order; the first of them, or -1.
    QList<int> selectedRows() const;
    int firstSelectedRow() const;
    void setRowSelected(int row, bool selected);
    // Where a row is drawn, in the coordinates of the widget that takes the
    // mouse (for tests that click a row).
    QRect rowRect(int row) const;
    QWidget* mouseArea() const;
    platform::ListBox* listBox() const { return m_list; }

    // Asked on a mouse press over a row; true takes the click (no selection
    // change).
    std::function<bool(int row)> pressHook;

Q_SIGNALS:
    void dragEntered();
    void dragLeft();
    void dropped(const QList<QUrl>& urls);
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::ListBox* m_list;
};

} // namespace mail
