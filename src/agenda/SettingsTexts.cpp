/*
 * Writes a text into the database's settings folder, giving the cause on failure, and asks the one
 * question such a failure leads to.
 */
#include "SettingsTexts.h"

#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"

namespace agenda {

bool SauvTexteSettings(const QString& DossBdD, const QString& FileName, const QString& Text, QString* Cause)
{
    const QString folder = cards::VrifCreerSsDoss(DossBdD, cards::kSsDossSettings, false);
    bool written = false;
    int error = 0;
    cards::SauvTxt(Text, folder, FileName, QString(), false, false, &written, &error);
    // Cause is filled only on failure, and only when the caller passed it.
    if (!written && Cause)
        *Cause = cards::WriteFailureCause(DossBdD, cards::kSsDossSettings, FileName, error);
    return written;
}

bool BackToUnsavedText(QWidget* Parent, const QString& Message, const QString& Cause)
{
    // Only the second button, "Ne pas enregistrer", gives false.
    return Fncts::MyDialogBox(Message, Cause, Localisation::Btn_Revenir(), Localisation::Btn_NePasEnreg(), QString(), 1,
                              Parent) != 2;
}

} // namespace agenda
