// The baton is the scheduler's `running` field: the worker that may run, or null
// when the UI thread has it. Every hand-over happens under one mutex, so what a
// worker wrote is seen by whoever gets the baton next; between hand-overs only
// the baton holder touches a worker's record, which is why the fast path of
// yield() reads it without locking.
#include "CoopThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Thrown at a yield point of a worker asked to stop. Deliberately not a
// std::exception: bodies that catch those for their own errors must not stop it.
struct StopSignal {};

bool onUiThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One worker's record. The scheduler owns it rather than the CoopThread, so that
// a worker whose object goes away while its thread cannot end yet is finished and
// joined later by the scheduler.
struct Worker {
    CoopThread* self = nullptr; // null once the object is gone
    quint64 serial = 0;
    // Kept here rather than in the CoopThread: a worker whose object is deleted
    // from its own UI call is still inside the body when that call returns.
    std::function<void()> body;
    std::function<void()> entry; // calls self->run()
    std::thread thread;
    std::condition_variable cv; // signalled when the baton comes to this worker
    CoopThread::State state = CoopThread::State::NotRunning;
    bool ended = false;          // the body is over; the thread is leaving
    bool stopRequested = false;
    bool pauseRequested = false; // pause() while sleeping: paused once the time is up
    bool uiCallPending = false;  // uiCall waits for the UI side
    bool uiCallRunning = false;  // uiCall is on the UI thread's stack
    bool orphan = false;         // its CoopThread is destroyed
    std::function<void()> uiCall;
    std::exception_ptr uiError;
    SteadyClock::time_point wakeAt;
    SteadyClock::time_point sliceStart;
    QString warning; // why the body ended badly, reported by the UI side
};

thread_local Worker* tlsWorker = nullptr;
thread_local int tlsKeepSlice = 0; // KeepSlice objects alive on this thread

// A worker already unwinding (stop, or its own exception) must not get a second
// exception from a yield point in a destructor, which would terminate the program.
bool mayThrow()
{
    return std::uncaught_exceptions() == 0;
}

} // namespace

struct CoopThread::Impl {
    Worker* w = nullptr;
    quint64 serial = 0;
};

struct CoopScheduler::Impl {
    std::mutex m;
    std::condition_variable uiCv; // signalled when the baton comes back to the UI
    Worker* running = nullptr;
    std::vector<std::unique_ptr<Worker>> workers; // creation order
    quint64 nextSerial = 1;
    QPointer<QTimer> timer;
    bool autoRun = true;
    std::chrono::microseconds slice{4000};

    Worker* find(quint64 serial) const
    {
        for (const auto& w : workers)
            if (w->serial == serial)
                return w.get();
        return nullptr;
    }

    // Lock held. The caller drops the record after unlocking: the body's
    // captures may reach back into the scheduler when they are destroyed.
    std::unique_ptr<Worker> take(Worker* w)
    {
        auto it = std::find_if(workers.begin(), workers.end(), [w](auto& p) { return p.get() == w; });
        if (it == workers.end())
            return nullptr;
        std::unique_ptr<Worker> owned = std::move(*it);
        workers.erase(it);
        return owned;
    }

    // Lock held. A sleeper whose time has come becomes runnable (or paused, when
    // a pause was asked meanwhile).
    bool runnable(Worker* w, SteadyClock::time_point now)
    {
        if (w->ended || w->uiCallPending || w->uiCallRunning)
            return false;
        if (w->state == CoopThread::State::Sleeping && now >= w->wakeAt) {
            w->state = w->pauseRequested ? CoopThread::State::Paused : CoopThread::State::Running;
            w->pauseRequested = false;
        }
        return w->state == CoopThread::State::Running;
    }

    // UI thread: gives the worker one slice, running the UI calls it makes
    // meanwhile. Returns whether it ran.
    bool runSlice(quint64 serial)
    {
        std::unique_lock lk(m);
        Worker* w = find(serial);
        if (!w || !runnable(w, SteadyClock::now()))
            return false;
        w->sliceStart = SteadyClock::now();
        for (;;) {
            running = w;
            w->cv.notify_one();
            uiCv.wait(lk, [this] { return running == nullptr; });
            if (w->ended || !w->uiCallPending)
                break;
            std::function<void()> fn = std::move(w->uiCall);
            w->uiCall = nullptr;
            w->uiCallPending = false;
            w->uiCallRunning = true;
            lk.unlock();
            // The pass that brought us here may be the timer's, and fn may open a
            // dialog: the other workers must still be handed out from its loop.
            rearm();
            std::exception_ptr error;
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
            fn = nullptr; // its captures may reach back into the scheduler
            lk.lock();
            w->uiCallRunning = false;
            w->uiError = error;
            // A worker that merely asked for something goes on in the rest of its
            // slice; one that is now paused, stopping or out of time waits.
            if (w->state != CoopThread::State::Running || w->stopRequested
                || SteadyClock::now() - w->sliceStart >= slice)
                break;
        }
        if (w->ended) {
            lk.unlock();
            w->thread.join(); // it only has to leave its function
            const QString warning = std::exchange(w->warning, QString());
            if (!warning.isEmpty())
                qWarning("%s", qPrintable(warning));
            if (w->orphan) {
                lk.lock();
                std::unique_ptr<Worker> gone = take(w);
                lk.unlock();
            }
        }
        return true;
    }

