// The computer player's spell choices on the map-spell world: the preference lists'
// small reorderings, and the rated attack, judged on copies that leave the game and
// its random states alone.
#include "game/ai/AIHandler.h"
#include "game/ai/AITask.h"
#include "game/world/players/ActionRecords.h"
#include "tests/game/ai/AIWorker.h"
#include "tests/game/spells/MapSpellFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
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

// A world for the lists' rules: the mage's group stands on (2, 9), outside every square
// the rules look at around the blue targets near (6, 6), yet within its reach of
// 6 + 2 cells of each. Knights have 40 hit points, morale 50, attack 20 and defence 10.
class TRuleWorld : public TMapSpellWorld {
public:
    // The computer's first twenty draws are all 0.3 or more: no list is reordered, and
    // every even draw of SupportFriend and SupportGroup takes its first branch.
    static constexpr Base::TRandomSeed KeepsOrder{911, 124390623};

    TRuleWorld() : Handler(World->Player(Red)) {
        TScenario& scenario = *World->Scenario;
        scenario.MoveObject(scenario.IndexOfObject(CasterGroup), 2 * 40 + 20, 9 * 40 + 20);
        World->Player(Red).SelectObject(CasterGroup);
        // The cell grid holds what the player on turn owns or has spotted.
        scenario.CurrentPlayer = &World->Player(Red);
        Base::AIRandomSeed = KeepsOrder;
    }

    void Teach(std::initializer_list<int> spells) {
        for (const int spell : spells) {
            Data2::TSpellPrototype& record = AddSpell(spell, {});
            record.TargetFlags = AnyCell;
            // Contests the mage wins on the knights: level 6 x 200 % against defence 10
            // x 100 %, or attack 60 x 1 against defence 10 x 1.
            if (spell == 9 || spell == 16) {
                record.Params[0] = 200;
                record.Params[1] = 100;
            } else if (spell == 29) {
                record.Params[0] = record.Params[1] = 1;
            }
            Caster->Own.LearnableSpells |= MaskBit(spell);
            Caster->Own.Spells |= MaskBit(spell);
        }
        Caster->RecalculateStats(true);
    }

    TGroup* Group(uint8_t owner, int x, int y, std::initializer_list<int> prototypes = {Knight}) {
        TGroup* group = AddGroup(owner, x, y, prototypes);
        group->Spotted = 1;
        World->Scenario->RebuildOccupancyGrid();
        return group;
    }

    // The groups' units as the computer's own listed units, in that order.
    void List(std::initializer_list<TGroup*> groups) {
        for (TGroup* group : groups)
            for (TUnit* unit : group->Units)
                if (unit) {
                    Handler.AddAIUnit(*unit);
                    Listed.Add(Handler.FindAIUnit(unit));
                }
    }

    TAIHandler Handler;
    AIHandler::TAIVirtualUnitList Listed;
    // What a cast does to the world, for the stop rules to see.
    std::function<void()> OnCast;
};

void SetValue(TUnit& unit, TUnitStat stat, int value) {
    TestSupport::SetStat(unit.Own, stat, int16_t(value));
    unit.Own.Value(stat) = int16_t(value);
    unit.RecalculateStats(true);
}

void SetMorale(TUnit& unit, int morale) {
    unit.Own.Morale() = int16_t(morale);
    unit.RecalculateStats(true);
}

void SetHitPoints(TUnit& unit, int hitPoints) {
    unit.AddHitPoints(hitPoints - unit.Effective.Value(HITPOINTS));
}

