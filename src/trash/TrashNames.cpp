/*
 * Builds and reads every name the trash gives files: the stamped trash name of a card or revenue
 * file, the hidden mark and restore-note names beside it, and the numbered free names of restored
 * or exported cards. Reading a trash name looks at neighbouring files only through a Beside, and
 * HoldsCard decides between card and revenue table when a base ends with "_$". PlanRestore
 * combines these readings to pair a card file with its revenue file, and ReadRestoreNote accepts
 * only the exact text RestoreNoteText writes.
 */
#include "TrashNames.h"

#include "cards/CardFileText.h"
#include "cards/CardTable.h"

#include <QCryptographicHash>

#include <algorithm>

namespace trash {

namespace {
const QString kTxt = QStringLiteral(".txt");
const QString kMark = QStringLiteral(" ##");
const QString kRev = QStringLiteral("_$");
// " ##" (3 characters) plus "yyyy-MM-dd HH:mm:ss" (19) gives the 22 characters of every stamp.
constexpr int kStampLength = 22;
const QString kMarkExtension = QStringLiteral(".fiche");
const QString kNoteExtension = QStringLiteral(".recup");
const QByteArray kNoteTag = QByteArrayLiteral("Merovant restauration");
// FreeCardName tries at most this many numbered names, and FreeNameNumber rejects any higher
// number.
constexpr int kLastFreeNumber = 9999;
// The longest file name the file systems take, in bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// The hidden name of a file kept beside the trashed card file TrashName: "."
// + its name without ".txt" + Extension.
QString hiddenBeside(const QString& TrashName, const QString& Extension)
{
    // TrashName must end with its four-character ".txt", which is dropped unchecked: "Client.txt"
    // with ".fiche" gives ".Client.fiche".
    return QLatin1Char('.') + TrashName.chopped(4) + Extension;
}

const QString kFree = QStringLiteral(" ~");
QString numberedName(const QString& Base, int n) { return Base + kFree + QString::number(n); }
} // namespace

QString TrashStamp(const QDateTime& when)
{
    QString sql = when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Every ":" becomes "'": 14:30:05 gives 14'30'05.
    sql.replace(QLatin1Char(':'), QLatin1Char('\'')).replace(QLatin1Char('/'), QLatin1Char('\''));
    return kMark + sql;
}

QString CardMarkName(const QString& TrashName) { return hiddenBeside(TrashName, kMarkExtension); }

QStringList RestoreNoteNames(const QString& TrashName)
{
    // 128 bits of the name's digest: two trashed names sharing it is beyond
    // chance, and one note never answers for another file.
    const QByteArray digest =
        QCryptographicHash::hash(TrashName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    // The digest name is "." + 32 hex digits + ".recup", 39 characters for any TrashName, so it
    // always fits a file name.
    QStringList names{QLatin1Char('.') + QString::fromLatin1(digest) + kNoteExtension};
    const QString before = hiddenBeside(TrashName, kNoteExtension);
    // The older name is offered only within 255 UTF-8 bytes, since a longer one cannot exist on
    // disk.
    if (before.toUtf8().size() <= kMaxFileNameBytes)
        names << before;
    return names;
}

QByteArray RestoreNoteDigest(const QByteArray& Written)
{
    return QCryptographicHash::hash(Written, QCryptographicHash::Sha256).toHex();
}

QByteArray RestoreNoteText(const QString& CardName, const QByteArray& Written)
{
    // Each of the three lines ends with '\n', so the text splits into exactly four parts, the last
    // empty.
    return kNoteTag + '\n' + (CardName + kTxt).toUtf8() + '\n' + RestoreNoteDigest(Written) + '\n';
}

RestoreNote ReadRestoreNote(const QByteArray& Text)
{
    const QList<QByteArray> lines = Text.split('\n');
    if (lines.size() != 4 || lines.at(0) != kNoteTag || !lines.at(3).isEmpty())
        return {};
    const QByteArray& file = lines.at(1);
    const QString name = QString::fromUtf8(file);
    // Encoding back to UTF-8 and comparing rejects invalid UTF-8, whose replacement characters
    // would change the bytes.
    if (name.toUtf8() != file || !name.endsWith(kTxt) || !RestorableName(name.chopped(4)))
        return {};
    const QByteArray& digest = lines.at(2);
    const auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // Only 64 lower-case hex digits pass, the form toHex gives a SHA-256 digest.
    if (digest.size() != 64 || !std::all_of(digest.begin(), digest.end(), hexDigit))
        return {};
    return {name.chopped(4), digest};
}

namespace {
bool hiddenWith(const QString& Name, const QString& Extension)
{
    // The length test needs at least one character between the dot and Extension: ".fiche" alone
    // is no mark name.
    return Name.size() > 1 + Extension.size() && Name.startsWith(QLatin1Char('.')) && Name.endsWith(Extension);
}
} // namespace

bool IsCardMarkName(const QString& Name) { return hiddenWith(Name, kMarkExtension); }

bool IsRestoreNoteName(const QString& Name) { return hiddenWith(Name, kNoteExtension); }

// NFC composes accents and case folding removes case, so an "É" spelled as E plus a combining
// accent matches "é".
QString ComparableName(const QString& Name) { return Name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

bool TextIsCard(QByteArrayView text)
{
    // A section separator anywhere is enough; otherwise only the trimmed label before the first
    // line's first TAB is compared.
    if (text.contains(cards::CardTable::SepSections().toUtf8()))
        return true;
    const qsizetype lf = text.indexOf('\n');
    const QByteArrayView first = lf < 0 ? text : text.first(lf);
    const qsizetype tab = first.indexOf('\t');
    return tab >= 0 && first.first(tab).trimmed() == cards::CardFileLabels::current().codeClient.toUtf8();
}

bool HoldsCard(const QString& FileName, const Beside& beside)
{
    // A mark beside the file settles it as a card unread; the text is read only when beside has a
    // head function.
    if (beside.lies(CardMarkName(FileName)))
        return true;
    return beside.head && TextIsCard(beside.head(FileName));
}

TrashFileName ReadTrashFileName(const QString& fileName, const Beside& beside)
{
    TrashFileName r;
    // The shortest accepted name is one base character, the 22-character stamp and ".txt", 27 in
    // all; names starting with "." are never trash names.
    if (fileName.size() < kStampLength + 4 + 1 || !fileName.endsWith(kTxt, Qt::CaseInsensitive) ||
        fileName.startsWith(QLatin1Char('.')))
        return r;
    const QString name = fileName.chopped(4);
    const qsizetype at = name.size() - kStampLength;
    // The stamp is taken from the end, so in "A ##B" + stamp + ".txt" the base keeps "A ##B".
    if (QStringView(name).mid(at, 3) != kMark)
        return r;
    r.valid = true;
    r.base = name.left(at);
    r.stamp = name.mid(at);
    // Only a base ending with "_$" is looked up through beside; any other base is a card file
    // outright.
    r.holdsCard = NeedsCardMark(r.base) && HoldsCard(fileName, beside);
    return r;
}

bool CardFileBeside(const TrashFileName& Revenue, const Beside& beside)
{
    const QString card = Revenue.cardFile();
    return beside.lies(card) && !ReadTrashFileName(card, beside).isRevenue();
}

bool RestorableName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String("..")) &&
           !name.startsWith(QLatin1Char('.')) && !name.contains(QChar(0)) && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r'));
}

RestorePlan PlanRestore(const QString& chosenFileName, const QString& N, const QString& ChiAffBeside,
                        const Beside& beside)
{
    RestorePlan plan{chosenFileName, QString(), N};
    // A revenue file found in "@@_ChiAff" wins: the chosen file stays the card file, and the names
    // are not read.
    if (!ChiAffBeside.isEmpty()) {
        plan.revenueFile = ChiAffBeside;
        return plan;
    }
    // A file of that name lies beside the chosen one and is a revenue table.
    const auto tableBeside = [&](const QString& name) { return beside.lies(name) && !HoldsCard(name, beside); };
    if (const TrashFileName t = ReadTrashFileName(chosenFileName, beside); t.valid) {
        plan.base = t.cardName();
        plan.trashed = true;
        // A trashed card file takes the revenue file with its stamp only when that lies beside and
        // holds no card.
        if (!t.isRevenue()) {
            if (tableBeside(t.revenueFile()))
                plan.revenueFile = t.revenueFile();
            return plan;
        }
        plan.revenueFile = chosenFileName;
        // A trashed revenue file takes its card file when present; otherwise it goes back alone
        // with cardFile empty.
        if (CardFileBeside(t, beside)) {
            plan.cardFile = t.cardFile();
        } else {
            plan.cardFile.clear();
            plan.revenueAlone = true;
        }
        return plan;
    }
    // An untrashed "X_$" that holds no card pairs with "X.txt" beside it; without that file the
    // plan keeps the chosen file as cardFile, with no revenue file.
    if (N.endsWith(kRev) && !HoldsCard(chosenFileName, beside)) {
        if (beside.lies(N.chopped(2) + kTxt)) {
            plan.cardFile = N.chopped(2) + kTxt;
            plan.revenueFile = chosenFileName;
            plan.base = N.chopped(2);
        }
        return plan;
    }
    if (tableBeside(N + kRev + kTxt))
        plan.revenueFile = N + kRev + kTxt;
    return plan;
}

QString FreeCardName(const QString& Base, const std::function<bool(const QString&)>& Taken)
{
    if (!Taken(Base))
        return Base;
    // With "Client" and "Client ~1" taken, "Client ~2" is returned.
    for (int n = 1; n <= kLastFreeNumber; ++n) {
        const QString name = numberedName(Base, n);
        if (!Taken(name))
            return name;
    }
    return QString();
}

int FreeNameNumber(const QString& Base, const QString& Name)
{
    if (Name.compare(Base, Qt::CaseInsensitive) == 0)
        return 0;
    const QString prefix = Base + kFree;
    bool ok = false;
    // For Base "Client", "client ~07" parses as 7 but differs from "Client ~7", so it gives -1,
    // while "CLIENT ~7" gives 7.
    const int n = Name.startsWith(prefix, Qt::CaseInsensitive) ? Name.mid(prefix.size()).toInt(&ok) : 0;
    // The number as numberedName writes it: no sign, blank or leading zero.
    return ok && n >= 1 && n <= kLastFreeNumber && Name.compare(numberedName(Base, n), Qt::CaseInsensitive) == 0 ? n
                                                                                                                : -1;
}

} // namespace trash