    // Worker thread, lock held: hands the baton to the UI and waits for it.
    void giveBack(Worker* w, std::unique_lock<std::mutex>& lk)
    {
        running = nullptr;
        uiCv.notify_one();
        w->cv.wait(lk, [this, w] { return running == w; });
    }

    // Worker thread, after getting the baton back.
    static void afterBaton(Worker* w)
    {
        if (std::exception_ptr e = std::exchange(w->uiError, nullptr)) {
            if (mayThrow())
                std::rethrow_exception(e);
            qWarning("CoopThread: an exception from a UI call was dropped while the worker was unwinding");
        }
        if (w->stopRequested && mayThrow())
            throw StopSignal{};
    }

    static void threadMain(Impl* s, Worker* w)
    {
        tlsWorker = w;
        {
            std::unique_lock lk(s->m);
            w->cv.wait(lk, [s, w] { return s->running == w; });
        }
        QString warning;
        if (!w->stopRequested) {
            try {
                w->entry();
            } catch (const StopSignal&) {
            } catch (const std::exception& e) {
                warning = QStringLiteral("CoopThread: worker ended by an exception: %1")
                              .arg(QString::fromLocal8Bit(e.what()));
            } catch (...) {
                warning = QStringLiteral("CoopThread: worker ended by an unknown exception");
            }
        }
        std::unique_lock lk(s->m);
        w->warning = warning;
        w->ended = true;
        w->state = CoopThread::State::NotRunning;
        w->stopRequested = false;
        w->pauseRequested = false;
        w->uiError = nullptr;
        s->running = nullptr;
        s->uiCv.notify_one();
    }

    // UI thread: arms the timer for the next runnable worker or sleeper.
    void rearm()
    {
        if (!autoRun) {
            if (timer)
                timer->stop();
            return;
        }
        if (!timer) {
            if (!QCoreApplication::instance())
                return;
            // A child of the application, so that it lives in the UI thread and
            // goes away with the event loop that drives it.
            timer = new QTimer(QCoreApplication::instance());
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, timer, [] { CoopScheduler::instance().step(); });
        }
        int delayMs = -1;
        {
            std::lock_guard lk(m);
            const auto now = SteadyClock::now();
            for (const auto& w : workers) {
                if (w->ended || w->uiCallRunning)
                    continue;
                int d = -1;
                if (w->state == CoopThread::State::Running)
                    d = 0;
                else if (w->state == CoopThread::State::Sleeping)
                    d = int(std::max<qint64>(
                        0, std::chrono::ceil<std::chrono::milliseconds>(w->wakeAt - now).count()));
                if (d >= 0 && (delayMs < 0 || d < delayMs))
                    delayMs = d;
            }
        }
        if (delayMs < 0)
            timer->stop();
        else
            timer->start(delayMs);
    }
};

// ---- CoopThread ----------------------------------------------------------------

CoopThread::CoopThread(std::function<void()> body) : d(std::make_unique<Impl>())
{
    auto& s = *CoopScheduler::instance().d;
    auto w = std::make_unique<Worker>();
    w->body = std::move(body);
    w->self = this;
    w->entry = [this] { run(); };
    std::lock_guard lk(s.m);
    w->serial = s.nextSerial++;
    d->w = w.get();
    d->serial = w->serial;
    s.workers.push_back(std::move(w));
}

CoopThread::~CoopThread()
{
    auto& sched = CoopScheduler::instance();
    auto& s = *sched.d;
    Worker* w = d->w;
    if (!tlsWorker && onUiThread())
        stop();
    std::unique_lock lk(s.m);
    if (w->state == State::NotRunning && !w->thread.joinable()) {
        std::unique_ptr<Worker> gone = s.take(w);
        lk.unlock();
        return;
    }
    // Its thread cannot end now: the scheduler ends it and drops the record.
    w->self = nullptr;
    w->orphan = true;
    w->stopRequested = true;
    w->pauseRequested = false;
    if (w->state == State::Paused || w->state == State::Sleeping)
        w->state = State::Running;
}

void CoopThread::run()
{
    Worker* w = d->w;
    if (w->body)
        w->body();
}

