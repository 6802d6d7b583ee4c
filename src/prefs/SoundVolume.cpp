#include "SoundVolume.h"

#include "core/SoundsT.h"

namespace prefs {

namespace {
int g_volume = 80;
} // namespace

int DefVolSon(int Volume, bool Apply)
{
    if (!Apply)
        return g_volume;
    g_volume = (Volume < 0 || Volume > 100) ? 80 : Volume;
    // "Plane_01" keeps its own level: it is the sound of the batch run's end.
    platform::Sound* sounds[] = {Fncts::Bip(),     Fncts::Whit(),           Fncts::Msg(),
                                 Fncts::Zoum(),    Fncts::Coup_de_freins(), Fncts::Glass_t(),
                                 Fncts::ErreurDG(), Fncts::Mail_Sent_t()};
    for (platform::Sound* s : sounds)
        if (s)
            s->setVolume(g_volume / 100.0);
    return g_volume;
}

} // namespace prefs
