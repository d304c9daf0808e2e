/*
 * Implements the map-sound interface on the global sound framework. Each method first checks that
 * Main::DSFramework exists (and, for list sounds, the global data's effect list); without them it
 * does nothing or returns -1, 0 or false. InstallFrameworkSounds points a scenario at one
 * function-local static instance, which outlives every scenario and holds no per-scenario state.
 */
#include "game/world/sound/FrameworkSounds.h"

#include "engine/sound/SoundStartup.h"
#include "game/world/data/GlobalData.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundEffects.h"
#include "game/world/sound/SoundTracks.h"

namespace GameData {

void InstallFrameworkSounds(TScenario& scenario) {
    // It keeps nothing of its own: every scenario shares the one.
    static TFrameworkSounds sounds;
    scenario.Sounds = &sounds;
}

int TFrameworkSounds::EffectVolume() const {
    // Without a framework the effect volume reads as 0, whatever the option holds.
    return Main::DSFramework ? GameSettings.SFXVolume : 0;
}

int TFrameworkSounds::PlayEffectByID(uint32_t soundID, int volume) {
    if (!Main::DSFramework || !Data2::GlobalData || !Data2::GlobalData->EffectSounds)
        return -1;
    // A lookup miss, like a missing framework or list, returns -1 without playing.
    Audio::TAudioStreamPtr stream = Data2::GlobalData->EffectSounds->FindStream(soundID);
    if (!stream)
        return -1;
    // The stream is moved into the framework here.
    return Main::DSFramework->Play(std::move(stream), 0, volume, false, false);
}

void TFrameworkSounds::PlayEffectStream(Audio::TAudioStream* stream, int volume) {
    PlayEffect(stream, volume);
}

bool TFrameworkSounds::IsTrackPlaying(int track) const {
    return Main::DSFramework && Main::DSFramework->IsTrackPlaying(track);
}

void TFrameworkSounds::SetTrackVolume(int track, int volume) {
    if (Main::DSFramework)
        Main::DSFramework->SetVolume(track, volume);
}

void TFrameworkSounds::FadeOutTrack(int track) {
    if (Main::DSFramework)
        Main::DSFramework->FadeOutTrack(track);
}

void TFrameworkSounds::PlayInterfaceSound(uint32_t soundID, int volume, bool loop) {
    if (Main::DSFramework && Data2::GlobalData && Data2::GlobalData->EffectSounds)
        Main::DSFramework->PlayListStream(InterfaceTrack, Data2::GlobalData->EffectSounds,
                                          int(soundID), volume, 0, false, loop);
}

} // namespace GameData
