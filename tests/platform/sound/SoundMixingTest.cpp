// What the mixer makes of the buffers, read from the manual output: cursors,
// sample types, channels, volume, the limit at full scale and resampling.
#include "SoundFixture.h"

#include <atomic>
#include <cmath>
#include <numbers>
#include <numeric>
#include <thread>

using namespace SoundTesting;

namespace {

// Interleaved stereo holds left samples at even indices and right samples at odd ones, so stepping
// by 2 from the channel's index picks one channel.
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, size_t channel) {
    std::vector<int16_t> samples;
    for (size_t i = channel; i < stereo.size(); i += 2)
        samples.push_back(stereo[i]);
    return samples;
}

double RmsLevelDecibels(const std::vector<int16_t>& samples) {
    const double squares =
        std::accumulate(samples.begin(), samples.end(), 0.0,
                        [](double sum, int16_t s) { return sum + double(s) * s; });
    // An empty input divides zero by zero and gives NaN; every caller passes a full second of
    // samples.
    const double rms = std::sqrt(squares / double(samples.size()));
    // A full-scale sine has an RMS of 32768 / sqrt(2).
    return 20.0 * std::log10(rms * std::numbers::sqrt2 / 32768.0);
}

// From the first to the last rising zero crossing, each placed between its two samples.
double FrequencyByZeroCrossings(const std::vector<int16_t>& samples, double rate) {
    // -1 marks "no crossing yet"; every real position is at least 0.
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // The crossing lies where the line between the two samples meets zero: samples -100
            // then 300 at i = 5 give 4 + 100 / 400 = 4.25; the denominator is always positive
            // because the current sample is at least 0 and the previous one negative.
            const double at =
                double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // The span from the first to the last crossing holds crossings - 1 whole periods; fewer than
    // two crossings give 0.
    return crossings < 2 ? 0.0 : double(crossings - 1) * rate / (last - first);
}

} // namespace

