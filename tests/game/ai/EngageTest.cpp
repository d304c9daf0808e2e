// A computer group without spells facing a stronger one: the task's priority decides
// whether it attacks anyway, holds its ground or runs to the safest cell in reach.
#include "game/world/data/GlobalData.h"
#include "tests/game/ai/AIWorker.h"
#include "tests/game/ai/AIWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace GameData;
using AIHandler::TAIHandler;
using AIHandler::TAITask;
using TestSupport::OnWorker;
using TestSupport::TAIWorld;
using TestSupport::TTestExecutor;

// Prototype IDs shared by AddFighter, which registers the fighter's values in Data, and MakeUnit,
// which builds a unit from them.
constexpr int Soldier = 1;
constexpr int Giant = 2;

class EngageTest : public ::testing::Test {
protected:
    EngageTest() {
        TestSupport::AddFighter(Data, Soldier, "Soldier", {30, 100, 5, 5, 4});
        // The giant's first, third and fourth values are many times the soldier's, so the red
        // group is the stronger side in every case.
        TestSupport::AddFighter(Data, Giant, "Giant", {400, 100, 40, 40, 4});
        TestSupport::SetPlannerWorldConstants(Data);
    }

    TestSupport::TTestGameData Data;
};

TEST_F(EngageTest, AWeakerGroupWithoutSpellsAttacksHoldsOrFleesByPriority) {
    enum TMove { None, Attack, Flight };
    struct TCase {
        int32_t Priority;
        TMove Expected;
    };
    // Each case runs in a fresh world with only the priority changed: 100 must attack, 60 must
    // order no move, 40 must flee.
    for (const TCase c : {TCase{100, Attack}, TCase{60, None}, TCase{40, Flight}}) {
        SCOPED_TRACE(c.Priority);
        TAIWorld world;
        TScenario& scenario = *world.Scenario;
        // The blue group at (5, 5) stands right beside the red giant at (6, 5), so the two are
        // neighbours when the engage starts.
        TGroup* own = world.AddGroup(1, 5, 5);
        own->AddUnit(TestSupport::MakeUnit(Soldier), true, true);
        TGroup* giant = world.AddGroup(0, 6, 5);
        giant->AddUnit(TestSupport::MakeUnit(Giant), true, true);
        TAIHandler& blue = world.Handler(1);
        TAITask task(&blue, true);
        task.Priority = c.Priority;
        task.AssignUnit(*blue.FindAIUnit(own->UnitAt(0)));

        TTestExecutor executor(scenario);
        TMove move = None;
        // Moves are taken but lead nowhere: what matters is which was ordered.
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            // Only the first group move is recorded; a third parameter of 1 marks it as an attack,
            // any other value as flight.
            if (action.Code == acMoveGroup && move == None)
                move = action.P[2] == 1 ? Attack : Flight;
            return int32_t(arDone);
        };
        world.Player(1).SelectObject(own);
        // EngageGroup runs through OnWorker while the executor answers its actions; in every case
        // it must return false.
        const bool gone = OnWorker(executor, world.Player(1),
                                   [&] { return blue.EngageGroup(task.Units, *giant, task); });
        EXPECT_FALSE(gone);
        EXPECT_EQ(move, c.Expected);
    }
}

} // namespace
