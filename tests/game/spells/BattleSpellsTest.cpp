#include "tests/game/spells/BattleFixture.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/Rolls.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace TestSupport {
namespace {

using namespace GameData;

Data2::TSpellPrototype& Spell(int id) {
    auto& spells = Data2::LoadedGlobalData().SpellPrototypes;
    return spells[Data2::LoadedGlobalData().FindSpell(id)];
}

// A level 5 caster in slot 0 against the plain fighter in slot 3 (100 hit points,
// 20 action points, 30 mana, attack 20, counterattack 10, defence 10).
class BattleSpell : public TBattleTest {
protected:
    void SetUp() override {
        Add(Attackers, PlainFighter, 5);
        Start(1, 2);
    }
    void Cast(int spellID, int target = 3) {
        Battle.Slots[0] = {1, bcCastSpell, spellID, target};
        Battle.ApplyBattleSpell(0, nullptr);
    }
    int Stat(int slot, TUnitStat stat) { return Unit(slot).Effective.Value(stat); }
};

struct TEffectCase {
    int Spell;
    int HitPoints, ActionPoints, Mana, Attack, Counterattack, Defence;
};

class SpellEffects : public BattleSpell, public ::testing::WithParamInterface<TEffectCase> {};

// Worked out from the sample parameters with the caster at level 5 (L).
TEST_P(SpellEffects, TargetAfterTheSpell) {
    const TEffectCase& c = GetParam();
    Unit(3).AddHitPoints(-40); // 60 of 100, so healing shows
    Unit(3).AddMana(-20);      // 10 of 30, so refills show
    Cast(c.Spell);
    EXPECT_EQ(Stat(3, HITPOINTS), c.HitPoints) << c.Spell;
    EXPECT_EQ(Stat(3, ACTIONPOINTS), c.ActionPoints) << c.Spell;
    EXPECT_EQ(Stat(3, MANA), c.Mana) << c.Spell;
    EXPECT_EQ(Stat(3, ATTACK), c.Attack) << c.Spell;
    EXPECT_EQ(Stat(3, COUNTERATTACK), c.Counterattack) << c.Spell;
    EXPECT_EQ(Stat(3, DEFENCE), c.Defence) << c.Spell;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpellEffects,
    ::testing::Values(
        TEffectCase{65, 75, 20, 10, 20, 10, 10},   // + L x 200 % + 5 = 15 hit points
        TEffectCase{66, 60, 20, 10, 20, 13, 14},   // defence + 2 + 2, counter + 2 + 1
        TEffectCase{70, 60, 20, 10, 25, 10, 6},    // attack + 2 + 3; defence to 60 %
        TEffectCase{73, 60, 20, 10, 1, 1, 10},     // attack and counter become 1 and 1
        TEffectCase{76, 1, 20, 10, 20, 10, 10},    // hit points down to 1
        TEffectCase{79, 60, 20, 10, 20, 10, 14},   // defence + 2 + 2
        TEffectCase{80, 60, 20, 10, 8, 7, 10},     // attack 20 x 200 / 500, counter 70 %
        TEffectCase{85, 60, 20, 0, 20, 10, 10},    // all mana gone
        TEffectCase{86, 60, 0, 30, 20, 10, 10},    // mana refilled, action points 0
        TEffectCase{89, 60, 20, 10, 17, 7, 10},    // attack and counter - (1 + 2)
        TEffectCase{97, 60, 0, 10, 20, 10, 10},    // action points := 0
        TEffectCase{98, 60, 20, 8, 20, 10, 10},    // drain 10 x 5 x 5 % = 2
        TEffectCase{99, 60, 10, 10, 20, 10, 13},   // defence + 1 x 50 % + 3; points halved
        TEffectCase{107, 50, 20, 10, 16, 8, 0},    // damage 10; 80 %, 80 %, defence 0
        TEffectCase{109, 60, 20, 10, 18, 9, 13},   // 90 %, 90 %, defence + 3
        TEffectCase{112, 50, 20, 10, 18, 9, 10},   // damage 10; 90 %, 90 %
        TEffectCase{115, 60, 20, 10, 18, 8, 8},    // - 2 each
        TEffectCase{116, 60, 4, 10, 20, 10, 8},    // points / (L x 100 %); defence - 2
        TEffectCase{117, 46, 10, 10, 20, 10, 10},  // points halved; damage L x 200 % + 4
        TEffectCase{119, 54, 20, 10, 18, 9, 10},   // 9/10 of attack, counter, hit points
        TEffectCase{123, 0, 20, 10, 20, 10, 10})); // every hit point gone

// The units a spell changed, and the game's random state before the cast.
struct TSpellSight {
    TUnit& Caster; // slot 0, level 5 (L): 100 hit points, 30 mana, 20 action points
    TUnit& Target; // slot 3, level 1: 60 of 100 hit points, 10 of 30 mana, morale 50
    TUnit& Other;  // slot 4, untouched
    Base::TRandomSeed State;
};

// random(n) of the cast's first draw.
int FirstRandom(const TSpellSight& s, uint32_t n) {
    Base::TRandomSeed state = s.State;
    return int(Base::NextRandom(state) % n);
}

// The rolled value of the cast's first draws.
int FirstRoll(const TSpellSight& s, int32_t v) {
    Base::TRandomSeed state = s.State;
    return RollValue(state, v);
}

int Value(const TUnit& unit, TUnitStat stat) {
    return unit.Effective.Value(stat);
}

const TAfterEffect* EffectOf(const TUnit& unit, int kind) {
    for (const TAfterEffect* effect : unit.Effects)
        if (effect->Kind == kind)
            return effect;
    return nullptr;
}

struct TValueCase {
    int Spell;
    std::vector<int16_t> Params; // from P1; none: the sample spell's
    int Target;
    std::function<void(TSpellSight&)> Before;
    std::function<void(const TSpellSight&)> Check;
};

void PrintTo(const TValueCase& c, std::ostream* out) {
    *out << "spell " << c.Spell;
}

class SpellValues : public BattleSpell, public ::testing::WithParamInterface<TValueCase> {};

// Worked out from the rules with the caster at level 5 (L) against the plain fighter
// (attack 20, counterattack 10, defence 10), from the sample parameters or those given.
TEST_P(SpellValues, ChangeTheUnitsAsWorkedOut) {
    const TValueCase& c = GetParam();
    for (size_t k = 0; k < c.Params.size(); ++k)
        Spell(c.Spell).Params[k] = c.Params[k];
    Unit(3).AddHitPoints(-40);
    Unit(3).AddMana(-20);
    TSpellSight sight{Unit(0), Unit(3), Unit(4), {}};
    if (c.Before)
        c.Before(sight);
    sight.State = Base::RandomSeed;
    Cast(c.Spell, c.Target);
    c.Check(sight);
}

const auto Wounded = [](TSpellSight& s) { s.Caster.AddHitPoints(-40); };
const auto Tired = [](TSpellSight& s) { s.Target.AddActionPoints(-10); };

INSTANTIATE_TEST_SUITE_P(
    Table, SpellValues,
    ::testing::Values(
        // Attack + (5 x 50 % + 2); morale + 5 x 300 %.
        TValueCase{67,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ATTACK), 24);
                       EXPECT_EQ(s.Target.Effective.Morale(), 65);
                   }},
        // Action points, value and base, + (5 x 100 % + 6) for one turn.
        TValueCase{68,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 31);
                       EXPECT_EQ(s.Target.Effective.Base(ACTIONPOINTS), 31);
                       EXPECT_EQ(EffectOf(s.Target, 68)->Duration, 1);
                   }},
        TValueCase{71,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) { EXPECT_EQ(s.Target.Effective.Morale(), 65); }},
        // (8 - 5) x 20 x 10 % - 20 = -14.
        TValueCase{72,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) { EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 6); }},
        // The living are spared: no roll, no change.
        TValueCase{74,
                   {100, 100, 5, 7},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60);
                       EXPECT_EQ(Value(s.Caster, MANA), 30);
                   }},
        // The undead: 5 x 100 % rolled against level 1 x 100 %; hit points + 5 of
        // damage, the caster's mana becomes 7.
        TValueCase{74,
                   {100, 100, 5, 7},
                   3,
                   [](TSpellSight& s) { s.Target.CreatureType = 4; },
                   [](const TSpellSight& s) {
                       Base::TRandomSeed roll = s.State;
                       ASSERT_TRUE(RolledContest(roll, 5, 1));
                       EXPECT_TRUE(s.Target.IsDead());
                       EXPECT_EQ(Value(s.Caster, MANA), 7);
                   }},
        TValueCase{75,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_TRUE(s.Target.IsImmuneToSpell(65));
                       EXPECT_EQ(Value(s.Target, DEFENCE), 10);
                   }},
        // The living: random(5 x 200 %) + 5.
        TValueCase{77,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 10) + 5));
                   }},
        // The undead: random(5 x 300 %) + 8.
        TValueCase{77,
                   {},
                   3,
                   [](TSpellSight& s) { s.Target.CreatureType = 4; },
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 15) + 8));
                   }},
        // random(5 x 200 %) + 5 x 100 % + 6; defence - 5 x 50 %.
        TValueCase{81,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 10) + 11));
                       EXPECT_EQ(Value(s.Target, DEFENCE), 8);
                   }},
        // 5 x 1200 % - 10 x 50 % = 55; defence to 70 %, action points to 50 %.
        TValueCase{82,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 5);
                       EXPECT_EQ(Value(s.Target, DEFENCE), 7);
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 10);
                   }},
        // Defence 10 x 700 % = 70 outweighs 5 x 1200 %: no damage.
        TValueCase{82,
                   {1200, 700, 70, 50},
                   3,
                   {},
                   [](const TSpellSight& s) { EXPECT_EQ(Value(s.Target, HITPOINTS), 60); }},
        // random(5 x 200 %) + 5 x 100 % + 4; counterattack - 5 x 50 %.
        TValueCase{83,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 10) + 9));
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 8);
                   }},
        // 5 x 300 % = 15 drained to the wounded caster; morale - 5 x 100 %; attack and
        // counterattack - 5 x 50 %.
        TValueCase{84,
                   {},
                   3,
                   Wounded,
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 45);
                       EXPECT_EQ(Value(s.Caster, HITPOINTS), 75);
                       EXPECT_EQ(s.Target.Effective.Morale(), 45);
                       EXPECT_EQ(Value(s.Target, ATTACK), 18);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 8);
                   }},
        // Defence + (5 x 30 % + 3); attack and counterattack - (5 x 40 % + 1).
        TValueCase{90,
                   {3, 30, 1, 40},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, DEFENCE), 14);
                       EXPECT_EQ(Value(s.Target, ATTACK), 17);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 7);
                   }},
        // Morale - 5 x 200 %; attack - (5 x 20 % + 1), counterattack - (5 x 60 % + 1);
        // action points + 5 x 40 % (spent ones: a pool stays within its maximum).
        TValueCase{91,
                   {200, 1, 20, 1, 60, 40},
                   3,
                   Tired,
                   [](const TSpellSight& s) {
                       EXPECT_EQ(s.Target.Effective.Morale(), 40);
                       EXPECT_EQ(Value(s.Target, ATTACK), 18);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 6);
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 12);
                   }},
        // k1 = 5 x 40 % = 2, k2 = 5 x 20 % = 1: attack (9 - 2) x 20 x 10 %, counterattack
        // (9 - 2) x 10 x 10 %; damage 60 - (9 - 1) x 60 x 10 %.
        TValueCase{92,
                   {100, 100, 9, 40, 20, 10},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ATTACK), 14);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 7);
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 48);
                   }},
        // Action points - 5 x 100 %; damage 5 x 400 %; counterattack - 5 x 50 %.
        TValueCase{93,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 15);
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 40);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 8);
                   }},
        // Morale 50 against 30: the target takes (1 x 100 %) x 20 x 20 %.
        TValueCase{95,
                   {},
                   3,
                   [](TSpellSight& s) { s.Target.ChangeMorale(-20); },
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 56);
                       EXPECT_EQ(Value(s.Caster, HITPOINTS), 100);
                   }},
        // Morale 50 against 80: the caster takes (5 x 100 %) x 30 x 20 %.
        TValueCase{95,
                   {},
                   3,
                   [](TSpellSight& s) { s.Target.ChangeMorale(30); },
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60);
                       EXPECT_EQ(Value(s.Caster, HITPOINTS), 70);
                   }},
        // The caster's 20 action points: hit points + 20 x 50 %, mana + 20 x 25 %,
        // its own action points := 3.
        TValueCase{96,
                   {50, 25, 3},
                   0,
                   [](TSpellSight& s) {
                       s.Caster.AddHitPoints(-40);
                       s.Caster.AddMana(-20);
                   },
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Caster, HITPOINTS), 70);
                       EXPECT_EQ(Value(s.Caster, MANA), 15);
                       EXPECT_EQ(Value(s.Caster, ACTIONPOINTS), 3);
                   }},
        TValueCase{100,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_TRUE(s.Target.HasEffect(ekAttacksSelf));
                       EXPECT_EQ(Value(s.Target, ATTACK), 20);
                   }},
        // Morale + (the caster's 50 - 40).
        TValueCase{101,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) { EXPECT_EQ(s.Target.Effective.Morale(), 60); }},
        // Action points, value and base, + (5 x 50 % + 4), for the battle.
        TValueCase{102,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 26);
                       EXPECT_EQ(s.Target.Effective.Base(ACTIONPOINTS), 26);
                       EXPECT_EQ(EffectOf(s.Target, 102)->Duration, 0);
                   }},
        // Attack + 3, counterattack + 3, action points + 4; hit points to 90 %, morale
        // to 150 %.
        TValueCase{103,
                   {},
                   3,
                   Tired,
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ATTACK), 23);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 13);
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 14);
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 54);
                       EXPECT_EQ(s.Target.Effective.Morale(), 75);
                   }},
        // Whole hundreds first: 3 x 20 + (55 / 10 - 5) rolled, against 1 x 10 x 150 %.
        TValueCase{104,
                   {399, 199},
                   3,
                   [](TSpellSight& s) { s.Target.DefenceBonus = 50; },
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRoll(s, 60) - 15));
                   }},
        // 2 x 20 rolled against 10; on a hit defence - 5 x 50 %.
        TValueCase{105,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRoll(s, 40) - 10));
                       EXPECT_EQ(Value(s.Target, DEFENCE), 8);
                   }},
        // No whole hundred of attack: 0 + 0 rolled never passes defence 10.
        TValueCase{105,
                   {99, 100, 50},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60);
                       EXPECT_EQ(Value(s.Target, DEFENCE), 10);
                   }},
        // On a hit attack (9 - 5 x 50 %) x 20 / 10, counterattack (9 - 2) x 10 / 10.
        TValueCase{106,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRoll(s, 40) - 10));
                       EXPECT_EQ(Value(s.Target, ATTACK), 14);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 7);
                   }},
        // Everyone but the caster stops; the caster's mana is gone.
        TValueCase{108,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, ACTIONPOINTS), 0);
                       EXPECT_EQ(Value(s.Other, ACTIONPOINTS), 0);
                       EXPECT_EQ(Value(s.Caster, ACTIONPOINTS), 20);
                       EXPECT_EQ(Value(s.Caster, MANA), 0);
                   }},
        TValueCase{110,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(s.Target.Effective.Morale(), 60);
                       EXPECT_EQ(Value(s.Target, ATTACK), 21);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 11);
                   }},
        TValueCase{111,
                   {10, 3, 3, 2, 7},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(s.Target.Effective.Morale(), 40);
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 53);
                       EXPECT_EQ(Value(s.Target, ATTACK), 23);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 13);
                       EXPECT_EQ(Value(s.Target, DEFENCE), 12);
                   }},
        TValueCase{113,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_NE(EffectOf(s.Target, 113), nullptr);
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60);
                   }},
        // The target's own values back at its level's: full hit points and mana.
        TValueCase{114,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 100);
                       EXPECT_EQ(Value(s.Target, MANA), 30);
                       EXPECT_EQ(Value(s.Caster, MANA), 0);
                   }},
        // + 5 x 500 %.
        TValueCase{118,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) { EXPECT_EQ(Value(s.Target, HITPOINTS), 85); }},
        TValueCase{120,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60);
                       EXPECT_EQ(s.Target.Effects.Count(), 0);
                   }},
        // random(5 x 200 %) + 5 x 100 % + 4; attack and counterattack - 5 x 25 %.
        TValueCase{121,
                   {},
                   3,
                   {},
                   [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 10) + 9));
                       EXPECT_EQ(Value(s.Target, ATTACK), 19);
                       EXPECT_EQ(Value(s.Target, COUNTERATTACK), 9);
                   }},
        // random(5 x 150 %) + 5 x 150 % + 4.
        TValueCase{124, {}, 3, {}, [](const TSpellSight& s) {
                       EXPECT_EQ(Value(s.Target, HITPOINTS), 60 - (FirstRandom(s, 7) + 11));
                   }}));

