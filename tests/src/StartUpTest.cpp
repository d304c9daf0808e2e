// Start-up and shutdown in the test's own process, on the dummy SDL drivers with a
// manual clock and recorded message boxes: the whole order on good data, the error box
// on bad data, the shutdown steps exactly once and in order, and display changes that
// keep every sprite and font; a video pauses while the program is in the background.
#include "src/StartUp.h"
#include "engine/app/D3DFramework.h"
#include "engine/app/DXApplication.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "engine/graphics/GfxSurfaces.h"
#include "engine/sound/SoundStartup.h"
#include "engine/widgets/DXListBox.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/display/Direct3D.h"
#include "platform/display/DirectDraw.h"
#include "platform/video/VideoSound.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CloseSignals.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/WinInput.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WinQueue.h"
#include "platform/win32/WinWindow.h"
#include "src/AppCallbacks.h"
#include "src/GameWindows.h"
#include "tests/src/ProgramFixture.h"
#include "tests/support/GlobalDataFixture.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TempDir.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SaveSlots.h"
#include "ui/game/Game.h"
#include "ui/game/GameSettings.h"
#include "ui/widgets/GameView.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using TSteps = std::vector<std::string>;

const TSteps ShutdownOrder = {
    "sound tracks stopped", "settings written", "game",     "window system",
    "global data",          "main data",        "archives", "Direct3D framework",
    "sound framework",
};
// Without a game object nothing read the settings, so nothing writes them.
const TSteps ShutdownOrderWithoutGame = [] {
    TSteps steps = ShutdownOrder;
    steps.erase(steps.begin() + 1);
    return steps;
}();

class StartUpTest : public ProgramTest {
protected:
    StartUpTest() {
        Options.OnShutdownStep = [this](const char* step) { Steps.push_back(step); };
        // The briefing would roll for a minute of game time: the player here reads it
        // at once.
        Options.OnGameCreated = [this](Main::TGame& game) {
            game.Screens.ScenarioBook = [this](const ClassLib::AnsiString& caption,
                                               const ClassLib::AnsiString&) {
                Briefings.push_back(caption);
            };
        };
    }

    std::string DataFolder() const { return Dir.File("Data") + "/"; }
    void WriteData(const TestSupport::TGlobalDataFixture& fixture = {}) {
        fixture.WriteFolders(DataFolder());
    }

    // Everything start-up made is gone again.
    static void ExpectAllGone() {
        EXPECT_EQ(Main::WindowSystem, nullptr);
        EXPECT_EQ(Data2::GlobalData, nullptr);
        EXPECT_EQ(Data2::MainData, nullptr);
        EXPECT_EQ(Data2::GlobalsArchive, nullptr);
        EXPECT_EQ(Data2::SoundsArchive, nullptr);
        EXPECT_EQ(D3DFrame::D3DFramework, nullptr);
        EXPECT_EQ(Main::DSFramework, nullptr);
        EXPECT_EQ(Main::Game, nullptr);
        EXPECT_EQ(Main::GameView, nullptr);
    }

    std::vector<std::string> Briefings; // the captions of the briefings shown
    TSteps Steps;
};

TEST_F(StartUpTest, RunsOnGoodDataAndShutsDownOnceInOrder) {
    UseGameData();
    Options.RunMilliseconds = 300;

    EXPECT_EQ(Main::RunProgram(Options), 0);
    EXPECT_TRUE(Boxes.Calls().empty()) << Boxes.Calls()[0].Text;
    EXPECT_EQ(Steps, ShutdownOrder);
    EXPECT_EQ(App.Window, nullptr);
    ExpectAllGone();
    // The settings the game read (none: the defaults) wait in the program's folder.
    EXPECT_TRUE(std::filesystem::exists(Dir.File("vrn.ini")));
}

