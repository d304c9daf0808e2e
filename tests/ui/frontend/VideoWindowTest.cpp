// The video window plays a generated video full screen on the manual clock: the game's
// sound framework is down while it plays and back afterwards, whatever happened; a key
// or a click ends it early; a video that cannot be played is skipped.
#include "ui/frontend/VideoWindow.h"
#include "ui/frontend/VideoPlayer.h"

#include "engine/core/Archive.h"
#include "engine/sound/SoundStartup.h"
#include "platform/sound/SoundOutput.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WinQueue.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TempDir.h"
#include "tests/ui/frontend/FrontEndFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using FrontEnd::TVideoWindow;

constexpr int Frames = 25;

class VideoWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TestSupport::TempDir;
        TestSupport::WriteSampleVideo(Folder->File("sample.mpg"), 160, 120, Frames);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }

    VideoWindowTest() {
        Main::StartSound(Env.App.Window);
        Window = new TVideoWindow(&Env.Windows); // owned by the window system
        Window->SetSound(&Sound);
    }
    ~VideoWindowTest() override {
        Main::StopSound();
        Main::SoundWanted = false;
    }

    // A window of the same loop that runs action at its tick-th tick and notes whether the
    // game's sound was down meanwhile.
    void AtTick(int tick, std::function<void()> action) {
        auto* watcher = new DXWin::TDXWindow(&Env.Windows, 0, 0);
        watcher->OnTick = [this, tick, action](DXWin::TDXControl*) {
            SoundUpWhilePlaying = SoundUpWhilePlaying || Main::DSFramework != nullptr;
            (Ticks == 0 ? FirstTickAt : LastTickAt) = Env.Clock.Now();
            if (++Ticks == tick && action)
                action();
        };
        watcher->Show();
    }

    static TestSupport::TempDir* Folder;
    Win32::TManualSoundOutput Output;
    Win32::TScopedSoundOutput ScopedOutput{Output};
    Win32::TRecordedVideoSound Sound; // outlives the window the window system deletes
    TestSupport::TFrontEndApplication Env;
    TVideoWindow* Window = nullptr;
    int Ticks = 0;
    // Read while the video plays: the game's sound thread, down meanwhile, sleeps on the
    // manual clock and moves it on before and after.
    uint32_t FirstTickAt = 0, LastTickAt = 0;
    bool SoundUpWhilePlaying = false;
};

TestSupport::TempDir* VideoWindowTest::Folder = nullptr;

TEST_F(VideoWindowTest, PlaysToItsEndWhileTheGameIsSilentAndGivesTheSoundBack) {
    ASSERT_NE(Main::DSFramework, nullptr);
    uint32_t firstPixel = 0;
    AtTick(2, [&] { firstPixel = Env.BackBufferPixel(400, 300); });
    const uint32_t start = Env.Clock.Now();
    EXPECT_TRUE(Window->Play(Folder->File("sample.mpg")));
    EXPECT_EQ(Window->FramesShown(), Frames);
    EXPECT_GE(Env.Clock.Now() - start, uint32_t(Frames * 40));
    EXPECT_FALSE(SoundUpWhilePlaying);
    EXPECT_NE(Main::DSFramework, nullptr);
    EXPECT_FALSE(Window->Visible());
    EXPECT_FALSE(Window->Playing());
    EXPECT_FALSE(Sound.Samples.empty());
    // The small red first frame filled the screen; the screen is black at the end.
    EXPECT_GE(firstPixel >> 11, 28u);
    EXPECT_EQ(Env.BackBufferPixel(400, 300), 0u);
}

TEST_F(VideoWindowTest, AClickOrEscapeEnterOrSpaceEndsIt) {
    const struct {
        Win32::UINT Message;
        Win32::WPARAM Key;
    } endings[] = {
        {Win32::WM_CHAR, 27}, {Win32::WM_CHAR, 13}, {Win32::WM_CHAR, 32}, {Win32::WM_LBUTTONUP, 0}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.Key);
        Ticks = 0;
        AtTick(3, [&] {
            const Win32::LPARAM centre = Win32::PointToLParam(400, 300);
            if (ending.Message == Win32::WM_LBUTTONUP) {
                Win32::PostMessage(Env.App.Window, Win32::WM_MOUSEMOVE, 0, centre);
                Win32::PostMessage(Env.App.Window, Win32::WM_LBUTTONDOWN, Win32::MK_LBUTTON,
                                   centre);
            } else {
                Win32::PostMessage(Env.App.Window, Win32::WM_KEYDOWN, ending.Key, 1);
            }
            Win32::PostMessage(Env.App.Window, ending.Message, ending.Key,
                               ending.Message == Win32::WM_LBUTTONUP ? centre : 1);
        });
        EXPECT_TRUE(Window->Play(Folder->File("sample.mpg")));
        EXPECT_LT(Window->FramesShown(), Frames / 2);
        EXPECT_NE(Main::DSFramework, nullptr);
    }
}

