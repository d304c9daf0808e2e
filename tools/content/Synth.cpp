/*
 * Holds the synthesis primitives the sound designs build on. A sound is a TSignal of float
 * samples; AddTone and AddNoise add into it, each clipped to the signal's span, so layers mix
 * simply by being called one after another. The envelope shapes each layer's loudness, the random
 * generator and state-variable filter produce the noise, and ToPCM16 finally clamps the floats to
 * [-1, 1] and converts them to 16-bit PCM.
 */
#include "tools/content/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Content {

namespace {

constexpr int SineSize = 4096;

// The table has one extra entry, the sine of a full turn, so TurnSine can read index + 1 at the
// last index 4095 without wrapping.
const std::array<float, SineSize + 1>& SineTable() {
    static const std::array<float, SineSize + 1> table = [] {
        std::array<float, SineSize + 1> values{};
        for (int i = 0; i <= SineSize; ++i)
            values[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / SineSize));
        return values;
    }();
    return table;
}

// Exponential glide from a to b at fraction f of the way.
double Glide(double a, double b, double f) {
    // Geometric rather than linear, so equal steps of f move by equal musical intervals:
    // Glide(200, 1800, 0.5) is 600, not 1000.
    return a == b ? a : a * std::pow(b / a, f);
}

// The sine of a phase in turns, 0 <= turns < 1.
inline double TurnSine(const float* table, double turns) {
    const double position = turns * SineSize;
    // The clamp keeps a position that rounds up to exactly 4096 on the last table segment.
    const int index = std::min(static_cast<int>(position), SineSize - 1);
    const double f = position - index;
    return table[index] + (table[index + 1] - table[index]) * f;
}

int16_t Clip16(double value) {
    // Values beyond ±1 saturate, and -1.0 maps to -32767, never -32768.
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

} // namespace

TSignal::TSignal(uint32_t rate, double seconds)
    : FRate(rate), FSamples(static_cast<size_t>(std::max(0.0, seconds) * rate + 0.5), 0.0f) {}

size_t TSignal::Frame(double seconds) const {
    return static_cast<size_t>(std::max(0.0, seconds) * FRate + 0.5);
}

void TSignal::Normalize(double peak) {
    float most = 0.0f;
    for (const float s : FSamples)
        most = std::max(most, std::fabs(s));
    if (most <= 0.0f)
        return;
    // Scales so the loudest sample's magnitude becomes peak; a silent signal is returned early
    // instead of being divided by zero.
    const auto gain = static_cast<float>(peak / most);
    for (float& s : FSamples)
        s *= gain;
}

void TSignal::Mix(const TSignal& other, double start, double gain) {
    const size_t first = Frame(start);
    // Samples of other that would land past the end of this signal are dropped; the signal is
    // never lengthened.
    for (size_t i = 0; i < other.Size() && first + i < Size(); ++i)
        FSamples[first + i] += static_cast<float>(other[i] * gain);
}

void TSignal::MakeLoop(double loopSeconds) {
    const size_t loop = std::min(Frame(loopSeconds), Size());
    // The frames past the loop point form the fade and are blended into the start, so playback
    // that wraps from the end back to the start continues as the tail did. With 100 frames and an
    // 80-frame loop, frames 80 to 99 fade out over frames 0 to 19 as those fade in, and the signal
    // is then cut to 80 frames.
    const size_t fade = Size() - loop;
    // Equal-power crossfade: the tail fades out where the start fades in.
    for (size_t i = 0; i < fade && i < loop; ++i) {
        const double f = (i + 0.5) / fade;
        const double in = std::sin(f * std::numbers::pi / 2);
        const double out = std::cos(f * std::numbers::pi / 2);
        FSamples[i] = static_cast<float>(FSamples[i] * in + FSamples[loop + i] * out);
    }
    FSamples.resize(loop);
}

std::vector<int16_t> ToPCM16(const TSignal& signal) {
    std::vector<int16_t> pcm(signal.Size());
    for (size_t i = 0; i < signal.Size(); ++i)
        pcm[i] = Clip16(signal[i]);
    return pcm;
}

std::vector<int16_t> ToPCM16(const TSignal& left, const TSignal& right) {
    // Left and right samples are interleaved frame by frame, and the longer signal is cut to the
    // shorter.
    const size_t frames = std::min(left.Size(), right.Size());
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        pcm[2 * i] = Clip16(left[i]);
        pcm[2 * i + 1] = Clip16(right[i]);
    }
    return pcm;
}

uint32_t TRandom::Next() {
    // Xorshift with shifts 13, 17 and 5; the sequence depends only on the starting state.
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
}

double TEnvelope::At(double t, double length) const {
    // Outside [0, length) the level is 0. It rises linearly to 1 over Attack, falls linearly to
    // Sustain over Decay and holds there, and within the last Release seconds is scaled linearly
    // down to 0. With Attack 0.1, Decay 0.2 and Sustain 0.5, t = 0.2 gives 1 - 0.5 × 0.1 / 0.2 =
    // 0.75.
    if (t < 0 || t >= length)
        return 0.0;
    double level;
    if (t < Attack)
        level = t / Attack;
    else if (t < Attack + Decay)
        level = 1.0 - (1.0 - Sustain) * (t - Attack) / Decay;
    else
        level = Sustain;
    const double left = length - t;
    if (left < Release)
        level *= left / Release;
    return level;
}

