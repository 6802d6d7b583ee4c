#pragma once
// Cooperative workers. Each worker has its own OS thread, but a single baton is
// handed between the UI thread and the workers, so that exactly one of them runs
// at any instant and the card table can be shared without locks.
//
// A worker runs only while the UI thread waits for it. It gives the baton back at
// yield() once its time slice is used up, at sleep(), pause(), postAndPause() and
// at its end. The UI side hands the baton out from a 0 ms timer, which also fires
// inside modal dialogs' event loops, so workers go on while a dialog is up.
//
// A worker never touches a widget or a QObject of the UI thread: what it needs
// done there is handed over with callOnUi() / postAndPause(), which the UI side
// runs as soon as the baton is back. A post and the pause that follows it cannot
// be split by another worker or by the UI.
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace platform {

class CoopScheduler;

class CoopThread {
public:
    enum class State { NotRunning, Running, Sleeping, Paused };

    explicit CoopThread(std::function<void()> body = {});
    // Ends a worker that is still running before returning. When that cannot be
    // waited for (the worker's own UI call is on the stack, or the worker deletes
    // itself), the worker is told to stop and the scheduler finishes it later.
    // A subclass that overrides run() must stop() in its own destructor, since
    // its part of the object is gone by the time this one runs.
    virtual ~CoopThread();

    // ---- UI side -----------------------------------------------------------
    bool start();   // ignored (returns false) when already running
    void resume();  // a paused worker becomes runnable again
    void pause();   // from the UI: the worker stops at its next yield point
    // Asks a running worker to end: its next yield point throws an internal
    // exception that unwinds the body (not a std::exception, so a body's
    // catch (const std::exception&) lets it through). Returns once it has ended,
    // except when called from that worker's own UI call, which must return first.
    // Called by the worker on itself, it throws at once.
    void stop();
    State state() const;
    bool isRunning() const { return state() != State::NotRunning; }

    // ---- worker side (static: they act on the calling worker) -----------------
    // On the UI thread yield() runs one pass of the scheduler instead, and
    // sleep() keeps running passes until its time is over.
    static void yield();
    // Whether the next yield() would let others run (the worker's time slice
    // is over, or it is being stopped; always off a worker), so that a worker
    // can first put what others may look at in order.
    static bool sliceOver();
    static void sleep(int ms);
    static void pauseSelf();
    // While one lives on a worker, its yield() keeps the baton: for a short
    // piece of work during which others must not look at the worker's data.
    class KeepSlice {
    public:
        KeepSlice();
        ~KeepSlice();
        KeepSlice(const KeepSlice&) = delete;
        KeepSlice& operator=(const KeepSlice&) = delete;
    };
    // Runs fn on the UI thread before the calling worker goes on (directly when
    // called on the UI thread). An exception thrown by fn comes out in the worker.
    static void callOnUi(std::function<void()> fn);
    // Runs fn on the UI thread and leaves the calling worker paused until some
    // UI code resumes it; fn runs after the worker is marked paused, so fn may
    // resume it. On the UI thread fn just runs.
    static void postAndPause(std::function<void()> fn);
    static CoopThread* current(); // the calling worker, nullptr on the UI thread

protected:
    virtual void run(); // default: calls the body given to the constructor

private:
    friend class CoopScheduler;
    static void handToUi(std::function<void()> fn, bool pause);
    struct Impl;
    std::unique_ptr<Impl> d;
};

class CoopScheduler : public QObject {
    Q_OBJECT
public:
    static CoopScheduler& instance();
    ~CoopScheduler() override;

    // With auto-run on (the default) a 0 ms timer of the UI thread hands out the
    // baton whenever a worker is runnable. Tests switch it off and call step().
    void setAutoRun(bool on);
    bool autoRun() const;

    // One pass: each runnable worker gets one time slice, in creation order; a UI
    // call it posts runs as soon as it hands the baton back, before the next
    // worker's slice. A worker whose UI call is executing (a nested pass, e.g.
    // from a dialog that call opened) is skipped. Returns whether any worker
    // ran. UI thread only.
    bool step();
    // Steps until no worker is runnable or maxSteps passes were made; waits for
    // sleeping workers. Returns whether every worker is idle (not running, or
    // paused).
    bool runUntilIdle(int maxSteps = 1000000);

    // How long a worker runs before yield() hands the baton back (4 ms by
    // default; 0 makes every yield() a switch).
    void setTimeSlice(std::chrono::microseconds slice);
    std::chrono::microseconds timeSlice() const;

    int liveWorkers() const;

private:
    CoopScheduler();
    friend class CoopThread;
    struct Impl;
    std::unique_ptr<Impl> d;
    void wake(); // arms the timer when auto-run is on
};

} // namespace platform