TEST_F(StartUpTest, DataWithoutTheCampaignShowTheMenuWhereANewGameSaysWhy) {
    WriteData();
    // An intro video that exists is skipped as quietly as those that do not.
    std::filesystem::create_directories(DataFolder() + "Video");
    std::ofstream(DataFolder() + "Video/intro2.avi") << "not a video";
    std::vector<std::string> errors;
    Options.OnGameCreated = [&errors](Main::TGame&) {
        Main::MainMenu->ReportError = [&errors](const ClassLib::AnsiString& text) {
            errors.push_back(text);
        };
    };

    Main::StartUp(Options, [this] { Main::OnDestroy(Options.OnShutdownStep); });
    EXPECT_TRUE(Boxes.Calls().empty());
    ASSERT_NE(Main::MainMenu, nullptr);
    EXPECT_TRUE(Main::MainMenu->Visible());
    Main::MainMenu->NewGame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error creating game!\n", 0), 0u) << errors[0];
    EXPECT_TRUE(Main::MainMenu->Visible());
    EXPECT_EQ(Main::Game->Scenario, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() + "Save"));

    Win32::DestroyWindow(App.Window);
    EXPECT_EQ(Steps, ShutdownOrder);
    ExpectAllGone();
}

struct TBadStart {
    const char* What;
    void (*Change)(TestSupport::TGlobalDataFixture&);
    const char* Message;
};

const TBadStart BadStarts[] = {
    {"no sounds archive", [](TestSupport::TGlobalDataFixture& f) { f.Archives.erase("sounds"); },
     "Archive 'sounds' not found."},
    {"a damaged interface library",
     [](TestSupport::TGlobalDataFixture& f) { f.Archives["graphics"]["iface.gfxl"].resize(30); },
     "graphics/iface.gfxl: Invalid data."},
    {"a bad token in the global data",
     [](TestSupport::TGlobalDataFixture& f) {
         f.SetText("globals", "pictures.txt", "1 2 three\n");
     },
     "globals/pictures.txt: 'three' is not a valid integer value"},
};

class BadStart : public StartUpTest, public ::testing::WithParamInterface<TBadStart> {};

TEST_P(BadStart, EndsStartUpWithABoxAndEverythingGoes) {
    TestSupport::TGlobalDataFixture fixture;
    GetParam().Change(fixture);
    WriteData(fixture);

    EXPECT_EQ(Main::RunProgram(Options), 1);
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    // The problem, then the folder searched and where that came from.
    EXPECT_EQ(Boxes.Calls()[0].Text, std::string(GetParam().Message) + "\n\nData folder: " +
                                         DataFolder() + " (named by " + Dir.File("data.ini") + ")");
    EXPECT_EQ(Boxes.Calls()[0].Caption, "Varnholt");
    EXPECT_EQ(Boxes.Calls()[0].Type & Win32::MB_ICONMASK, Win32::MB_ICONERROR);
    EXPECT_EQ(Steps, ShutdownOrderWithoutGame);
    ExpectAllGone();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadStart, ::testing::ValuesIn(BadStarts));

TEST_F(StartUpTest, WithoutAWindowTheShutdownStepsStillRun) {
    App.Title = "Varnholt";
    // A window class the program cannot register makes Create fail before any window.
    Win32::WNDCLASS taken;
    taken.lpszClassName = "VRNWindow";
    taken.lpfnWndProc = [](Win32::HWND w, Win32::UINT m, Win32::WPARAM wp, Win32::LPARAM lp) {
        return Win32::DefWindowProc(w, m, wp, lp);
    };
    if (!Win32::RegisterClass(taken))
        GTEST_SKIP() << "window classes may be registered twice here";
    EXPECT_EQ(Main::RunProgram(Options), 1);
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    EXPECT_EQ(Boxes.Calls()[0].Text, "Register class failed.");
    EXPECT_EQ(Steps, TSteps(ShutdownOrderWithoutGame.begin() + 1, ShutdownOrderWithoutGame.end()));
}

class RunningGame : public StartUpTest {
protected:
    RunningGame() {
        UseGameData();
        Main::StartUp(Options, [this] { Main::OnDestroy(Options.OnShutdownStep); });
    }
    ~RunningGame() override {
        if (Win32::IsWindow(App.Window))
            Win32::DestroyWindow(App.Window);
    }

    // The first fog-edge shade.
    static Gfx::TSprite* BlendedCommonSprite() { return Data2::GlobalData->CommonSprites[10]; }

