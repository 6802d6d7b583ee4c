// Opening the events window with the birthdays of every person of a database
// folder, as the user does once the cards are loaded.
//
//   bench_agenda FOLDER [RUNS]
//
// The folder is loaded once (LireTsFichs + CtrlNbFiches). Then, each the best
// of RUNS:
//  (1) the rows of the list (BuildRows: every person's date id read, the
//      anniversary within half a year of today, sorted by day);
//  (2) the same rows with every cell's text made, for comparison
//      (FaireListeEvnts: what a list holding all its texts would cost);
//  (3) the window's rebuild (FaireListeEvnts(true): rows into the list,
//      scrolled to today) and its first paint;
//  (4) the sort button on a list whose dates were not in order.
// And once: the first opening of the window, from the show to the first paint,
// in a process that never held the list before.
#include "agenda/EventList.h"
#include "agenda/WinEvnts.h"
#include "app/App.h"
#include "cards/CardTable.h"
#include "core/Flags.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"
#include "prefs/AppProperties.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "UiTicker.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using benchutil::Clock;
using benchutil::ms;

double bestOf(int runs, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        run();
        best = std::min(best, ms(Clock::now() - t0));
    }
    return best;
}

// Runs the events that a show or a rebuild left, up to the first paint.
void settle(QWidget* w)
{
    QApplication::processEvents();
    w->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_agenda FOLDER [RUNS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir tmp;
    mainwin::WinMain main(mainwin::WinMain::Options{tmp.filePath("lock"), [] {}, false});
    main.T.LireTsFichs(folder);
    main.T.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
    Fncts::DrapMenu = true;
    AppProps().AffAnnivEvnt = true;
    AppProps().NoFormDate = 1;
    const QDate today = platform::Clock::instance().today();

    qsizetype birthdays = 0;
    for (const QDateTime& d : main.T.TabDateNaiss)
        birthdays += d.isValid();
    std::printf("folder: %s\n", argv[1]);
    std::printf("cards: %d, persons with a birth date: %lld\n", main.T.FinFiches + 1, (long long)birthdays);

    // The first opening, before anything else built the list in this process.
    auto t0 = Clock::now();
    agenda::WinEvnts* w = agenda::WinEvnts::Afficher(main);
    settle(w);
    const double firstOpen = ms(Clock::now() - t0);
    std::printf("rows in the list: %d\n", w->ListboxEvnt()->rowCount());
    std::printf("first opening of the window, to its first paint: %.1f ms\n", firstOpen);

    size_t rows = 0;
    const double build = bestOf(runs, [&] {
        rows = agenda::BuildRows(main.Evnts, main.T, true, today).rows.size();
    });
    std::printf("(1) rows of the list (BuildRows), best of %d: %.1f ms for %zu rows\n", runs, build, rows);

    const double texts = bestOf(std::min(runs, 2), [&] {
        rows = size_t(agenda::FaireListeEvnts(main.Evnts, main.T, true, today, 1).rows.size());
    });
    std::printf("(2) the same with every cell's text, best of %d: %.1f ms\n", std::min(runs, 2), texts);

    const double rebuild = bestOf(runs, [&] {
        w->FaireListeEvnts(true);
        settle(w);
    });
    std::printf("(3) window rebuild scrolled to today, with its paint, best of %d: %.1f ms\n", runs, rebuild);

    // The sort button on a list sorted the other way round.
    double sort = 1e30;
    for (int i = 0; i < runs; ++i) {
        w->ListboxEvnt()->setColumnSortDirection(agenda::ColDate, Qt::DescendingOrder);
        w->SortList();
        w->ListboxEvnt()->setColumnSortDirection(agenda::ColDate, Qt::AscendingOrder);
        settle(w);
        const auto t = Clock::now();
        w->findChild<QPushButton*>(QStringLiteral("PushButtTrier"))->click();
        settle(w);
        sort = std::min(sort, ms(Clock::now() - t));
    }
    std::printf("(4) the sort button on a list in the reverse order, with its paint, best of %d: %.1f ms\n", runs,
                sort);

    w->close();
    delete agenda::WinEvnts::instance();
    return 0;
}
