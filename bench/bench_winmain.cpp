// How long the real main window keeps its UI thread from answering while it
// loads a database folder, while it sorts the full list at a click on a column
// heading, and while it searches the folder in all ten search-in boxes.
//
//   bench_winmain FOLDER [WORD]
//
// The program's own window is built as at start-up (preferences pointing at
// FOLDER, in a throw-away home folder), shown, and driven as a user drives it:
// the ten boxes ticked, WORD typed, Return. A 5 ms timer of the UI thread
// records its ticks; the longest gap between two ticks is the longest time the
// window could not have answered the window manager. Dialogs are answered by
// the scripted dialog layer (the load names damaged cards in one).
#include "BenchSession.h"
#include "app/App.h"
#include "core/Flags.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"
#include "platform/SegmentedButton.h"
#include "prefs/PrefsFile.h"
#include "core/PrefsFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "UiTicker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

using benchutil::Clock;
using benchutil::Ticker;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_winmain FOLDER [WORD]\n");
        return 2;
    }
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    App app(argc, argv);
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QString word = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Brest");
    app.Event_Opening();

    platform::ScriptedDialogs dialogs;
    platform::Dialogs::setInstance(&dialogs);

    if (!bench::PointPrefsAt(folder))
        return 1;

    Ticker ticker;
    ticker.start();
    settle(50);
    Clock::time_point from = Clock::now();
    QElapsedTimer clock;
    clock.start();
    mainwin::WinMain w(mainwin::WinMain::Options{home.filePath(QStringLiteral("lock")), [] {}, false});
    w.show();
    const Clock::time_point shown = Clock::now();
    if (!bench::WaitIdle(w, 600000)) {
        std::fprintf(stderr, "bench_winmain: the load did not end\n");
        return 1;
    }
    const double loadSeconds = clock.elapsed() / 1000.0;
    // Building the window is start-up, printed apart: before show() there is no
    // window the window manager could ping; from then on every wait counts,
    // the first paint's included.
    const auto loadG = ticker.longestGap(shown, Clock::now(), true);
    const double loadGap = std::max(loadG.ms, ticker.waitFrom(shown));
    const double startGap = ticker.longestGap(from, shown).ms;
    const int loaded = w.T.FinFiches + 1;
    settle(100);
    // BENCH_SHOT=file.png: the window as loaded, to look at.
    if (qEnvironmentVariableIsSet("BENCH_SHOT"))
        w.grab().save(qEnvironmentVariable("BENCH_SHOT"));

    // Clicks on column headings of the full list, as a user makes them: the
    // time until the rows stand in their new order (the model's last layout
    // change after the click) and the longest UI gap meanwhile.
    struct Click {
        int column;
        const char* what;
        double seconds = 0, gap = 0;
    };
    std::vector<Click> clicks{{4, "town"}, {2, "name"}, {6, "revenue"}, {4, "town again"}};
    const int listed = w.listModel().rowCount();
    Clock::time_point laidOut{};
    QObject::connect(&w.listModel(), &QAbstractItemModel::layoutChanged, &w, [&] { laidOut = Clock::now(); });
    for (Click& c : clicks) {
        settle(100);
        laidOut = {};
        from = Clock::now();
        Q_EMIT w.ListboxFichCP()->horizontalHeader()->sectionClicked(c.column);
        QElapsedTimer waited;
        waited.start();
        while (laidOut == Clock::time_point{} && waited.elapsed() < 60000)
            settle(2);
        if (laidOut == Clock::time_point{}) {
            std::fprintf(stderr, "bench_winmain: the click on column %d sorted nothing\n", c.column);
            return 1;
        }
        settle(50); // the repaint that follows counts in the gap
        c.seconds = benchutil::ms(laidOut - from) / 1000.0;
        c.gap = ticker.longestGap(from, Clock::now()).ms;
    }

    for (int i = 0; i < 10; ++i)
        if (w.ChBoxRech(i))
            w.ChBoxRech(i)->setChecked(true);
    w.CherchField()->edit()->setText(word);
    settle(50);
    double searchGap = 0, searchSeconds = 1e30;
    for (int run = 0; run < 3; ++run) {
        settle(50);
        from = Clock::now();
        clock.restart();
        w.ActButtFiltr();
        if (!bench::WaitIdle(w, 600000)) {
            std::fprintf(stderr, "bench_winmain: the search did not end\n");
            return 1;
        }
        searchSeconds = std::min(searchSeconds, clock.elapsed() / 1000.0);
        searchGap = std::max(searchGap, ticker.longestGap(from, Clock::now()).ms);
    }
    const int rows = w.listModel().rowCount();

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("main window: built and shown (constructor and show(), one UI-thread step): %.0f ms\n",
                startGap);
    std::printf("main window: %d cards loaded and listed in %.2f s, longest UI gap while loading: %.0f ms"
                " (from %+.0f ms after show())\n",
                loaded, loadSeconds, loadGap,
                loadG.ms >= ticker.waitFrom(shown) ? benchutil::ms(loadG.from - shown) : 0.0);
    for (const Click& c : clicks)
        std::printf("main window: click on the %s heading (column %d), %d rows: sorted in %.3f s,"
                    " longest UI gap meanwhile: %.0f ms\n",
                    c.what, c.column, listed, c.seconds, c.gap);
    std::printf("main window: \"%s\" in all ten search-in boxes, %d rows, best of 3: %.3f s (to idle, 5 ms polling),"
                " longest UI gap while searching: %.0f ms\n",
                qPrintable(word), rows, searchSeconds, searchGap);
    std::printf("main window: peak memory %.0f MB\n", ru.ru_maxrss / 1024.0);
    // The sounds' own clean-up at exit is not what is measured here.
    std::fflush(stdout);
    std::_Exit(0);
}