    static void ExpectEverySurfaceThere(const char* when) {
        SCOPED_TRACE(when);
        const Data2::TGlobalData& global = *Data2::GlobalData;
        // Blended sprites live on as surfaces only; fonts 3 and 4 have glyph surfaces.
        Gfx::TSprite* blended = BlendedCommonSprite();
        EXPECT_TRUE(blended->Flags & Gfx::sfSurfaceOnly);
        EXPECT_NE(blended->Surface(0), nullptr);
        Gfx::TSprite* icon = global.SpellLibrary.FindSprite(2);
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->Surface(0), nullptr);
        for (int slot : {2, 3}) {
            EXPECT_TRUE(global.UIFonts[slot]->SurfaceBuilt());
            EXPECT_NE(global.UIFonts[slot]->GlyphSurface(), nullptr);
        }
        Win32::D3DVIEWPORT7 viewport;
        D3DFrame::D3DFramework->Device()->GetViewport(&viewport);
        EXPECT_EQ(viewport.dwWidth, std::min(800u, D3DFrame::D3DFramework->CurrentMode().dwWidth));
        uint32_t value = 0;
        D3DFrame::D3DFramework->Device()->GetRenderState(Win32::D3DRENDERSTATE_SHADEMODE, &value);
        EXPECT_EQ(value, Win32::D3DSHADE_FLAT);
        D3DFrame::D3DFramework->Device()->GetTextureStageState(0, Win32::D3DTSS_ADDRESS, &value);
        EXPECT_EQ(value, Win32::D3DTADDRESS_CLAMP);
    }
};

TEST_F(RunningGame, DisplayChangesKeepEverySpriteAndFont) {
    ASSERT_NE(Data2::GlobalData, nullptr);
    ExpectEverySurfaceThere("after start-up");
    App.ChangeDisplayMode(0);
    EXPECT_EQ(D3DFrame::D3DFramework->CurrentMode().dwWidth, 640u);
    ExpectEverySurfaceThere("after a mode change");
    App.ChangeDisplayMode(1);
    ExpectEverySurfaceThere("after changing back");
    Main::OnRestoreSurfaces();
    ExpectEverySurfaceThere("after restoring");

    Win32::DestroyWindow(App.Window);
    EXPECT_EQ(Steps, ShutdownOrder);
    ExpectAllGone();
}

TEST_F(RunningGame, CtrlGTurnsContinuousScreenshotsOnAndOff) {
    const auto pressCtrlG = [this] {
        Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, Win32::VK_CONTROL, 1);
        Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, 'G', 1);
        Win32::PostMessage(App.Window, Win32::WM_KEYUP, 'G', Win32::LParamFromBits(0xC0000001));
        Win32::PostMessage(App.Window, Win32::WM_KEYUP, Win32::VK_CONTROL,
                           Win32::LParamFromBits(0xC0000001));
        Win32::MSG msg;
        while (Win32::PeekMessage(&msg, nullptr, 0, 0, Win32::PM_REMOVE)) {
            Win32::TranslateMessage(&msg);
            Win32::DispatchMessage(&msg);
        }
    };
    const auto requestsOnTicks = [this] {
        std::vector<uint32_t> ticks;
        for (uint32_t tick = 100; tick < 108; ++tick) {
            App.TickCount = tick;
            App.ScreenshotRequest = false;
            Main::OnUpdate();
            if (App.ScreenshotRequest)
                ticks.push_back(tick);
        }
        App.ScreenshotRequest = false;
        return ticks;
    };
    EXPECT_TRUE(requestsOnTicks().empty());
    pressCtrlG();
    EXPECT_EQ(requestsOnTicks(), (std::vector<uint32_t>{100, 104}));
    pressCtrlG();
    EXPECT_TRUE(requestsOnTicks().empty());
}

