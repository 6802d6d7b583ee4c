#include "ListImport.h"

#include "ImportCards.h"
#include "ListFile.h"
#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"
#include "prefs/AppProperties.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace exchange {

namespace {

const QChar kTab = QLatin1Char('\t');

QString okOnly()
{
    return Localisation::Btn_Ok() + kTab + kTab;
}

enum Field { FNom, FRue, FRuZip, FCodePost, FVille, FPays, FGps, FFnct, FPrenom, FNomPers, FTel, FPort, FEmail,
             FNaiss, FSite };

} // namespace

QString ImportEndReport(const ImportOutcome& o)
{
    QStringList parts;
    if (!o.stopCause.isEmpty())
        parts << QStringLiteral("L'importation s'est arrêtée : la fiche « %1 » n'a pas pu être écrite.\n%2\n"
                                "%3 fiche(s) ont été importées.")
                     .arg(o.stopCard, o.stopCause)
                     .arg(o.added);
    if (o.notWritten > 0)
        parts << QStringLiteral("%1 fiche(s) n'ont pas pu être écrites dans le dossier de la base de données : "
                                "elles n'ont pas été importées.")
                     .arg(o.notWritten);
    if (o.shortened > 0)
        parts << QStringLiteral("%1 valeur(s) trop longue(s) ont été raccourcie(s) (60 caractères, 200 pour les sites "
                                "web et les adresses e-mail).")
                     .arg(o.shortened);
    if (o.notOnDisk)
        parts << QStringLiteral("Le système n'a pas pu confirmer l'écriture sur le disque des fiches importées : "
                                "vérifiez le disque du dossier de la base de données.");
    return parts.join(QLatin1Char('\n'));
}

std::function<void()> RunYield(const ImportHost& host)
{
    if (host.yield)
        return host.yield;
    return [] { platform::CoopThread::yield(); };
}

NameRuleHost NameHostFor(const ImportHost& host)
{
    NameRuleHost names;
    names.ask = [&host](const QString& m, const QString& c) { return host.ask(1, m, c); };
    names.altDown = host.altDown;
    names.yield = RunYield(host);
    names.busy = host.busy;
    return names;
}

bool StopAfterRecord(ImportOutcome& out)
{
    if (!Fncts::ArretUrg)
        return false;
    out.stopped = true;
    Fncts::PlayT(Fncts::Coup_de_freins(), true);
    return true;
}

void FinishImportRun(cards::CardTable& T, const ImportOutcome& out, qint32 saved, const QString& tag,
                     const ImportHost& host, const QString& followUp, int pn1)
{
    // A run the folder stopped beeps once, rather than three times more.
    if (const QString report = ImportEndReport(out); !report.isEmpty())
        host.ask(out.stopCause.isEmpty() ? 3 : 1, report, okOnly());
    if (T.FinFiches == saved) {
        host.finish(QStringLiteral("NePasRefaireListe"), 0);
    } else {
        T.CtrlNbFiches(tag, true);
        host.finish(followUp, pn1);
    }
}

ListTask ListTask::ForRun(const QString& type, const QString& rank, const QString& brands, const AppProperties& app)
{
    ListTask t{type, rank, brands, app.NoFormDate, app.PasEspVill, app.PasSepTel};
    cards::PositionsFor(2, t.posJ, t.posM, t.posA);
    return t;
}

ImportedRecord ListRecord(const QStringList& f, const ListTask& task, bool* cut)
{
    ImportedRecord r;
    const auto value = [&](int field, int max = kFieldMax) { return ImportedValue(f.at(field), max, cut); };
    r.type = task.type;
    r.rank = task.rank;
    r.brands = task.brands;
    r.dateOrder = task.dateOrder;
    r.siteWeb = value(FSite, kSiteMax);
    // The preferences apply to the values as read; the cleaning comes last.
    r.ets[0] = value(FRue);
    r.ets[1] = value(FRuZip);
    r.ets[2] = value(FCodePost);
    r.ets[3] = ImportedTown(f.at(FVille), task.pasEspVill, cut);
    r.ets[4] = value(FPays);
    r.ets[5] = ImportedGps(f.at(FGps), cut);
    r.pers[0] = value(FFnct);
    r.pers[1] = value(FPrenom);
    r.pers[2] = value(FNomPers);
    r.pers[3] = ImportedPhone(f.at(FTel), task.pasSepTel, cut);
    r.pers[4] = ImportedPhone(f.at(FPort), task.pasSepTel, cut);
    r.pers[5] = value(FEmail, kSiteMax);
    r.hasPerson = !(r.pers[0] + r.pers[1] + r.pers[2] + r.pers[3] + r.pers[4] + r.pers[5]).isEmpty();
    if (r.hasPerson) {
        cards::DateFields d;
        if (cards::ParseDateFields(f.at(FNaiss).trimmed(), d, task.posJ, task.posM, task.posA))
            r.birth = cards::DateFromFields(d);
    }
    return r;
}

std::optional<QString> ListLineName(const QString& line, qint16& remembered, TakenNames& taken,
                                    const NameRuleHost& host)
{
    return SettleCardName(ListField(line, FNom).toString(), ImportedValue(ListField(line, FPrenom).toString(), kFieldMax),
                          ImportedValue(ListField(line, FNomPers).toString(), kFieldMax), remembered, taken, host);
}

