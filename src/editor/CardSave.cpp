#include "editor/CardSave.h"

#include "app/App.h"
#include "cards/CardFileText.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/Fncts.h"
#include "editor/CardChecks.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTableView>

#include <dirent.h>
#include <strings.h>

namespace editor {

namespace {

const QString kRevenueSuffix = QStringLiteral("_$.txt");

void tellNameTaken(const QString& name)
{
    const QString t = Localisation::Txt_NomEtsExiste();
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + name + Fncts::FracTexte(t, 2), QString(), Localisation::Btn_Ok(),
                       QString(), QString(), 1, nullptr, true);
}

bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Exactly this entry, letter case counting (a case-insensitive disk answers
// for other spellings too, so the listing decides).
bool entryNamed(const QString& folder, const QString& name)
{
    QDir dir(folder);
    return dir.exists(name) && dir.entryList(QStringList{name}, QDir::AllEntries | QDir::Hidden | QDir::System)
                                   .contains(name);
}

void tellRenameFailed(const QString& from, const QString& to)
{
    const QString t = Localisation::Txt_PbRenomFich();
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + from + Fncts::FracTexte(t, 2) + to + Fncts::FracTexte(t, 3), QString(),
                       Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
}

// Renames the revenue file of the card; true when there was none or it now
// bears the new name.
bool renameRevenue(const QString& db, const QString& oldName, const QString& newName)
{
    const QString folder = QDir(db).filePath(cards::kSsDossChiAff);
    const QString from = oldName + kRevenueSuffix, to = newName + kRevenueSuffix;
    if (!entryNamed(folder, from) || from == to)
        return true;
    if (FileNameTaken(folder, to, from)) {
        Fncts::BeepNbT(1);
        tellRenameFailed(from, to);
        return false;
    }
    cards::RenomFichCA(db, from, to);
    return entryNamed(folder, to) && !entryNamed(folder, from);
}

QString idsText(const QList<qint32>& ids)
{
    QString t;
    for (qint32 id : ids)
        t += QLatin1Char('\t') + QString::number(id);
    return t;
}

void refreshRow(mainwin::WinMain& M, qint32 n, bool isNew, bool selectRow)
{
    // A new card has no row yet: no need to look for one.
    int row = isNew ? -1 : ShowCardRow(M, n, selectRow);
    if (row >= 0) {
        M.ModifLignCP(false, row, n);
        return;
    }
    row = M.listModel().LastIndex() + 1;
    M.ModifLignCP(true, row, n);
    const int count = M.listModel().LastIndex() + 1;
    if (count != row + 1)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, FermFiche") + platform::platformEol() +
                             QStringLiteral("They should be equal :") + platform::platformEol() +
                             QStringLiteral("NoLignListCP + 1 = ") + QString::number(row + 1) +
                             platform::platformEol() + QStringLiteral("ListboxFichCP.RowCount = ") +
                             QString::number(count));
    if (selectRow)
        M.listSelection().SelectOnly(M.listModel().LastIndex());
    M.AffNbFiches(count);
    if (row == 0) {
        if (App* a = App::instance())
            a->EnableMenuBoutons(false);
        else
            M.EnableButtons(false);
    }
}

} // namespace

int ShowCardRow(mainwin::WinMain& M, qint32 Card, bool Select)
{
    // Every row of the list bears its card number in the one plain form of
    // NumberForm: comparing texts spares reading 100,000 numbers.
    const mainwin::CardListModel& model = M.listModel();
    const QString number = mainwin::NumberForm(Card);
    // The card saved is most often the list's current row (opening a card
    // from the list makes it so): only otherwise is every row looked at.
    const int current = M.ListboxFichCP() ? M.ListboxFichCP()->currentIndex().row() : -1;
    int row = current >= 0 && model.Cell(current, mainwin::CardListModel::kCardColumn) == number ? current : -1;
    for (int r = 0; r <= model.LastIndex() && row < 0; ++r)
        if (model.Cell(r, mainwin::CardListModel::kCardColumn) == number)
            row = r;
    if (Select)
        M.listSelection().SelectOnly(row);
    return row;
}

