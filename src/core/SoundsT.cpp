/*
 * Plays the program's named sounds through the platform layer, on the UI thread whichever thread
 * asks. Each name is loaded once, on first use, and the result is kept even when loading fails. A
 * sound asked for while it still plays is played as a clone, held in liveCopies until it ends.
 * PlayT first passes PlayLimiter, which refuses sounds that come too close together, then may wait
 * for the end.
 */
#include "SoundsT.h"

#include "DialogBox.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <map>
#include <vector>

namespace Fncts {

namespace {

struct LoadedSound {
    // Set even when loading fails, so a missing file is tried only once and named answers nullptr
    // from then on.
    bool attempted = false;
    std::unique_ptr<platform::Sound> sound;
};

std::map<QString, LoadedSound>& loaded()
{
    static std::map<QString, LoadedSound> m;
    return m;
}

// Copies that sound over a still-playing original live here until they end.
std::vector<std::unique_ptr<platform::Sound>>& liveCopies()
{
    static std::vector<std::unique_ptr<platform::Sound>> v;
    return v;
}

platform::Sound* named(const char* name)
{
    LoadedSound& s = loaded()[QString::fromLatin1(name)];
    if (!s.attempted) {
        s.attempted = true;
        s.sound = platform::Sounds::instance().load(QString::fromLatin1(name) + QStringLiteral(".wav"));
    }
    return s.sound.get();
}

constexpr qint64 kFailureDelayTicks = 120;
constexpr qint64 kWaitMarginTicks = 30;

// Runs on the UI thread; the sound object that was started, or nullptr.
platform::Sound* startOnUi(platform::Sound* snd, bool& failed)
{
    auto& copies = liveCopies();
    // Ended copies are freed at each start, which keeps the list to the sounds still playing.
    std::erase_if(copies, [](const std::unique_ptr<platform::Sound>& c) { return !c->isPlaying(); });
    if (!snd->isPlaying()) {
        snd->play();
        return snd;
    }
    std::unique_ptr<platform::Sound> copy = snd->clone();
    if (!copy) {
        failed = true;
        return nullptr;
    }
    copy->play();
    copies.push_back(std::move(copy));
    return copies.back().get();
}

bool stillPlaying(platform::Sound* s)
{
    bool playing = false;
    platform::CoopThread::callOnUi([&] {
        auto& copies = liveCopies();
        // s is looked up among the sounds still held before it is read: the copy it points to may
        // have been freed by a later start.
        const bool isCopy = std::any_of(copies.begin(), copies.end(), [s](auto& c) { return c.get() == s; });
        bool isNamed = false;
        for (auto& [n, l] : loaded())
            isNamed = isNamed || l.sound.get() == s;
        playing = (isCopy || isNamed) && s->isPlaying();
    });
    return playing;
}

} // namespace

bool SoundLimiter::admit(qint64 now)
{
    const qint64 elapsed = now - TpDerTicks;
    // One count is forgiven per 12 ticks since the last admitted sound; a negative elapsed time
    // forgives nothing. With 50 counted, 120 ticks later leave 40, so the sound is admitted and 41
    // are counted.
    const qint64 decay = elapsed > 0 ? elapsed / 12 : 0;
    iNbrSon = int(std::max<qint64>(0, iNbrSon - decay));
    if (iNbrSon > 49)
        return false;
    TpDerTicks = now;
    ++iNbrSon;
    return true;
}

SoundLimiter& PlayLimiter()
{
    static SoundLimiter l;
    return l;
}

void BeepNbT(int Count)
{
    for (int i = 1; i <= Count; ++i) {
        if (i > 1)
            Pause(10, false);
        platform::CoopThread::callOnUi([] { platform::Sounds::instance().beep(); });
    }
}

void PlayT(platform::Sound* Snd, bool WaitEnd)
{
    auto& clock = platform::Clock::instance();
    // The limiter is consulted before the null test, so a null sound still takes a count.
    if (!PlayLimiter().admit(clock.ticks()))
        return;
    if (!Snd)
        return;
    bool failed = false;
    platform::Sound* started = nullptr;
    platform::CoopThread::callOnUi([&] { started = startOnUi(Snd, failed); });
    if (failed || !started) {
        // Puts the limiter's last time 120 ticks ahead, so an admit call before that time forgives
        // no count.
        PlayLimiter().TpDerTicks = clock.ticks() + kFailureDelayTicks;
        return;
    }
    if (!WaitEnd)
        return;
    // Converts milliseconds to ticks at 60 per second and adds the margin: a 500 ms sound waits at
    // most 30 + 30 = 60 ticks.
    const qint64 deadline = clock.ticks() + qint64(started->lengthMs()) * 60 / 1000 + kWaitMarginTicks;
    const bool onUi = platform::CoopThread::current() == nullptr;
    while (clock.ticks() < deadline) {
        if (onUi) {
            if (!started->isPlaying())
                break;
            // The player reports its end through events of this thread.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            platform::CoopThread::yield();
            clock.idle();
        } else {
            // Off the UI thread, each check goes through stillPlaying, which itself runs on the UI
            // thread.
            if (!stillPlaying(started))
                break;
            platform::CoopThread::sleep(15);
        }
    }
}

platform::Sound* Bip() { return named("Bip"); }
platform::Sound* Whit() { return named("Whit"); }
platform::Sound* Msg() { return named("Msg"); }
platform::Sound* Zoum() { return named("Zoum"); }
platform::Sound* Coup_de_freins() { return named("Coup_de_freins"); }
platform::Sound* Glass_t() { return named("Glass_t"); }
platform::Sound* Plane_01() { return named("Plane_01"); }
platform::Sound* ErreurDG() { return named("ErreurDG"); }
platform::Sound* Mail_Sent_t() { return named("Mail_Sent_t"); }

void ResetSounds()
{
    liveCopies().clear();
    loaded().clear();
    // Also forgets failed loads, so the next use of each name tries to load it again.
    PlayLimiter() = SoundLimiter{};
}

} // namespace Fncts
