/*
 * Synthesises a looping stereo piece from notes and drum hits. TArrangement keeps one mono track
 * per instrument plus a last track for drums. Play and Line add tones shaped by the instrument's
 * voice design, Hit adds drum sounds built from tones and filtered noise bands, and Place sets a
 * track's gain and pan. Render mixes the used tracks through each instrument's low-pass filter and
 * pan, then folds the sound that runs past the loop's end back over its start. It then adds a room
 * primed by the loop itself, removes any DC offset, and scales the result to the shared loudness
 * without passing the peak. Render is const, so it can run after any sequence of the other calls.
 */
#include "tools/content/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Content {

namespace {

// How long the sound of the last notes and the room may run past the loop's end;
// it is folded over the start.
constexpr double TailSeconds = 2.5;
// The music's shared loudness (RMS of both channels) and its highest peak, -6 dBFS,
// so that no piece is louder than another and the effects played over it have room.
constexpr double MusicRMS = 0.075;
constexpr double MusicPeak = 0.5;

// One instrument's sound: the partials, envelope and amplitude given to each tone, plus what Play
// and Render add on top.
struct TVoiceDesign {
    std::span<const TPartial> Partials;
    TEnvelope Envelope;
    double Amplitude;
    double Ring; // seconds the note sounds past its written length
    double VibratoRate = 0.0;
    double VibratoDepth = 0.0;
    // When non-zero, Play lowers each of the two voices to 0.6 of the amplitude.
    double Detune = 0.0; // two voices this fraction apart, for a fuller sound
    double Cutoff = 0.0; // the track's low-pass filter, 0 for none
};

constexpr TPartial FlutePartials[]{{1, 1}, {2, 0.22}, {3, 0.09}, {4, 0.03}};
constexpr TPartial BowedPartials[]{{1, 1},    {2, 0.5},  {3, 0.33}, {4, 0.25},
                                   {5, 0.18}, {6, 0.13}, {7, 0.09}, {8, 0.06}};
constexpr TPartial HornPartials[]{{1, 1}, {2, 0.55}, {3, 0.3}, {4, 0.15}, {5, 0.07}};
constexpr TPartial BrassPartials[]{{1, 1},    {2, 0.65}, {3, 0.45}, {4, 0.32},
                                   {5, 0.22}, {6, 0.14}, {7, 0.09}};
constexpr TPartial HarpPartials[]{{1, 0.8, 1.2}, {2, 0.35, 2.5}, {3, 0.15, 4.5}, {4, 0.08, 7}};
constexpr TPartial LutePartials[]{{1, 0.7, 3},   {2, 0.45, 5}, {3, 0.3, 8},
                                  {4, 0.18, 12}, {5, 0.1, 16}, {6, 0.06, 20}};
constexpr TPartial StringPartials[]{{1, 1}, {2, 0.45}, {3, 0.28}, {4, 0.18}};
constexpr TPartial BassPartials[]{{1, 1, 0.6}, {2, 0.45, 1.4}, {3, 0.2, 2.5}, {4, 0.08, 4}};
constexpr TPartial PizzicatoPartials[]{{1, 1, 4}, {2, 0.4, 7}, {3, 0.15, 10}};

const TVoiceDesign& Design(TInstrument instrument) {
    // Indexed by the instrument's value, so the entries must follow the instruments' order with
    // one for each value below Count; Render reads Cutoff for each of those values.
    static const TVoiceDesign designs[] = {
        // Flute
        {FlutePartials, {0.05, 0.25, 0.75, 0.12}, 0.30, 0.12, 5.0, 0.004, 0, 5000},
        // Fiddle
        {BowedPartials, {0.04, 0.2, 0.8, 0.1}, 0.22, 0.1, 5.5, 0.006, 0, 3200},
        // Horn
        {HornPartials, {0.09, 0.3, 0.8, 0.2}, 0.28, 0.2, 4.5, 0.002, 0.0015, 1500},
        // Brass
        {BrassPartials, {0.03, 0.15, 0.75, 0.08}, 0.24, 0.08, 5.0, 0.003, 0.002, 2600},
        // Harp
        {HarpPartials, {0.003, 1.6, 0, 0.3}, 0.22, 1.0, 0, 0, 0, 0},
        // Lute
        {LutePartials, {0.003, 0.8, 0, 0.15}, 0.2, 0.4, 0, 0, 0, 4000},
        // Strings
        {StringPartials, {0.35, 0.5, 0.85, 0.5}, 0.09, 0.5, 4.8, 0.003, 0.0035, 1800},
        // Staccato
        {StringPartials, {0.012, 0.12, 0.45, 0.06}, 0.12, 0.06, 0, 0, 0.003, 2400},
        // Bass
        {BassPartials, {0.01, 0.6, 0.6, 0.12}, 0.4, 0.12, 0, 0, 0, 900},
        // Pizzicato
        {PizzicatoPartials, {0.004, 0.4, 0, 0.1}, 0.42, 0.3, 0, 0, 0, 1200},
    };
    return designs[size_t(instrument)];
}

constexpr TPartial Pure[]{{1, 1}};
constexpr TPartial TomPartials[]{{1, 1}, {1.5, 0.2, 8}};
constexpr TPartial TimpaniPartials[]{{1, 1, 1.5}, {1.5, 0.5, 2.5}, {2, 0.35, 3}, {2.5, 0.2, 4}};
constexpr TPartial JinglePartials[]{{1, 0.6, 18}, {2.76, 0.35, 26}, {5.4, 0.2, 40}};

// A one-pole low-pass: gentle, and unlike a state-variable filter set high it never
// lifts the top of the band, where noise would hiss.
class TOnePole {
public:
    // The coefficient is 1 - exp(-2π·cutoff/rate). For example, 1000 Hz at 44100 gives about
    // 0.133, while a cutoff of 0 or below gives 1, which passes the input unchanged.
    TOnePole(uint32_t rate, double cutoff)
        : FA(cutoff > 0 ? 1.0 - std::exp(-2 * std::numbers::pi * cutoff / rate) : 1.0) {}
    // Each step moves the output the fraction FA of the way toward the input.
    double Step(double input) { return FLow += FA * (input - FLow); }

private:
    double FA;
    double FLow = 0.0;
};

// A burst of noise between two cutoffs (one-pole slopes each side).
void AddBand(TSignal& signal, double start, double length, double amplitude,
             const TEnvelope& envelope, double lowCut, double highCut, uint32_t seed) {
    // A fixed seed makes the same call produce the same noise.
    TRandom random(seed);
    TOnePole below(signal.Rate(), lowCut), above(signal.Rate(), highCut);
    // Clamping the first frame and the count to the signal keeps a burst that starts or runs past
    // the end inside it.
    const size_t first = std::min(signal.Frame(start), signal.Size());
    const size_t count = std::min(signal.Frame(length), signal.Size() - first);
    const double dt = 1.0 / signal.Rate();
    for (size_t i = 0; i < count; ++i) {
        const double noise = above.Step(random.Signed());
        // The noise is first low-passed at highCut; subtracting its own low-passed part at lowCut
        // then leaves the band. A lowCut of 0 keeps everything below highCut.
        const double band = lowCut > 0 ? noise - below.Step(noise) : noise;
        signal[first + i] += static_cast<float>(band * amplitude * envelope.At(i * dt, length));
    }
}

// A small room after the lines of Schroeder and Moorer: damped combs in parallel,
// then allpasses in series.
class TRoom {
public:
    TRoom(uint32_t rate, int spread) {
        // Delay lengths are written in frames at 44100 Hz and scaled to the rate; `spread`
        // lengthens every delay so that two rooms fed the same input differ.
        const double scale = rate / 44100.0;
        for (const int length : {1116, 1188, 1277, 1356})
            FCombs.push_back({std::vector<float>(size_t((length + spread) * scale), 0.0f)});
        for (const int length : {556, 441})
            FAllpasses.push_back({std::vector<float>(size_t((length + spread) * scale), 0.0f)});
    }

