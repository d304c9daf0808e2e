// The computer's battle decisions as the plan search made them when these records were
// taken. A change meant only to make the search cheaper must choose exactly the same
// commands, score the same number of plans and leave the battles as they were, on one
// core as on several.
#include "tests/support/BattleBuilder.h"
#include "tests/support/RandomBattles.h"
#include "tests/support/SampleBestiary.h"

#include "game/spells/BattleDecisions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace TestSupport {
namespace {

using namespace GameData;

constexpr int Footman = 1;
constexpr int Knight = 3;
constexpr int Skeleton = 6;
constexpr int Drake = 9;
constexpr int Wizard = 10;
constexpr int Priestess = 11;

using TLineUp = std::array<int, 3>;

// "attack 4", "cast 78 at 3", "guard 5" or "-" per slot of the side.
std::string SideCommands(const TBattle& battle, bool attackers) {
    std::string text;
    const int first = attackers ? 0 : FirstDefenderSlot;
    for (int slot = first; slot < first + SideSlotCount; ++slot) {
        const TCombatantSlot& command = battle.Slots[slot];
        if (!text.empty())
            text += ", ";
        const std::string target = std::to_string(command.TargetSlot);
        switch (command.Command) {
        case bcAttack:
            text += "attack " + target;
            break;
        case bcGuard:
            text += "guard " + target;
            break;
        case bcCastSpell:
            text += "cast " + std::to_string(command.SpellID) + " at " + target;
            break;
        default:
            text += "-";
        }
    }
    return text;
}

class KeptDecisions : public ::testing::Test {
protected:
    KeptDecisions() { AddSampleBestiary(Data); }
    TTestGameData Data;
};

struct TLineUpCase {
    TLineUp Attackers;
    TLineUp Defenders;
    bool AttackersDecide;
    const char* Commands;
    int64_t Plans;
};

// Level-8 line-ups knowing every spell they could learn, each search as the game caps it.
TEST_F(KeptDecisions, LevelEightLineUps) {
    const TLineUp wizards{Wizard, Wizard, Wizard};
    const TLineUpCase cases[] = {
        {wizards, wizards, true, "attack 4, cast 81 at 3, cast 93 at 3", 19683},
        {wizards, {Knight, Knight, Knight}, true, "cast 82 at 3, cast 104 at 3, attack 3", 19683},
        {{Knight, Knight, Knight}, wizards, false, "attack 0, attack 0, cast 69 at 0", 19683},
        {{Footman, Priestess, Drake},
         {Wizard, Skeleton, Knight},
         true,
         "attack 4, cast 100 at 3, attack 4",
         1764},
        {{Footman, Priestess, Drake},
         {Wizard, Skeleton, Knight},
         false,
         "cast 88 at 4, attack 1, attack 1",
         19950},
    };
    for (const TLineUpCase& c : cases)
        for (const int workers : {1, 3, 8}) {
            TTestUnitRegistry registry;
            TTestPlayer player;
            TTestBattleSide attackers(&player);
            TTestBattleSide defenders(&player);
            for (size_t i = 0; i < 3; ++i) {
                attackers.AddUnit(*registry.Register(MakeUnitAtLevel(c.Attackers[i], 8, true)));
                defenders.AddUnit(*registry.Register(MakeUnitAtLevel(c.Defenders[i], 8, true)));
            }
            TBattle battle;
            battle.Registry = &registry;
            battle.SetGroups(&attackers, &defenders);
            const TPlanSearchStats stats =
                ChooseBattleCommands(battle, c.AttackersDecide,
                                     {{}, DefaultPlanLimit, Base::TRandomSeed{1, 0}, workers});
            const std::string name =
                std::to_string(c.Attackers[0]) + "+" + std::to_string(c.Attackers[1]) + "+" +
                std::to_string(c.Attackers[2]) + " against " + std::to_string(c.Defenders[0]) +
                "+" + std::to_string(c.Defenders[1]) + "+" + std::to_string(c.Defenders[2]) +
                (c.AttackersDecide ? ", attackers" : ", defenders") + " on " +
                std::to_string(workers) + " cores";
            EXPECT_EQ(SideCommands(battle, c.AttackersDecide), c.Commands) << name;
            EXPECT_EQ(stats.PlansScored, c.Plans) << name;
        }
}

struct TBattleCase {
    uint32_t Seed;
    int Rounds;
    uint64_t Commands;
    uint64_t Units;
};

// Whole random battles, every decision of both sides recorded, with a lower plan limit
// that keeps them quick under the sanitizers.
TEST_F(KeptDecisions, RandomBattles) {
    const TBattleCase cases[] = {
        {1, 4, 0xb6170e16655fba6fULL, 0x58adee6672933ac0ULL},
        {2, 7, 0x30641fdeb4c8efa4ULL, 0xe5f10187ec6891d9ULL},
        {3, 7, 0x864586136140b044ULL, 0x6ec5860a7ed2d952ULL},
        {4, 1, 0x700f2d587d18de00ULL, 0x0ebae480f5b76671ULL},
        {5, 8, 0xf6c7a66b97fbc0b4ULL, 0x36e09916f8f20d45ULL},
        {6, 8, 0x79c9223bd67e354bULL, 0xc292bf6f8a46d247ULL},
        {7, 5, 0x6f3b8c72d8324460ULL, 0x81d9f751a37c0c69ULL},
        {8, 5, 0xebe8b57db3259be9ULL, 0xd38902e3dc059430ULL},
        {9, 7, 0xcb958c15d9aeb8caULL, 0x85b0699f71ae20f7ULL},
        {10, 6, 0xc2d2a17363e018d2ULL, 0x95d2b1c63bdc9074ULL},
        {11, 8, 0xa05e2223d49dcfdeULL, 0x6b6fc7244b5f7500ULL},
        {12, 2, 0x4432056f4a8642fdULL, 0xa9740ac138c28875ULL},
        {13, 6, 0x05eed2ee2ac37643ULL, 0xdf2fb2fda2f6feb2ULL},
        {14, 2, 0x53004594921b8c80ULL, 0x1a235f50a72d439eULL},
        {15, 2, 0x097098fc5c74aaa3ULL, 0xb759142862fa0119ULL},
        {16, 3, 0xdf37eb8d00a3e314ULL, 0xb3103db8515bd54cULL},
    };
    for (const TBattleCase& c : cases)
        for (const int workers : {1, 4}) {
            TRandomBattleOptions options{c.Seed, 2000};
            options.Workers = workers;
            const TRandomBattleResult result = PlayRandomBattle(options);
            const std::string name =
                "seed " + std::to_string(c.Seed) + " on " + std::to_string(workers) + " cores";
            EXPECT_EQ(result.Rounds, c.Rounds) << name;
            EXPECT_EQ(result.CommandsDigest, c.Commands) << name;
            EXPECT_EQ(result.Digest, c.Units) << name;
        }
}

// Past the first round, some plans of level-8 wizards draw otherwise from one random
// state than from another (a rolled blow kills a unit a later spell would have hit), so
// the cores foretell the states those plans start from wrongly and score the plans
// after them again. The battle must still go as on one core. With two, the merge scores
// plans a core was to score, and the core those the merge was to take.
TEST_F(KeptDecisions, WizardsBattleOnEveryCoreAsOnOne) {
    for (const uint32_t seed : {1u, 2u}) {
        const auto play = [seed](int workers) {
            TRandomBattleOptions options{seed, 4000};
            options.OnlyPrototype = Wizard;
            options.Workers = workers;
            return PlayRandomBattle(options);
        };
        const TRandomBattleResult one = play(1);
        for (const int workers : {2, 8}) {
            const TRandomBattleResult many = play(workers);
            const std::string name =
                "seed " + std::to_string(seed) + ", " + std::to_string(workers) + " cores";
            EXPECT_EQ(many.Rounds, one.Rounds) << name;
            EXPECT_EQ(many.PlansScored, one.PlansScored) << name;
            EXPECT_EQ(many.CommandsDigest, one.CommandsDigest) << name;
            EXPECT_EQ(many.Digest, one.Digest) << name;
            EXPECT_EQ(many.RandomState.Low, one.RandomState.Low) << name;
            EXPECT_EQ(many.RandomState.High, one.RandomState.High) << name;
        }
    }
}

} // namespace
} // namespace TestSupport