cards::ParsedCard ListLineValues(const QString& name, const QString& line, const ListTask& task, bool* cut)
{
    return NewCardValues(name, ListRecord(ListFields(line), task, cut));
}

ImportOutcome ThreadImpListe_Body(cards::CardTable& T, const AppProperties& app, const QString& taskFields,
                                  const ImportHost& host)
{
    ImportOutcome out;
    const std::function<void()> yield = RunYield(host);
    if (platform::CoopThread::current())
        platform::CoopThread::sleep(10);

    const QStringList task = taskFields.split(QLatin1Char('\n'));
    const QString type = task.value(0), rank = task.value(1), brands = task.value(2);
    const QString path = QUrl(task.value(3)).toLocalFile();
    const QString shownName = QFileInfo(path).fileName();

    // ---- Reading the whole file ----
    QStringList lines;
    bool columnMark = false;
    if (!Fncts::PasNil_Existe_Alias(path, true)) {
        host.ask(3, QStringLiteral("Le fichier « %1 » est introuvable : rien n'a été importé.").arg(shownName),
                 okOnly());
    } else {
        ListRead raw = ReadListFile(path, yield);
        if (!raw.ok) {
            host.ask(3, QStringLiteral("Le fichier « %1 » n'a pas pu être lu : rien n'a été importé.").arg(shownName),
                     okOnly());
        } else if (raw.hadNul) {
            host.ask(3,
                     QStringLiteral("Le fichier « %1 » n'est pas un fichier texte UTF-8 : rien n'a été importé.")
                         .arg(shownName),
                     okOnly());
        } else {
            lines = std::move(raw.lines);
            for (const QString& l : lines) {
                if (ListFieldCount(l) != kListColumns) {
                    columnMark = true;
                    break;
                }
            }
            // Invalid bytes were dropped one by one; the user decides whether
            // what is left is worth importing.
            if (raw.hadInvalid && lines.size() > 1 &&
                host.ask(3,
                         QStringLiteral("Le fichier « %1 » contient des octets qui ne sont pas du texte UTF-8 valide ; "
                                        "ils ont été retirés des lignes.")
                             .arg(shownName),
                         Localisation::Btn_Importer() + kTab + Localisation::Btn_Arreter() + kTab) == 2)
                lines.clear();
        }
    }

    if (columnMark && lines.size() > 1 &&
        host.ask(1, Localisation::Txt_ImportFichPasBon(),
                 Localisation::Btn_Importer() + kTab + Localisation::Btn_Arreter() + kTab) == 2)
        lines.clear();

    // ---- One card per data line ----
    const qint32 saved = T.FinFiches;
    TakenNames taken(T, app.DossBdD);
    NameRuleHost names = NameHostFor(host);
    qint16 remembered = 0;
    // One sync of the disk for the whole run rather than one per card; the
    // files written meanwhile go out in the background, in batches.
    cards::SyncBatch batch;
    BackgroundFlush flush(app.DossBdD, std::chrono::milliseconds(50));

    const ListTask t = ListTask::ForRun(type, rank, brands, app);
    // Room for a card per line at once, rather than the arrays growing again
    // and again under the appends.
    T.reserveMore(lines.size());
    const NewCardPipeline::Committed committed = [&](const QString&, bool written, bool cut) {
        if (cut)
            ++out.shortened;
        if (written) {
            ++out.added;
            T.CtrlNbFiches(QStringLiteral("ThreadImpListe"), false);
        } else {
            ++out.notWritten;
        }
    };
    {
        // The card files are written beside the worker, which goes on with
        // the next lines meanwhile. Whoever runs while the worker yields or
        // asks finds every line read so far in the table. A host's yield may
        // always hand over; the cooperative one hands over only once the
        // slice is over, which stays over while the pipeline drains.
        NewCardPipeline pipeline(T, app.DossBdD);
        const auto handOver = [&] {
            if (host.yield || platform::CoopThread::sliceOver()) {
                pipeline.drain(committed);
                yield();
            }
        };
        names.yield = handOver;
        const auto ask = names.ask;
        names.ask = [&](const QString& m, const QString& c) {
            pipeline.drain(committed);
            // Nothing more is asked of a run that the folder stopped.
            return pipeline.stopped() ? 0 : ask(m, c);
        };
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            // The name first: the line's other values are made beside the
            // worker, and a line that is not imported costs none.
            const std::optional<QString> name = ListLineName(line, remembered, taken, names);
            if (name) {
                // Taken from now on, so that no later line can ask for a file
                // still being written.
                taken.add(*name);
                pipeline.add(
                    *name, [&t, line, name = *name](bool& cut) { return ListLineValues(name, line, t, &cut); },
                    committed);
            }
            if (StopAfterRecord(out))
                break;
            handOver();
            if (pipeline.stopped())
                break;
        }
        pipeline.drain(committed);
        if (pipeline.stopped()) {
            out.stopCard = pipeline.stopCard();
            out.stopCause = cards::WriteFailureCause(app.DossBdD, QString(), T.CardFileName(out.stopCard),
                                                     pipeline.stopError());
        }
    }
    flush.stop();
    if (out.added > 0)
        batch.noteFolder(app.DossBdD);
    out.notOnDisk = !batch.finish();
    FinishImportRun(T, out, saved, QStringLiteral("ThreadImpListe"), host, QStringLiteral("InitFiltr-RefaireListe"),
                    -3);
    return out;
}

} // namespace exchange
