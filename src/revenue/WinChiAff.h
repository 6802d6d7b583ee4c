#pragma once
// The revenue window: the revenue table of the card the main window names
// (NoFiche), its editing buttons, its side buttons to the card window, the
// revenue file and the main window, and its saving when it closes. One
// revenue window exists at a time; closing destroys it.
//
// The table itself lives in a RevenueTable; the window's list mirrors it
// (showTable) and hands back what the user does in it: finished cell edits,
// sorts and row drags go into the table, which the list then shows again.
#include "core/MvWindow.h"
#include "revenue/RevenueSave.h"
#include "revenue/RevenueTable.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <optional>

class QPushButton;
namespace platform {
class ListBox;
}
namespace mainwin {
class WinMain;
}

namespace revenue {

// The stored rectangle when it fits (left >= 0, top >= 20, at least the
// minimum size, inside the first screen), else the default rectangle given.
QRect CheckedRevenueRect(const QRect& stored, const QSize& minimum, const QSize& screen, const QRect& fallback);
inline const QSize kRevenueDesignSize(360, 108);
// Rows the default rectangle shows under the heading: three lines and the
// total line.
inline constexpr int kDefaultRevenueRows = 4;

// The fill of a row of the revenue list (also of the empty rows drawn below
// the last one): the total line's colour, else the stripes; none where the
// list's own background shows.
std::optional<QColor> RevenueRowColour(bool totalLine, int row, bool dark);

class WinChiAff : public MvDocWindow {
    Q_OBJECT
public:
    explicit WinChiAff(mainwin::WinMain& main, QWidget* parent = nullptr);
    ~WinChiAff() override;

    // The revenue window that is open, nullptr when none.
    static WinChiAff* instance();
    // Opens the window (its opening builds the table), or brings it forward.
    static WinChiAff* ShowWindow(mainwin::WinMain& main);

    // ---- Properties -------------------------------------------------------------------
    RevenueTable& table() { return m_table; }
    QString DefLargeColListChiAff;   // the list's design widths, kept at each build
    qint64 DiagEvalDerTicks = 0;     // when the formula notice was last answered (negative: copy)

    // ---- Controls ---------------------------------------------------------------------
    platform::ListBox* ListboxChiAff() const { return m_list; }
    QWidget* CanvFocus() const { return m_canvFocus; }
    QPushButton* button(const QString& name) const;
    // The list's column widths, one per column, comma-separated.
    QString columnWidths() const;
    // The rectangle (under the menu bar) a window opens in when none fits:
    // 300, 200, 400 wide, high enough for the heading, kDefaultRevenueRows
    // rows and a horizontal scroll bar in the list font.
    QRect defaultRect() const;

    // ---- Table --------------------------------------------------------------------------
    void FaireListeChiAff(bool reset, bool show);
    // Saves the table when it changed and refreshes the card's row in the main
    // list, telling a failure as asked; what the save gave.
    SaveOutcome saveTable(SaveFailure failure);
    // The save a road of the main window makes before it leaves the card
    // shown or changes the cards. A failure is told with its cause: true
    // when saved (or nothing to save) or when the user chose not to save, and
    // the road goes on; false when the user went back to the table, which
    // then stays as it is, its card shown, in front.
    bool SaveBeforeGoingOn();
    void ChgtPosTotal();
    // A finished cell edit (the list control calls it).
    void ListboxChiAff_CellAction(int row, int column, const QString& typed);

    // ---- Window events --------------------------------------------------------------------
    bool Event_CancelClosing(bool appQuitting);
    bool Event_KeyDown(int key);
    void EnableButtons();

    // ---- Buttons ---------------------------------------------------------------------------
    void PushButtAddChiAff_Pressed();
    void PushButtAddCol_Pressed();
    void PushButtDelChiAff_Pressed();
    void PushButtChFichCP_Pressed();
    void PushButtRevelFich_Pressed();
    void PushButtChAfWM_Pressed();
    void PushButtDebug_Pressed();

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void _CreateControls0();
    int menuBarHeight() const;
    void connectList();
    void showTable();
    void applyWidths(const QString& widths);
    QList<int> selectedRows() const;
    void selectRows(const QList<int>& rows);
    void editCell(int row, int column);
    void enableMenuBoutons();
    // The list's rows after it sorted or moved them, read back into the table.
    void takeListOrder();

    mainwin::WinMain& m_main;
    RevenueTable m_table;
    QString m_widths; // the width text last given to the list
    bool m_closed = false;
    // The rows a drag is moving and where to, until the list has moved them.
    QList<int> m_dragRows;
    int m_dragTo = -1;

    platform::ListBox* m_list = nullptr;
    QWidget* m_canvFocus = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_addCol = nullptr;
    QPushButton* m_del = nullptr;
    QPushButton* m_debug = nullptr;
    QPushButton* m_chFichCP = nullptr;
    QPushButton* m_revelFich = nullptr;
    QPushButton* m_chAfWM = nullptr;
};

// Lets the main window reach the revenue window (its revenue port).
void InstallRevenueWindow(mainwin::WinMain& main);

} // namespace revenue
