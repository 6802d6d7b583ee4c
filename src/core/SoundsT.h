#pragma once
// Named sounds, beeps and the limiter that keeps a burst of sounds bearable.
#include "platform/Sounds.h"

namespace Fncts {

void BeepNbT(int Count);
// Plays Snd unless too many sounds came too fast; with WaitEnd, returns once the
// sound has ended (at most its own length plus a margin; a sound that cannot
// play counts as ended). Callable from the UI thread and from workers.
void PlayT(platform::Sound* Snd, bool WaitEnd);

platform::Sound* Bip();
platform::Sound* Whit();
platform::Sound* Msg();
platform::Sound* Zoum();
platform::Sound* Coup_de_freins();
platform::Sound* Glass_t();
platform::Sound* Plane_01();
platform::Sound* ErreurDG();
platform::Sound* Mail_Sent_t();

// The limiter's state, shared by every sound and caller.
struct SoundLimiter {
    int iNbrSon = 0;       // sounds let through recently, never above 50
    qint64 TpDerTicks = 0; // tick of the last sound let through
    // Steps of the limiter for a call at tick `now`: true when the sound may
    // play (it is then counted and the time set).
    bool admit(qint64 now);
};
SoundLimiter& PlayLimiter();

// Forgets the loaded sounds and the limiter (the sound service was replaced).
void ResetSounds();

} // namespace Fncts
