// A unit's own and effective statistics: effects, pools, morale, experience, levels,
// the turn's regeneration, spells, skills and immunities.
#include "tests/game/world/UnitFixture.h"

#include "engine/core/Sorting.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace UnitTests {
namespace {

// A record's bytes, so that a failure shows where two records differ.
std::vector<uint8_t> Bytes(const TUnitStats& stats) {
    // The vector spans exactly sizeof stats bytes from the record's address, so two vectors are
    // equal only when the records match byte for byte, and a failed EXPECT_EQ prints both of them.
    const auto* first = reinterpret_cast<const uint8_t*>(&stats);
    return std::vector<uint8_t>(first, first + sizeof stats);
}

// A second prototype starts as a copy of the soldier's statistics set to level 3; the unit made
// from it must take the prototype's name, flags and level, and grow its statistics by the two
// levels above 1.
TEST_F(UnitTest, MadeFromAPrototypeAtItsLevel) {
    // Added second, so it sits at index 1 of the prototype list, which is what the pointer check
    // below expects.
    Data2::TUnitPrototype& veteran = Data.AddUnitPrototype(2, "Veteran");
    veteran.Stats = Data.Global().UnitPrototypes[0].Stats;
    veteran.Stats.Level() = 3;
    veteran.IsHero = 1;
    veteran.CreatureType = -2;
    const auto unit = TestSupport::MakeUnit(2);
    EXPECT_EQ(unit->Prototype, &Data.Global().UnitPrototypes[1]);
    EXPECT_EQ(unit->Name, "Veteran");
    EXPECT_EQ(unit->IsHero, 1);
    EXPECT_EQ(unit->CreatureType, -2); // the 16-bit type widened with its sign
    EXPECT_EQ(unit->ShowWounds, 1);
    EXPECT_EQ(unit->Own.Level(), 3);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 50);     // 30 + 2 * 10
    EXPECT_EQ(unit->Own.Value(COUNTERATTACK), 13); // 12 + (2 / 2) * 1
    // 350 is what level 3 needs on the soldier's curve, where level 2 needs 150; a unit made at a
    // level starts with that level's experience.
    EXPECT_EQ(unit->Own.Experiences(), 350);
    EXPECT_EQ(unit->Own.Morale(), 50);
    // With no effects, the effective record must equal the own one in every byte.
    EXPECT_EQ(std::memcmp(&unit->Own, &unit->Effective, sizeof(TUnitStats)), 0);
    EXPECT_EQ(unit->DisplayName(), "Veteran (3)");
}

// Captions are built every tick without the formatter; they read as it would print them.
TEST_F(UnitTest, DisplayNameReadsAsTheFormattedNameAndLevel) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The length argument keeps the embedded NUL, so the name must be handled by its length and
    // not as a C string; the '%' name checks that nothing in the name is read as a format
    // directive.
    const std::string withNul("Gr\0im", 5);
    for (const std::string& name : {std::string("Soldier"), std::string("100% sure"), withNul})
        for (const int level : {-3, 0, 1, 9, 20, 32767}) {
            unit->Name = name;
            unit->Effective.Level() = int16_t(level);
            // Levels below 1 show the name alone; 32767 is the largest int16_t level.
            const std::string expected =
                level < 1 ? name : ClassLib::Format("%s (%d)", name, level);
            EXPECT_EQ(unit->DisplayName(), expected) << level;
            // Appending to a caption that already holds text checks that AppendDisplayName adds
            // after it and does not replace it.
            std::string caption = "Group:\n";
            unit->AppendDisplayName(caption);
            EXPECT_EQ(caption, "Group:\n" + expected);
        }
}

TEST_F(UnitTest, NewestEffectOfASpellKindCountsOnce) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The soldier's own attack is 20, and each AttackEffect adds its second argument to it under
    // the kind given first.
    unit->AddEffect(AttackEffect(5, 3));
    unit->AddEffect(AttackEffect(5, 7)); // same spell: replaces the older one's +3
    // 20 own attack plus only the newer +7 of kind 5.
    EXPECT_EQ(unit->Effective.Value(ATTACK), 27);
    unit->AddEffect(AttackEffect(ekSkillBase + 1, 1));
    unit->AddEffect(AttackEffect(ekSkillBase + 2, 2)); // two skills: both count
    unit->AddEffect(AttackEffect(0, 10));
    unit->AddEffect(AttackEffect(0, 10)); // kind 0 is no spell: both count
    EXPECT_EQ(unit->Effective.Value(ATTACK), 20 + 7 + 1 + 2 + 10 + 10);
    EXPECT_EQ(unit->Own.Value(ATTACK), 20);
    EXPECT_TRUE(unit->HasEffect(5));
    unit->RemoveEffectsOfKind(5);
    EXPECT_FALSE(unit->HasEffect(5));
    // Removing kind 5 takes off its +7: 20 + 1 + 2 + 10 + 10 = 43.
    EXPECT_EQ(unit->Effective.Value(ATTACK), 43);
    unit->ClearEffects();
    // Without effects, the effective record falls back to the own attack of 20.
    EXPECT_EQ(unit->Effective.Value(ATTACK), 20);
}

