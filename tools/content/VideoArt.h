// The sample videos: an intro, the interlude after the first level, the ending after the
// last and the video of a lost scenario, drawn with Cairo and scored in code.
#pragma once

#include "tools/content/VideoEncoder.h"

#include <string>

namespace Content {

// The file names data/globals/videos.txt gives them.
constexpr const char* IntroVideo = "intro.mpg";
constexpr const char* InterludeVideo = "interlude.mpg";
constexpr const char* EndingVideo = "ending.mpg";
constexpr const char* DefeatVideo = "defeat.mpg";

TVideoSource IntroSource();     // 800 x 600, 3 s
TVideoSource InterludeSource(); // 800 x 600, 2 s
TVideoSource EndingSource();    // 800 x 450 (wide: shown between black bands), 3 s
TVideoSource DefeatSource();    // 800 x 600, 2 s

// All four into folder (which must exist), side by side.
void WriteVideos(const std::string& folder);

} // namespace Content
