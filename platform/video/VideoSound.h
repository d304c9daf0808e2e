// Where a video's sound track goes: 44,100 Hz 16-bit stereo, queued ahead of the picture.
// The program plays it through SDL2 audio while the game's own sound is down; tests
// keep what was queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Win32 {

class TVideoSound {
public:
    static constexpr int Rate = 44100;
    static constexpr int Channels = 2;

    virtual ~TVideoSound() = default;
    // Interleaved samples, Channels per frame.
    virtual void Queue(const int16_t* samples, size_t frames) = 0;
    // Drops what has not been heard yet.
    virtual void Clear() = 0;
};

// The default audio device through SDL2; silent (queues nothing) when none opens.
class TSdlVideoSound : public TVideoSound {
public:
    TSdlVideoSound();
    ~TSdlVideoSound() override;
    TSdlVideoSound(const TSdlVideoSound&) = delete;
    TSdlVideoSound& operator=(const TSdlVideoSound&) = delete;

    bool IsOpen() const { return FDevice != 0; }
    void Queue(const int16_t* samples, size_t frames) override;
    void Clear() override;

private:
    uint32_t FDevice = 0; // SDL_AudioDeviceID
};

// Keeps every sample, for tests.
class TRecordedVideoSound : public TVideoSound {
public:
    void Queue(const int16_t* samples, size_t frames) override {
        Samples.insert(Samples.end(), samples, samples + frames * Channels);
    }
    void Clear() override { ++Clears; }

    std::vector<int16_t> Samples;
    int Clears = 0;
};

} // namespace Win32
