// The task executors run on a planner thread of their own while the test's thread
// answers the actions they post: where a walk heads, which enemy a guard keeps
// watching, how a town is garrisoned, and that a walk always ends.
#include "game/ai/AITask.h"
#include "game/world/map/MapGeometry.h"
#include "tests/game/ai/AIWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace GameData;
using AIHandler::TAIHandler;
using AIHandler::TAITarget;
using AIHandler::TAITask;
using TestSupport::TAIWorld;
using TestSupport::TTestExecutor;
using TestSupport::TTinyWorldOptions;

constexpr int Soldier = 1;
constexpr uint8_t Red = 0;
constexpr uint8_t Blue = 1;
constexpr uint8_t Green = 2;

class ExecutorTest : public ::testing::Test {
protected:
    ExecutorTest() {
        TestSupport::AddFighter(Data, Soldier, "Soldier");
        TestSupport::SetPlannerWorldConstants(Data);
    }

    static TGroup* AddGroup(TAIWorld& world, uint8_t owner, int x, int y, int units = 1) {
        TGroup* group = world.AddGroup(owner, x, y);
        for (int i = 0; i < units; ++i)
            group->AddUnit(TestSupport::MakeUnit(Soldier), true, true);
        return group;
    }

    // A task of the handler's own with the group's units, not in its task list.
    static std::unique_ptr<TAITask> MakeTask(TAIHandler& handler, int32_t type,
                                             const TGroup& group) {
        auto task = std::make_unique<TAITask>(&handler, true);
        task->Header->TaskType = type;
        task->Priority = 50;
        for (int slot = 0; slot < MaxGroupUnits; ++slot)
            if (const TUnit* unit = group.UnitAt(slot))
                task->AssignUnit(*handler.FindAIUnit(unit));
        return task;
    }

