// Small videos made with the content pipeline's encoder for tests: each frame one flat
// colour, so that decoded pixels can be checked, with a sound track of a tone.
#pragma once

#include "tools/content/VideoEncoder.h"

#include <cmath>
#include <string>
#include <vector>

namespace TestSupport {

// Frame 0 red, the last frame blue, those between green; noise in the top 16 rows, new
// in every frame, gives each frame bytes of its own in the file.
inline uint32_t SampleVideoColour(int frame, int frameCount) {
    return frame == 0 ? 0xFFFF0000u : frame == frameCount - 1 ? 0xFF0000FFu : 0xFF00FF00u;
}

inline void WriteSampleVideo(const std::string& fileName, int width, int height, int frameCount) {
    Content::TVideoSource source;
    source.Width = width;
    source.Height = height;
    source.FrameCount = frameCount;
    source.DrawFrame = [=](int frame) {
        Tools::TPicture picture;
        picture.Width = width;
        picture.Height = height;
        picture.Pixels.assign(size_t(width) * height, SampleVideoColour(frame, frameCount));
        uint32_t state = 0x9E3779B9u * uint32_t(frame + 1);
        for (size_t i = 0; i < size_t(width) * 16; ++i) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            picture.Pixels[i] = 0xFF000000u | (state & 0xFFFFFF);
        }
        return picture;
    };
    const int samples = Content::VideoSoundRate * frameCount / Content::VideoFramesPerSecond;
    for (int i = 0; i < samples; ++i) {
        const auto value = int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
        source.Sound.push_back(value);
        source.Sound.push_back(value);
    }
    Content::WriteVideo(fileName, source);
}

} // namespace TestSupport