bool FileNameTaken(const QString& Folder, const QString& FileName, const QString& Except)
{
    const QByteArray want = QFile::encodeName(FileName);
    const QByteArray except = QFile::encodeName(Except);
    DIR* dir = ::opendir(QFile::encodeName(Folder).constData());
    if (!dir)
        return false;
    bool taken = false;
    // The names this program forms are ASCII; others are compared as Qt folds them.
    const bool ascii = !std::any_of(want.begin(), want.end(), [](char c) { return (unsigned char)c >= 0x80; });
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::strlen(e->d_name);
        if (ascii && len != size_t(want.size()))
            continue;
        if (except == e->d_name)
            continue;
        const bool same = ascii ? ::strncasecmp(e->d_name, want.constData(), len) == 0
                                : QFile::decodeName(e->d_name).compare(FileName, Qt::CaseInsensitive) == 0;
        if (same) {
            taken = true;
            break;
        }
    }
    ::closedir(dir);
    return taken;
}

CommitResult CommitCard(mainwin::WinMain& M, CardCommit C, bool SelectRow, CommitTimes* Times)
{
    QElapsedTimer clock;
    clock.start();
    const auto lap = [&](double CommitTimes::*part) {
        if (Times)
            Times->*part = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
    };
    CommitResult r;
    cards::CardTable& T = M.T;
    const QString db = AppProps().DossBdD;
    const bool isNew = C.card < 0;
    if (!isNew && C.card > T.FinFiches) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, CommitCard") + platform::platformEol() +
                             QStringLiteral("n = ") + QString::number(C.card));
        return r;
    }
    if (!plainName(C.name)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_NomEtsVide(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                           nullptr, true);
        return r;
    }
    // A card that keeps its name takes nobody's: only a new name is looked for.
    if ((isNew || T.CP_NomFich.at(C.card) != C.name) &&
        CardNamedLike(C.name, T.CP_NomFich, isNew ? -1 : C.card) >= 0) {
        tellNameTaken(C.name);
        return r;
    }
    if (!Fncts::PasNil_Existe_Alias(db, true)) {
        // The text layer tells of the missing folder.
        cards::SauvTxt(QString(), db, QString(), QString(), true, false);
        return r;
    }

    const QString oldName = isNew ? QString() : T.CP_NomFich.at(C.card);
    const QString oldFile = isNew ? QString() : T.CardFileName(oldName);
    QString name = C.name;
    const bool rename = !isNew && oldName != name;
    QString newFile = isNew || rename ? name + QStringLiteral(".txt") : oldFile;
    if ((isNew || rename) && FileNameTaken(db, newFile, oldFile)) {
        tellNameTaken(name);
        return r;
    }

    C.values.modified = platform::Clock::instance().now();
    const QString text = cards::CardFileTextOf(C.values);

    // The revenue table goes first: a card renamed without it would leave it
    // to whichever card takes the old name next.
    bool revenueMoved = false;
    if (rename) {
        if (renameRevenue(db, oldName, name)) {
            revenueMoved = entryNamed(QDir(db).filePath(cards::kSsDossChiAff), name + kRevenueSuffix);
        } else {
            r.renameFailed = true;
            name = oldName;
            newFile = oldFile;
        }
    }
    bool written = false;
    int error = 0;
    const bool renamed = cards::SauvTxt(text, db, isNew ? newFile : oldFile, isNew ? QString() : newFile,
                                        C.tellWriteFailure, true, &written, &error);
    if (!written) {
        if (revenueMoved)
            cards::RenomFichCA(db, C.name + kRevenueSuffix, oldName + kRevenueSuffix);
        r.writeFailed = true;
        r.writeError = error;
        return r;
    }
    if (!isNew && newFile != oldFile && !renamed) {
        // The text is in the old file, which kept its name: so does the card.
        // The text layer told of it only when it tells of failed writes.
        if (!C.tellWriteFailure)
            tellRenameFailed(oldFile, newFile);
        r.renameFailed = true;
        if (revenueMoved)
            cards::RenomFichCA(db, C.name + kRevenueSuffix, oldName + kRevenueSuffix);
        name = oldName;
    }

    lap(&CommitTimes::write);
    // The file holds the card: the table follows. Its arrays are checked; the
    // birth-date slots are kept balanced right here (persons kept, made and
    // given up), so the walk over every card's persons that the load does is
    // not repeated at each save.
    qint32 n = C.card;
    if (isNew) {
        const qint32 firstSlot = qint32(T.TabDateNaiss.size());
        T.AppendCard(name, C.values);
        n = T.FinFiches;
        for (qsizetype k = 0; k < qsizetype(C.values.births.size()); ++k)
            r.personIds.append(firstSlot + qint32(k));
        T.CtrlNbFiches(QStringLiteral("VrifModifFiche Nouv"), false);
    } else {
        cards::ParsedCard& v = C.values;
        const QList<qint32> before = CardPersonIds(T, n);
        for (qsizetype k = 0; k < qsizetype(v.births.size()); ++k) {
            qint32 id = C.personIds.value(k, -1);
            if (id < 0 || id >= T.TabDateNaiss.size()) {
                T.TabDateNaiss.append(v.births[size_t(k)]);
                id = qint32(T.TabDateNaiss.size() - 1);
            } else {
                T.TabDateNaiss[id] = v.births[size_t(k)];
            }
            r.personIds.append(id);
        }
        // The slots of the persons who left the card are given up, and only those.
        const QSet<qint32> kept(r.personIds.begin(), r.personIds.end());
        for (qint32 id : before)
            if (id >= 0 && id < T.TabDateNaiss.size() && !kept.contains(id)) {
                T.TabDateNaiss[id] = QDateTime();
                ++T.NbDateNaissSupp;
            }
        T.CardFileWritten(n);
        T.RenameCard(n, name);
        T.CP_DateModif[n] = v.modified;
        T.SetCodes(n, v.codeClient, v.accesId);
        T.CP_Type[n] = v.type;
        T.CP_Rang[n] = v.rang;
        T.CP_SiteWeb[n] = v.siteWeb;
        T.CP_AccesCd[n] = v.accesCd;
        T.CP_NoFormDate[n] = v.order;
        T.CP_Marque[n] = v.marque;
        QList<QString>* ets[7] = {&T.CPEtsNom,   &T.CPEtsRue,  &T.CPEtsRuZip, &T.CPEtsCodePost,
                                  &T.CPEtsVille, &T.CPEtsPays, &T.CPEtsGps};
        for (int i = 0; i < 7; ++i)
            (*ets[i])[n] = v.ets[i];
        QList<QString>* pers[6] = {&T.CPPersFnct, &T.CPPersPrenom, &T.CPPersNom,
                                   &T.CPPersTel,  &T.CPPersPort,   &T.CPPersEmail};
        for (int i = 0; i < 6; ++i)
            (*pers[i])[n] = v.pers[i];
        T.CPPersDateId[n] = idsText(r.personIds);
        T.CP_Note[n] = v.note;
        T.CP_Rapport[n] = v.rapport;
        T.CP_ChiAff[n] = v.chiAff;
        T.CtrlNbFiches(QStringLiteral("VrifModifFiche Modif"), false);
    }
    T.RefreshSearchText(n);
    lap(&CommitTimes::table);
    refreshRow(M, n, isNew, SelectRow);
    lap(&CommitTimes::listRow);

    r.ok = true;
    r.card = n;
    r.name = name;
    return r;
}

} // namespace editor
