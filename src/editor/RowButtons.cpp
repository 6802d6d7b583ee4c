/*
 * Handles the two copy buttons. Each reads the modifier keys and asks CopyText for the selected
 * rows of the lists requested. It then either beeps or plays a sound and puts the text on the
 * clipboard with the platform's line ends.
 */
#include "editor/RowButtons.h"

#include "core/DialogBox.h"
#include "core/SoundsT.h"
#include "core/WindowHelpers.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "editor/RowCopy.h"
#include "platform/Services.h"

namespace editor {

void ActCopiEtsPers(const LignEts& Ets, const LignPers& Pers, bool DrapCopiEts, bool DrapCopiPers, bool DrapTabul,
                    bool DrapPremCol)
{
    // The message does not stop the copy: with neither list requested, CopyText yields nothing and
    // the beep follows.
    if (!DrapCopiEts && !DrapCopiPers)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, ActCopiEtsPers")
                             + platform::platformEol()
                             + QStringLiteral("DrapCopiEts and DrapCopiPers are both False !"));
    const std::optional<QString> text =
        CopyText(DrapCopiEts ? Ets.SelectedRowCells() : QList<QStringList>(),
                 DrapCopiPers ? Pers.SelectedRowCells() : QList<QStringList>(), DrapCopiEts, DrapCopiPers, DrapTabul,
                 DrapPremCol);
    if (!text) {
        Fncts::BeepNbT(1);
        return;
    }
    Fncts::PlayT(Fncts::Bip(), false);
    QString clip = *text;
    // CopyText builds with LF only.
    clip.replace(QLatin1Char('\n'), platform::platformEol());
    Fncts::PressPapTxt(clip);
}

void PushButtCopiEts_Pressed(const LignEts& Ets, const LignPers& Pers)
{
    const platform::Keys& keys = platform::Keys::instance();
    // Shift adds the person list and Alt asks for tab-separated lines. The first column goes in
    // only when KbAsyncShCutKey reports false.
    ActCopiEtsPers(Ets, Pers, true, keys.shift(), keys.alt(), !Fncts::KbAsyncShCutKey());
}

void PushButtCopiPers_Pressed(const LignEts& Ets, const LignPers& Pers)
{
    const platform::Keys& keys = platform::Keys::instance();
    ActCopiEtsPers(Ets, Pers, keys.shift(), true, keys.alt(), !Fncts::KbAsyncShCutKey());
}

} // namespace editor
