// Writes a video file of frames drawn in code and a sound track: MPEG-1 pictures and
// MPEG audio layer II in an MPEG program stream, which the game's decoder reads. Fixed
// encoder settings and no time stamps of the day: the same frames give the same bytes.
#pragma once

#include "tools/SpriteWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Content {

constexpr int VideoFramesPerSecond = 25;
constexpr int VideoSoundRate = 44100;

struct TVideoSource {
    int Width = 0;  // even
    int Height = 0; // even
    int FrameCount = 0;
    // Frame i as opaque 0xAARRGGBB pixels of Width x Height.
    std::function<Tools::TPicture(int frame)> DrawFrame;
    // Interleaved 16-bit stereo at VideoSoundRate; empty for a silent video.
    std::vector<int16_t> Sound;
};

// Raises an Exception naming the file when it cannot be written.
void WriteVideo(const std::string& fileName, const TVideoSource& source);

} // namespace Content
