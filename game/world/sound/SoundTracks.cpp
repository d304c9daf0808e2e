/*
 * Drives the framework's reserved tracks for music, speech and interface sounds, and plays
 * one-shot effects from any list. Framework() gates most calls on the framework, the global data
 * and its effect list together. Music and speech therefore stay silent when the effect list is
 * missing, though they play other lists. StopInterfaceSound and IsInterfaceSoundPlaying check only
 * the framework.
 */
#include "game/world/sound/SoundTracks.h"

#include "engine/sound/SoundStartup.h"
#include "game/world/data/GlobalData.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/sound/SoundEffects.h"

namespace GameData {

namespace {

// The framework when sound and the global data's lists are there, else null.
DSFrame::TDSFramework* Framework() {
    return Data2::GlobalData && Data2::GlobalData->EffectSounds ? Main::DSFramework.get() : nullptr;
}

} // namespace

void PlayMusic(uint32_t id, int volume, bool loop, int startPosition) {
    // Only the volume argument is tested, not the music option; the fade replaces what the music
    // track plays.
    if (DSFrame::TDSFramework* sound = Framework(); sound && volume != 0)
        sound->FadeToListStream(MusicTrack, Data2::GlobalData->MusicList, int(id), volume,
                                startPosition, false, loop);
}

void StopMusic() {
    // Tests the music option rather than a volume, unlike PlayMusic.
    if (DSFrame::TDSFramework* sound = Framework(); sound && GameSettings.MusicVolume != 0)
        sound->FadeOutTrack(MusicTrack);
}

void PlayEffectByID(Audio::TAudioList* list, uint32_t id, int volume) {
    if (!Main::DSFramework || !list)
        return;
    Audio::TAudioStreamPtr stream = list->FindStream(id);
    if (!stream)
        return;
    // A non-owning deleter means the list keeps the stream. It goes to PlayEffect without being
    // given up, even at volume 0.
    if (!stream.get_deleter().Owns) {
        PlayEffect(stream.get(), volume);
        return;
    }
    // A list that does not preload makes a new stream: the track takes it over.
    if (volume != 0)
        Main::DSFramework->Play(std::move(stream), 0, volume, false, false);
}

void PlaySpeech(uint32_t id) {
    const int volume = GameSettings.SpeechVolume;
    if (DSFrame::TDSFramework* sound = Framework(); sound && volume != 0)
        sound->PlayListStream(SpeechTrack, Data2::GlobalData->SpeechList, int(id), volume, 0, false,
                              false);
}

void StopSpeech() {
    if (DSFrame::TDSFramework* sound = Framework())
        sound->FadeOutTrack(SpeechTrack);
}

void PlayInterfaceSound(uint32_t id, int volume, bool immediate) {
    DSFrame::TDSFramework* sound = Framework();
    // Gated on the SFX option, but the volume argument is what plays.
    if (!sound || GameSettings.SFXVolume == 0)
        return;
    Audio::TAudioList* list = Data2::GlobalData->EffectSounds;
    if (immediate)
        sound->FadeToListStream(InterfaceTrack, list, int(id), volume, 0, false, false);
    else
        sound->PlayListStream(InterfaceTrack, list, int(id), volume, 0, false, false);
}

void StopInterfaceSound(bool fade) {
    // Bypasses Framework(): stopping needs no list, so it works even without global data.
    DSFrame::TDSFramework* sound = Main::DSFramework.get();
    if (!sound)
        return;
    if (fade)
        sound->FadeOutTrack(InterfaceTrack);
    else
        sound->StopTrack(InterfaceTrack);
}

bool IsInterfaceSoundPlaying() {
    return Main::DSFramework && Main::DSFramework->IsTrackPlaying(InterfaceTrack);
}

} // namespace GameData
