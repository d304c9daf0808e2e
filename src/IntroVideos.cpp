#include "src/IntroVideos.h"

#include "game/world/data/MainData.h"
#include "ui/frontend/VideoPlayer.h"

namespace Main {

void PlayIntroVideos() {
    if (!Data2::MainData)
        return;
    for (const char* name : Data2::MainData->IntroVideos)
        FrontEnd::PlayNamedVideo(name);
}

} // namespace Main
