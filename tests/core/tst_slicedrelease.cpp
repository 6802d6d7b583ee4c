#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/SlicedRelease.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class SlicedReleaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Fncts::ReleasePendingNow(); }

    // A list is taken down from its end, n values a call, and gives its
    // memory back once empty.
    void someOfAList_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("calls"); // calls that return true
        QTest::newRow("empty") << 0 << 100 << 0;
        QTest::newRow("one") << 1 << 100 << 1;
        QTest::newRow("exactly one slice") << 100 << 100 << 1;
        QTest::newRow("one value over") << 101 << 100 << 2;
        QTest::newRow("many slices") << 1000 << 64 << 16;
    }
    void someOfAList()
    {
        QFETCH(int, size);
        QFETCH(int, n);
        QFETCH(int, calls);
        QList<QString> list(size, QStringLiteral("valeur"));
        std::vector<int> vec(size_t(size), 7);
        int listCalls = 0, vecCalls = 0;
        while (Fncts::ReleaseSomeOf(list, n)) {
            ++listCalls;
            QVERIFY(list.size() == std::max(0, size - listCalls * n));
        }
        while (Fncts::ReleaseSomeOf(vec, n))
            ++vecCalls;
        QCOMPARE(listCalls, calls);
        QCOMPARE(vecCalls, calls);
        QCOMPARE(list.capacity(), 0);
        QCOMPARE(vec.capacity(), size_t(0));
    }

    // The steps run on the UI thread, between its events, until each says it
    // is done; queued from any thread.
    void stepsRunBetweenEvents_data()
    {
        QTest::addColumn<bool>("fromAnotherThread");
        QTest::newRow("UI thread") << false;
        QTest::newRow("another thread") << true;
    }
    void stepsRunBetweenEvents()
    {
        QFETCH(bool, fromAnotherThread);
        std::atomic<int> calls{0};
        std::atomic<bool> onUi{true};
        int timerFiredAt = -1;
        QThread* const ui = QCoreApplication::instance()->thread();
        // Each call about a millisecond: 40 of them need several turns.
        auto step = [&calls, &onUi, ui] {
            onUi = onUi && QThread::currentThread() == ui;
            QThread::usleep(1000);
            return ++calls < 40;
        };
        if (fromAnotherThread)
            std::thread([&] { Fncts::ReleaseInSlices(step); }).join();
        else
            Fncts::ReleaseInSlices(step);
        QCOMPARE(calls.load(), 0); // nothing freed where it was asked
        QTimer::singleShot(0, [&] { timerFiredAt = calls.load(); });
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 40, merovant_test::kArrivesMs);
        QVERIFY(onUi);
        QVERIFY2(timerFiredAt > 0 && timerFiredAt < 40, "other events go between the turns");
        QTest::qWait(20);
        QCOMPARE(calls.load(), 40); // a finished step is not called again
    }

    // Steps queued one after the other all end, the first first.
    void everyStepEnds()
    {
        std::vector<int> order;
        for (int k = 0; k < 3; ++k) {
            auto left = std::make_shared<int>(5);
            Fncts::ReleaseInSlices([&order, k, left] {
                order.push_back(k);
                return --*left > 0;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), size_t(15), merovant_test::kArrivesMs);
        QCOMPARE(order.front(), 0);
        QCOMPARE(order.back(), 2);
        QVERIFY(std::is_sorted(order.begin(), order.end()));
    }
};

MEROVANT_TEST(SlicedReleaseTest)
#include "tst_slicedrelease.moc"
