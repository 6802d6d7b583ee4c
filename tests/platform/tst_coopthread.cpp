/*
 * Tests for a cooperative scheduler in which CoopThread workers and the UI thread hand one baton
 * between them through yield, sleep, pauses and UI calls. The scheduler is driven either by the
 * event loop with auto-run on, or explicitly through step() and runUntilIdle(). The tests check
 * mutual exclusion, hand-off order, pause and resume, unwinding on stop or destruction,
 * self-deletion, exception isolation and restart. All tests share the CoopScheduler singleton, so
 * init and cleanup restore its settings and cleanup waits for every worker to be gone.
 */
#include "TestRegistry.h"
#include "platform/CoopThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

using platform::CoopScheduler;
using platform::CoopThread;
using State = CoopThread::State;
using namespace std::chrono_literals;

// Lets State serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(State)

namespace {

// Work that takes a while without a yield point, so that a second party running
// at the same time would catch the shared counters half-updated.
void spin(int rounds)
{
    // The sink is volatile, so each write must really happen and the compiler cannot drop the loop
    // as dead code.
    static volatile int sink;
    for (int k = 0; k < rounds; ++k)
        sink = k;
    (void)sink;
}

// Set when the body's frame is unwound, to see that stopping really unwinds.
struct UnwindFlag {
    // Refers to a bool owned by the test. The destructor sets it whenever the body's scope is
    // left, whether the body returns or an exception unwinds its stack.
    bool& flag;
    ~UnwindFlag() { flag = true; }
};

// Is true while at least one worker in the list has not finished. It is the drive loop's condition
// and the final check.
bool anyRunning(const std::vector<std::unique_ptr<CoopThread>>& ws)
{
    return std::any_of(ws.begin(), ws.end(), [](auto& w) { return w->isRunning(); });
}

// Picks how the body blocks before it is ended. Each value is paired with the State the body is
// expected to reach while blocked.
enum class Body { YieldLoop, CatchesStdAroundYield, LongSleep, PausesItself, PostsAndWaits, PausedByUi };
// Picks whether a blocked worker is ended by stop() or by destroying the object.
enum class Ending { Stop, Destructor };

} // namespace

Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(Ending)

class TestCoopThread : public QObject {
    Q_OBJECT

    CoopScheduler& sched = CoopScheduler::instance();

private Q_SLOTS:
    // Some tests turn auto-run off or change the slice, so each test starts again from auto-run on
    // and a 4000 µs slice.
    void init()
    {
        sched.setAutoRun(true);
        sched.setTimeSlice(4000us);
    }
    void cleanup()
    {
        sched.setAutoRun(true);
        sched.setTimeSlice(4000us);
        // Waits up to 20 s for the scheduler to report no live workers. A worker left over from
        // one test fails that test here instead of disturbing the next one.
        QTRY_COMPARE_WITH_TIMEOUT(sched.liveWorkers(), 0, 20000);
    }

