// A small band for the music pieces: instruments played by beat and MIDI key on
// tracks of their own, mixed in stereo with a little room, and folded into a loop
// whose end runs on into its start.
#pragma once

#include "tools/content/SoundDesigns.h"

#include <span>
#include <vector>

namespace Content {

enum class TInstrument {
    Flute,
    Fiddle,
    Horn,
    Brass,
    Harp,
    Lute,
    Strings,
    Staccato, // short bowed chords
    Bass,
    Pizzicato,
    Count
};

enum class TDrum { Kick, Snare, HiHat, Tom, Timpani, Tambourine, Count };

// MIDI key 0 is a rest.
struct TNote {
    int Key;
    double Beats;
};

class TArrangement {
public:
    TArrangement(double tempo, int beatsPerBar, int bars);

    double BeatSeconds() const { return 60.0 / FTempo; }
    int BeatsPerBar() const { return FBeatsPerBar; }
    int Bars() const { return FBars; }

    // Start and length in beats from the start of the piece.
    void Play(TInstrument instrument, double beat, double beats, int key, double velocity = 1.0);
    // Plays the notes one after another from beat on; returns the beat after the last.
    double Line(TInstrument instrument, double beat, std::span<const TNote> notes,
                double velocity = 1.0, int transpose = 0);
    // The timpani sounds at key; the other drums have a pitch of their own.
    void Hit(TDrum drum, double beat, double velocity = 1.0, int key = 43);
    // Where each instrument sits: gain, pan (-1 left .. 1 right).
    void Place(TInstrument instrument, double gain, double pan);

    // Mixes, adds the room (wet 0 .. 1) and folds the sound beyond the loop over
    // its start; the result is levelled to the shared loudness of the music.
    TStereoSound Render(uint32_t id, double room) const;

private:
    struct TTrack {
        TSignal Signal;
        double Gain = 1.0;
        double Pan = 0.0;
        bool Used = false;
    };
    double Seconds(double beat) const { return beat * 60.0 / FTempo; }
    // The instrument's track, made the first time it is played.
    TSignal& Track(size_t index);

    double FTempo;
    int FBeatsPerBar;
    int FBars;
    std::vector<TTrack> FTracks; // one per instrument, then the drums
    uint32_t FNoiseSeed = 1;
};

// MIDI key to frequency.
double KeyHz(int key);

} // namespace Content