    // Runs the body as the planner would, on a thread of its own, while the test's
    // thread executes what it posts. A body that does not end fails the test, and is
    // then refused every move so that it does.
    static void RunAsPlanner(TAIWorld& world, TTestExecutor& executor, uint8_t player,
                             const std::function<void()>& body) {
        TScenario& scenario = *world.Scenario;
        scenario.CurrentPlayer = &world.Player(player);
        scenario.CurrentPlayerIndex = player;
        std::atomic<bool> done{false};
        std::exception_ptr error;
        std::thread planner([&] {
            try {
                body();
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        });
        if (!executor.RunUntil([&] { return done.load(); })) {
            ADD_FAILURE() << "the executor did not end";
            executor.OtherAction = [](TPlayer&, const TPlayerAction&) {
                return int32_t(arCannotGoThere);
            };
            executor.RunUntil([&] { return done.load(); }, std::chrono::seconds(60));
        }
        planner.join();
        if (error)
            std::rethrow_exception(error);
    }

    static void PutGroupAt(TScenario& scenario, TGroup& group, int x, int y) {
        const TPoint centre = CellToPixelCentre(x, y);
        scenario.MoveObject(scenario.IndexOfObject(&group), centre.X, centre.Y);
    }

    TestSupport::TTestGameData Data;
};

// The goal of a walk lies within the radius of the target, x - r .. x + r - 1, and on
// the map; a radius of 0 or less is the target cell itself.
TEST_F(ExecutorTest, AWalksGoalLiesAroundTheTargetAndOnTheMap) {
    struct TCase {
        int TargetX, TargetY, Radius;
        int Lowest, Highest; // on either axis
        int StartX, StartY;
    };
    for (const TCase c :
         {TCase{6, 6, 0, 6, 6, 0, 11}, TCase{6, 6, -2, 6, 6, 0, 11}, TCase{6, 6, 3, 3, 8, 0, 11},
          TCase{0, 0, 3, 0, 2, 11, 11}, TCase{11, 11, 3, 8, 11, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.TargetX << "," << c.TargetY << " r " << c.Radius);
        TTinyWorldOptions options;
        options.BaseCost = 1;
        TAIWorld world(options);
        TAIHandler& blue = world.Handler(Blue);
        TGroup* own = AddGroup(world, Blue, c.StartX, c.StartY);
        auto task = MakeTask(blue, AIHandler::ttGoToCell, *own);
        task->Target().Kind = AIHandler::tkCell;
        task->Target().X = c.TargetX;
        task->Target().Y = c.TargetY;
        task->Target().Radius = c.Radius;

        TTestExecutor executor(*world.Scenario);
        std::vector<int> xs;
        std::vector<int> ys;
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            if (action.Code == acMoveGroup) {
                xs.push_back(int(action.P[0]));
                ys.push_back(int(action.P[1]));
            }
            return int32_t(arNoActionPoints);
        };
        for (int run = 0; run < 24; ++run)
            RunAsPlanner(world, executor, Blue, [&] { blue.ExecuteGoToCell(*task); });

        ASSERT_FALSE(xs.empty());
        for (const std::vector<int>* axis : {&xs, &ys}) {
            EXPECT_EQ(*std::min_element(axis->begin(), axis->end()), c.Lowest);
            EXPECT_EQ(*std::max_element(axis->begin(), axis->end()), c.Highest);
        }
    }
}

// On the way, a weak enemy next to the group is fought first by a task below priority
// 75, by an even draw at 75, and never above.
TEST_F(ExecutorTest, AWalkFightsAWeakNeighbourByTheTasksPriority) {
    TTinyWorldOptions options;
    options.BaseCost = 1;
    TAIWorld world(options);
    TAIHandler& blue = world.Handler(Blue);
    TGroup* own = AddGroup(world, Blue, 2, 5, 3);
    TGroup* foe = AddGroup(world, Red, 3, 5);
    foe->Spotted = 1;
    auto task = MakeTask(blue, AIHandler::ttGoToCell, *own);
    task->Target().Kind = AIHandler::tkCell;
    task->Target().X = 10;
    task->Target().Y = 5;

    TTestExecutor executor(*world.Scenario);
    bool foeTargeted = false;
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        const bool atFoe = action.P[0] == foe->ID || action.P[5] == foe->ID ||
                           (action.Code == acMoveGroup && action.P[0] == 3 && action.P[1] == 5);
        foeTargeted = foeTargeted || atFoe;
        return int32_t(arNoActionPoints);
    };
    struct TCase {
        int32_t Priority;
        bool Sometimes, Always;
    };
    for (const TCase c : {TCase{50, true, true}, TCase{75, true, false}, TCase{80, false, false}}) {
        SCOPED_TRACE(c.Priority);
        task->Priority = c.Priority;
        int fights = 0;
        const int runs = 12;
        for (int run = 0; run < runs; ++run) {
            foeTargeted = false;
            RunAsPlanner(world, executor, Blue, [&] { blue.ExecuteGoToCell(*task); });
            fights += foeTargeted;
        }
        EXPECT_EQ(fights > 0, c.Sometimes);
        EXPECT_EQ(fights == runs, c.Always);
    }
}

// A walk that the world keeps stopping with "spotted" ends: at once when it gets no
// further, after a bounded number of moves when every move gains a cell.
TEST_F(ExecutorTest, AWalkKeptStoppingBySightingsEnds) {
    for (const bool gainsACell : {false, true}) {
        SCOPED_TRACE(gainsACell);
        TTinyWorldOptions options;
        options.Width = 52;
        options.BaseCost = 1;
        TAIWorld world(options);
        TAIHandler& blue = world.Handler(Blue);
        TGroup* own = AddGroup(world, Blue, 1, 5);
        auto task = MakeTask(blue, AIHandler::ttGoToCell, *own);
        task->Target().Kind = AIHandler::tkCell;
        task->Target().X = 50;
        task->Target().Y = 5;

        TTestExecutor executor(*world.Scenario);
        int moves = 0;
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            if (action.Code != acMoveGroup)
                return int32_t(arNoActionPoints);
            ++moves;
            if (gainsACell)
                PutGroupAt(*world.Scenario, *own, own->TMapObject::CellX() + 1, 5);
            return int32_t(arSpotted);
        };
        RunAsPlanner(world, executor, Blue, [&] { blue.ExecuteGoToCell(*task); });

        if (gainsACell) {
            EXPECT_GT(moves, 1);
            EXPECT_LE(moves, TAIHandler::MaxSpottedRetries);
        } else {
            EXPECT_EQ(moves, 1);
        }
    }
}