TEST_F(RunningGame, TheMenuShowsAndNewStartsCampaignLevelOneWithPlayerOneHere) {
    ASSERT_NE(Main::Game, nullptr);
    EXPECT_EQ(Main::GameView, Main::Game.get());
    EXPECT_TRUE(Main::MainMenu->Visible());
    EXPECT_EQ(Main::Game->Scenario, nullptr);
    Main::MainMenu->NewGame();
    EXPECT_FALSE(Main::MainMenu->Visible());
    ASSERT_NE(Main::Game->Scenario, nullptr);
    EXPECT_EQ(Main::Game->Level, 1);
    EXPECT_TRUE(Main::Game->Active);
    EXPECT_EQ(Briefings, std::vector<std::string>{"1. The Quiet Vale"});
    GameData::TScenario& scenario = *Main::Game->Scenario;
    EXPECT_EQ(scenario.ViewingPlayer(), scenario.PlayerAt(1));
    EXPECT_EQ(scenario.PlayerAt(1)->Type, GameData::ptLocal);
    for (int i = 0; i < scenario.PlayerCount(); ++i)
        if (i != 1) {
            EXPECT_EQ(scenario.Players[i]->Type, GameData::ptComputer) << i;
        }
    // The level's story would wait for player 1's answers: its conversations are played
    // in tests of their own.
    for (GameData::TScenarioConversation* conversation : scenario.Conversations)
        conversation->Active = false;
    // The updates run the game: the computer players before player 1 end their turns.
    // Bounded by time, not by updates: the computer players think on their own threads
    // (a hang, not a speed test).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scenario.CurrentPlayerIndex != 1 && std::chrono::steady_clock::now() < deadline) {
        ++App.TickCount;
        Main::OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scenario.CurrentPlayerIndex, 1);
    Main::OnRender();

    // Escape over the map opens the menu over the game; Escape on the menu resumes it.
    const auto pressEscape = [this] {
        Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, Win32::VK_ESCAPE, 1);
        Win32::PostMessage(App.Window, Win32::WM_KEYUP, Win32::VK_ESCAPE,
                           Win32::LParamFromBits(0xC0000001));
        Win32::MSG msg;
        while (Win32::PeekMessage(&msg, nullptr, 0, 0, Win32::PM_REMOVE)) {
            Win32::TranslateMessage(&msg);
            Win32::DispatchMessage(&msg);
        }
        Main::OnUpdate();
    };
    // The map takes keys once player 1's turn has opened.
    for (int update = 0; update < 100 && scenario.IsBusy(); ++update) {
        ++App.TickCount;
        Main::OnUpdate();
    }
    pressEscape();
    EXPECT_TRUE(Main::MainMenu->Visible());
    EXPECT_FALSE(Main::Game->Active);
    pressEscape();
    EXPECT_FALSE(Main::MainMenu->Visible());
    EXPECT_TRUE(Main::Game->Active);
}

// The hero keys select by unit ID, key 1 the unit 500, which the campaign's first level
// gives Aldo. A game saved and loaded through the load page keeps what they need.
TEST_F(RunningGame, KeyOneSelectsAldosGroupInANewGameAndAfterALoad) {
    Data2::SavePath = Dir.File("Save") + "/";
    Main::MainMenu->NewGame();
    ASSERT_NE(Main::Game->Scenario, nullptr);
    const auto toPlayerOne = [this] {
        GameData::TScenario& scenario = *Main::Game->Scenario;
        for (GameData::TScenarioConversation* conversation : scenario.Conversations)
            conversation->Active = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((scenario.CurrentPlayerIndex != 1 || scenario.IsBusy()) &&
               std::chrono::steady_clock::now() < deadline) {
            ++App.TickCount;
            Main::OnUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(scenario.CurrentPlayerIndex, 1);
        ASSERT_FALSE(scenario.IsBusy());
    };
    toPlayerOne();
    GameData::TScenario& saved = *Main::Game->Scenario;
    const auto pressOne = [this] {
        Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, '1', 1);
        Win32::PostMessage(App.Window, Win32::WM_KEYUP, '1', Win32::LParamFromBits(0xC0000001));
        Win32::MSG msg;
        while (Win32::PeekMessage(&msg, nullptr, 0, 0, Win32::PM_REMOVE)) {
            Win32::TranslateMessage(&msg);
            Win32::DispatchMessage(&msg);
        }
        for (int update = 0; update < 10; ++update) {
            ++App.TickCount;
            Main::OnUpdate();
        }
    };
    const GameData::TUnit* aldo = saved.Units.FindByID(500);
    ASSERT_NE(aldo, nullptr);
    EXPECT_EQ(aldo->Name, "Aldo");
    // In the new game itself, before any save.
    saved.CurrentPlayer->SelectObject(nullptr);
    pressOne();
    EXPECT_EQ(saved.CurrentPlayer->Selection, static_cast<GameData::TMapObject*>(aldo->GetGroup()));
    saved.CurrentPlayer->SelectObject(nullptr);
    ASSERT_TRUE(Main::Game->SaveGame("01.sav", false, false));

    Main::Game->OpenMainMenu(Main::mpLoad);
    Main::WindowSystem->ProcessRequests();
    ASSERT_EQ(Main::MainMenu->Page(), Main::mpLoad);
    const FrontEnd::TSaveGameList& saves = Main::MainMenu->Saves();
    for (int i = 0; i < saves.Count(); ++i)
        if (saves[i].FileName == "01.sav")
            Main::MainMenu->SlotList(Main::mpLoad)->SetSelection(i);
    Main::MainMenu->LoadSelected();
    ASSERT_NE(Main::Game->Scenario.get(), &saved);
    EXPECT_FALSE(Main::MainMenu->Visible());
    EXPECT_TRUE(Main::Game->Active);
    toPlayerOne();
    GameData::TScenario& loaded = *Main::Game->Scenario;
    const GameData::TUnit* hero = loaded.Units.FindByID(500);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(loaded.CurrentPlayer->Selection, nullptr);

    pressOne();
    EXPECT_EQ(loaded.CurrentPlayer->Selection,
              static_cast<GameData::TMapObject*>(hero->GetGroup()));
}

