/*
 * Keeps the brands window's rows and a working copy of the access files, TabTpMarqFich, that each
 * row reaches through its entry index, so a row's file follows it through moves and deletions.
 * Fill builds both from the brand table and a card's brands. The edit, tick, path, add, delete and
 * move handlers change only rows, the working copy and TabMarqSel. Validate turns them back into
 * the table and the list file. NameEdited relies on MemTxtCell, which EditBegins or AddRow sets
 * first, and Fill expects TabMarqSel to be empty.
 */
#include "BrandList.h"

#include "cards/TextFiles.h"
#include "core/DialogBox.h"
#include "core/FileTypes.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/PrefsFolder.h"
#include "core/SoundsT.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace brands {

namespace {

QString eol() { return platform::platformEol(); }

// One beep, then a box with an OK button only.
void notice(const QString& text, QWidget* parent)
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(text, QString(), Localisation::Btn_Ok(), QString(), QString(), 0, parent, true);
}

// Two entries may not share one access file. On Linux two paths that differ
// only in letter case are two files, so both entries keep theirs; where the
// file system ignores letter case they are one file and the later entry loses it.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

} // namespace

void BrandList::Fill(const BrandTable& table, const QString& cardBrands)
{
    const QString head = kErrHead + eol() + QStringLiteral("SelectMarques") + eol();
    // "\n" is not a base label, so a NameEdited call that no EditBegins preceded cleans the name
    // as typed.
    MemTxtCell = QStringLiteral("\n");
    if (!TabMarqSel.isEmpty())
        Fncts::MsgErrInterne(head + QStringLiteral("TabMarqSel should be empty :") + eol() +
                             QStringLiteral("TabMarqSel.LastIndex = ") + QString::number(TabMarqSel.size() - 1));
    TabMarqSel = SplitBrands(cardBrands);
    const qsizetype n = table.TabMarques.size();
    if (!table.consistent())
        Fncts::MsgErrInterne(ArraysText(kErrHead, QStringLiteral("SelectMarques"), kSameCount, n - 1,
                                        table.TabMarqFich.size() - 1,
                                        QStringLiteral("WinMain.TabMarques.LastRowIndex = "),
                                        QStringLiteral(" WinMain.TabMarqFich.LastIndex = ")));
    int base = -1;
    bool brandTicked = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& name = table.TabMarques.at(i);
        BrandRow row;
        // Qualifications can be ticked, but only a ticked brand makes the base row ticked at the
        // end.
        if (TabMarqSel.contains(name, Qt::CaseInsensitive)) {
            row.tick = true;
            if (!IsQualif(name))
                brandTicked = true;
        }
        if (IsBase(name)) {
            if (base != -1)
                Fncts::MsgErrInterne(head + QStringLiteral("There is more than one time '") + kMarqueBase +
                                     QStringLiteral("' !"));
            row.name = BaseLabel();
            base = int(i);
        } else {
            row.name = name;
        }
        // value() gives "" past the end, so a table whose file array is shorter still fills, with
        // the missing entries shown without a file.
        const QString file = table.TabMarqFich.value(i);
        if (!file.isEmpty()) {
            row.path = PathText(file);
            // The chooser's start is the last existing file, or the first missing one when no
            // existing file has been seen.
            if (QFileInfo::exists(file)) {
                TpDerElt = Fncts::GetItemMoT_f(file, false);
            } else {
                row.italic = true;
                if (TpDerElt.isEmpty())
                    TpDerElt = Fncts::GetItemMoT_f(file, false);
            }
        }
        // The entry is the row's index in the working copy; later deletions only clear that slot,
        // so the index stays valid.
        row.entry = int(TabTpMarqFich.size());
        TabTpMarqFich.append(Fncts::GetItemMoT_f(file, false));
        rows.append(row);
        platform::CoopThread::yield();
    }
    if (base == -1)
        Fncts::MsgErrInterne(head + QStringLiteral("There is not '") + kMarqueBase + QStringLiteral("' !"));
    else if (brandTicked)
        rows[base].tick = true;
    // The delete button is usable only when there is a row besides the base row.
    if (LocEnabBoutons)
        LocEnabBoutons(n > 1);
}