    float Step(float input) {
        float out = 0.0f;
        for (TComb& comb : FCombs) {
            const float delayed = comb.Buffer[comb.Index];
            // Each comb low-passes its delayed output by Damping before feeding 0.8 of it back, so
            // high frequencies die away faster than low ones.
            comb.Store = delayed * (1.0f - Damping) + comb.Store * Damping;
            comb.Buffer[comb.Index] = input + comb.Store * Feedback;
            if (++comb.Index == comb.Buffer.size())
                comb.Index = 0;
            out += delayed;
        }
        for (TAllpass& allpass : FAllpasses) {
            const float delayed = allpass.Buffer[allpass.Index];
            // Stores the input plus half the delayed value and outputs the delayed value minus the
            // input.
            allpass.Buffer[allpass.Index] = out + delayed * 0.5f;
            if (++allpass.Index == allpass.Buffer.size())
                allpass.Index = 0;
            out = delayed - out;
        }
        return out;
    }

private:
    static constexpr float Feedback = 0.8f;
    static constexpr float Damping = 0.35f;
    struct TComb {
        std::vector<float> Buffer;
        size_t Index = 0;
        float Store = 0.0f;
    };
    struct TAllpass {
        std::vector<float> Buffer;
        size_t Index = 0;
    };
    std::vector<TComb> FCombs;
    std::vector<TAllpass> FAllpasses;
};

// The room over a loop: a first pass fills the room with the loop's own end, so
// the sound that rings over the seam is the one the loop leaves behind.
void AddRoom(TSignal& left, TSignal& right, double wet) {
    // The right room is 23 frames longer on every delay, so the two channels differ even though
    // both rooms get the same mono input.
    TRoom leftRoom(left.Rate(), 0), rightRoom(left.Rate(), 23);
    const size_t size = left.Size();
    std::vector<float> leftWet(size), rightWet(size);
    // Each pass overwrites the wet buffers, so only the second pass is kept; the rooms keep their
    // state from the first pass, which is what carries the loop's end over its start.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < size; ++i) {
            const float input = (left[i] + right[i]) * 0.05f;
            leftWet[i] = leftRoom.Step(input);
            rightWet[i] = rightRoom.Step(input);
        }
    for (size_t i = 0; i < size; ++i) {
        left[i] += static_cast<float>(leftWet[i] * wet);
        right[i] += static_cast<float>(rightWet[i] * wet);
    }
}

