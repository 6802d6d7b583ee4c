#pragma once
// The revenue window: the revenue table of the card the main window names
// (NoFiche), its editing buttons, its side buttons to the card window, the
// revenue file and the main window, and its saving when it closes. One
// revenue window exists at a time; closing destroys it.
//
// The table itself lives in a RevenueTable; the window's list shows it. Until
// the shared editable list control takes its place, the list's place in the
// form holds a stand-in widget, and the steps that show the table in the list
// (showTable) or read the list's selection and widths do nothing more than
// keep the values.
#include "core/MvWindow.h"
#include "revenue/RevenueTable.h"

#include <QRect>
#include <QSize>

class QPushButton;
namespace mainwin {
class WinMain;
}

namespace revenue {

// The stored rectangle when it fits (left >= 0, top >= 20, at least the
// minimum size, inside the first screen), else the default 300, 200, 400, 140.
QRect CheckedRevenueRect(const QRect& stored, const QSize& minimum, const QSize& screen);
inline const QRect kDefaultRevenueRect(300, 200, 400, 140);
inline const QSize kRevenueDesignSize(360, 108);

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
    QWidget* ListboxChiAff() const { return m_list; }
    QWidget* CanvFocus() const { return m_canvFocus; }
    QPushButton* button(const QString& name) const;
    // The list's column widths, one per column, comma-separated.
    QString columnWidths() const { return m_widths; }

    // ---- Table --------------------------------------------------------------------------
    void FaireListeChiAff(bool reset, bool show);
    // Saves the table when it changed and refreshes the card's row in the main list.
    void FermChiAff();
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
    void showTable();
    QList<int> selectedRows() const { return m_selection; }
    void editCell(int row, int column);
    void enableMenuBoutons();

    mainwin::WinMain& m_main;
    RevenueTable m_table;
    QString m_widths;
    QList<int> m_selection;
    bool m_closed = false;

    QWidget* m_list = nullptr;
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