// The click or key that wins the last level starts the ending video with its press; the
// release and the character that follow arrive at the video.
TEST_F(VideoWindowTest, TheReleaseOrCharacterOfAPressBeforeTheVideoDoesNotEndIt) {
    AtTick(3, [&] {
        Win32::PostMessage(Env.App.Window, Win32::WM_LBUTTONUP, 0, Win32::PointToLParam(400, 300));
        Win32::PostMessage(Env.App.Window, Win32::WM_CHAR, 13, 1);
    });
    EXPECT_TRUE(Window->Play(Folder->File("sample.mpg")));
    EXPECT_EQ(Window->FramesShown(), Frames);
}

TEST_F(VideoWindowTest, SwitchingAwayAndBackResumesWhereTheVideoWas) {
    double saved = 0;
    bool playingWhileAway = false;
    AtTick(6, [&] {
        Window->Pause();
        saved = Window->SavedPosition();
        playingWhileAway = Window->Playing();
        Env.Clock.Advance(5000);
        Window->Resume();
    });
    EXPECT_TRUE(Window->Play(Folder->File("sample.mpg")));
    EXPECT_GT(saved, 0.0);
    EXPECT_TRUE(playingWhileAway);
    // Played to its own end once, not from the start again.
    EXPECT_EQ(Window->FramesShown(), Frames);
    EXPECT_LT(LastTickAt - FirstTickAt, 5000 + uint32_t(Frames * 40) + uint32_t(saved * 1000) / 2);
    EXPECT_NE(Main::DSFramework, nullptr);
}

TEST_F(VideoWindowTest, AVideoThatCannotBePlayedIsSkippedAndTheSoundComesBack) {
    std::ifstream in(Folder->File("sample.mpg"), std::ios::binary);
    const std::vector<char> whole{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    std::ofstream(Folder->File("head.mpg"), std::ios::binary).write(whole.data(), 40);
    std::ofstream(Folder->File("half.mpg"), std::ios::binary)
        .write(whole.data(), std::streamsize(whole.size() / 2));

    EXPECT_FALSE(Window->Play(Folder->File("missing.mpg")));
    EXPECT_NE(Main::DSFramework, nullptr);
    EXPECT_FALSE(Window->Play(Folder->File("head.mpg")));
    EXPECT_NE(Main::DSFramework, nullptr);
    // Half a video plays as far as it goes.
    EXPECT_TRUE(Window->Play(Folder->File("half.mpg")));
    EXPECT_LT(Window->FramesShown(), Frames);
    EXPECT_NE(Main::DSFramework, nullptr);
    EXPECT_FALSE(Window->Visible());
}

TEST_F(VideoWindowTest, NamedVideosComeFromTheVideoFolder) {
    std::filesystem::create_directories(Data::DataPath + "Video");
    std::filesystem::copy_file(Folder->File("sample.mpg"), Data::DataPath + "Video/Intro.MPG");
    EXPECT_TRUE(FrontEnd::PlayNamedVideo(*Window, "intro.mpg"));
    EXPECT_FALSE(FrontEnd::PlayNamedVideo(*Window, ""));
    EXPECT_FALSE(FrontEnd::PlayNamedVideo(*Window, nullptr));
    EXPECT_FALSE(FrontEnd::PlayNamedVideo(*Window, "none.mpg"));
    EXPECT_NE(Main::DSFramework, nullptr);
}

TEST(VideoRect, WideVideosAreLetterBoxedAndTallOnesKeepTheFullHeight) {
    const struct {
        int Width, Height;
        Win32::RECT Expected;
    } cases[] = {{640, 480, {0, 0, 800, 600}},
                 {800, 450, {0, 75, 800, 525}},
                 {1920, 1080, {0, 75, 800, 525}},
                 {480, 640, {175, 0, 625, 600}}};
    for (const auto& c : cases) {
        const Win32::RECT rect = TVideoWindow::VideoRect(c.Width, c.Height);
        EXPECT_EQ(rect.left, c.Expected.left) << c.Width << "x" << c.Height;
        EXPECT_EQ(rect.top, c.Expected.top) << c.Width << "x" << c.Height;
        EXPECT_EQ(rect.right, c.Expected.right) << c.Width << "x" << c.Height;
        EXPECT_EQ(rect.bottom, c.Expected.bottom) << c.Width << "x" << c.Height;
    }
}

} // namespace
