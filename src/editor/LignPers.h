#pragma once
// The persons of the card being edited, one row each: typed cells cleaned when
// their edit ends, the birth date picked (never typed) and kept in a working
// slot per row, Tab and Return from cell to cell, a sort by text or by birth
// date, and the "+", "-" and "@" buttons.
#include "editor/RowCleaning.h"
#include "editor/RowList.h"

#include <QDateTime>
#include <QList>

#include <array>

namespace cards {
class CardTable;
}

namespace editor {

class LignEts;

// The person fields of a card, in column order (function, first name, last
// name, phone, mobile, e-mail, birth-date id), laid out as the card table keeps
// them: each value after a TAB, "" for none.
using PersFields = RowFields;
PersFields PersFieldsOfCard(const cards::CardTable& Table, qint32 Card);

class LignPers : public RowList {
    Q_OBJECT
public:
    explicit LignPers(QWidget* Window);

    int& LBpersLign = m_lign;
    int& LBpersCol = m_col;

    // The working birth dates, one slot per row ever shown for this card (column
    // 8 of a row names its slot; invalid = no date). Slots are never removed
    // while the card is shown, so sorting, dragging or deleting rows keeps
    // every index right.
    QList<QDateTime> TpTabDateNaiss;
    // The date ids (column 7) of the persons deleted since the card was shown.
    QList<qint32> TpDateIdSupp;

    // ---- Rows of a card --------------------------------------------------------------------
    // Shows the card's persons with their birth dates from TabDateNaiss (a
    // person whose id names no slot there gets a new empty one, which is
    // appended to TabDateNaiss, as does each person but the first that names a
    // slot another one names); a card without persons shows one blank row with
    // the id "-1". The rows and working slots shown before are dropped. True
    // when persons shared a slot.
    bool LoadRows(const PersFields& Fields, QList<QDateTime>& TabDateNaiss);
    bool LoadFromCard(cards::CardTable& Table, qint32 Card); // Card -1: a new card
    // The rows as the card table keeps them; the ids are column 7 as shown
    // ("-1" for a person that has no slot in the card table yet).
    PersFields Fields() const;

    // The working slot that row names, -1 when column 8 names none (after the
    // internal-error box when Report).
    qint32 SlotOfRow(int row, bool Report) const;
    // Puts a birth date (invalid: none) into the row's slot and shows it.
    void SetBirthDate(int row, const QDateTime& Date);
    QDateTime BirthDate(int row) const;

    // ---- Buttons beside the list ---------------------------------------------------------------
    void PushButtAddPers_Pressed();
    void PushButtDelPers_Pressed();
    // "@": one e-mail to the selected persons through the system mail client,
    // each recipient named after the company (row 0 of Ets) and the person.
    void PushButtEnvEmail_Pressed(const LignEts& Ets);
    void EnvEmail(const QString& Company);

    bool DeleteEnabled(bool Idle, bool Editing) const override;

    // The birth-date editor of the card window: opens the date picker for
    // (row, column) with the picker's top; a click in the birth-date column or a
    // character typed there calls it.
    std::function<void(int row, int column, int CalendarTop)> modifDateAnniv;

    void ListboxPers_CellAction(int row, int column);

    static SortRun& sortRun();

protected:
    void cellAction(int row, int column) override { ListboxPers_CellAction(row, column); }
    bool otherCellKey(int row, int column, const QString& key) override;
    void pressedInCell(int row, int column, int x, int y) override;
    bool comparePair(int row1, int row2, int column, int& result) override;
    int addPlainRow() override;
    void beforePaste() override;
    void fillPastedRow(int row, bool reused, const QStringList& fields) override;
    int typedColumns() const override;

private:
    // A new working slot holding Date; its index.
    qint32 appendSlot(const QDateTime& Date);
};

} // namespace editor