TEST_F(UnitTest, ClampingKeepsRatingsAndMoraleInRangeAndPoolsUnderTheirMaximum) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Deltas of -50 attack and +80 morale take the effective values to -30 and 130 before any
    // clamp; the -4 on sight would also take it below 0.
    unit->AddEffect(Effect(6, 3, [](TUnitStats& d) {
        d.Value(ATTACK) = -50;
        d.Value(SIGHT) = -4;
        d.Morale() = 80;
    }));
    // With clamping, ratings stop at 0 and morale stops at 100.
    EXPECT_EQ(unit->Effective.Value(ATTACK), 0);
    EXPECT_EQ(unit->Effective.Value(SIGHT), 0);
    EXPECT_EQ(unit->Effective.Morale(), 100);
    // Passing false recomputes without the clamp, which exposes the raw sums 20 - 50 = -30 and 50
    // + 80 = 130.
    unit->RecalculateStats(false);
    EXPECT_EQ(unit->Effective.Value(ATTACK), -30);
    EXPECT_EQ(unit->Effective.Morale(), 130);

    // More hit points than the maximum once an effect that raised it ends: the own
    // record gives up the excess.
    unit->ClearEffects();
    // Raising the hit-point base by 10 lifts the maximum from 30 to 40.
    unit->AddEffect(Effect(7, 3, [](TUnitStats& d) { d.Base(HITPOINTS) = 10; }));
    // A direct write to the own record, so a recompute follows to bring the unit back in step.
    unit->Own.Value(HITPOINTS) = 38;
    unit->RecalculateStats(true);
    EXPECT_EQ(unit->Effective.Value(HITPOINTS), 38); // maximum 40
    // Once the maximum falls back to 30, the own hit points are cut from 38 to 30 and not left
    // above it.
    unit->RemoveEffectsOfKind(7);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 30);
    EXPECT_EQ(unit->Effective.Value(HITPOINTS), 30);
}

TEST_F(UnitTest, FixedMoraleCreatures) {
    // Set before the unit is made, so the unit starts with creature type 4.
    Data.Global().UnitPrototypes[0].CreatureType = 4;
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The default morale changes after the unit exists; the fixed-morale unit then reports 42,
    // whatever change or effect is applied.
    Data.SetConstant(Data2::gcDefaultMorale, 42);
    unit->ChangeMorale(-30);
    EXPECT_EQ(unit->Effective.Morale(), 42);
    unit->AddEffect(Effect(3, 2, [](TUnitStats& d) { d.Morale() = 20; }));
    EXPECT_EQ(unit->Effective.Morale(), 42);
}

TEST_F(UnitTest, PoolGainsStopAtTheMaximumAndLossesCountInFull) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Losses count in full: 30 - 12 = 18.
    unit->AddHitPoints(-12);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 18);
    unit->AddHitPoints(5);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 23);
    unit->AddHitPoints(100); // only the 7 up to 30
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 30);
    unit->AddMana(-25); // beyond what is there: the pool shows 0, the own record owes 5
    EXPECT_EQ(unit->Own.Value(MANA), -5);
    EXPECT_EQ(unit->Effective.Value(MANA), 0);
    unit->AddMana(4); // room up to 20 counts from the effective 0
    EXPECT_EQ(unit->Own.Value(MANA), -1);
    unit->AddActionPoints(-4);
    unit->AddActionPoints(9);
    // 10 - 4 = 6, then +9 stops at the maximum of 10.
    EXPECT_EQ(unit->Effective.Value(ACTIONPOINTS), 10);
}

TEST_F(UnitTest, MoraleStaysWithinItsLimits) {
    struct TCase {
        int16_t Morale;
        int32_t Change;
        int16_t Result;
    };
    // Each case starts a fresh unit at the given morale; the last uses the smallest int32_t
    // change, so the sum must reach 0 without overflowing.
    const TCase cases[] = {{50, 10, 60}, {50, 70, 100}, {50, -80, 0},
                           {0, -5, 0},   {100, 1, 100}, {30, -2147483647 - 1, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Morale << " + " << c.Change);
        const auto unit = TestSupport::MakeUnit(SoldierID);
        // The own record is written directly, so a recompute brings the effective record in step
        // before the change.
        unit->Own.Morale() = c.Morale;
        unit->RecalculateStats(true);
        unit->ChangeMorale(c.Change);
        EXPECT_EQ(unit->Own.Morale(), c.Result);
        EXPECT_EQ(unit->Effective.Morale(), c.Result);
    }
}

TEST_F(UnitTest, ExperienceGainsAndLevels) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    unit->AddHitPoints(-10);      // 20 of 30
    unit->GainExperience(100, 1); // 100 / level 1
    EXPECT_EQ(unit->Own.Experiences(), 100);
    EXPECT_EQ(unit->Own.Level(), 1);
    // Still below the 150 that level 2 needs, so no level-up is marked.
    EXPECT_EQ(unit->LevelledUp, 0);
    unit->GainExperience(125, 2); // 250: two levels at once (350 reached)
    EXPECT_EQ(unit->Own.Experiences(), 350);
    EXPECT_EQ(unit->Own.Level(), 3);
    // LevelledUp reads 1 after this gain, even though it crossed two levels.
    EXPECT_EQ(unit->LevelledUp, 1);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 40);     // 20 + (50 - 30)
    EXPECT_EQ(unit->Own.Value(MANA), 28);          // 20 + (28 - 20)
    EXPECT_EQ(unit->Own.Value(ATTACK), 24);        // 20 + 2 * 2
    EXPECT_EQ(unit->Own.Value(COUNTERATTACK), 13); // 12 + (2 / 2)
    EXPECT_EQ(unit->Own.Value(DEFENCE), 12);
    EXPECT_EQ(unit->Own.Value(MORALEREGENERATE), 5); // keeps its value, not 7
    EXPECT_EQ(unit->DisplayName(), "Soldier (3)");

    unit->GainExperience(25, 6); // 150 / level 3 = 50: 400, still level 3
    EXPECT_EQ(unit->Own.Experiences(), 400);
    EXPECT_EQ(unit->Own.Level(), 3);
}

