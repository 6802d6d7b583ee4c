/*
 * Takes cards out of the main window's list. SuppFiche moves one card's card file, then its
 * revenue file, into the trash folder under stamped names (or removes them when Delete is set),
 * and forgets the card only once those steps allow it; MoveIntoFolder is the non-replacing move it
 * relies on. SuppLignCP runs over the selected rows, either through DeletionWalk calling SuppFiche
 * per card or by only dropping rows from the list. While the current card's row is being removed,
 * WinMain's NoFiche holds -2; at the end it becomes the card of the newly selected row, or -1 when
 * no row is left.
 */
#include "CardDeletion.h"

#include "TrashFiles.h"
#include "TrashNames.h"
#include "WinFhSupp.h"
#include "agenda/Agenda.h"
#include "app/App.h"
#include "cards/InternalReport.h"
#include "cards/TextFiles.h"
#include "core/DeletionWalk.h"
#include "core/Fncts.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace trash {

namespace {

const QString kTxt = QStringLiteral(".txt");

// The message is pieces 1 and 2 of text around fileName; piece 3 and second are added only when
// second is not null, so callers that omit second get a two-piece message.
void tellFile(const QString& text, const QString& fileName, const QString& second = QString(),
              const QString& why = QString())
{
    Fncts::BeepNbT(1);
    QString message = Fncts::FracTexte(text, 1) + fileName + Fncts::FracTexte(text, 2);
    if (!second.isNull())
        message += second + Fncts::FracTexte(text, 3);
    Fncts::MyDialogBox(message, why, Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
}

// Why card Name stays in the database after one of its files could not take
// its trash name TrashPath: the file named may be another card's (a card
// "X_$" and the revenue file of "X" share a name), so the card is named, and
// the file already in the trash when there is one (the same names deleted
// within one second).
QString whyCardStays(const QString& Name, const QString& TrashPath)
{
    QString why = QStringLiteral("La fiche “%1” reste dans la base de données.").arg(Name);
    if (cards::EntryExists(TrashPath))
        why += QStringLiteral(" Le sous-dossier corbeille contient déjà un fichier “%1” : supprimez-la de nouveau "
                              "dans un instant.")
                   .arg(QFileInfo(TrashPath).fileName());
    return why;
}

// The file's modification time becomes the moment of its deletion; a failure
// leaves its old date, which only changes its place in the window.
void setModified(const QString& path, const QDateTime& when)
{
    // Both the access and the modification time get the same whole second; AT_SYMLINK_NOFOLLOW
    // sets the times of a link itself rather than of its target.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(when.toSecsSinceEpoch());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// The card table, the list's card numbers and the events after card Card has left.
void forgetCard(mainwin::WinMain& w, qint32 Card)
{
    w.T.RemoveCard(Card);
    mainwin::CardListModel& list = w.listModel();
    // Every card numbered above the removed one shows one less, so the numbers keep matching the
    // table; for example, removing card 5 turns a row showing 7 into 6.
    for (int r = 0; r <= list.LastIndex(); ++r) {
        const int c = list.CardOfRow(r);
        if (c > Card)
            list.SetCell(r, mainwin::CardListModel::kCardColumn, mainwin::NumberForm(c - 1));
    }
    agenda::CardRemoved(w, Card);
}

} // namespace

bool MoveIntoFolder(const QString& From, const QString& To, const QString& Name)
{
    const QString target = QDir(To).filePath(Name);
    // A rename that reports success but leaves the file under both names, or under neither, still
    // counts as a failed move.
    return cards::RenameNoReplace(From, target) && cards::EntryExists(target) && !cards::EntryExists(From);
}

bool SuppFiche(mainwin::WinMain& w, const QString& Name, qint32 Card, bool Delete)
{
    const QString db = AppProps().DossBdD;
    if (!Fncts::PasNil_Existe_Alias(db, true)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                           nullptr, true);
        return false;
    }
    const QString cardPath = QDir(db).filePath(w.T.CardFileName(Name));
    const bool cardThere = cards::EntryExists(cardPath);
    const QString chiAff = QDir(db).filePath(cards::kSsDossChiAff);
    const QString revenueName = Name + QStringLiteral("_$") + kTxt;
    const QString revenuePath = QDir(chiAff).filePath(revenueName);
    const bool revenueThere = cards::IsRealFolder(chiAff) && cards::EntryExists(revenuePath);

    if (Delete) {
        // A card file that cannot be removed keeps its card; one that is
        // already gone has nothing left to keep.
        if (!cardThere || Fncts::RemoveFileOrFolder(cardPath, false)) {
            tellFile(Localisation::Txt_PbEffFich(), w.T.CardFileName(Name));
            if (cardThere)
                return false;
        }
        // A revenue file that cannot be removed is only reported; it does not keep the card.
        if (revenueThere && Fncts::RemoveFileOrFolder(revenuePath, false))
            tellFile(Localisation::Txt_PbEffFich(), revenueName);
        forgetCard(w, Card);
        return true;
    }

    const QString trashFolder = cards::VrifCreerSsDoss(db, cards::kSsDossTrash, true);
    const QDateTime when = platform::Clock::instance().now();
    const QString stamp = TrashStamp(when);
    // A stamp of any length other than 22 is reported as an internal error, but the move still
    // goes ahead with it.
    if (stamp.size() != 22)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, SuppFiche") + platform::platformEol() +
                             QStringLiteral("TpTxtIndex.Length = ") + QString::number(stamp.size()) +
                             QStringLiteral(" and should be 22"));
    // The card file goes first, in one move straight to its trash name: until
    // it lies there, the card stays in the table and its files where they are.
    const QString cardTrashName = NomFichCorb(Name, stamp);
    const QString cardTrashPath = QDir(trashFolder).filePath(cardTrashName);
    // A card file never lies in the trash without the mark its name needs:
    // the mark goes first, and goes again when the card file stays.
    const QString mark = cardThere && !trashFolder.isEmpty() && NeedsCardMark(Name)
                             ? QDir(trashFolder).filePath(CardMarkName(cardTrashName))
                             : QString();
    // A mark that already exists is neither rewritten nor later dropped, because markWritten stays
    // false for it.
    const bool markWritten = !mark.isEmpty() && !cards::EntryExists(mark) && WriteNewFile(mark, QByteArray());
    if (markWritten)
        FileStepDone(QStringLiteral("card mark written"));
    // The card may move when no mark is needed, when this call wrote the mark, or when a regular
    // file already stands under the mark's name.
    const bool marked = mark.isEmpty() || markWritten || cards::IsRegularEntry(mark);
    // Only a mark written by this call is removed, so a mark left by an earlier deletion survives
    // a failed move.
    const auto dropMark = [&] {
        if (markWritten && QFile::remove(mark))
            FileStepDone(QStringLiteral("card mark removed"));
    };
    if (cardThere) {
        // An empty trashFolder means the trash subfolder could not be found or created.
        if (trashFolder.isEmpty() || !marked || !MoveIntoFolder(cardPath, trashFolder, cardTrashName)) {
            dropMark();
            tellFile(Localisation::Txt_PbDeplFich(), w.T.CardFileName(Name), cards::kSsDossTrash,
                     whyCardStays(Name, cardTrashPath));
            return false;
        }
        FileStepDone(QStringLiteral("card file moved into the trash"));
        setModified(cardTrashPath, when);
    } else {
        tellFile(Localisation::Txt_PbDeplFich(), w.T.CardFileName(Name), cards::kSsDossTrash);
    }
    if (revenueThere) {
        const QString revenueTrashName = NomFichCorb(Name + QStringLiteral("_$"), stamp);
        const QString revenueTrashPath = QDir(trashFolder).filePath(revenueTrashName);
        if (!trashFolder.isEmpty() && MoveIntoFolder(revenuePath, trashFolder, revenueTrashName)) {
            FileStepDone(QStringLiteral("revenue file moved into the trash"));
            setModified(revenueTrashPath, when);
        } else {
            // Both files or neither: the card file comes back to its card.
            const bool back = cardThere && MoveIntoFolder(cardTrashPath, db, QFileInfo(cardPath).fileName());
            if (back)
                FileStepDone(QStringLiteral("card file moved back"));
            tellFile(Localisation::Txt_PbDeplFich(), revenueName, cards::kSsDossTrash,
                     back ? whyCardStays(Name, revenueTrashPath) : QString());
            if (back) {
                dropMark();
                return false;
            }
        }
    }
    // The trash window learns of the new file only when it is open.
    if (cardThere)
        if (WinFhSupp* win = WinFhSupp::instance())
            win->AjoutFichSupp(cardTrashPath);
    forgetCard(w, Card);
    return true;
}

