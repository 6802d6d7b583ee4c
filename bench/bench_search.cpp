// Loading and searching a database folder, against a folder-wide grep, and how
// long the UI thread is kept waiting meanwhile.
//
//   bench_search FOLDER [RUNS] [WORD]
//
// Every job runs the way the main window runs it: the card table work (load,
// consistency check, filter engine) on a cooperative worker, the set-up of a
// search and the filling and sorting of the list model on the UI thread.
//
// Two passes, best of RUNS each:
//  - straight: the worker gets the baton for the whole job (one endless time
//    slice), so the figures are the work itself;
//  - scheduled: the real scheduler hands out the baton from its 0 ms timer in a
//    QGuiApplication event loop, with the default time slice, while a 5 ms timer
//    of the UI thread records its ticks; the longest gap between two ticks is
//    the longest time the UI could not answer.
//
// The jobs:
//  (1) load: LireTsFichs + CtrlNbFiches + FaireListe with no criterion, then
//      the rows into the list model (AppendRows) and SortBy the name column;
//  (2) WORD in the default search-in fields (box 0, the establishment names:
//      what an empty memorised default search restores), from the controls'
//      values through InitRecherche to the sorted rows in the model;
//  (3) the same with a type and a rank filter;
//  (4) a GPS radius search around a point inside the generated area;
//  (+) WORD in all ten search-in boxes, for comparison with grep, which reads
//      whole files;
//  (5) grep -ril WORD FOLDER as a child process, warm, best of 3;
//  (6) rg -il WORD FOLDER (ripgrep, the fastest folder-wide search a user could
//      run instead), the same way.
// Then the ratio of (2), as scheduled, to (5), each search mode's ratio to (6),
// and last the worst of those as "search/rg ratio".
#include "cards/CardTable.h"
#include "cards/InternalReport.h"
#include "core/Flags.h"
#include "mainwin/CardListModel.h"
#include "mainwin/FilterEngine.h"
#include "mainwin/SearchRules.h"
#include "platform/CoopThread.h"

#include <QDate>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include "UiTicker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using benchutil::Clock;
using benchutil::ms;
using mainwin::BoxValues;
using mainwin::CardListModel;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

const QStringList kTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"), QStringLiteral("Fr"),
                            QStringLiteral("Au")};

// Internal errors raised on the workers are counted, not shown.
int g_reports = 0;

using benchutil::Ticker;

// Lets the event loop run (and the ticker tick) for a while.
void idle(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- Running one job ----------------------------------------------------------------

enum class Mode { Straight, Scheduled };

// Runs body on a cooperative worker; body ends with a UI call that sets done.
// Straight: the worker keeps the baton for the whole job. Scheduled: the real
// scheduler drives it from the event loop.
void runJob(Mode mode, const std::function<void()>& body, const bool& done)
{
    auto& sched = platform::CoopScheduler::instance();
    if (mode == Mode::Straight) {
        sched.setAutoRun(false);
        sched.setTimeSlice(std::chrono::hours(1));
    } else {
        sched.setTimeSlice(std::chrono::microseconds(4000));
        sched.setAutoRun(true);
    }
    platform::CoopThread worker(body);
    worker.start();
    if (mode == Mode::Straight) {
        sched.runUntilIdle();
    } else {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done && !worker.isRunning())
                loop.quit();
        });
        poll.start();
        loop.exec();
    }
    while (worker.isRunning())
        sched.runUntilIdle();
}

// What a job's last steps took, for the breakdown.
struct Steps {
    Clock::time_point start, cleared, loaded, checked, listed, rowsMade, appended, sorted;
    int rows = 0;
    int dropped = -1; // rows the list held before a search; -1 for the load
    Ticker::Gap gap, workerGap; // workerGap: while the worker's part ran
};

const QList<CardListModel::SortKey> kListOrder{{2, true}}; // the list's default order: by name

// The job's side, as the main window's list job does it: the rows, split into
// cells by the run, sorted by the list's order, yielding as it goes.
QList<CardListModel::Row> prepareRows(QList<CardListModel::Row>&& rows)
{
    CardListModel::SortRows(rows, kListOrder, [] { platform::CoopThread::yield(); });
    return std::move(rows);
}

// The list model's side: the prepared rows moved in; the sort that follows
// finds them in order already.
void showRows(CardListModel& model, QList<CardListModel::Row>&& rows, Steps& s)
{
    s.rowsMade = Clock::now();
    s.rows = int(rows.size());
    model.AppendRows(std::move(rows), kListOrder);
    s.appended = Clock::now();
    model.SortBy(kListOrder);
    s.sorted = Clock::now();
}

