/*
 * Implements the trash and export commands of the File menu and connects them to the main window.
 * Install sets the deletion and close callbacks of w.trashPort and binds each menu name to a
 * command holding the same WinMain by reference, so that window must outlive the bindings.
 * FichierViderCorb clears stray marks, lists the trash, asks once, then removes entries one by
 * one. FichierExpFiches saves pending edits, walks the selected rows and hands each card to
 * ExportCard, gathering renamed copies and failed revenue files into one closing message.
 */
#include "Housekeeping.h"

#include "CardDeletion.h"
#include "CardRestore.h"
#include "TrashFiles.h"
#include "TrashNames.h"
#include "WinFhSupp.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/AppQuit.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>


namespace trash {

namespace {

// A card copy ends in kTxt and its revenue copy in kRevTxt, so card "X" pairs with "X_$.txt" under
// the same free name.
const QString kTxt = QStringLiteral(".txt");
const QString kRevTxt = QStringLiteral("_$.txt");

} // namespace

void FichierViderCorb(mainwin::WinMain& w)
{
    // Nothing happens while Fncts::DrapMenu is false; FichierExpFiches keeps the same guard.
    if (!Fncts::DrapMenu)
        return;
    const QString db = AppProps().DossBdD;
    const QString trashFolder = QDir(db).filePath(cards::kSsDossTrash);
    QStringList items;
    // If the database folder check fails or the trash is not a real folder, items stays empty and
    // the user is told the trash is empty.
    if (Fncts::PasNil_Existe_Alias(db, true) && cards::IsRealFolder(trashFolder)) {
        // What is never a card goes whatever the answer, and alone makes no trash.
        RemoveStrayMarks(trashFolder);
        // Hidden and system entries are listed too, so dot files in the trash go with the rest;
        // the listing follows the stray-mark cleanup, so marks removed there are not counted.
        for (const QFileInfo& fi : QDir(trashFolder).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted))
            items << fi.filePath();
    }
    if (items.isEmpty()) {
        Fncts::MyDialogBox(Localisation::Txt_CorbVide(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0, &w,
                           true);
        return;
    }
    const QString q = Localisation::Txt_SurVideCorb();
    // FracTexte splits the question around the trash folder's name; only answer 1 (delete all)
    // goes on, and any other answer returns with nothing removed.
    if (Fncts::MyDialogBox(Fncts::FracTexte(q, 1) + cards::kSsDossTrash + Fncts::FracTexte(q, 2), QString(),
                           Localisation::Btn_SuppTous(), Localisation::Btn_Annuler(), QString(), 1, &w, true) != 1)
        return;
    bool failed = false;
    // The loop stops at the first entry for which RemoveFileOrFolder returns true, which it takes
    // as a failure; entries already removed stay removed, and yield lets cooperative work run
    // between entries.
    for (const QString& item : items) {
        if (Fncts::RemoveFileOrFolder(item, false)) {
            failed = true;
            break;
        }
        platform::CoopThread::yield();
    }
    // One beep reports a failure; the Whit sound marks a complete emptying.
    if (failed)
        Fncts::BeepNbT(1);
    else
        Fncts::PlayT(Fncts::Whit(), false);
}

ExportedCard ExportCard(const QString& Name, const QString& CardFile, const QString& RevenueFile,
                        const QString& Target, const QString& ChiAffTarget)
{
    ExportedCard r;
    // When CardFile is not a regular entry, every field of the result keeps its default.
    if (!cards::IsRegularEntry(CardFile))
        return r;
    // Revenue goes out only with both a source file and a target subfolder; otherwise the
    // free-name search ignores ChiAffTarget.
    const bool withRevenue = !RevenueFile.isEmpty() && !ChiAffTarget.isEmpty();
    // A candidate is taken when either copy already exists, so both copies share one name: with
    // "Client.txt" already in Target, the card goes out as "Client ~1.txt" and its revenue as
    // "Client ~1_$.txt".
    const QString name = FreeCardName(Name, [&](const QString& candidate) {
        return cards::EntryExists(QDir(Target).filePath(candidate + kTxt)) ||
               (withRevenue && cards::EntryExists(QDir(ChiAffTarget).filePath(candidate + kRevTxt)));
    });
    // An empty name means Base and Base ~1..~9999 are all taken; that, or a failed CopyWhole,
    // which never overwrites, leaves cardCopied false.
    if (name.isEmpty() || !CopyWhole(CardFile, QDir(Target).filePath(name + kTxt)))
        return r;
    r.cardCopied = true;
    if (name != Name)
        r.copiedAs = name;
    // A revenue file with nowhere to go is not copied either, and is told.
    if (!RevenueFile.isEmpty())
        r.revenueFailed = !withRevenue || !CopyWhole(RevenueFile, QDir(ChiAffTarget).filePath(name + kRevTxt));
    return r;
}

void FichierExpFiches(mainwin::WinMain& w)
{
    if (!Fncts::DrapMenu)
        return;
    AppProperties& app = AppProps();
    const QString db = app.DossBdD;
    // Without a usable database folder the export stops before any chooser opens.
    if (!Fncts::PasNil_Existe_Alias(db, true)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                           nullptr, true);
        return;
    }
    // The card is saved, and every selected card exported, not only the open one.
    if (w.editorPort.isOpen() && w.editorPort.FermFiche(false, false))
        return;
    // The chooser starts at app.DerEltSelect; an empty result means no folder was given.
    const QString target = Fncts::MyDialogFolder(app.DerEltSelect, Localisation::Txt_SelectDossSauv(), nullptr, true);
    if (target.isEmpty())
        return;
    // Copies inside the database folder would become cards of their own.
    if (Inside(target, db)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(QStringLiteral("Choisissez un dossier de sauvegarde en dehors du dossier de la base de "
                                          "données : les copies y deviendraient des fiches."),
                           target, Localisation::Btn_Ok(), QString(), QString(), 1, &w, true);
        return;
    }

