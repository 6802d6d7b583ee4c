#pragma once
// The brands window: a modal window in which the user edits the database's
// list of brands and qualifications and ticks those of one card. OK saves the
// list and returns the ticked names, Cancel keeps nothing; the title bar's
// close box is refused while the window is up.
//
// The rows and what is done to them live in BrandList; the window holds the
// form, the buttons, its rectangle and the list's column widths.
#include "brands/BrandList.h"
#include "core/MvWindow.h"
#include "prefs/AppProperties.h"

#include <QString>

class QPushButton;

namespace platform {
class ListBox;
}

namespace brands {

// The rectangle a window opens with: the stored one, or the design one when
// the stored one is off the screen or under the minimum size (a first run
// stores zeros).
AppProperties::Rect16 CheckedRect(const AppProperties::Rect16& stored, const QSize& minimum, const QSize& screen,
                                  const AppProperties::Rect16& design);

// The card window's entry: the brands window on the program's brand table,
// with the entries of cardBrands ticked; returns the chosen brand string (the
// given one when cancelled).
QString SelectMarques(const QString& cardBrands);

class WinMarques : public MvDialog {
    Q_OBJECT
public:
    explicit WinMarques(BrandTable& table, QWidget* parent = nullptr);
    ~WinMarques() override;

    // Fills the rows from the table, shows the window modally and returns the
    // chosen brand string once it has closed.
    QString SelectMarques(const QString& Brands);

    static constexpr int kDesignWidth = 400, kDesignHeight = 260, kMinWidth = 300, kMinHeight = 160;
    static inline const QString kDesignColumnWidths = QStringLiteral("22,*,2*,0,0");

    BrandList& rows() { return m_rows; }
    platform::ListBox* ListboxMarques() const { return m_listbox; }
    QPushButton* PushButtDelMarque() const { return m_del; }
    QPushButton* PushButtAddMarque() const { return m_add; }
    QPushButton* PushButtAnnuler() const { return m_cancel; }
    QPushButton* PushButtValFerme() const { return m_ok; }
    // The list's column widths as the list gives and takes them: the width text
    // it was given, or its pixel widths once the user has resized a column.
    QString columnWidths() const;
    void setColumnWidths(const QString& widths);

    void PushButtAddMarque_Pressed();
    void PushButtDelMarque_Pressed();
    void PushButtValFerme_Pressed();
    void PushButtAnnuler_Pressed();
    void LocEnabBoutons(bool enabled);

protected:
    void Opening() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildForm();
    void FermeFentr();
    void buildList();
    // The list shows the rows as they stand, selection included.
    void showRows();
    // One row's cells from its BrandRow.
    void showRow(int row);
    void showTicks();
    void ListboxMarques_CellAction(int row, int column);
    bool ListboxMarques_CellPressed(int row, int column);
    // The rows follow the list's order after a drag.
    void rowsDragged();

    BrandTable& m_table;
    BrandList m_rows;
    bool DrapMovableModal = false;
    bool DrapMenuTemp = false;
    bool m_holdsMenuFlag = false;
    QString DefLargeColListMarq;
    QString m_columnWidths = kDesignColumnWidths;
    bool m_widthsResized = false; // by the user, since the widths were last set
    bool m_showing = false;       // the list is being filled: its signals are the program's

    platform::ListBox* m_listbox = nullptr;
    QPushButton* m_del = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    QWidget* m_canvFocus = nullptr;
};

} // namespace brands