// A further gain recomputes the experience or the morale alone; whatever the unit carries,
// it ends exactly as full gains would leave it.
TEST_F(UnitTest, AFurtherGainEndsAsAFullOne) {
    Data.SetConstant(Data2::gcKillMoraleBase, 7);
    struct TCase {
        const char* What;
        std::function<void(TUnit&)> Prepare;
        int32_t First;
        int32_t Second;
    };
    // Each case gives a preparation and then the experience of the first and second gains; 'the
    // second gain levels up' reaches 90 + 60 = 150, level 2's need, and 'the first gain levels up'
    // passes it with 160 alone.
    const std::vector<TCase> cases = {
        {"plain", [](TUnit&) {}, 40, 30},
        {"the second gain levels up", [](TUnit&) {}, 90, 60},
        {"the first gain levels up", [](TUnit&) {}, 160, 10},
        {"effects with experience, one replaced by a newer of its kind",
         [](TUnit& unit) {
             // Two effects of kind 5, where the newer +20 replaces the +32000, while the kind-0
             // effect adds its own 32000 as well.
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Experiences() = 32000; }));
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Experiences() = 20; }));
             unit.AddEffect(Effect(0, 3, [](TUnitStats& d) { d.Experiences() = 32000; }));
         },
         40, 30},
        // The sum saturates, so the next recompute gives up another part of the excess.
        {"the last recompute gave up an excess",
         [](TUnit& unit) {
             // Added straight to the list instead of through AddEffect, so no recompute runs;
             // ForgetRecomputed then marks the unit as out of step with its recompute.
             unit.Effects.Add(
                 Effect(7, 3, [](TUnitStats& d) { d.Value(HITPOINTS) = 32767; }).release());
             unit.ForgetRecomputed();
         },
         40, 30},
        {"dead", [](TUnit& unit) { unit.AddHitPoints(-100); }, 400, 400},
        {"morale effects, saturating",
         [](TUnit& unit) {
             // Morale deltas of 32760 and -32768 sit at the edges of the int16_t range.
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Morale() = 32760; }));
             unit.AddEffect(Effect(0, 3, [](TUnitStats& d) { d.Morale() = -32768; }));
         },
         40, 30},
        {"fixed morale",
         [this](TUnit& unit) {
             Data.Global().UnitPrototypes[0].CreatureType = 4;
             unit.ChangeMorale(-20);
         },
         40, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto full = TestSupport::MakeUnit(SoldierID);
        const auto further = TestSupport::MakeUnit(SoldierID);
        // Both units get the same preparation and a first gain by the full path, so they are
        // identical when the comparison starts.
        for (TUnit* unit : {full.get(), further.get()}) {
            c.Prepare(*unit);
            unit->GainExperience(c.First, 1);
        }
        // A fresh soldier serves as the victim for every kill gain.
        const auto victim = TestSupport::MakeUnit(SoldierID);
        full->GainExperience(c.Second, 1);
        // From here each step uses the full call on one unit and the further call on the other; a
        // second round with factor 2 follows the kill, and the records must then match byte for
        // byte.
        further->GainFurtherExperience(c.Second, 1);
        full->GainMoraleForKill(*victim);
        further->GainFurtherMoraleForKill(*victim);
        full->GainExperience(c.First, 2);
        further->GainFurtherExperience(c.First, 2);
        full->GainMoraleForKill(*victim);
        further->GainFurtherMoraleForKill(*victim);
        EXPECT_EQ(Bytes(further->Own), Bytes(full->Own));
        EXPECT_EQ(Bytes(further->Effective), Bytes(full->Effective));
        EXPECT_EQ(further->LevelledUp, full->LevelledUp);
    }
}

// A blow taken ends in the record a full recompute makes of the unit's own one: the
// quick recompute of morale and hit points misses nothing another word or a clamp holds.
TEST_F(UnitTest, ABlowTakenEndsAsAFullRecomputeWouldLeaveIt) {
    // Nonzero experience per damage and morale loss per damage make each blow change experience
    // and morale as well, and 42 is the morale the fixed-morale case holds.
    Data.SetConstant(Data2::gcExperiencePerDamageTaken, 3);
    Data.SetConstant(Data2::gcMoraleLossPerDamage, 200);
    Data.SetConstant(Data2::gcDefaultMorale, 42);
    struct TCase {
        const char* What;
        std::function<void(TUnit&)> Prepare;
        int32_t Damage;
    };
    // 'more than it has' takes 500 from 30 hit points; the -15 damage heals a unit at 20 of 30
    // past its maximum.
    const std::vector<TCase> cases = {
        {"plain", [](TUnit&) {}, 7},
        {"more than it has", [](TUnit&) {}, 500},
        {"the experience levels it up", [](TUnit& unit) { unit.GainExperience(240, 1); }, 5},
        {"a heal beyond the maximum", [](TUnit& unit) { unit.AddHitPoints(-10); }, -15},
        {"effects on morale and hit points, saturating and replaced",
         [](TUnit& unit) {
             // Two morale effects of kind 5, where the newer -60 replaces the 32000.
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Morale() = 32000; }));
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Morale() = -60; }));
             // Two kind-0 hit-point effects of -32000 and +32010 net +10, while each alone lies
             // near an int16_t limit.
             unit.AddEffect(Effect(0, 3, [](TUnitStats& d) {
                 d.Value(HITPOINTS) = -32000;
                 d.Morale() = 32767;
             }));
             unit.AddEffect(Effect(0, 3, [](TUnitStats& d) { d.Value(HITPOINTS) = 32010; }));
         },
         6},
        {"fixed morale",
         [this](TUnit& unit) {
             Data.Global().UnitPrototypes[0].CreatureType = 4;
             // A recompute after the prototype changes, so the unit is in step before the blow.
             unit.RecalculateStats(true);
         },
         9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto unit = TestSupport::MakeUnit(SoldierID);
        c.Prepare(*unit);
        const int16_t before = unit->Own.Value(HITPOINTS);
        unit->TakeDamage(c.Damage);
        // Checks that each case's blow really changed the hit points, so the comparison below has
        // something to test.
        EXPECT_NE(unit->Own.Value(HITPOINTS), before);
        const std::vector<uint8_t> own = Bytes(unit->Own);
        const std::vector<uint8_t> effective = Bytes(unit->Effective);
        // A whole recompute from the own record must leave both records exactly as the blow left
        // them.
        unit->RecalculateStats(true);
        EXPECT_EQ(Bytes(unit->Own), own);
        EXPECT_EQ(Bytes(unit->Effective), effective);
    }
}