mainwin::ListRunContext context()
{
    mainwin::ListRunContext ctx;
    ctx.DiffTypes = kTypes;
    ctx.AnneeCour = QDate::currentDate().year();
    ctx.MasqValNul = true;
    ctx.report = [](const QString&) { ++g_reports; };
    ctx.cellRows = true;
    return ctx;
}

// The list job's run and the rows it hands to the list, as the main window's
// list job does it (on the worker), then the UI side.
void listAndShow(cards::CardTable& t, const mainwin::SearchCriteria& crit, CardListModel& model, Steps& s, bool& done)
{
    mainwin::ListRunResult r = mainwin::FaireListe(t, crit, context());
    s.listed = Clock::now();
    QList<CardListModel::Row> rows = prepareRows(std::move(r.rows));
    platform::CoopThread::callOnUi([&] {
        showRows(model, std::move(rows), s);
        done = true;
    });
}

// (1): a fresh table, loaded, checked and listed in full, as at start-up: the
// old table and the old list go before the timing starts.
Steps loadJob(Mode mode, std::unique_ptr<cards::CardTable>& table, CardListModel& model, const QString& folder)
{
    table.reset();
    model.RemoveAllRows();
    idle(30);
    Steps s;
    bool done = false;
    s.start = s.cleared = Clock::now();
    table = std::make_unique<cards::CardTable>();
    cards::CardTable& t = *table;
    runJob(
        mode,
        [&] {
            t.LireTsFichs(folder);
            s.loaded = Clock::now();
            t.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
            s.checked = Clock::now();
            mainwin::SearchCriteria none;
            none.ThrPtT[0] = u'\t' + kTypes.join(u'\t') + u'\t';
            none.TabMemRechNoF = {mainwin::kModeNormal};
            listAndShow(t, none, model, s, done);
        },
        done);
    return s;
}

struct Search {
    const char* label;
    QString field;
    BoxValues boxes{};
    QList<bool> segments{true, true, true, true, true};
    QString rankText = QStringLiteral("⦻"); // the last row: no rank filter
    int rankRow = 20;
};

// (2), (3), (4): from the controls' values to the sorted rows in the model.
Steps searchJob(Mode mode, cards::CardTable& t, CardListModel& model, const Search& q)
{
    Steps s;
    bool done = false;
    s.start = Clock::now();
    mainwin::SearchFieldLogic logic;
    logic.ThrPdT = q.boxes;
    mainwin::SearchSetupInput in;
    in.fieldText = q.field;
    in.boxes = q.boxes;
    in.DiffTypes = kTypes;
    in.segmentCaptions = kTypes;
    in.segmentSelected = q.segments;
    in.rankRow = q.rankRow;
    in.rankLastRow = 20;
    in.rankRowText = q.rankText;
    const mainwin::SearchSetup setup = mainwin::InitRecherche(in, logic);
    g_reports += int(setup.internalErrors.size());
    s.dropped = model.rowCount();
    model.RemoveAllRows();
    s.cleared = Clock::now();
    const mainwin::SearchCriteria crit = setup.crit;
    runJob(
        mode,
        [&] {
            s.loaded = s.checked = Clock::now();
            listAndShow(t, crit, model, s, done);
        },
        done);
    return s;
}

// ---- grep ---------------------------------------------------------------------------

struct GrepResult {
    double seconds = 0;
    int files = 0;
};

// grep -ril or rg -il: what a user could run over the folder instead.
GrepResult grepOnce(const QString& tool, const QString& word, const QString& folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const auto t0 = Clock::now();
    p.start(tool, {tool == QLatin1String("rg") ? QStringLiteral("-il") : QStringLiteral("-ril"), QStringLiteral("--"),
                   word, folder});
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    GrepResult r;
    r.seconds = seconds(t0, Clock::now());
    r.files = int(out.count('\n'));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
        std::fprintf(stderr, "bench_search: %s failed (%d): %s\n", qPrintable(tool), p.exitCode(),
                     p.readAllStandardError().constData());
    return r;
}

// ---- Report ---------------------------------------------------------------------------

struct Figure {
    double best = 1e30;
    Steps bestSteps;
    Steps worstGapSteps; // the run with the longest UI gap
    std::string runs;

    void add(const Steps& s)
    {
        const double t = seconds(s.start, s.sorted);
        if (t < best) {
            best = t;
            bestSteps = s;
        }
        if (runs.empty() || s.gap.ms > worstGapSteps.gap.ms)
            worstGapSteps = s;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.3f", runs.empty() ? "" : ", ", t);
        runs += buf;
    }
};

