/*
 * Checks the sound helpers against the test platform and a fake clock. It covers beep counts and
 * their pauses and the limiter that caps a burst at 50 sounds and frees places as ticks pass. It
 * also covers missing resources, waiting for a sound's end, copies of a sound still playing, and
 * the build description. Time moves only when a test advances the clock or a helper waits on it,
 * so every tick count here is exact.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/BuildInfo.h"
#include "core/SoundsT.h"

#include <QTest>

using merovant_test::testPlatform;

class TestSounds : public QObject {
    Q_OBJECT
    platform::FakeClock clock;

private Q_SLOTS:
    // Runs before each test so every test sees the test platform and the fake clock.
    void init()
    {
        merovant_test::installTestPlatform();
        platform::Clock::setInstance(&clock);
    }
    void cleanup() { platform::Clock::setInstance(nullptr); }

    void beepCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("ticksTaken");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("negative") << -3 << 0 << 0;
        QTest::newRow("one, no wait") << 1 << 1 << 0;
        // Three beeps take 20 ticks because pauses come only between beeps, two of 10 each; a
        // single beep waits for nothing.
        QTest::newRow("three, two pauses") << 3 << 3 << 20;
    }
    void beepCounts()
    {
        QFETCH(int, count);
        QFETCH(int, beeps);
        QFETCH(int, ticksTaken);
        const qint64 t0 = clock.ticks();
        Fncts::BeepNbT(count);
        QCOMPARE(testPlatform().sounds.beeps, beeps);
        QCOMPARE(clock.ticks() - t0, qint64(ticksTaken));
    }

    // calls: how many sounds, spaced by `gap` ticks, after a quiet time.
    void limiter_data()
    {
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("played");
        // The limiter lets 50 sounds through at once and frees one place every 12 ticks. At an
        // 11-tick gap, after the first 50 about one call in two plays, 60 of 70; at a 12-tick gap
        // every call plays.
        QTest::newRow("first sound of the run") << 1 << 0 << 1;
        QTest::newRow("burst of 60 in one tick") << 60 << 0 << 50;
        QTest::newRow("every 11 ticks: 50, then one in two") << 70 << 11 << 60;
        QTest::newRow("every 12 ticks: never dropped") << 120 << 12 << 120;
    }
    void limiter()
    {
        QFETCH(int, calls);
        QFETCH(int, gap);
        QFETCH(int, played);
        for (int i = 0; i < calls; ++i) {
            // Each call plays the same sound without waiting, then moves the clock by the row's
            // gap.
            Fncts::PlayT(Fncts::Whit(), false);
            clock.advance(gap);
        }
        QCOMPARE(testPlatform().sounds.played.size(), played);
    }

    void soundAgainAfterDecay()
    {
        for (int i = 0; i < 60; ++i)
            Fncts::PlayT(Fncts::Msg(), false);
        QCOMPARE(testPlatform().sounds.played.size(), 50);
        // Twelve ticks free exactly one place, so one more sound plays and the next is dropped.
        clock.advance(12);
        Fncts::PlayT(Fncts::Msg(), false);
        QCOMPARE(testPlatform().sounds.played.size(), 51);
        Fncts::PlayT(Fncts::Msg(), false); // back at 50
        QCOMPARE(testPlatform().sounds.played.size(), 51);
    }

    void missingResourceIsCountedAndSilent()
    {
        testPlatform().sounds.missing = {"Zoum.wav"};
        // A missing resource gives a null sound.
        QVERIFY(Fncts::Zoum() == nullptr);
        QVERIFY(Fncts::Zoum() == nullptr); // not tried again
        for (int i = 0; i < 50; ++i)
            Fncts::PlayT(Fncts::Zoum(), true);
        QVERIFY(testPlatform().sounds.played.isEmpty());
        Fncts::PlayT(Fncts::Bip(), false); // the limiter is full
        QVERIFY(testPlatform().sounds.played.isEmpty());
    }

    void sameObjectEveryCall()
    {
        QVERIFY(Fncts::Glass_t() != nullptr);
        // Each accessor returns the same object on every call, and different accessors give
        // different objects.
        QCOMPARE(Fncts::Glass_t(), Fncts::Glass_t());
        QVERIFY(Fncts::Glass_t() != Fncts::Plane_01());
    }

    void waitEndWaitsForTheSound()
    {
        // Each sound lasts 30 ticks; waiting advances the clock at least that far but stays within
        // a 40-tick margin.
        testPlatform().sounds.playTicks = 30;
        const qint64 t0 = clock.ticks();
        Fncts::PlayT(Fncts::Mail_Sent_t(), true);
        QVERIFY(clock.ticks() - t0 >= 30);
        QVERIFY(clock.ticks() - t0 < 30 + 40); // bounded by its length plus a margin
        const qint64 t1 = clock.ticks();
        Fncts::PlayT(Fncts::Mail_Sent_t(), false);
        // Without waiting, no time passes.
        QCOMPARE(clock.ticks(), t1);
    }

    void stillPlayingSoundIsCopied()
    {
        testPlatform().sounds.playTicks = 100;
        Fncts::PlayT(Fncts::Coup_de_freins(), false);
        const qint64 t0 = clock.ticks();
        Fncts::PlayT(Fncts::Coup_de_freins(), true); // plays a copy over it, waits for the copy
        // Both the original and the copy are recorded as plays.
        QCOMPARE(testPlatform().sounds.played, (QStringList{"Coup_de_freins", "Coup_de_freins"}));
        QVERIFY(clock.ticks() - t0 >= 100);
    }

    void failedCopyDelaysDecay()
    {
        auto& s = testPlatform().sounds;
        // Sounds last 1000 ticks and copies fail, so after the first play each call fails to play
        // but is still counted: 50 in the limiter, one heard.
        s.playTicks = 1000;
        s.clonesFail = true;
        for (int i = 0; i < 50; ++i)
            Fncts::PlayT(Fncts::ErreurDG(), false); // 1 plays, 49 copies fail
        QCOMPARE(s.played.size(), 1);
        QCOMPARE(Fncts::PlayLimiter().iNbrSon, 50);
        s.clonesFail = false;
        clock.advance(100); // still before the moved time: no decay
        Fncts::PlayT(Fncts::Bip(), false);
        QCOMPARE(s.played.size(), 1);
        clock.advance(20 + 12); // past it by one period
        Fncts::PlayT(Fncts::Bip(), false);
        // Past the moved time one place is freed, and the Bip plays.
        QCOMPARE(s.played.size(), 2);
    }

    void buildDescription()
    {
        // TypeCompil returns the same single line on each call: a word, 32-bit or 64-bit, and a
        // word in parentheses.
        const QString t = Fncts::TypeCompil();
        QCOMPARE(t, Fncts::TypeCompil());
        QVERIFY2(QRegularExpression(R"(^\S+ (32|64)-bit \(\S+\)$)").match(t).hasMatch(), qPrintable(t));
        QVERIFY(!t.contains('\n'));
        // IsOrdiModeEco is false under the test setup.
        QVERIFY(!Fncts::IsOrdiModeEco());
    }
};

MEROVANT_TEST(TestSounds)
#include "tst_sounds.moc"