TEST_F(BattleSpell, ADivisorOfZeroLeavesTheActionPointsAlone) {
    Spell(116).Params[2] = 10; // L x 10 % = 0 at level 5
    Cast(116);
    EXPECT_EQ(Stat(3, ACTIONPOINTS), 20);
    EXPECT_EQ(Stat(3, DEFENCE), 8);
    Unit(0).Own.Level() = 0;
    Unit(0).RecalculateStats(true);
    Cast(80); // attack x P3 / (L x 100) with L = 0
    EXPECT_GE(Stat(3, ATTACK), 0);
}

TEST_F(BattleSpell, SpellDamageEarnsExperienceUnlessTheCasterStrikesItself) {
    Data.SetConstant(Data2::gcExperiencePerDamageDealt, 2);
    const int experience = Unit(0).Own.Experiences();
    Cast(69); // damage L x 300 % + 6 = 21
    EXPECT_EQ(Stat(3, HITPOINTS), 79);
    // 12 for casting and 2 x 21 for the damage, each x spell level 3 / caster level 5.
    EXPECT_EQ(Unit(0).Own.Experiences() - experience, 12 * 3 / 5 + 42 * 3 / 5);

    auto turned = std::make_unique<TAfterEffect>();
    turned->Kind = ekAttacksSelf;
    Unit(0).AddEffect(std::move(turned));
    const int before = Unit(0).Own.Experiences();
    Cast(69);
    EXPECT_EQ(Stat(3, HITPOINTS), 79);
    EXPECT_EQ(Stat(0, HITPOINTS), 79);
    EXPECT_EQ(Unit(0).Own.Experiences() - before, 12 * 3 / 5);
}

