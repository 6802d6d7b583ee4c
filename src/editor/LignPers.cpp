/*
 * Loads a card's contact fields into an editable list and hands them back, keeping birth dates
 * apart from the text. Each row holds two hidden numbers. The date id is an index into the card
 * table's TabDateNaiss, or -1 when the table has no slot for the person yet. The slot is an index
 * into this list's own TpTabDateNaiss, which holds the dates being edited. The birth-date cell is
 * never typed: it shows its slot's date, opens the picker through modifDateAnniv, sorts by that
 * date and is emptied on delete.
 */
#include "editor/LignPers.h"

#include "app/App.h"
#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "core/DialogBox.h"
#include "core/EmailLists.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "editor/LignEts.h"
#include "editor/RowCleaning.h"
#include "editor/RowCopy.h"
#include "platform/Services.h"

#include <QCursor>
#include <QSet>

namespace editor {

namespace {
QString eol() { return platform::platformEol(); }

// The characters that, typed in the birth-date cell, open the date picker.
const QString kPickerKeys = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789@#&()§!-_$*%£<>,?;.:/=+° ");
} // namespace

PersFields PersFieldsOfCard(const cards::CardTable& Table, qint32 Card)
{
    return CardRowFields({&Table.CPPersFnct, &Table.CPPersPrenom, &Table.CPPersNom, &Table.CPPersTel,
                          &Table.CPPersPort, &Table.CPPersEmail, &Table.CPPersDateId},
                         Card);
}

SortRun& LignPers::sortRun()
{
    static SortRun run;
    return run;
}

LignPers::LignPers(QWidget* Window)
    : RowList(Window, Localisation::ListPers_TitreCol(), pers::kDesignWidths, pers::kBirthDate, sortRun(), false)
{
    platform::ListBox& l = *list();
    for (int c : {3, 4, pers::kBirthDate})
        l.setColumnAlignment(c, Qt::AlignRight);
    for (int c = 0; c <= pers::kBirthDate; ++c) {
        l.setColumnType(c, c <= pers::kLastTyped ? platform::ListBox::CellType::EditableText
                                                 : platform::ListBox::CellType::Plain);
        l.setColumnMinWidth(c, 10);
    }
    for (int c = pers::kDateId; c < pers::kColumns; ++c) {
        l.setColumnMinWidth(c, 0);
        l.setColumnMaxWidth(c, 0);
    }
}

int LignPers::typedColumns() const { return pers::kLastTyped + 1; }

bool LignPers::DeleteEnabled(bool Idle, bool Editing) const
{
    // Unlike the establishments, the last contact may be deleted.
    return ButtonsEnabled(Idle, Editing) && rowCount() >= 1;
}

// Slots are only appended and never removed, so the index in a row's slot cell stays valid until
// the next load clears the list.
qint32 LignPers::appendSlot(const QDateTime& Date)
{
    TpTabDateNaiss.append(Date);
    return qint32(TpTabDateNaiss.size() - 1);
}

// ---- Rows of a card ----------------------------------------------------------------------

bool LignPers::LoadRows(const PersFields& Fields, QList<QDateTime>& TabDateNaiss)
{
    list()->removeAllRows();
    // A load starts a new slot list and a new record of deleted ids; slot numbers from the
    // previous card mean nothing afterwards.
    TpTabDateNaiss.clear();
    TpDateIdSupp.clear();
    QList<QStringList> values;
    for (const QString& f : Fields)
        values << MultiValues(f);
    // values[6] holds the date ids. A count that disagrees with the names' count is reported once,
    // and the rows are still loaded.
    const qsizetype count = values[0].size(), idCount = values[6].size();
    if (count != idCount)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.InitFiche Contacts") + eol()
                             + QStringLiteral("Fin_iNbre = ") + QString::number(count) + eol()
                             + QStringLiteral("TpTextG.CountFields(CarTab) = ") + QString::number(idCount));
    // An empty card gets one blank row with no table slot (-1) and an empty date of its own.
    if (count == 0) {
        const int r = list()->addRow();
        setCell(r, pers::kDateId, QStringLiteral("-1"));
        setCell(r, pers::kSlot, QString::number(appendSlot(QDateTime())));
        return false;
    }
    if (count == 1) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.InitFiche Contacts") + eol()
                             + QStringLiteral("Fin_iNbre = 1"));
        return false;
    }
    const int noFormDate = AppProps().NoFormDate;
    QSet<qint32> taken;
    bool shared = false;
    for (qsizetype i = 1; i < count; ++i) {
        QStringList cells;
        for (int c = 0; c <= pers::kLastTyped; ++c)
            cells << values[size_t(c)].value(i);
        QString idText = values[6].value(i);
        qint32 id = -1;
        const bool missing = i >= idCount; // already told by the count message
        // An id that cannot be read, or that falls outside the table's dates, is reported, unless
        // the row had no id at all.
        const bool inRange = ReadRowNumber(idText, id) && id >= 0 && id < TabDateNaiss.size();
        if (!inRange && !missing)
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, InitFiche") + eol()
                                 + QStringLiteral("Should be ≥ 0 and ≤ ") + QString::number(TabDateNaiss.size() - 1)
                                 + eol() + QStringLiteral("TampNbre = ") + idText);
        // A slot an earlier person of the card names holds that person's date.
        const bool sharedSlot = inRange && taken.contains(id);
        shared = shared || sharedSlot;
        // Example: the table holds 5 dates and two persons both name id 2. The first keeps slot 2.
        // The second gets an empty date at new index 5, its id text becomes 5, and the function
        // returns true.
        if (!inRange || sharedSlot) {
            // The person gets an empty slot of its own rather than another's.
            TabDateNaiss.append(QDateTime());
            id = qint32(TabDateNaiss.size() - 1);
            idText = QString::number(id);
        }
        taken.insert(id);
        const QDateTime date = TabDateNaiss.at(id);
        // The row gets a list slot holding MemeDate of the table's date, so edits change that slot
        // and not the table.
        cells << BirthDateText(date, noFormDate) << idText << QString::number(appendSlot(Fncts::MemeDate(date)));
        list()->addRow(cells);
    }
    return shared;
}

