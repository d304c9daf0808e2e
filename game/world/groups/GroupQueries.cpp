// What the screens, the orders and the computer player ask of a group.
#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScriptRecords.h"
#include "game/world/scenario/StepCosts.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <limits>

namespace GameData {

namespace {

// Reads the game constant that AllUnitsCanAct uses as the least action points a living unit needs,
// and that SpendActionCost charges each unit.
int32_t LeastActionPoints() {
    return Data2::GlobalData->GameConstants[Data2::gcLeastActionPoints];
}

} // namespace

// Only units not marked in SplitMarks count. -1 means none seen yet, and it is returned when the
// group is empty or every unit is marked. Units with 5, 3 (marked) and 7 points give 5.
int32_t TGroup::LowestActionPoints() const {
    int32_t lowest = -1;
    for (int i = 0; i < UnitCount(); ++i)
        if (!SplitMarks[size_t(i)]) {
            const int32_t points = Units[size_t(i)]->Effective.Value(ACTIONPOINTS);
            lowest = lowest < 0 ? points : std::min(lowest, points);
        }
    return lowest;
}

// The same walk as LowestActionPoints, but over each unit's AtLevel action points instead of its
// current Value; again -1 when no unmarked unit exists.
int32_t TGroup::LowestMaxActionPoints() const {
    int32_t lowest = -1;
    for (int i = 0; i < UnitCount(); ++i)
        if (!SplitMarks[size_t(i)]) {
            const int32_t points = Units[size_t(i)]->Effective.AtLevel(ACTIONPOINTS);
            lowest = lowest < 0 ? points : std::min(lowest, points);
        }
    return lowest;
}

// Defines a sum over the units not marked in SplitMarks, binding each one to unit for the
// expression; an empty or fully marked group sums to 0.
#define VRN_MOVING_SUM(name, expression)                                                           \
    int32_t TGroup::name() const {                                                                 \
        int32_t sum = 0;                                                                           \
        for (int i = 0; i < UnitCount(); ++i)                                                      \
            if (!SplitMarks[size_t(i)]) {                                                          \
                const TUnit& unit = *Units[size_t(i)];                                             \
                sum += (expression);                                                               \
            }                                                                                      \
        return sum;                                                                                \
    }

// Current and AtLevel mana and hit points of the unmarked units only; the totals below count every
// unit.
VRN_MOVING_SUM(MovingMana, unit.Effective.Value(MANA))
VRN_MOVING_SUM(MovingMaxMana, unit.Effective.AtLevel(MANA))
VRN_MOVING_SUM(MovingHitPoints, unit.Effective.Value(HITPOINTS))
VRN_MOVING_SUM(MovingMaxHitPoints, unit.Effective.AtLevel(HITPOINTS))
#undef VRN_MOVING_SUM

#define VRN_TOTAL(name, expression)                                                                \
    int32_t TGroup::name() const {                                                                 \
        int32_t sum = 0;                                                                           \
        for (int i = 0; i < UnitCount(); ++i) {                                                    \
            const TUnit& unit = *Units[size_t(i)];                                                 \
            sum += (expression);                                                                   \
        }                                                                                          \
        return sum;                                                                                \
    }

VRN_TOTAL(TotalActionPoints, unit.Effective.Value(ACTIONPOINTS))
VRN_TOTAL(TotalHitPoints, unit.Effective.Value(HITPOINTS))
VRN_TOTAL(TotalMaxHitPoints, unit.Effective.AtLevel(HITPOINTS))
VRN_TOTAL(TotalMana, unit.Effective.Value(MANA))
VRN_TOTAL(TotalAttack, unit.Effective.Value(ATTACK))
VRN_TOTAL(TotalDefence, unit.Effective.Value(DEFENCE))
VRN_TOTAL(TotalSpellCount, unit.SpellCount())
#undef VRN_TOTAL

int32_t TGroup::HighestSight() const {
    // Starts at 0 and, unlike the moving sums, looks at every unit, split-marked ones too, so an
    // empty group or one whose sight values are all negative gives 0.
    int32_t highest = 0;
    for (int i = 0; i < UnitCount(); ++i)
        highest = std::max<int32_t>(highest, Units[size_t(i)]->Effective.Value(SIGHT));
    return highest;
}

// Never below 2: a group whose best sight is 1, or an empty group, still sees 2.
int32_t TGroup::GroupSight() const {
    return std::max(HighestSight(), 2);
}

// Any living unit ends the search; an empty group counts as all dead and returns true.
bool TGroup::AllUnitsDead() const {
    for (int i = 0; i < UnitCount(); ++i)
        if (!Units[size_t(i)]->IsDead())
            return false;
    return true;
}

// True at the first unit whose CanAct holds; an empty group gives false.
bool TGroup::AnyUnitCanAct() const {
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)]->CanAct())
            return true;
    return false;
}