TEST_F(BattleSpell, RandomDamageStaysWithinItsRange) {
    for (int i = 0; i < 20; ++i) {
        const int before = Stat(3, HITPOINTS);
        Cast(78); // random(L x 150 %) + L x 150 % + 3: 10 to 16
        const int dealt = before - Stat(3, HITPOINTS);
        ASSERT_GE(dealt, 10);
        ASSERT_LE(dealt, 16);
        Unit(3).AddHitPoints(100);
    }
}

TEST_F(BattleSpell, KillingASpellTargetRewardsTheCaster) {
    Unit(3).Own.Words[swSpare] = 30;    // kill reward base
    Unit(3).Own.Words[swSpare + 1] = 4; // per level
    Unit(3).RecalculateStats(true);
    const int experience = Unit(0).Own.Experiences();
    const int morale = Unit(0).Effective.Morale();
    Cast(123);
    EXPECT_TRUE(Unit(3).IsDead());
    EXPECT_EQ(Unit(0).Effective.Value(MANA), 0);
    // 32 for casting at spell level 8, then 30 + 4 x 0 at the victim's level 1, over level 5.
    EXPECT_EQ(Unit(0).Own.Experiences() - experience, 32 * 8 / 5 + 30 * 1 / 5);
    EXPECT_GT(Unit(0).Effective.Morale(), morale);
}