// A unit in step with its recompute pays a spell and gains experience by recomputing the
// words they change: it ends where a unit recomputed whole ends, still in step.
TEST_F(UnitTest, ACostAndAGainInStepEndAsAWholeRecomputeWouldLeaveThem) {
    Data.SetConstant(Data2::gcDefaultMorale, 42);
    struct TCase {
        const char* What;
        std::function<void(TUnit&)> Prepare;
        int32_t ActionPoints;
        int32_t Mana;
        int32_t Experience;
    };
    // ActionPoints and Mana are the spell's cost and Experience the gain after it; the second case
    // costs more than the pools hold and gains 240, enough for level 2.
    const std::vector<TCase> cases = {
        {"plain", [](TUnit&) {}, 2, 5, 40},
        {"more than it has, and a level gained", [](TUnit&) {}, 500, 500, 240},
        {"effects on the pools and experience, saturating and replaced",
         [](TUnit& unit) {
             // Two mana effects of kind 5, where the newer -3 replaces the 32000.
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Value(MANA) = 32000; }));
             unit.AddEffect(Effect(5, 3, [](TUnitStats& d) { d.Value(MANA) = -3; }));
             unit.AddEffect(Effect(0, 3, [](TUnitStats& d) {
                 d.Value(ACTIONPOINTS) = -32000;
                 d.Experiences() = 32767;
             }));
         },
         1, 4, 30},
        {"fixed morale",
         [this](TUnit& unit) {
             Data.Global().UnitPrototypes[0].CreatureType = 4;
             // Recomputes after the prototype changes, so both units are in step before the cost.
             unit.RecalculateStats(true);
         },
         3, 3, 10},
        {"out of step after a blow's own cost", [](TUnit& unit) { unit.SimulateAttack(unit); }, 1,
         1, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto quick = TestSupport::MakeUnit(SoldierID);
        const auto whole = TestSupport::MakeUnit(SoldierID);
        for (TUnit* unit : {quick.get(), whole.get()})
            c.Prepare(*unit);
        // Forgetting the recompute makes 'whole' recompute everything on its next change, while
        // 'quick' stays in step and takes the quick path.
        whole->ForgetRecomputed();
        for (TUnit* unit : {quick.get(), whole.get()}) {
            unit->PaySpellCost(c.ActionPoints, c.Mana);
            unit->GainExperience(c.Experience, 1);
        }
        EXPECT_EQ(Bytes(quick->Own), Bytes(whole->Own));
        EXPECT_EQ(Bytes(quick->Effective), Bytes(whole->Effective));
        EXPECT_EQ(quick->LevelledUp, whole->LevelledUp);
        // The quick unit must still count as in step, and a whole recompute must not move its
        // effective record.
        EXPECT_TRUE(quick->IsRecomputed());
        const std::vector<uint8_t> effective = Bytes(quick->Effective);
        quick->RecalculateStats(true);
        EXPECT_EQ(Bytes(quick->Effective), effective);
    }
}

// A record written from outside without a recompute or ForgetRecomputed would leave the
// unit's quick recomputes wrong; builds with checks stop there rather than play on.
TEST_F(UnitTest, AnOutsideWriteLeftUnsaidStopsABuildWithChecks) {
#ifdef NDEBUG
    // The death test below depends on the checks that NDEBUG removes.
    GTEST_SKIP() << "built without checks";
#else
    // The threadsafe style runs the death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Written without a recompute or ForgetRecomputed, so GainExperience finds the records out of
    // step and must abort with this message.
    unit->Own.Base(HITPOINTS) = 0;
    EXPECT_DEATH(unit->GainExperience(10, 1), "not what a recompute makes of them");
#endif
}

TEST_F(UnitTest, TheScenarioMaximumLevelCapsExperience) {
    TestSupport::TTestPlayer player;
    player.MaximumLevel = 2;
    TestSupport::TTestOwner group;
    group.Player = &player;
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The unit joins a group whose player caps the level at 2.
    group.Add(*unit);
    // 1000 would pass level 3's 350; the cap holds experience at level 2's 150.
    unit->GainExperience(1000, 1);
    EXPECT_EQ(unit->Own.Experiences(), 150); // what level 2 needs
    EXPECT_EQ(unit->Own.Level(), 2);
    // Experience already beyond the cap is kept.
    unit->Own.Experiences() = 500;
    // The direct write needs ForgetRecomputed, or builds with checks would stop at the out-of-step
    // check.
    unit->ForgetRecomputed();
    unit->GainExperience(10, 1);
    EXPECT_EQ(unit->Own.Experiences(), 500);
}

