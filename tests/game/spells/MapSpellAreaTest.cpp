// Map spells on areas, on the caster's own side of the map and on empty cells: groups
// around the target cell (5, 5) at one ring (6, 5), a corner (6, 6) and ring two
// (7, 7); summons, moves, reveals and conversions.
#include "tests/game/spells/MapSpellFixture.h"

#include "game/spells/MapSpellEffect.h"
#include "game/world/fog/Fog.h"

#include <cmath>
#include <set>

namespace MapSpellTests {
namespace {

// Reads the effective value, the one after-effects change, so hit points checked here include any
// delta a spell attached.
int HP(const TUnit* u) {
    return u->Effective.Value(HITPOINTS);
}

int Morale(const TUnit* u) {
    return u->Effective.Morale();
}

// Returns the first effect of that kind in the unit's list, or nullptr; tests compare with nullptr
// to prove a spell left a unit untouched.
const TAfterEffect* EffectOf(const TUnit* unit, int kind) {
    for (const TAfterEffect* e : unit->Effects)
        if (e->Kind == kind)
            return e;
    return nullptr;
}

// Each test works on one shared fixture world, so effects from earlier casts in the same test stay
// on the units and add to later ones.
class MapSpellArea : public MapSpellTest {
protected:
    // Registers the record with these parameters, then casts at (x, y), by default the centre cell
    // the area tests group around; the result is kept in Outcome.
    void Cast(int spell, std::initializer_list<int16_t> params, int x = 5, int y = 5) {
        AddSpell(spell, params);
        Outcome = CastMapSpell(*World->Scenario, *Caster, spell, x, y);
    }
    // Adds a test failure for every identifier seen twice among all units of the scenario.
    std::set<uint32_t> UnitIDs() const {
        std::set<uint32_t> ids;
        for (const TUnit* unit : World->Scenario->Units)
            EXPECT_TRUE(ids.insert(unit->ID).second) << "shared identifier " << unit->ID;
        return ids;
    }
    TMapSpellOutcome Outcome;
};

TEST_F(MapSpellArea, MoraleWaveLiftsFriendsAndLowersEnemiesByRingAndGroupSize) {
    // Red is the caster's side, so Blue groups count as enemies and Green as neutral.
    TGroup* centre = AddGroup(Blue, 5, 5, {Knight, Knight});
    TGroup* friends = AddGroup(Red, 6, 5, {Knight});
    TGroup* neutral = AddGroup(Green, 5, 6, {Knight});
    TGroup* far = AddGroup(Blue, 7, 7, {Knight});
    Cast(7, {100, 50, 20});
    // L x k x W / 100: 6 x 2 x 100, 6 x 1 x 50, 6 x 1 x 20.
    EXPECT_EQ(Morale(centre->UnitAt(0)), 38);
    EXPECT_EQ(Morale(centre->UnitAt(1)), 38);
    EXPECT_EQ(Morale(friends->UnitAt(0)), 53);
    EXPECT_EQ(Morale(neutral->UnitAt(0)), 50);
    EXPECT_EQ(Morale(far->UnitAt(0)), 49);
}

TEST_F(MapSpellArea, SlowingRingsCutActionPointsAndHitHarderAtTheCentre) {
    for (const int spell : {8, 45}) {
        SCOPED_TRACE(spell);
        // A world of its own per spell, so the second spell does not stack on what the first left.
        TMapSpellWorld world;
        TGroup* centre = world.AddGroup(Blue, 5, 5, {Knight, Knight});
        TGroup* ring = world.AddGroup(Blue, 6, 5, {Knight});
        TGroup* outer = world.AddGroup(Blue, 7, 7, {Knight});
        world.AddSpell(spell, {50, 75, 100, 100, 50, 0});
        CastMapSpell(*world.World->Scenario, *world.Caster, spell, 5, 5);
        // (L + 3 - k) x B / 100: 7 x 100 %, 8 x 50 %, 0.
        EXPECT_EQ(centre->UnitAt(0)->Effective.Value(ACTIONPOINTS), 5);
        // k is the group's size: the centre pair loses (6 + 3 - 2) x 100 % = 7, 40 to 33; the
        // single ring knight loses 8 x 50 % = 4, 40 to 36; (7, 7) keeps all.
        EXPECT_EQ(HP(centre->UnitAt(1)), 33);
        EXPECT_EQ(ring->UnitAt(0)->Effective.Value(ACTIONPOINTS), 7);
        EXPECT_EQ(HP(ring->UnitAt(0)), 36);
        EXPECT_EQ(outer->UnitAt(0)->Effective.Value(ACTIONPOINTS), 10);
        EXPECT_EQ(HP(outer->UnitAt(0)), 40);
    }
}

TEST_F(MapSpellArea, StormAndQuakeStrikeByRing) {
    TGroup* centre = AddGroup(Blue, 5, 5, {Knight});
    TGroup* ring = AddGroup(Blue, 6, 5, {Knight});
    Cast(18, {50, 100, 100, 2, 0, 0, 50, 100, 100});
    EXPECT_EQ(centre->UnitAt(0)->Effective.Value(ACTIONPOINTS), 5);
    EXPECT_EQ(HP(centre->UnitAt(0)), 20);
    const TAfterEffect* storm = EffectOf(centre->UnitAt(0), 18);
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(storm->Delta.Value(DEFENCE), -2);
    EXPECT_EQ(storm->Delta.Value(COUNTERATTACK), -5);
    // The storm wounds only the centre cell; the ring group still has its 40 hit points.
    EXPECT_EQ(HP(ring->UnitAt(0)), 40);

    // Quake: T1 + L + random below 2L; counterattack to T2 percent.
    Cast(19, {10, 0, 0, 0, 0, 50, 50, 50, 50, 50});
    // The centre starts from the 20 the storm left: 10 + 6 + a roll of 0 to 11 takes 16 to 27; the
    // ring, with no T1 share, loses 6 + 0 to 11, that is 6 to 17.
    EXPECT_GE(HP(centre->UnitAt(0)), 20 - 27);
    EXPECT_LE(HP(centre->UnitAt(0)), 20 - 16);
    EXPECT_GE(HP(ring->UnitAt(0)), 40 - 17);
    EXPECT_LE(HP(ring->UnitAt(0)), 40 - 6);
    ASSERT_NE(EffectOf(ring->UnitAt(0), 19), nullptr);
    EXPECT_EQ(EffectOf(ring->UnitAt(0), 19)->Delta.Value(COUNTERATTACK), -5);
}

TEST_F(MapSpellArea, WardRallyAndCheerWeighTheCellsOfTheBlock) {
    TGroup* centre = AddGroup(Blue, 5, 5, {Knight, Knight});
    TGroup* side = AddGroup(Red, 6, 5, {Knight});
    TGroup* corner = AddGroup(Green, 6, 6, {Knight});
    TGroup* outside = AddGroup(Blue, 7, 7, {Knight});
    Cast(26, {50, 1, 2, 3, 1, 2, 3});
    EXPECT_EQ(EffectOf(centre->UnitAt(0), 26)->Delta.Value(DEFENCE), 6);
    EXPECT_EQ(EffectOf(centre->UnitAt(0), 26)->Delta.Value(ATTACK), -3);
    EXPECT_EQ(EffectOf(side->UnitAt(0), 26)->Delta.Value(DEFENCE), 5);
    EXPECT_EQ(EffectOf(corner->UnitAt(0), 26)->Delta.Value(COUNTERATTACK), -1);
    // (7, 7) lies outside the block around (5, 5), so the ward attaches nothing there.
    EXPECT_EQ(EffectOf(outside->UnitAt(0), 26), nullptr);

    // Rally: m = k x 0 / 100 + 90 - 50; enemies lose, friends gain, neutrals keep.
    Cast(37, {0, 100, 50, 25, 2});
    // With caster morale 90 and knight morale 50, m = 40: the blue centre loses the full 40 for 2
    // turns, the red side gains 20, the green corner gets no effect.
    EXPECT_EQ(EffectOf(centre->UnitAt(1), 37)->Delta.Morale(), -40);
    EXPECT_EQ(EffectOf(centre->UnitAt(1), 37)->Duration, 2);
    EXPECT_EQ(EffectOf(side->UnitAt(0), 37)->Delta.Morale(), 20);
    EXPECT_EQ(EffectOf(corner->UnitAt(0), 37), nullptr);

    // A negative parameter lowers morale: the corner knight goes from 50 to 40 while (7, 7),
    // outside the block, keeps 50.
    Cast(46, {-10});
    EXPECT_EQ(Morale(corner->UnitAt(0)), 40);
    EXPECT_EQ(Morale(outside->UnitAt(0)), 50);
}

TEST_F(MapSpellArea, ShatterSparesTheUndead) {
    TGroup* centre = AddGroup(Blue, 5, 5, {Knight, Ghoul});
    Cast(55, {50, 50, 50});
    // k = 3 for each: (9 - 3) / 10 of attack 20, counterattack 10 and hit points 40.
    const TAfterEffect* effect = EffectOf(centre->UnitAt(0), 55);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Delta.Value(ATTACK), -8);
    EXPECT_EQ(effect->Delta.Value(COUNTERATTACK), -4);
    // 6 / 10 of attack 20 is 12, a delta of -8; of counterattack 10 is 6, -4; of 40 hit points is
    // 24. The ghoul keeps all 40.
    EXPECT_EQ(HP(centre->UnitAt(0)), 24);
    EXPECT_EQ(HP(centre->UnitAt(1)), 40);
}

TEST_F(MapSpellArea, TeleportMovesTheCastersGroup) {
    Cast(21, {}, 8, 9);
    // Group positions are in pixels, 40 to a cell: cell 8 lands at its centre, 8 x 40 + 20 = 340.
    EXPECT_EQ(CasterGroup->X, 8 * 40 + 20);
    EXPECT_EQ(CasterGroup->Y, 9 * 40 + 20);
}

TEST_F(MapSpellArea, SummonsJoinTheCastersSideWithNewIdentifiersAndLevelsWithinBounds) {
    struct TRow {
        int Spell;
        std::initializer_list<int16_t> Params;
        int Level;
        bool Limited;
    };
    // 23: L / 2; 47 and 50: L x P0 %; 59 and 61: P0, bounded to 20.
    for (const TRow& row : {TRow{23, {Wolf, Wolf}, 3, false}, TRow{47, {50, Wolf}, 3, true},
                            TRow{50, {100, Wolf}, 6, true}, TRow{59, {4, Wolf}, 4, true},
                            TRow{61, {25, Wolf}, 20, true}}) {
        // Levels traced: 23 gives 6 / 2 = 3, 47 gives 6 x 50 % = 3, 50 gives 6 x 100 % = 6, 59
        // takes P0 = 4, 61 bounds P0 = 25 to 20.
        SCOPED_TRACE(row.Spell);
        TMapSpellWorld world;
        world.AddSpell(row.Spell, row.Params);
        const int before = world.World->Scenario->Units.Count();
        CastMapSpell(*world.World->Scenario, *world.Caster, row.Spell, 8, 8);
        // No group is placed at (8, 8) in this fresh world, so the group covering it must be the
        // summoned one.
        TGroup* summoned = world.World->Scenario->GroupCoveringCell(8, 8, nullptr);
        ASSERT_NE(summoned, nullptr);
        EXPECT_EQ(summoned->OwnerIndex, Red);
        const TUnit* unit = summoned->UnitAt(0);
        EXPECT_EQ(unit->Own.Level(), row.Level);
        EXPECT_EQ(world.World->Scenario->Units.Count(), before + 1);
        EXPECT_NE(unit->ID, world.Caster->ID);
        EXPECT_EQ(world.World->Scenario->Units.FindByID(unit->ID), unit);
        if (row.Limited) {
            // Alive only through its effect: L - MinLevel + 1 turns.
            EXPECT_EQ(unit->Own.Value(HITPOINTS), -1000);
            EXPECT_EQ(HP(unit), unit->Effective.AtLevel(HITPOINTS));
            ASSERT_NE(EffectOf(unit, row.Spell), nullptr);
            EXPECT_EQ(EffectOf(unit, row.Spell)->Duration, 6);
        }
    }
}

TEST_F(MapSpellArea, MirrorImageAndCopiesAreTheCastersLikeness) {
    TGroup* own = AddGroup(Red, 8, 8, {Knight});
    Cast(56, {}, 8, 8);
    // The copies join the group already on the target cell, after its knight, in slots 1 and 2.
    ASSERT_EQ(own->UnitCount(), 3);
    for (const int slot : {1, 2}) {
        const TUnit* copy = own->UnitAt(slot);
        EXPECT_EQ(copy->Prototype, Caster->Prototype);
        EXPECT_EQ(copy->IsHero, 0);
        // The copies' bases are spread by about a tenth.
        EXPECT_NEAR(copy->Effective.Value(ATTACK), 60, 6);
        EXPECT_EQ(EffectOf(copy, 56)->Duration, 4);
        EXPECT_EQ(HP(copy), 40);
    }
    Cast(28, {}, 9, 9);
    const TUnit* image = World->Scenario->GroupCoveringCell(9, 9, nullptr)->UnitAt(0);
    // Unlike the copies, the image carries the caster's attack unspread, exactly 60.
    EXPECT_EQ(image->Effective.Value(ATTACK), 60);
    EXPECT_EQ(HP(image), 40);
    EXPECT_EQ(EffectOf(image, 28)->Duration, 6);
    // Called only for its check: it fails if any copy or the image shares an identifier with
    // another unit.
    UnitIDs();
}

TEST_F(MapSpellArea, RevealExploresACircleOfTheCastersFogAndKeepsItsRadiusForTheVisual) {
    TFog& fog = *World->Player(Red).Fog;
    ASSERT_EQ(fog.GetCell(8, 5, 9), fsUnexplored);
    Data2::TSpellPrototype& record = AddSpell(33, {8, 100});
    // Lands through the visual, which draws the circle from the record.
    TMapSpellEffect effect(*World->Scenario);
    TSpellCast cast;
    cast.Prototype = &record;
    effect.Acquire(cast);
    effect.Visual.TargetCellX = 5;
    effect.Visual.TargetCellY = 5;
    effect.TakeEffect(*World->Scenario, Caster);
    // (8 - (8 - 6) x 100 / 100) / 2 = 3 cells; the corner (8, 8) lies 4.2 away.
    EXPECT_EQ(record.Params[9], 3);
    EXPECT_EQ(effect.Visual.RevealRadius, 3);
    EXPECT_NE(fog.GetCell(8, 5, 9), fsUnexplored);
    // (8, 5) is 3 cells from the target and (7, 7) about 2.8, both inside the radius of 3.
    EXPECT_NE(fog.GetCell(7, 7, 9), fsUnexplored);
    EXPECT_EQ(fog.GetCell(8, 8, 9), fsUnexplored);

    // (0 - 2 x 150 / 100) / 2 = -1, toward zero: not even the target cell.
    record.Params[0] = 0;
    record.Params[1] = 150;
    CastMapSpell(*World->Scenario, *Caster, 33, 1, 10);
    EXPECT_EQ(record.Params[9], -1);
    EXPECT_EQ(fog.GetCell(1, 10, 9), fsUnexplored);
}

TEST(MapSpells, RevealRadiusShrinksWithTheCastersMissingLevelsTowardZero) {
    struct TCase {
        int P0, P1, Level, Radius;
    };
    for (const TCase& c : {
             TCase{8, 100, 6, 3},  // (8 - 2) / 2
             TCase{8, 75, 6, 3},   // 2 x 75 / 100 = 1: (8 - 1) / 2 = 3.5
             TCase{6, -50, 6, 3},  // 2 x -50 / 100 = -1: (6 + 1) / 2
             TCase{9, 150, 1, 0},  // 7 x 150 / 100 = 10: (9 - 10) / 2 = -0.5
             TCase{0, 150, 6, -1}, // -3 / 2
             TCase{4, 100, 10, 3}, // above level 8 it grows: (4 + 2) / 2
         }) {
        SCOPED_TRACE(testing::Message() << c.P0 << ", " << c.P1 << ", level " << c.Level);
        // Both divisions truncate toward zero, so -0.5 becomes 0 and -1.5 becomes -1 rather than
        // -2.
        EXPECT_EQ(RevealRadius(c.P0, c.P1, c.Level), c.Radius);
    }
}

// Sight that grows or narrows shows at once, not only when the group next moves.
TEST_F(MapSpellArea, SightSpellsRedrawTheOwnersFogAtOnce) {
    TFog& fog = *World->Player(Red).Fog;
    // Draws the fog from the knights' base sight first, so the checks below show what the cast
    // changed.
    World->Scenario->UpdateVisibilityOfIndex(Red);
    ASSERT_EQ(fog.GetCell(2, 8, 0), fsUnexplored); // 6 cells away; sight 3
    ASSERT_EQ(fog.GetCell(2, 4, 0), fsVisible);
    Cast(25, {100}, 2, 2); // sight 3 + 6 x 100 %
    EXPECT_EQ(fog.GetCell(2, 8, 0), fsVisible);

    // Removes the sight bonus and redraws from scratch; without this the cells seen under the
    // widened sight would still be visible.
    Caster->ClearEffects();
    fog.ResetCells();
    World->Scenario->UpdateVisibilityOfIndex(Red);
    Cast(39, {0, 1, 100, 100, 100}, 2, 2); // sight 1
    // (2, 4) is 2 cells away: seen with sight 3, no longer with sight 1.
    EXPECT_NE(fog.GetCell(2, 4, 0), fsVisible);
}

TEST_F(MapSpellArea, ConversionFailsAgainstAHero) {
    TGroup* target = AddGroup(Blue, 5, 5, {Knight, Knight});
    Cast(36, {100, 50});
    // Converted groups pass to the caster's side, Red.
    EXPECT_EQ(target->OwnerIndex, Red);

    TGroup* led = AddGroup(Blue, 7, 7, {Knight});
    // One hero in the group makes the same cast leave the owner unchanged.
    led->UnitAt(0)->IsHero = 1;
    Cast(36, {100, 50}, 7, 7);
    EXPECT_EQ(led->OwnerIndex, Blue);
}

TEST_F(MapSpellArea, DisplacementWoundsAndMovesTheGroupWithinReach) {
    TGroup* target = AddGroup(Blue, 5, 5, {Knight, Knight});
    Cast(48, {50});
    EXPECT_EQ(HP(target->UnitAt(0)), 35);
    // The landing cell is random, so only that the group moved and stayed within 6.5 cells of (5,
    // 5) is checked.
    const int dx = target->TMapObject::CellX() - 5, dy = target->TMapObject::CellY() - 5;
    EXPECT_TRUE(dx != 0 || dy != 0);
    EXPECT_LE(std::sqrt(double(dx * dx + dy * dy)), 6.5);
}

TEST_F(MapSpellArea, ShockwavePushesAwayFromTheCasterOrStrikesAgain) {
    TGroup* target = AddGroup(Blue, 5, 5, {Knight});
    Cast(57, {100, 100, 5, 50, 0, 50, 50, 4, 0, 0});
    EXPECT_EQ(HP(target->UnitAt(0)), 32);
    // Pushed one cell on from (5, 5) to (6, 6), away from the caster.
    EXPECT_EQ(target->TMapObject::CellX(), 6);
    EXPECT_EQ(target->TMapObject::CellY(), 6);
    AddGroup(Green, 7, 7, {Knight}); // no room behind: 4 more
    Cast(57, {100, 100, 5, 50, 0, 50, 50, 4, 0, 0}, 6, 6);
    // With (7, 7) taken, the group cannot be pushed and is struck again: 32 - 8 - 4 = 20.
    EXPECT_EQ(HP(target->UnitAt(0)), 32 - 8 - 4);
}

TEST_F(MapSpellArea, ASpellThatChangesNothingGivesNoExperienceYetFlagsAndAnnounces) {
    TGroup* target = AddGroup(Blue, 5, 5, {Knight});
    const int16_t experience = Caster->Own.Experiences();
    // Marks the target cell visible to Blue, rows being 12 cells wide, so Blue is told of a cast
    // that changed nothing.
    World->Player(Blue).Fog->Cells[size_t(5 * 12 + 5)] = fsVisible;
    Cast(0, {});
    EXPECT_FALSE(Outcome.Affected);
    EXPECT_EQ(Caster->Own.Experiences(), experience);
    EXPECT_EQ(HP(target->UnitAt(0)), 40);
    ASSERT_EQ(World->Player(Blue).SightingCount(), 1);
    const TSighting sighting = World->Player(Blue).GetSighting(0);
    EXPECT_EQ(sighting.Kind, 2);
    EXPECT_EQ(sighting.UnitID, Caster->ID);
    // The sighting records the caster and its own cell, not the target cell.
    EXPECT_EQ(sighting.CellX, 2);
    EXPECT_EQ(sighting.Extra, 0u);

    // A spell that does wound the target counts as affecting and raises the caster's experience.
    Cast(60, {5, 0, 0});
    EXPECT_TRUE(Outcome.Affected);
    EXPECT_GT(Caster->Own.Experiences(), experience);
}

} // namespace
} // namespace MapSpellTests