    // The rows vary the worker count and the slice length, and choose whether the event loop or
    // step() drives the workers.
    void onlyOnePartyRunsAtATime_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("sliceUs");
        QTest::addColumn<bool>("autoRun");
        QTest::newRow("two workers, auto-run") << 2 << 4000 << true;
        QTest::newRow("three workers, auto-run, tiny slice") << 3 << 1 << true;
        QTest::newRow("three workers, stepped, no slice") << 3 << 0 << false;
    }
    // Each round increments a, spins without yielding, then increments b, while inside counts the
    // parties in that region. If two parties ran at once, one would find inside nonzero on entry
    // (an overlap) or see a differ from b in the middle (a tear).
    void onlyOnePartyRunsAtATime()
    {
        QFETCH(int, workers);
        QFETCH(int, sliceUs);
        QFETCH(bool, autoRun);
        sched.setAutoRun(autoRun);
        sched.setTimeSlice(std::chrono::microseconds(sliceUs));
        constexpr int rounds = 1500;
        // The counters are atomics, so a real overlap is counted rather than becoming a data race
        // on the counters themselves.
        std::atomic<int> a{0}, b{0}, inside{0}, overlaps{0}, torn{0};
        std::vector<std::unique_ptr<CoopThread>> ws;
        for (int i = 0; i < workers; ++i)
            ws.push_back(std::make_unique<CoopThread>([&] {
                for (int r = 0; r < rounds; ++r) {
                    if (inside.fetch_add(1) != 0)
                        ++overlaps;
                    ++a;
                    spin(4000);
                    ++b;
                    if (a.load() != b.load())
                        ++torn;
                    --inside;
                    // The yield comes only after the region is closed, so a switch here never
                    // leaves a and b apart.
                    CoopThread::yield();
                }
            }));
        for (auto& w : ws)
            QVERIFY(w->start());
        // The 120 s limit covers the slowest row: three workers × 1500 rounds × 4000 spin steps.
        const QDeadlineTimer deadline(120000);
        while (anyRunning(ws) && !deadline.hasExpired()) {
            // With auto-run the scheduler gets its turns from processed events; in stepped mode
            // the test hands out each pass by calling step().
            if (autoRun)
                QCoreApplication::processEvents();
            else
                sched.step();
            // The UI thread is one of the parties: it must never see a step half done.
            QCOMPARE(inside.load(), 0);
            QCOMPARE(a.load(), b.load());
        }
        QVERIFY(!anyRunning(ws));
        QCOMPARE(overlaps.load(), 0);
        QCOMPARE(torn.load(), 0);
        // Every round adds one to a, so three workers of 1500 rounds must end at 4500.
        QCOMPARE(a.load(), workers * rounds);
    }

    // The asker's request is taken up by the UI before anything else runs, the
    // asker stays paused until answered, and it sees the answer.
    void postAndPauseIsAnsweredByTheUi_data()
    {
        QTest::addColumn<bool>("resumeInsideCall");
        QTest::newRow("answered later from the event loop") << false;
        QTest::newRow("resumed inside the posted call") << true;
    }
    void postAndPauseIsAnsweredByTheUi()
    {
        QFETCH(bool, resumeInsideCall);
        sched.setTimeSlice(0us); // every yield switches, so the other worker gets every chance to cut in
        QStringList log;
        QList<int> answersSeen;
        QList<State> askerStateInCall, askerStateBeforeResume;
        // callOnUiThread starts true and is ANDed on every call, so a single call off the UI
        // thread leaves it false.
        bool callOnUiThread = true, askerKnowsItself = false, askerDone = false;
        int question = 0, answer = 0;
        // The pointer is declared before the body is built so the body can use asker.get() and
        // asker->resume(). The body runs only after start(), by which time make_unique has filled
        // it.
        std::unique_ptr<CoopThread> asker;
        CoopThread other([&] {
            // The other worker keeps yielding until the asker is done, which gives the scheduler a
            // second worker to run between an "ask" and the UI taking it.
            while (!askerDone) {
                log << QStringLiteral("other");
                CoopThread::yield();
            }
        });
        asker = std::make_unique<CoopThread>([&] {
            // Checks that current() returns the asker's own object from inside its body.
            askerKnowsItself = CoopThread::current() == asker.get();
            for (int q = 1; q <= 3; ++q) {
                // A yield before each question gives the other worker its chance to run first.
                CoopThread::yield();
                log << QStringLiteral("ask %1").arg(q);
                question = q;
                // The posted call runs on the UI thread. The test expects the asker to be Paused
                // inside the call and to stay Paused until reply calls resume().
                CoopThread::postAndPause([&] {
                    callOnUiThread = callOnUiThread && QThread::currentThread() == qApp->thread();
                    log << QStringLiteral("ui takes %1").arg(question);
                    askerStateInCall << asker->state();
                    // The answer is derived from the question; for example, question 2 yields 20.
                    // The asker is resumed only after the answer is stored.
                    auto reply = [&] {
                        answer = question * 10;
                        log << QStringLiteral("ui answers");
                        askerStateBeforeResume << asker->state();
                        asker->resume();
                    };
                    if (resumeInsideCall)
                        reply();
                    else
                        QTimer::singleShot(5, qApp, reply);
                });
                log << QStringLiteral("asker sees %1").arg(answer);
                answersSeen << answer;
            }
            askerDone = true;
        });
        other.start();
        asker->start();
        QTRY_VERIFY_WITH_TIMEOUT(!asker->isRunning() && !other.isRunning(), 30000);

        QCOMPARE(answersSeen, QList<int>({10, 20, 30}));
        QVERIFY(askerKnowsItself);
        QVERIFY(callOnUiThread);
        QCOMPARE(askerStateInCall, QList<State>(3, State::Paused));
        QCOMPARE(askerStateBeforeResume, QList<State>(3, State::Paused));
        // "ui takes q" must immediately follow "ask q", so nothing, the other worker included, may
        // log between posting and the UI taking the request.
        for (int q = 1; q <= 3; ++q) {
            const qsizetype at = log.indexOf(QStringLiteral("ask %1").arg(q));
            QVERIFY(at >= 0 && at + 1 < log.size());
            QCOMPARE(log.at(at + 1), QStringLiteral("ui takes %1").arg(q));
        }
        // With the other worker's entries removed, the log must be exactly four entries per
        // question; for q = 1 they are "ask 1", "ui takes 1", "ui answers", "asker sees 10".
        QStringList withoutOther = log;
        withoutOther.removeAll(QStringLiteral("other"));
        QStringList expected;
        for (int q = 1; q <= 3; ++q)
            expected << QStringLiteral("ask %1").arg(q) << QStringLiteral("ui takes %1").arg(q)
                     << QStringLiteral("ui answers") << QStringLiteral("asker sees %1").arg(q * 10);
        QCOMPARE(withoutOther, expected);
    }

    void workersGoOnWhileAModalBoxIsUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("yields") << "yield";
        QTest::newRow("sleeps") << "sleep";
        QTest::newRow("calls the UI") << "callOnUi";
    }
    // box.exec() runs a nested event loop, and the worker is expected to finish all of its rounds
    // while that loop owns the UI thread.
    void workersGoOnWhileAModalBoxIsUp()
    {
        QFETCH(QString, kind);
        constexpr int rounds = 40;
        int done = 0, uiCalls = 0;
        CoopThread worker([&] {
            for (int i = 0; i < rounds; ++i) {
                // The row picks what each round does: spin then yield, sleep 1 ms, or run a UI
                // call that counts itself.
                if (kind == QLatin1String("yield")) {
                    spin(20000);
                    CoopThread::yield();
                } else if (kind == QLatin1String("sleep")) {
                    CoopThread::sleep(1);
                } else {
                    CoopThread::callOnUi([&] { ++uiCalls; });
                }
                ++done;
            }
        });
        QMessageBox box(QMessageBox::Information, QStringLiteral("Merovant"), QStringLiteral("Patientez"));
        bool timedOut = false;
        QTimer poll;
        poll.setInterval(10);
        // Every 10 ms the box checks the worker and closes itself with Ok once the worker has
        // ended.
        connect(&poll, &QTimer::timeout, &box, [&] {
            if (!worker.isRunning())
                box.done(QMessageBox::Ok);
        });
        // After 60 s the box is closed with Cancel and timedOut is set, so a stalled worker fails
        // the test instead of hanging it.
        QTimer::singleShot(60000, &box, [&] {
            timedOut = true;
            box.done(QMessageBox::Cancel);
        });
        // Started from inside the box's own loop, so nothing runs it beforehand.
        QTimer::singleShot(0, &box, [&] {
            worker.start();
            poll.start();
        });
        box.exec();
        QVERIFY(!timedOut);
        QCOMPARE(done, rounds);
        // UI calls are made only in the callOnUi row, one per round, so 40 there and 0 otherwise.
        QCOMPARE(uiCalls, kind == QLatin1String("callOnUi") ? rounds : 0);
    }

    // A UI call that runs passes of its own (a modal box, or yield() on the UI
    // thread) lets the other workers run, never the worker that is waiting for it.
    void nestedPassesSkipTheWorkerWaitingForItsUiCall_data()
    {
        QTest::addColumn<bool>("modalBox");
        QTest::newRow("modal box in the UI call") << true;
        QTest::newRow("yield loop in the UI call") << false;
    }
    // callerWentOn is set only after callOnUi returns. callerWentOnDuringCall samples it while the
    // UI call is still running, so it stays false unless the caller was resumed during its own
    // call.
    void nestedPassesSkipTheWorkerWaitingForItsUiCall()
    {
        QFETCH(bool, modalBox);
        int othersRounds = 0;
        bool callerWentOn = false, callerWentOnDuringCall = false, timedOut = false;
        // The UI call waits for this worker to finish its 30 one-millisecond sleeps, so it can
        // only end if the nested passes keep running this worker.
        CoopThread other([&] {
            for (int i = 0; i < 30; ++i) {
                ++othersRounds;
                CoopThread::sleep(1);
            }
        });
        CoopThread caller([&] {
            CoopThread::callOnUi([&] {
                if (modalBox) {
                    QMessageBox box(QMessageBox::Question, QStringLiteral("Merovant"), QStringLiteral("Continuer ?"));
                    QTimer poll;
                    connect(&poll, &QTimer::timeout, &box, [&] {
                        callerWentOnDuringCall = callerWentOnDuringCall || callerWentOn;
                        if (!other.isRunning())
                            box.done(QMessageBox::Yes);
                    });
                    poll.start(10);
                    QTimer::singleShot(60000, &box, [&] {
                        timedOut = true;
                        box.done(QMessageBox::No);
                    });
                    box.exec();
                } else {
                    // Without a box, the UI call drives the passes itself by calling yield() on
                    // the UI thread until the other worker ends or 60 s pass.
                    const QDeadlineTimer deadline(60000);
                    while (other.isRunning() && !deadline.hasExpired()) {
                        CoopThread::yield();
                        callerWentOnDuringCall = callerWentOnDuringCall || callerWentOn;
                    }
                    // Is set only when the loop was left by the deadline rather than by the other
                    // worker finishing.
                    timedOut = other.isRunning();
                }
            });
            callerWentOn = true;
        });
        caller.start();
        other.start();
        QTRY_VERIFY_WITH_TIMEOUT(!caller.isRunning() && !other.isRunning(), 90000);
        QVERIFY(!timedOut);
        QVERIFY(!callerWentOnDuringCall);
        QVERIFY(callerWentOn);
        // The other worker must have run all 30 rounds during the caller's UI call.
        QCOMPARE(othersRounds, 30);
    }

    void sleepLastsAtLeastItsTime_data()
    {
        QTest::addColumn<bool>("onUiThread");
        QTest::addColumn<int>("ms");
        QTest::newRow("worker, 1 ms") << false << 1;
        QTest::newRow("worker, 40 ms") << false << 40;
        QTest::newRow("UI thread, 40 ms") << true << 40;
    }
    void sleepLastsAtLeastItsTime()
    {
        QFETCH(bool, onUiThread);
        QFETCH(int, ms);
        // Starts at -1, so a sleep that was never measured fails the check below.
        qint64 sleptNs = -1;
        bool stopCounter = false;
        int counted = 0;
        // Yields until told to stop. In the UI-thread row it shows that other workers got turns
        // while the UI thread slept.
        CoopThread counter([&] {
            while (!stopCounter) {
                ++counted;
                CoopThread::yield();
            }
        });
        // Measures its own sleep from inside a worker; it is only started in the worker rows.
        CoopThread sleeper([&] {
            QElapsedTimer t;
            t.start();
            CoopThread::sleep(ms);
            sleptNs = t.nsecsElapsed();
        });
        if (onUiThread) {
            counter.start();
            QElapsedTimer t;
            t.start();
            CoopThread::sleep(ms);
            sleptNs = t.nsecsElapsed();
            // Nothing but the sleep itself handed out the baton meanwhile.
            QVERIFY(counted > 0);
        } else {
            sleeper.start();
            QTRY_VERIFY_WITH_TIMEOUT(!sleeper.isRunning(), 20000);
        }
        // Lets the counter finish, so cleanup finds no live workers.
        stopCounter = true;
        // Converts the time to nanoseconds before comparing; for example, 40 ms needs at least 40
        // 000 000 ns. On failure the measured value is printed.
        QVERIFY2(sleptNs >= qint64(ms) * 1000000, qPrintable(QString::number(sleptNs)));
    }

    void pauseAndResumeFromTheUi_data()
    {
        QTest::addColumn<int>("sleepMs");
        QTest::newRow("yielding worker") << 0;
        QTest::newRow("sleeping worker") << 20;
    }
    void pauseAndResumeFromTheUi()
    {
        QFETCH(int, sleepMs);
        int count = 0;
        bool quit = false;
        CoopThread worker([&] {
            while (!quit) {
                ++count;
                if (sleepMs > 0)
                    CoopThread::sleep(sleepMs);
                else
                    CoopThread::yield();
            }
        });
        QVERIFY(worker.start());
        // Lets the worker complete a few rounds before pausing it.
        QTRY_VERIFY_WITH_TIMEOUT(count > 3, 20000);
        worker.pause();
        // The state is polled rather than checked at once, since the pause may not show the moment
        // pause() returns.
        QTRY_COMPARE_WITH_TIMEOUT(worker.state(), State::Paused, 20000);
        const int frozen = count;
        // Events are processed for 100 ms, and count must not move while the worker is paused.
        QTest::qWait(100);
        QCOMPARE(count, frozen);
        QCOMPARE(worker.state(), State::Paused);
        QVERIFY(!worker.start()); // a paused worker is still running
        worker.resume();
        QTRY_VERIFY_WITH_TIMEOUT(count > frozen + 3, 20000);
        // Setting quit ends the loop, after which the worker reports NotRunning.
        quit = true;
        QTRY_COMPARE_WITH_TIMEOUT(worker.state(), State::NotRunning, 20000);
    }

    void stopOrDestructorUnwindsTheBody_data()
    {
        QTest::addColumn<Body>("body");
        QTest::addColumn<State>("stateBefore");
        QTest::addColumn<Ending>("ending");
        // Six blocking bodies, each with the State it should reach. Every body gets a stop() row
        // and a destructor row, twelve rows in all.
        const struct {
            const char* name;
            Body body;
            State state;
        } bodies[] = {
            {"endless yield loop", Body::YieldLoop, State::Running},
            {"catches std::exception around yield", Body::CatchesStdAroundYield, State::Running},
            {"long sleep", Body::LongSleep, State::Sleeping},
            {"pauses itself", Body::PausesItself, State::Paused},
            {"waits for an answer that never comes", Body::PostsAndWaits, State::Paused},
            {"paused by the UI", Body::PausedByUi, State::Paused},
        };
        for (const auto& b : bodies) {
            QTest::addRow("%s, stop()", b.name) << b.body << b.state << Ending::Stop;
            QTest::addRow("%s, destructor", b.name) << b.body << b.state << Ending::Destructor;
        }
    }
    // Ending a blocked worker must unwind its body (the flag's destructor runs), must not let it
    // continue past the blocking call, and must not surface as a std::exception that a catch
    // around yield could swallow.
    void stopOrDestructorUnwindsTheBody()
    {
        QFETCH(Body, body);
        QFETCH(State, stateBefore);
        QFETCH(Ending, ending);
        bool unwound = false, pastTheWait = false, swallowed = false;
        int rounds = 0;
        auto worker = std::make_unique<CoopThread>([&] {
            UnwindFlag flag{unwound};
            switch (body) {
            case Body::YieldLoop:
            // Runs the same endless yield loop as YieldLoop; here the UI pauses the worker from
            // outside.
            case Body::PausedByUi:
                for (;;) {
                    ++rounds;
                    CoopThread::yield();
                }
            case Body::CatchesStdAroundYield:
                for (;;) {
                    ++rounds;
                    try {
                        CoopThread::yield();
                    } catch (const std::exception&) {
                        swallowed = true;
                    }
                }
            case Body::LongSleep:
                ++rounds;
                // A one-hour sleep, so the body can end only through stop() or the destructor.
                CoopThread::sleep(3600 * 1000);
                break;
            case Body::PausesItself:
                ++rounds;
                CoopThread::pauseSelf();
                break;
            case Body::PostsAndWaits:
                ++rounds;
                // The posted call does nothing and never resumes the worker, so it stays Paused
                // indefinitely.
                CoopThread::postAndPause([] {});
                break;
            }
            pastTheWait = true;
        });
        QVERIFY(worker->start());
        // Waits until the body has run once before the worker is paused or checked.
        QTRY_VERIFY_WITH_TIMEOUT(rounds > 0, 20000);
        if (body == Body::PausedByUi)
            worker->pause();
        QTRY_COMPARE_WITH_TIMEOUT(worker->state(), stateBefore, 20000);
        if (ending == Ending::Stop) {
            worker->stop();
            // Checked right after stop() returns, with no waiting.
            QCOMPARE(worker->state(), State::NotRunning);
        } else {
            // Destroys the worker while it is still blocked.
            worker.reset();
        }
        QVERIFY(unwound);
        QVERIFY(!pastTheWait);
        QVERIFY(!swallowed);
        // Once the worker is ended, the scheduler must already count no live workers.
        QCOMPARE(sched.liveWorkers(), 0);
    }

    // The object goes away while its thread cannot end yet; the scheduler still
    // has to unwind and join it.
    void workerDeletedFromItsOwnSide_data()
    {
        QTest::addColumn<bool>("fromUiCall");
        QTest::newRow("from its own UI call") << true;
        QTest::newRow("from its own body") << false;
    }
    // The worker's object is deleted while its body is still on the stack: from its own UI call,
    // or by the body itself through current(). The body must be unwound at the following yield and
    // never reach wentOn.
    void workerDeletedFromItsOwnSide()
    {
        QFETCH(bool, fromUiCall);
        bool unwound = false, wentOn = false;
        // The pointer is declared first so the body can capture it by reference and delete it.
        CoopThread* worker = nullptr;
        worker = new CoopThread([&] {
            UnwindFlag flag{unwound};
            if (fromUiCall)
                CoopThread::callOnUi([&] { delete worker; });
            else
                delete CoopThread::current();
            CoopThread::yield();
            wentOn = true;
        });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(unwound, 20000);
        QVERIFY(!wentOn);
        QTRY_COMPARE_WITH_TIMEOUT(sched.liveWorkers(), 0, 20000);
    }

    void exceptionEndsOnlyThatWorker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("caughtInWorker");
        QTest::newRow("std::exception from the body") << "std" << "exception: boom-std" << false;
        QTest::newRow("other type from the body") << "int" << "unknown exception" << false;
        QTest::newRow("uncaught from a UI call") << "ui" << "exception: boom-ui" << true;
        QTest::newRow("caught after a UI call") << "ui-caught" << "" << true;
    }
    void exceptionEndsOnlyThatWorker()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        QFETCH(bool, caughtInWorker);
        // With no expected warning, the exception must not escape the worker, so any warning
        // mentioning CoopThread fails the test. Otherwise the expected text is escaped to match
        // literally, and QTest also fails the test if that warning never appears.
        if (warning.isEmpty())
            QTest::failOnWarning(QRegularExpression(QStringLiteral("CoopThread")));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        bool caught = false;
        int goodRounds = 0;
        CoopThread bad([&] {
            // Yields first, so the good worker is already running alongside when the throw
            // happens.
            CoopThread::yield();
            if (kind == QLatin1String("std"))
                throw std::runtime_error("boom-std");
            if (kind == QLatin1String("int"))
                throw 42;
            try {
                // The UI call throws, and the runtime_error is expected to reach this catch in the
                // worker. The "ui" row rethrows it out of the body, while "ui-caught" swallows it.
                CoopThread::callOnUi([] { throw std::runtime_error("boom-ui"); });
            } catch (const std::runtime_error&) {
                caught = true;
                if (kind == QLatin1String("ui"))
                    throw;
            }
        });
        CoopThread good([&] {
            for (int i = 0; i < 50; ++i) {
                ++goodRounds;
                CoopThread::yield();
            }
        });
        bad.start();
        good.start();
        QTRY_VERIFY_WITH_TIMEOUT(!bad.isRunning() && !good.isRunning(), 20000);
        // The good worker must complete all 50 rounds even though the bad one ended with an
        // exception.
        QCOMPARE(goodRounds, 50);
        QCOMPARE(caught, caughtInWorker);
    }

    // Step by step, every runnable worker gets one slice per step, in the order
    // the workers were created (not started).
    void stepModeOrder_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<int>>("startOrder");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("equal lengths") << QList<int>{2, 2, 2} << QList<int>{0, 1, 2}
                                       << QStringList{"A0 B0 C0", "A1 B1 C1"};
        QTest::newRow("uneven lengths, started in reverse")
            << QList<int>{1, 3, 2} << QList<int>{2, 1, 0} << QStringList{"A0 B0 C0", "B1 C1", "B2"};
        QTest::newRow("one worker") << QList<int>{3} << QList<int>{0} << QStringList{"A0", "A1", "A2"};
    }
    // Each worker logs its name and round, yielding before every round after the first, so a
    // worker of length n takes n steps. In the reversed row (lengths 1, 3, 2), step 1 gives "A0 B0
    // C0" and A ends, step 2 gives "B1 C1" and C ends, and step 3 gives "B2".
    void stepModeOrder()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, startOrder);
        QFETCH(QStringList, steps);
        sched.setAutoRun(false);
        sched.setTimeSlice(0us);
        QStringList current;
        std::vector<std::unique_ptr<CoopThread>> ws;
        for (int i = 0; i < lengths.size(); ++i) {
            // Workers are named A, B, C… by creation index.
            const QString name(QChar(u'A' + i));
            const int length = lengths.at(i);
            // current is shared by reference, while name and length are copied because they go out
            // of scope each iteration.
            ws.push_back(std::make_unique<CoopThread>([&current, name, length] {
                for (int r = 0; r < length; ++r) {
                    if (r > 0)
                        CoopThread::yield();
                    current << name + QString::number(r);
                }
            }));
        }
        for (int i : startOrder)
            ws.at(i)->start();
        QTest::qWait(20); // with auto-run off, the event loop must not run them
        QVERIFY(current.isEmpty());
        QStringList seen;
        // The loop stops at the first step() that returns false, with a guard of 100 steps. The
        // expected lists show this happens once every worker has ended.
        for (int guard = 0; guard < 100 && sched.step(); ++guard) {
            seen << current.join(QLatin1Char(' '));
            current.clear();
        }
        QCOMPARE(seen, steps);
        QVERIFY(!anyRunning(ws));
        // With nothing left to run, runUntilIdle() is expected to return true.
        QVERIFY(sched.runUntilIdle());
    }

    // Auto-run is off, so nothing runs until runUntilIdle(). A second start() on a running worker
    // is refused, a finished worker can be started again, and its body then runs a second time.
    void restartAfterTheEnd()
    {
        sched.setAutoRun(false);
        int runs = 0;
        CoopThread worker([&] {
            CoopThread::yield();
            ++runs;
        });
        QVERIFY(worker.start());
        QVERIFY(!worker.start());
        QVERIFY(sched.runUntilIdle());
        QCOMPARE(worker.state(), State::NotRunning);
        QVERIFY(worker.start());
        QVERIFY(sched.runUntilIdle());
        QCOMPARE(runs, 2);
    }
};

MEROVANT_TEST(TestCoopThread)
#include "tst_coopthread.moc"
