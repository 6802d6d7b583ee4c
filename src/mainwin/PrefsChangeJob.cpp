#include "PrefsChangeJob.h"

#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "cards/TextFiles.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"
#include "prefs/AppProperties.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

#include <algorithm>

namespace mainwin {

namespace {

const QString kReportSep(50, QLatin1Char('-'));

QString internalErrorHead()
{
    return QStringLiteral("Error ! Please contact the authors, ThreadChgtPrefs") + platform::platformEol();
}

bool isLeadingFiller(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char('\n');
}

// The position of type among the old names, compared the way card types are
// compared everywhere else (letter case ignored). An empty name matches
// nothing, so a card without a type keeps it.
qsizetype findOldType(const QStringList& oldNames, const QString& type)
{
    if (type.isEmpty())
        return -1;
    for (qsizetype p = 0; p < oldNames.size(); ++p)
        if (!oldNames.at(p).isEmpty() && oldNames.at(p).compare(type, Fncts::AlocaleProg) == 0)
            return p;
    return -1;
}

// Writes card i into folder and tells whether its file now holds exactly that
// text. SauvTxt reports a plain write's outcome only by beeps, so the file is
// read back: a table entry must never claim a change that its file lacks.
bool writeCard(cards::CardTable& T, qint32 i, const QString& folder)
{
    const QString name = T.CP_NomFich.value(i);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    const QString text = T.CreerTxtFiche(i);
    if (text.isNull()) // out of range: nothing may be written over a card file
        return false;
    const QString fileName = T.CardFileName(name);
    cards::SauvTxt(text, folder, fileName, QString(), false, false);

    QString expected = Fncts::NormalizeLineEnds(text);
    if (!expected.endsWith(QLatin1Char('\n')))
        expected.append(QLatin1Char('\n'));
    QByteArray onDisk;
    const cards::RawFile r = cards::ReadTextBytes(QDir(folder).filePath(fileName), onDisk, false);
    return r.ok && !r.hadNul && !r.hadInvalid && onDisk == expected.toUtf8();
}

// The one message that names the cards left with their old values.
QString notRewrittenText(const cards::CardTable& T, const QList<qint32>& cards)
{
    constexpr qsizetype kMaxNames = 20;
    QString text = QStringLiteral("Ces fiches n'ont pas pu être réécrites, elles gardent leurs anciennes valeurs :");
    for (qsizetype k = 0; k < cards.size() && k < kMaxNames; ++k)
        text += QLatin1Char('\n') + T.CP_NomFich.value(cards.at(k));
    if (cards.size() > kMaxNames)
        text += QStringLiteral("\n… et %1 autres.").arg(cards.size() - kMaxNames);
    return text;
}

// ThrPt2 split into its fields, as many as ThrPt1's when the lists fit
// together.
QStringList splitNewValues(const QString& ThrPt2, const QStringList& oldValues)
{
    QStringList values = ThrPt2.split(QLatin1Char('\t'));
    // The new database folder is the last field and may itself hold TABs: a
    // folder's name may. Its old counterpart is a fixed word, so the old list
    // tells how many fields come before it.
    const qsizetype fields = oldValues.size();
    if (fields >= 3 && oldValues.constLast() == kFollowReloadAll && values.size() > fields) {
        const QString folder = values.mid(fields - 1).join(QLatin1Char('\t'));
        values.resize(fields - 1);
        values.append(folder);
    }
    return values;
}

} // namespace

QString RebuildReportDates(const QString& report, int oldOrder, int newOrder)
{
    if (report.isEmpty())
        return QString();
    // Read with positions of our own rather than the program-wide ones: the
    // user-interface thread runs between two cards and may set those for
    // another order.
    int posJ = 0, posM = 0, posA = 0;
    cards::PositionsFor(oldOrder, posJ, posM, posA);

    QString result;
    result.reserve(report.size() + 64);
    const QStringList blocks = report.split(kReportSep);
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        if (k > 0)
            result += kReportSep + QLatin1Char('\n');
        QStringView block(blocks.at(k));
        qsizetype start = 0;
        while (start < block.size() && isLeadingFiller(block.at(start)))
            ++start;
        block = block.mid(start);

        const qsizetype lf = block.indexOf(QLatin1Char('\n'));
        QDateTime date;
        if (lf >= 0) {
            cards::DateFields f;
            if (cards::ParseDateFields(block.left(lf), f, posJ, posM, posA))
                date = cards::DateFromFields(f);
        }
        result += QLatin1Char('\t');
        if (!date.isValid()) {
            result += block;
            continue;
        }
        QStringView body = block.mid(lf + 1);
        while (body.endsWith(QLatin1Char('\n')))
            body.chop(1);
        result += cards::DateHeureToTxt(date, newOrder, 2);
        result += QLatin1Char('\n');
        result += body;
        result += QLatin1Char('\n');
    }
    return result;
}