TEST_F(UnitTest, ExperienceSticksAtTheWordsEnd) {
    // A flat curve where each level needs 2000 more: level 17 needs 32000, and level 18 would need
    // 34000, beyond what an int16_t holds.
    Data.Global().UnitPrototypes[0].Stats.ExperienceBase() = 2000;
    Data.Global().UnitPrototypes[0].Stats.ExperienceDelta() = 0;
    const auto unit = TestSupport::MakeUnit(SoldierID);
    unit->Own.Experiences() = 32000;
    unit->Own.Level() = 17; // level 17 needs 32000, level 18 34000
    unit->RecalculateStats(true);
    // 1000 * 17 / 17 = 1000 would make 33000; experience saturates at 32767, and level 18 stays
    // out of reach.
    unit->GainExperience(1000, 17);
    EXPECT_EQ(unit->Own.Experiences(), 32767);
    EXPECT_EQ(unit->Own.Level(), 17);
}

TEST_F(UnitTest, ExperienceAtLevelZeroTakesTheFormulasLimit) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The effect lowers the level by 1, from 1 to 0, the level the experience formula divides by.
    unit->AddEffect(Effect(9, 3, [](TUnitStats& d) { d.Level() = -1; }));
    ASSERT_EQ(unit->Effective.Level(), 0);
    // Below level 1 the name shows without a level.
    EXPECT_EQ(unit->DisplayName(), "Soldier");
    unit->GainExperience(0, 1); // 0 / 0 tends to 0
    EXPECT_EQ(unit->Own.Experiences(), 0);
    unit->GainExperience(-10, 1); // -10 / level toward 0 falls without bound
    // -32768 is the int16_t minimum.
    EXPECT_EQ(unit->Own.Experiences(), -32768);
    unit->GainExperience(10, 1);
    unit->GainExperience(10, 1); // and rises without bound
    EXPECT_EQ(unit->Own.Experiences(), 32767);
}

TEST_F(UnitTest, TheDeadNeitherLevelNorAct) {
    // From here on, acting needs at least 4 action points.
    Data.SetConstant(Data2::gcLeastActionPoints, 4);
    const auto unit = TestSupport::MakeUnit(SoldierID);
    EXPECT_TRUE(unit->CanAct());
    // CanEnter accepts a cost up to the 10 action points the unit holds.
    EXPECT_TRUE(unit->CanEnter(10));
    EXPECT_FALSE(unit->CanEnter(11));
    unit->AddActionPoints(-7);
    EXPECT_FALSE(unit->CanAct()); // 3 left, 4 needed
    // All 30 hit points are lost.
    unit->AddHitPoints(-30);
    EXPECT_TRUE(unit->IsDead());
    unit->Own.Experiences() = 1000;
    unit->RecalculateStats(true);
    // Even with 1000 experience, far past level 2's 150, a dead unit cannot level up, and it
    // cannot enter even at a cost of 0.
    EXPECT_FALSE(unit->CanLevelUp());
    EXPECT_FALSE(unit->CanEnter(0));
}

// Whether a unit can level up is asked after every blow; the answer must be the one the
// search of all levels gives, for curves that rise, stay flat or fall, at every level.
TEST_F(UnitTest, CanLevelUpAgreesWithTheLevelTheExperienceReaches) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Curves as base and delta pairs: rising, all zero, flat, rising from 0, starting negative,
    // and falling.
    const int16_t curves[][2] = {{100, 50}, {0, 0}, {100, 0}, {0, 30}, {-40, 10}, {200, -15}};
    for (const auto& curve : curves)
        for (const int level : {-1, 0, 1, 2, 7, 8, 19, 20, 25})
            for (const int experience : {-500, 0, 99, 100, 101, 149, 150, 2000, 9000, 32767}) {
                unit->Own.ExperienceBase() = curve[0];
                unit->Own.ExperienceDelta() = curve[1];
                unit->Own.Level() = int16_t(level);
                // Every listed experience fits an int16_t, so the cast keeps the value the
                // expectation uses.
                unit->Own.Experiences() = int16_t(experience);
                unit->RecalculateStats(true);
                // The expected answer comes from LevelForExperience, the search over all levels,
                // compared with the current level.
                const bool expected = unit->Own.LevelForExperience(experience) > level;
                EXPECT_EQ(unit->CanLevelUp(), expected)
                    << "curve " << curve[0] << "/" << curve[1] << ", level " << level
                    << ", experience " << experience;
            }
}

TEST_F(UnitTest, EffectsExpireWithTheTurns) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // The third argument is the duration: +4 for two turns and +1 for one.
    unit->AddEffect(AttackEffect(5, 4, 2));
    unit->AddEffect(AttackEffect(6, 1, 1));
    unit->NewTurn();
    EXPECT_EQ(unit->Effects.Count(), 1);
    EXPECT_EQ(unit->Effects[0]->Duration, 1);
    // After one turn the one-turn effect is gone and the other has 1 turn left: 20 + 4 = 24.
    EXPECT_EQ(unit->Effective.Value(ATTACK), 24);
    unit->NewTurn();
    EXPECT_EQ(unit->Effects.Count(), 0);
    EXPECT_EQ(unit->Effective.Value(ATTACK), 20);
}

// An effect that raised the maximum ends while the pool is above the new one: the
// excess is taken once, not again as the turn's change.
TEST_F(UnitTest, NewTurnTakesAnExpiredEffectsExcessOnce) {
    TUnitStats& stats = Data.Global().UnitPrototypes[0].Stats;
    // Hit points are set to 30 with no regeneration, so only the expiring effect moves them.
    TestSupport::SetStat(stats, HITPOINTS, 30);
    TestSupport::SetStat(stats, HPREGENERATE, 0);
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Lasts one turn and raises the maximum to 40.
    unit->AddEffect(Effect(7, 1, [](TUnitStats& d) { d.Base(HITPOINTS) = 10; }));
    unit->AddHitPoints(8); // 38 of 40
    ASSERT_EQ(unit->Own.Value(HITPOINTS), 38);
    // The effect expires, and the own hit points fall from 38 to the maximum of 30 and no further
    // for the turn's change.
    unit->NewTurn();
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 30);
    EXPECT_EQ(unit->Effective.Value(HITPOINTS), 30);
}

