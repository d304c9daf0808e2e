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

constexpr int Soldier = 1;
constexpr int Giant = 2;

class EngageTest : public ::testing::Test {
protected:
    EngageTest() {
        Data.AddUnitPrototype(Soldier, "Soldier");
        Data.AddUnitPrototype(Giant, "Giant");
        for (const int id : {Soldier, Giant}) {
            TUnitStats& stats =
                Data.Global().UnitPrototypes[Data.Global().FindUnitPrototype(id)].Stats;
            TestSupport::SetStat(stats, HITPOINTS, id == Giant ? 400 : 30);
            TestSupport::SetStat(stats, ACTIONPOINTS, 100);
            TestSupport::SetStat(stats, ATTACK, id == Giant ? 40 : 5);
            TestSupport::SetStat(stats, COUNTERATTACK, id == Giant ? 40 : 5);
            TestSupport::SetStat(stats, DEFENCE, 4);
            TestSupport::SetStat(stats, SIGHT, 3);
        }
        Data.SetConstant(Data2::gcSightDistanceScale, 1);
        for (int i = 0; i < 3; ++i)
            Data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
    }

    TestSupport::TTestGameData Data;
};

TEST_F(EngageTest, AWeakerGroupWithoutSpellsAttacksHoldsOrFleesByPriority) {
    enum TMove { None, Attack, Flight };
    struct TCase {
        int32_t Priority;
        TMove Expected;
    };
    for (const TCase c : {TCase{100, Attack}, TCase{60, None}, TCase{40, Flight}}) {
        SCOPED_TRACE(c.Priority);
        TAIWorld world;
        TScenario& scenario = *world.Scenario;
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
            if (action.Code == acMoveGroup && move == None)
                move = action.P[2] == 1 ? Attack : Flight;
            return int32_t(arDone);
        };
        world.Player(1).SelectObject(own);
        const bool gone = OnWorker(executor, world.Player(1),
                                   [&] { return blue.EngageGroup(task.Units, *giant, task); });
        EXPECT_FALSE(gone);
        EXPECT_EQ(move, c.Expected);
    }
}

} // namespace