// --seconds: the program is started with a time limit of a minute of game time.
class TimedRun : public StartUpTest {
protected:
    static constexpr int32_t Limit = 60'000;
    TimedRun() {
        Options.RunMilliseconds = Limit;
        UseGameData();
        Main::StartUp(Options, [this] { Main::OnDestroy(Options.OnShutdownStep); });
    }
    ~TimedRun() override {
        if (Win32::IsWindow(App.Window))
            Win32::DestroyWindow(App.Window);
    }
};

TEST_F(TimedRun, TheTimeLimitCountsFromTheMenuUntilALevelLoadsThenFromTheLoad) {
    ASSERT_TRUE(Main::MainMenu->Visible());
    const int32_t menuShown = App.GameTime;
    App.GameTime = menuShown + Limit - 1;
    App.OnUpdate();
    EXPECT_FALSE(App.Quit) << "the menu alone has shown for less than the limit";
    // The player reads the menu for half the limit, then starts a new game: the limit
    // counts again from the level's load, the briefing's time included.
    App.GameTime = menuShown + Limit / 2;
    Main::MainMenu->NewGame();
    ASSERT_NE(Main::Game->Scenario, nullptr);
    EXPECT_EQ(Briefings, std::vector<std::string>{"1. The Quiet Vale"});
    App.GameTime = menuShown + Limit + 1000;
    App.OnUpdate();
    EXPECT_FALSE(App.Quit) << "the limit counts from the level's load, not from the menu";
    App.GameTime += Limit;
    App.OnUpdate();
    EXPECT_TRUE(App.Quit);
}

// The game's own video window plays a small video; the program goes to the background
// and comes back through the platform's window events, which the application turns
// into its activation callbacks.
class VideoInTheBackground : public RunningGame {
protected:
    static constexpr int Frames = 25; // one second

    VideoInTheBackground() {
        TestSupport::WriteSampleVideo(Dir.File("sample.mpg"), 160, 120, Frames);
        Main::VideoWindow->SetSound(&Sound);
        // The program starts at the front.
        Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        DispatchAll();
    }
    ~VideoInTheBackground() override { Main::VideoWindow->SetSound(nullptr); }

    static void DispatchAll() {
        Win32::MSG msg;
        while (Win32::PeekMessage(&msg, nullptr, 0, 0, Win32::PM_REMOVE)) {
            Win32::TranslateMessage(&msg);
            Win32::DispatchMessage(&msg);
        }
    }

