// The duplicate detection and the KML export of every card, against the load
// of the same database folder.
//
//   bench_dups FOLDER [RUNS]
//
// Best of RUNS runs each, warm. The load is what start-up does (LireTsFichs and
// the full consistency check). The detection is the whole work of the menu
// command without its dialogs: the exact duplicates, then the neighbours closer
// than 200 m. The export builds the document of every establishment of every
// card, as "Tous" on a list with every card selected, and writes it whole.
// The last two lines are the ratios kml/load and dups/load. BENCH_DUPS_SPLIT
// set in the environment also prints how each run splits its time.
#include "cards/CardTable.h"
#include "core/Flags.h"
#include "geo/Duplicates.h"
#include "geo/KmlExport.h"
#include "prefs/KmlPictos.h"
#include "cards/TextFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dups FOLDER [RUNS]\n");
        return 2;
    }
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

    double dupsBest = 1e30;
    qsizetype exactLines = 0, nearLines = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const auto exact = geo::ExactDuplicates(table);
        const auto t1 = Clock::now();
        const auto near = geo::NearEstablishments(table, geo::kNearLimitMetres);
        if (qEnvironmentVariableIsSet("BENCH_DUPS_SPLIT"))
            std::printf("exact %.3f s, near %.3f s\n", seconds(t0, t1), seconds(t1, Clock::now()));
        dupsBest = std::min(dupsBest, seconds(t0, Clock::now()));
        exactLines = exact ? exact->count(u'\n') : -1;
        nearLines = near ? near->count(u'\n') : -1;
    }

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
        if (qEnvironmentVariableIsSet("BENCH_DUPS_SPLIT"))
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
    std::printf("KML export of every card (build + write), best of %d: %.3f s, %lld placemarks, %.1f MiB\n", runs,
                kmlBest, (long long)placemarks, double(kmlBytes) / (1024.0 * 1024.0));
    std::printf("kml/load ratio: %.2f\n", kmlBest / loadBest);
    std::printf("dups/load ratio: %.2f\n", dupsBest / loadBest);
    return 0;
}