    const QString chiAffSource = QDir(db).filePath(cards::kSsDossChiAff);
    // chiAffTarget stays empty when the subfolder in target cannot be made or is not a real
    // folder, and ExportCard then reports revenueFailed for each card with a revenue file.
    const bool withRevenue = cards::IsRealFolder(chiAffSource);
    QString chiAffTarget;
    if (withRevenue) {
        const QString t = QDir(target).filePath(cards::kSsDossChiAff);
        // mkdir is tried only when nothing bears that name; an existing file there stays and fails
        // the IsRealFolder check.
        if (!cards::EntryExists(t))
            QDir().mkdir(t);
        if (cards::IsRealFolder(t))
            chiAffTarget = t;
    }
    // Edits of the revenue window go with the copies, or the user goes back to them.
    if (!w.revenuePort.saveBeforeGoingOn())
        return;

    mainwin::CardListModel& list = w.listModel();
    mainwin::CardListSelection& selection = w.listSelection();
    bool anySelected = false, anyCopied = false;
    QStringList renamed, revenueFailed;
    const int last = list.LastIndex();
    // Rows run from 0 to LastIndex inclusive; the loop ends early only when the user answers
    // "stop" after a failure.
    for (int row = 0; row <= last; ++row) {
        if (!selection.IsSelected(row))
            continue;
        anySelected = true;
        const qint32 card = list.CardOfRow(row);
        const QString name = w.T.CP_NomFich.value(card);
        const QString revenue = QDir(chiAffSource).filePath(name + kRevTxt);
        // A card index outside 0..FinFiches yields a default ExportedCard, so that row counts as a
        // failed copy and raises the same question.
        const ExportedCard done =
            card < 0 || card > w.T.FinFiches
                ? ExportedCard()
                : ExportCard(name, QDir(db).filePath(w.T.CardFileName(name)),
                             withRevenue && cards::IsRegularEntry(revenue) ? revenue : QString(), target,
                             chiAffTarget);
        // A renamed copy is listed as "old → new" for the closing message.
        if (!done.copiedAs.isEmpty())
            renamed << name + QStringLiteral(" → ") + done.copiedAs;
        if (done.revenueFailed)
            revenueFailed << name + kRevTxt;
        anyCopied = anyCopied || done.cardCopied;
        if (!done.cardCopied) {
            Fncts::BeepNbT(1);
            const QString t = Localisation::Txt_PbExportFiche();
            // Answer 2 ends the export; copies already made stay.
            if (Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + name + Fncts::FracTexte(t, 2), QString(),
                                   Localisation::Btn_Cont(), Localisation::Btn_Arreter(), QString(), 1, &w,
                                   true) == 2)
                break;
        }
        platform::CoopThread::yield();
    }
    // The next chooser opens where copies were made, never at a refused or
    // unused place.
    if (anyCopied)
        app.DerEltSelect = Fncts::GetItemMoT_f(target, false);
    // The nothing-selected notice comes only after the loop, since selection is found row by row.
    if (!anySelected) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_RienAexp(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0, &w,
                           true);
        return;
    }
    const QString eol = platform::platformEol();
    QStringList told;
    if (!renamed.isEmpty())
        told << QStringLiteral("Ces fiches existaient déjà dans le dossier choisi ; rien n'y a été remplacé, leurs "
                               "copies portent un nouveau nom :") + eol + renamed.join(eol);
    if (!revenueFailed.isEmpty()) {
        QString head = QStringLiteral("Ces tableaux de chiffre d'affaires n'ont pas pu être copiés :");
        // An empty chiAffTarget means the subfolder was refused, so the heading names that cause
        // for the whole list.
        if (chiAffTarget.isEmpty())
            head = QStringLiteral("Le sous-dossier “%1” n'a pas pu être créé dans le dossier choisi (un fichier y "
                                  "porte peut-être ce nom) : ces tableaux de chiffre d'affaires n'ont pas été copiés :")
                       .arg(cards::kSsDossChiAff);
        told << head + eol + revenueFailed.join(eol);
    }
    // Both notices share one dialog, parted by two platform line ends.
    if (!told.isEmpty()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(told.join(eol + eol), QString(), Localisation::Btn_Ok(), QString(), QString(), 0, &w, true);
    }
}