void RemoveOffset(TSignal& signal) {
    double sum = 0.0;
    for (const float s : signal.Samples())
        sum += s;
    // Dividing by at least 1 keeps an empty signal from dividing by zero.
    const auto mean = static_cast<float>(sum / std::max<size_t>(1, signal.Size()));
    for (float& s : signal.Samples())
        s -= mean;
}

} // namespace

double KeyHz(int key) {
    // Key 69 is 440 Hz and each key is a semitone, so key 81 gives 880 Hz and key 60 about 261.6
    // Hz.
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

TArrangement::TArrangement(double tempo, int beatsPerBar, int bars)
    : FTempo(tempo), FBeatsPerBar(beatsPerBar), FBars(bars) {
    // Count + 1 tracks: one per instrument and a last one for drums, which Hit writes and Render
    // filters at 9000 Hz. Each starts as a zero-length signal.
    for (size_t i = 0; i <= size_t(TInstrument::Count); ++i)
        FTracks.push_back({TSignal(MusicRate, 0)});
}

TSignal& TArrangement::Track(size_t index) {
    TTrack& track = FTracks[index];
    // Allocated on first use at the loop's length plus TailSeconds, so sound that runs past the
    // end still fits; Render skips tracks never used.
    if (!track.Used)
        track.Signal = TSignal(MusicRate, Seconds(double(FBars) * FBeatsPerBar) + TailSeconds);
    track.Used = true;
    return track.Signal;
}

void TArrangement::Place(TInstrument instrument, double gain, double pan) {
    // A pan of -1 is full left, 0 is centre and 1 is full right (see Render).
    FTracks[size_t(instrument)].Gain = gain;
    FTracks[size_t(instrument)].Pan = pan;
}

void TArrangement::Play(TInstrument instrument, double beat, double beats, int key,
                        double velocity) {
    // A key of 0 or below is a rest and adds nothing.
    if (key <= 0)
        return;
    const TVoiceDesign& design = Design(instrument);
    TSignal& track = Track(size_t(instrument));
    const double hz = KeyHz(key);
    // The design's Ring lengthens the tone, so the note keeps sounding after its written beats.
    TTone tone{.Start = Seconds(beat),
               .Length = Seconds(beats) + design.Ring,
               .From = hz,
               .To = hz,
               .Amplitude = design.Amplitude * velocity,
               .Envelope = design.Envelope,
               .VibratoRate = design.VibratoRate,
               .VibratoDepth = design.VibratoDepth};
    if (design.Detune == 0) {
        AddTone(track, tone, design.Partials);
        return;
    }
    // For example, the Horn's 0.0015 at 440 Hz gives voices at about 440.66 Hz and 439.34 Hz, each
    // at 0.6 of the amplitude.
    tone.Amplitude *= 0.6;
    for (const double detune : {1 + design.Detune, 1 / (1 + design.Detune)}) {
        tone.From = tone.To = hz * detune;
        AddTone(track, tone, design.Partials);
    }
}

double TArrangement::Line(TInstrument instrument, double beat, std::span<const TNote> notes,
                          double velocity, int transpose) {
    // Rests still advance the beat, and the returned beat follows the last note, so calls can be
    // chained; a transpose that pushes a key to 0 or below makes Play skip it.
    for (const TNote& note : notes) {
        if (note.Key > 0)
            Play(instrument, beat, note.Beats, note.Key + transpose, velocity);
        beat += note.Beats;
    }
    return beat;
}

void TArrangement::Hit(TDrum drum, double beat, double velocity, int key) {
    TSignal& track = Track(FTracks.size() - 1);
    const double start = Seconds(beat);
    // Each hit takes the next seed, so repeated hits do not share the same noise, while the same
    // sequence of calls renders the same way.
    const uint32_t seed = FNoiseSeed++;
    switch (drum) {
    case TDrum::Kick:
        // A sine falling from 110 to 42 Hz, with a 12 ms burst of noise below 2500 Hz for the
        // attack.
        AddTone(track,
                {.Start = start,
                 .Length = 0.35,
                 .From = 110,
                 .To = 42,
                 .Amplitude = 0.9 * velocity,
                 .Envelope = {0.002, 0.3, 0, 0.05}},
                Pure);
        AddBand(track, start, 0.012, 0.4 * velocity, {0.001, 0.01, 0, 0.002}, 0, 2500, seed);
        break;
    case TDrum::Snare:
        AddTone(track,
                {.Start = start,
                 .Length = 0.12,
                 .From = 190,
                 .To = 170,
                 .Amplitude = 0.35 * velocity,
                 .Envelope = {0.001, 0.1, 0, 0.02}},
                Pure);
        AddBand(track, start, 0.2, 0.9 * velocity, {0.001, 0.16, 0, 0.04}, 1200, 5000, seed);
        break;
    case TDrum::HiHat:
        AddBand(track, start, 0.05, 0.3 * velocity, {0.001, 0.04, 0, 0.01}, 6000, 11000, seed);
        break;
    case TDrum::Tom:
        AddTone(track,
                {.Start = start,
                 .Length = 0.4,
                 .From = 150,
                 .To = 95,
                 .Amplitude = 0.7 * velocity,
                 .Envelope = {0.002, 0.35, 0, 0.05}},
                TomPartials);
        break;
    case TDrum::Timpani:
        // The only drum that uses `key`; its pitch falls by 3% over the hit.
        AddTone(track,
                {.Start = start,
                 .Length = 1.4,
                 .From = KeyHz(key),
                 .To = KeyHz(key) * 0.97,
                 .Amplitude = 0.7 * velocity,
                 .Envelope = {0.004, 1.3, 0, 0.1}},
                TimpaniPartials);
        AddBand(track, start, 0.06, 0.5 * velocity, {0.001, 0.05, 0, 0.01}, 0, 400, seed);
        break;
    case TDrum::Tambourine:
        AddBand(track, start, 0.16, 0.3 * velocity, {0.002, 0.13, 0, 0.03}, 5000, 10000, seed);
        AddTone(track,
                {.Start = start,
                 .Length = 0.15,
                 .From = 4200,
                 .To = 4200,
                 .Amplitude = 0.08 * velocity,
                 .Envelope = {0.001, 0.12, 0, 0.03}},
                JinglePartials);
        break;
    // Count is not a drum and adds nothing.
    case TDrum::Count:
        break;
    }
}

TStereoSound TArrangement::Render(uint32_t id, double room) const {
    const double seconds = Seconds(double(FBars) * FBeatsPerBar);
    TSignal left(MusicRate, seconds + TailSeconds), right(MusicRate, seconds + TailSeconds);
    for (size_t i = 0; i < FTracks.size(); ++i) {
        const TTrack& track = FTracks[i];
        if (!track.Used)
            continue;
        // The drum track sits past the instrument entries, so it takes a fixed 9000 Hz cutoff.
        const double cutoff =
            i < size_t(TInstrument::Count) ? Design(TInstrument(i)).Cutoff : 9000.0;
        // Equal power across the stereo field.
        const double angle = (track.Pan + 1) * std::numbers::pi / 4;
        const auto toLeft = static_cast<float>(track.Gain * std::cos(angle) * std::numbers::sqrt2);
        const auto toRight = static_cast<float>(track.Gain * std::sin(angle) * std::numbers::sqrt2);
        // Two one-pole filters in series give a steeper slope above the cutoff than one.
        TOnePole first(MusicRate, cutoff), second(MusicRate, cutoff);
        for (size_t frame = 0; frame < track.Signal.Size(); ++frame) {
            float sample = track.Signal[frame];
            if (cutoff > 0)
                sample = static_cast<float>(second.Step(first.Step(sample)));
            left[frame] += sample * toLeft;
            right[frame] += sample * toRight;
        }
    }

    // The notes that ring past the end sound again over the start when the loop repeats.
    const size_t loop = left.Frame(seconds);
    // Each frame past the loop adds to the frame at its index modulo the loop, so frame loop + 10
    // lands on frame 10; a tail longer than the loop wraps more than once.
    for (TSignal* channel : {&left, &right}) {
        auto samples = channel->Samples();
        for (size_t i = loop; i < samples.size(); ++i)
            samples[i % loop] += samples[i];
    }
    TSignal loopLeft(MusicRate, double(loop) / MusicRate);
    TSignal loopRight(MusicRate, double(loop) / MusicRate);
    std::copy_n(left.Samples().begin(), loopLeft.Size(), loopLeft.Samples().begin());
    std::copy_n(right.Samples().begin(), loopRight.Size(), loopRight.Samples().begin());

    // The room runs over the loop-length signals, so its two passes wrap around the seam.
    AddRoom(loopLeft, loopRight, room);
    RemoveOffset(loopLeft);
    RemoveOffset(loopRight);

    double energy = 0.0;
    float peak = 0.0f;
    for (const TSignal* channel : {&loopLeft, &loopRight})
        for (const float s : channel->Samples()) {
            energy += double(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
    // The RMS counts every sample of both channels.
    const double rms = std::sqrt(energy / std::max<size_t>(1, 2 * loopLeft.Size()));
    if (rms > 0) {
        // The gain is the smaller of the two limits. For example, an RMS of 0.15 and a peak of 0.8
        // give min(0.5, 0.625) = 0.5; a silent loop is left unscaled.
        const auto gain = static_cast<float>(std::min(MusicRMS / rms, MusicPeak / peak));
        for (TSignal* channel : {&loopLeft, &loopRight})
            for (float& s : channel->Samples())
                s *= gain;
    }
    return {id, std::move(loopLeft), std::move(loopRight)};
}

} // namespace Content
