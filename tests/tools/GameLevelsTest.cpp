// The game object loads the campaign's levels from the "scenario" archive: a level is
// read into a scenario of its own (the loading screen's task) and taken over only on
// the main thread afterwards; a file that fails to load leaves the running game alone.
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/units/Unit.h"
#include "platform/win32/Desktop.h"
#include "tests/support/ErrorOf.h"
#include "tests/tools/LevelFixture.h"
#include "ui/game/Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace LevelTests {
namespace {

class GameLevelsTest : public ::testing::Test {
protected:
    GameLevelsTest() {
        TLevelSet& levels = TLevelSet::Get();
        Data2::TGlobalData& global = *Data2::GlobalData;
        global.LevelCount = TLevelSet::LevelCount;
        for (int level = 1; level <= TLevelSet::LevelCount; ++level) {
            levels.ScenarioFile(level); // written to the archive's folder
            const std::string name = levels.Description(level).Stem + ".scn";
            std::strncpy(global.LevelFiles[level - 1], name.c_str(), Data2::FileNameSize - 1);
        }
        Game.Init();
        // The briefing would wait for a reader.
        Game.Screens.ScenarioBook = nullptr;
        Game.Screens.MainMenu = [this](Main::TMenuPage) { ++MenusShown; };
    }
    ~GameLevelsTest() override { Game.CloseGame(); }

    // Level `level` running with only its player 1 still in the game, as its end check
    // leaves it when player 1 has won.
    GameData::TScenario& Running(int level) {
        Game.LoadScenario(Data2::GlobalData->LevelFiles[level - 1], level);
        GameData::TScenario& scenario = *Game.Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = i == Winner ? 0 : 1;
        return scenario;
    }
    // The gold player 1 starts the level with.
    int32_t StartingGold(int level) {
        Game.LoadScenario(Data2::GlobalData->LevelFiles[level - 1], level);
        const int32_t gold = Game.Scenario->Players[Winner]->Gold;
        Game.CloseGame();
        return gold;
    }

    static constexpr int Winner = 1;

    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    DXWin::TDXWindowSystem Windows;
    Main::TGame Game{&Windows};
    int MenusShown = 0;
};

TEST_F(GameLevelsTest, TheNextLevelIsReadAsideAndTakenOverOnTheMainThread) {
    Game.LoadScenario(Data2::GlobalData->LevelFiles[0], 1);
    ASSERT_TRUE(Game.HoldsScenario());
    const GameData::TScenario* first = Game.Scenario.get();
    EXPECT_EQ(Game.Level, 1);

    std::thread task([this] { Game.LoadNextLevel(); });
    task.join();
    // The running game is untouched until the main thread takes the new level.
    EXPECT_EQ(Game.Scenario.get(), first);
    EXPECT_EQ(Game.Level, 1);
    ASSERT_TRUE(Game.TakeNextLevel());
    EXPECT_NE(Game.Scenario.get(), nullptr);
    EXPECT_EQ(Game.Level, 2);
    EXPECT_FALSE(Game.TakeNextLevel());
    // The game's services came with it: the stored quests were made by the scripts.
    EXPECT_TRUE(bool(Game.Scenario->Quests.Factory));
}

TEST_F(GameLevelsTest, AFileThatFailsToLoadLeavesTheRunningGameAlone) {
    Game.LoadScenario(Data2::GlobalData->LevelFiles[0], 1);
    const GameData::TScenario* running = Game.Scenario.get();
    EXPECT_THROW(Game.LoadScenario("missing.scn", 2), std::exception);
    EXPECT_EQ(Game.Scenario.get(), running);
    EXPECT_EQ(Game.Level, 1);

    Game.Level = TLevelSet::LevelCount;
    EXPECT_EQ(TestSupport::ErrorOf([&] { Game.LoadNextLevel(); }), "The campaign has no level 4.");
    EXPECT_FALSE(Game.TakeNextLevel());
    EXPECT_EQ(Game.Scenario.get(), running);
}

TEST_F(GameLevelsTest, AWonFirstLevelLeadsToTheSecondWithoutItsGold) {
    const int32_t secondLevelsGold = StartingGold(2);
    GameData::TScenario& first = Running(1);
    first.Players[Winner]->Gold = 555;
    first.Players[Winner]->MetPrototypes.Add(4242);
    Game.FinishScenario(Winner);
    ASSERT_TRUE(Game.HoldsScenario());
    EXPECT_EQ(Game.Level, 2);
    const GameData::TPlayer& player = *Game.Scenario->Players[Winner];
    EXPECT_EQ(player.Gold, secondLevelsGold) << "the first level's gold stays behind";
    EXPECT_GE(player.MetPrototypes.IndexOf(4242), 0) << "the creatures met come along";
    EXPECT_EQ(MenusShown, 0);
}

TEST_F(GameLevelsTest, FromTheThirdLevelOnTheChosenUnitsComeAlongWithTheGold) {
    const int32_t thirdLevelsGold = StartingGold(3);
    GameData::TScenario& second = Running(2);
    second.Players[Winner]->Gold = 300;
    int offered = 0;
    uint32_t chosen = 0;
    Game.Screens.TransferWindow = [&](GameData::TScenario&, GameData::TTransfer& transfer) {
        offered = transfer.Available.Count();
        for (GameData::TUnit* unit : transfer.Available)
            if (!unit->Required) {
                chosen = unit->ID;
                transfer.MoveToTransferred(unit);
                break;
            }
    };
    Game.FinishScenario(Winner);
    ASSERT_TRUE(Game.HoldsScenario());
    EXPECT_EQ(Game.Level, 3);
    EXPECT_GT(offered, 0) << "player 1's units of the second level are offered";
    ASSERT_NE(chosen, 0u);
    const GameData::TUnit* unit = Game.Scenario->Units.FindByID(chosen);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetPlayer(), Game.Scenario->Players[Winner]);
    EXPECT_NE(unit->GetGroup(), nullptr) << "placed on the map";
    EXPECT_EQ(Game.Scenario->Players[Winner]->Gold, thirdLevelsGold + 300);
    EXPECT_EQ(Game.Transfer.Available.Count(), 0) << "the others stay behind";
}

TEST_F(GameLevelsTest, ADefeatOrANextLevelThatCannotBeReadEndsAtTheMenu) {
    Running(1);
    Game.FinishScenario(0);
    EXPECT_FALSE(Game.HoldsScenario());
    EXPECT_EQ(MenusShown, 1);

    std::strncpy(Data2::GlobalData->LevelFiles[1], "missing.scn", Data2::FileNameSize - 1);
    Running(1);
    Game.FinishScenario(Winner);
    EXPECT_FALSE(Game.HoldsScenario()) << "no half-loaded game";
    EXPECT_EQ(MenusShown, 2);
    ASSERT_FALSE(Game.Messages().empty());
    EXPECT_NE(Game.Messages().back().find("could not be loaded"), std::string::npos);
}

} // namespace
} // namespace LevelTests