// The entry cost of the location is computed once, and every unit, dead or split-marked alike, is
// checked against it with CanEnter; an empty group passes.
bool TGroup::AllUnitsCanEnter(const TMapObject& location) const {
    const int32_t cost = GetLocationEntryCost(location);
    for (int i = 0; i < UnitCount(); ++i)
        if (!Units[size_t(i)]->CanEnter(cost))
            return false;
    return true;
}

// Dead units are skipped, so a group with only dead units passes; any living unit whose current
// action points fall below the least constant makes the whole group fail.
bool TGroup::AllUnitsCanAct() const {
    for (int i = 0; i < UnitCount(); ++i) {
        const TUnit& unit = *Units[size_t(i)];
        if (!unit.IsDead() && unit.Effective.Value(ACTIONPOINTS) < LeastActionPoints())
            return false;
    }
    return true;
}

// Charges every unit the least action points, the same amount AllUnitsCanAct requires.
void TGroup::SpendActionCost() {
    PayActionPoints(LeastActionPoints());
}

// Charges each unit the location's entry cost, the same figure AllUnitsCanEnter checks.
void TGroup::PayEntryCost(const TMapObject& location) {
    PayActionPoints(GetLocationEntryCost(location));
}

// Subtracts n from every unit counted by UnitCount, whatever its state or split mark; any bound on
// the result is left to AddActionPoints.
void TGroup::PayActionPoints(int32_t n) {
    for (int i = 0; i < UnitCount(); ++i)
        Units[size_t(i)]->AddActionPoints(-n);
}

// Starts at the largest int32_t, which is also what an empty group returns, unlike LowestMorale's
// 0.
int32_t TGroup::LowestHitPoints() const {
    int32_t lowest = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < UnitCount(); ++i)
        lowest = std::min<int32_t>(lowest, Units[size_t(i)]->Effective.Value(HITPOINTS));
    return lowest;
}

// Picks the unit with the fewest current hit points, the earliest one on ties since the test is
// strict, and returns its AtLevel hit points: units at 4 of 10 and 4 of 12 give 10. An empty group
// gives 0.
int32_t TGroup::WeakestUnitMaxHitPoints() const {
    const TUnit* weakest = nullptr;
    for (int i = 0; i < UnitCount(); ++i)
        if (!weakest ||
            Units[size_t(i)]->Effective.Value(HITPOINTS) < weakest->Effective.Value(HITPOINTS))
            weakest = Units[size_t(i)];
    return weakest ? weakest->Effective.AtLevel(HITPOINTS) : 0;
}

// Starts at the int32_t maximum as a sentinel; the final check returns 0 for an empty group
// instead of that sentinel.
int32_t TGroup::LowestMorale() const {
    int32_t lowest = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < UnitCount(); ++i)
        lowest = std::min<int32_t>(lowest, Units[size_t(i)]->Effective.Morale());
    return UnitCount() ? lowest : 0;
}

// Mirror of LowestMorale with the int32_t minimum as sentinel, again 0 for an empty group.
int32_t TGroup::HighestMorale() const {
    int32_t highest = std::numeric_limits<int32_t>::min();
    for (int i = 0; i < UnitCount(); ++i)
        highest = std::max<int32_t>(highest, Units[size_t(i)]->Effective.Morale());
    return UnitCount() ? highest : 0;
}

// Floored at 0, which an empty group also returns.
int32_t TGroup::HighestLevel() const {
    int32_t highest = 0;
    for (int i = 0; i < UnitCount(); ++i)
        highest = std::max<int32_t>(highest, Units[size_t(i)]->Effective.Level());
    return highest;
}