TEST_F(BattleSpell, ATransformationLastsForTheBattleAndNotBeyondASimulatedRound) {
    Spell(87).Params[2] = Brute;
    const Data2::TUnitPrototype* plain = Unit(3).Prototype;
    Battle.SnapshotStats();
    Cast(87);
    EXPECT_EQ(Unit(3).Prototype->ID, Brute);
    EXPECT_EQ(Stat(3, ATTACK), 1000);
    Battle.RestoreStats();
    EXPECT_EQ(Unit(3).Prototype, plain);
    EXPECT_EQ(Unit(3).SavedPrototype, nullptr);
    EXPECT_EQ(Stat(3, ATTACK), 20);

    Cast(87);
    EXPECT_EQ(Unit(3).SavedPrototype, plain);
    Battle.RemoveBattleEffects();
    EXPECT_EQ(Unit(3).Prototype, plain);
    EXPECT_EQ(Stat(3, ATTACK), 20);
}

// The plan search restores every unit after each of thousands of simulated rounds,
// and only recomputes those a round changed: whatever a round changed, and however
// the rounds follow one another, each ends with the units as they were.
TEST_F(BattleSpell, EverySimulatedRoundEndsWithTheUnitsAsTheyWere) {
    struct TRound {
        const char* What;
        std::function<void()> Change;
    };
    const std::vector<TRound> rounds = {
        {"nothing", [] {}},
        {"an effect", [&] { Cast(66); }},
        {"a blow, which spends effective action points only",
         [&] { Unit(0).SimulateAttack(Unit(3)); }},
        {"own hit points", [&] { Unit(3).AddHitPoints(-30); }},
        {"a transformation",
         [&] {
             Spell(87).Params[2] = Brute;
             Cast(87);
         }},
    };
    const auto bytes = [](const TUnitStats& stats) {
        const auto* first = reinterpret_cast<const uint8_t*>(&stats);
        return std::vector<uint8_t>(first, first + sizeof stats);
    };
    std::vector<std::vector<uint8_t>> own, effective;
    for (const int slot : {0, 3, 4}) {
        own.push_back(bytes(Unit(slot).Own));
        effective.push_back(bytes(Unit(slot).Effective));
    }
    for (const TRound& changed : rounds)
        for (const TRound& then : rounds)
            for (const TRound* round : {&changed, &then, &changed}) {
                SCOPED_TRACE(std::string(changed.What) + ", then " + then.What);
                Battle.SnapshotStats();
                round->Change();
                Battle.RestoreStats();
                int k = 0;
                for (const int slot : {0, 3, 4}) {
                    EXPECT_EQ(bytes(Unit(slot).Own), own[size_t(k)]) << slot;
                    EXPECT_EQ(bytes(Unit(slot).Effective), effective[size_t(k)]) << slot;
                    EXPECT_EQ(Unit(slot).Effects.Count(), 0) << slot;
                    EXPECT_EQ(Unit(slot).Prototype->ID, PlainFighter) << slot;
                    ++k;
                }
            }
}

