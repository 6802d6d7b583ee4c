// Placeholder until the scheduler lands: no worker ever runs.
#include "CoopThread.h"

namespace platform {
struct CoopThread::Impl {};
struct CoopScheduler::Impl {};
CoopThread::CoopThread(std::function<void()>) : d(std::make_unique<Impl>()) {}
CoopThread::~CoopThread() = default;
void CoopThread::start() {}
void CoopThread::resume() {}
void CoopThread::pause() {}
void CoopThread::stop() {}
CoopThread::State CoopThread::state() const { return State::NotRunning; }
void CoopThread::yield() {}
void CoopThread::sleep(int) {}
void CoopThread::pauseSelf() {}
void CoopThread::callOnUi(std::function<void()> fn) { fn(); }
void CoopThread::postAndPause(std::function<void()> fn) { fn(); }
CoopThread* CoopThread::current() { return nullptr; }
void CoopThread::run() {}
CoopScheduler& CoopScheduler::instance() { static CoopScheduler s; return s; }
CoopScheduler::CoopScheduler() : d(std::make_unique<Impl>()) {}
CoopScheduler::~CoopScheduler() = default;
void CoopScheduler::setAutoRun(bool) {}
bool CoopScheduler::autoRun() const { return true; }
bool CoopScheduler::step() { return false; }
bool CoopScheduler::runUntilIdle(int) { return true; }
void CoopScheduler::setTimeSlice(std::chrono::microseconds) {}
std::chrono::microseconds CoopScheduler::timeSlice() const { return {}; }
int CoopScheduler::liveWorkers() const { return 0; }
void CoopScheduler::wake() {}
} // namespace platform
