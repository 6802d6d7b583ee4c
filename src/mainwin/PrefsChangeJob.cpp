#include "PrefsChangeJob.h"

#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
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
#include <cerrno>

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

// Writes card i into folder, whole or not at all, and tells whether its file
// now holds the card's text; error receives the system's error number of a
// failed write. Nothing beeps here: a failure is told once, at the end.
bool writeCard(cards::CardTable& T, qint32 i, const QString& folder, int& error)
{
    error = 0;
    if (folder.isEmpty()) {
        error = ENOENT; // no database folder: none of the cards can be written
        return false;
    }
    const QString name = T.CP_NomFich.value(i);
    const QString text = T.CreerTxtFiche(i);
    // Out of range or a name that is no plain file name: nothing may be
    // written over a card file.
    if (name.isEmpty() || text.isNull() || name.contains(QLatin1Char('/')))
        return false;
    return cards::WriteWholeFile(QDir(folder).filePath(T.CardFileName(name)), cards::CardFileBytes(text), &error);
}

// The one message that names the cards left with their old values, each with
// its cause, after why and where the pass stopped when the folder took no more
// files.
QString notRewrittenText(const cards::CardTable& T, const QList<qint32>& cards, const PrefsChangeResult& res)
{
    constexpr qsizetype kMaxNames = 20;
    QString text;
    if (!res.stopCause.isEmpty())
        text = QStringLiteral("La réécriture des fiches s'est arrêtée : la fiche « %1 » n'a pas pu être écrite.\n%2\n"
                              "%3 fiche(s) ont été réécrites.\n")
                   .arg(T.CP_NomFich.value(res.stopCard), res.stopCause)
                   .arg(res.rewritten.size());
    text += QStringLiteral("Ces fiches n'ont pas pu être réécrites, elles gardent leurs anciennes valeurs :");
    for (qsizetype k = 0; k < cards.size() && k < kMaxNames; ++k)
        text += QLatin1Char('\n') + T.CP_NomFich.value(cards.at(k)) + QStringLiteral(" : ") +
                res.notRewrittenCauses.value(k);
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
    // Only the card window's own card is left alone: it shows the new values
    // already and writes them when it saves. The card of the revenue window
    // is rewritten like any other (its revenue table is a file of its own).
    const auto cardWindowCard = [&host] { return host.cardWindowCard ? host.cardWindowCard() : qint32(-1); };
    // A type that gets a new name, or -1; a pair without a new name would
    // leave the card without a type.
    const auto renamedType = [&](const QString& type) {
        const qsizetype p = typeRename ? findOldType(oldTypes, type) : -1;
        return p >= 0 && !newTypes.value(p).isEmpty() ? p : -1;
    };
    const auto inTable = [&T](qint32 i) {
        return i < T.CP_NomFich.size() && i < T.CP_DateModif.size() && i < T.CP_Type.size() &&
               i < T.CP_NoFormDate.size() && i < T.CP_Rapport.size();
    };
    cards::SyncBatch batch; // one sync of the disk for every rewritten card
    qint32 i = 0;
    for (; i <= T.FinFiches && inTable(i); ++i) {
        if (i != cardWindowCard()) {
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
            if (const qsizetype p = renamedType(wasType); p >= 0) {
                T.CP_Type[i] = newTypes.at(p);
                mark = true;
            }
            // A card whose file could not be read whole holds only part of it:
            // writing it would lose the rest.
            const bool damaged = mark && !T.MayRewrite(i);
            if (mark) {
                int error = 0;
                if (!damaged && writeCard(T, i, app.DossBdD, error)) {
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
                    // Told right away: the cause is read from the entries
                    // as they stand after the failure.
                    const QString cause = damaged ? cards::CardTable::NotReadWholeCause()
                                                  : cards::WriteFailureCause(app.DossBdD, QString(),
                                                                             T.CardFileName(T.CP_NomFich.at(i)), error);
                    res.notRewritten.append(i);
                    res.notRewrittenCauses.append(cause);
                    // The folder takes no more files: every card left would
                    // fail alike, each after a wait for the disk.
                    if (cards::FolderTakesNoMoreFiles(error)) {
                        res.stopCard = i;
                        res.stopCause = cause;
                    }
                }
                T.RefreshSearchText(i);
                if (!res.stopCause.isEmpty())
                    break;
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

    // The cards the pass did not reach after a stop keep their old values too.
    if (!res.stopCause.isEmpty()) {
        for (++i; i <= T.FinFiches && inTable(i); ++i)
            if (i != cardWindowCard() && ((dateChange && T.CP_NoFormDate.at(i) == oldOrder) ||
                                          renamedType(T.CP_Type.at(i)) >= 0)) {
                res.notRewritten.append(i);
                res.notRewrittenCauses.append(QStringLiteral("la réécriture s'est arrêtée avant elle."));
            }
    }

    if (!batch.finish())
        message(QStringLiteral("Le système n'a pas pu confirmer l'écriture sur le disque des fiches réécrites."));
    // One beep with the one message, however many cards it names.
    if (!res.notRewritten.isEmpty() && host.message)
        host.message(notRewrittenText(T, res.notRewritten, res), 1);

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