// A restore may take the last one's result again instead of recomputing, but only while
// the units start their rounds as they started the last: a unit changed between rounds
// comes back as the later round found it.
TEST_F(BattleSpell, ARoundEndsWithTheUnitsAsThatRoundFoundThem) {
    const auto round = [&] {
        Battle.SnapshotStats();
        Cast(66);
        Unit(3).AddHitPoints(-30);
        Battle.RestoreStats();
    };
    round();
    round();
    Unit(3).AddHitPoints(-12); // between rounds, as a real blow would
    const TUnitStats own = Unit(3).Own;
    const TUnitStats effective = Unit(3).Effective;
    round();
    round();
    EXPECT_EQ(std::memcmp(&Unit(3).Own, &own, sizeof own), 0);
    EXPECT_EQ(std::memcmp(&Unit(3).Effective, &effective, sizeof effective), 0);
    EXPECT_LT(Unit(3).Effective.Value(HITPOINTS), Unit(4).Effective.Value(HITPOINTS));
}

TEST_F(BattleSpell, CommandSpellsRedirectOrStopBlows) {
    Battle.SetAttackCommand(3, 0);
    Battle.SetAttackCommand(4, 0);
    Cast(94); // deep sleep: the target's blow at the caster stops
    EXPECT_EQ(Battle.Slots[3].Command, bcNone);
    Battle.SetAttackCommand(3, 0);
    Add(Attackers);
    Battle.SetGroups(&Attackers, &Defenders);
    Battle.Slots[0] = {1, bcCastSpell, 88, 1};
    Battle.ApplyBattleSpell(0, nullptr); // slot 1 becomes the decoy
    EXPECT_EQ(Battle.Slots[3].TargetSlot, 1);
    EXPECT_EQ(Battle.Slots[4].TargetSlot, 1);
    // Discord needs the caster's morale above the target's (P3 = P4 = 1): 50 is not.
    Cast(122);
    EXPECT_EQ(Battle.Slots[3].TargetSlot, 1);
    Unit(0).ChangeMorale(30);
    Cast(122); // slot 3's only live friend is slot 4
    EXPECT_EQ(Battle.Slots[3].Command, bcAttack);
    EXPECT_EQ(Battle.Slots[3].TargetSlot, 4);
    Unit(4).TakeDamage(1000);
    Cast(122);
    EXPECT_EQ(Battle.Slots[3].Command, bcNone);
}

