// A sound side that plays nothing but notes every sound asked of it, in order, and
// keeps which tracks would be playing, so code that asks before it plays sees what
// it started. A sound plays until it is faded out: none ends by itself.
#pragma once

#include "game/world/objects/MapSounds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace TestSupport {

class TRecordedMapSounds : public GameData::TMapSounds {
public:
    struct TPlayed {
        uint32_t SoundID = 0;                  // 0 for a stream
        Audio::TAudioStream* Stream = nullptr; // null for a sound played by ID
        int Volume = 0;
        bool Loop = false;
        uint32_t When = 0; // the clock's reading as it was played
    };
    struct TVolumeChange {
        int Track = -1;
        int Volume = 0;
    };

    // The effect volume option, percent.
    int EffectOption = 100;
    // Where every effect played by ID lands; -1 answers that no track was free.
    int EffectTrack = GameData::SpeechTrack + 1;
    // Tells the moment a sound is played in the test's own units, for a test that
    // asks when it was heard.
    std::function<uint32_t()> Clock;

    std::vector<TPlayed> Effects; // played by ID
    std::vector<TPlayed> Streams;
    std::vector<TPlayed> InterfaceSounds;
    std::vector<TVolumeChange> VolumeChanges;
    std::vector<int> FadedTracks;

    int EffectVolume() const override { return EffectOption; }
    int PlayEffectByID(uint32_t soundID, int volume) override {
        Effects.push_back(Played(soundID, nullptr, volume, false));
        if (EffectTrack >= 0)
            FPlaying.insert(EffectTrack);
        return EffectTrack;
    }
    void PlayEffectStream(Audio::TAudioStream* stream, int volume) override {
        Streams.push_back(Played(0, stream, volume, false));
    }
    bool IsTrackPlaying(int track) const override { return FPlaying.contains(track); }
    void SetTrackVolume(int track, int volume) override {
        VolumeChanges.push_back({track, volume});
    }
    void FadeOutTrack(int track) override {
        FadedTracks.push_back(track);
        FPlaying.erase(track);
    }
    void PlayInterfaceSound(uint32_t soundID, int volume, bool loop) override {
        InterfaceSounds.push_back(Played(soundID, nullptr, volume, loop));
        FPlaying.insert(GameData::InterfaceTrack);
    }

    // The sound the interface track plays, 0 while it is quiet.
    uint32_t OnInterfaceTrack() const {
        return IsTrackPlaying(GameData::InterfaceTrack) ? InterfaceSounds.back().SoundID : 0;
    }
    int FadesOf(int track) const {
        return int(std::count(FadedTracks.begin(), FadedTracks.end(), track));
    }

private:
    TPlayed Played(uint32_t soundID, Audio::TAudioStream* stream, int volume, bool loop) const {
        return {soundID, stream, volume, loop, Clock ? Clock() : 0u};
    }

    std::set<int> FPlaying;
};

} // namespace TestSupport