// Each of this group's units is paired with the single target in other it would hurt most, and
// those best figures are summed, so several units may pick the same target. With counter set it
// uses counterattack damage; with activeOnly, units that cannot act add nothing. Two units doing 3
// or 5 and 2 or 1 against two targets give 5 + 2 = 7; an empty other gives 0.
int32_t TGroup::ExpectedDamage(const TGroup& other, bool counter, bool activeOnly) const {
    int32_t sum = 0;
    for (int i = 0; i < UnitCount(); ++i) {
        const TUnit& own = *Units[size_t(i)];
        if (activeOnly && !own.CanAct())
            continue;
        int32_t best = 0;
        for (int j = 0; j < other.UnitCount(); ++j) {
            const TUnit& target = *other.Units[size_t(j)];
            best = std::max<int32_t>(best, counter ? own.ExpectedCounterattackDamage(target)
                                                   : own.ExpectedAttackDamage(target));
        }
        sum += best;
    }
    return sum;
}

// The four wrappers only fix the counter and activeOnly flags of ExpectedDamage.
int32_t TGroup::ExpectedDamageTo(const TGroup& other) const {
    return ExpectedDamage(other, false, false);
}

int32_t TGroup::ExpectedDamageToByActive(const TGroup& other) const {
    return ExpectedDamage(other, false, true);
}

int32_t TGroup::ExpectedCounterDamageTo(const TGroup& other) const {
    return ExpectedDamage(other, true, false);
}

int32_t TGroup::ExpectedCounterDamageToByActive(const TGroup& other) const {
    return ExpectedDamage(other, true, true);
}

// True only when the owner's selected city has this group as its gate group and the group holds at
// least one unit; a group with no owner, or an owner with no selected city, gives false.
bool TGroup::IsSelectedCityGroup() const {
    const TPlayer* owner = GetOwner();
    const TCity* city = owner ? owner->GetSelectedCity() : nullptr;
    return city && city->GateGroup.get() == this && UnitCount() > 0;
}

// Asks the scenario, unit by unit, for a conversation matching the player, the kind, the fixed
// argument 1 and the unit's ID. The first match ends the search, and with no scenario the answer
// is false.
bool TGroup::HasUnitConversation(int32_t playerIndex, int32_t kind) const {
    if (!Scenario)
        return false;
    for (int i = 0; i < UnitCount(); ++i)
        if (Scenario->FindConversation(playerIndex, kind, 1, int32_t(Units[size_t(i)]->ID)))
            return true;
    return false;
}

// Finds the cheapest StepCost into any of the eight neighbour cells that lie on the map, starting
// from BlockedStep so that with no on-map neighbour that value stays, then asks whether the
// weakest unmarked unit has enough action points for it.
bool TGroup::CanStillMove() const {
    const int x = TMapObject::CellX();
    const int y = TMapObject::CellY();
    int32_t cheapest = BlockedStep;
    for (int d = 0; d < 8; ++d) {
        const int nx = x + NeighbourDX[d];
        const int ny = y + NeighbourDY[d];
        if (Scenario->IsCellOnMap(nx, ny))
            cheapest = std::min(cheapest, StepCost(*Scenario, x, y, GetOwner(), nx, ny));
    }
    return LowestActionPoints() >= cheapest;
}

// On the first dead unit the activity becomes gaRemoveDead and true is returned; with no dead unit
// the activity is left as it was.
bool TGroup::CheckForDeadUnits() {
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)]->IsDead()) {
            Activity = gaRemoveDead;
            return true;
        }
    return false;
}

// A group standing idle or only turning, and not in gaMove, never counts. Otherwise any group in
// the scenario with a pitched camp whose pixel position is closer than 40, one CellSize, counts;
// the loop does not skip this group itself.
bool TGroup::IsNearPitchedCamp() const {
    const bool onlyTurning =
        (AnimState == asIdle || AnimState == asTurn || AnimState == asIdleTurn) &&
        Activity != gaMove;
    if (onlyTurning || !Scenario)
        return false;
    for (const TMapObject* object : Scenario->Objects) {
        if (object->Kind != okGroup || static_cast<const TGroup*>(object)->CampState != csPitched)
            continue;
        const int dx = object->X - X;
        const int dy = object->Y - Y;
        if (dx * dx + dy * dy < 1600)
            return true;
    }
    return false;
}

