// The list export of every card and the list import of that file into an
// empty database folder, against the load of the same database.
//
//   bench_exchange FOLDER
//
// The load is what start-up does (LireTsFichs and the full consistency
// check). The export builds the list of every card ("Tous" for both sides) and
// writes it whole. The import runs the real worker on its cooperative thread
// beside a ticking UI thread, every name question answered "Importer" with
// Alt; the longest time the UI thread was kept from its events is printed.
// Then each step of the import is timed alone (clock and processor time), to
// show where its time goes. The last line is the ratio (export + import) / load.
#include "UiTicker.h"
#include "cards/CardFileText.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/Flags.h"
#include "exchange/ListFile.h"
#include "exchange/ImportCards.h"
#include "exchange/ListImport.h"
#include "platform/CoopThread.h"
#include "prefs/AppProperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using benchutil::Clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return benchutil::ms(b - a) / 1000.0; }

// Processor time of the calling thread: less swayed than the clock by other
// programs on a busy machine.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Where the import's time goes: each step of the worker's run taken alone, on
// the same list, into another empty folder, on this thread with no user
// interface beside it. What the steps leave of the measured import is the
// cooperative hand-over to the user-interface thread.
void printImportSteps(const QString& listPath, const QString& folder, double importTime, double importCpu)
{
    QDir().mkpath(folder);
    AppProperties app;
    app.DossBdD = folder;
    app.NoFormDate = 1;
    cards::CardTable T;
    std::vector<std::pair<const char*, double>> steps;
    auto t0 = Clock::now();
    double c0 = threadSeconds();
    std::vector<double> cpu;
    const auto step = [&](const char* name) {
        const auto t1 = Clock::now();
        const double c1 = threadSeconds();
        steps.emplace_back(name, seconds(t0, t1));
        cpu.push_back(c1 - c0);
        t0 = t1;
        c0 = c1;
    };

    const exchange::ListRead read = exchange::ReadListFile(listPath, [] {});
    step("reading the list file");

    exchange::TakenNames taken(T, folder);
    exchange::NameRuleHost names;
    names.ask = [](const QString&, const QString&) { return 1; };
    names.altDown = [] { return true; };
    names.busy = [] { return true; };
    qint16 remembered = 0;
    std::vector<std::pair<QString, QString>> named; // card name, its line
    for (qsizetype i = 1; i < read.lines.size(); ++i) {
        const std::optional<QString> name = exchange::ListLineName(read.lines.at(i), remembered, taken, names);
        if (name) {
            taken.add(*name);
            named.emplace_back(*name, read.lines.at(i));
        }
    }
    step("card names");

    std::vector<cards::ParsedCard> values;
    values.reserve(named.size());
    const auto task = exchange::ListTask::ForRun(QStringLiteral("Cl"), QStringLiteral("3☆"), QString(), app);
    for (const auto& [name, line] : named)
        values.push_back(exchange::ListLineValues(name, line, task, nullptr));
    step("fields and values of the cards");

    std::vector<QString> texts;
    texts.reserve(named.size());
    // With the labels read once, as the pipeline's writers make the texts.
    const cards::CardFileLabels labels = cards::CardFileLabels::current();
    for (size_t k = 0; k < named.size(); ++k)
        texts.push_back(cards::CardFileText(labels, cards::CardFileValuesOf(values[k])));
    step("card file texts");

    {
        cards::SyncBatch batch;
        for (size_t k = 0; k < named.size(); ++k)
            cards::SauvTxt(texts[k], folder, T.CardFileName(named[k].first), QString(), false, false);
        step("card file writes");
        batch.finish();
        step("one sync of the disk");
    }

    for (size_t k = 0; k < named.size(); ++k) {
        T.AppendCard(named[k].first, values[k]);
        T.RefreshSearchText(T.FinFiches);
    }
    step("appends and searchable texts");
    for (size_t k = 0; k < named.size(); ++k)
        T.CtrlNbFiches(QStringLiteral("ThreadImpListe"), false);
    step("table checks after each card");
    T.CtrlNbFiches(QStringLiteral("ThreadImpListe"), true);
    step("full table check at the end");

    // What the import does of the steps from the values on together: the
    // pipeline's writers make the values, the file texts and the searchable
    // texts and write the files while this thread appends and checks and a
    // background flush writes them out, then the one sync.
    double piped = 0, pipedCpu = 0;
    {
        const QString pipeFolder = folder + QStringLiteral("-pipeline");
        QDir().mkpath(pipeFolder);
        cards::CardTable P;
        const auto p0 = Clock::now();
        const double pc0 = threadSeconds();
        cards::SyncBatch batch;
        exchange::BackgroundFlush flush(pipeFolder, std::chrono::milliseconds(50));
        {
            exchange::NewCardPipeline pipeline(P, pipeFolder);
            const exchange::NewCardPipeline::Committed done = [&](const QString&, bool, bool) {
                P.CtrlNbFiches(QStringLiteral("ThreadImpListe"), false);
            };
            for (const auto& [name, line] : named)
                pipeline.add(
                    name, [&task, &name, &line](bool& cut) { return exchange::ListLineValues(name, line, task, &cut); },
                    done);
            pipeline.drain(done);
        }
        flush.stop();
        batch.noteFolder(pipeFolder);
        batch.finish();
        piped = seconds(p0, Clock::now());
        pipedCpu = threadSeconds() - pc0;
    }

    double sum = 0, cpuSum = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
        sum += steps[k].second;
        cpuSum += cpu[k];
    }
    std::printf("where the import's time goes (%zu cards, steps alone; clock, then processor time):\n",
                named.size());
    for (size_t k = 0; k < steps.size(); ++k)
        std::printf("  %-30s %.3f s  %4.1f %%   %.3f s\n", steps[k].first, steps[k].second,
                    100.0 * steps[k].second / sum, cpu[k]);
    std::printf("  %-30s %.3f s          %.3f s (the import measured above: %.3f s, %.3f s)\n", "sum of the steps",
                sum, cpuSum, importTime, importCpu);
    std::printf("  values, texts, writes, appends, checks and sync as the import runs them (values, texts and writes "
                "on the writer threads beside this one): %.3f s, %.3f s\n",
                piped, pipedCpu);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_exchange FOLDER\n");
        return 2;
    }
    Fncts::DefAppEncod = QStringLiteral("UTF-8");
    const QString folder = QFile::decodeName(argv[1]);

    cards::CardTable table;
    auto t0 = Clock::now();
    table.LireTsFichs(folder);
    table.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
    const double load = seconds(t0, Clock::now());

    QTemporaryDir out;
    const QString listPath = out.filePath(QStringLiteral("Merovant_Exp.txt"));
    QList<qint32> all;
    for (qint32 n = 0; n <= table.FinFiches; ++n)
        all << n;
    t0 = Clock::now();
    const QString text = exchange::BuildListText(table, all, exchange::ListSide::All, exchange::ListSide::All);
    const bool written = cards::WriteWholeFile(listPath, text.toUtf8());
    const double exportTime = seconds(t0, Clock::now());
    const qsizetype lines = text.count(QStringLiteral("\r\n")) - 1;

    AppProperties props;
    props.DossBdD = out.filePath(QStringLiteral("base"));
    props.NoFormDate = 1;
    QDir().mkpath(props.DossBdD);
    cards::CardTable imported;
    exchange::ImportHost host;
    int questions = 0;
    host.ask = [&](int, const QString&, const QString&) {
        ++questions;
        return 1;
    };
    host.altDown = [] { return true; };
    host.busy = [] { return true; };
    host.finish = [](const QString&, int) {};
    exchange::ImportOutcome outcome;
    const QString task = QStringLiteral("Cl\n3☆\n\n") + QUrl::fromLocalFile(listPath).toString();
    double importCpu = 0;
    platform::CoopThread worker([&] {
        const double c = threadSeconds();
        outcome = exchange::ThreadImpListe_Body(imported, props, task, host);
        importCpu = threadSeconds() - c;
    });

    const cards::DiskSyncCounts syncsBefore = cards::DiskSyncsSoFar();
    benchutil::Ticker ticker;
    ticker.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!worker.isRunning())
            loop.quit();
    });
    t0 = Clock::now();
    worker.start();
    poll.start(5);
    loop.exec();
    const auto t1 = Clock::now();
    const double importTime = seconds(t0, t1);
    ticker.stop();
    const benchutil::Ticker::Gap gap = ticker.longestGap(t0, t1, true);

    std::printf("folder: %s\n", argv[1]);
    std::printf("cards loaded: %d\n", table.FinFiches + 1);
    std::printf("load (LireTsFichs + CtrlNbFiches): %.3f s\n", load);
    std::printf("export of every card (build + write): %.3f s, %lld lines, %s\n", exportTime, (long long)lines,
                written ? "written" : "NOT WRITTEN");
    std::printf("import of the list into an empty folder: %.3f s (%.3f s of processor time on its thread), %d cards, "
                "%d not written, %d questions\n",
                importTime, importCpu, outcome.added, outcome.notWritten, questions);
    const cards::DiskSyncCounts syncsAfter = cards::DiskSyncsSoFar();
    std::printf("disk syncs during the import: %lld per file, %lld batched\n",
                (long long)(syncsAfter.fileSyncs - syncsBefore.fileSyncs),
                (long long)(syncsAfter.batchSyncs - syncsBefore.batchSyncs));
    std::printf("longest UI gap during the import: %.1f ms, %.0f ms after its start\n", gap.ms,
                benchutil::ms(gap.from - t0));
    printImportSteps(listPath, out.filePath(QStringLiteral("steps")), importTime, importCpu);
    std::printf("exchange/load ratio: %.2f\n", (exportTime + importTime) / load);
    return 0;
}