TEST_F(BattleSpell, CopiesOfTheCasterAreRegisteredAndLeaveWithTheBattle) {
    const int registered = Registry.Count();
    Cast(125, 0);
    ASSERT_EQ(Attackers.UnitCount(), 3);
    EXPECT_EQ(Registry.Count(), registered + 2);
    EXPECT_EQ(Battle.Slots[1].Occupied, 1);
    EXPECT_EQ(Battle.Slots[2].Occupied, 1);
    for (const int slot : {1, 2}) {
        EXPECT_NE(Unit(slot).ID, 0u);
        EXPECT_NE(Unit(slot).ID, Unit(0).ID);
        EXPECT_EQ(Unit(slot).Prototype, Unit(0).Prototype);
        EXPECT_EQ(Unit(slot).IsHero, 0);
        EXPECT_TRUE(Unit(slot).HasEffect(ekBattleCopy));
        EXPECT_TRUE(Registry.Holds(&Unit(slot)));
    }
    EXPECT_NE(Unit(1).ID, Unit(2).ID);
    Battle.RemoveBattleEffects();
    EXPECT_EQ(Attackers.UnitCount(), 1);
    EXPECT_EQ(Registry.Count(), registered);
    EXPECT_EQ(Battle.Slots[1].Occupied, 0);
}