void SuppLignCP(mainwin::WinMain& w, bool DeleteCards)
{
    // A true result from the editor's FermFiche, or a refused revenue save, stops the command
    // before any row is touched.
    if (w.editorPort.isOpen() && w.editorPort.FermFiche(false, true))
        return;
    if (!w.revenuePort.saveBeforeGoingOn())
        return;

    mainwin::CardListModel& list = w.listModel();
    mainwin::CardListSelection& selection = w.listSelection();
    int lastActed = -1;
    bool anyActed = false;
    bool anySelected = false;
    const auto takeRow = [&](int n) {
        list.RemoveRow(n);
        w.AffNbFiches(list.LastIndex() + 1);
        lastActed = n;
        anyActed = true;
    };

    if (DeleteCards) {
        bool alt = false;
        Fncts::DeletionWalkSpec spec;
        spec.rowCount = list.LastIndex() + 1;
        spec.parent = &w;
        spec.isSelected = [&](int n) { return selection.IsSelected(n); };
        spec.questionFor = [&](int n) {
            const QString q = Localisation::Txt_SurEffFich();
            return Fncts::FracTexte(q, 1) + w.T.CP_NomFich.value(list.CardOfRow(n)) + Fncts::FracTexte(q, 2) +
                   cards::kSsDossTrash + Fncts::FracTexte(q, 3);
        };
        spec.explanation = [&](int n) {
            return list.Cell(n, 2) + QLatin1Char(' ') + list.Cell(n, 3) + QLatin1Char(' ') + list.Cell(n, 4);
        };
        spec.answered = [&](int) { alt = platform::Keys::instance().alt(); };
        spec.deleteRow = [&](int n) {
            // A row whose card number lies outside 0..FinFiches stays in the list.
            const qint32 card = list.CardOfRow(n);
            if (card < 0 || card > w.T.FinFiches)
                return false;
            // The current card is marked -2 for the time of its deletion; if SuppFiche refuses,
            // the previous number comes back.
            const qint32 open = w.NoFiche;
            if (card == w.NoFiche)
                w.NoFiche = -2;
            if (!SuppFiche(w, w.T.CP_NomFich.at(card), card, alt)) {
                w.NoFiche = open;
                return false;
            }
            takeRow(n);
            // The count check runs once per deleted card without its final flag; the call after
            // the walk passes true once.
            w.T.CtrlNbFiches(QStringLiteral("PushButtDelFichCP"), false);
            return true;
        };
        const Fncts::DeletionWalkResult walk = Fncts::DeletionWalk(spec);
        if (!walk.anySelected)
            return;
        anySelected = true;
    } else {
        bool quiet = false;
        // The walk goes from the last row backwards, so removing row n never shifts a selected row
        // that has not been visited yet.
        for (int n = list.LastIndex(); n >= 0; --n) {
            if (!selection.IsSelected(n))
                continue;
            anySelected = true;
            if (list.CardOfRow(n) == w.NoFiche)
                w.NoFiche = -2;
            takeRow(n);
            // The sound plays for the first removed row only.
            if (!quiet)
                Fncts::PlayT(Fncts::Whit(), false);
            quiet = true;
        }
        if (!anySelected) {
            Fncts::BeepNbT(1);
            Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(),
                               0, &w, true);
            return;
        }
    }

    w.T.CtrlNbFiches(QStringLiteral("PushButtDelFichCP"), true);
    // The row to select is the last removed index, clamped to the rows that remain. For example,
    // with rows 0..4, removing row 4 gives min(4, 3) = 3.
    const int row = anyActed ? qMin(lastActed, list.LastIndex()) : -1;
    if (row >= 0) {
        selection.SetSelected(row, true);
        // A current card that was removed becomes the card of the newly selected row; with no row
        // left it becomes -1.
        if (w.NoFiche == -2)
            w.NoFiche = list.CardOfRow(row);
    } else if (w.NoFiche == -2) {
        w.NoFiche = -1;
    }
    // Open windows rebuild from the new current card, since the card they showed may be gone.
    if (w.editorPort.isOpen())
        w.editorPort.InitFiche(true, false);
    if (w.revenuePort.isOpen())
        w.revenuePort.FaireListeChiAff(true, false);
    // Menus are re-enabled only when at least one row actually left the list.
    if (anyActed)
        EnableMenus(w);
}

} // namespace trash
