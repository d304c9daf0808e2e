// The computer player's spell choices on the map-spell world: the preference lists'
// small reorderings, and the rated attack, judged on copies that leave the game and
// its random states alone.
#include "game/ai/AIHandler.h"
#include "game/ai/AITask.h"
#include "tests/game/ai/AIWorker.h"
#include "tests/game/spells/MapSpellFixture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace MapSpellTests {
namespace {

using AIHandler::TAIHandler;
using TestSupport::OnWorker;
using TestSupport::TTestExecutor;

constexpr uint32_t AnyCell = 0x08;

class SpellUseTest : public MapSpellTest {
protected:
    SpellUseTest() : Handler(World->Player(Red)) {}

    void Teach(int spell, std::initializer_list<int16_t> params) {
        AddSpell(spell, params).TargetFlags = AnyCell;
        Caster->Own.LearnableSpells |= MaskBit(spell);
        Caster->Own.Spells |= MaskBit(spell);
        Caster->RecalculateStats(true);
    }

    TAIHandler Handler;
};

TEST_F(SpellUseTest, AListIsReorderedOnlyByTheChanceOfEachNeighbourSwap) {
    struct TCase {
        std::vector<int32_t> List;
        double Chance;
        std::vector<int32_t> Expected;
    };
    // Every swap happens at a chance of 1, carrying the first entry to the end.
    for (const TCase& c : {TCase{{27}, 1.0, {27}}, TCase{{16, 13}, 0.0, {16, 13}},
                           TCase{{19, 18, 45, 55}, 1.0, {18, 45, 55, 19}}}) {
        std::vector<int32_t> list = c.List;
        Handler.ShuffleByChance(list, c.Chance);
        EXPECT_EQ(list, c.Expected);
    }
}

TEST_F(SpellUseTest, TheRatedAttackCastsEachDamagingSpellOnceAndRatesOnCopies) {
    Teach(17, {100, 100, 5, 50, 0, 50});
    Teach(60, {5, 50, 50});
    Teach(12, {}); // not in the rated list
    TGroup* enemy = AddGroup(Blue, 4, 2, {Knight, Knight});
    World->Player(Red).SelectObject(CasterGroup);
    const int32_t health = enemy->TotalHitPoints();
    const int units = World->Scenario->Units.Count();
    const Base::TRandomSeed game = Base::RandomSeed;
    const Base::TRandomSeed own = Base::AIRandomSeed;

    TTestExecutor executor(*World->Scenario);
    std::vector<uint32_t> cast;
    // The casts are taken but change nothing: every spell keeps rating well.
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        if (action.Code == acCastSpell)
            cast.push_back(action.P[1]);
        return int32_t(arDone);
    };
    EXPECT_TRUE(OnWorker(executor, World->Player(Red),
                         [&] { return Handler.CastRatedDamage(*CasterGroup, *enemy); }));
    std::sort(cast.begin(), cast.end());
    EXPECT_EQ(cast, (std::vector<uint32_t>{17, 60}));
    EXPECT_EQ(enemy->TotalHitPoints(), health);
    EXPECT_EQ(World->Scenario->Units.Count(), units);
    EXPECT_EQ(Base::RandomSeed.Low, game.Low);
    EXPECT_EQ(Base::RandomSeed.High, game.High);
    EXPECT_EQ(Base::AIRandomSeed.Low, own.Low);
    EXPECT_EQ(Base::AIRandomSeed.High, own.High);
}

// Spell 36 not to be cast now, the engagement casts spell 27 at the enemy first;
// when that ends the enemy group, the engagement goes on without it instead of reading
// the freed group.
TEST_F(SpellUseTest, AnEnemyEndedByACastOnTheWayToSpell36IsLookedUpAgain) {
    for (const int spell : {27, 36}) {
        Data2::TSpellPrototype& prototype = AddSpell(spell, {});
        prototype.TargetFlags = AnyCell;
        Caster->Own.LearnableSpells |= MaskBit(spell);
        Caster->Own.Spells |= MaskBit(spell);
    }
    // Too weak to strike: the engagement's last case, which casts spell 36 and then
    // casts at the enemy's cell.
    Caster->Own.Value(ATTACK) = 1;
    Caster->RecalculateStats(true);
    TGroup* enemy = AddGroup(Blue, 4, 2, {Knight});
    // Spell 27 is cast only at a group with points to spare and low spirits; spell 36
    // is not cast at a group that already carries it.
    TUnit& knight = *enemy->UnitAt(0);
    TestSupport::SetStat(knight.Own, ACTIONPOINTS, 50);
    knight.Own.Value(ACTIONPOINTS) = 50;
    knight.Own.Morale() = 30;
    auto converted = std::make_unique<TAfterEffect>();
    converted->Kind = 36;
    knight.AddEffect(std::move(converted));
    const uint32_t enemyID = enemy->ID;
    World->Player(Red).SelectObject(CasterGroup);

    TTestExecutor executor(*World->Scenario);
    std::vector<uint32_t> cast;
    executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
        if (action.Code == acCastSpell) {
            cast.push_back(action.P[1]);
            if (action.P[1] == 27)
                if (TGroup* target = World->Scenario->FindGroupByID(enemyID))
                    World->Scenario->RemoveObject(target, 1);
        }
        return int32_t(arDone);
    };
    AIHandler::TAITask task(&Handler, true);
    task.Priority = 100;
    EXPECT_TRUE(OnWorker(executor, World->Player(Red),
                         [&] { return Handler.EngageGroup(task.Units, *enemy, task); }));
    ASSERT_FALSE(cast.empty());
    EXPECT_EQ(cast.front(), 27u);
    EXPECT_EQ(std::count(cast.begin(), cast.end(), 36u), 0);
    EXPECT_EQ(World->Scenario->FindGroupByID(enemyID), nullptr);
}

} // namespace
} // namespace MapSpellTests