TEST_F(BattleSpell, WithoutARegistryNoCopyIsMade) {
    Battle.Registry = nullptr;
    Cast(125, 0);
    EXPECT_EQ(Attackers.UnitCount(), 1);
}

TEST_F(BattleSpell, ContestsWithoutAValueNeverFailUnlessTheTargetIsImmune) {
    Battle.Slots[0] = {1, bcCastSpell, 65, 3};
    EXPECT_TRUE(Battle.RollSpellSuccess(0, nullptr, false, 0, 0));
    auto shield = std::make_unique<TAfterEffect>();
    shield->Kind = 75;
    Unit(3).AddEffect(std::move(shield));
    EXPECT_FALSE(Battle.RollSpellSuccess(0, nullptr, false, 0, 0));
    // Expected contests: level 5 x 100 % against level 1 x 100 % holds; 1 against 5 not.
    Battle.Slots[0] = {1, bcCastSpell, 85, 4};
    EXPECT_TRUE(Battle.RollSpellSuccess(0, nullptr, true, 0, 0));
    Battle.Slots[3] = {1, bcCastSpell, 85, 0};
    EXPECT_FALSE(Battle.RollSpellSuccess(3, nullptr, true, 0, 0));
    // Creature types: turning undead fails against people.
    Battle.Slots[0] = {1, bcCastSpell, 118, 4};
    EXPECT_FALSE(Battle.RollSpellSuccess(0, nullptr, true, 0, 0));
}