    // What SDL reports when the program's window gains or loses the focus.
    void Focus(SDL_WindowEventID id) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        if (SDL_Window* window = Win32::GetSdlWindow(App.Window))
            event.window.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Runs each action at its tick of the loop the video plays in; a video still playing
    // at the last tick is ended there, so that a video that never comes back fails the
    // test instead of holding it.
    bool PlayWith(std::map<int, std::function<void()>> actions) {
        auto* watcher = new DXWin::TDXWindow(Main::WindowSystem.get(), 0, 0);
        int ticks = 0, loopTicks = 0;
        watcher->OnTick = [&](DXWin::TDXControl*) {
            ++loopTicks;
            // The actions' ticks count from the first the video has played into: the loop
            // first runs the ticks it owes at the instant the video starts.
            if (ticks > 0 || Main::VideoWindow->Position() > 0)
                ++ticks;
            if (const auto action = actions.find(ticks); action != actions.end())
                action->second();
            if (loopTicks == GiveUpTick && Main::VideoWindow->Playing()) {
                GaveUp = true;
                Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, Win32::VK_ESCAPE, 1);
                Win32::PostMessage(App.Window, Win32::WM_CHAR, 27, 1);
            }
        };
        watcher->Show();
        const bool played = Main::VideoWindow->Play(Dir.File("sample.mpg"));
        watcher->OnTick = nullptr;
        watcher->Close();
        return played;
    }

    struct TLook {
        bool Playing = false, Paused = false;
        double Position = 0;
        size_t Samples = 0;
        uint32_t At = 0;
    };
    TLook Look() {
        const FrontEnd::TVideoWindow& video = *Main::VideoWindow;
        return {video.Playing(), video.Paused(), video.Position(), Sound.Samples.size(),
                Clock.Now()};
    }

    static constexpr int GiveUpTick = 1000;
    Win32::TRecordedVideoSound Sound; // the video's sound track
    bool GaveUp = false;
};

// Windowed, the program's loop runs on in the background, and so did the video: now its
// picture and its sound stand there until the program comes back, and it goes on from
// where it stood to its own end.
TEST_F(VideoInTheBackground, StandsStillWhileTheProgramIsAwayAndGoesOnFromThere) {
    App.SetWindowed(Win32::SW_SHOWNORMAL, 0, 0, 800, 600);
    ASSERT_FALSE(App.IsFullScreen());
    TLook before, away, stillAway, back;
    const uint32_t start = Clock.Now();
    EXPECT_TRUE(PlayWith({
        {5, [&] { before = Look(); }},
        {6, [&] { Focus(SDL_WINDOWEVENT_FOCUS_LOST); }},
        {7, [&] { away = Look(); }},
        {57,
         [&] {
             stillAway = Look();
             Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
         }},
        {58, [&] { back = Look(); }},
    }));
    EXPECT_FALSE(GaveUp);
    ASSERT_TRUE(before.Playing);
    EXPECT_FALSE(before.Paused);
    EXPECT_GT(before.Position, 0.0);

    EXPECT_TRUE(away.Playing);
    EXPECT_TRUE(away.Paused);
    EXPECT_GE(away.Position, before.Position);

    // Half a second later, half the video's length: nothing moved.
    EXPECT_GE(stillAway.At - away.At, 500u);
    EXPECT_TRUE(stillAway.Paused);
    EXPECT_DOUBLE_EQ(stillAway.Position, away.Position);
    EXPECT_EQ(stillAway.Samples, away.Samples);

    EXPECT_TRUE(back.Playing);
    EXPECT_FALSE(back.Paused);
    EXPECT_GE(back.Position, away.Position);
    EXPECT_LT(back.Position, away.Position + 0.1);

    // To its own end, once, with the time away on top of its length.
    EXPECT_FALSE(Main::VideoWindow->Playing());
    EXPECT_EQ(Main::VideoWindow->FramesShown(), Frames);
    EXPECT_GE(Clock.Now() - start, 500u + uint32_t(Frames * 40));
    EXPECT_DOUBLE_EQ(Main::VideoWindow->SavedPosition(), 0.0) << "cleared when it ended";
    EXPECT_NE(Main::DSFramework, nullptr) << "the game's sound came back";
}

