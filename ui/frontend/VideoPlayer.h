// Full-screen video playback. There is no video player yet: every video is skipped.
#pragma once

#include "platform/classlib/AnsiString.h"

namespace FrontEnd {

// Plays the video file modally; false when it was not played. Without a video player
// nothing is ever played.
bool PlayVideo(const ClassLib::AnsiString& fileName);
// Plays the video of that name from the "Video" folder under the data path; a name that
// is empty, missing or cannot be played is skipped (false): no video is worth ending the
// game for.
bool PlayNamedVideo(const char* name);

} // namespace FrontEnd
