// The duplicate detection and the KML export of every card, against the load
// of the same database folder.
//
//   bench_dups FOLDER [RUNS]
//
//   bench_dups --one-point N
//
// Best of RUNS runs each, warm. The load is what start-up does (LireTsFichs and
// the full consistency check). The detection is the whole work of the menu
// command without its dialogs: the exact duplicates, then the neighbours closer
// than 200 m, with a stop check that is never answered yes; the longest time
// between two asks of it is the longest the window would wait for its events.
// The export builds the document of every establishment of every card, as
// "Tous" on a list with every card selected, and writes it whole. The last two
// lines are the ratios kml/load and dups/load. BENCH_DUPS_SPLIT set in the
// environment also prints how each run splits its time, phase by phase;
// BENCH_DUPS_DUMP=DIR writes both lists there (exact.txt, near.txt).
//
// --one-point N: the neighbour search over N cards whose establishments all
// stand at one position (a look-up that fell back to a town's centre), in a
// table made in memory: its time, its lines and how much the process's peak
// memory grew.
#include "cards/CardTable.h"
#include "core/Flags.h"
#include "geo/Duplicates.h"
#include "geo/KmlExport.h"
#include "prefs/KmlPictos.h"
#include "cards/TextFiles.h"

#include "cards/CardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The stop check of the menu command, never answered yes: it keeps the
// longest time between two asks, from the start to the end of the pass.
struct GapWatch {
    Clock::time_point last = Clock::now();
    double longest = 0;
    bool unplaced = false;        // the longest wait is in the phase now running
    std::string phase = "(none)"; // the phase of the longest wait
    geo::StopCheck check()
    {
        return [this] {
            note();
            return false;
        };
    }
    void note()
    {
        const auto now = Clock::now();
        if (seconds(last, now) > longest) {
            longest = seconds(last, now);
            unplaced = true;
        }
        last = now;
    }
    // The end of a phase: its name places a longest wait met during it.
    void phaseEnds(const char* name)
    {
        if (unplaced)
            phase = name;
        unplaced = false;
    }
};

