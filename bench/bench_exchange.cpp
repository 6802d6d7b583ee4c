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
// The last line is the ratio (export + import) / load.
#include "UiTicker.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/Flags.h"
#include "exchange/ListFile.h"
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

using benchutil::Clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return benchutil::ms(b - a) / 1000.0; }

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
    platform::CoopThread worker([&] { outcome = exchange::ThreadImpListe_Body(imported, props, task, host); });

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
    std::printf("import of the list into an empty folder: %.3f s, %d cards, %d not written, %d questions\n",
                importTime, outcome.added, outcome.notWritten, questions);
    const cards::DiskSyncCounts syncsAfter = cards::DiskSyncsSoFar();
    std::printf("disk syncs during the import: %lld per file, %lld batched\n",
                (long long)(syncsAfter.fileSyncs - syncsBefore.fileSyncs),
                (long long)(syncsAfter.batchSyncs - syncsBefore.batchSyncs));
    std::printf("longest UI gap during the import: %.1f ms, %.0f ms after its start\n", gap.ms,
                benchutil::ms(gap.from - t0));
    std::printf("exchange/load ratio: %.2f\n", (exportTime + importTime) / load);
    return 0;
}
