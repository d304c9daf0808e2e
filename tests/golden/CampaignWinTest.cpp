// Golden run of a person winning campaign level 1: the program started in this process
// on the generated data, New clicked in the main menu, and a scripted person who acts
// as the screens do (CampaignPerson.h): the ferryman's quest taken and Aldo sent to the
// ford, the raiders' bands met on the way fought, Ashford stormed. Taking Ashford wins
// the level, and the game goes on to level 2. The digest of
// level 1 as the win was decided (its shared state and random states, as GameDigest.h
// takes them), of level 2 as it opens (seeded from the clock as it starts), and the
// level number, must be the one stored here.
//
// When a change alters the digest on purpose, update it in the same commit and say why
// in the commit message; the failure prints the digest the run reached.
#include "engine/app/DXApplication.h"
#include "engine/core/Random.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/MainData.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/MessageBox.h"
#include "src/AppCallbacks.h"
#include "src/GameWindows.h"
#include "src/StartUp.h"
#include "tests/src/ProgramFixture.h"
#include "tests/support/CampaignPersonScreens.h"
#include "tests/support/GameDigest.h"
#include "tests/support/ScreenGames.h"
#include "ui/game/Game.h"
#include "ui/screens/FightDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace GameData;

// The clock as New is clicked: the game seeds itself from it. Level 1 on the normal
// difficulty is a fair fight that the scripted person wins only from some seeds; this
// is one of them.
constexpr uint32_t NewGameTime = 5'000'001;
// The clock as level 2 is loaded and seeds itself: later than level 1 can take.
constexpr uint32_t SecondLevelTime = 500'000'000;
constexpr int CampaignPlayer = 1;

constexpr int WonInTurn = 10;
constexpr uint64_t StoredDigest = 0x82fb73f0fa9d6171ull;

class CampaignWin : public ProgramTest {
protected:
    CampaignWin() {
        UseGameData();
        std::filesystem::create_directories(Dir.File("Save"));
        Options.OnGameCreated = [this](Main::TGame& game) { Install(game); };
    }
    ~CampaignWin() override {
        if (Win32::IsWindow(App.Window))
            Win32::DestroyWindow(App.Window);
    }

    void Install(Main::TGame& game) {
        Seat = std::make_unique<TestSupport::TScreenPersonSeat>(game);
        Person = std::make_unique<TestSupport::TCampaignPerson>(*Seat);
        App.OnUpdate = [this, &game] {
            // The fight's own loop runs these updates too: none while the computer
            // chooses a side's commands on its thread.
            TestSupport::AwaitFightDecision(game);
            Main::OnUpdate();
            if (game.Level == 1)
                Person->Step();
        };
        // The saves of the level starts and turns go to the test's own folder.
        Data2::SavePath = Dir.File("Save") + "/";
        // The person's options: no question at the end of a turn, the fastest walks.
        GameData::GameSettings.ConfirmEndTurn = false;
        GameData::GameSettings.MovementSpeed = MovementSpeedCount - 1;
        // Read at once: the briefings would roll for a minute. Level 2's opens once it
        // has been loaded, seeded and given to its planners, before its first turn.
        game.Screens.ScenarioBook = [this, &game](const ClassLib::AnsiString& caption,
                                                  const ClassLib::AnsiString&) {
            Briefings.push_back(caption);
            if (game.Level == 2)
                OpenedDigest = TestSupport::GameDigest(*game.Scenario);
        };
        // Skipped at once, as a click skips them.
        game.Screens.Video = [this](const char* name) { Videos.push_back(name); };
        // The loading picture waits as long as the machine takes, and the game seeds
        // itself from the clock once it has: here the levels load without it. How far
        // the clock has come by level 2 depends on how many frames the fights' and
        // talks' own loops drew, so it is set as level 2 loads.
        game.Screens.LoadingTask = [this](const std::function<void()>& task) {
            task();
            if (++LevelsLoaded == 2) {
                EXPECT_LT(Clock.Now(), SecondLevelTime);
                Clock.Set(SecondLevelTime);
            }
        };
        game.Screens.TransferWindow = [this](TScenario&, TTransfer&) { ++TransfersShown; };
        game.ActionExecuted = [this, &game](const TPlayer&, const TPlayerAction&) {
            if (game.PendingWinner() >= 0 && Winner < 0) {
                Winner = game.PendingWinner();
                WonIn = game.Scenario->Turn;
                TestSupport::SettleLooks(*game.Scenario);
                WonDigest = TestSupport::GameDigest(*game.Scenario);
            }
        };
    }