// The bytes of the folder's regular files and of its revenue subfolder's.
double folderBytes(const QString& folder)
{
    double total = 0;
    for (const QString& sub : {QString(), QStringLiteral("/@@_ChiAff")}) {
        QDirIterator it(folder + sub, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            total += double(it.fileInfo().size());
        }
    }
    return total;
}

double at(const Steps& s, Clock::time_point t)
{
    return ms(t - s.start);
}

void printBreakdown(const Steps& s, bool load, const char* indent = "      ")
{
    std::fputs(indent, stdout);
    if (load)
        std::printf("LireTsFichs %.3f s, CtrlNbFiches %.3f s, FaireListe with the rows split %.3f s (worker);"
                    " rows sorted %.3f s (worker), AppendRows %.3f s, SortBy %.3f s (UI thread)\n",
                    seconds(s.start, s.loaded), seconds(s.loaded, s.checked), seconds(s.checked, s.listed),
                    seconds(s.listed, s.rowsMade), seconds(s.rowsMade, s.appended), seconds(s.appended, s.sorted));
    else
        std::printf("set-up and emptying the list (%d rows) %.4f s (UI thread); FaireListe with the rows split %.4f s (worker);"
                    " rows sorted %.4f s (worker), AppendRows %.4f s, SortBy %.4f s (UI thread)\n",
                    s.dropped, seconds(s.start, s.checked), seconds(s.checked, s.listed),
                    seconds(s.listed, s.rowsMade), seconds(s.rowsMade, s.appended), seconds(s.appended, s.sorted));
}

