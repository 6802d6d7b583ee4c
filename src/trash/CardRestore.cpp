#include "CardRestore.h"

#include "CardDeletion.h"
#include "TrashFiles.h"
#include "TrashNames.h"
#include "WinFhSupp.h"
#include "app/App.h"
#include "cards/CardReader.h"
#include "cards/CardTable.h"
#include "cards/TextColumn.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/Fncts.h"
#include "editor/CardChecks.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cerrno>


namespace trash {

namespace {

const QString kTxt = QStringLiteral(".txt");
const QString kRevTxt = QStringLiteral("_$.txt");

// One beep and "Problème lors de la récupération du fichier.", with the
// advice to look for the card when files may have moved.
void tellFailure(const QString& Second)
{
    Fncts::BeepNbT(1);
    QString message = Localisation::Txt_PbRecupFiche();
    if (!Second.isEmpty())
        message += platform::platformEol() + Second;
    Fncts::MyDialogBox(message, QString(), Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
}

// A restore takes its file out of the trash once it is in the database, and
// then what lies beside it for it: its mark, and the restore's note last, so
// that the note is there as long as the file is.
void takeOutOfTrash(const QString& File)
{
    if (!Fncts::RemoveFileOrFolder(File, false)) {
        FileStepDone(QStringLiteral("trashed file removed"));
        const QFileInfo fi(File);
        if (QFile::remove(fi.dir().filePath(CardMarkName(fi.fileName()))))
            FileStepDone(QStringLiteral("card mark removed"));
        if (RemoveRestoreNotes(fi.absolutePath(), fi.fileName()))
            FileStepDone(QStringLiteral("restore note removed"));
        return;
    }
    const QString t = Localisation::Txt_PbEffFich();
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + QFileInfo(File).fileName() + Fncts::FracTexte(t, 2), QString(),
                       Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
}

} // namespace

QByteArray WithNumberedValues(const QByteArray& CardBytes, const QString& Code, const QString& AccessId)
{
    QByteArray text = CardBytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // Field 2 of header line idx, as the card reader splits it: [start, end).
    const auto field = [&text](int idx, qsizetype& start, qsizetype& end) {
        qsizetype from = 0;
        for (int i = 0; i < idx; ++i) {
            const qsizetype lf = text.indexOf('\n', from);
            if (lf < 0)
                return false;
            from = lf + 1;
        }
        qsizetype lineEnd = text.indexOf('\n', from);
        if (lineEnd < 0)
            lineEnd = text.size();
        size_t s = 0, e = 0;
        if (!cards::CardLineField(std::string_view(text.constData() + from, size_t(lineEnd - from)), 2, s, e))
            return false;
        start = from + qsizetype(s);
        end = from + qsizetype(e);
        return true;
    };
    qsizetype start = 0, end = 0;
    // The access line comes after the code line: it is changed first, so that
    // the code line's place still holds.
    if (!AccessId.isNull() && field(3, start, end)) {
        const qsizetype colon = text.indexOf(':', start);
        if (colon >= 0 && colon < end)
            text.replace(start, colon - start, cards::TextColumn::encode(AccessId));
    }
    if (!Code.isNull() && field(0, start, end))
        text.replace(start, end - start, cards::TextColumn::encode(Code));
    return text;
}

CommitResult CommitRestoredCard(cards::CardTable& T, const QString& DossBdD, const QString& Name,
                                cards::ParsedCard& Card, const QByteArray& CardBytes,
                                const std::function<bool(const QByteArray&)>& BeforeWrite)
{
    CommitResult r;
    const QString path = QDir(DossBdD).filePath(Name + kTxt);
    if (!RestorableName(Name) || cards::EntryExists(path)) {
        r.error = EEXIST;
        return r;
    }
    // Two cards sharing a client code or an access identifier would share a
    // web login: the card window's own numbering, which stays within the
    // field's length. An access value the reader could not split (":") is
    // no identifier, and a number could not be read back from its line.
    const QString code = editor::UniqueCode(Card.codeClient, T.CP_CodeClient, T.CodeClientIndex(), -1);
    const QString access = Card.accesId == QLatin1String(":")
                               ? Card.accesId
                               : editor::UniqueCode(Card.accesId, T.CP_AccesId, T.AccesIdIndex(), -1);
    r.codeNumbered = code != Card.codeClient;
    r.accessNumbered = access != Card.accesId;
    const QByteArray bytes =
        r.codeNumbered || r.accessNumbered
            ? WithNumberedValues(CardBytes, r.codeNumbered ? code : QString(), r.accessNumbered ? access : QString())
            : CardBytes;
    if ((BeforeWrite && !BeforeWrite(bytes)) || !WriteNewFile(path, bytes, &r.error))
        return r;
    FileStepDone(QStringLiteral("card file written"));
    Card.codeClient = code;
    Card.accesId = access;
    const QDateTime modified = QFileInfo(path).lastModified();
    if (modified.isValid())
        Card.modified = modified;
    T.AppendCard(Name, Card);
    r.card = T.FinFiches;
    T.RefreshSearchText(r.card);
    return r;
}

namespace {

// The card named Name; -1 when none. Card names are unique in any letter
// case, as their files are.
qint32 cardNamed(const cards::CardTable& T, const QString& Name)
{
    for (qint32 i = 0; i < T.CP_NomFich.size(); ++i)
        if (T.CP_NomFich.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Card's table is now the file at Path: the table, its list row and the open
// revenue window show it.
void holdTable(mainwin::WinMain& w, qint32 Card, const QString& Path)
{
    QString text = cards::LireTxt(Path);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    w.T.CP_ChiAff[Card] = text;
    if (const int row = w.ChLignListBoxCP(Card, false); row >= 0)
        w.ModifLignCP(false, row, Card);
    if (w.revenuePort.isOpen() && w.NoFiche == Card)
        w.revenuePort.FaireListeChiAff(true, false);
}

// Card comes forward: it becomes the current card, its row (added at the end
// when the list does not show it) the only selected one, and the open windows
// show it.
void showRestored(mainwin::WinMain& w, qint32 Card)
{
    w.NoFiche = Card;
    mainwin::CardListModel& list = w.listModel();
    if (w.ChLignListBoxCP(Card, true) < 0) {
        const int r = list.LastIndex() + 1;
        w.ModifLignCP(true, r, Card);
        if (list.LastIndex() + 1 != r + 1) {
            const QString eol = platform::platformEol();
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol +
                                 QStringLiteral("RecupFiche") + eol + QStringLiteral("They should be equal :") + eol +
                                 QStringLiteral("NoLignListCP + 1 = ") + QString::number(r + 1) + eol +
                                 QStringLiteral("ListboxFichCP.RowCount = ") + QString::number(list.LastIndex() + 1));
        }
        w.listSelection().SelectOnly(r);
        w.AffNbFiches(r + 1);
        if (r == 0)
            EnableMenus(w);
    }
    if (w.editorPort.isOpen())
        w.editorPort.InitFiche(true, true);
    if (w.revenuePort.isOpen())
        w.revenuePort.FaireListeChiAff(true, false);
    if (w.eventsPort.isOpen())
        w.eventsPort.FaireListeEvnts(false);
}

// The card file CardFile (with its revenue file RevenueFile, "" for none) as
// the card reader reads it.
cards::ParsedCard readCardFile(const QString& CardFile, const QString& RevenueFile)
{
    cards::ParsedCard card;
    cards::ReaderContext ctx;
    const QByteArray nativeCard = QFile::encodeName(CardFile);
    const QByteArray nativeRevenue = QFile::encodeName(RevenueFile);
    cards::ParseCardFile(nativeCard.constData(), RevenueFile.isEmpty() ? nullptr : nativeRevenue.constData(),
                         cards::CardTable::SepSections().toUtf8(), ctx, card, true);
    return card;
}

// The card that the restore which wrote Note entered: the card the note
// names, while its file still holds the bytes that restore wrote; -1 when
// none (it was cut before, or the card was changed or replaced since).
qint32 NotedRestore(const cards::CardTable& T, const QString& db, const RestoreNote& Note)
{
    const qint32 card = cardNamed(T, Note.cardName);
    QByteArray entered;
    if (card < 0 || !Fncts::ReadRegularFile(QDir(db).filePath(T.CardFileName(T.CP_NomFich.at(card))), entered,
                                            cards::kMaxTextFileBytes))
        return -1;
    return RestoreNoteDigest(entered) == Note.digest ? card : -1;
}

// A trash from before the restore notes: a restore cut short once its card
// was entered left the trashed files behind, and the card it entered from
// Trashed (the bytes of the trashed card file, which read as Card) is guessed.
// It bears one of the names the free-name search gives for Base (Base, then
// Base " ~1"…), any of them since another card may have given its name up,
// and its file holds what that restore wrote: those bytes, or those bytes
// with the client code and the access identifier it numbered. A value counts
// as numbered only while another card holds the plain one, as it did when the
// restore numbered it; otherwise the card is another card. -1 when none.
qint32 EarlierRestore(const cards::CardTable& T, const QString& db, const QString& Base, const QByteArray& Trashed,
                      const cards::ParsedCard& Card)
{
    const auto restoreValue = [&](qint32 card, const QList<QString>& column, const cards::CodeIndex& index,
                                  const QString& trashed) {
        const QString& value = column.at(card);
        return value == trashed || (editor::SameOrNumberedCode(value, trashed) &&
                                    editor::UniqueCode(trashed, column, index, card) != trashed);
    };
    // Card when a restore of Trashed entered it.
    const auto enteredFromTrashed = [&](qint32 card) {
        QByteArray entered;
        if (!Fncts::ReadRegularFile(QDir(db).filePath(T.CardFileName(T.CP_NomFich.at(card))), entered,
                                    cards::kMaxTextFileBytes))
            return false;
        if (!restoreValue(card, T.CP_CodeClient, T.CodeClientIndex(), Card.codeClient) ||
            !restoreValue(card, T.CP_AccesId, T.AccesIdIndex(), Card.accesId))
            return false;
        const QString code = T.CP_CodeClient.at(card), access = T.CP_AccesId.at(card);
        const bool codeNumbered = code != Card.codeClient, accessNumbered = access != Card.accesId;
        const QByteArray written = codeNumbered || accessNumbered
                                       ? WithNumberedValues(Trashed, codeNumbered ? code : QString(),
                                                            accessNumbered ? access : QString())
                                       : Trashed;
        return entered == written;
    };
    // The cards of those names, in the order the free-name search gives them.
    QMap<int, qint32> named;
    for (qint32 i = 0; i < T.CP_NomFich.size(); ++i)
        if (const int n = FreeNameNumber(Base, T.CP_NomFich.at(i)); n >= 0)
            named.insert(n, i);
    for (const qint32 card : std::as_const(named))
        if (enteredFromTrashed(card))
            return card;
    return -1;
}

// The card file CardFile (with the revenue file RevenueFile, "" for none)
// read and entered as card Name; a failure is told (card -1).
CommitResult enterCardFile(cards::CardTable& T, const QString& db, const QString& Name, const QString& CardFile,
                           const QString& RevenueFile, const std::function<bool(const QByteArray&)>& BeforeWrite)
{
    cards::ParsedCard card = readCardFile(CardFile, RevenueFile);
    QByteArray bytes;
    if (card.damaged || !Fncts::ReadRegularFile(CardFile, bytes, cards::kMaxTextFileBytes)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_PbRecupFiche(),
                           QStringLiteral("Ce fichier n'a pas pu être lu en entier (fichier illisible ou caractères "
                                          "invalides) : il reste où il est, rien n'a été récupéré.") +
                               platform::platformEol() + CardFile,
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
        return {};
    }
    const CommitResult entered = CommitRestoredCard(T, db, Name, card, bytes, BeforeWrite);
    if (entered.card < 0)
        tellFailure(cards::WriteFailureCause(db, QString(), Name + kTxt, entered.error));
    return entered;
}

// A trashed revenue file whose card file is gone goes back as the revenue
// table of the card of its name, when that card has none; it never becomes a
// card. True when it is the card's table now.
bool RestoreRevenueAlone(mainwin::WinMain& w, const QString& db, const QString& File, const QString& CardName,
                         bool move)
{
    const qint32 card = cardNamed(w.T, CardName);
    const QString chiAffFolder = QDir(db).filePath(cards::kSsDossChiAff);
    const QString own = card < 0 ? QString() : QDir(chiAffFolder).filePath(w.T.CP_NomFich.at(card) + kRevTxt);
    if (card < 0) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_PbRecupFiche(),
                           QStringLiteral("Ce fichier est le tableau de chiffre d'affaires de la fiche “%1”, qui n'est "
                                          "pas dans la base de données : restaurez ou créez d'abord cette fiche. Le "
                                          "fichier reste où il est.")
                               .arg(CardName),
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
        return false;
    }
    // The card's own table is replaced only when the user says so, and then
    // goes into the trash, where it can come back in the same way.
    QString replaced;
    if (cards::EntryExists(own)) {
        if (Fncts::MyDialogBox(
                QStringLiteral("La fiche “%1” a déjà un tableau de chiffre d'affaires.").arg(w.T.CP_NomFich.at(card)),
                QStringLiteral("Le remplacer par celui de ce fichier ? Le tableau actuel sera mis dans le "
                               "sous-dossier corbeille “%1”.")
                    .arg(cards::kSsDossTrash),
                QStringLiteral("Remplacer"), Localisation::Btn_Annuler(), QString(), 1, nullptr, true) != 1)
            return false;
        const QString trashFolder = cards::VrifCreerSsDoss(db, cards::kSsDossTrash, true);
        const QDateTime when = platform::Clock::instance().now();
        const QString name = NomFichCorb(w.T.CP_NomFich.at(card) + QStringLiteral("_$"), TrashStamp(when));
        if (!cards::IsRegularEntry(own) || trashFolder.isEmpty() || !MoveIntoFolder(own, trashFolder, name)) {
            tellFailure(QString());
            return false;
        }
        replaced = QDir(trashFolder).filePath(name);
    }
    const QString chiAff = cards::VrifCreerSsDoss(db, cards::kSsDossChiAff, true);
    int error = 0;
    const bool copied = !chiAff.isEmpty() && CopyWhole(File, own, &error);
    if (!copied && !replaced.isEmpty() && MoveIntoFolder(replaced, chiAffFolder, QFileInfo(own).fileName()))
        replaced.clear();
    if (!replaced.isEmpty())
        if (WinFhSupp* win = WinFhSupp::instance())
            win->AjoutFichSupp(replaced);
    if (!copied) {
        tellFailure(cards::WriteFailureCause(db, cards::kSsDossChiAff, QFileInfo(own).fileName(), error));
        return false;
    }
    if (move)
        takeOutOfTrash(File);
    holdTable(w, card, own);
    return true;
}

} // namespace

bool RecupFiche(mainwin::WinMain& w, const QString& FileIn, const QString& TextIn, const QString& FolderIn)
{
    QString File = FileIn, Text = TextIn, Folder = FolderIn;
    AppProperties& app = AppProps();
    if (w.editorPort.isOpen() && w.editorPort.FermFiche(false, true)) {
        Fncts::BeepNbT(1);
        return false;
    }
    if (!w.revenuePort.saveBeforeGoingOn())
        return false;

    QString chooserName;
    if (!File.isEmpty()) {
        const QString q = Localisation::Txt_SurRecupFiche();
        if (Fncts::MyDialogBox(Fncts::FracTexte(q, 1) + Text + Fncts::FracTexte(q, 2),
                               Localisation::Txt_SurRecupFichB(), Localisation::Btn_Ok(), Localisation::Btn_Annuler(),
                               QString(), 1, nullptr, true) == 2)
            Text.clear();
    } else {
        const QString chosen = Fncts::MyDialogLoad(app.DerEltSelect, Localisation::Txt_SelectFichier(),
                                                   QStringLiteral("text"), nullptr, true);
        if (!chosen.isEmpty()) {
            File = chosen;
            Text = chooserName = QFileInfo(chosen).fileName();
            app.DerEltSelect = Fncts::GetItemMoT_f(chosen, false);
        }
    }
    if (Text.isEmpty())
        return false;

    // What cannot be a card file is refused before anything moves.
    const QString db = app.DossBdD;
    const QString ext = File.isEmpty() ? QString() : Fncts::Extension_f(File, true);
    const QFileInfo fi(File);
    if (File.isEmpty() || !Fncts::PasNil_Existe_Alias(db, true) || !cards::IsRegularEntry(File) || fi.isHidden() ||
        Text.startsWith(QLatin1Char('.')) || ext.compare(kTxt, Qt::CaseInsensitive) != 0 ||
        SamePlace(fi.absolutePath(), db)) {
        tellFailure(QString());
        return false;
    }
    const QString N = Text.chopped(ext.size());

    const bool move = !Folder.isEmpty() && SamePlace(fi.absolutePath(), Folder);
    Folder = fi.absolutePath();
    QString chiAffBeside;
    if (!move) {
        const QString beside = QDir(QDir(Folder).filePath(cards::kSsDossChiAff)).filePath(N + QStringLiteral("_$.txt"));
        if (cards::IsRegularEntry(beside))
            chiAffBeside = beside;
    }
    const RestorePlan plan = PlanRestore(fi.fileName(), N, chiAffBeside, BesideIn(Folder));
    const QString revenueFile =
        plan.revenueFile.isEmpty() ? QString() : QDir(Folder).filePath(plan.revenueFile);
    if (!RestorableName(plan.base)) {
        tellFailure(QString());
        return false;
    }
    if (plan.revenueAlone) {
        if (!RestoreRevenueAlone(w, db, revenueFile, plan.base, move))
            return false;
        if (move && !chooserName.isEmpty())
            if (WinFhSupp* win = WinFhSupp::instance())
                win->CherchFichEff(chooserName);
        return true;
    }
    const QString cardFile = QDir(Folder).filePath(plan.cardFile);
    if (!chooserName.isEmpty())
        chooserName = plan.cardFile;

    // A name is free when no card, no card file (any letter case) and no
    // revenue file bears it: a revenue file left alone in "@@_ChiAff" would
    // become the new card's at the next load.
    QSet<QString> dbNames;
    for (const QString& e : QDir(db).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dbNames.insert(e.toCaseFolded());
    const QString chiAffFolder = QDir(db).filePath(cards::kSsDossChiAff);
    const auto cardTaken = [&](const QString& candidate) {
        return w.T.CP_NomFich.contains(candidate, Qt::CaseInsensitive) ||
               dbNames.contains((candidate + kTxt).toCaseFolded());
    };
    // Restoring again what a restore cut short had entered finishes that
    // restore instead of making a copy of the card: its note, beside the
    // moved file, says which card it entered; a trash from before the notes
    // is guessed from the bytes.
    const QStringList noteNames = move ? RestoreNoteNames(plan.cardFile) : QStringList();
    qint32 earlier = -1;
    QByteArray trashed;
    if (move && Fncts::ReadRegularFile(cardFile, trashed, cards::kMaxTextFileBytes)) {
        RestoreNote note;
        for (const QString& noteName : noteNames)
            if (!(note = ReadRestoreNoteFile(QDir(Folder).filePath(noteName))).cardName.isEmpty())
                break;
        if (!note.cardName.isEmpty())
            earlier = NotedRestore(w.T, db, note);
        else if (plan.trashed)
            earlier = EarlierRestore(w.T, db, plan.base, trashed, readCardFile(cardFile, QString()));
    }
    // A deletion cut short between its two moves leaves the card file in the
    // trash and its revenue file in "@@_ChiAff" under the card's name: the
    // trashed card without a revenue file of its own takes that name back, and
    // the table that waits there.
    const QString leftBehind = QDir(chiAffFolder).filePath(plan.base + kRevTxt);
    const bool rejoin = earlier < 0 && move && plan.trashed && revenueFile.isEmpty() &&
                        cards::IsRealFolder(chiAffFolder) && cards::IsRegularEntry(leftBehind) && !cardTaken(plan.base);
    const auto nameTaken = [&](const QString& candidate) {
        platform::CoopThread::yield();
        return cardTaken(candidate) || cards::EntryExists(QDir(chiAffFolder).filePath(candidate + kRevTxt));
    };
    const QString name = earlier >= 0 ? w.T.CP_NomFich.at(earlier)
                         : rejoin     ? plan.base
                                      : FreeCardName(plan.base, nameTaken);
    if (name.isEmpty()) {
        tellFailure(QString());
        return false;
    }

    // A card moved out of the trash is noted before it is entered, with the
    // very bytes written: the note is the only word on it after a kill. A
    // note found there entered nothing that stands (it did not decide above):
    // it goes first, so that one this user may not replace (read only,
    // another account's) stops nothing. A note that still cannot be written
    // stops nothing either: it only tells a restore made again after a kill
    // which card this one entered, and without it that restore guesses from
    // the bytes, as for a trash from before the notes; at worst it enters a
    // second copy, it never loses the card.
    bool noted = false;
    const auto noteRestore = [&](const QByteArray& bytes) {
        if (!move)
            return true;
        if (RemoveRestoreNotes(Folder, plan.cardFile))
            FileStepDone(QStringLiteral("stale restore note removed"));
        noted = WriteNewFile(QDir(Folder).filePath(noteNames.constFirst()), RestoreNoteText(name, bytes));
        if (noted)
            FileStepDone(QStringLiteral("restore note written"));
        return true;
    };
    const CommitResult entered =
        earlier >= 0 ? CommitResult{earlier}
                     : enterCardFile(w.T, db, name, cardFile, rejoin ? leftBehind : revenueFile, noteRestore);
    if (entered.card < 0) {
        if (noted)
            RemoveRestoreNotes(Folder, plan.cardFile);
        return false;
    }
    const qint32 n = entered.card;

    // The revenue file follows its card; when it cannot, the card stays
    // entered (its file is in the database now) without a revenue table, and
    // the revenue file stays where it was: in the trash it takes the card's
    // new name, so that it can go back alone as that card's table.
    bool revenueFailed = false;
    QString revenueLeft, revenueCause;
    if (!revenueFile.isEmpty()) {
        const QString chiAff = cards::VrifCreerSsDoss(db, cards::kSsDossChiAff, true);
        const QString target = QDir(chiAff).filePath(name + kRevTxt);
        // The earlier restore may have brought the table already.
        QByteArray there, table;
        const bool already = earlier >= 0 && Fncts::ReadRegularFile(target, there, cards::kMaxTextFileBytes) &&
                             Fncts::ReadRegularFile(revenueFile, table, cards::kMaxTextFileBytes) && there == table;
        int error = 0;
        revenueFailed = !already && (chiAff.isEmpty() || !CopyWhole(revenueFile, target, &error));
        if (!already && !revenueFailed)
            FileStepDone(QStringLiteral("revenue file copied"));
        if (revenueFailed) {
            revenueCause = cards::WriteFailureCause(db, cards::kSsDossChiAff, name + kRevTxt, error);
            if (earlier < 0)
                w.T.CP_ChiAff[n].clear();
            revenueLeft = QFileInfo(revenueFile).fileName();
            if (const TrashFileName t = ReadTrashFileName(revenueLeft); move && t.valid && name != plan.base) {
                const QString renamed = name + QStringLiteral("_$") + t.stamp + kTxt;
                if (MoveIntoFolder(revenueFile, Folder, renamed)) {
                    FileStepDone(QStringLiteral("trashed revenue file renamed"));
                    revenueLeft = renamed;
                }
            }
        } else {
            if (earlier >= 0 && !already)
                holdTable(w, n, target);
            if (move && !Fncts::RemoveFileOrFolder(revenueFile, false))
                FileStepDone(QStringLiteral("trashed revenue file removed"));
        }
    }
    if (move)
        takeOutOfTrash(cardFile);

    if (move && !chooserName.isEmpty())
        if (WinFhSupp* win = WinFhSupp::instance())
            win->CherchFichEff(chooserName);
    if (earlier < 0)
        w.T.CtrlNbFiches(QStringLiteral("RecupFiche"), true);
    showRestored(w, n);

    if (revenueFailed) {
        if (move)
            if (WinFhSupp* win = WinFhSupp::instance())
                win->AjoutFichSupp(QDir(Folder).filePath(revenueLeft));
        tellFailure(Localisation::Txt_PbRecupFichB() + platform::platformEol() +
                    QStringLiteral("La fiche “%1” est revenue sans son tableau de chiffre d'affaires : le fichier “%2” "
                                   "n'a pas pu être copié dans le sous-dossier “%3” et reste dans le dossier “%4”.")
                        .arg(name, revenueLeft, cards::kSsDossChiAff, Folder) +
                    platform::platformEol() + revenueCause);
    }
    for (const auto& [numbered, text] : {std::pair{entered.codeNumbered, Localisation::Txt_CodeClientExist()},
                                         std::pair{entered.accessNumbered, Localisation::Txt_AccessIdExist()}})
        if (numbered) {
            Fncts::BeepNbT(1);
            Fncts::MyDialogBox(text, name, Localisation::Btn_Ok(), QString(), QString(), 0, nullptr, true);
        }
    return true;
}

void FichierImpFiche(mainwin::WinMain& w)
{
    if (!Fncts::DrapMenu)
        return;
    const QString db = AppProps().DossBdD;
    if (!Fncts::PasNil_Existe_Alias(db, true)) {
        Fncts::BeepNbT(1);
        return;
    }
    RecupFiche(w, QString(), QString(), cards::VrifCreerSsDoss(db, cards::kSsDossTrash, true));
}

void FichierRecupFiche(mainwin::WinMain& w)
{
    if (!Fncts::DrapMenu)
        return;
    if (WinFhSupp* win = WinFhSupp::instance())
        win->RecupFichTxt();
    else
        WinFhSupp::Afficher(w);
}

} // namespace trash