// The plan search leaves out the casts after a failed one of its side when none still to
// come may draw, so a spell said to draw nothing must leave the random state alone, at a
// friend or a foe, living or undead (some spells draw against the undead only).
TEST_F(BattleSpell, SpellsThatMayNotDrawLeaveTheRandomStateAlone) {
    for (const int type : {1, 4})
        for (int id = FirstBattleSpell; id <= LastBattleSpell; ++id) {
            const Data2::TSpellPrototype* spell = Battle.FindSpell(id);
            if (!spell || TBattle::SpellMayDraw(*spell))
                continue;
            for (const int target : {0, 3}) {
                Unit(target).CreatureType = type;
                Unit(target).ClearEffects();
                Unit(target).AddHitPoints(100);
                const Base::TRandomSeed before = *Battle.Random;
                Cast(id, target);
                EXPECT_TRUE(Battle.Random->Low == before.Low && Battle.Random->High == before.High)
                    << "spell " << id << " at slot " << target << ", creature type " << type;
            }
        }
}

// Casting order: phases 1, 3, 2; in a phase attackers before defenders.
class SpellRounds : public TBattleTest {
protected:
    void SetUp() override {
        Add(Attackers, PlainFighter, 8);
        Start(1, 2);
    }
};

TEST_F(SpellRounds, AManaBurnInTheSamePhaseGoesFirstForTheAttackers) {
    Learn(0, 85);
    Learn(3, 104);
    Battle.SetSpellCommand(0, 85, 3);  // phase 2
    Battle.SetSpellCommand(3, 104, 0); // phase 2: no mana left when its turn comes
    const TSpellRound round = Battle.CastSpells(false);
    EXPECT_EQ(round.AttackerMana, 8);
    EXPECT_EQ(round.DefenderMana, 0);
    EXPECT_EQ(Unit(3).Effective.Value(MANA), 0);
}

TEST_F(SpellRounds, AnEarlierPhaseOfTheDefendersGoesBeforeTheAttackers) {
    Spell(104).Phase = 1;
    Learn(0, 85);
    Learn(3, 104);
    Battle.SetSpellCommand(0, 85, 3);
    Battle.SetSpellCommand(3, 104, 0);
    const TSpellRound round = Battle.CastSpells(false);
    EXPECT_EQ(round.AttackerMana, 8);
    EXPECT_EQ(round.DefenderMana, 4);
}

TEST_F(SpellRounds, ASpellOfAnyPhaseAndLevelIsCastOnceInTheFirstPass) {
    Spell(65).Phase = 0;
    Spell(65).MinLevel = 0;
    Learn(0, 65);
    Battle.SetSpellCommand(0, 65, 0);
    Unit(0).AddHitPoints(-50);
    const TSpellRound round = Battle.CastSpells(false);
    EXPECT_EQ(round.AttackerMana, 4);
    EXPECT_EQ(Unit(0).Effective.Value(MANA), 26);
    EXPECT_EQ(Unit(0).Effective.Value(ACTIONPOINTS), 16);
    EXPECT_TRUE(Battle.SpellMatchesPhase(0, &Spell(65), 1, 1));
    EXPECT_TRUE(Battle.SpellMatchesPhase(0, &Spell(65), 8, 2));
    EXPECT_FALSE(Battle.SpellMatchesPhase(0, &Spell(104), 1, 1));
    EXPECT_TRUE(Battle.SpellMatchesPhase(0, &Spell(104), 1, 2));
}

TEST_F(SpellRounds, ASpellAtADeadTargetCostsItsManaAndClearsTheFlag) {
    Learn(0, 104);
    Learn(3, 65);
    Battle.SetSpellCommand(0, 104, 4);
    Battle.SetSpellCommand(3, 65, 3);
    Unit(4).TakeDamage(1000);
    const TSpellRound round = Battle.CastSpells(false);
    EXPECT_EQ(round.AttackerMana, 4);
    EXPECT_FALSE(round.AttackersAllSucceeded);
    EXPECT_TRUE(round.DefendersAllSucceeded);
    EXPECT_EQ(Unit(0).Effective.Value(MANA), 26);
}

} // namespace
} // namespace TestSupport