void BrandList::TickChanged(int row, bool shift)
{
    if (row < 0 || row >= rows.size())
        return;
    const BrandRow& r = rows.at(row);
    // Ticking the base row alone ticks only it; with Shift it ticks every brand, and unticking it
    // unticks every brand. Qualifications keep their ticks in both cases.
    if (IsBase(r.name)) {
        if (r.tick && !shift)
            return;
        const bool tick = r.tick;
        for (int i = 0; i < rows.size(); ++i)
            if (i != row && !IsQualif(rows.at(i).name))
                rows[i].tick = tick;
    } else if (!IsQualif(r.name) && r.tick) {
        for (BrandRow& b : rows)
            if (IsBase(b.name)) {
                b.tick = true;
                break;
            }
    }
}

bool BrandList::NameEdited(int row)
{
    if (row < 0 || row >= rows.size())
        return false;
    QString& cell = rows[row].name;
    QString kept;
    // An edit that began on the base row cannot rename it: the typed text stays only when it
    // equals the old label, ignoring letter case; otherwise the label comes back.
    if (IsBase(MemTxtCell))
        kept = cell.compare(MemTxtCell, Qt::CaseInsensitive) == 0 ? cell : MemTxtCell;
    else
        kept = CleanTypedName(cell);
    // Unchanged text gives no beep and false.
    if (kept == cell)
        return false;
    Fncts::BeepNbT(1);
    cell = kept;
    return true;
}

void BrandList::PathPressed(int row, bool alt)
{
    if (row < 0 || row >= rows.size())
        return;
    BrandRow& r = rows[row];
    const int g = r.entry;
    if (g < 0 || g >= TabTpMarqFich.size()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, ListboxMarques.CellClick Col 2") + eol() +
                             QStringLiteral("TampNbre is OutOfBound !"));
        return;
    }
    QString& file = TabTpMarqFich[g];
    if (alt) {
        // Alt shows the file only when PasNil_Existe_Alias accepts it, and beeps otherwise.
        if (Fncts::PasNil_Existe_Alias(file, false))
            Fncts::RevealEltFinder(file);
        else
            Fncts::BeepNbT(1);
        return;
    }
    // The chooser opens at the row's file, or at TpDerElt when the row has none.
    const QString chosen = Fncts::MyDialogLoad(file.isEmpty() ? TpDerElt : file, Localisation::Txt_SelectFichier(),
                                               FileTypes::QueText().name, nullptr, true);
    if (!chosen.isEmpty()) {
        // A chosen file also becomes the start for the next row without a file, and the row loses
        // its italics.
        TpDerElt = Fncts::GetItemMoT_f(chosen, false);
        file = Fncts::GetItemMoT_f(chosen, false);
        r.path = PathText(file);
        r.italic = false;
        return;
    }
    // The chooser was cancelled on a row without a file: there is nothing to remove.
    if (file.isEmpty())
        return;
    Fncts::BeepNbT(1);
    const int answer = Fncts::MyDialogBox(Localisation::Txt_SurEffPath(), r.path, Localisation::Btn_NePasSupp(),
                                          Localisation::Btn_Supp(), QString(), 0, parent, true);
    // Only answer 2 clears both the working copy and the shown path; any other answer keeps them.
    if (answer == 2) {
        file.clear();
        r.path.clear();
    }
}

int BrandList::AddRow()
{
    // An empty MemTxtCell is no base label, so the new row's name is cleaned as a typed one.
    MemTxtCell.clear();
    TabTpMarqFich.append(QString());
    BrandRow r;
    r.tick = true;
    r.entry = int(TabTpMarqFich.size() - 1);
    rows.append(r);
    for (BrandRow& b : rows)
        if (IsBase(b.name)) {
            b.tick = true;
            break;
        }
    // Two rows after adding means the list has just gone past the base row alone, so the delete
    // button becomes usable.
    if (rows.size() == 2 && LocEnabBoutons)
        LocEnabBoutons(true);
    return int(rows.size() - 1);
}

void BrandList::DeleteSelected()
{
    constexpr int kNothingSelected = -2, kNothingRemoved = -1;
    int p = kNothingSelected;
    bool removed = false;
    // Walking from the bottom means that removeAt never shifts a row still to be visited. With
    // rows 2 and 4 of six selected, r = 4 sets p to 4, r = 2 lowers it to 3, and new row 3 is old
    // row 5, the one below the last removed.
    for (int r = int(rows.size()) - 1; r >= 0; --r) {
        if (!rows.at(r).selected)
            continue;
        if (p == kNothingSelected)
            p = kNothingRemoved;
        // A selected base row is told about and kept; if it was the only selected row, p stays -1
        // and nothing else happens.
        if (IsBase(rows.at(r).name)) {
            notice(Localisation::Txt_PasSuppMarqBase(), parent);
            continue;
        }
        const int g = rows.at(r).entry;
        if (g >= 0 && g < TabTpMarqFich.size())
            TabTpMarqFich[g].clear(); // keeps its place: the other rows' indexes stay valid
        rows.removeAt(r);
        if (!removed) {
            Fncts::PlayT(Fncts::Whit(), false);
            removed = true;
            p = r;
        } else {
            --p;
        }
    }
    if (p == kNothingSelected) {
        notice(Localisation::Txt_RienSelect(), parent);
        return;
    }
    if (!removed)
        return;
    // std::min covers a removed last row: the new last row is selected.
    if (!rows.isEmpty())
        rows[std::min(p, int(rows.size()) - 1)].selected = true;
    // Only the base row is left, so the delete button is turned off.
    if (rows.size() == 1 && LocEnabBoutons)
        LocEnabBoutons(false);
}