// Full screen, the system takes the surfaces while the program is away: coming back
// cannot rebuild the graph on lost surfaces, and restoring them brings the video back
// where it was.
TEST_F(VideoInTheBackground, AwayWithItsSurfacesLostItComesBackWhenTheyAreRestored) {
    ASSERT_TRUE(App.IsFullScreen());
    TLook before, back;
    double saved = 0;
    EXPECT_TRUE(PlayWith({
        {5, [&] { before = Look(); }},
        {6,
         [&] {
             Win32::IDirectDraw7& display = *D3DFrame::D3DFramework->DirectDraw();
             display.SimulateDisplayTaken();
             Focus(SDL_WINDOWEVENT_FOCUS_LOST);
             display.SimulateDisplayReturned();
             Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
         }},
        {7,
         [&] {
             back = Look();
             saved = Main::VideoWindow->SavedPosition();
         }},
    }));
    EXPECT_FALSE(GaveUp);
    ASSERT_TRUE(before.Playing);
    EXPECT_FALSE(D3DFrame::D3DFramework->IsSurfaceLost());
    EXPECT_GE(saved, before.Position) << "paused while away";
    EXPECT_GT(saved, 0.0);
    EXPECT_TRUE(back.Playing);
    EXPECT_FALSE(back.Paused) << "rebuilt when the surfaces were restored";
    EXPECT_GE(back.Position, saved);
    EXPECT_LT(back.Position, saved + 0.1);
    EXPECT_EQ(Main::VideoWindow->FramesShown(), Frames);
}

// Restores the signal handlers the test process had.
class TSavedSignals {
public:
    TSavedSignals() {
        sigaction(SIGINT, nullptr, &FInt);
        sigaction(SIGTERM, nullptr, &FTerm);
    }
    ~TSavedSignals() {
        sigaction(SIGINT, &FInt, nullptr);
        sigaction(SIGTERM, &FTerm, nullptr);
        Win32::TakeCloseSignal();
    }

private:
    struct sigaction FInt {};
    struct sigaction FTerm {};
};

void DispatchAll() {
    Win32::MSG msg;
    while (Win32::PeekMessage(&msg, nullptr, 0, 0, Win32::PM_REMOVE)) {
        Win32::TranslateMessage(&msg);
        Win32::DispatchMessage(&msg);
    }
}

TEST_F(RunningGame, SigtermClosesTheGameAndWritesItsSettings) {
    TSavedSignals saved;
    Win32::InstallCloseSignals();
    GameData::GameSettings.SFXVolume = 35;
    std::raise(SIGTERM);
    DispatchAll();
    EXPECT_FALSE(Win32::IsWindow(App.Window));
    EXPECT_EQ(Steps, ShutdownOrder);
    ExpectAllGone();
    const Main::TSettingsRead read = Main::ReadSettingsFile(Dir.File("vrn.ini"));
    EXPECT_EQ(read.Settings.SFXVolume, 35);
}

// A loading-screen task that asks for the end itself, as Ctrl+C would meanwhile.
void InterruptedTask() {
    std::raise(SIGINT);
}

TEST_F(RunningGame, CtrlCDuringTheLoadingScreenEndsTheWaitAndTheGame) {
    TSavedSignals saved;
    Win32::InstallCloseSignals();
    Main::LoadingScreen->RunTask(InterruptedTask);
    EXPECT_TRUE(App.Quit);
    DispatchAll();
    EXPECT_FALSE(Win32::IsWindow(App.Window));
    EXPECT_EQ(Steps, ShutdownOrder);
    EXPECT_TRUE(std::filesystem::exists(Dir.File("vrn.ini")));
}

TEST_F(RunningGame, TheWindowsCloseBoxClosesTheFullScreenGame) {
    ASSERT_TRUE(App.IsFullScreen());
    Win32::SendMessage(App.Window, Win32::WM_SYSCOMMAND, Win32::SC_CLOSE, 0);
    DispatchAll();
    EXPECT_FALSE(Win32::IsWindow(App.Window));
    EXPECT_EQ(Steps, ShutdownOrder);
}

TEST_F(RunningGame, AltF4ClosesTheFullScreenGame) {
    ASSERT_TRUE(App.IsFullScreen());
    constexpr uint32_t AltDown = 1u << 29;
    Win32::PostMessage(App.Window, Win32::WM_SYSKEYDOWN, Win32::VK_MENU,
                       Win32::LParamFromBits(AltDown | 1));
    Win32::PostMessage(App.Window, Win32::WM_SYSKEYDOWN, Win32::VK_F4,
                       Win32::LParamFromBits(AltDown | 1));
    DispatchAll();
    EXPECT_FALSE(Win32::IsWindow(App.Window));
    EXPECT_EQ(Steps, ShutdownOrder);
}

} // namespace