TEST_F(SoundFixture, ThePlayCursorMovesWithTheDeviceClockAtTheBuffersOwnRate) {
    const TBufferPtr cd = CreateBuffer(44100, 16, 2, 4000);   // 1000 frames
    const TBufferPtr voice = CreateBuffer(22050, 8, 1, 1000); // 1000 frames
    const TBufferPtr phone = CreateBuffer(8000, 16, 1, 2000); // 1000 frames
    const TBufferPtr idle = CreateBuffer(22050, 8, 1, 1000);
    for (IDirectSoundBuffer* b : {cd.get(), voice.get(), phone.get()})
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // 441 output frames at 44100 per second: the cd buffer, at the same rate, moves 441 frames of
    // 4 bytes.
    Output.Render(441);
    EXPECT_EQ(PlayCursor(*cd), 441u * 4);
    // The voice buffer runs at half the rate, so 441 frames of output play 220.5 of its frames,
    // and the cursor falls to 220 one-byte frames.
    EXPECT_EQ(PlayCursor(*voice), 220u) << "220.5 frames played";
    // 441 * 8000 / 44100 = 80 frames of 2 bytes for the phone buffer.
    EXPECT_EQ(PlayCursor(*phone), 80u * 2);
    EXPECT_EQ(PlayCursor(*idle), 0u) << "a buffer that is not playing stays where it is";

    Output.Render(1059); // 1500 frames in all: the cd buffer has wrapped
    // 1500 frames into a 1000-frame loop leaves the cd cursor at frame 500.
    EXPECT_EQ(PlayCursor(*cd), 500u * 4);
    EXPECT_EQ(PlayCursor(*voice), 750u);
    // Ten renders of 10 ms are exactly 4410 frames however the rate divides.
    for (int i = 0; i < 10; ++i)
        Output.RenderMilliseconds(10);
    // 1500 + 4410 = 5910 output frames; 5910 % 1000 = 910 frames, 3640 bytes.
    EXPECT_EQ(PlayCursor(*cd), (1500u + 4410) % 1000 * 4);
    // 5910 * 8000 / 44100 = 1072.1, which falls to 1072, then 1072 % 1000 = 72 frames, 144 bytes:
    // the phone cursor follows the total played, not a sum of per-render roundings.
    EXPECT_EQ(PlayCursor(*phone), (1500u + 4410) * 8000 / 44100 % 1000 * 2);

    ASSERT_EQ(cd->Stop(), DS_OK);
    Output.Render(100);
    EXPECT_EQ(PlayCursor(*cd), 910u * 4) << "Stop keeps the position";
    ASSERT_EQ(cd->SetCurrentPosition(4 * 10 + 3), DS_OK);
    // Byte 43 lies in frame 10, so the cursor is set to 40, the first byte of that frame.
    EXPECT_EQ(PlayCursor(*cd), 40u) << "positions fall to the start of their frame";
    ASSERT_EQ(cd->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Output.Render(5);
    // Five more output frames from frame 10 reach frame 15, byte 60.
    EXPECT_EQ(PlayCursor(*cd), 60u);
}

TEST_F(SoundFixture, ABufferPlayedOnceStopsAtItsEndAndRewinds) {
    // Eight bytes of 16-bit mono are four frames.
    const TBufferPtr buffer = CreateBuffer(44100, 16, 1, 8);
    Write(*buffer, 0, Pcm16({1000, 2000, 3000, 4000}));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Played once, the four samples come out and silence follows; mono comes out on the left
    // channel too.
    EXPECT_EQ(Channel(Output.Render(6), 0), (std::vector<int16_t>{1000, 2000, 3000, 4000, 0, 0}));
    // At its end the buffer rewinds to 0.
    EXPECT_EQ(PlayCursor(*buffer), 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Channel(Output.Render(6), 0),
              (std::vector<int16_t>{1000, 2000, 3000, 4000, 1000, 2000}));
}

TEST_F(SoundFixture, SampleTypesAndChannelsComeOutOnOneScaleInStereo) {
    struct TCase {
        const char* What;
        uint16_t Bits;
        uint16_t Channels;
        std::vector<uint8_t> Frame;
        int16_t Left;
        int16_t Right;
    };
    const TCase cases[] = {
        {"8-bit silence", 8, 1, {0x80}, 0, 0},
        {"8-bit high", 8, 1, {0xF0}, 28672, 28672},
        {"8-bit low", 8, 1, {0x10}, -28672, -28672},
        {"8-bit stereo", 8, 2, {0xC0, 0x40}, 16384, -16384},
        {"16-bit mono", 16, 1, Pcm16({-1234}), -1234, -1234},
        {"16-bit stereo", 16, 2, Pcm16({30000, -30000}), 30000, -30000},
    };
    // 8-bit samples are unsigned around 0x80 and widened by 256: 0xF0 is 112 above centre, 112 *
    // 256 = 28672, and 0xC0 is 64 above, 16384. Mono is copied to both channels.
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes;
        // The frame is repeated four times, and 8 rendered frames loop through the buffer twice,
        // so every output frame is checked against the same value.
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), c.Frame.begin(), c.Frame.end());
        const TBufferPtr buffer = CreateBuffer(44100, c.Bits, c.Channels, uint32_t(bytes.size()));
        Write(*buffer, 0, bytes);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const std::vector<int16_t> mixed = Output.Render(8);
        for (size_t i = 0; i < mixed.size(); i += 2) {
            EXPECT_EQ(mixed[i], c.Left) << c.What;
            EXPECT_EQ(mixed[i + 1], c.Right) << c.What;
        }
    }
}

