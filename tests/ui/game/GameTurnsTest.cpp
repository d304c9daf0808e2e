// Starting a game and passing the turn round: players and seeds by mode, the viewing
// player, the computer players' turns ending at once, the turn message said once.
#include "engine/core/Random.h"
#include "tests/support/RawAction.h"
#include "tests/ui/game/GameFixture.h"

namespace {

using namespace GameData;

TEST_F(GameTest, StartingAGameHandsThePlayersTheirControlAndStartsTurnOne) {
    AddGroup(1, 2, 2, 1);
    TScenario& scenario = TakeWorld();
    GameSession::TGameParams params = CampaignParams();
    params.Players[1].Name = "Alda";
    params.LocalPlayerNumber = 7;
    Game->StartGame(params);

    EXPECT_TRUE(Game->Active);
    EXPECT_EQ(scenario.Turn, 1);
    EXPECT_EQ(scenario.CurrentPlayerIndex, 0);
    EXPECT_EQ(scenario.LocalPlayerID, 7u);
    EXPECT_EQ(Player(0).Type, ptComputer);
    EXPECT_EQ(Player(1).Type, ptLocal);
    EXPECT_EQ(Player(1).Name, "Alda");
    EXPECT_EQ(scenario.ViewingPlayer(), &Player(1));
    EXPECT_EQ(Game->CurrentPlayerColor(), 0xC8C8C8u);
}

TEST_F(GameTest, EndOfTurnPassesRoundTheComputerPlayersAndBack) {
    AddGroup(1, 2, 2, 1);
    TScenario& scenario = TakeWorld();
    Game->StartGame(CampaignParams());
    TPlayer& local = Player(1);
    ASSERT_TRUE(UpdateUntil(
        [&] { return scenario.CurrentPlayerIndex == 1 && local.GetActionResult() == arDone; }));
    EXPECT_EQ(CountMessages("Turn number 1 started. Player 1 is on turn."), 1);
    EXPECT_EQ(scenario.ViewingPlayer(), &local);

    local.PostAction(true, RawAction(acEndTurn));
    ASSERT_TRUE(UpdateUntil([&] {
        return scenario.Turn == 2 && scenario.CurrentPlayerIndex == 1 &&
               local.GetActionResult() == arDone;
    }));
    EXPECT_EQ(CountMessages("Turn number 2 started. Player 1 is on turn."), 1);
    EXPECT_EQ(CountMessages("Turn number 1 started. Player 1 is on turn."), 1);
    // The computer players' turns say nothing on this machine's message line.
    for (const ClassLib::AnsiString& line : Game->Messages())
        EXPECT_EQ(line.find("Player 0"), ClassLib::AnsiString::npos) << line;
    EXPECT_EQ(Game->CurrentPlayerColor(), 0x0083E9u);
}

TEST_F(GameTest, TheEndOfTheLastPlayersTurnRaisesTheTurnNumber) {
    TScenario& scenario = TakeWorld();
    Game->StartGame(AllLocal());
    for (int expectedTurn : {1, 1, 1, 2}) {
        EXPECT_EQ(scenario.Turn, expectedTurn);
        TPlayer& onTurn = Player(scenario.CurrentPlayerIndex);
        ASSERT_TRUE(UpdateUntil([&] { return onTurn.GetActionResult() == arDone; }));
        onTurn.PostAction(false, RawAction(acEndTurn));
        ASSERT_TRUE(UpdateUntil([&] { return scenario.CurrentPlayer != &onTurn; }));
    }
    // Hot seat: each local player on turn is the one the screens show.
    EXPECT_EQ(scenario.ViewingPlayer(), scenario.CurrentPlayer);
}

// The session seeds a game of this machine alone from the seed its caller reads: the
// game hands it its clock.
TEST_F(GameTest, AGameOfThisMachineAloneIsSeededFromTheClock) {
    std::vector<uint32_t> seeds;
    for (const uint32_t tick : {0xBEEFu, 0xBEEFu, 0xF00Du}) {
        World = std::make_unique<TestSupport::TTinyWorld>();
        TakeWorld();
        Clock.Set(tick);
        Game->StartGame(CampaignParams());
        seeds.push_back(Base::RandomSeed.Low);
        EXPECT_EQ(Game->Mode, GameSession::gmSingle);
        Game->CloseGame();
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_NE(seeds[0], seeds[2]);
}

TEST_F(GameTest, ClosingTheGameLeavesNoScenarioAndSingleMode) {
    TakeWorld();
    GameSession::TGameParams params = CampaignParams();
    params.Mode = GameSession::gmNetwork;
    Game->StartGame(params);
    Game->CloseGame();
    EXPECT_FALSE(Game->HoldsScenario());
    EXPECT_EQ(Game->Mode, GameSession::gmSingle);
    EXPECT_EQ(Game->CurrentPlayerColor(), 0u);
    Game->Update(); // nothing to update, nothing to execute
}

} // namespace

namespace {

TEST_F(GameTest, TheSaveAndLoadPagesOpenOnlyInAGameOfThisMachinesOwn) {
    using Main::mpLoad;
    using Main::mpMain;
    using Main::mpOptions;
    using Main::mpSave;
    EXPECT_FALSE(Game->MayOpenMenuPage(mpSave)); // no game runs
    EXPECT_FALSE(Game->MayOpenMenuPage(mpLoad));
    EXPECT_TRUE(Game->MayOpenMenuPage(mpMain));
    // A spectator too reaches the menu during every turn, while the peers play on.
    for (const GameSession::TGameMode mode : {GameSession::gmNetwork, GameSession::gmSpectator}) {
        SCOPED_TRACE(int(mode));
        World = std::make_unique<TestSupport::TTinyWorld>();
        TakeWorld();
        GameSession::TGameParams params = AllLocal();
        params.Mode = mode;
        Game->StartGame(params);
        EXPECT_FALSE(Game->MayOpenMenuPage(mpSave));
        EXPECT_FALSE(Game->MayOpenMenuPage(mpLoad));
        EXPECT_TRUE(Game->MayOpenMenuPage(mpOptions));
        Game->OpenMainMenu(mpSave); // refused: the page is not even looked for
        EXPECT_EQ(CountMessages("The main menu is not available yet."), 0);
        Game->CloseGame();
    }

    World = std::make_unique<TestSupport::TTinyWorld>();
    TakeWorld();
    Game->StartGame(AllLocal());
    EXPECT_TRUE(Game->MayOpenMenuPage(mpSave));
    EXPECT_TRUE(Game->MayOpenMenuPage(mpLoad));
    Game->OpenMainMenu(mpLoad);
    EXPECT_EQ(CountMessages("The main menu is not available yet."), 1);
}

} // namespace

namespace {

// The encyclopedia is the viewing player's, whoever is on turn, and the map screen comes
// back once it closes.
TEST_F(GameTest, TheEncyclopediaOpensForTheViewingPlayer) {
    AddGroup(1, 2, 2, 1);
    TakeWorld();
    Game->StartGame(CampaignParams());
    ASSERT_EQ(Scenario().CurrentPlayerIndex, 0);
    const TPlayer* shownFor = nullptr;
    bool activeWhileShown = true;
    Game->Screens.CreaturePedia = [&](const TPlayer* viewer) {
        shownFor = viewer;
        activeWhileShown = Game->Active;
    };
    Game->OpenCreaturePedia();
    EXPECT_EQ(shownFor, &Player(1));
    EXPECT_FALSE(activeWhileShown);
    EXPECT_TRUE(Game->Active);
    EXPECT_EQ(CountMessages("The creature encyclopedia is not available yet."), 0);
}

} // namespace

namespace {

// A turn that starts while its player's action slot is still taken reports once the
// slot is free, rather than failing on the main thread.
TEST_F(GameTest, TheTurnReportWaitsForAFreeActionSlot) {
    AddGroup(0, 2, 2, 1);
    TakeWorld();
    Game->StartGame(AllLocal());
    TPlayer& first = Player(0);
    ASSERT_EQ(first.TakeAction().Code, acReport);
    first.PostAction(false, RawAction(acEndTurn, 0));
    Scenario().CurrentPlayerIndex = 0;
    EXPECT_NO_THROW(Game->StartTurn());
    EXPECT_EQ(first.TakeAction().Code, acEndTurn);
    Game->Update();
    EXPECT_EQ(first.TakeAction().Code, acReport);
}

} // namespace
