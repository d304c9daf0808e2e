// A fight played without any screen: the sides' answers come from a list as the
// executor would hand them over, a side nobody owns answers by the rules, and the
// fight ends by the rules whoever watches.
#include "game/session/fight/BackgroundFight.h"
#include "game/session/fight/Fight.h"
#include "game/world/groups/Group.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>

namespace {

using namespace GameData;
using GameSession::TFight;

constexpr int BrawlerID = 5;
constexpr int LeastActionPoints = 5;
constexpr uint32_t NoTarget = 0xFFFFFFFFu;

using TWords = std::array<uint32_t, 12>;

struct TAnswer {
    uint32_t Answer;
    TWords Commands;
};

// Hands the next answer of the list to the fight whenever it waits for one; an empty
// list gives the wait up, as a game without anyone left to answer does.
class TScriptedWaits : public GameSession::TFightWaits {
public:
    explicit TScriptedWaits(TFight& fight) : FFight(fight) {}
    bool WaitFor(const std::function<bool()>& ready) override {
        ++Waits;
        while (!ready() && FFight.AwaitsSideCommands() && !Answers.empty()) {
            const TAnswer next = Answers.front();
            Answers.pop_front();
            Taken.push_back(FFight.SetSideCommands(next.Answer, next.Commands.data()));
        }
        return ready();
    }

    std::deque<TAnswer> Answers;
    std::vector<bool> Taken;
    int Waits = 0;

private:
    TFight& FFight;
};

class BackgroundFight : public ::testing::Test {
protected:
    BackgroundFight() {
        TestSupport::AddBrawlerPrototype(Data, BrawlerID);
        Data.SetConstant(Data2::gcLeastActionPoints, LeastActionPoints);
        Red = AddBrawlers(0, 2, 2);
        Blue = AddBrawlers(1, 3, 2);
        // Peers of a game without a connection: only the list answers for them.
        World.Player(0).Type = ptRemote;
        World.Player(1).Type = ptRemote;
        Scenario().CurrentPlayerIndex = 0;
        Scenario().CurrentPlayer = &World.Player(0);
    }
    TGroup* AddBrawlers(uint8_t owner, int x, int y) {
        TGroup* group = World.AddGroup(owner, x, y);
        for (int i = 0; i < 2; ++i)
            group->AddUnit(TestSupport::MakeUnit(BrawlerID), true, false);
        return group;
    }
    TScenario& Scenario() { return *World.Scenario; }
    // Plays the fight to its end and puts the world in order.
    void Play(TScriptedWaits& waits) {
        ASSERT_TRUE(Fight.Begin(Scenario(), Red, Blue, nullptr));
        EXPECT_EQ(Scenario().InBattle, 1);
        GameSession::PlayBackgroundFight(Fight, waits);
        Fight.EndBattleEffects();
        Fight.PutWorldInOrder();
        Fight.Close(true);
        EXPECT_FALSE(Fight.Running());
        EXPECT_EQ(Scenario().InBattle, 0);
    }
    static int HitPoints(const TGroup& group) {
        int sum = 0;
        for (int i = 0; i < group.UnitCount(); ++i)
            sum += group.UnitAt(i)->Effective.Value(HITPOINTS);
        return sum;
    }

    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
    TFight Fight;
    TGroup* Red = nullptr;
    TGroup* Blue = nullptr;
};

constexpr TWords Idle{1,        bcNone,   NoTarget, NoTarget, 1,        bcNone,
                      NoTarget, NoTarget, 0,        bcNone,   NoTarget, NoTarget};
constexpr TWords BothStrikeSlot3{1,        bcAttack, NoTarget, 3,      1,        bcAttack,
                                 NoTarget, 3,        0,        bcNone, NoTarget, NoTarget};

TEST_F(BackgroundFight, AFleeCostsTheAttackersTheirLeastActionCostAndStrikesNoBlow) {
    TScriptedWaits waits(Fight);
    waits.Answers = {{GameSession::frFlee, {}}};
    const int before = Red->UnitAt(0)->Effective.Value(ACTIONPOINTS);
    const int blueHitPoints = HitPoints(*Blue);
    Play(waits);
    EXPECT_EQ(waits.Taken, std::vector<bool>{true});
    for (int i = 0; i < Red->UnitCount(); ++i)
        EXPECT_EQ(Red->UnitAt(i)->Effective.Value(ACTIONPOINTS), before - LeastActionPoints);
    EXPECT_EQ(HitPoints(*Blue), blueHitPoints);
}

// Nobody strikes or casts: the round would change nothing and the next be chosen alike,
// so the fight ends without asking again; the attackers leave as if they had fled,
// paying for it, and the defenders pay nothing.
TEST_F(BackgroundFight, ARoundWithNothingToPlayEndsTheFightAtTheFleeCost) {
    TScriptedWaits waits(Fight);
    waits.Answers = {{GameSession::frAccept, Idle},
                     {GameSession::frAccept, Idle},
                     {GameSession::frAccept, BothStrikeSlot3},
                     {GameSession::frAccept, Idle}};
    const int redPoints = Red->UnitAt(0)->Effective.Value(ACTIONPOINTS);
    const int bluePoints = Blue->UnitAt(0)->Effective.Value(ACTIONPOINTS);
    const int blueHitPoints = HitPoints(*Blue);
    Play(waits);
    EXPECT_EQ(waits.Answers.size(), 2u);
    EXPECT_EQ(HitPoints(*Blue), blueHitPoints);
    for (int i = 0; i < Red->UnitCount(); ++i)
        EXPECT_EQ(Red->UnitAt(i)->Effective.Value(ACTIONPOINTS), redPoints - LeastActionPoints);
    EXPECT_EQ(Blue->UnitAt(0)->Effective.Value(ACTIONPOINTS), bluePoints);
}

// A side nobody owns is never waited for: its units guard, and the rounds go on until
// the fight is decided.
TEST_F(BackgroundFight, AnOwnerlessSideAnswersByTheRulesUntilTheFightIsDecided) {
    Blue->OwnerIndex = NoOwner;
    TScriptedWaits waits(Fight);
    for (int round = 0; round < 20; ++round)
        waits.Answers.push_back({GameSession::frAccept, BothStrikeSlot3});
    const int blueHitPoints = HitPoints(*Blue);
    Play(waits);
    EXPECT_LT(HitPoints(*Blue), blueHitPoints);
    // Every answer the list gave was the attackers'; the fight ended by the rules.
    const bool decided = Blue->UnitCount() < 2 || !Red->AnyUnitCanAct() || Red->UnitCount() < 2;
    EXPECT_TRUE(decided);
    for (const bool taken : waits.Taken)
        EXPECT_TRUE(taken);
}

// Commands that break the battle's rules change nothing and leave the side choosing;
// when nobody is left to answer, the fight ends without a round.
TEST_F(BackgroundFight, RefusedCommandsAreNoAnswerAndAGivenUpWaitEndsTheFight) {
    TWords guardByAttacker = Idle;
    guardByAttacker[1] = bcGuard;
    guardByAttacker[3] = 1;
    TWords claimsEmptySlot = Idle;
    claimsEmptySlot[8] = 1;
    TScriptedWaits waits(Fight);
    waits.Answers = {{GameSession::frAccept, guardByAttacker},
                     {GameSession::frAccept, claimsEmptySlot},
                     {GameSession::frAutomatic, Idle}};
    const int blueHitPoints = HitPoints(*Blue);
    Play(waits);
    EXPECT_EQ(waits.Taken, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(HitPoints(*Blue), blueHitPoints);
    EXPECT_EQ(Red->InBattle, 0);
}

} // namespace
