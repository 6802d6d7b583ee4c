#pragma once
// The events window: the agenda as one time line (events, today, birthdays)
// with the buttons to go to today, sort, add, delete, open an event's card and
// show the main window. Every change goes straight into the main window's
// events store; the file follows at the store's next save.
//
// The list shows the rows the window keeps (rows()): a row's mark, date and
// text are put into its cells when the row comes into view, and its event
// number, card and sort day stay with the row, so that a list of a hundred
// thousand birthdays opens at once.
#include "agenda/EventList.h"
#include "core/MvWindow.h"
#include "platform/ListBox.h"

#include <QDateTime>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QToolButton;

namespace mainwin {
class WinMain;
}

namespace agenda {

class WinEvnts;

// The events list: the shared list control whose rows get their cells when
// they come into view, and whose stripes go on below the last row.
class EventsListBox : public platform::ListBox {
public:
    explicit EventsListBox(WinEvnts& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void fillShownRows();
    WinEvnts& m_owner;
};

// The date picker the add and re-date steps use: the modal calendar, wired by
// InstallAgenda. Answers an invalid date when cancelled. Unset: adding beeps.
inline std::function<QDateTime(const QDateTime& initial, bool closeOnClick, int left, int top)> PickDate;

class WinEvnts : public MvDocWindow {
    Q_OBJECT
public:
    explicit WinEvnts(mainwin::WinMain& main);
    ~WinEvnts() override;

    static WinEvnts* instance();
    // Opens the window (building its list) or brings the open one forward.
    static WinEvnts* Afficher(mainwin::WinMain& main);

    // ---- The list --------------------------------------------------------------------
    void FaireListeEvnts(bool scrollToToday);
    QString ScrollAujDhui(bool scroll);
    const std::vector<EvntRow>& rows() const { return m_rows; }
    // The six columns of row r as the list holds them.
    LignListEvnt LignListe(int r) const;
    EventsListBox* ListboxEvnt() const { return m_list; }
    int topRow() const;
    // Sorts the rows on the list's sort column and direction.
    void SortList();
    // The text of the cell whose edit began last; a line feed after a rebuild.
    QString MemTxtCell = QStringLiteral("\n");

    // ---- Buttons ------------------------------------------------------------------------
    void PushButtAujDhui_Pressed();
    void PushButtTrier_Pressed();
    void ChBoxAffAnniv_ValueChanged();
    void SegButtAddEvnt_Pressed();
    // Adds an event linked to Card (-1 none) on a day picked by the user.
    void AjoutEvnt(qint32 Card, bool Show);
    void PushButtDelEvnt_Pressed();
    void PushButtEvFichCP_Pressed();
    void PushButtEvAfWM_Pressed();

    // ---- The list's handlers ---------------------------------------------------------
    void ListboxEvnt_DoublePressed();
    void ListboxEvnt_CellAction(int row, int column);
    bool ListboxEvnt_CellPressed(int row, int column, int x, int y);

    // Ends an edit in the list by giving the focus to the parking place.
    void ParkFocus();
    bool Event_CancelClosing(bool appQuitting);

    QCheckBox* ChBoxAffAnniv() const { return m_anniv; }
    QToolButton* SegButtAddEvnt() const { return m_add; }

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 400;

public Q_SLOTS:
    void EnableButtons(bool flag);

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class EventsListBox;
    void setTopRow(int row);
    int firstSelectedRow() const;
    // Puts row's texts into its cells; without refresh, only into a row that
    // has none yet.
    void showRowTexts(int row, bool refresh = true);
    void setRows(std::vector<EvntRow> rows);
    void enableFromApp();

    mainwin::WinMain& m_main;
    std::vector<EvntRow> m_rows;
    EventsListBox* m_list = nullptr;
    QWidget* m_canvFocus = nullptr;
    QPushButton* m_today = nullptr;
    QCheckBox* m_anniv = nullptr;
    QPushButton* m_sort = nullptr;
    QPushButton* m_showMain = nullptr;
    QPushButton* m_goCard = nullptr;
    QPushButton* m_delete = nullptr;
    QToolButton* m_add = nullptr;
    bool m_closed = false;
};

} // namespace agenda
