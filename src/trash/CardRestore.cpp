#include "CardRestore.h"

#include "TrashFiles.h"
#include "TrashNames.h"
#include "WinFhSupp.h"
#include "app/App.h"
#include "cards/CardReader.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/Fncts.h"
#include "editor/CardWindowRules.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>


namespace trash {

namespace {

const QString kTxt = QStringLiteral(".txt");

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

} // namespace

CommitResult CommitRestoredCard(cards::CardTable& T, const QString& DossBdD, const QString& Name,
                                cards::ParsedCard& Card)
{
    CommitResult r;
    const QString fileName = Name + kTxt;
    if (!RestorableName(Name) || cards::EntryExists(QDir(DossBdD).filePath(fileName)))
        return r;
    // Two cards sharing an access identifier would share a web login.
    const QString code = editor::UniqueAmong(Card.codeClient, T.CP_CodeClient, -1);
    const QString access = editor::UniqueAmong(Card.accesId, T.CP_AccesId, -1);
    r.codeNumbered = code != Card.codeClient;
    r.accessNumbered = access != Card.accesId;
    Card.codeClient = code;
    Card.accesId = access;
    T.AppendCard(Name, Card);
    const qint32 n = T.FinFiches;
    T.RefreshSearchText(n);
    const QString text = T.CreerTxtFiche(n);
    bool written = false;
    if (!text.isNull())
        cards::SauvTxt(text, DossBdD, fileName, QString(), true, false, &written);
    if (!written) {
        T.RemoveCard(n);
        return r;
    }
    const QDateTime modified = QFileInfo(QDir(DossBdD).filePath(fileName)).lastModified();
    if (modified.isValid())
        T.CP_DateModif[n] = modified;
    r.card = n;
    return r;
}

bool RecupFiche(mainwin::WinMain& w, const QString& FileIn, const QString& TextIn, const QString& FolderIn)
{
    QString File = FileIn, Text = TextIn, Folder = FolderIn;
    AppProperties& app = AppProps();
    if (w.editorPort.isOpen() && w.editorPort.FermFiche(false, true)) {
        Fncts::BeepNbT(1);
        return false;
    }
    if (w.revenuePort.isOpen())
        w.revenuePort.FermChiAff();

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
    const auto lies = [&](const QString& name) { return cards::IsRegularEntry(QDir(Folder).filePath(name)); };
    const RestorePlan plan = PlanRestore(fi.fileName(), N, chiAffBeside, lies);
    const QString cardFile = QDir(Folder).filePath(plan.cardFile);
    const QString revenueFile =
        plan.revenueFile.isEmpty() ? QString() : QDir(Folder).filePath(plan.revenueFile);
    if (!chooserName.isEmpty())
        chooserName = plan.cardFile;
    if (!RestorableName(plan.base)) {
        tellFailure(QString());
        return false;
    }

    // A name is free when no card, no card file (any letter case) and no
    // revenue file bears it: a revenue file left alone in "@@_ChiAff" would
    // become the new card's at the next load.
    QSet<QString> dbNames;
    for (const QString& e : QDir(db).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dbNames.insert(e.toCaseFolded());
    const QString chiAffFolder = QDir(db).filePath(cards::kSsDossChiAff);
    const QString name = FreeCardName(plan.base, [&](const QString& candidate) {
        platform::CoopThread::yield();
        return w.T.CP_NomFich.contains(candidate, Qt::CaseInsensitive) ||
               dbNames.contains((candidate + kTxt).toCaseFolded()) ||
               cards::EntryExists(QDir(chiAffFolder).filePath(candidate + QStringLiteral("_$.txt")));
    });
    if (name.isEmpty()) {
        tellFailure(QString());
        return false;
    }

    cards::ParsedCard card;
    cards::ReaderContext ctx;
    const QByteArray nativeCard = QFile::encodeName(cardFile);
    const QByteArray nativeRevenue = QFile::encodeName(revenueFile);
    cards::ParseCardFile(nativeCard.constData(), revenueFile.isEmpty() ? nullptr : nativeRevenue.constData(),
                         cards::CardTable::SepSections().toUtf8(), ctx, card, true);
    if (card.damaged) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_PbRecupFiche(),
                           QStringLiteral("Ce fichier n'a pas pu être lu en entier (fichier illisible ou caractères "
                                          "invalides) : il reste où il est, rien n'a été récupéré.") +
                               platform::platformEol() + cardFile,
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
        return false;
    }

    const CommitResult entered = CommitRestoredCard(w.T, db, name, card);
    if (entered.card < 0) {
        tellFailure(QString());
        return false;
    }
    const qint32 n = entered.card;

    // The revenue file follows its card; when it cannot, the card stays
    // entered (its file is in the database now) without a revenue table, and
    // the revenue file stays where it was.
    bool revenueFailed = false;
    if (!revenueFile.isEmpty()) {
        const QString chiAff = cards::VrifCreerSsDoss(db, cards::kSsDossChiAff, true);
        const QString target = QDir(chiAff).filePath(name + QStringLiteral("_$.txt"));
        revenueFailed = chiAff.isEmpty() || !CopyWhole(revenueFile, target);
        if (revenueFailed)
            w.T.CP_ChiAff[n].clear();
        else if (move)
            Fncts::RemoveFileOrFolder(revenueFile, false);
    }
    // A restore takes the card out of the trash once it is in the database.
    if (move && Fncts::RemoveFileOrFolder(cardFile, false)) {
        const QString t = Localisation::Txt_PbEffFich();
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + plan.cardFile + Fncts::FracTexte(t, 2), QString(),
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
    }

    if (move && !chooserName.isEmpty())
        if (WinFhSupp* win = WinFhSupp::instance())
            win->CherchFichEff(chooserName);
    w.ChLignListBoxCP(-1, true);
    w.T.CtrlNbFiches(QStringLiteral("RecupFiche"), true);
    w.NoFiche = w.T.FinFiches;
    mainwin::CardListModel& list = w.listModel();
    const int r = list.LastIndex() + 1;
    w.ModifLignCP(true, r, w.NoFiche);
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
    if (w.editorPort.isOpen())
        w.editorPort.InitFiche(true, true);
    if (w.revenuePort.isOpen())
        w.revenuePort.FaireListeChiAff(true, false);
    if (w.eventsPort.isOpen())
        w.eventsPort.FaireListeEvnts(false);

    if (revenueFailed)
        tellFailure(Localisation::Txt_PbRecupFichB());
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
