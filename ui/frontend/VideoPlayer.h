// Full-screen videos by name, as the game and start-up ask for them.
#pragma once

#include "platform/classlib/AnsiString.h"
#include "ui/frontend/VideoWindow.h"

namespace FrontEnd {

// Plays the video file modally in the window; false when it was not played.
bool PlayVideo(TVideoWindow& window, const ClassLib::AnsiString& fileName);
// Plays the video of that name from the "Video" folder under the data path; a name that
// is empty, missing or cannot be played is skipped (false): no video is worth ending the
// game for.
bool PlayNamedVideo(TVideoWindow& window, const char* name);

} // namespace FrontEnd
