/*
 * Scores how well a computer player's unit suits a task, and keeps the lists of units that form AI
 * armies. TAIUnit holds the state that is saved with it (assigned, rating, alive, army membership)
 * and owns a TAIFitness. The TAIFitness finds the game unit by ID through the handler's scenario.
 * Each TAIUnit scoring wrapper first points the fitness object at the task header, because the
 * scores read the task type and target from it. TAIArmy keeps TAIUnit pointers and keeps each
 * member's Army and InArmy fields in step with its list. Loading an army needs the handler's
 * AIUnits already loaded, since members are looked up by ID.
 */
#include "game/ai/AIUnit.h"

#include "game/ai/AIHandler.h"
#include "game/ai/AITarget.h"
#include "game/ai/AITask.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>

namespace AIHandler {

using namespace GameData;

namespace {

// What the unit's own record gives at its level, regardless of effects.
int32_t LevelValue(const TUnit& unit, TUnitStat stat) {
    return unit.Own.AtLevel(stat);
}

// Expected damage counts double against the damage taken back, and the result never goes below 0.
// A unit that deals 10 and takes 15 back scores 2*10-15=5; one that deals 5 and takes 15 back
// scores 0.
int32_t UnitAttackFitness(const TUnit& own, const TUnit& target) {
    return std::max(0,
                    2 * own.ExpectedAttackDamage(target) - target.ExpectedCounterattackDamage(own));
}

// Each spell counts as one point on top of the mana at level, so 3 spells and 20 mana give 23.
int32_t ManaAndSpells(const TUnit& unit) {
    return unit.SpellCount() + LevelValue(unit, MANA);
}

} // namespace

// ---- TAIFitness

void TAIFitness::LoadFromStream(Data::TStream* stream) {
    // Base fields are read first, then the unit ID, in the same order SaveToStream writes them.
    TDataObject::LoadFromStream(stream);
    UnitID = stream->ReadValue<uint32_t>();
}

void TAIFitness::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    stream->WriteValue(UnitID);
}

void TAIFitness::Clear() {
    // With no header, the attack and mana scores give 0 and the distance gives TravelLimit until a
    // wrapper sets a header again.
    Header = nullptr;
    UnitID = 0;
}

TUnit* TAIFitness::GetUnit() const {
    // Without a handler, or for an ID the scenario's units lack, the result is null. Every score
    // then treats the unit as unfit.
    return Handler ? Handler->Scenario.Units.FindByID(UnitID) : nullptr;
}

int32_t TAIFitness::AttackFitness() const {
    const TUnit* own = GetUnit();
    if (!own || !Header)
        return 0;
    // Against a single unit, only this unit's own fitness counts, whether or not it belongs to a
    // group.
    if (Header->TaskType == ttAttackUnit) {
        const TUnit* target = Header->Target->GetUnit();
        return target ? UnitAttackFitness(*own, *target) : 0;
    }
    // Task types other than the two attack kinds get no attack score.
    if (Header->TaskType != ttAttackGroup)
        return 0;
    const TGroup* target = Header->Target->GetGroup();
    if (!target)
        return 0;
    // A unit in a group is scored by its whole group against the target group, with the same 2:1
    // weighting.
    if (const TGroup* group = own->GetGroup())
        return std::max(0, 2 * group->ExpectedDamageTo(*target) -
                               target->ExpectedCounterDamageTo(*group));
    // A lone unit takes the best score it gets against any one enemy of the target group. Null
    // slots are skipped, and an empty group gives 0.
    int32_t best = 0;
    for (const TUnit* enemy : target->Units)
        if (enemy)
            best = std::max(best, UnitAttackFitness(*own, *enemy));
    return best;
}

int32_t TAIFitness::ManaFitness() const {
    const TUnit* own = GetUnit();
    if (!own || !Header)
        return 0;
    // Against a single unit, only this unit's mana at level counts; spells are ignored.
    if (Header->TaskType == ttAttackUnit)
        return LevelValue(*own, MANA);
    if (Header->TaskType != ttAttackGroup)
        return 0;
    const TGroup* group = own->GetGroup();
    if (!group)
        return ManaAndSpells(*own);
    // In a group, the sum covers every member, this unit included.
    int32_t sum = 0;
    for (const TUnit* unit : group->Units)
        if (unit)
            sum += ManaAndSpells(*unit);
    return sum;
}

int32_t TAIFitness::TargetDistance() const {
    const TUnit* own = GetUnit();
    if (!own || !Header)
        return TravelLimit;
    // The target measures its own distance to the unit; the lower the value, the nearer the unit.
    return Header->Target->DistanceToUnit(*own);
}

int32_t TAIFitness::ScoutFitness() const {
    const TUnit* own = GetUnit();
    // The header is not read here, so this score works even after Clear. Sight 3 with 4 action
    // points scores 12.
    return own ? LevelValue(*own, SIGHT) * LevelValue(*own, ACTIONPOINTS) : 0;
}

