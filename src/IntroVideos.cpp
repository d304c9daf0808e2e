/*
 * Plays the main data's intro videos in list order through the shared video window, or nothing
 * without both.
 */
#include "src/IntroVideos.h"

#include "game/world/data/MainData.h"
#include "src/GameWindows.h"
#include "ui/frontend/VideoPlayer.h"

namespace Main {

void PlayIntroVideos() {
    if (!Data2::MainData || !VideoWindow)
        return;
    for (const char* name : Data2::MainData->IntroVideos)
        FrontEnd::PlayNamedVideo(*VideoWindow, name);
}

} // namespace Main
