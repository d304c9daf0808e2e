// The designs of the game's synthesised sounds, each a set of sounds by their
// IDs in the sound libraries.
#pragma once

#include "tools/content/Synth.h"

#include <cstdint>
#include <vector>

namespace Content {

constexpr uint32_t EffectRate = 22050;
constexpr uint32_t MusicRate = 32000;
// The loudest sample of an effect or of speech, -6 dBFS, and of a weather loop, which
// plays under everything else: the music and a sound or two at once stay below full
// scale, and the mixer's limiter is left for the rare pile-up of many.
constexpr double EffectPeak = 0.5;
constexpr double WeatherPeak = 0.44;

struct TSound {
    uint32_t ID;
    TSignal Signal;
};

struct TStereoSound {
    uint32_t ID;
    TSignal Left;
    TSignal Right;
};

// Interface sounds 1-19: clicks, scrolls, coins and the hits of a strike.
std::vector<TSound> InterfaceSounds();
// Seamless loops: 21 rain, 22 snow wind, 23 sand storm.
std::vector<TSound> WeatherSounds();
// Per creature kind k (1-12): 100 + 3k attack, 101 + 3k and 102 + 3k death.
std::vector<TSound> CreatureSounds();
// Per spell family f (1-10): 300 + 3f cast, 301 + 3f flight, 302 + 3f impact.
std::vector<TSound> SpellSounds();
// Seamless loops: 1 main menu, 2 map, 3 credits, 4 town, 5 battle, 6 briefing; each
// piece rendered by its own call, so that they can be made side by side.
std::vector<TStereoSound (*)()> MusicPieces();
// A short spoken-sounding phrase, ID 1.
std::vector<TSound> SpeechSounds();

} // namespace Content