// A guard or an escort keeps watching the enemy it remembers only while that one
// stands within reach and is still at war with it; otherwise it picks the weakest
// enemy near, and the choice is kept by the task itself, not only by the run's
// combined copy.
TEST_F(ExecutorTest, AGuardKeepsOnlyANearEnemyInMind) {
    enum TRemembered { Strong, FarAway, Peaceful };
    struct TCase {
        TRemembered Remembered;
        bool KeptIt;
    };
    for (const int32_t type : {AIHandler::ttGuardCell, AIHandler::ttGuardUnit})
        for (const TCase c : {TCase{Strong, true}, TCase{FarAway, false}, TCase{Peaceful, false}}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " case " << int(c.Remembered));
            TAIWorld world;
            TAIHandler& blue = world.Handler(Blue);
            TGroup* guard = AddGroup(world, Blue, 5, 5);
            TGroup* escorted = AddGroup(world, Blue, 6, 6);
            TGroup* strong = AddGroup(world, Red, 6, 7, 3);
            TGroup* weak = AddGroup(world, Red, 7, 6);
            TGroup* farAway = AddGroup(world, Red, 11, 0);
            TGroup* peaceful = AddGroup(world, Green, 5, 6);
            // In the current player's sight.
            for (TGroup* group : {strong, weak, farAway, peaceful})
                group->Spotted = 1;
            const TGroup* remembered = c.Remembered == Strong    ? strong
                                       : c.Remembered == FarAway ? farAway
                                                                 : peaceful;
            auto task = MakeTask(blue, type, *guard);
            TAITarget& target = task->Target();
            // Within 3 of (6, 6) either way.
            if (type == AIHandler::ttGuardCell) {
                target.Kind = AIHandler::tkCell;
                target.Radius = 2;
            } else {
                target.Kind = AIHandler::tkUnit;
                target.SetTarget(escorted->UnitAt(0));
                target.Radius = 3;
            }
            target.X = 6;
            target.Y = 6;
            target.SetSecond(remembered->UnitAt(0));
            target.SecondKind = 1;
            AIHandler::TAIMultiTask multi(&blue);
            multi.Members.Add(task.get());

            TTestExecutor executor(*world.Scenario);
            executor.OtherAction = [](TPlayer&, const TPlayerAction&) {
                return int32_t(arNoActionPoints);
            };
            RunAsPlanner(world, executor, Blue, [&] { blue.ExecuteMultiTask(multi); });

            const TGroup* expected = c.KeptIt ? strong : weak;
            EXPECT_EQ(target.SecondID, expected->UnitAt(0)->ID);
            EXPECT_EQ(target.SecondKind, 1);
        }
}

// The town's defender rows take at most three units each, only the player's own and
// only those the town accepted.
TEST_F(ExecutorTest, GarrisoningPlacesOnlyAcceptedOwnUnitsThreeARow) {
    TAIWorld world;
    TScenario& scenario = *world.Scenario;
    TAIHandler& blue = world.Handler(Blue);
    TCity* city = world.AddCity(Blue, 6, 6);
    city->SetRowCount(2);
    std::vector<TUnit*> own;
    for (int i = 0; i < 6; ++i) {
        auto unit = TestSupport::MakeUnit(Soldier);
        unit->Marker = Blue;
        own.push_back(city->AddOtherUnit(std::move(unit), true, true));
    }
    auto stranger = TestSupport::MakeUnit(Soldier);
    stranger->Marker = Red;
    const TUnit* redUnit = city->AddOtherUnit(std::move(stranger), true, false);
    scenario.CurrentPlayer = &world.Player(Blue);
    scenario.CurrentPlayerIndex = Blue;
    city->OpenWithoutGroup();

    TTestExecutor executor(scenario);
    const TUnit* refused = nullptr;
    std::vector<uint32_t> posted;
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        if (action.Code != acMoveCityUnit)
            return int32_t(arCannotGoThere);
        if (action.P[2] == cpDefenders)
            posted.push_back(action.P[1]);
        // The town turns down the first unit it is offered, each time.
        if (action.P[2] == cpDefenders) {
            if (!refused)
                refused = scenario.Units.FindByID(action.P[1]);
            if (refused->ID == action.P[1])
                return int32_t(arCannotGoThere);
        }
        return int32_t(city->MoveUnit(action.P[0], action.P[1], action.P[2], int32_t(action.P[3]))
                           ? arDone
                           : arCannotGoThere);
    };
    RunAsPlanner(world, executor, Blue, [&] { blue.GarrisonCity(*city); });

    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(city->DefenderCountInRow(0), 3);
    EXPECT_EQ(city->DefenderCountInRow(1), 2);
    EXPECT_FALSE(city->IsDefender(*refused));
    EXPECT_FALSE(city->IsDefender(*redUnit));
    EXPECT_EQ(std::count(posted.begin(), posted.end(), redUnit->ID), 0);
}

