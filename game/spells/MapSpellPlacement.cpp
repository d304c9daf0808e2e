// Map spells that move groups, change owners, reveal the map or bring new units.
#include "game/spells/MapSpellCast.h"
#include "game/spells/MapSpells.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cmath>

namespace GameData {

namespace {

// Group positions are in pixels, so moved and newly created groups are set to the cell's centre.
int CellCentre(int cell) {
    return cell * CellSize + HalfCell;
}

// Euclidean distance with half a cell of slack: radius 1 takes (1,1) at about 1.41, but radius 2
// excludes (2,2) at about 2.83.
bool WithinRadius(int dx, int dy, int radius) {
    return std::sqrt(double(dx * dx + dy * dy)) <= radius + 0.5;
}

// Clamps to 1..MaxUnitLevel before narrowing to int16_t, so a large or negative level cannot wrap.
int16_t BoundedLevel(int64_t level) {
    return int16_t(std::clamp<int64_t>(level, 1, MaxUnitLevel));
}

void EmptyStatistic(TUnitStats& stats, TUnitStat stat) {
    stats.Value(stat) = 0;
    stats.Base(stat) = 0;
    stats.Delta(stat) = 0;
    stats.Every(stat) = 1;
}

void ClearMasks(TUnitStats& stats) {
    stats.LearnableSkills = stats.Skills = stats.LearnableSpells = stats.Spells = 0;
}

} // namespace

// Example: p0 30, p1 50 and level 4 give (30 - 4 * 50 / 100) / 2 = 14. Integer division truncates,
// and a low level against a large p1 can give a negative radius.
int RevealRadius(int p0, int p1, int level) {
    return (p0 - (8 - level) * p1 / 100) / 2;
}

// The checks run in order. An off-map cell fails, and so does an empty cell inside a city. An
// empty cell elsewhere gets a new group owned by ownerIndex at its centre. An occupied cell takes
// the unit only if its group has the same owner and fewer than MaxGroupUnits units. On failure the
// unit is destroyed with its unique_ptr.
bool PlaceSummonedUnit(TScenario& scenario, std::unique_ptr<TUnit> unit, int x, int y,
                       uint8_t ownerIndex) {
    if (!scenario.IsCellOnMap(x, y))
        return false;
    TGroup* group = scenario.GroupCoveringCell(x, y, nullptr);
    if (!group) {
        if (scenario.IsCellInAnyCity(x, y))
            return false;
        auto created = std::make_unique<TGroup>(&scenario);
        created->X = int16_t(CellCentre(x));
        created->Y = int16_t(CellCentre(y));
        created->OwnerIndex = ownerIndex;
        group = static_cast<TGroup*>(scenario.AddObject(std::move(created)));
    } else if (group->OwnerIndex != ownerIndex || group->UnitCount() >= MaxGroupUnits) {
        return false;
    }
    group->AddUnit(std::move(unit), true, true);
    scenario.UpdateVisibilityOfIndex(ownerIndex);
    return true;
}

bool TMapCast::IsCellFree(int x, int y) const {
    return Scenario.IsCellOnMap(x, y) &&
           Scenario.Costs[size_t(Scenario.CellIndex(x, y))] < Impassable &&
           !Scenario.GroupCoveringCell(x, y, nullptr) && !Scenario.IsCellInAnyCity(x, y);
}

// Moves the caster's whole group to the target cell's centre and refreshes its owner's sight; a
// caster outside any group changes nothing.
void TMapCast::Teleport() {
    TGroup* const casterGroup = Caster.GetGroup();
    if (!casterGroup)
        return;
    Scenario.MoveObject(Scenario.IndexOfObject(casterGroup), CellCentre(X), CellCentre(Y));
    casterGroup->UpdateOwnerVisibility();
    Affected = true;
}

// A summoned unit that lasts while its effect does: its own hit points stand 1000
// below nothing and the effect lifts them; when it ends the unit dies.
static void LimitLifetime(TUnit& unit, int32_t kind, int64_t duration, int64_t hitPoints,
                          int64_t hitPointsBase) {
    // Example: a unit with 30 hit points stands at -1000 of its own plus 1030 from the effect, so
    // it has 30 while the effect lasts.
    unit.Own.Value(HITPOINTS) = -1000;
    unit.Own.Base(HITPOINTS) = -1000;
    // A duration of zero or less still gives one.
    TEffectBuilder effect(unit, kind, SaturateInt32(std::max<int64_t>(duration, 1)));
    effect.Add(HITPOINTS, hitPoints + 1000).AddBase(HITPOINTS, hitPointsBase + 1000);
    effect.Apply();
}

// Limited units last L - MinLevel + 1 through LimitLifetime; others are recalculated at once.
// Affected becomes true only when the placement succeeds, and it never goes back to false.
void TMapCast::Summon(int prototypeID, int64_t level, bool limited) {
    const Data2::TUnitPrototype* prototype = Data2::FindUnitPrototypeByID(prototypeID);
    const TGroup* casterGroup = Caster.GetGroup();
    if (!prototype || !casterGroup)
        return;
    auto unit = std::make_unique<TUnit>();
    unit->InitFromPrototype(*prototype);
    unit->Own.Level() = BoundedLevel(level);
    unit->Own.RecalcValues();
    unit->Own.ResetExperience();
    unit->Own.ResetMorale();
    unit->Own.UpdateSpells();
    unit->Own.RandomizeBase();
    if (limited)
        LimitLifetime(*unit, ID, L - Spell.MinLevel + 1, unit->Own.Value(HITPOINTS),
                      unit->Own.Base(HITPOINTS));
    else
        unit->RecalculateStats(true);
    Affected =
        PlaceSummonedUnit(Scenario, std::move(unit), X, Y, casterGroup->OwnerIndex) || Affected;
}

void TMapCast::Mirror() {
    const TGroup* casterGroup = Caster.GetGroup();
    if (!Caster.Prototype || !casterGroup)
        return;
    auto unit = std::make_unique<TUnit>();
    unit->InitFromPrototype(*Caster.Prototype);
    // The copy takes the caster's Effective statistics as its own, then loses its skills, spells
    // and hero status.
    unit->Own = Caster.Effective;
    unit->Own.Level() = BoundedLevel(unit->Own.Level());
    unit->Own.ResetMorale();
    ClearMasks(unit->Own);
    unit->IsHero = 0;
    LimitLifetime(*unit, ID, L - Spell.MinLevel + 1, Caster.Effective.Value(HITPOINTS),
                  Caster.Effective.Base(HITPOINTS));
    Affected =
        PlaceSummonedUnit(Scenario, std::move(unit), X, Y, casterGroup->OwnerIndex) || Affected;
}

// Doppelganger: the copies' pools start empty and the effect lends them the caster's.
void TMapCast::FillWithCopies() {
    const TGroup* casterGroup = Caster.GetGroup();
    if (!Caster.Prototype || !casterGroup)
        return;
    // Makes 3 - N copies for N up to 2: N of 0 gives three, N of 2 gives one, and 3 or more gives
    // none.
    for (int64_t k = N(); k <= 2; ++k) {
        auto unit = std::make_unique<TUnit>();
        unit->InitFromPrototype(*Caster.Prototype);
        unit->Own = Caster.Effective;
        unit->Own.Level() = BoundedLevel(unit->Own.Level());
        for (TUnitStat stat : {HITPOINTS, HPREGENERATE, MANA})
            EmptyStatistic(unit->Own, stat);
        ClearMasks(unit->Own);
        unit->IsHero = 0;
        unit->Own.RandomizeBase();
        TEffectBuilder effect(*unit, ID, 4);
        const TUnitStats& source = Caster.Effective;
        effect.Add(HITPOINTS, source.Value(HITPOINTS)).AddBase(HITPOINTS, source.Base(HITPOINTS));
        effect.Delta().Delta.Delta(HITPOINTS) = source.Delta(HITPOINTS);
        // Every is lent less one because EmptyStatistic left the copy's own value at 1.
        effect.Delta().Delta.Every(HITPOINTS) = SaturateWord(source.Every(HITPOINTS) - 1);
        effect.Apply();
        // A failed placement stops the loop, so no further copies are built.
        if (!PlaceSummonedUnit(Scenario, std::move(unit), X, Y, casterGroup->OwnerIndex))
            break;
        Affected = true;
    }
}

void TMapCast::Reveal() {
    const TGroup* casterGroup = Caster.GetGroup();
    TPlayer* owner = casterGroup ? casterGroup->GetOwner() : nullptr;
    // The radius is stored before the owner checks, so it is set even when there is no owner or
    // fog.
    RevealedRadius = RevealRadius(int(P(0)), int(P(1)), int(L));
    if (!owner || !owner->Fog)
        return;
    TFog& fog = *owner->Fog;
    const int r = RevealedRadius;
    // Only the grid is walked: a radius from odd parameters may be far larger.
    for (int cy = std::max(Y - r, 0); cy <= std::min(Y + r, fog.Height - 1); ++cy)
        for (int cx = std::max(X - r, 0); cx <= std::min(X + r, fog.Width - 1); ++cx) {
            if (!fog.IsOnGrid(cx, cy) || !WithinRadius(cx - X, cy - Y, r))
                continue;
            // Only unexplored cells become explored; cells in any other fog state keep it.
            uint8_t& cell = fog.Cells[size_t(cy * fog.Width + cx)];
            if (cell == fsUnexplored)
                cell = fsExplored;
        }
    casterGroup->UpdateOwnerVisibility();
    Affected = true;
}

// Conversion: a hero or an immune unit in the group makes it all but unshakeable.
void TMapCast::Convert() {
    // Each unit adds its morale. A hero or a spell-immune unit resets the sum to 10000 at that
    // point, though units after it still add theirs. The contest sets caster morale scaled by P(0)
    // against this sum scaled by P(1), and is judged for the first unit.
    if (Units.empty())
        return;
    int64_t sum = 0;
    for (const TUnit* unit : Units) {
        sum += ValueOf(*unit, StatMorale);
        if (unit->IsImmuneToSpell(ID) || unit->IsHero)
            sum = 10000;
    }
    const TGroup* casterGroup = Caster.GetGroup();
    // Copies never convert: Predict returns before the contest, so no random draw is made.
    if (Predict || !Group || !casterGroup ||
        !Beats(Percent(ValueOf(Caster, StatMorale), P(0)), Percent(sum, P(1)), *Units.front()))
        return;
    Group->SetOwner(casterGroup->OwnerIndex);
    Affected = true;
}

void TMapCast::Displace() {
    // Every target, immune ones included, takes damage of P(0) percent of its own defence; the
    // move below is skipped on copies.
    ForEachTarget([&](TUnit& u) { Damage(u, Percent(ValueOf(u, DEFENCE), P(0))); }, true);
    if (Predict || !Group)
        return;
    std::vector<std::pair<int, int>> freeCells;
    for (int64_t dy = -L; dy <= L; ++dy)
        for (int64_t dx = -L; dx <= L; ++dx)
            if (WithinRadius(int(dx), int(dy), int(L)) && IsCellFree(X + int(dx), Y + int(dy)))
                freeCells.emplace_back(X + int(dx), Y + int(dy));
    // With no free cell, the group is moved to the centre of the target cell it already stands on.
    const int64_t k = RandomBelow(int64_t(freeCells.size()));
    const auto [toX, toY] = freeCells.empty() ? std::pair{X, Y} : freeCells[size_t(k)];
    Scenario.MoveObject(Scenario.IndexOfObject(Group), CellCentre(toX), CellCentre(toY));
    Affected = true;
}

// Gale: a group that was hit is pushed a cell away from the caster, or, with no
// room behind it, is struck again.
void TMapCast::Push() {
    bool hit = false;
    ForEachTarget([&](TUnit& u) {
        if (!Contest(u, ATTACK, DEFENCE))
            return;
        // Damage is P(2), plus the level-scaled LP(3), plus a roll below LP(4).
        Damage(u, LP(3) + P(2) + RandomBelow(LP(4)));
        TEffectBuilder e(u, ID, SaturateInt32(L / 4 + 1));
        e.Add(ATTACK, -LP(5)).Add(COUNTERATTACK, -LP(6));
        e.Apply();
        Affected = hit = true;
    });
    const TGroup* casterGroup = Caster.GetGroup();
    if (!hit || Predict || !Group || !casterGroup)
        return;
    // The direction from the caster's group to the target group picks the neighbouring cell the
    // group is pushed into.
    const int direction =
        DirectionBetweenPoints(casterGroup->X, casterGroup->Y, Group->X, Group->Y);
    const int toX = Group->TMapObject::CellX() + NeighbourDX[direction];
    const int toY = Group->TMapObject::CellY() + NeighbourDY[direction];
    if (IsCellFree(toX, toY)) {
        Scenario.MoveObject(Scenario.IndexOfObject(Group), CellCentre(toX), CellCentre(toY));
        return;
    }
    // Each unit faces a new contest, separate from the first one.
    ForEachTarget([&](TUnit& u) {
        if (Contest(u, ATTACK, DEFENCE))
            Damage(u, P(7) + LP(8) + RandomBelow(LP(9)));
    });
}

} // namespace GameData