TEST_F(SoundFixture, VolumeScalesByTenToTheAttenuationOver2000) {
    const TBufferPtr buffer = CreateBuffer(44100, 16, 1, 8);
    Write(*buffer, 0, Pcm16({20000, 20000, -20000, -20000}));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const struct {
        int32_t Attenuation;
        int16_t Expected;
    } cases[] = {{0, 20000}, {-600, 10024}, {-2000, 2000}, {DSBVOLUME_MIN, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.Attenuation), DS_OK);
        const std::vector<int16_t> mixed = Output.Render(4);
        EXPECT_NEAR(mixed[0], c.Expected, 1) << c.Attenuation;
        // mixed[6] is the left sample of the fourth frame, one of the two -20000 samples.
        EXPECT_NEAR(mixed[6], -c.Expected, 1) << c.Attenuation;
    }
    // Volumes above 0 or below DSBVOLUME_MIN are rejected.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);

    const WAVEFORMATEX format = PcmFormat(44100, 16, 1);
    // The flags passed here ask for no volume control, so SetVolume on this buffer must report the
    // control as unavailable.
    const DSBUFFERDESC fixed = BufferDescription(&format, 8, 0);
    IDirectSoundBuffer* plain = nullptr;
    ASSERT_EQ(Sound->CreateSoundBuffer(&fixed, &plain, nullptr), DS_OK);
    // The owner releases the plain buffer when the test ends.
    const TBufferPtr owner(plain);
    EXPECT_EQ(plain->SetVolume(-600), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundFixture, ASumPastFullScaleIsTurnedDownForAMomentInsteadOfClipped) {
    // Two loud tones in step: together far past full scale, for 50 ms.
    const auto tone = [](double amplitude, uint32_t frames) {
        std::vector<int16_t> samples;
        for (uint32_t i = 0; i < frames; ++i)
            samples.push_back(int16_t(std::lround(
                amplitude * 32767 * std::sin(2 * std::numbers::pi * 441.0 * i / 44100))));
        return samples;
    };
    // 2205 frames are 50 ms, at 2 bytes each.
    const TBufferPtr first = CreateBuffer(44100, 16, 1, 2 * 2205);
    const TBufferPtr second = CreateBuffer(44100, 16, 1, 2 * 2205);
    const TBufferPtr quiet = CreateBuffer(44100, 16, 1, 2 * 100);
    Write(*first, 0, Pcm16(tone(0.9, 2205)));
    Write(*second, 0, Pcm16(tone(0.9, 2205)));
    Write(*quiet, 0, Pcm16(tone(0.5, 100)));
    ASSERT_EQ(first->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(second->Play(0, 0, 0), DS_OK);
    // The two tones in step add up to 1.8 times full scale.
    const std::vector<int16_t> loud = Output.Render(2205);
    int peak = 0;
    for (const int16_t s : loud)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32767) << "nothing reaches full scale";
    EXPECT_GT(peak, 32000) << "but it comes close";
    // Past its first rise the tone keeps its shape: scaled down, not flattened at the top
    // (the gain recovering a little between the peaks).
    const std::vector<int16_t> left = Channel(loud, 0);
    // Sample 1125 sits a quarter period into its cycle, at a crest, and 1115 ten samples, 0.15 of
    // a period, earlier, so their ratio is sin(0.3 pi) / sin(0.5 pi) when only the gain changes;
    // clipped tops would bring the ratio near 1.
    EXPECT_NEAR(left[1115] / double(left[1125]), std::sin(0.3 * std::numbers::pi), 0.03);
    // Sample 1150 is half a period in, where the tone crosses zero.
    EXPECT_NEAR(left[1150], 0, 2);

    // Half a second later the gain is back: a sound below full scale comes out unchanged.
    Output.Render(22050);
    ASSERT_EQ(quiet->Play(0, 0, 0), DS_OK);
    // Played alone after the pause, the half-scale tone comes out sample for sample as written, so
    // the gain is back at one.
    EXPECT_EQ(Channel(Output.Render(100), 0), tone(0.5, 100));
}

TEST_F(SoundFixture, ResamplingInterpolatesBetweenSourceFrames) {
    const struct {
        uint32_t Rate;
        std::vector<int16_t> Expected;
    } cases[] = {
        {22050, {0, 500, 1000, 1500, 2000, 2500}},
        {11025, {0, 250, 500, 750, 1000, 1250}},
        {88200, {0, 2000, 4000, 6000, 8000, 10000}},
    };
    for (const auto& c : cases) {
        // 64 samples, 128 bytes, are far more than the six frames read, so no case wraps.
        std::vector<int16_t> ramp(64);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<int16_t>(1000 * i);
        const TBufferPtr buffer = CreateBuffer(c.Rate, 16, 1, 128);
        Write(*buffer, 0, Pcm16(ramp));
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        EXPECT_EQ(Channel(Output.Render(6), 0), c.Expected) << c.Rate;
    }
}

