// The sample campaign's first quest, written in data/scripts, played in the tiny
// world: the hero reaches the ford, dies on the way, or comes too late.
#include "game/script/QuestObjective.h"
#include "game/world/map/MapGeometry.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace GameData;

namespace {

// Prototype ID for the hero's unit.
constexpr int Hero = 1;
constexpr uint32_t FordArea = 1;

// Lines without their endings; a missing file gives an empty vector, which the first test's
// non-empty assertion catches.
std::vector<ClassLib::AnsiString> ScriptLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<ClassLib::AnsiString> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

class SampleQuest : public ::testing::Test {
protected:
    SampleQuest() {
        data.AddUnitPrototype(Hero, "Hero");
        // The hero's group is on side 0, which is also the current player below.
        group = world.AddGroup(0, 1, 1);
        hero = group->AddUnit(TestSupport::MakeUnit(Hero, 10), true, false);
        // The ford area covers (6,6) and (7,6); (5,6) lies outside it.
        auto ford = std::make_unique<TArea>();
        ford->ID = FordArea;
        ford->AddCell({6, 6});
        ford->AddCell({7, 6});
        scenario.Areas.Add(std::move(ford));

        auto made = std::make_unique<TQuestObjective>();
        made->ID = 40;
        made->Name = "The Old Ford";
        made->SetScenario(&scenario);
        made->Check.SetScriptLines(ScriptLines(VRN_SOURCE_DIR "/data/scripts/level1-quest.txt"));
        // Add returns the stored object, kept here to read its State after each update.
        quest = static_cast<TQuestObjective*>(scenario.Quests.Add(std::move(made)));
        // Given to the hero's ID, so the quest starts active.
        quest->GiveQuest(int32_t(hero->ID));
        scenario.CurrentPlayerIndex = 0;
        scenario.Turn = 1;
        // Each side still playing, as the level builder leaves them.
        for (const size_t player : {0u, 1u, 2u})
            scenario.Globals[player] = 1;
    }

    void MoveGroupTo(int cellX, int cellY) {
        // Moves the group to the pixel centre of the given cell.
        const TPoint centre = CellToPixelCentre(cellX, cellY);
        scenario.MoveObject(scenario.IndexOfObject(group), centre.X, centre.Y);
    }

    TestSupport::TTestGameData data;
    TestSupport::TTinyWorld world;
    TScenario& scenario = *world.Scenario;
    TGroup* group;
    TUnit* hero;
    TQuestObjective* quest;
};

} // namespace

TEST_F(SampleQuest, CompletedWhenTheHeroReachesTheFord) {
    ASSERT_FALSE(quest->Check.Script.empty());
    // One update before any move, at the start position (1,1).
    scenario.UpdateQuests();
    MoveGroupTo(5, 6);
    scenario.UpdateQuests();
    EXPECT_EQ(quest->State, qsActive);
    // (7,6) is the area's second cell, so either cell completes the quest.
    MoveGroupTo(7, 6);
    scenario.UpdateQuests();
    EXPECT_EQ(quest->State, qsCompleted);
    EXPECT_EQ(scenario.Globals[10], 1) << "the ferryman's count of sightings";
    // The quest is the hero's: the level goes on.
    EXPECT_EQ(scenario.Globals[0], 1);
    EXPECT_EQ(scenario.Globals[1], 1);
    EXPECT_EQ(scenario.Globals[2], 1);
}

TEST_F(SampleQuest, FailedWhenTheHeroDies) {
    scenario.UpdateQuests();
    // With the hero's effective hit points at zero, the next update fails the quest and records no
    // sighting.
    hero->Effective.Value(HITPOINTS) = 0;
    scenario.UpdateQuests();
    EXPECT_EQ(quest->State, qsFailed);
    EXPECT_EQ(scenario.Globals[0], 1) << "the level goes on";
    EXPECT_EQ(scenario.Globals[1], 1);
    EXPECT_EQ(scenario.Globals[10], 0);
}

TEST_F(SampleQuest, FailedWhenTurnTwelveHasPassed) {
    // Turns 1 to 12 each pass with the quest active; the failure comes at the first update on turn
    // 13.
    while (scenario.Turn <= 12) {
        scenario.UpdateQuests();
        ASSERT_EQ(quest->State, qsActive) << scenario.Turn;
        scenario.AdvanceTurn();
    }
    scenario.UpdateQuests();
    EXPECT_EQ(quest->State, qsFailed);
    // Reaching the ford after the failure neither revives the quest nor counts a sighting.
    MoveGroupTo(6, 6);
    scenario.UpdateQuests();
    EXPECT_EQ(quest->State, qsFailed) << "too late";
    EXPECT_EQ(scenario.Globals[10], 0) << "no sighting after the failure";
    EXPECT_EQ(scenario.Globals[0], 1) << "the level goes on";
}
