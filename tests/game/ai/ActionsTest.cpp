// The computer player's moves and groupings on the tiny world, its actions executed on
// the test's thread: the danger grid, how a stopped move is answered, and that no
// repeated move or joining goes on for ever.
#include "game/world/data/GlobalData.h"
#include "tests/game/ai/AIWorker.h"
#include "tests/game/ai/AIWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace GameData;
using AIHandler::TAIHandler;
using AIHandler::TAIUnit;
using AIHandler::TAIVirtualUnitList;
using TestSupport::OnWorker;
using TestSupport::TAIWorld;
using TestSupport::TTestExecutor;
using TestSupport::TTinyWorldOptions;

constexpr int Slow = 1; // 6 action points
constexpr int Fast = 2; // 96 action points
constexpr uint8_t Red = 0;
constexpr uint8_t Blue = 1;

class ActionsTest : public ::testing::Test {
protected:
    ActionsTest() {
        TestSupport::AddFighter(Data, Slow, "Slow", {30, 6, 10, 0, 4});
        TestSupport::AddFighter(Data, Fast, "Fast", {30, 96, 10, 0, 4});
        TestSupport::SetPlannerWorldConstants(Data);
    }

    static TTinyWorldOptions Wide() {
        TTinyWorldOptions options;
        options.Width = 100;
        options.BaseCost = 1; // one action point a step: distances in cells
        return options;
    }

    static TGroup* AddGroup(TAIWorld& world, uint8_t owner, int x, int y, int units,
                            int prototype = Fast, bool hero = false) {
        TGroup* group = world.AddGroup(owner, x, y);
        for (int i = 0; i < units; ++i) {
            TUnit* unit = group->AddUnit(TestSupport::MakeUnit(prototype), true, true);
            unit->IsHero = hero && i == 0;
        }
        return group;
    }

    static void Place(TScenario& scenario, TGroup& group, int x, int y) {
        group.X = int16_t(x * 40 + 20);
        group.Y = int16_t(y * 40 + 20);
        scenario.RebuildOccupancyGrid();
    }

    TestSupport::TTestGameData Data;
};

TEST_F(ActionsTest, DangerFallsOffWithTheWayAHostileGroupHasToGo) {
    struct TCase {
        int Prototype;
        int Units;
        int X;
        int32_t Expected;
        bool Spent = false;
    };
    // (points - distance + 4) / 10 for every hostile unit, with the points it will have
    // when its turn comes: one that has walked this turn threatens as far as a fresh one.
    for (const TCase c :
         {TCase{Slow, 1, 5, 1}, TCase{Slow, 1, 6, 0}, TCase{Fast, 1, 5, 10}, TCase{Fast, 1, 95, 1},
          TCase{Fast, 1, 99, 0}, TCase{Fast, 3, 5, 30}, TCase{Fast, 1, 95, 1, true},
          TCase{Fast, 3, 5, 30, true}}) {
        SCOPED_TRACE(testing::Message() << c.Prototype << " " << c.Units << " " << c.X << " "
                                        << c.Spent);
        TAIWorld world(Wide());
        TGroup* red = AddGroup(world, Red, 5, 5, c.Units, c.Prototype);
        if (c.Spent)
            for (int i = 0; i < red->UnitCount(); ++i)
                red->UnitAt(i)->Effective.Value(ACTIONPOINTS) = 0;
        AddGroup(world, Blue, 5, 9, 1); // its own group adds nothing
        TAIHandler& blue = world.Handler(Blue);
        blue.BuildDangerGrid();
        EXPECT_EQ(blue.DangerAt(c.X, 5), c.Expected);
        EXPECT_EQ(blue.DangerAt(-1, 5), 0);
    }
}

TEST_F(ActionsTest, AStoppedMoveCountsAsDoneOnlyOnItsGoal) {
    struct TCase {
        int32_t Answer;
        bool EndsOnGoal;
        int32_t Expected;
    };
    // Something spotted folds into done on the goal; a conversation's stop elsewhere
    // keeps its own answer, so that no caller walks into the talk again.
    for (const TCase c : {TCase{arSpotted, true, arDone}, TCase{arSpotted, false, arSpotted},
                          TCase{arStoppedByConversation, true, arDone},
                          TCase{arStoppedByConversation, false, arStoppedByConversation},
                          TCase{arNoActionPoints, true, arNoActionPoints}}) {
        SCOPED_TRACE(testing::Message() << c.Answer << " " << c.EndsOnGoal);
        TAIWorld world(Wide());
        TScenario& scenario = *world.Scenario;
        TGroup* own = AddGroup(world, Blue, 2, 2, 1);
        TTestExecutor executor(scenario);
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            if (action.Code == acMoveGroup)
                Place(scenario, *own, c.EndsOnGoal ? 6 : 4, 2);
            return c.Answer;
        };
        TAIHandler& blue = world.Handler(Blue);
        TPlayer& player = world.Player(Blue);
        player.SelectObject(own);
        EXPECT_EQ(OnWorker(executor, player,
                           [&] { return blue.PostMove(6, 2, 1, 0, nullptr, false, 0, false); }),
                  c.Expected);
    }
}