TEST_F(SoundFixture, ASineKeepsItsLevelAndFrequencyThroughResampling) {
    constexpr double kFrequency = 1000;
    constexpr double kLevel = -6.0; // dB below full scale
    const struct {
        uint32_t Rate;
        uint16_t Bits;
        uint16_t Channels;
        double LevelTolerance; // dB; linear interpolation dulls a tone near the source's Nyquist
    } cases[] = {
        {22050, 8, 1, 0.1}, {11025, 16, 2, 0.3},  {44100, 16, 1, 0.02},
        {48000, 8, 2, 0.1}, {96000, 16, 2, 0.05},
    };
    for (const auto& c : cases) {
        // One second of the tone, a whole number of periods, so the loop is seamless.
        const double amplitude = std::pow(10.0, kLevel / 20.0);
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < c.Rate; ++i) {
            // Rate samples are one second, and the 1000 Hz tone fits a whole number of periods
            // into it.
            const double x = amplitude * std::sin(2 * std::numbers::pi * kFrequency * i / c.Rate);
            for (int channel = 0; channel < c.Channels; ++channel) {
                const double value = channel == 0 ? x : -x; // the right channel inverted
                if (c.Bits == 8)
                    bytes.push_back(static_cast<uint8_t>(128 + std::lround(value * 128)));
                else
                    for (const uint8_t byte : Pcm16({int16_t(std::lround(value * 32768))}))
                        bytes.push_back(byte);
            }
        }
        const TBufferPtr buffer = CreateBuffer(c.Rate, c.Bits, c.Channels, uint32_t(bytes.size()));
        Write(*buffer, 0, bytes);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        Output.Render(c.Rate / 3); // start mid-buffer so the wrap is heard too
        // One full second of output is measured.
        const std::vector<int16_t> mixed = Output.Render(TSoundMixer::OutputRate);
        const std::vector<int16_t> left = Channel(mixed, 0);
        const std::vector<int16_t> right = Channel(mixed, 1);

        EXPECT_NEAR(RmsLevelDecibels(left), kLevel, c.LevelTolerance) << c.Rate;
        EXPECT_NEAR(FrequencyByZeroCrossings(left, TSoundMixer::OutputRate), kFrequency, 0.1)
            << c.Rate;
        const double mean = std::accumulate(left.begin(), left.end(), 0.0) / double(left.size());
        // A mean near zero shows the 8-bit centre of 128 maps to silence.
        EXPECT_NEAR(mean, 0.0, 20.0) << "no offset: " << c.Rate;
        for (size_t i = 0; i < left.size(); i += 997) {
            // Mono must come out the same on both channels; stereo keeps the inverted right
            // channel.
            const int expectedRight = c.Channels == 1 ? left[i] : -left[i];
            // The wider tolerance for 8-bit sources covers one 8-bit step, 256 on the 16-bit
            // scale.
            EXPECT_NEAR(right[i], expectedRight, c.Bits == 8 ? 300 : 2) << c.Rate << " at " << i;
        }
        // Stopping keeps this buffer out of the next case's measurement.
        ASSERT_EQ(buffer->Stop(), DS_OK);
    }
}

// The audio thread mixes while the game thread writes, moves and replaces buffers.
// Meant to be run under ThreadSanitizer as well; here it must at least not fail.
TEST_F(SoundFixture, TheGameThreadAndTheAudioThreadShareBuffersSafely) {
    // 22048 bytes are a whole number of 4-byte stereo frames.
    const TBufferPtr music = CreateBuffer(22050, 16, 2, 22048);
    ASSERT_EQ(music->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::atomic<bool> done{false};
    // The audio thread renders until the game thread sets done.
    std::thread audio([&] {
        while (!done.load())
            Output.Render(256);
    });
    const std::vector<uint8_t> block(4000, 0x40);
    for (int i = 0; i < 300; ++i) {
        uint32_t play = 0;
        ASSERT_EQ(music->GetCurrentPosition(&play, nullptr), DS_OK);
        // Writing at the play cursor touches the bytes the audio thread is reading.
        Write(*music, play, block);
        ASSERT_EQ(music->SetVolume(-(i % 50) * 100), DS_OK);
        // A new effect buffer is created, played and dropped in each round while the audio thread
        // may be mixing it.
        const TBufferPtr effect = CreateBuffer(11025, 8, 1, 1000);
        ASSERT_EQ(effect->Play(0, 0, i % 2 ? DSBPLAY_LOOPING : 0), DS_OK);
        ASSERT_EQ(effect->SetCurrentPosition(uint32_t(i) % 1000), DS_OK);
        if (i % 7 == 0) {
            ASSERT_EQ(effect->Stop(), DS_OK);
        }
    }
    done.store(true);
    // Joining before the locals go keeps the audio thread from rendering the music buffer after it
    // is released; a std::thread still joinable at destruction would also end the program.
    audio.join();
}