void AddTone(TSignal& signal, const TTone& tone, std::span<const TPartial> partials) {
    const size_t first = std::min(signal.Frame(tone.Start), signal.Size());
    // The span is clipped to the signal, but the envelope below still runs on tone.Length, so a
    // tone cut short at the signal's end stops without its release.
    const size_t count = std::min(signal.Frame(tone.Length), signal.Size() - first);
    if (count == 0)
        return;
    const double dt = 1.0 / signal.Rate();
    const double nyquist = signal.Rate() / 2.0;
    // Per-sample factors instead of pow and exp per sample: this runs for every
    // note of the music.
    struct TVoice {
        double Ratio, Amplitude, Decay, Step;
    };
    std::vector<TVoice> voices;
    for (const TPartial& p : partials)
        if (p.Ratio * std::max(tone.From, tone.To) < nyquist)
            voices.push_back({p.Ratio, p.Amplitude, 1.0, std::exp(-p.DecayRate * dt)});
    TVoice* const voice = voices.data();
    size_t audible = voices.size();
    const float* const table = SineTable().data();
    // Multiplying frequency by this factor once per sample reaches To after count samples, since
    // (To/From)^(1/count) applied count times is To/From.
    const double glide = std::pow(tone.To / tone.From, 1.0 / double(count));
    float* const out = signal.Samples().data() + first;
    double frequency = tone.From;
    // Phases in turns, kept within [0, 1) as they advance, so the table needs no floor.
    std::vector<double> phases(voices.size(), 0.0);
    double* const phase = phases.data();
    double vibrato = 0.0;
    const double vibratoStep = tone.VibratoRate * dt;
    for (size_t i = 0; i < count; ++i) {
        const double t = i * dt;
        const double envelope = tone.Envelope.At(t, tone.Length) * tone.Amplitude;
        double f = frequency;
        if (tone.VibratoDepth > 0) {
            // VibratoDepth is a fraction of the pitch: a depth of 0.3 swings it between 0.7 and
            // 1.3 times the gliding frequency, VibratoRate times per second.
            f *= 1.0 + tone.VibratoDepth * TurnSine(table, vibrato);
            vibrato += vibratoStep;
            if (vibrato >= 1.0)
                vibrato -= 1.0;
        }
        const double step = f * dt;
        double sum = 0.0;
        for (size_t v = 0; v < audible; ++v) {
            sum += voice[v].Amplitude * voice[v].Decay * TurnSine(table, phase[v]);
            // Decay starts at 1 and shrinks by exp(-DecayRate × dt) each sample, so after t
            // seconds it equals exp(-DecayRate × t).
            voice[v].Decay *= voice[v].Step;
            phase[v] += step * voice[v].Ratio;
            if (phase[v] >= 1.0)
                phase[v] -= 1.0;
        }
        // Partials decay fastest from the top: drop the ones that can no longer be heard.
        while (audible > 0 && voice[audible - 1].Decay < 1e-4)
            --audible;
        out[i] += static_cast<float>(sum * envelope);
        frequency *= glide;
    }
}

TFilter::TFilter(uint32_t rate, double cutoff, double resonance)
    : FRate(rate), FDamp(2.0 * (1.0 - std::clamp(resonance, 0.0, 0.98))) {
    SetCutoff(cutoff);
}

void TFilter::SetCutoff(double cutoff) {
    const double limited = std::clamp(cutoff, 10.0, FRate / 4.0);
    // The filter rings out of bounds beyond this coefficient for its damping.
    const double stable = 0.9 * (std::sqrt(FDamp * FDamp + 4.0) - FDamp);
    // Cutoff is limited to between 10 Hz and a quarter of the rate, then F = 2 sin(π × cutoff /
    // rate). With damping 2 the bound is 0.9 × (√8 - 2), about 0.745, while a quarter-rate cutoff
    // would give 2 sin(π/4), about 1.41, so there the bound wins.
    FF = std::min(2.0 * std::sin(std::numbers::pi * limited / FRate), stable);
}

void TFilter::Step(double input) {
    // Low is updated from the previous band, high from the new low, and band from the new high;
    // reordering these steps changes the filter's response.
    FLow += FF * FBand;
    FHigh = input - FLow - FDamp * FBand;
    FBand += FF * FHigh;
}

void AddNoise(TSignal& signal, const TNoiseBurst& burst) {
    TRandom random(burst.Seed);
    TFilter filter(signal.Rate(), burst.From, burst.Resonance);
    const size_t first = std::min(signal.Frame(burst.Start), signal.Size());
    const size_t count = std::min(signal.Frame(burst.Length), signal.Size() - first);
    const double dt = 1.0 / signal.Rate();
    float* out = signal.Samples().data() + first;
    for (size_t i = 0; i < count; ++i) {
        const double t = i * dt;
        // A gliding cutoff is recomputed only every 16 samples along Glide's exponential curve,
        // since SetCutoff costs a sine and a square root.
        if (burst.From != burst.To && i % 16 == 0)
            filter.SetCutoff(Glide(burst.From, burst.To, t / burst.Length));
        // The filter is fed white noise drawn from the burst's own seed, so the same burst always
        // gives the same samples.
        filter.Step(random.Signed());
        const double value = burst.Kind == TFilterKind::Low    ? filter.Low()
                             : burst.Kind == TFilterKind::High ? filter.High()
                                                               : filter.Band();
        out[i] += static_cast<float>(value * burst.Amplitude * burst.Envelope.At(t, burst.Length));
    }
}

} // namespace Content