TEST_F(UnitTest, NewTurnRegenerates) {
    struct TCase {
        const char* Where;
        bool Rested, Owned, City, Camp;
        int16_t HitPoints, Mana; // from 10 of 30 and 5 of 20, by 9 and 8 a turn
    };
    // Full regeneration needs an unspent turn and an owner that is a city or has a pitched camp;
    // otherwise hit points gain 9 / 3 = 3 and mana 8 / 2 = 4.
    const TCase cases[] = {
        {"rested in a pitched camp", true, true, false, true, 19, 13},
        {"rested in a city", true, true, true, false, 19, 13},
        {"moved in a pitched camp", false, true, false, true, 13, 9}, // 9 / 3, 8 / 2
        {"rested, marching", true, true, false, false, 13, 9},
        {"held by nothing", true, false, false, false, 13, 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        TestSupport::TTestOwner owner;
        owner.IsCity = c.City;
        owner.CampPitched = c.Camp;
        const auto unit = TestSupport::MakeUnit(SoldierID);
        if (c.Owned)
            owner.Add(*unit);
        // This leaves 10 of 30 hit points and 5 of 20 mana.
        unit->AddHitPoints(-20);
        unit->AddMana(-15);
        // Spending one action point marks the turn as moved.
        if (!c.Rested)
            unit->AddActionPoints(-1);
        unit->NewTurn();
        EXPECT_EQ(unit->Own.Value(HITPOINTS), c.HitPoints);
        EXPECT_EQ(unit->Own.Value(MANA), c.Mana);
        // Action points are refilled to 10 in every case.
        EXPECT_EQ(unit->Own.Value(ACTIONPOINTS), 10);
    }
    // Never beyond the maximum.
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // 28 of 30 plus a regeneration of 9 stops at 30.
    unit->AddHitPoints(-2);
    unit->NewTurn();
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 30);
}

TEST_F(UnitTest, NewTurnMoraleDriftsTowardTheDefault) {
    const std::pair<int16_t, int16_t> cases[] = {
        {60, 59}, // above 50: one down
        {40, 45}, // below: up by MORALEREGENERATE 5
        {48, 50}, // but not past the default
        {50, 50},
    };
    for (const auto& [morale, after] : cases) {
        const auto unit = TestSupport::MakeUnit(SoldierID);
        // Shifts the default morale of 50 to the case's starting value.
        unit->ChangeMorale(morale - 50);
        unit->NewTurn();
        EXPECT_EQ(unit->Own.Morale(), after) << morale;
    }
}

TEST_F(UnitTest, SpellsAndSkills) {
    // The second argument of AddSpell is the level the spell needs.
    Data.AddSpell(1, 1);
    Data.AddSpell(2, 3).Phase = 2;
    Data2::TSpellPrototype& battleSpell = Data.AddSpell(66, 1); // shares the bit of 2
    battleSpell.ManaCost = 5;
    battleSpell.APCost = 4;
    // The skill's permanent delta adds hit points, enough experience for level 2, its own skill
    // bit and spell 1; its temporary delta adds 6 attack for 2 turns.
    Data2::TSkillPrototype& toughness = Data.AddSkill(3, 1);
    toughness.PermanentDelta.Value(HITPOINTS) = 5;
    toughness.PermanentDelta.Base(HITPOINTS) = 5;
    toughness.PermanentDelta.Experiences() = 150; // enough for level 2
    toughness.PermanentDelta.Skills = MaskBit(3); // the data mark the skill itself
    toughness.PermanentDelta.Spells = MaskBit(1);
    toughness.Duration = 2;
    toughness.TemporaryDelta.Value(ATTACK) = 6;
    const auto unit = TestSupport::MakeUnit(SoldierID);

    EXPECT_FALSE(unit->KnowsSpell(1));
    // Learning 66 sets the bit it shares with spell 2, so both ids read as known and the count is
    // 1.
    unit->LearnSpell(66);
    EXPECT_TRUE(unit->KnowsSpell(2));
    EXPECT_TRUE(unit->KnowsSpell(66));
    EXPECT_EQ(unit->SpellCount(), 1);
    EXPECT_FALSE(unit->HasLevelForSpell(2)); // level 3 needed
    EXPECT_TRUE(unit->HasLevelForSpell(66));
    EXPECT_FALSE(unit->HasLevelForSpell(9)); // no such spell
    EXPECT_FALSE(unit->HasUsableSpell());    // knows 2 (bit), but spell 2 needs level 3

    // Casting needs the bit in both masks, the level, the mana and the action points.
    EXPECT_FALSE(unit->CanCastSpell(battleSpell)); // not learnable
    // Giving the shared bit in LearnableSpells, with a recompute after the direct write, makes 66
    // learnable and castable at level 1.
    unit->Own.LearnableSpells = MaskBit(2);
    unit->RecalculateStats(true);
    EXPECT_TRUE(unit->CanLearnSpell(66));
    EXPECT_TRUE(unit->CanCastSpell(battleSpell));
    unit->AddMana(-16); // 4 left, 5 needed
    EXPECT_FALSE(unit->CanCastSpell(battleSpell));
    // Restores the mana so that only the action points are tested next.
    unit->AddMana(16);
    unit->AddActionPoints(-7); // 3 left, 4 needed
    EXPECT_FALSE(unit->CanCastSpell(battleSpell));

    // No skill 40 was added, so it cannot be learned.
    EXPECT_FALSE(unit->LearnSkill(40));
    // Skill 3 applies its permanent delta to the own record and adds an effect of kind ekSkillBase
    // + 3 that carries the temporary delta.
    EXPECT_TRUE(unit->LearnSkill(3));
    EXPECT_TRUE(unit->HasSkill(3));
    EXPECT_TRUE(unit->KnowsSpell(1));
    EXPECT_TRUE(unit->HasUsableSpell());
    ASSERT_TRUE(unit->HasEffect(ekSkillBase + 3));
    EXPECT_EQ(unit->Effects[0]->Duration, 2);
    EXPECT_EQ(unit->Effects[0]->Icon, nullptr);
    // The gained experience raised the level: ATTACK 22 + 6, HITPOINTS BASE 35, maximum 45.
    EXPECT_EQ(unit->Own.Level(), 2);
    EXPECT_EQ(unit->Effective.Value(ATTACK), 28);
    EXPECT_EQ(unit->Own.Value(HITPOINTS), 45);

    // Spells above the effective level are forgotten from the own record.
    unit->Own.Spells |= MaskBit(2);
    // The level -1 effect takes the effective level from 2 back to 1.
    unit->AddEffect(Effect(8, 2, [](TUnitStats& d) { d.Level() = -1; }));
    unit->ForgetSpellsAboveLevel(); // level 1 now: spell 2 (level 3) goes, 1 stays
    EXPECT_EQ(unit->Own.Spells, MaskBit(1));
    EXPECT_TRUE(unit->HasLevelForSkill(3));
    // Skill 3 needs level 1; skill 4 was never added, so the check fails.
    EXPECT_FALSE(unit->HasLevelForSkill(4));
}