bool LignPers::LoadFromCard(cards::CardTable& Table, qint32 Card)
{
    const qsizetype slotCount = Table.TabDateNaiss.size();
    const bool shared = LoadRows(PersFieldsOfCard(Table, Card), Table.TabDateNaiss);
    // A person the load gave a slot of its own refers to it from now on: the
    // table stays balanced, and saving the card keeps that slot.
    if (Table.TabDateNaiss.size() != slotCount && Card >= 0 && Card <= Table.FinFiches) {
        // Each id is written after a TAB, as the card table keeps its fields.
        QString ids;
        for (int r = 0; r < rowCount(); ++r)
            ids += QLatin1Char('\t') + cell(r, pers::kDateId);
        Table.CPPersDateId[Card] = ids;
    }
    return shared;
}

PersFields LignPers::Fields() const
{
    PersFields f;
    // The date id takes the birth date's place in the seventh field; the date itself is not part
    // of the fields.
    const int columns[] = {0, 1, 2, 3, 4, 5, pers::kDateId};
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = ColumnField(columns[i]);
    return f;
}

qint32 LignPers::SlotOfRow(int row, bool Report) const
{
    const QString text = cell(row, pers::kSlot);
    qint32 slot = -1;
    // A slot that cannot be read, or that lies outside TpTabDateNaiss, gives -1; Report decides
    // whether an internal error is also shown.
    if (ReadRowNumber(text, slot) && slot >= 0 && slot < TpTabDateNaiss.size())
        return slot;
    if (Report)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, ListboxPers.CellClick Col6") + eol()
                             + QStringLiteral("TampNbre (Col 8) = ") + text + QStringLiteral(" should be ≥ 0 and ≤ ")
                             + QString::number(TpTabDateNaiss.size() - 1));
    return -1;
}

void LignPers::SetBirthDate(int row, const QDateTime& Date)
{
    const qint32 slot = SlotOfRow(row, true);
    if (slot < 0)
        return;
    // Only the list's own slot changes; the cell follows it, formatted by NoFormDate.
    TpTabDateNaiss[slot] = Date;
    setCell(row, pers::kBirthDate, BirthDateText(Date, AppProps().NoFormDate));
}

QDateTime LignPers::BirthDate(int row) const
{
    const qint32 slot = SlotOfRow(row, false);
    return slot < 0 ? QDateTime() : TpTabDateNaiss.at(slot);
}

// ---- Editing --------------------------------------------------------------------------------

void LignPers::ListboxPers_CellAction(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column > pers::kBirthDate)
        return;
    const QString typed = cell(row, column);
    QString cleaned;
    if (column == pers::kBirthDate) {
        // Never typed: the cell always shows its slot's date.
        const qint32 slot = SlotOfRow(row, true);
        if (slot < 0)
            return;
        cleaned = BirthDateText(TpTabDateNaiss.at(slot), AppProps().NoFormDate);
    } else {
        cleaned = CleanPersCell(column, typed, AppProps().PasSepTel);
    }
    if (CleaningChanged(typed, cleaned)) {
        Fncts::BeepNbT(1);
        setCell(row, column, cleaned);
    }
}

bool LignPers::otherCellKey(int row, int column, const QString& key)
{
    // Returning false leaves the key to the list's own handling; true means it was dealt with
    // here.
    if (column != pers::kBirthDate)
        return false;
    // Escape still ends the edit of the birth-date cell.
    if (key == QString(QChar(27)))
        return false;
    // Only a single character found in kPickerKeys, letter case ignored, opens the picker, and
    // only while modifDateAnniv is set. Any other key beeps once and is swallowed.
    if (key.size() == 1 && kPickerKeys.contains(key, Qt::CaseInsensitive) && modifDateAnniv)
        modifDateAnniv(row, column, list()->mapTo(window(), QPoint(0, 0)).y() - 17);
    else
        Fncts::BeepNbT(1);
    return true;
}

