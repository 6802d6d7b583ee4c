/*
 * Queues freeing steps from any thread and runs them on the application's thread in turns of about
 * two milliseconds, each turn posted as a zero-delay timer. g_mutex guards both the queue and
 * g_scheduled, which keeps at most one turn pending.
 */
#include "SlicedRelease.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <mutex>
#include <thread>

namespace Fncts {

namespace {

std::mutex g_mutex;
std::deque<std::function<bool()>> g_steps;
bool g_scheduled = false;

// Each turn frees for about this long, then lets the events through.
constexpr qint64 kTurnNs = 2'000'000;

void schedule();

void runTurn()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        std::function<bool()> step;
        {
            const std::lock_guard lock(g_mutex);
            if (g_steps.empty()) {
                g_scheduled = false;
                return;
            }
            step = std::move(g_steps.front());
            g_steps.pop_front();
        }
        bool more = true;
        // A step is called again until it finishes or the turn's time is spent. When the time is
        // already spent, the step is not called at all and goes back untouched.
        while (more && clock.nsecsElapsed() < kTurnNs)
            more = step();
        if (more) {
            const std::lock_guard lock(g_mutex);
            // It goes back at the front so that the steps keep their order across turns.
            g_steps.push_front(std::move(step));
            break;
        }
    }
    {
        const std::lock_guard lock(g_mutex);
        g_scheduled = false;
        if (g_steps.empty())
            return;
    }
    schedule();
}

void schedule()
{
    {
        const std::lock_guard lock(g_mutex);
        if (g_scheduled)
            return;
        g_scheduled = true;
    }
    // The application object as context makes runTurn run on its thread, whichever thread posted
    // it.
    QTimer::singleShot(0, QCoreApplication::instance(), runTurn);
}

} // namespace

void ReleaseInSlices(std::function<bool()> step)
{
    if (!step)
        return;
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        while (step()) {
        }
        return;
    }
    {
        const std::lock_guard lock(g_mutex);
        g_steps.push_back(std::move(step));
    }
    schedule();
}

void ReleaseBufferAway(std::function<void()> release)
{
    std::thread(std::move(release)).detach();
}

void ReleasePendingNow()
{
    std::deque<std::function<bool()>> steps;
    {
        const std::lock_guard lock(g_mutex);
        // The queue is swapped out so that the steps run without the lock held. A turn already
        // posted then finds the queue empty and clears g_scheduled.
        steps.swap(g_steps);
    }
    for (auto& step : steps)
        while (step()) {
        }
}

} // namespace Fncts