int32_t TAIFitness::DefenceFitness() const {
    const TUnit* own = GetUnit();
    return own ? LevelValue(*own, COUNTERATTACK) : 0;
}

int32_t TAIFitness::SiegeFitness() const {
    const TUnit* own = GetUnit();
    if (!own)
        return 0;
    // Defence stays 0 when there is no header, the target is not a city, or the city has no
    // defenders, so attack then counts in full.
    int32_t defence = 0;
    const TCity* city = Header ? Header->Target->GetCity() : nullptr;
    if (city) {
        int32_t sum = 0;
        int count = 0;
        for (const TUnit* defender : city->DefenderSlots)
            if (defender) {
                sum += LevelValue(*defender, DEFENCE);
                ++count;
            }
        if (count > 0)
            defence = sum / count;
    }
    // Attack 8 against an average defence of 5 gives 3. An attack below the defence gives 0.
    return std::max(0, LevelValue(*own, ATTACK) - defence);
}

// ---- TAIUnit

TAIUnit::TAIUnit(TAIHandler* handler)
    : Handler(handler), Fitness(std::make_unique<TAIFitness>(handler)) {}

// Fields are read in the order SaveToStream writes them. The army is read only as an ID here; the
// Army pointer is not set.
void TAIUnit::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    Assigned = stream->ReadValue<uint8_t>();
    Rating = stream->ReadValue<int32_t>();
    Alive = stream->ReadValue<uint8_t>();
    Fitness->LoadFromStream(stream);
    InArmy = stream->ReadValue<uint8_t>();
    if (InArmy)
        ArmyID = stream->ReadValue<uint32_t>();
}

void TAIUnit::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    stream->WriteValue(Assigned);
    stream->WriteValue(Rating);
    stream->WriteValue(Alive);
    Fitness->SaveToStream(stream);
    stream->WriteValue(InArmy);
    if (InArmy)
        stream->WriteValue(Army ? Army->ID : ArmyID);
}

// The handler and the fitness object stay; only their contents reset.
void TAIUnit::Clear() {
    Fitness->Clear();
    Army = nullptr;
    ArmyID = 0;
    Assigned = 0;
    InArmy = 0;
    Alive = 0;
    Rating = 0;
    Removed = false;
    DropTargetingTasks = false;
}

// Alive is cached: once it is 0, or the record is removed, this returns false without looking up
// the unit. A missing or dead unit sets Alive to 0, and nothing here sets it back to 1.
bool TAIUnit::IsAlive() {
    if (!Alive || Removed)
        return false;
    const TUnit* unit = GetUnit();
    Alive = unit && !unit->IsDead();
    return Alive != 0;
}

TUnit* TAIUnit::GetUnit() const {
    return Fitness->GetUnit();
}

TGroup* TAIUnit::GetGroup() const {
    const TUnit* unit = GetUnit();
    return unit ? unit->GetGroup() : nullptr;
}

TCity* TAIUnit::GetCity() const {
    const TUnit* unit = GetUnit();
    return unit ? unit->GetCity() : nullptr;
}

int TAIUnit::CellX() const {
    int x = 0;
    int y = 0;
    const TUnit* unit = GetUnit();
    // Gives 0 both when the unit is missing and when it has no cell.
    return unit && GetUnitCell(*unit, x, y) ? x : 0;
}

int TAIUnit::CellY() const {
    int x = 0;
    int y = 0;
    const TUnit* unit = GetUnit();
    return unit && GetUnitCell(*unit, x, y) ? y : 0;
}

bool TAIUnit::IsPlaceable() const {
    const TUnit* unit = GetUnit();
    // Only a unit in a group or a city counts as placed.
    return unit && (unit->GetGroup() || unit->GetCity());
}

bool TAIUnit::IsCivilianInCity() const {
    const TUnit* unit = GetUnit();
    const TCity* city = unit ? unit->GetCity() : nullptr;
    return city && city->IsCivilian(*unit);
}

bool TAIUnit::IsInFlaggedCity() const {
    const TUnit* unit = GetUnit();
    return unit && unit->IsInFlaggedCity();
}

bool TAIUnit::IsCandidate() {
    // IsAlive runs first, so the cached alive flag is refreshed before the other checks.
    return IsAlive() && IsPlaceable() && !Assigned;
}

int32_t TAIUnit::TravelDistanceTo(int x, int y) const {
    const TUnit* unit = GetUnit();
    int fromX = 0;
    int fromY = 0;
    // A unit that stands nowhere is as far as anything gets.
    if (!Handler || !unit || !GetUnitCell(*unit, fromX, fromY))
        return TravelLimit;
    // The handler computes the travel cost from the unit's cell to the given cell.
    return Handler->TravelDistance(fromX, fromY, x, y);
}