void LignPers::pressedInCell(int row, int column, int, int y)
{
    // The picker opens just above the clicked cell.
    if (column == pers::kBirthDate && modifDateAnniv)
        modifDateAnniv(row, column, QCursor::pos().y() - y - 242);
}

bool LignPers::comparePair(int row1, int row2, int column, int& result)
{
    if (column != pers::kBirthDate)
        return false;
    const QString key1 = BirthDateSortKey(BirthDate(row1)), key2 = BirthDateSortKey(BirthDate(row2));
    // Rows compare by the BirthDateSortKey of their slots' dates rather than by the shown text,
    // whose format depends on NoFormDate.
    result = key1 > key2 ? 1 : (key1 < key2 ? -1 : 0);
    return true;
}

// ---- Buttons ------------------------------------------------------------------------------------

void LignPers::PushButtAddPers_Pressed() { addPressed(); }

int LignPers::addPlainRow()
{
    const int last = rowCount() - 1;
    if (last != -1 && RetLigneVide(last))
        return last;
    const int r = list()->addRow();
    setCell(r, pers::kDateId, QStringLiteral("-1"));
    setCell(r, pers::kSlot, QString::number(appendSlot(QDateTime())));
    return r;
}

void LignPers::beforePaste() { cards::DefPosJMA(AppProps().NoFormDate, false); }

void LignPers::fillPastedRow(int row, bool reused, const QStringList& fields)
{
    const QStringList cells = PastedPersCells(fields, AppProps().PasSepTel);
    for (int c = 0; c <= pers::kLastTyped; ++c)
        setCell(row, c, cells.value(c));
    const QDateTime date = ReadPastedBirthDate(fields.value(pers::kBirthDate), platform::Clock::instance().today());
    // A reused row keeps its slot and only its date changes. A new row, or a reused one whose slot
    // is bad, gets a new slot, and only a new row is marked -1 for having no table slot.
    qint32 slot = reused ? SlotOfRow(row, false) : -1;
    if (slot >= 0) {
        TpTabDateNaiss[slot] = date;
    } else {
        if (!reused)
            setCell(row, pers::kDateId, QStringLiteral("-1"));
        slot = appendSlot(date);
        setCell(row, pers::kSlot, QString::number(slot));
    }
    setCell(row, pers::kBirthDate, BirthDateText(date, AppProps().NoFormDate));
    if (PastedRowChanged(fields, list()->rowTexts(row), pers::kBirthDate + 1))
        Fncts::BeepNbT(1);
}

void LignPers::PushButtDelPers_Pressed()
{
    deletePressed(
        Localisation::Txt_SurEffPers(), false,
        [this](int row) {
            return cell(row, 0) + QLatin1Char(' ') + cell(row, 1) + QLatin1Char(' ') + cell(row, 2);
        },
        [this](int row) {
            // A bad slot stops the deletion of that row: returning false leaves it in the list.
            const qint32 slot = SlotOfRow(row, true);
            if (slot < 0)
                return false;
            // The slot is emptied rather than removed, so the other rows' slot numbers stay right.
            TpTabDateNaiss[slot] = QDateTime();
            qint32 id = -1;
            // Only a row that had a table slot (id 0 or more) records its id in TpDateIdSupp.
            if (ReadRowNumber(cell(row, pers::kDateId), id) && id >= 0)
                TpDateIdSupp.append(id);
            list()->removeRow(row);
            return true;
        });
}

// ---- E-mail -------------------------------------------------------------------------------------

void LignPers::PushButtEnvEmail_Pressed(const LignEts& Ets) { EnvEmail(Ets.cell(0, 0)); }

void LignPers::EnvEmail(const QString& Company)
{
    // answer keeps the last choice made in the invalid-address dialog; it stays 0 while no dialog
    // has come up.
    int answer = 0;
    QStringList recipients;
    for (int r = 0; r < rowCount(); ++r) {
        if (!list()->isRowSelected(r))
            continue;
        // Markers are stripped first; a selected person without an address is skipped with no
        // message.
        const QString address = EmailWithoutMarkers(cell(r, pers::kEmail));
        if (address.isEmpty())
            continue;
        // One address per person: a cell holding a list would break its entry.
        if (Fncts::ValidEmails(address, 1)) {
            recipients << MailRecipient(Company, cell(r, 1), cell(r, 2), address);
            continue;
        }
        Fncts::BeepNbT(1);
        const QString text = Localisation::Txt_EmailPasValide();
        answer = Fncts::MyDialogBox(Fncts::FracTexte(text, 1) + address + Fncts::FracTexte(text, 2), QString(),
                                    Localisation::Btn_Ok(), Localisation::Btn_Annuler(), QString(), 0, window(), true);
        // An answer of 2 stops the whole send, so nothing opens, not even for valid recipients
        // already gathered.
        if (answer == 2)
            return;
    }
    // All gathered recipients go into one mailto address. When none were gathered, the beep comes
    // only if no dialog was shown, for example when no selected row had an address.
    if (!recipients.isEmpty())
        platform::Desktop::instance().openUrl(MailtoUrl(recipients));
    else if (answer == 0)
        Fncts::BeepNbT(1);
}

} // namespace editor