int onePoint(int n)
{
    cards::CardTable table;
    for (int i = 0; i < n; ++i) {
        cards::ParsedCard c;
        c.ets[0] = QStringLiteral("\tCentre");
        c.ets[6] = QStringLiteral("\t48.85660,2.35220");
        table.AppendCard(QStringLiteral("Carte %1").arg(i, 5, 10, QLatin1Char('0')), c);
    }
    const double before = peakMiB();
    GapWatch gaps;
    const auto t0 = Clock::now();
    gaps.last = t0;
    const auto near = geo::NearEstablishments(table, geo::kNearLimitMetres, gaps.check());
    const auto t1 = Clock::now();
    gaps.note();
    std::printf("%d cards at one position: neighbour search %.3f s, %lld lines, peak memory grew %.1f MiB, "
                "longest wait for the window's events %.1f ms\n",
                n, seconds(t0, t1), (long long)(near ? near->count(u'\n') : -1), peakMiB() - before,
                gaps.longest * 1000.0);
    if (near)
        std::printf("first line: %s", qPrintable(near->section(u'\n', 0, 0) + u'\n'));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dups FOLDER [RUNS] | bench_dups --one-point N\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--one-point") == 0)
        return onePoint(argc > 2 ? std::max(1, std::atoi(argv[2])) : 6000);
    const bool split = qEnvironmentVariableIsSet("BENCH_DUPS_SPLIT");
    const QString folder = QFile::decodeName(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    cards::CardTable table;
    double loadBest = 1e30;
    for (int i = 0; i < runs; ++i) {
        table.clearAll();
        const auto t0 = Clock::now();
        table.LireTsFichs(folder);
        table.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
        loadBest = std::min(loadBest, seconds(t0, Clock::now()));
    }

    double dupsBest = 1e30, longestGap = 0;
    std::string longestPhase;
    qsizetype exactLines = 0, nearLines = 0;
    Clock::time_point phaseStart;
    GapWatch gaps;
    geo::SetDuplicatesPhaseLog([&](const char* phase) {
        const auto now = Clock::now();
        if (split)
            std::printf("  %-28s %.3f s\n", phase, seconds(phaseStart, now));
        phaseStart = now;
        gaps.phaseEnds(phase);
    });
    for (int i = 0; i < runs; ++i) {
        gaps = GapWatch();
        const auto t0 = Clock::now();
        gaps.last = phaseStart = t0;
        const auto exact = geo::ExactDuplicates(table, gaps.check());
        const auto t1 = Clock::now();
        const auto near = geo::NearEstablishments(table, geo::kNearLimitMetres, gaps.check());
        const auto t2 = Clock::now();
        gaps.note();
        gaps.phaseEnds("after the last phase");
        if (split)
            std::printf("run %d: exact %.3f s, near %.3f s, longest wait for the window's events %.1f ms (%s)\n",
                        i + 1, seconds(t0, t1), seconds(t1, t2), gaps.longest * 1000.0, gaps.phase.c_str());
        dupsBest = std::min(dupsBest, seconds(t0, t2));
        if (gaps.longest > longestGap) {
            longestGap = gaps.longest;
            longestPhase = gaps.phase;
        }
        exactLines = exact ? exact->count(u'\n') : -1;
        nearLines = near ? near->count(u'\n') : -1;
        if (const QString dump = qEnvironmentVariable("BENCH_DUPS_DUMP"); !dump.isEmpty() && i == 0) {
            QDir().mkpath(dump);
            cards::WriteWholeFile(dump + QStringLiteral("/exact.txt"), exact.value_or(QString()).toUtf8());
            cards::WriteWholeFile(dump + QStringLiteral("/near.txt"), near.value_or(QString()).toUtf8());
        }
    }
    geo::SetDuplicatesPhaseLog({});

    QList<qint32> all;
    for (qint32 n = 0; n <= table.FinFiches; ++n)
        all << n;
    const geo::KmlSettings settings{{QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                                     QStringLiteral("Fr"), QStringLiteral("Au")},
                                    2, prefs::DefaultPictKml()};
    QTemporaryDir out;
    const QString kmlPath = out.filePath(QStringLiteral("Merovant_Kml.kml"));
    double kmlBest = 1e30;
    qsizetype placemarks = 0, kmlBytes = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const geo::KmlContent c = geo::BuildKmlFolders(table, all, false, settings);
        const auto t1 = Clock::now();
        const QString doc = geo::KmlDocument(geo::KmlDocumentName(QStringLiteral("Merovant_Kml.kml")), c.folders);
        const auto t2 = Clock::now();
        const QByteArray bytes = doc.toUtf8();
        const auto t3 = Clock::now();
        const bool ok = cards::WriteWholeFile(kmlPath, bytes);
        if (split)
            std::printf("kml build %.3f s, document %.3f s, utf8 %.3f s, write %.3f s\n", seconds(t0, t1),
                        seconds(t1, t2), seconds(t2, t3), seconds(t3, Clock::now()));
        kmlBest = std::min(kmlBest, seconds(t0, Clock::now()));
        placemarks = c.folders.count(QStringLiteral("<Placemark>"));
        kmlBytes = ok ? bytes.size() : -1;
    }

    std::printf("folder: %s\n", argv[1]);
    std::printf("cards loaded: %d\n", table.FinFiches + 1);
    std::printf("load (LireTsFichs + CtrlNbFiches), best of %d: %.3f s\n", runs, loadBest);
    std::printf("duplicate detection (exact + neighbours < %d m), best of %d: %.3f s\n", geo::kNearLimitMetres, runs,
                dupsBest);
    std::printf("pairs found: %lld exact duplicate lines, %lld near establishments\n", (long long)exactLines,
                (long long)nearLines);
    std::printf("longest wait for the window's events during the detection: %.1f ms (%s)\n", longestGap * 1000.0,
                longestPhase.c_str());
    std::printf("KML export of every card (build + write), best of %d: %.3f s, %lld placemarks, %.1f MiB\n", runs,
                kmlBest, (long long)placemarks, double(kmlBytes) / (1024.0 * 1024.0));
    std::printf("kml/load ratio: %.2f\n", kmlBest / loadBest);
    std::printf("dups/load ratio: %.2f\n", dupsBest / loadBest);
    return 0;
}