bool CoopThread::start()
{
    auto& sched = CoopScheduler::instance();
    auto& s = *sched.d;
    {
        std::unique_lock lk(s.m);
        Worker* w = d->w;
        if (w->state != State::NotRunning)
            return false;
        if (w->thread.joinable()) {
            lk.unlock();
            w->thread.join();
            lk.lock();
        }
        w->ended = false;
        w->stopRequested = false;
        w->pauseRequested = false;
        w->uiError = nullptr;
        w->state = State::Running;
        w->thread = std::thread(&CoopScheduler::Impl::threadMain, &s, w);
    }
    sched.wake();
    return true;
}

void CoopThread::resume()
{
    auto& sched = CoopScheduler::instance();
    {
        std::lock_guard lk(sched.d->m);
        Worker* w = d->w;
        if (w->state == State::Paused)
            w->state = State::Running;
        w->pauseRequested = false;
    }
    sched.wake();
}

void CoopThread::pause()
{
    if (tlsWorker == d->w) {
        pauseSelf();
        return;
    }
    auto& s = *CoopScheduler::instance().d;
    std::lock_guard lk(s.m);
    Worker* w = d->w;
    if (w->stopRequested)
        return;
    // Whoever calls this holds the baton, so the worker is parked at a yield
    // point (or inside a UI call) and cannot run past it.
    if (w->state == State::Running)
        w->state = State::Paused;
    else if (w->state == State::Sleeping)
        w->pauseRequested = true;
}

void CoopThread::stop()
{
    auto& sched = CoopScheduler::instance();
    auto& s = *sched.d;
    Worker* w = d->w;
    if (tlsWorker == w) {
        if (mayThrow())
            throw StopSignal{};
        return;
    }
    {
        std::lock_guard lk(s.m);
        if (w->state == State::NotRunning)
            return;
        w->stopRequested = true;
        w->pauseRequested = false;
        if (w->state == State::Paused || w->state == State::Sleeping)
            w->state = State::Running;
    }
    if (Worker* me = tlsWorker) {
        // Another worker: hand the baton back until the scheduler has run the
        // target to its end.
        for (;;) {
            std::unique_lock lk(s.m);
            if (w->state == State::NotRunning)
                break;
            s.giveBack(me, lk);
            lk.unlock();
            CoopScheduler::Impl::afterBaton(me);
        }
        return;
    }
    if (!onUiThread())
        return;
    const quint64 serial = d->serial;
    for (;;) {
        {
            std::lock_guard lk(s.m);
            Worker* t = s.find(serial);
            if (!t || t->state == State::NotRunning || t->uiCallRunning)
                break; // with its UI call on our stack, it ends once that returns
        }
        if (!s.runSlice(serial))
            break;
    }
    sched.wake();
}

CoopThread::State CoopThread::state() const
{
    std::lock_guard lk(CoopScheduler::instance().d->m);
    return d->w->state;
}

void CoopThread::yield()
{
    Worker* w = tlsWorker;
    if (!w) {
        if (onUiThread())
            CoopScheduler::instance().step();
        return;
    }
    auto& s = *CoopScheduler::instance().d;
    if (w->stopRequested) {
        // While unwinding, yield points return at once so the worker ends soon.
        CoopScheduler::Impl::afterBaton(w);
        return;
    }
    if (tlsKeepSlice > 0 || SteadyClock::now() - w->sliceStart < s.slice)
        return;
    std::unique_lock lk(s.m);
    s.giveBack(w, lk);
    lk.unlock();
    CoopScheduler::Impl::afterBaton(w);
}

CoopThread::KeepSlice::KeepSlice() { ++tlsKeepSlice; }
CoopThread::KeepSlice::~KeepSlice() { --tlsKeepSlice; }

bool CoopThread::sliceOver()
{
    Worker* w = tlsWorker;
    if (!w || w->stopRequested)
        return true;
    return SteadyClock::now() - w->sliceStart >= CoopScheduler::instance().d->slice;
}

void CoopThread::sleep(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(std::max(0, ms));
    Worker* w = tlsWorker;
    if (!w) {
        if (!onUiThread()) {
            std::this_thread::sleep_until(until);
            return;
        }
        auto& sched = CoopScheduler::instance();
        for (;;) {
            const bool ran = sched.step();
            const auto now = SteadyClock::now();
            if (now >= until)
                return;
            if (!ran)
                std::this_thread::sleep_for(std::min<SteadyClock::duration>(until - now, std::chrono::milliseconds(1)));
        }
    }
    auto& s = *CoopScheduler::instance().d;
    if (w->stopRequested) {
        CoopScheduler::Impl::afterBaton(w);
        return;
    }
    std::unique_lock lk(s.m);
    w->wakeAt = until;
    w->state = State::Sleeping;
    s.giveBack(w, lk);
    lk.unlock();
    CoopScheduler::Impl::afterBaton(w);
}

