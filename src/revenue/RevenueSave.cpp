#include "RevenueSave.h"

#include "cards/CardTable.h"
#include "cards/TextFiles.h"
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
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The text-file layer tells a plain write's failure only to the user: the
// file is read back so that the card table never claims a text its file lacks.
bool fileHolds(const QString& path, const QString& text)
{
    QString expected = Fncts::NormalizeLineEnds(text);
    if (!expected.endsWith(QLatin1Char('\n')))
        expected.append(QLatin1Char('\n'));
    QByteArray onDisk;
    const cards::RawFile r = cards::ReadTextBytes(path, onDisk, false);
    return r.ok && !r.hadNul && !r.hadInvalid && onDisk == expected.toUtf8();
}

void tellFolderMissing(QWidget* parent)
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                       parent, true);
}

void tellNotRemoved(const QString& fileName, QWidget* parent)
{
    Fncts::BeepNbT(1);
    const QString t = Localisation::Txt_PbEffFich();
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + fileName + Fncts::FracTexte(t, 2), QString(), Localisation::Btn_Ok(),
                       QString(), QString(), 1, parent, true);
}

} // namespace

SaveOutcome SauvChiAff(RevenueTable& table, cards::CardTable& T, qint32 noFiche, const QString& dossBdD,
                       QWidget* parent)
{
    const std::optional<RevenueTable::Body> body = table.CreerTxtChiAff();
    if (!body) // no total line: already reported, and nothing half-made is stored
        return SaveOutcome::Failed;

    if (noFiche == -1) {
        if (!body->body.isEmpty())
            Fncts::BeepNbT(1);
        return SaveOutcome::NewCard;
    }
    if (noFiche < 0 || noFiche >= T.CP_ChiAff.size() || noFiche >= T.CP_NomFich.size() ||
        T.CP_NomFich.at(noFiche).isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinChiAff.FermChiAff") +
                             platform::platformEol() + QStringLiteral("NoFiche = ") + QString::number(noFiche));
        return SaveOutcome::Failed;
    }

    const QString old = T.CP_ChiAff.at(noFiche);
    const QString text = body->body.isEmpty() ? QString()
                                              : YearText(table.AnneeCAlist) + QLatin1Char('-') + YearText(body->L) +
                                                    body->body;
    if (text == old)
        return SaveOutcome::Unchanged;

    const QString fileName = RevenueFileName(T.CP_NomFich.at(noFiche));

    if (text.isEmpty()) {
        if (!QFileInfo(dossBdD).isDir()) {
            tellFolderMissing(parent);
            return SaveOutcome::Failed;
        }
        const QString file = QDir(QDir(dossBdD).filePath(cards::kSsDossChiAff)).filePath(fileName);
        if (entryPresent(file) && Fncts::RemoveFileOrFolder(file, false)) {
            tellNotRemoved(fileName, parent);
            return SaveOutcome::Failed;
        }
        T.CP_ChiAff[noFiche] = QString();
        return SaveOutcome::Removed;
    }

    const QString folder = cards::VrifCreerSsDoss(dossBdD, cards::kSsDossChiAff, false);
    cards::SauvTxt(text + QLatin1Char('\n'), folder, fileName, QString(), true, true);
    if (folder.isEmpty() || !fileHolds(QDir(folder).filePath(fileName), text))
        return SaveOutcome::Failed;
    T.CP_ChiAff[noFiche] = text;
    return SaveOutcome::Written;
}

} // namespace revenue