TEST_F(ActionsTest, AMoveRepeatedWhileSomethingIsSpottedStops) {
    for (const bool advances : {true, false}) {
        SCOPED_TRACE(advances);
        TAIWorld world(Wide());
        TScenario& scenario = *world.Scenario;
        TGroup* own = AddGroup(world, Blue, 2, 2, 1);
        TTestExecutor executor(scenario);
        int moves = 0;
        // A world that sees something new at every step and never lets the walk end.
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            if (action.Code == acMoveGroup) {
                ++moves;
                if (advances)
                    Place(scenario, *own, 2 + moves, 2);
            }
            return int32_t(arSpotted);
        };
        TAIHandler& blue = world.Handler(Blue);
        TPlayer& player = world.Player(Blue);
        player.SelectObject(own);
        const int32_t result = OnWorker(executor, player, [&] {
            return blue.RepeatWhileSpotted([&] { return blue.MoveToCell(90, 2, 1, 0, false); });
        });
        EXPECT_EQ(result, arSpotted);
        EXPECT_EQ(moves, advances ? TAIHandler::MaxSpottedRetries : 1);
    }
}

TEST_F(ActionsTest, TheSetToJoinKeepsGroupsTogetherAndHeroesApart) {
    TAIWorld world(Wide());
    TAIHandler& blue = world.Handler(Blue);
    TGroup* trio = AddGroup(world, Blue, 2, 2, 3);
    TGroup* hero = AddGroup(world, Blue, 10, 2, 1, Fast, true);
    TGroup* nearHero = AddGroup(world, Blue, 12, 2, 1, Fast, true);
    TGroup* farSoldier = AddGroup(world, Blue, 30, 2, 1);
    auto unitOf = [&](const TGroup* group, int slot = 0) {
        return blue.FindAIUnit(group->UnitAt(slot));
    };
    TAIVirtualUnitList pool;
    for (TAIUnit* unit : {unitOf(hero), unitOf(trio, 0), unitOf(nearHero), unitOf(trio, 1),
                          unitOf(trio, 2), unitOf(farSoldier)})
        pool.Add(unit);
    TAIVirtualUnitList set;
    // Three in one group go together first, wherever they stand in the pool.
    ASSERT_TRUE(blue.ChooseJoinSet(set, pool));
    ASSERT_EQ(set.Count(), 3);
    EXPECT_TRUE(blue.AllInOneGroup(set));
    // A hero takes the nearest unit that is no hero, however far.
    ASSERT_TRUE(blue.ChooseJoinSet(set, pool));
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set[0], unitOf(hero));
    EXPECT_EQ(set[1], unitOf(farSoldier));
    ASSERT_TRUE(blue.ChooseJoinSet(set, pool));
    EXPECT_EQ(set.Count(), 1);
    EXPECT_FALSE(blue.ChooseJoinSet(set, pool));
}

TEST_F(ActionsTest, JoiningGivesUpWhenTheGroupsNeverMeet) {
    TAIWorld world(Wide());
    TScenario& scenario = *world.Scenario;
    TGroup* first = AddGroup(world, Blue, 2, 2, 1);
    TGroup* second = AddGroup(world, Blue, 8, 2, 1);
    TGroup* third = AddGroup(world, Blue, 14, 2, 1);
    TTestExecutor executor(scenario);
    int moves = 0;
    // Every move is answered done, but no group ever gets anywhere.
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        moves += action.Code == acMoveGroup;
        return int32_t(arDone);
    };
    TAIHandler& blue = world.Handler(Blue);
    TAIVirtualUnitList pair;
    pair.Add(blue.FindAIUnit(second->UnitAt(0)));
    pair.Add(blue.FindAIUnit(third->UnitAt(0)));
    TGroup* joined =
        OnWorker(executor, world.Player(Blue), [&] { return blue.JoinGroups(*first, pair); });
    EXPECT_EQ(joined, nullptr);
    EXPECT_GT(moves, 0);
    EXPECT_LT(moves, 40);
}

} // namespace