PrefsChangeResult ThreadChgtPrefs_Body(cards::CardTable& T, AppProperties& app, const QString& ThrPt1,
                                       const QString& ThrPt2, PrefsChangeHost& host)
{
    PrefsChangeResult res;
    auto message = [&host](const QString& text) {
        if (host.message)
            host.message(text, 0);
    };
    auto finish = [&](const QString& followUp, int pn1) {
        res.followUp = followUp;
        res.pn1 = pn1;
        if (host.finish)
            host.finish(followUp, pn1);
        return res;
    };

    // 1. Inputs.
    QStringList oldValues = ThrPt1.split(QLatin1Char('\t'));
    QStringList newValues = splitNewValues(ThrPt2, oldValues);
    platform::CoopThread::sleep(10);

    // 2. The program must be busy while the job changes the table.
    if (Fncts::DrapMenu)
        message(internalErrorHead() + QStringLiteral("DrapMenu should be False !"));

    // 3. Lists that do not fit together carry nothing that can be trusted.
    if (oldValues.size() < 3 || oldValues.size() != newValues.size()) {
        message(internalErrorHead() + QStringLiteral("TampTabA.LastIndex = ") + QString::number(oldValues.size() - 1) +
                platform::platformEol() + QStringLiteral("TampTabB.LastIndex = ") +
                QString::number(newValues.size() - 1));
        oldValues = QStringList(3);
        newValues = QStringList(3);
    }

    // 4. What changes.
    const bool folderChange = oldValues.takeLast() == kFollowReloadAll;
    const QString newFolderText = newValues.takeLast();
    const QString oldOrderText = oldValues.takeLast();
    newValues.removeLast();
    const bool dateChange = !oldOrderText.isEmpty();
    const qint16 oldOrder = dateChange ? qint16(cards::ValTrunc(oldOrderText)) : qint16(-1);
    const bool typeRename = !oldValues.isEmpty() && !oldValues.first().isEmpty();
    const QStringList oldTypes = typeRename ? oldValues : QStringList();
    const QStringList newTypes = typeRename ? newValues : QStringList();

    // 5. The program-wide positions follow the old order, as the rest of the
    // program expects after this job.
    if (dateChange)
        cards::DefPosJMA(oldOrder, false);

    // 6. Card pass.
    bool listRebuild = false;
    cards::SyncBatch batch; // one sync of the disk for every rewritten card
    for (qint32 i = 0; i <= T.FinFiches; ++i) {
        const bool inTable = i < T.CP_NomFich.size() && i < T.CP_DateModif.size() && i < T.CP_Type.size() &&
                             i < T.CP_NoFormDate.size() && i < T.CP_Rapport.size();
        if (!inTable)
            break;
        if (i != T.NoFiche) {
            const qint16 wasOrder = T.CP_NoFormDate.at(i);
            // Reports are decoded from the table's UTF-8 only for the cards whose
            // dates change.
            QString wasReport;
            bool reportRebuilt = false;
            const QString wasType = T.CP_Type.at(i);
            bool mark = false;
            if (dateChange && wasOrder == oldOrder) {
                wasReport = T.CP_Rapport.at(i);
                reportRebuilt = true;
                T.CP_Rapport[i] = RebuildReportDates(wasReport, oldOrder, app.NoFormDate);
                T.CP_NoFormDate[i] = app.NoFormDate;
                mark = true;
            }
            if (typeRename) {
                const qsizetype p = findOldType(oldTypes, wasType);
                // A pair without a new name would leave the card without a type.
                if (p >= 0 && !newTypes.value(p).isEmpty()) {
                    T.CP_Type[i] = newTypes.at(p);
                    mark = true;
                }
            }
            // A card whose file could not be read whole holds only part of it:
            // writing it would lose the rest.
            const bool damaged = mark && !T.MayRewrite(i);
            if (mark) {
                if (!damaged && writeCard(T, i, app.DossBdD)) {
                    T.CardFileWritten(i);
                    listRebuild = true;
                    T.CP_DateModif[i] = platform::Clock::instance().now();
                    res.rewritten.append(i);
                } else {
                    // The file still holds the old values: so does the table.
                    T.CP_NoFormDate[i] = wasOrder;
                    if (reportRebuilt)
                        T.CP_Rapport[i] = wasReport;
                    T.CP_Type[i] = wasType;
                    res.notRewritten.append(i);
                }
                T.RefreshSearchText(i);
            }
        }
        if (host.yield)
            host.yield();
        else
            platform::CoopThread::yield();
        if (Fncts::ArretUrg) {
            Fncts::PlayT(Fncts::Coup_de_freins(), true);
            res.stopped = true;
            break;
        }
    }

    if (!batch.finish())
        message(QStringLiteral("Le système n'a pas pu confirmer l'écriture sur le disque des fiches réécrites."));
    if (!res.notRewritten.isEmpty())
        message(notRewrittenText(T, res.notRewritten));

    // 7. End: the folder switch comes after the cards of the old folder.
    if (folderChange) {
        const int answer = host.prepareFolderChange ? host.prepareFolderChange() : 0;
        if (answer != 0) {
            app.DossBdD = Fncts::GetFitemAbsPath(newFolderText, true);
            res.folderSwitched = true;
            return finish(kFollowReloadAll, answer);
        }
    }
    if (listRebuild)
        return finish(kFollowRebuildList, -5);
    return finish(kFollowNoRebuild, 0);
}

} // namespace mainwin
