#include "TrashNames.h"

#include "cards/CardFileText.h"
#include "cards/CardTable.h"

namespace trash {

namespace {
const QString kTxt = QStringLiteral(".txt");
const QString kMark = QStringLiteral(" ##");
const QString kRev = QStringLiteral("_$");
constexpr int kStampLength = 22;
} // namespace

QString TrashStamp(const QDateTime& when)
{
    QString sql = when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    sql.replace(QLatin1Char(':'), QLatin1Char('\'')).replace(QLatin1Char('/'), QLatin1Char('\''));
    return kMark + sql;
}

QString CardMarkName(const QString& TrashName)
{
    return QLatin1Char('.') + TrashName.chopped(4) + QStringLiteral(".fiche");
}

bool TextIsCard(QByteArrayView text)
{
    if (text.contains(cards::CardTable::SepSections().toUtf8()))
        return true;
    const qsizetype lf = text.indexOf('\n');
    const QByteArrayView first = lf < 0 ? text : text.first(lf);
    const qsizetype tab = first.indexOf('\t');
    return tab >= 0 && first.first(tab).trimmed() == cards::CardFileLabels::current().codeClient.toUtf8();
}

bool HoldsCard(const QString& FileName, const Beside& beside)
{
    if (beside.lies(CardMarkName(FileName)))
        return true;
    return beside.head && TextIsCard(beside.head(FileName));
}

TrashFileName ReadTrashFileName(const QString& fileName, const Beside& beside)
{
    TrashFileName r;
    if (fileName.size() < kStampLength + 4 + 1 || !fileName.endsWith(kTxt, Qt::CaseInsensitive) ||
        fileName.startsWith(QLatin1Char('.')))
        return r;
    const QString name = fileName.chopped(4);
    const qsizetype at = name.size() - kStampLength;
    if (QStringView(name).mid(at, 3) != kMark)
        return r;
    r.valid = true;
    r.base = name.left(at);
    r.stamp = name.mid(at);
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
    if (!ChiAffBeside.isEmpty()) {
        plan.revenueFile = ChiAffBeside;
        return plan;
    }
    // A file of that name lies beside the chosen one and is a revenue table.
    const auto tableBeside = [&](const QString& name) { return beside.lies(name) && !HoldsCard(name, beside); };
    if (const TrashFileName t = ReadTrashFileName(chosenFileName, beside); t.valid) {
        plan.base = t.cardName();
        plan.trashed = true;
        if (!t.isRevenue()) {
            if (tableBeside(t.revenueFile()))
                plan.revenueFile = t.revenueFile();
            return plan;
        }
        plan.revenueFile = chosenFileName;
        if (CardFileBeside(t, beside)) {
            plan.cardFile = t.cardFile();
        } else {
            plan.cardFile.clear();
            plan.revenueAlone = true;
        }
        return plan;
    }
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
    for (int n = 1; n <= 9999; ++n) {
        const QString name = Base + QStringLiteral(" ~") + QString::number(n);
        if (!Taken(name))
            return name;
    }
    return QString();
}

} // namespace trash