struct TCast {
    uint32_t Spell, X, Y;
    bool operator==(const TCast&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TCast& cast) {
    return out << "spell " << cast.Spell << " at (" << cast.X << ", " << cast.Y << ")";
}

struct TRuleCase {
    const char* Rule;
    // Builds the case and answers the call the computer makes.
    std::function<std::function<bool()>(TRuleWorld&)> Arrange;
    bool Result;
    std::vector<TCast> Casts;
};

// Strike and stop rules of the spell lists, each on both sides of its threshold.
const std::vector<TRuleCase>& RuleCases() {
    using TWorld = TRuleWorld;
    static const std::vector<TRuleCase> cases = {
        // Spell 39 stays only while the weakest unit has 70 % of its 40 (28) and
        // morale above 50.
        {"buffs A at 28 hit points and morale 51",
         [](TWorld& w) {
             w.Teach({39});
             TGroup* g = w.Group(Blue, 7, 7);
             SetHitPoints(*g->UnitAt(0), 28);
             SetMorale(*g->UnitAt(0), 51);
             return [&w, g] { return w.Handler.CastGroupBuffsA(*w.CasterGroup, *g); };
         },
         true,
         {{39, 7, 7}}},
        {"buffs A at 27 hit points",
         [](TWorld& w) {
             w.Teach({39});
             TGroup* g = w.Group(Blue, 7, 7);
             SetHitPoints(*g->UnitAt(0), 27);
             SetMorale(*g->UnitAt(0), 51);
             return [&w, g] { return w.Handler.CastGroupBuffsA(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"buffs B at morale 50",
         [](TWorld& w) {
             w.Teach({39});
             TGroup* g = w.Group(Blue, 7, 7);
             SetHitPoints(*g->UnitAt(0), 28);
             return [&w, g] { return w.Handler.CastGroupBuffsB(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"buffs B stop after the first cast",
         [](TWorld& w) {
             w.Teach({2, 39});
             TGroup* g = w.Group(Blue, 7, 7);
             SetMorale(*g->UnitAt(0), 60);
             return [&w, g] { return w.Handler.CastGroupBuffsB(*w.CasterGroup, *g); };
         },
         true,
         {{2, 7, 7}}},
        // Spell 7 is struck from morale 50; after a cast the list stops at morale 60.
        {"morale 49 keeps spell 7",
         [](TWorld& w) {
             w.Teach({7});
             TGroup* g = w.Group(Blue, 7, 7);
             SetMorale(*g->UnitAt(0), 49);
             return [&w, g] { return w.Handler.CastMoraleSpells(*w.CasterGroup, *g); };
         },
         true,
         {{7, 7, 7}}},
        {"morale 50 strikes spell 7",
         [](TWorld& w) {
             w.Teach({7});
             TGroup* g = w.Group(Blue, 7, 7);
             return [&w, g] { return w.Handler.CastMoraleSpells(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"morale lifted to 60 stops the list",
         [](TWorld& w) {
             w.Teach({7, 46});
             TGroup* g = w.Group(Blue, 7, 7);
             SetMorale(*g->UnitAt(0), 49);
             w.OnCast = [g] { SetMorale(*g->UnitAt(0), 60); };
             return [&w, g] { return w.Handler.CastMoraleSpells(*w.CasterGroup, *g); };
         },
         true,
         {{7, 7, 7}}},
        {"morale lifted to 59 goes on",
         [](TWorld& w) {
             w.Teach({7, 46});
             TGroup* g = w.Group(Blue, 7, 7);
             SetMorale(*g->UnitAt(0), 49);
             w.OnCast = [g] { SetMorale(*g->UnitAt(0), 59); };
             return [&w, g] { return w.Handler.CastMoraleSpells(*w.CasterGroup, *g); };
         },
         true,
         {{7, 7, 7}, {46, 7, 7}}},
        // Healing stops once the weakest unit has 80 % of its 40: 32.
        {"healed to 32 stops the list",
         [](TWorld& w) {
             w.Teach({12, 1});
             TGroup* g = w.Group(Blue, 7, 7);
             SetHitPoints(*g->UnitAt(0), 20);
             w.OnCast = [g] { SetHitPoints(*g->UnitAt(0), 32); };
             return [&w, g] { return w.Handler.CastHealing(*w.CasterGroup, *g); };
         },
         true,
         {{12, 7, 7}}},
        {"healed to 31 goes on",
         [](TWorld& w) {
             w.Teach({12, 1});
             TGroup* g = w.Group(Blue, 7, 7);
             SetHitPoints(*g->UnitAt(0), 20);
             w.OnCast = [g] { SetHitPoints(*g->UnitAt(0), 31); };
             return [&w, g] { return w.Handler.CastHealing(*w.CasterGroup, *g); };
         },
         true,
         {{12, 7, 7}, {1, 7, 7}}},
        // Spell 27 wants more than ten action points per unit: 30 for three is too few.
        {"three units, the lowest with 30 action points",
         [](TWorld& w) {
             w.Teach({27});
             TGroup* g = w.Group(Blue, 7, 7, {Knight, Knight, Knight});
             SetValue(*g->UnitAt(0), ACTIONPOINTS, 40);
             SetValue(*g->UnitAt(1), ACTIONPOINTS, 30);
             SetValue(*g->UnitAt(2), ACTIONPOINTS, 40);
             return [&w, g] { return w.Handler.CastSpell27(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"three units, the lowest with 31 action points",
         [](TWorld& w) {
             w.Teach({27});
             TGroup* g = w.Group(Blue, 7, 7, {Knight, Knight, Knight});
             SetValue(*g->UnitAt(0), ACTIONPOINTS, 40);
             SetValue(*g->UnitAt(1), ACTIONPOINTS, 31);
             SetValue(*g->UnitAt(2), ACTIONPOINTS, 40);
             return [&w, g] { return w.Handler.CastSpell27(*w.CasterGroup, *g); };
         },
         true,
         {{27, 7, 7}}},
        // Spells 45 and 55 only with no own or friendly object in the square of two.
        {"attack C, an own group two cells off in both directions",
         [](TWorld& w) {
             w.Teach({45});
             TGroup* g = w.Group(Blue, 7, 7);
             w.Group(Red, 9, 9);
             return [&w, g] { return w.Handler.CastAttackC(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"attack C, an own group three cells off",
         [](TWorld& w) {
             w.Teach({45});
             TGroup* g = w.Group(Blue, 7, 7);
             w.Group(Red, 10, 7);
             return [&w, g] { return w.Handler.CastAttackC(*w.CasterGroup, *g); };
         },
         true,
         {{45, 7, 7}}},
        {"direct attack, an own group two cells off",
         [](TWorld& w) {
             w.Teach({55});
             TGroup* g = w.Group(Blue, 7, 7);
             w.Group(Red, 5, 5);
             return [&w, g] { return w.Handler.CastDirectAttack(*w.CasterGroup, *g); };
         },
         false,
         {}},
        {"direct attack goes on after a cast",
         [](TWorld& w) {
             w.Teach({24, 29});
             TGroup* g = w.Group(Blue, 7, 7);
             return [&w, g] { return w.Handler.CastDirectAttack(*w.CasterGroup, *g); };
         },
         true,
         {{24, 7, 7}, {29, 7, 7}}},
        {"direct attack stops after spell 9",
         [](TWorld& w) {
             w.Teach({9, 24});
             TGroup* g = w.Group(Blue, 7, 7);
             return [&w, g] { return w.Handler.CastDirectAttack(*w.CasterGroup, *g); };
         },
         true,
         {{9, 7, 7}}},
        // Spells 16 and 13 are spared on a group that sees less than 2, as if cast.
        {"pair 16/13 on sight 1",
         [](TWorld& w) {
             w.Teach({16});
             TGroup* g = w.Group(Blue, 7, 7);
             SetValue(*g->UnitAt(0), SIGHT, 1);
             return [&w, g] { return w.Handler.CastPair16(*w.CasterGroup, *g); };
         },
         true,
         {}},
        {"pair 16/13 on sight 2",
         [](TWorld& w) {
             w.Teach({16});
             TGroup* g = w.Group(Blue, 7, 7);
             SetValue(*g->UnitAt(0), SIGHT, 2);
             return [&w, g] { return w.Handler.CastPair16(*w.CasterGroup, *g); };
         },
         true,
         {{16, 7, 7}}},
        // The area attack around a foe on (6, 6): centres (6..8, 6..8), x outer, then
        // (5, 4) x (5, 4); a centre needs 4 foes and no friend in its square of two,
        // the most foes win and the first of equal counts stays. With none, the foe's
        // own cell.
        {"area attack with no centre: at the foe",
         [](TWorld& w) {
             w.Teach({19});
             TGroup* g = w.Group(Blue, 6, 6);
             return [&w, g] { return w.Handler.AttackGroup(*w.CasterGroup, *g); };
         },
         true,
         {{19, 6, 6}}},
        // Four foes in the squares of (7, 7), (7, 8), (8, 6), (8, 7) and (8, 8), fewer
        // in the others: (7, 7) is the first of them.
        {"area attack, equal centres",
         [](TWorld& w) {
             w.Teach({19});
             TGroup* g = w.Group(Blue, 6, 6);
             for (const auto& [x, y] : {std::pair{5, 9}, {9, 6}, {9, 7}, {10, 7}})
                 w.Group(Blue, x, y);
             return [&w, g] { return w.Handler.AttackGroup(*w.CasterGroup, *g); };
         },
         true,
         {{19, 7, 7}}},
        // (6, 7) sees four, then (6, 8) five; (7, 7) and (7, 8) five as well.
        {"area attack, more foes later",
         [](TWorld& w) {
             w.Teach({19});
             TGroup* g = w.Group(Blue, 6, 6);
             for (const auto& [x, y] : {std::pair{4, 10}, {5, 9}, {6, 8}, {8, 8}, {9, 8}})
                 w.Group(Blue, x, y);
             return [&w, g] { return w.Handler.AttackGroup(*w.CasterGroup, *g); };
         },
         true,
         {{19, 6, 8}}},
        // An own group on (8, 9) rules out every centre but (7, 6) and (8, 6), four each.
        {"area attack, a friend in the best squares",
         [](TWorld& w) {
             w.Teach({19});
             TGroup* g = w.Group(Blue, 6, 6);
             for (const auto& [x, y] : {std::pair{4, 10}, {5, 9}, {6, 8}, {8, 8}, {9, 8}})
                 w.Group(Blue, x, y);
             w.Group(Red, 8, 9);
             return [&w, g] { return w.Handler.AttackGroup(*w.CasterGroup, *g); };
         },
         true,
         {{19, 7, 6}}},
        // Only the centres behind the foe see four: (5, 5) is the first of them.
        {"area attack, behind the foe",
         [](TWorld& w) {
             w.Teach({19});
             TGroup* g = w.Group(Blue, 6, 6);
             for (const auto& [x, y] : {std::pair{4, 5}, {3, 4}, {5, 3}})
                 w.Group(Blue, x, y);
             return [&w, g] { return w.Handler.AttackGroup(*w.CasterGroup, *g); };
         },
         true,
         {{19, 5, 5}}},
        // Within 8 cells of the mage, not its own group: the most hit points missing,
        // the first listed of equals; 15 of 40 is no call for healing.
        {"the friend missing most hit points",
         [](TWorld& w) {
             w.Teach({2});
             SetHitPoints(*w.Caster, 5);
             TGroup* far = w.Group(Red, 11, 0);
             TGroup* a = w.Group(Red, 2, 5);
             TGroup* c = w.Group(Red, 6, 6);
             TGroup* b = w.Group(Red, 5, 9);
             SetHitPoints(*far->UnitAt(0), 10);
             SetHitPoints(*a->UnitAt(0), 30);
             SetHitPoints(*c->UnitAt(0), 25);
             SetHitPoints(*b->UnitAt(0), 25);
             w.List({w.CasterGroup, far, a, c, b});
             return [&w] { return w.Handler.SupportFriend(*w.CasterGroup, w.Listed); };
         },
         true,
         {{2, 6, 6}}},
        // No one wounded: among friends with a foe within two cells, the least
        // defence. The mage on (4, 9) defends least but has no foe near; the two
        // knights on (6, 4) have 20, the mage on (7, 8) 10.
        {"the friend defending least under threat",
         [](TWorld& w) {
             w.Teach({2});
             TGroup* alone = w.Group(Red, 4, 9, {Mage});
             SetValue(*alone->UnitAt(0), DEFENCE, 5);
             TGroup* pair = w.Group(Red, 6, 4, {Knight, Knight});
             TGroup* mage = w.Group(Red, 7, 8, {Mage});
             w.Group(Blue, 8, 4);
             w.Group(Blue, 9, 8);
             w.List({alone, pair, mage});
             return [&w] { return w.Handler.SupportFriend(*w.CasterGroup, w.Listed); };
         },
         true,
         {{2, 7, 8}}},
        // The same friends by attack: the knights' 40 against the mage's 60.
        {"the friend attacking least under threat",
         [](TWorld& w) {
             w.Teach({6});
             TGroup* alone = w.Group(Red, 4, 9);
             TGroup* pair = w.Group(Red, 6, 4, {Knight, Knight});
             TGroup* mage = w.Group(Red, 7, 8, {Mage});
             w.Group(Blue, 8, 4);
             TGroup* foe = w.Group(Blue, 9, 8);
             w.List({alone, mage, pair});
             return
                 [&w, foe] { return w.Handler.HelpAttackedFriend(*w.CasterGroup, *foe, w.Listed); };
         },
         true,
         {{6, 6, 4}}},
    };
    return cases;
}

TEST(SpellRules, EachListStrikesAndStopsAtItsThresholds) {
    Base::TRandomSeed state = TRuleWorld::KeepsOrder;
    for (int draw = 0; draw < 20; ++draw)
        ASSERT_GE(Base::NextRandom(state), 0.3 * 2147483648.0) << "draw " << draw;

    for (const TRuleCase& c : RuleCases()) {
        SCOPED_TRACE(c.Rule);
        TRuleWorld world;
        const std::function<bool()> call = c.Arrange(world);
        TTestExecutor executor(*world.World->Scenario);
        std::vector<TCast> casts;
        executor.OtherAction = [&](TPlayer&, const TPlayerAction& action) {
            if (action.Code == acCastSpell) {
                const TCastSpellAction cast = TCastSpellAction::Decode(action);
                casts.push_back({cast.Spell, cast.CellX, cast.CellY});
                if (world.OnCast)
                    world.OnCast();
            }
            return int32_t(arDone);
        };
        EXPECT_EQ(OnWorker(executor, world.World->Player(Red), call), c.Result);
        EXPECT_EQ(casts, c.Casts);
    }
}

} // namespace
} // namespace MapSpellTests
