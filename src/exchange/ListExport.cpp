/*
 * Writes the selected cards as a list file. FichierExpListe asks two questions whose answers
 * become the establishment and person sides through SideFromAnswer. BuildListText then makes the
 * whole text, and only if that text is not empty is a save path asked for and checked. The file is
 * written in one piece with WriteWholeFile.
 */
#include "ListExport.h"

#include "ListFile.h"
#include "app/App.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/DialogBox.h"
#include "core/ExportPlace.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace exchange {

namespace {

// One beep, then a dialog with only OK; cause, when given, is the dialog's second text.
void notice(const QString& text, int icon, QWidget* parent, const QString& cause = QString())
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(text, cause, Localisation::Btn_Ok(), QString(), QString(), icon, parent, true);
}

} // namespace

void FichierExpListe(const cards::CardTable& T, const QList<qint32>& cards, QWidget* parent)
{
    // While DrapMenu is unset the command does nothing at all, not even a dialog.
    if (!Fncts::DrapMenu)
        return;
    // Each answer maps through SideFromAnswer: 1 all, 3 first only, anything else none.
    const int etsAnswer = Fncts::MyDialogBox(Localisation::Txt_ExpTousEts(), Localisation::Txt_ExportSelElts(),
                                             Localisation::Btn_Tous(), Localisation::Btn_Aucun(),
                                             Localisation::Btn_UniqPrem(), 0, parent, true);
    const int persAnswer = Fncts::MyDialogBox(Localisation::Txt_ExpTousCts(), QString(), Localisation::Btn_Tous(),
                                              Localisation::Btn_Aucun(), Localisation::Btn_UniqPrem(), 0, parent, true);
    const QString eol = platform::platformEol();
    const QString text =
        BuildListText(T, cards, SideFromAnswer(etsAnswer), SideFromAnswer(persAnswer), [&](qsizetype last, qint64 idx) {
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, FichierExpListe") + eol +
                                 QStringLiteral("Should be ≥ 0 and ≤ ") + QString::number(last) + eol +
                                 QStringLiteral("TampNbre = ") + QString::number(idx));
        });
    // Empty when both sides were refused or no card gave a line; the user is told, and no file is
    // asked for.
    if (text.isEmpty()) {
        notice(Localisation::Txt_RienAexp(), 0, parent);
        return;
    }

    AppProperties& app = AppProps();
    const QString path = Fncts::MyDialogSave(app.DerEltSelect, Localisation::Txt_SelectDossSauv(),
                                             QStringLiteral("text"), QStringLiteral("Merovant_Exp"), nullptr, true);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty() || !Fncts::ExportPlaceAccepted(path, app.DossBdD, parent))
        return;

    // Written whole into place: a failed write leaves the previous file as it
    // was, and the user reads why rather than only hearing a beep.
    const QFileInfo info(path);
    // An existing path that is not a regular file, such as a folder, is refused before any write,
    // with its cause.
    if (info.exists() && !info.isFile()) {
        notice(Localisation::Txt_Rempl_Imposs(), 1, parent, cards::FileWriteFailureCause(path));
        return;
    }
    const bool existed = info.exists();
    // error receives the system's error from the failed write, for the cause shown to the user.
    if (int error = 0; !cards::WriteWholeFile(path, text.toUtf8(), &error)) {
        // The message depends on whether a file was being replaced or a new one created.
        notice(existed ? Localisation::Txt_Rempl_Imposs() : Localisation::Txt_PbEcritFich(), 1, parent,
               cards::FileWriteFailureCause(path, error));
        return;
    }
    // The next export opens where this one was written, never where one was
    // refused.
    app.DerEltSelect = Fncts::GetItemMoT_f(path, false);
}

} // namespace exchange