void CoopThread::pauseSelf()
{
    Worker* w = tlsWorker;
    if (!w)
        return;
    auto& s = *CoopScheduler::instance().d;
    if (w->stopRequested) {
        CoopScheduler::Impl::afterBaton(w);
        return;
    }
    std::unique_lock lk(s.m);
    w->state = State::Paused;
    s.giveBack(w, lk);
    lk.unlock();
    CoopScheduler::Impl::afterBaton(w);
}

namespace {
// A call from a thread that is neither the UI nor a worker still runs on the UI.
void runOnUiFromForeignThread(const std::function<void()>& fn)
{
    if (auto* app = QCoreApplication::instance(); app && !onUiThread())
        QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
    else
        fn();
}
} // namespace

// Hands fn to the UI side and gives the baton back; with pause the worker is
// marked paused before the baton leaves, so nothing can run between the post
// and the pause. A worker unwinding from stop() does not pause, or it would
// never end.
void CoopThread::handToUi(std::function<void()> fn, bool pause)
{
    Worker* w = tlsWorker;
    if (!w) {
        runOnUiFromForeignThread(fn);
        return;
    }
    CoopScheduler::Impl::afterBaton(w);
    auto& s = *CoopScheduler::instance().d;
    std::unique_lock lk(s.m);
    if (pause && !w->stopRequested)
        w->state = CoopThread::State::Paused;
    w->uiCall = std::move(fn);
    w->uiCallPending = true;
    s.giveBack(w, lk);
    lk.unlock();
    CoopScheduler::Impl::afterBaton(w);
}

void CoopThread::callOnUi(std::function<void()> fn) { handToUi(std::move(fn), false); }

void CoopThread::postAndPause(std::function<void()> fn) { handToUi(std::move(fn), true); }

CoopThread* CoopThread::current()
{
    return tlsWorker ? tlsWorker->self : nullptr;
}

// ---- CoopScheduler ---------------------------------------------------------------

CoopScheduler& CoopScheduler::instance()
{
    static CoopScheduler s;
    return s;
}

CoopScheduler::CoopScheduler() : d(std::make_unique<Impl>())
{
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

CoopScheduler::~CoopScheduler()
{
    // At exit, threads of leaked workers still wait on our mutex: destroying it
    // (or a joinable std::thread) under them would be worse than the leak.
    const bool threadsLeft = std::any_of(d->workers.begin(), d->workers.end(),
                                         [](auto& w) { return w->thread.joinable(); });
    if (threadsLeft)
        (void)d.release();
}

void CoopScheduler::setAutoRun(bool on)
{
    d->autoRun = on;
    if (onUiThread())
        d->rearm();
}

bool CoopScheduler::autoRun() const
{
    return d->autoRun;
}

bool CoopScheduler::step()
{
    if (!onUiThread()) {
        qWarning("CoopScheduler::step() called outside the UI thread");
        return false;
    }
    std::vector<quint64> order;
    {
        std::lock_guard lk(d->m);
        order.reserve(d->workers.size());
        for (const auto& w : d->workers)
            order.push_back(w->serial);
    }
    bool ran = false;
    for (quint64 serial : order)
        ran = d->runSlice(serial) || ran;
    d->rearm();
    return ran;
}

bool CoopScheduler::runUntilIdle(int maxSteps)
{
    for (int i = 0; i < maxSteps; ++i) {
        if (step())
            continue;
        std::optional<SteadyClock::time_point> nextWake;
        {
            std::lock_guard lk(d->m);
            for (const auto& w : d->workers)
                if (!w->ended && w->state == CoopThread::State::Sleeping
                    && (!nextWake || w->wakeAt < *nextWake))
                    nextWake = w->wakeAt;
        }
        if (!nextWake)
            break;
        const auto now = SteadyClock::now();
        if (*nextWake > now)
            std::this_thread::sleep_for(std::min<SteadyClock::duration>(*nextWake - now, std::chrono::milliseconds(50)));
    }
    std::lock_guard lk(d->m);
    return std::all_of(d->workers.begin(), d->workers.end(), [](auto& w) {
        return w->state == CoopThread::State::NotRunning || w->state == CoopThread::State::Paused;
    });
}

void CoopScheduler::setTimeSlice(std::chrono::microseconds slice)
{
    d->slice = std::max(std::chrono::microseconds(0), slice);
}

std::chrono::microseconds CoopScheduler::timeSlice() const
{
    return d->slice;
}

int CoopScheduler::liveWorkers() const
{
    std::lock_guard lk(d->m);
    return int(std::count_if(d->workers.begin(), d->workers.end(),
                             [](auto& w) { return w->state != CoopThread::State::NotRunning; }));
}

void CoopScheduler::wake()
{
    // Off the UI thread the pass that is running right now re-arms at its end.
    if (onUiThread())
        d->rearm();
}

} // namespace platform
