// What map objects need of the sound side. A scenario plays them on the sound
// framework (TFrameworkSounds); tests put their own in its place.
#pragma once

#include <cstdint>

namespace Audio {
class TAudioStream;
}

namespace GameData {

// The sound framework's reserved tracks; effects play on the others.
constexpr int MusicTrack = 0;
constexpr int InterfaceTrack = 1;
constexpr int SpeechTrack = 2;

class TMapSounds {
public:
    virtual ~TMapSounds() = default;
    // The effect volume option, percent.
    virtual int EffectVolume() const = 0;
    // Plays the effect sound once on a free track; the track, or -1 when the sound is
    // unknown or no track is free.
    virtual int PlayEffectByID(uint32_t soundID, int volume) = 0;
    // Plays a library's stream once on a free track (nothing for null or volume 0);
    // the stream stays the library's.
    virtual void PlayEffectStream(Audio::TAudioStream* stream, int volume) = 0;
    virtual bool IsTrackPlaying(int track) const = 0;
    virtual void SetTrackVolume(int track, int volume) = 0;
    virtual void FadeOutTrack(int track) = 0;
    // Starts the effect sound on the interface track at once (what the track played
    // stops), looping when asked.
    virtual void PlayInterfaceSound(uint32_t soundID, int volume, bool loop) = 0;
};

} // namespace GameData