void Install(mainwin::WinMain& w)
{
    Fncts::WatchAppQuit();
    w.trashPort.SuppLignCP = [&w](bool deleteCards) { SuppLignCP(w, deleteCards); };
    // close asks the trash window to close and reports success only when no instance remains
    // afterwards; with no window it returns true at once.
    w.trashPort.close = [] {
        if (WinFhSupp* win = WinFhSupp::instance())
            win->close();
        return WinFhSupp::instance() == nullptr;
    };
    MenuBar1& menus = AppMenus();
    menus.bind(QStringLiteral("FichierSuppFiche"), [&w] {
        // The menu deletes only while the list's delete button is enabled, keeping menu and button
        // in step.
        if (w.PushButtDelFichCP()->isEnabled())
            SuppLignCP(w, true);
    });
    menus.bind(QStringLiteral("FichierRecupFiche"), [&w] { FichierRecupFiche(w); });
    menus.bind(QStringLiteral("FichierImpFiche"), [&w] { FichierImpFiche(w); });
    menus.bind(QStringLiteral("FichierViderCorb"), [&w] { FichierViderCorb(w); });
    menus.bind(QStringLiteral("FichierExpFiches"), [&w] { FichierExpFiches(w); });
    menus.bind(QStringLiteral("WinFhSuppMenu"), [&w] { WinFhSupp::Afficher(w); });
    // The trash-window menu item is checked while a WinFhSupp instance exists.
    menus.setItemChecker(QStringLiteral("WinFhSuppMenu"), [] { return WinFhSupp::instance() != nullptr; });
}

} // namespace trash