TEST_F(UnitTest, Immunities) {
    // Spells 1 to 4 need levels 2, 4, 6 and 8, spell 3 is a phase 2 spell, and spell 5 is not
    // added.
    Data.AddSpell(1, 2);
    Data.AddSpell(2, 4);
    Data.AddSpell(3, 6).Phase = 2;
    Data.AddSpell(4, 8);
    struct TCase {
        const char* What;
        int Skill;
        int EffectKind;
        bool Immune[5]; // spells 1 (level 2), 2 (4), 3 (6, phase 2), 4 (8), 5 (none)
    };
    const TCase cases[] = {
        {"nothing", 0, 0, {false, false, false, false, false}},
        {"skill 45: below level 3", 45, 0, {true, false, false, false, false}},
        {"skill 46: below level 5", 46, 0, {true, true, false, false, false}},
        {"skill 47: below level 7", 47, 0, {true, true, true, false, false}},
        {"skill 48: all", 48, 0, {true, true, true, true, true}},
        {"effect 11", 0, 11, {true, true, true, true, true}},
        {"effect 75", 0, 75, {true, true, true, true, true}},
        {"effect 44", 0, 44, {true, true, true, true, true}},
        {"effect 49: phase 2", 0, 49, {false, false, true, false, false}},
        {"effect 114: phase 2", 0, 114, {false, false, true, false, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto unit = TestSupport::MakeUnit(SoldierID);
        // Each case sets only its skill's bit; cases without a skill set bit 0, and their
        // expectations show it grants nothing.
        unit->Own.Skills = MaskBit(c.Skill);
        if (c.EffectKind)
            unit->AddEffect(Effect(c.EffectKind, 1, [](TUnitStats&) {}));
        // A recompute after the direct write to the skills.
        unit->RecalculateStats(true);
        for (int spell = 1; spell <= 5; ++spell)
            EXPECT_EQ(unit->IsImmuneToSpell(spell), c.Immune[spell - 1]) << spell;
    }
}

TEST_F(UnitTest, BattleEffectsEndWithTheBattle) {
    Data.AddUnitPrototype(2, "Wolf");
    const Data2::TUnitPrototype& soldier = Data.Global().UnitPrototypes[0];
    const Data2::TUnitPrototype& wolf = Data.Global().UnitPrototypes[1];
    const auto unit = TestSupport::MakeUnit(SoldierID);
    unit->AddEffect(AttackEffect(5, 1));    // a map spell: stays
    unit->AddEffect(AttackEffect(70, 2));   // a battle spell: ends
    unit->SavedPrototype = unit->Prototype; // transformed for the battle
    unit->Prototype = &wolf;
    unit->Name = "Wolf";
    unit->AddEffect(AttackEffect(ekTransformation, 4));
    unit->AddEffect(AttackEffect(ekSkillBase + 1, 8));
    // Removal restores the saved prototype and its name, and keeps the map spell's +1 and the
    // skill's +8.
    unit->RemoveBattleEffects();
    EXPECT_EQ(unit->Prototype, &soldier);
    EXPECT_EQ(unit->SavedPrototype, nullptr);
    EXPECT_EQ(unit->Name, "Soldier");
    ASSERT_EQ(unit->Effects.Count(), 2);
    EXPECT_EQ(unit->Effective.Value(ATTACK), 20 + 1 + 8);

    // A leave-group effect sends the unit away, but only after every battle effect,
    // before it in the list or after, is gone and the statistics are whole again.
    TestSupport::TTestOwner group;
    group.Add(*unit);
    // The leave-group effect sits between two battle effects, so removal must clear both sides
    // before the unit leaves.
    unit->AddEffect(AttackEffect(71, 16));
    unit->AddEffect(AttackEffect(ekLeavesGroup, 0));
    unit->AddEffect(AttackEffect(72, 32));
    unit->RemoveBattleEffects();
    // The owner counts one removal, and the unit is left without an owner.
    EXPECT_EQ(group.TakenOut, 1);
    EXPECT_EQ(unit->Owner, nullptr);
    EXPECT_FALSE(unit->HasEffect(71));
    // The leave-group effect itself stays on the unit.
    EXPECT_TRUE(unit->HasEffect(ekLeavesGroup));
    EXPECT_FALSE(unit->HasEffect(72));
    EXPECT_EQ(unit->Effective.Value(ATTACK), 20 + 1 + 8);
}

TEST_F(UnitTest, EffectsAddedSinceTheRenewalAreDropped) {
    TestSupport::TTestOwner group;
    const auto unit = TestSupport::MakeUnit(SoldierID);
    group.Add(*unit);
    unit->AddEffect(AttackEffect(5, 1));
    // Marks the effects present now as renewed; the two added after it are unmarked.
    unit->MarkEffectsRenewed();
    unit->AddEffect(AttackEffect(6, 2));
    unit->AddEffect(AttackEffect(ekLeavesGroup, 4));
    // The unmarked kind 6 effect is dropped, the leave-group effect stays and takes the unit out
    // of its group once, and the renewal mark on kind 5 is cleared.
    unit->DropUnrenewedEffects();
    ASSERT_EQ(unit->Effects.Count(), 2);
    EXPECT_EQ(unit->Effects[0]->Kind, 5);
    EXPECT_EQ(unit->Effects[0]->Renewed, 0);
    EXPECT_EQ(unit->Effects[1]->Kind, ekLeavesGroup);
    EXPECT_EQ(group.TakenOut, 1);
}

TEST_F(UnitTest, WoundsFadeOnTheir200thTick) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    unit->TakeDamage(3);
    // 198 ticks bring the first wound to age 198.
    for (int tick = 1; tick < 199; ++tick)
        unit->AgeWounds();
    unit->TakeDamage(4);
    unit->AgeWounds(); // the first wound's 199th tick
    ASSERT_EQ(unit->Wounds.Count(), 2);
    EXPECT_EQ(unit->Wounds[0].Age, 199);
    // The 200th tick removes the first wound, leaving only the 4-damage one at age 2.
    unit->AgeWounds();
    ASSERT_EQ(unit->Wounds.Count(), 1);
    EXPECT_EQ(unit->Wounds[0].Damage, 4);
    EXPECT_EQ(unit->Wounds[0].Age, 2);
}

TEST_F(UnitTest, CopiesOwnTheirEffects) {
    TestSupport::TTestOwner group;
    const auto unit = TestSupport::MakeUnit(SoldierID);
    group.Add(*unit);
    unit->ID = 77;
    unit->DefenceBonus = 25;
    // An owner, an id, a defence bonus and a +3 attack effect, all for the copy to carry over.
    unit->AddEffect(AttackEffect(5, 3));
    TUnit copy;
    copy.CopyFrom(unit.get());
    EXPECT_EQ(copy.ID, 77u);
    EXPECT_EQ(copy.Owner, &group);
    EXPECT_EQ(copy.DefenceBonus, 25);
    ASSERT_EQ(copy.Effects.Count(), 1);
    // The copy holds its own effect object and not the original's pointer.
    EXPECT_NE(copy.Effects[0], unit->Effects[0]);
    EXPECT_EQ(copy.Effective.Value(ATTACK), 23);

    TUnit scratch;
    // CopyCombatState leaves the owner unset; clearing the source's effects afterwards must leave
    // the scratch unit's effect and its +3 attack in place.
    scratch.CopyCombatState(*unit);
    unit->ClearEffects();
    EXPECT_EQ(scratch.Prototype, unit->Prototype);
    EXPECT_EQ(scratch.Owner, nullptr);
    ASSERT_EQ(scratch.Effects.Count(), 1);
    EXPECT_EQ(scratch.Effective.Value(ATTACK), 23);
}

TEST_F(UnitTest, OwnerTellsGroupCityAndPlayer) {
    const auto unit = TestSupport::MakeUnit(SoldierID);
    // Without an owner there is no group and no player.
    EXPECT_EQ(unit->GetGroup(), nullptr);
    EXPECT_EQ(unit->GetPlayer(), nullptr);
    TestSupport::TTestPlayer player;
    TestSupport::TTestOwner city;
    city.IsCity = true;
    city.Civilian = true;
    city.ScriptedEntry = true;
    city.Player = &player;
    city.Add(*unit);
    // An owner flagged as a city gives a city but no group, and its player and its civilian and
    // scripted-entry flags pass through to the unit's queries.
    EXPECT_EQ(unit->GetGroup(), nullptr);
    EXPECT_NE(unit->GetCity(), nullptr);
    EXPECT_EQ(unit->GetPlayer(), &player);
    EXPECT_TRUE(unit->IsCivilian());
    EXPECT_TRUE(unit->IsInFlaggedCity());
}

TEST_F(UnitTest, SortKeyOrdersHighestFirst) {
    std::vector<std::unique_ptr<TUnit>> units;
    std::vector<TUnit*> order;
    // Default-constructed units that differ only in their sort keys.
    for (const int key : {3, 9, -1, 5}) {
        units.push_back(std::make_unique<TUnit>());
        units.back()->SortKey = key;
        order.push_back(units.back().get());
    }
    // CompareBySortKey puts higher keys first, so the negative key ends last.
    Data::QuickSort(order.data(), int(order.size()), CompareBySortKey);
    EXPECT_EQ(order[0]->SortKey, 9);
    EXPECT_EQ(order[1]->SortKey, 5);
    EXPECT_EQ(order[2]->SortKey, 3);
    EXPECT_EQ(order[3]->SortKey, -1);
}

} // namespace
} // namespace UnitTests
