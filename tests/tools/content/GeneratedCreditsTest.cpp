// The credits and the videos on the generated content: "credits.txt" names four
// background pictures the common library holds, the credits' fonts exist and dark lines
// show over the pale column; every video "videos.txt" names is in the "Video" folder and
// plays, the ending between black bands.
#include "engine/widgets/DXWindowSystem.h"
#include "platform/video/VideoFile.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/tools/content/GeneratedContent.h"
#include "tools/maptest/MapTestScene.h"
#include "ui/frontend/CreditsWindow.h"
#include "ui/frontend/VideoWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

class GeneratedCredits : public TestSupport::GeneratedContent {
protected:
    void SetUp() override {
        GeneratedContent::SetUp();
        Tools::OpenGameData(VRN_PROGRAM_DIR);
    }

    SpriteTests::TScopedDisplay Display;
};

TEST_F(GeneratedCredits, TheLinesScrollOverTheirPicturesInDarkLetters) {
    DXWin::TDXWindowSystem windows;
    FrontEnd::TCreditsWindow credits(&windows);
    ASSERT_EQ(credits.BackgroundCount(), 4);
    for (int i = 0; i < credits.BackgroundCount(); ++i) {
        const Gfx::TSprite* picture =
            Data2::GlobalData->CommonLibrary.FindSprite(credits.BackgroundID(i));
        ASSERT_NE(picture, nullptr) << credits.BackgroundID(i);
        EXPECT_EQ(picture->Width, 800);
        EXPECT_EQ(picture->Height, 600);
    }
    EXPECT_GT(credits.LineCount(), 10);
    EXPECT_EQ(Data2::GlobalData->FindFontDescription(28) >= 0, true);
    EXPECT_EQ(Data2::GlobalData->FindFontDescription(29) >= 0, true);

    // 300 pixels up: the second picture, the first lines in the middle of the screen.
    for (int tick = 0; tick < 5 * 300; ++tick)
        credits.Tick();
    EXPECT_EQ(credits.Scroll(), 300);
    EXPECT_EQ(credits.CurrentBackground(),
              Data2::GlobalData->CommonLibrary.FindSprite(credits.BackgroundID(1)));
    credits.Show();
    windows.ProcessRequests();
    Win32::IDirectDrawSurface7* back = Display.BackBuffer();
    windows.Draw(back);
    const std::vector<uint32_t> pixels = TestSupport::ReadPixels(*back);
    int dark = 0;
    for (int y = 290; y < 340; ++y)
        for (int x = 120; x < 280; ++x)
            dark += pixels[size_t(y) * 800 + size_t(x)] < 0x2000 ? 1 : 0;
    EXPECT_GT(dark, 50); // the heading's letters
}

TEST_F(GeneratedCredits, EveryVideoTheDataNameIsThereAndPlays) {
    std::set<std::string> names;
    const auto take = [&names](const auto& list) {
        for (const char* name : list)
            if (name[0])
                names.insert(name);
    };
    take(Data2::MainData->IntroVideos);
    take(Data2::MainData->EndingVideos);
    take(Data2::MainData->InterludeVideos);
    EXPECT_EQ(names.size(), 4u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Win32::TVideoFile video;
        ASSERT_EQ(video.Open((Data::DataPath + "Video/" + name).c_str()), Win32::S_OK);
        int32_t width = 0, height = 0;
        ASSERT_EQ(video.GetNativeVideoProps(width, height), Win32::S_OK);
        EXPECT_EQ(width, 800);
        uint32_t now = 0;
        while (!video.Ended(now) && now < 10000)
            video.AdvanceTo(now += 40);
        // Two or three seconds at 25 frames a second.
        EXPECT_TRUE(video.FramesShown() == 50 || video.FramesShown() == 75) << video.FramesShown();
        if (name == "ending.mpg") {
            EXPECT_EQ(height, 450);
            const Win32::RECT rect = FrontEnd::TVideoWindow::VideoRect(width, height);
            EXPECT_EQ(rect.top, 75);
            EXPECT_EQ(rect.bottom, 525);
        } else {
            EXPECT_EQ(height, 600);
        }
    }
}

} // namespace
