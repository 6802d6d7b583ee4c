#pragma once
// The events window: the agenda as one time line (events, today, birthdays)
// with the buttons to go to today, sort, add, delete, open an event's card and
// show the main window. Every change goes straight into the main window's
// events store; the file follows at the store's next save.
//
// The list itself is still a stand-in: the rows live here (rows(), selection)
// until the shared editable list control takes them.
#include "agenda/EventList.h"
#include "core/MvWindow.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace mainwin {
class WinMain;
}

namespace agenda {

// The date picker the add and re-date steps use: the modal calendar, once it
// exists. Answers an invalid date when cancelled. Unset: adding beeps.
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
    const QList<LignListEvnt>& rows() const { return m_rows; }
    QList<bool>& selection() { return m_selected; }
    int topRow() const { return m_top; }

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
    // Double press on a row: its important mark.
    void MarkRow(int row);

    bool Event_CancelClosing(bool appQuitting);

    QCheckBox* ChBoxAffAnniv() const { return m_anniv; }
    QWidget* ListboxEvnt() const { return m_list; }

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 400;

public Q_SLOTS:
    void EnableButtons(bool flag);

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showRows();
    mainwin::WinMain& m_main;
    QList<LignListEvnt> m_rows;
    QList<bool> m_selected;
    int m_top = 0;
    QWidget* m_list = nullptr;
    QLabel* m_listInfo = nullptr;
    QWidget* m_canvFocus = nullptr;
    QPushButton* m_today = nullptr;
    QCheckBox* m_anniv = nullptr;
    QPushButton* m_sort = nullptr;
    QPushButton* m_showMain = nullptr;
    QPushButton* m_goCard = nullptr;
    QPushButton* m_delete = nullptr;
    QToolButton* m_add = nullptr;
};

} // namespace agenda