    // One update as the application's fixed step makes it; none while a computer
    // player thinks or a spell is prepared, so that every run sees the same updates.
    void Frame() {
        if (Main::Game->Scenario && TestSupport::ThreadsAtWork(*Main::Game->Scenario)) {
            std::this_thread::yield();
            return;
        }
        Clock.Advance(App.StepMs);
        App.GameTime += int32_t(App.StepMs);
        ++App.TickCount;
        // The modal loops of the talk dialog and the fight time themselves afresh.
        App.ResetTiming = true;
        // Through a copy: a modal loop inside restores the callback by assigning it anew.
        const DXApp::TCallback update = App.OnUpdate;
        update();
    }

    std::unique_ptr<TestSupport::TScreenPersonSeat> Seat;
    std::unique_ptr<TestSupport::TCampaignPerson> Person;
    std::vector<std::string> Briefings;
    std::vector<std::string> Videos;
    int TransfersShown = 0;
    int LevelsLoaded = 0;
    int Winner = -1;
    int WonIn = 0;
    // Level 1 as the win was decided, and level 2 as its briefing opened.
    uint64_t WonDigest = 0;
    uint64_t OpenedDigest = 0;
};

TEST_F(CampaignWin, APersonWinsLevelOneAndLevelTwoOpensWithTheStoredDigest) {
    Main::StartUp(Options, [] { Main::OnDestroy(); });
    ASSERT_NE(Main::MainMenu, nullptr);
    ASSERT_TRUE(Main::MainMenu->Visible());

    // Start-up's loading picture waited as long as the machine took; the game seeds
    // itself from the clock as New starts it.
    Clock.Set(NewGameTime);
    App.ResetTiming = true;
    Base::InitRandomStates();
    Main::MainMenu->MainButton(FrontEnd::mbNew)->Click();
    ASSERT_EQ(Main::Game->Level, 1);

    // Bounded by time, not by updates: the computer players think on their own threads
    // (a hang, not a speed test).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    while (Main::Game->Scenario && Main::Game->Level == 1 &&
           std::chrono::steady_clock::now() < deadline)
        Frame();

    EXPECT_TRUE(Boxes.Calls().empty()) << Boxes.Calls()[0].Text;
    ASSERT_EQ(Main::Game->Level, 2)
        << "level 1 not won; turn " << (Main::Game->Scenario ? Main::Game->Scenario->Turn : 0);
    EXPECT_EQ(Winner, CampaignPlayer);
    EXPECT_EQ(WonIn, WonInTurn);
    EXPECT_EQ(Briefings, (std::vector<std::string>{"1. The Quiet Vale", "2. Marches of Tarn"}));
    EXPECT_EQ(Videos, std::vector<std::string>{Data2::MainData->EndingVideos[0]});
    EXPECT_EQ(TransfersShown, 0) << "units are chosen from level 3 on only";
    uint64_t digest = OpenedDigest;
    for (const uint32_t value :
         {uint32_t(WonDigest), uint32_t(WonDigest >> 32), uint32_t(Main::Game->Level)})
        TestSupport::MixDigest(digest, value);
    EXPECT_EQ(TestSupport::DigestLiteral(digest), TestSupport::DigestLiteral(StoredDigest))
        << "level 1 won in turn " << WonIn << " with digest "
        << TestSupport::DigestLiteral(WonDigest) << ", level 2 opened with "
        << TestSupport::DigestLiteral(OpenedDigest);
}

} // namespace
