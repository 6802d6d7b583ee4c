/*
 * Saves one card's revenue table. The table's body is turned into the card's text and compared
 * with the card table's entry. An empty text then removes the revenue file, and any other text is
 * written and read back. The card table's entry changes only after the file step succeeds, so a
 * failed save leaves the old text and a later save tries again. Every failure goes through one
 * helper, which either shows a notice or asks whether to leave, as the caller's mode says.
 */
#include "RevenueSave.h"

#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/PrefsFolder.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "platform/Services.h"
#include "revenue/RevenueTable.h"
#include "revenue/RevenueText.h"

#include <QDir>
#include <QFileInfo>

namespace revenue {

namespace {

// The entry itself, a dangling symbolic link included.
bool entryPresent(const QString& path)
{
    // A dangling link reports exists() as false, so isSymLink() is checked too. Without it the
    // stale link would stay in place while the card's text is cleared.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The text-file layer tells a plain write's failure only to the user: the
// file is read back so that the card table never claims a text its file lacks.
bool fileHolds(const QString& path, const QString& text)
{
    // The expected bytes match what the write puts on disk: normalized line ends, exactly one
    // final newline, and UTF-8 encoding.
    QString expected = Fncts::NormalizeLineEnds(text);
    if (!expected.endsWith(QLatin1Char('\n')))
        expected.append(QLatin1Char('\n'));
    QByteArray onDisk;
    const cards::RawFile r = cards::ReadTextBytes(path, onDisk, false);
    // A failed read, a NUL byte or an invalid byte never matches, whatever the rest of the file
    // holds.
    return r.ok && !r.hadNul && !r.hadInvalid && onDisk == expected.toUtf8();
}

// A failure told as the caller asked: a notice, or the question whether to
// go back to the table.
SaveOutcome failure(SaveFailure mode, const QString& message, const QString& cause, QWidget* parent)
{
    // Tell shows a single Ok button and always gives Failed, so the caller carries on.
    if (mode == SaveFailure::Tell) {
        Fncts::MyDialogBox(message, cause, Localisation::Btn_Ok(), QString(), QString(), 1, parent, true);
        return SaveOutcome::Failed;
    }
    const int answer = Fncts::MyDialogBox(message, cause, Localisation::Btn_Revenir(), Localisation::Btn_NePasEnreg(),
                                          QString(), 1, parent, true);
    // Only the second button, "Ne pas enregistrer", gives Abandoned. Any other answer gives Failed
    // and keeps the window with its edits.
    return answer == 2 ? SaveOutcome::Abandoned : SaveOutcome::Failed;
}

const QString kNotSaved = QStringLiteral("Les chiffres d'affaires n'ont pas pu être enregistrés.");

} // namespace

SaveOutcome SauvChiAff(RevenueTable& table, cards::CardTable& T, qint32 noFiche, const QString& dossBdD,
                       QWidget* parent, SaveFailure mode)
{
    const std::optional<RevenueTable::Body> body = table.CreerTxtChiAff();
    // A nullopt body means no total line was found. CherchLignTot has already shown its internal
    // error, so in Tell mode nothing more is said.
    if (!body) { // no total line: already reported, and nothing half-made is stored
        if (mode == SaveFailure::AskToLeave)
            return failure(mode, kNotSaved, QString(), parent);
        return SaveOutcome::Failed;
    }

    // A card numbered -1 has no file name yet, so nothing is stored; the beep only signals that
    // content will be lost.
    if (noFiche == -1) {
        if (!body->body.isEmpty())
            Fncts::BeepNbT(1);
        return SaveOutcome::NewCard;
    }
    // CP_ChiAff and CP_NomFich are both indexed by noFiche. An out-of-range number or an empty
    // file name is told as an internal error and is never written.
    if (noFiche < 0 || noFiche >= T.CP_ChiAff.size() || noFiche >= T.CP_NomFich.size() ||
        T.CP_NomFich.at(noFiche).isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinChiAff.FermChiAff") +
                             platform::platformEol() + QStringLiteral("NoFiche = ") + QString::number(noFiche));
        return mode == SaveFailure::AskToLeave ? failure(mode, kNotSaved, QString(), parent) : SaveOutcome::Failed;
    }

    const QString fileName = RevenueFileName(T.CP_NomFich.at(noFiche));
    if (table.Unreadable()) {
        // What the table lacks of its text would be lost with it.
        if (!table.ChangedSinceBuild())
            return SaveOutcome::Unchanged;
        Fncts::BeepNbT(1);
        return failure(mode,
                       QStringLiteral("Les modifications des chiffres d'affaires ne sont pas enregistrées : le texte "
                                      "du tableau n'a pas pu être lu en entier."),
                       QStringLiteral("Le fichier « ") + fileName + QStringLiteral(" » reste tel quel."), parent);
    }

    const QString old = T.CP_ChiAff.at(noFiche);
    // The head is rebuilt the way the table reads it: the year of column 1, '-', and the total
    // line's index L among the kept lines. The body follows; it starts with TAB and the totals. An
    // empty body gives "", which is the case of an emptied table.
    const QString text = body->body.isEmpty() ? QString()
                                              : YearText(table.AnneeCAlist) + QLatin1Char('-') + YearText(body->L) +
                                                    body->body;
    // The comparison is with the card table's entry only; the file itself is not read here.
    if (text == old)
        return SaveOutcome::Unchanged;

    if (text.isEmpty()) {
        // Before removing anything, the database folder must exist. With Tell, its notice is the
        // message; with AskToLeave, it is the cause under kNotSaved.
        if (!QFileInfo(dossBdD).isDir()) {
            Fncts::BeepNbT(1);
            return failure(mode, mode == SaveFailure::Tell ? Localisation::Txt_DossBdDerr() : kNotSaved,
                           mode == SaveFailure::Tell ? QString() : Localisation::Txt_DossBdDerr(), parent);
        }
        const QString file = QDir(QDir(dossBdD).filePath(cards::kSsDossChiAff)).filePath(fileName);
        // A missing file is already the wanted state. A true return from RemoveFileOrFolder is
        // taken as the removal failing, and the entry keeps its old text.
        if (entryPresent(file) && Fncts::RemoveFileOrFolder(file, false)) {
            Fncts::BeepNbT(1);
            const QString t = Localisation::Txt_PbEffFich();
            return failure(mode, Fncts::FracTexte(t, 1) + fileName + Fncts::FracTexte(t, 2), QString(), parent);
        }
        T.CP_ChiAff[noFiche] = QString();
        return SaveOutcome::Removed;
    }

    // SauvTxt shows its own notices only in Tell mode, and leaves its error code in error for the
    // AskToLeave cause. An empty folder path counts as a failure below.
    const QString folder = cards::VrifCreerSsDoss(dossBdD, cards::kSsDossChiAff, false);
    int error = 0;
    cards::SauvTxt(text + QLatin1Char('\n'), folder, fileName, QString(), mode == SaveFailure::Tell, true, nullptr,
                   &error);
    // Success is decided by reading the file back, not by SauvTxt's own report.
    if (folder.isEmpty() || !fileHolds(QDir(folder).filePath(fileName), text)) {
        if (mode == SaveFailure::Tell)
            return SaveOutcome::Failed; // told by the text-file layer
        return failure(mode, kNotSaved, cards::WriteFailureCause(dossBdD, cards::kSsDossChiAff, fileName, error),
                       parent);
    }
    T.CP_ChiAff[noFiche] = text;
    return SaveOutcome::Written;
}

} // namespace revenue