// Garrisoning again a town whose rows already stand as the reshuffle would leave them
// sends no move to the peers; once a defender has left its row, the rows are made again.
TEST_F(ExecutorTest, AGarrisonAsTheReshuffleWouldLeaveItIsLeftAlone) {
    TAIWorld world;
    TScenario& scenario = *world.Scenario;
    TAIHandler& blue = world.Handler(Blue);
    TCity* city = world.AddCity(Blue, 6, 6);
    city->SetRowCount(2);
    for (int i = 0; i < 5; ++i) {
        auto unit = TestSupport::MakeUnit(Soldier);
        unit->Marker = Blue;
        unit->Own.Value(HITPOINTS) = 20 + 5 * i; // a distinct order of defenders
        unit->RecalculateStats(true);
        city->AddOtherUnit(std::move(unit), true, true);
    }
    scenario.CurrentPlayer = &world.Player(Blue);
    scenario.CurrentPlayerIndex = Blue;
    city->OpenWithoutGroup();

    TTestExecutor executor(scenario);
    int moves = 0;
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        if (action.Code != acMoveCityUnit)
            return int32_t(arCannotGoThere);
        ++moves;
        return int32_t(city->MoveUnit(action.P[0], action.P[1], action.P[2], int32_t(action.P[3]))
                           ? arDone
                           : arCannotGoThere);
    };
    RunAsPlanner(world, executor, Blue, [&] { blue.GarrisonCity(*city); });
    const std::vector<TUnit*> garrison = city->DefenderSlots;
    EXPECT_EQ(moves, 5);

    moves = 0;
    RunAsPlanner(world, executor, Blue, [&] { blue.GarrisonCity(*city); });
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(city->DefenderSlots, garrison);

    // The first defender steps down: all come out and the rows are filled afresh.
    ASSERT_TRUE(city->MoveUnit(cpDefenders, garrison[0]->ID, cpOtherUnits, 0));
    RunAsPlanner(world, executor, Blue, [&] { blue.GarrisonCity(*city); });
    EXPECT_EQ(moves, 4 + 5);
    EXPECT_EQ(city->DefenderCountInRow(0) + city->DefenderCountInRow(1), 5);
}

// Bringing units out of a town fills the gate group up to three and leaves the rest
// where they stand.
TEST_F(ExecutorTest, AFullGateGroupLeavesTheRestInTown) {
    TAIWorld world;
    TScenario& scenario = *world.Scenario;
    TAIHandler& blue = world.Handler(Blue);
    TCity* city = world.AddCity(Blue, 6, 6);
    AIHandler::TAIVirtualUnitList units;
    for (int i = 0; i < 5; ++i) {
        auto unit = TestSupport::MakeUnit(Soldier);
        unit->Marker = Blue;
        units.Add(blue.FindAIUnit(city->AddOtherUnit(std::move(unit), true, true)));
    }

    TTestExecutor executor(scenario);
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        switch (action.Code) {
        case acEnterCity:
            city->OpenWithoutGroup();
            return int32_t(arDone);
        case acMoveCityUnit:
            return int32_t(
                city->MoveUnit(action.P[0], action.P[1], action.P[2], int32_t(action.P[3]))
                    ? arDone
                    : arCannotGoThere);
        default: // the gate group stays in the town to be looked at
            return int32_t(arCannotGoThere);
        }
    };
    RunAsPlanner(world, executor, Blue, [&] { blue.GatherUnitsFromCities(units, nullptr, 0, 0); });

    EXPECT_EQ(city->GateGroup->UnitCount(), MaxGroupUnits);
    EXPECT_EQ(city->OtherUnits.Count(), 2);
}

} // namespace