// Where the longest gap of a run lies, against the run's steps.
void printGap(const char* what, const Steps& s)
{
    std::printf("longest UI gap while %s: %.0f ms (from %+.0f to %+.0f ms after the start; the worker's part ran"
                " from %+.0f to %+.0f ms, the longest gap inside it: %.0f ms)\n",
                what, s.gap.ms, at(s, s.gap.from), at(s, s.gap.to), at(s, s.cleared), at(s, s.listed),
                s.workerGap.ms);
    printBreakdown(s, s.dropped < 0, "      that run: ");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_search FOLDER [RUNS] [WORD]\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString word = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("Brest");
    cards::WorkerReportHook = [](const QString&) { ++g_reports; };

    BoxValues defaultBoxes{};
    defaultBoxes[0] = true;
    BoxValues allBoxes{};
    allBoxes.fill(true);
    const Search searches[] = {
        {"(2) text in the default fields", word, defaultBoxes},
        {"(3) the same, type Cl and rank ≥3☆", word, defaultBoxes, {true, false, false, false, false},
         QStringLiteral("≥3☆"), 15},
        {"(4) GPS radius 100 km around 48.85811,2.29442", QStringLiteral("⌖48.85811,2.29442:100000"),
         defaultBoxes},
        {"(+) text in all ten search-in boxes", word, allBoxes},
    };
    constexpr int kSearches = int(std::size(searches));

    std::unique_ptr<cards::CardTable> table;
    CardListModel model;
    Ticker ticker;
    ticker.start();

    // Warm the page cache with one load, untimed.
    loadJob(Mode::Straight, table, model, folder);
    const int cards = table->FinFiches + 1;
    // What one load and its list hold, as when the program starts: the runs
    // below load the folder again and again, and the heap an emptied table
    // leaves is not all taken up again by the next one.
    rusage firstLoad{};
    getrusage(RUSAGE_SELF, &firstLoad);

    auto measure = [&ticker](Steps& s) {
        s.gap = ticker.longestGap(s.start, s.sorted);
        s.workerGap = ticker.longestGap(s.cleared, s.listed, true);
    };
    Figure load[2], search[2][kSearches];
    int rowsOf[kSearches] = {};
    int loadRows = 0;
    for (int m = 0; m < 2; ++m) {
        const Mode mode = m == 0 ? Mode::Straight : Mode::Scheduled;
        for (int i = 0; i < runs; ++i) {
            Steps s = loadJob(mode, table, model, folder);
            idle(20);
            measure(s);
            load[m].add(s);
            loadRows = s.rows;
        }
        // The first search follows the load, so it empties the full list.
        for (int k = 0; k < kSearches; ++k) {
            for (int i = 0; i < runs; ++i) {
                idle(30);
                Steps s = searchJob(mode, *table, model, searches[k]);
                idle(20);
                measure(s);
                search[m][k].add(s);
                rowsOf[k] = s.rows;
            }
        }
    }
    ticker.stop();

    // grep and ripgrep, warm: one run untimed, then the best of 3.
    struct Tool {
        GrepResult last;
        double best = 1e30;
        std::string runs;
    };
    auto timeTool = [&](const QString& tool) {
        Tool t;
        t.last = grepOnce(tool, word, folder);
        for (int i = 0; i < 3; ++i) {
            const GrepResult g = grepOnce(tool, word, folder);
            t.best = std::min(t.best, g.seconds);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%.3f", t.runs.empty() ? "" : ", ", g.seconds);
            t.runs += buf;
            t.last.files = g.files;
        }
        return t;
    };
    const Tool grepTool = timeTool(QStringLiteral("grep"));
    const Tool rgTool = timeTool(QStringLiteral("rg"));
    GrepResult grep = grepTool.last;
    const double grepBest = grepTool.best;
    const std::string& grepRuns = grepTool.runs;

    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang)
        lang = std::getenv("LANG");
    std::printf("folder: %s\n", argv[1]);
    std::printf("cards: %d; search text: \"%s\"; best of %d runs per figure\n", cards, qPrintable(word), runs);
    std::printf("straight = the worker keeps the baton; scheduled = real scheduler, 4 ms slices, 5 ms UI timer\n");
    auto pct = [cards](int rows) { return cards > 0 ? 100.0 * rows / cards : 0.0; };
    for (int m = 0; m < 2; ++m) {
        const char* name = m == 0 ? "straight" : "scheduled";
        std::printf("(1) load to list shown, %s: %.3f s (runs: %s s), %d rows\n", name, load[m].best,
                    load[m].runs.c_str(), loadRows);
        printBreakdown(load[m].bestSteps, true);
    }
    for (int k = 0; k < kSearches; ++k)
        for (int m = 0; m < 2; ++m) {
            const char* name = m == 0 ? "straight" : "scheduled";
            std::printf("%s, %s: %.4f s (runs: %s s), %d rows (%.2f%% of the cards)\n", searches[k].label, name,
                        search[m][k].best, search[m][k].runs.c_str(), rowsOf[k], pct(rowsOf[k]));
            printBreakdown(search[m][k].bestSteps, false);
        }
    std::printf("(5) grep -ril %s FOLDER (locale %s), best of 3: %.3f s (runs: %s s), %d files\n", qPrintable(word),
                lang ? lang : "unset", grepBest, grepRuns.c_str(), grep.files);

    std::printf("(6) rg -il %s FOLDER, best of 3: %.3f s (runs: %s s), %d files\n", qPrintable(word), rgTool.best,
                rgTool.runs.c_str(), rgTool.last.files);
    {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const double folderMb = folderBytes(folder) / 1048576.0;
        std::printf("peak memory after the first load and list: %.0f MB = %.2f x the folder\n",
                    firstLoad.ru_maxrss / 1024.0, firstLoad.ru_maxrss / 1024.0 / folderMb);
        std::printf("peak memory: %.0f MB (the folder: %.0f MB of card and revenue files) = %.2f x the folder, after"
                    " %d loads\n",
                    ru.ru_maxrss / 1024.0, folderMb, ru.ru_maxrss / 1024.0 / folderMb, 1 + 2 * runs);
    }

    printGap("loading", load[1].worstGapSteps);
    double searchGap = 0;
    for (int k = 0; k < kSearches; ++k) {
        const Steps& s = search[1][k].worstGapSteps;
        searchGap = std::max(searchGap, s.gap.ms);
        const std::string what = "searching " + std::string(searches[k].label, 3) + " (list of " +
                                 std::to_string(s.dropped) + " rows emptied first)";
        printGap(what.c_str(), s);
    }
    std::printf("longest UI gap: %.0f ms\n", std::max(load[1].worstGapSteps.gap.ms, searchGap));
    if (g_reports)
        std::printf("internal errors reported during the runs: %d\n", g_reports);
    std::printf("search/grep ratio, straight: %.2f\n", search[0][0].best / grepBest);
    std::printf("search/grep ratio: %.2f\n", search[1][0].best / grepBest);
    // Each search mode, as scheduled, against ripgrep; the worst one last.
    double worst = 0;
    for (int k = 0; k < kSearches; ++k) {
        const double ratio = search[1][k].best / rgTool.best;
        worst = std::max(worst, ratio);
        std::printf("%.3s/rg ratio: %.3f\n", searches[k].label, ratio);
    }
    std::printf("search/rg ratio: %.2f\n", worst);
    return 0;
}
