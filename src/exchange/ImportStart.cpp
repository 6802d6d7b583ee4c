/*
 * Checks that an import may start and hands it to the worker, all on the calling thread. AvImport
 * first checks the database folder, then derives the rank with ImportRank and the type with
 * ImportType, and lets RefusalMessage decide whether to refuse. After that it asks the user what
 * to import and gets the file or the web-site choice, then the brands. Only after every question
 * has been answered does it call setBusy and then startWorker, so a cancel at any step leaves the
 * program idle. The two menu handlers only report an internal error.
 */
#include "ImportStart.h"

#include "ListFile.h"
#include "app/App.h"
#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "platform/Services.h"

#include <QUrl>

namespace exchange {

namespace {

// The four letter ranks. They are accepted as they stand, and RefusalMessage splices them in this
// order between the five pieces of its text.
const QStringList kLetterRanks = {QStringLiteral("-ⓐ"), QStringLiteral("-ⓑ"), QStringLiteral("-ⓒ"),
                                  QStringLiteral("-ⓓ")};

// A note dialog with icon 0. It returns the button pressed: 1 action, 2 cancel, 3 alternate, 0
// closed.
int note(const QString& text, const QString& action, const QString& cancel, const QString& alternate, QWidget* parent)
{
    return Fncts::MyDialogBox(text, QString(), action, cancel, alternate, 0, parent, true);
}

} // namespace

QString ImportRank(const QString& rankRow)
{
    // Letter rows are kept whole.
    if (kLetterRanks.contains(rankRow))
        return rankRow;
    // Any row whose first character is a digit 0 to 5 is also kept whole, so "3☆" gives "3☆";
    // every other row, and an empty one, gives empty.
    if (!rankRow.isEmpty() && rankRow.at(0) >= QLatin1Char('0') && rankRow.at(0) <= QLatin1Char('5'))
        return rankRow;
    return {};
}

QString ImportType(int typeCount, const QStringList& captions, const QList<bool>& selected)
{
    QString type;
    // The last index read is the smallest of the three counts, minus one. For example, typeCount 5
    // with 4 captions gives 3, so only indexes 0..3 are read and none goes out of range.
    const int last = std::min<int>(typeCount, std::min<int>(captions.size(), selected.size())) - 1;
    bool found = false;
    for (int i = 0; i <= last; ++i) {
        if (!selected.at(i))
            continue;
        // A second selected segment ends the search with empty, whatever was found first.
        if (found)
            return {};
        found = true;
        type = captions.at(i);
    }
    return type;
}

QString RefusalMessage(const QString& rank, const QString& type)
{
    const QString t = Localisation::Txt_SelUnRang();
    // The localised text is split into five pieces, with the four letter ranks placed between
    // them.
    const QString rankMsg = Fncts::FracTexte(t, 1) + kLetterRanks[0] + Fncts::FracTexte(t, 2) + kLetterRanks[1] +
                            Fncts::FracTexte(t, 3) + kLetterRanks[2] + Fncts::FracTexte(t, 4) + kLetterRanks[3] +
                            Fncts::FracTexte(t, 5);
    // When both are missing, the two messages are joined by the platform's line end.
    if (rank.isEmpty() && type.isEmpty())
        return rankMsg + platform::platformEol() + Localisation::Txt_SelUnType();
    if (rank.isEmpty())
        return rankMsg;
    if (type.isEmpty())
        return Localisation::Txt_SelUnType();
    return {};
}

QString ListTaskFields(const QString& type, const QString& rank, const QString& brands, const QString& file)
{
    const QChar lf = QLatin1Char('\n');
    return type + lf + rank + lf + brands + lf + file;
}

void AvImport(bool contacts, ImportStartHost& host)
{
    const QString eol = platform::platformEol();
    // Without a usable database folder, the import stops here: one beep and an error dialog,
    // before any filter is read.
    if (!Fncts::PasNil_Existe_Alias(host.dossBdD, true)) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                           nullptr, true);
        return;
    }
    const QString rank = ImportRank(host.rankRow);
    const int lastSegment = int(host.typeCaptions.size()) - 1;
    // A mismatch between the types list and the filter's segments is reported but does not stop
    // the import; ImportType still reads only within both lists.
    if (host.typeCount - 1 != lastSegment)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, FichierImpContacts") + eol +
                             QString::number(host.typeCount - 1) + QStringLiteral(" ≠ ") +
                             QString::number(lastSegment));
    const QString type = ImportType(host.typeCount, host.typeCaptions, host.typeSelected);
    if (const QString refusal = RefusalMessage(rank, type); !refusal.isEmpty()) {
        Fncts::BeepNbT(1);
        note(refusal, Localisation::Btn_Ok(), QString(), QString(), host.parent);
        return;
    }

    QString task;
    QString file;
    if (!contacts) {
        const QString t = Localisation::Txt_ImportFichier();
        const int answer = note(Fncts::FracTexte(t, 1) + type + Fncts::FracTexte(t, 2) + rank + Fncts::FracTexte(t, 3),
                                Localisation::Btn_Importer(), Localisation::Btn_Annuler(),
                                Localisation::Btn_PressPap(), host.parent);
        // "Presse-papiers" copies the header of a file with both sides and stops; any answer but 1
        // cancels.
        if (answer == 3) {
            Fncts::PressPapTxt(FormatLine());
            return;
        }
        if (answer != 1)
            return;
        AppProperties& app = AppProps();
        const QString path = Fncts::MyDialogLoad(app.DerEltSelect, Localisation::Txt_SelectFichier(),
                                                 QStringLiteral("text"), nullptr, true);
        if (path.isEmpty())
            return;
        // The last selected place is updated only once a file has been chosen.
        app.DerEltSelect = Fncts::GetItemMoT_f(path, false);
        task = QStringLiteral("ImportListeTxt");
        // The worker receives the file as a URL, not as a path.
        file = QUrl::fromLocalFile(path).toString();
    } else {
        const QString t = Localisation::Txt_ImportContacts();
        const int answer = note(Fncts::FracTexte(t, 1) + type + Fncts::FracTexte(t, 2) + rank + Fncts::FracTexte(t, 3),
                                Localisation::Btn_AvSiteWeb(), Localisation::Btn_Annuler(),
                                Localisation::Btn_SsSiteWeb(), host.parent);
        // Button 1 imports with web sites and 3 without; 2 or a closed dialog cancels.
        if (answer == 1)
            task = QStringLiteral("ImportCtsSitesWeb");
        else if (answer == 3)
            task = QStringLiteral("ImportCtsSsSitesWeb");
        else
            return;
    }

    // With no brands callback the brands are empty; "/" back means the brands window was
    // cancelled.
    const QString brands = host.selectBrands ? host.selectBrands(QStringLiteral("/")) : QString();
    if (brands == QLatin1String("/"))
        return;

    if (host.setBusy)
        host.setBusy();
    // The stop flag must be clear before a run starts. A raised one is reported and cleared, so
    // the new worker does not begin already stopped.
    if (Fncts::ArretUrg) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol +
                             QStringLiteral("FichierImpContacts, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    // The contacts fields are three lines (no file); the list fields add the file URL as a fourth.
    const QString fields = contacts ? type + QLatin1Char('\n') + rank + QLatin1Char('\n') + brands
                                    : ListTaskFields(type, rank, brands, file);
    if (host.startWorker)
        host.startWorker(contacts, task, fields);
}

// Reaching either handler is itself the error.
void FichierImpContacts_Action()
{
    Fncts::MsgErrInterne(QStringLiteral(
        "Error ! Please contact the authors, the menu FichierImpContacts should be disabled if not MacOS !"));
}

void FichierImpSitesWeb_Action()
{
    Fncts::MsgErrInterne(QStringLiteral(
        "Error ! Please contact the authors, the menu FichierImpSitesWeb should be disabled if not MacOS !"));
}

} // namespace exchange