void BrandList::MoveRow(int from, int to)
{
    if (from < 0 || from >= rows.size() || to < 0 || to >= rows.size())
        return;
    // Each row carries its entry index, so a move needs no change to the working copy.
    rows.move(from, to);
}

bool BrandList::Validate(BrandTable& table, const QString& DossBdD)
{
    // The old text is kept so that an unchanged list is not written back; the table is rebuilt
    // from the rows in any case.
    const QString current = table.ListText();
    table.clear();
    TabMarqSel.clear();
    QStringList written, paths;
    QString problems;
    const QString bullet = eol() + QStringLiteral(" • ");
    int tickedBrands = 0;
    for (BrandRow& row : rows) {
        QString name;
        if (IsBase(row.name)) {
            name = kMarqueBase;
        } else {
            name = CleanName(row.name);
            if (name != row.name) {
                Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, PushButtValFerme") + eol() +
                                     QStringLiteral("ListboxMarques not purged in LostFocus !") + eol() +
                                     QLatin1Char('\'') + name + QLatin1Char('\''));
                row.name = name;
            }
        }
        // An empty name drops the row and adds a bullet followed by a TAB to the problems.
        if (name.isEmpty()) {
            problems += bullet + QLatin1Char('\t');
            continue;
        }
        // A name already taken, ignoring letter case, drops the later row and is told.
        if (table.TabMarques.contains(name, Qt::CaseInsensitive)) {
            problems += bullet + name;
            continue;
        }
        // value() gives "" for a row whose entry is -1 or out of range, so such a row keeps no
        // file.
        table.TabMarqFich.append(Fncts::GetItemMoT_f(TabTpMarqFich.value(row.entry), false));
        if (row.tick) {
            TabMarqSel.append(name);
            if (!IsQualif(name))
                ++tickedBrands;
        }
        table.TabMarques.append(name);
        written.append(name == kMarqueBase ? BaseLabel() : name);
        paths.append(row.path);
        platform::CoopThread::yield();
    }
    // A ticked brand needs the base entry among the chosen names, put first.
    if (tickedBrands > 0 && !TabMarqSel.contains(kMarqueBase))
        TabMarqSel.prepend(kMarqueBase);

    // One access file per entry: the base entry keeps a shared one, otherwise
    // the first entry in list order.
    auto loseFile = [&](qsizetype k) {
        paths[k].clear();
        table.TabMarqFich[k].clear();
        problems += bullet + written.at(k);
    };
    // Once entry k has lost its file, the inner loop stops. With A, the base and B sharing one
    // path, A loses it to the base, then B loses it too, so only the base keeps it.
    for (qsizetype k = 0; k + 1 < paths.size(); ++k) {
        for (qsizetype m = k + 1; m < paths.size() && !paths.at(k).isEmpty(); ++m) {
            if (paths.at(m).compare(paths.at(k), kPathCase) != 0)
                continue;
            if (table.TabMarques.at(m) == kMarqueBase)
                loseFile(k);
            else
                loseFile(m);
        }
    }

    QString text;
    for (qsizetype k = 0; k < written.size(); ++k)
        text += LignMarque(written.at(k), paths.at(k));

    if (!problems.isEmpty()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_PbMarques() + problems, QString(), Localisation::Btn_Ok(), QString(),
                           QString(), 0, nullptr, true);
    }
    // Problems are told even when nothing changed; in that case the listener is not called and no
    // file is written.
    if (text == current)
        return false;
    // The owner rebuilds its filter before the list file is written.
    if (table.listChanged)
        table.listChanged();
    const QString folder = cards::VrifCreerSsDoss(DossBdD, cards::kSsDossSettings, false);
    cards::SauvTxt(text, folder, kFichMarques, QString(), true, true);
    return true;
}

} // namespace brands
