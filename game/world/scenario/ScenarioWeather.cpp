// The scenario's weather: the live particle counts rise while a weather lasts and
// fall when it ends, particles restart at random places of the tile, and rain,
// snow and sand are drawn into the weather tile. Particles restart from the
// scenario's stored plain generator, so every peer keeps the same ones; drawing
// and sounds, which differ from machine to machine, draw from the local one.
#include "engine/graphics/GfxPixels.h"
#include "game/world/data/GlobalData.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/weather/WeatherSurface.h"

#include <algorithm>

namespace GameData {

namespace {

// Positions in WeatherCounters: a target and a live count per weather. Each Update method works
// through references to its pair, while WeatherShown and DrawWeatherParticles read only the live
// counts.
enum TWeatherCounter : size_t {
    wcRainTarget = 0,
    wcSnowTarget = 1,
    wcSandTarget = 2,
    wcRainLive = 3,
    wcSnowLive = 4,
    wcSandLive = 5,
};

// Advances the live particles from the last to the first, then restarts dead ones
// from the first until the target is met; returns the live count.
template <typename T, typename Restart>
int32_t StepPool(Data::TDataList<T>& pool, int32_t target, Restart restart) {
    // A particle that dies on this Advance is not counted. Restarts then fill dead slots from
    // index 0 until live reaches target: with target 3 and one survivor, the first two dead slots
    // are restarted and 3 is returned. A lower target only stops restarts, so live falls as
    // particles die.
    int32_t live = 0;
    for (int i = pool.Count() - 1; i >= 0; --i) {
        T* particle = pool[i];
        if (!particle->IsAlive())
            continue;
        particle->Advance();
        if (particle->IsAlive())
            ++live;
    }
    for (int i = 0; i < pool.Count() && live < target; ++i)
        if (!pool[i]->IsAlive()) {
            restart(*pool[i]);
            ++live;
        }
    return live;
}

} // namespace

void TScenario::UpdateRain() {
    int32_t& target = WeatherCounters[wcRainTarget];
    int32_t& live = WeatherCounters[wcRainLive];
    // While it rains, the target climbs by one on every fourth frame, such as frames 8 and 12 but
    // not 9 to 11, up to RainDropCount. After the rain it falls by one every second frame, and the
    // pool is left alone once nothing is live.
    if (Weather == wsRain) {
        if (FrameCounter % 4 == 0)
            target = std::min<int32_t>(target + 1, RainDropCount);
    } else {
        if (live == 0)
            return;
        if (FrameCounter % 2 == 0)
            target = std::max<int32_t>(target - 1, 0);
    }
    live = StepPool(RainDrops, target, [this](TRainDrop& drop) {
        const int x = PlainRandom.Below(256);
        const int y = PlainRandom.Below(256);
        const int height = 300 + PlainRandom.Below(300);
        const int speed = 4 + PlainRandom.Below(3);
        const int b = 160 + PlainRandom.Below(64);
        const int d = PlainRandom.Below(20);
        // With b 200, d 10 and a draw of 30, red is 160, green 190 and blue 200; the lowest red,
        // 160 - 19 - 49 = 92, stays positive.
        const int r = b - (d + PlainRandom.Below(50));
        const uint32_t colour = (uint32_t(r) << 16) | (uint32_t(b - d) << 8) | uint32_t(b);
        drop.Start(x, y, Gfx::PackColor16(colour), 0, speed, height);
    });
}

void TScenario::UpdateSnow() {
    int32_t& target = WeatherCounters[wcSnowTarget];
    int32_t& live = WeatherCounters[wcSnowLive];
    if (Weather == wsSnow) {
        if (FrameCounter % 2 == 0)
            target = std::min<int32_t>(target + 1, SnowFlakeCount);
    } else {
        if (live == 0)
            return;
        if (FrameCounter % 2 == 0)
            target = std::max<int32_t>(target - 1, 0);
    }
    live = StepPool(SnowFlakes, target, [this](TSnowFlake& flake) {
        // The draws come from PlainRandom in the written order, so reordering them changes the
        // flakes that every peer makes.
        const int height = 300 + PlainRandom.Below(300);
        const int speed = 1 + PlainRandom.Below(3);
        const int phase = PlainRandom.Below(100);
        const int y = PlainRandom.Below(256);
        const int x = PlainRandom.Below(256);
        flake.Start(x, y, phase, 0, speed, height);
    });
}

void TScenario::UpdateSand() {
    int32_t& target = WeatherCounters[wcSandTarget];
    int32_t& live = WeatherCounters[wcSandLive];
    // Sand changes every frame: up by one while it lasts and down by two after, so it fades twice
    // as fast as it builds.
    if (Weather == wsSand) {
        target = std::min<int32_t>(target + 1, SandSeedCount);
    } else {
        if (live == 0)
            return;
        target = std::max<int32_t>(target - 2, 0);
    }
    live = StepPool(SandSeeds, target, [this](TSandSeed& seed) {
        const uint32_t v = 25 + uint32_t(PlainRandom.Below(5));
        // v runs from 25 to 29, which scales each channel to v/30 of 224, 192 and 152: v 25 gives
        // 186, 160 and 126, and v 29 gives 216, 185 and 146.
        const uint32_t colour = ((v * 224 / 30) << 16) | ((v * 192 / 30) << 8) | (v * 152 / 30);
        const int height = 300 + PlainRandom.Below(300);
        const int phase = PlainRandom.Below(100);
        const int x = PlainRandom.Below(256);
        const int y = PlainRandom.Below(256);
        seed.Start(x, y, phase, Gfx::PackColor16(colour), 0, 1, height);
    });
}

bool TScenario::WeatherShown() const {
    return Weather == wsOverlay || WeatherCounters[wcRainLive] > 0 ||
           WeatherCounters[wcSnowLive] > 0 || WeatherCounters[wcSandLive] > 0;
}

bool TScenario::DrawWeatherParticles() {
    const bool rain = WeatherCounters[wcRainLive] > 0;
    const bool snow = WeatherCounters[wcSnowLive] > 0;
    const bool sand = WeatherCounters[wcSandLive] > 0;
    // With nothing live, the surface keeps its last content and false is returned.
    if (!rain && !snow && !sand)
        return false;
    WeatherSurface.Clear();
    if (rain)
        for (const TRainDrop* drop : RainDrops)
            drop->Draw(WeatherSurface, 0, 0, EffectRandom);
    if (snow)
        for (const TSnowFlake* flake : SnowFlakes)
            flake->Draw(WeatherSurface, 0, 0);
    if (sand)
        for (const TSandSeed* seed : SandSeeds)
            seed->Draw(WeatherSurface, 0, 0);
    return true;
}

void TScenario::SetWeather(int32_t state) {
    // Setting the same state again returns early, so a running loop is not faded. A change fades
    // InterfaceTrack, the track PlayWeatherSounds waits on before it starts the next loop.
    if (state == Weather)
        return;
    Weather = state;
    if (Sounds)
        Sounds->FadeOutTrack(InterfaceTrack);
}

void TScenario::PlayWeatherSounds() {
    if (!Sounds || !Data2::GlobalData || InBattle || InCity)
        return;
    const int option = Sounds->EffectVolume();
    if (option < 1)
        return;
    const Data2::TWeatherSound* sounds = Data2::GlobalData->WeatherSounds;
    // Entry 0 belongs to no weather: it names the thunder heard in the rain.
    const Data2::TWeatherSound& thunder = sounds[wsNone];
    // Thunder is tried only in the rain, only in a millisecond that is an exact multiple of 3000,
    // and then only on one draw in seven.
    if (Weather == wsRain && thunder.SoundID != 0 && GameTimeMs() % 3000 == 0 &&
        EffectRandom.Below(7) == 0) {
        // The option scales the volume as a percentage, and the sound plays between half of that
        // and just under it: Volume 80 at option 50 gives 40, so 20 to 39.
        const int half = thunder.Volume * option / 100 / 2;
        Sounds->PlayEffectByID(uint32_t(thunder.SoundID), half + EffectRandom.Below(half));
    }
    if (Sounds->IsTrackPlaying(InterfaceTrack))
        return;
    if (Weather == wsRain || Weather == wsSnow || Weather == wsSand) {
        // The table is indexed by the weather state itself, and the loop plays with its repeat
        // flag set.
        const Data2::TWeatherSound& loop = sounds[Weather];
        if (loop.SoundID != 0)
            Sounds->PlayInterfaceSound(uint32_t(loop.SoundID), loop.Volume * option / 100, true);
    }
}

void TScenario::PlayAmbientSound() {
    // An ambient sound is tried only in a millisecond that is a multiple of 2000, outside battle
    // and city, and with sounds listed. Then one draw in five plays a random entry at a random
    // volume below the effect volume.
    if (!Sounds || GameTimeMs() % 2000 != 0 || InBattle || InCity || BackSounds.Count() == 0)
        return;
    // Ambient variety: this machine's generator, never the game's.
    if (EffectRandom.Below(5) != 0)
        return;
    const int volume = EffectRandom.Below(Sounds->EffectVolume());
    const int index = EffectRandom.Below(BackSounds.Count());
    Sounds->PlayEffectByID(BackSounds[index], volume);
}

} // namespace GameData