// While this group is setting up or has pitched camp it excludes nothing, so its own presence
// takes the cell; otherwise it ignores itself and only other groups count.
bool TGroup::IsCellTaken(int x, int y) const {
    const bool camping = CampState == csSettingUp || CampState == csPitched;
    return Scenario->GroupCoveringCell(x, y, camping ? nullptr : this) != nullptr;
}

// Off-map cells count as not taken. The occupancy grid is read directly, and a camping group
// counts even itself as an occupant, as in IsCellTaken.
bool TGroup::IsCellTakenByOther(int x, int y) const {
    if (!Scenario->IsCellOnMap(x, y))
        return false;
    const TMapObject* there = Scenario->Occupancy[size_t(Scenario->CellIndex(x, y))];
    const bool camping = CampState == csSettingUp || CampState == csPitched;
    return there && (camping || there != this);
}

// Off-map cells are closed; an empty cell, or one held by an object that is not a group, is open.
// A group there leaves the cell open only if the owner relates to it as itself or as friendly;
// with no owner the relation is RelationNone and the cell is closed.
bool TGroup::IsCellOpenFor(int x, int y) const {
    if (!Scenario->IsCellOnMap(x, y))
        return false;
    const TMapObject* there = Scenario->Occupancy[size_t(Scenario->CellIndex(x, y))];
    if (!there || there->Kind != okGroup)
        return true;
    const TPlayer* owner = GetOwner();
    const int relation =
        owner ? owner->GetRelationToGroup(static_cast<const TGroup*>(there)) : RelationNone;
    return relation == RelationSelf || relation == reFriendly;
}

// Forwards the new turn to every unit, dead or marked ones included.
void TGroup::NewTurn() {
    for (int i = 0; i < UnitCount(); ++i)
        Units[size_t(i)]->NewTurn();
}

void TGroup::AgeWounds() {
    // Every group ages its wounds every frame, and most units have none.
    const int count = UnitCount();
    for (int i = 0; i < count; ++i)
        if (TUnit* const unit = Units[size_t(i)]; unit->Wounds.Count() > 0)
            unit->AgeWounds();
}

// Every player other than the owner that can see the group's cell gets one skUnitMoved sighting
// per unit, all carrying that cell.
void TGroup::ReportSeenBy() const {
    const int x = TMapObject::CellX();
    const int y = TMapObject::CellY();
    for (int p = 0; p < Scenario->PlayerCount(); ++p) {
        TPlayer* const player = Scenario->Players[p];
        if (p == OwnerIndex || !player->IsCellVisible(x, y))
            continue;
        for (int i = 0; i < UnitCount(); ++i) {
            auto sighting = std::make_unique<TSighting>();
            sighting->Kind = skUnitMoved;
            sighting->CellX = uint16_t(x);
            sighting->CellY = uint16_t(y);
            sighting->UnitID = Units[size_t(i)]->ID;
            player->PushSighting(std::move(sighting));
        }
    }
}

// Recomputes visibility for the owner's player index only.
void TGroup::UpdateOwnerVisibility() const {
    Scenario->UpdateVisibilityOfIndex(OwnerIndex);
}

// Unlike ReportSeenBy, every player but the owner is told, whether or not it sees the cell; each
// gets one skUnitEnteredCity sighting per unit, with the city's ID in Extra.
void TGroup::ReportEnteredCity(const TMapObject& city) const {
    for (TPlayer* player : Scenario->Players) {
        if (Scenario->IndexOfPlayer(player) == OwnerIndex)
            continue;
        for (int i = 0; i < UnitCount(); ++i) {
            auto sighting = std::make_unique<TSighting>();
            sighting->Kind = skUnitEnteredCity;
            sighting->CellX = uint16_t(TMapObject::CellX());
            sighting->CellY = uint16_t(TMapObject::CellY());
            sighting->UnitID = Units[size_t(i)]->ID;
            sighting->Extra = city.ID;
            player->PushSighting(std::move(sighting));
        }
    }
}

} // namespace GameData
