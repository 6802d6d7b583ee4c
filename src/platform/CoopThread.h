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
    virtual ~CoopThread(); // ends a worker that is still running before returning

    // ---- UI side -----------------------------------------------------------
    void start();   // ignored (returns false) when already running
    void resume();  // a paused worker becomes runnable again
    void pause();   // from the UI: the worker stops at its next yield point
    // Asks a running worker to end: its next yield point throws an internal
    // exception that unwinds the body. Returns once it has ended.
    void stop();
    State state() const;
    bool isRunning() const { return state() != State::NotRunning; }

    // ---- worker side (static: they act on the calling worker) -----------------
    // On the UI thread yield() and sleep() let the workers run (a pass of the
    // scheduler) instead.
    static void yield();
    static void sleep(int ms);
    static void pauseSelf();
    // Runs fn on the UI thread before the calling worker goes on (directly when
    // called on the UI thread).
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

    // One pass: each runnable worker gets one time slice, then UI calls they
    // posted are run. Returns whether any worker ran. UI thread only.
    bool step();
    // Steps until no worker is runnable or maxSteps passes were made.
    // Returns whether every worker is idle (not running, or paused).
    bool runUntilIdle(int maxSteps = 1000000);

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