int32_t TAIUnit::DistanceTo(const TAIUnit& other) const {
    // An unplaced other unit gives a fixed 1000. If the other unit is placed but this one has no
    // cell, the result is TravelLimit instead.
    if (!other.IsPlaceable())
        return 1000;
    return TravelDistanceTo(other.CellX(), other.CellY());
}

int32_t TAIUnit::AttackFitness(const TAITaskHeader& header) {
    // Each wrapper leaves Fitness pointing at this header after it returns.
    Fitness->Header = &header;
    return Fitness->AttackFitness();
}

int32_t TAIUnit::ManaFitness(const TAITaskHeader& header) {
    Fitness->Header = &header;
    return Fitness->ManaFitness();
}

int32_t TAIUnit::TargetDistance(const TAITaskHeader& header) {
    Fitness->Header = &header;
    return Fitness->TargetDistance();
}

int32_t TAIUnit::ScoutFitness(const TAITaskHeader& header) {
    Fitness->Header = &header;
    return Fitness->ScoutFitness();
}

int32_t TAIUnit::DefenceFitness(const TAITaskHeader& header) {
    Fitness->Header = &header;
    return Fitness->DefenceFitness();
}

int32_t TAIUnit::SiegeFitness(const TAITaskHeader& header) {
    Fitness->Header = &header;
    return Fitness->SiegeFitness();
}

// ---- TAIArmy

namespace {

TAIUnit* FindMember(const Data::TDataList<TAIUnit>& units, uint32_t id) {
    TAIUnit* unit = units.FindByID(id);
    if (!unit)
        throw Data::EInvalidData("AIUnit with given ID not found.");
    return unit;
}

} // namespace

// Reads the name, then the member IDs. Each ID must name a loaded AIUnit of the handler, or
// loading throws. An ID that repeats is added only once. The members' own army fields come from
// their own records, not from here.
void TAIArmy::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    Data::ReadStreamString(stream, Name);
    const int32_t count = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < count; ++i) {
        const auto id = stream->ReadValue<uint32_t>();
        if (!Handler)
            throw Data::EInvalidData("AIUnit with given ID not found.");
        TAIUnit* unit = FindMember(Handler->AIUnits, id);
        if (!HasUnit(*unit))
            Members.Add(unit);
    }
}

void TAIArmy::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    Data::WriteStreamString(stream, Name);
    // Records of units that left are not stored, so nothing may name them.
    const auto count = std::count_if(Members.begin(), Members.end(),
                                     [](const TAIUnit* unit) { return !unit->Removed; });
    // The count is taken with the same filter as the loop below, so it matches the number of IDs
    // written.
    stream->WriteValue(static_cast<uint32_t>(count));
    for (const TAIUnit* unit : Members)
        if (!unit->Removed)
            stream->WriteValue(unit->ID);
}

void TAIArmy::Clear() {
    // RemoveAll also resets the army fields of every member.
    RemoveAll();
    Name = "";
}

// Rejects a unit that is already in an army, assigned or removed. If any member is already
// assigned, the newcomer is given to the first task that holds this army, so the army stays
// together on one task.
bool TAIArmy::AddUnit(TAIUnit& unit) {
    if (unit.InArmy || unit.Assigned || unit.Removed)
        return false;
    if (HasAssignedMember() && Handler)
        for (TAITask* task : Handler->Tasks)
            if (task->HasArmy(*this)) {
                task->AssignUnit(unit);
                break;
            }
    unit.Army = this;
    unit.InArmy = 1;
    Members.Add(&unit);
    return true;
}

bool TAIArmy::RemoveUnit(TAIUnit& unit) {
    // Only a unit whose own record names this army leaves; otherwise the list is untouched and the
    // result is false.
    if (!unit.InArmy || unit.Army != this)
        return false;
    unit.Army = nullptr;
    unit.InArmy = 0;
    // Deletes every copy of the pointer, not just the first.
    for (int i = Members.IndexOf(&unit); i >= 0; i = Members.IndexOf(&unit))
        Members.Delete(i);
    return true;
}

void TAIArmy::RemoveAll() {
    // Last to first; a member whose own record names another army (stored data out
    // of step) leaves the list all the same.
    while (Members.Count() > 0) {
        const int last = Members.Count() - 1;
        // Every pass removes at least the last entry, so the loop ends.
        if (!RemoveUnit(*Members[last]))
            Members.Delete(last);
    }
}

bool TAIArmy::HasUnit(const TAIUnit& unit) const {
    // Compares pointers, not IDs.
    return Members.IndexOf(&unit) >= 0;
}

bool TAIArmy::HasAssignedMember() const {
    // One assigned member is enough; AddUnit uses this to send newcomers to the army's task.
    return std::any_of(Members.begin(), Members.end(),
                       [](const TAIUnit* unit) { return unit->Assigned != 0; });
}

} // namespace AIHandler
