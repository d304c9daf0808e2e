/*
 * Manages a group of up to MaxGroupUnits units on the map. It holds an array of unit pointers with
 * a split mark for each slot, kept in step with each unit's Owner back pointer and with the owning
 * player's AI. New units go into slot UnitCount(), removal shifts the later slots down, and both
 * end in AfterCompositionChange, which moves heroes forward, picks a camp style and marks the
 * group invalidated. SaveSharedState writes the same layout as SaveToStream but zeroes this
 * machine's turn and animation state. LoadFromStream reads the fields back in the same order and
 * checks their ranges.
 */
#include "game/world/groups/Group.h"

#include "engine/core/Random.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <utility>

namespace GameData {

TGroup::TGroup(TScenario* scenario) : TMapObject(scenario) {
    Kind = okGroup;
}

// Units that still point to this group lose their Owner, so none of them is left pointing at a
// destroyed group. The units themselves are not deleted here.
TGroup::~TGroup() {
    ReleaseCastThread();
    for (TUnit* unit : Units)
        if (unit && unit->Owner == this)
            unit->Owner = nullptr;
}

void TGroup::Clear() {
    TMapObject::Clear();
    // Owner back pointers are cleared before the slots are emptied. The units are neither
    // unregistered nor taken from the AI.
    for (TUnit* unit : Units)
        if (unit && unit->Owner == this)
            unit->Owner = nullptr;
    Facing = 0;
    OwnerIndex = NoOwner;
    Units = {};
    SplitMarks = {};
    Ticks = 0;
    TicksPerStep = 1;
    PixelsPerStep = 4;
    Frame = 0;
    Activity = gaNone;
    AnimState = asIdle;
    TargetFacing = DesiredFacing = 0;
    StartX = StartY = CellX = CellY = NextX = NextY = TargetX = TargetY = 0;
    PathIndex = 0;
    TargetGroup = nullptr;
    TargetLocation = nullptr;
    MergeOnArrival = OrderMode = Engagement = EngagedBy = InBattle = 0;
    Reserve = 0;
    CampState = csNone;
    CampStyle = 0;
    KeptByte = Interrupted = Blocked = StopByOwner = StopByArea = 0;
    BlockedX = BlockedY = 0;
    StepPaid = 0;
}

void TGroup::LoadFromStream(TStream* stream) {
    TMapObject::LoadFromStream(stream);
    Facing = stream->ReadValue<uint8_t>();
    OwnerIndex = stream->ReadValue<uint8_t>();
    const auto count = stream->ReadValue<uint32_t>();
    // The count is checked before any slot is written, as Units is a fixed array of MaxGroupUnits.
    Data::CheckData(count <= MaxGroupUnits);
    for (uint32_t i = 0; i < count; ++i) {
        TUnit* unit = Scenario->Units.GetByID(stream->ReadValue<uint32_t>());
        // A unit stands in one place only.
        Data::CheckData(unit != nullptr && FindUnitByID(unit->ID) == nullptr &&
                        (unit->Owner == nullptr || unit->Owner == this));
        // Slots are filled directly rather than through AddUnit, so loading registers nothing with
        // the AI, reorders no heroes and chooses no camp style.
        Units[i] = unit;
        unit->Owner = this;
    }
    Ticks = stream->ReadValue<uint32_t>();
    // The walking pace is this machine's option, not the stored game's.
    stream->ReadValue<int16_t>();
    TicksPerStep = LocalTicksPerStep();
    for (uint8_t* field : {&Frame, &Activity, &AnimState, &TargetFacing, &DesiredFacing})
        *field = stream->ReadValue<uint8_t>();
    for (int16_t* field : {&StartX, &StartY, &CellX, &CellY, &NextX, &NextY, &TargetX, &TargetY})
        *field = stream->ReadValue<int16_t>();
    // Two int16 fields are read and dropped, matching the two zeros that SaveFields writes.
    stream->ReadValue<int16_t>();
    stream->ReadValue<int16_t>();
    PathIndex = stream->ReadValue<int16_t>();
    // A path step indexes the scenario's path buffer.
    Data::CheckData(PathIndex >= 0 && PathIndex < PathLength);
    for (uint8_t* field : {&MergeOnArrival, &OrderMode, &Engagement, &EngagedBy, &InBattle,
                           &KeptByte, &Interrupted, &Blocked})
        *field = stream->ReadValue<uint8_t>();
    BlockedX = stream->ReadValue<int16_t>();
    BlockedY = stream->ReadValue<int16_t>();
    CampState = stream->ReadValue<int32_t>();
    CampStyle = stream->ReadValue<int32_t>();
    // A turn steps round until it meets the facing it aims at: one of eight.
    Data::CheckData(Facing < UnitDirectionCount && TargetFacing < UnitDirectionCount &&
                    DesiredFacing < UnitDirectionCount);
    // The group's own cell and the cells of its step index the map's grids.
    Data::CheckData(X >= 0 && Y >= 0 && IsOnMap());
    // Checks that the current cell and the next step's cell are both on the scenario's map.
    Data::CheckData(Scenario->IsCellOnMap(CellX, CellY) && Scenario->IsCellOnMap(NextX, NextY));
}

void TGroup::SaveToStream(TStream* stream) const {
    SaveFields(stream, false);
}

void TGroup::SaveSharedState(TStream* stream) const {
    SaveFields(stream, true);
}

void TGroup::SaveFields(TStream* stream, bool shared) const {
    // A walk is drawn at the pace of each machine's updates, and unseen groups take a
    // cell at a time: how far a group has turned and where its animation stands are
    // this machine's, its cells are everyone's.
    const uint32_t ticks = shared ? 0 : Ticks;
    const uint8_t frame = shared ? 0 : Frame;
    const auto facing = [shared](uint8_t value) { return shared ? uint8_t(0) : value; };
    TMapObject::SaveToStream(stream);
    stream->WriteValue(facing(Facing));
    stream->WriteValue(OwnerIndex);
    // The units are stored as their count and then their IDs; loading resolves each ID through
    // Scenario->Units.
    stream->WriteValue(static_cast<uint32_t>(UnitCount()));
    for (int i = 0; i < UnitCount(); ++i)
        stream->WriteValue(Units[size_t(i)]->ID);
    stream->WriteValue(ticks);
    // The pace's place holds the default, so that peers with other options store alike.
    stream->WriteValue(int16_t(1));
    for (uint8_t field : {frame, Activity, AnimState, facing(TargetFacing), facing(DesiredFacing)})
        stream->WriteValue(field);
    for (int16_t field : {StartX, StartY, CellX, CellY, NextX, NextY, TargetX, TargetY})
        stream->WriteValue(field);
    // These two zeros keep the layout that LoadFromStream reads past.
    stream->WriteValue(int16_t(0));
    stream->WriteValue(int16_t(0));
    stream->WriteValue(PathIndex);
    for (uint8_t field : {MergeOnArrival, OrderMode, Engagement, EngagedBy, InBattle, KeptByte,
                          Interrupted, Blocked})
        stream->WriteValue(field);
    stream->WriteValue(BlockedX);
    stream->WriteValue(BlockedY);
    stream->WriteValue(CampState);
    stream->WriteValue(CampStyle);
}

int16_t TGroup::LocalTicksPerStep() const {
    const TGameSettings* settings = Scenario ? Scenario->Settings : nullptr;
    // Without a scenario or settings the default movement speed sets the pace.
    return TicksPerStepForSpeed(settings ? settings->MovementSpeed
                                         : TGameSettings::DefaultMovementSpeed);
}

void TGroup::AddUnit(TUnit* unit, bool giveToAI) {
    const int slot = UnitCount();
    // Only the count is checked here; the hero rule is CanAddUnit's. Owner is set before the slot
    // is filled.
    if (slot >= MaxGroupUnits)
        throw ClassLib::Exception("Maximum number of units in group reached.");
    unit->Owner = this;
    Units[size_t(slot)] = unit;
    if (TPlayer* owner = GetOwner(); giveToAI && owner && owner->AI)
        owner->AI->AddAIUnit(*unit);
    AfterCompositionChange();
}

TUnit* TGroup::AddUnit(std::unique_ptr<TUnit> unit, bool newID, bool giveToAI) {
    // The count is checked before registering, so a full group throws before the scenario takes
    // the unit.
    if (UnitCount() >= MaxGroupUnits)
        throw ClassLib::Exception("Maximum number of units in group reached.");
    TUnit* registered = Scenario->RegisterUnit(std::move(unit), newID);
    AddUnit(registered, giveToAI);
    return registered;
}

// The unit leaves the AI first, when asked, and then its owner. It is handed back only when
// unregister is set; otherwise the result is empty. For example, removing slot 1 of three units
// moves slot 2 down to 1 together with its split mark, and the last slot is emptied.
std::unique_ptr<TUnit> TGroup::RemoveUnitAt(int slot, bool unregister, bool fromAI) {
    TUnit* const unit = Units[size_t(slot)];
    if (TPlayer* owner = GetOwner(); fromAI && owner && owner->AI)
        owner->AI->RemoveAIUnit(*unit, false);
    unit->Owner = nullptr;
    std::unique_ptr<TUnit> released;
    if (unregister)
        released = Scenario->UnregisterUnit(unit);
    for (int i = slot; i + 1 < MaxGroupUnits; ++i) {
        Units[size_t(i)] = Units[size_t(i + 1)];
        SplitMarks[size_t(i)] = SplitMarks[size_t(i + 1)];
    }
    Units[MaxGroupUnits - 1] = nullptr;
    SplitMarks[MaxGroupUnits - 1] = 0;
    AfterCompositionChange();
    return released;
}

std::unique_ptr<TUnit> TGroup::RemoveUnit(TUnit* unit, bool unregister, bool fromAI) {
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)] == unit)
            return RemoveUnitAt(i, unregister, fromAI);
    // Reached only when the unit is not among the filled slots.
    throw ClassLib::Exception("The unit is not in the group.");
}

void TGroup::RemoveAll(bool unregister) {
    // Removing from the end means each removal shifts only empty slots. The AI is not told.
    for (int i = UnitCount() - 1; i >= 0; --i)
        RemoveUnitAt(i, unregister, false);
}

void TGroup::TakeOutOfGroup(TUnit& unit) {
    // The unit leaves the group and the AI but stays registered with the scenario.
    RemoveUnit(&unit, false, true);
    // Registered units always have a place: out of a group on the map they are loose.
    // A city's gate and defender groups are not on the map; the city decides.
    if (Scenario && Scenario->IndexOfObject(this) >= 0)
        Scenario->LooseUnits.Add(&unit);
}

void TGroup::NoteLevelUp() {
    if (Scenario)
        Scenario->LevelUpsToReport = true;
}

void TGroup::MoveHeroesForward() {
    // A single backward pass that swaps a hero with the filled slot before it, carrying the hero
    // down as it goes. For example, [A, B, H] becomes [A, H, B] at slot 2 and then [H, A, B] at
    // slot 1.
    for (int i = MaxGroupUnits - 1; i >= 1; --i) {
        TUnit* const unit = Units[size_t(i)];
        if (unit && unit->IsHero && Units[size_t(i - 1)]) {
            std::swap(Units[size_t(i)], Units[size_t(i - 1)]);
            std::swap(SplitMarks[size_t(i)], SplitMarks[size_t(i - 1)]);
        }
    }
}

void TGroup::AfterCompositionChange() {
    ++UnitPictureChanges;
    // Heroes are moved first, then the camp style is chosen from the units as they now stand.
    MoveHeroesForward();
    ChooseCampStyle();
    Invalidated = 1;
}

void TGroup::ChooseCampStyle() {
    // While the group is camping, its style is not changed.
    if (CampState != csNone)
        return;
    for (int i = 0; i < UnitCount(); ++i) {
        const Data2::TUnitPrototype* prototype = Units[size_t(i)]->Prototype;
        // Any unit whose prototype has creature type 2, 4 or 8 fixes style 4. Otherwise the style
        // is drawn from 0 to 3.
        if (prototype && (prototype->CreatureType == 2 || prototype->CreatureType == 4 ||
                          prototype->CreatureType == 8)) {
            CampStyle = 4;
            return;
        }
    }
    CampStyle = int32_t(Base::NextRandom(Base::RandomSeed) % 4);
}

// Returns gjFull when every slot is filled, gjSecondHero for a second hero, and gjAllowed
// otherwise.
int TGroup::CanAddUnit(const TUnit& unit) const {
    if (UnitCount() >= MaxGroupUnits)
        return gjFull;
    if (unit.IsHero && HasHero())
        return gjSecondHero;
    return gjAllowed;
}

// While a split is pending, only the unmarked units that stay are counted. For example, 8 units
// with 3 marked count as 5, and 5 plus another group's 4 is then checked against MaxGroupUnits.
int TGroup::CanMerge(const TGroup& other) const {
    const bool split = SplitPending();
    int count = 0;
    for (int i = 0; i < UnitCount(); ++i)
        if (!split || !SplitMarks[size_t(i)])
            ++count;
    if (count + other.UnitCount() > MaxGroupUnits)
        return gjFull;
    if (HasStayingHero() && other.HasHero())
        return gjSecondHero;
    return gjAllowed;
}

// Only a mix of marked and unmarked units is a split; when every unit is marked, or none is,
// nothing is pending.
bool TGroup::SplitPending() const {
    bool marked = false;
    bool unmarked = false;
    for (int i = 0; i < UnitCount(); ++i)
        (SplitMarks[size_t(i)] ? marked : unmarked) = true;
    return marked && unmarked;
}

void TGroup::SetOwner(uint8_t index) {
    // The same index changes nothing, and each unit moves from the old owner's AI to the new
    // owner's AI before the index is set.
    if (index == OwnerIndex)
        return;
    TPlayer* const oldOwner = GetOwner();
    TPlayer* const newOwner = Scenario ? Scenario->PlayerAt(index) : nullptr;
    for (int i = 0; i < UnitCount(); ++i) {
        if (oldOwner && oldOwner->AI)
            oldOwner->AI->RemoveAIUnit(*Units[size_t(i)], false);
        if (newOwner && newOwner->AI)
            newOwner->AI->AddAIUnit(*Units[size_t(i)]);
    }
    OwnerIndex = index;
    // A new side may make the group a stranger on the current player's way, or its own.
    if (Scenario)
        Scenario->OccupancyMayChange(this);
}

TPlayer* TGroup::GetOwner() const {
    return Scenario ? Scenario->PlayerAt(OwnerIndex) : nullptr;
}

TUnitPlayer* TGroup::PlayerOf(const TUnit&) {
    return GetOwner();
}

TUnit* TGroup::GetLeader() const {
    const int count = UnitCount();
    if (count == 0)
        return nullptr;
    // Takes the last hero in slot order, or slot 0 when there is none. If that unit is dead, the
    // last living unit takes its place; if every unit is dead, the dead one is returned.
    TUnit* leader = Units[0];
    for (int i = 0; i < count; ++i)
        if (Units[size_t(i)]->IsHero)
            leader = Units[size_t(i)];
    if (leader->IsDead())
        for (int i = 0; i < count; ++i)
            if (!Units[size_t(i)]->IsDead())
                leader = Units[size_t(i)];
    return leader;
}

bool TGroup::HasHero() const {
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)]->IsHero)
            return true;
    return false;
}

bool TGroup::HasStayingHero() const {
    // Without a pending split every hero stays; with one, only an unmarked hero stays.
    if (!SplitPending())
        return HasHero();
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)]->IsHero && !SplitMarks[size_t(i)])
            return true;
    return false;
}

TUnit* TGroup::FindUnitByID(uint32_t id) const {
    for (int i = 0; i < UnitCount(); ++i)
        if (Units[size_t(i)]->ID == id)
            return Units[size_t(i)];
    return nullptr;
}

void TGroup::Deselect() {
    TMapObject::Deselect();
    // Deselecting drops every split mark, which cancels a pending split.
    SplitMarks = {};
}

} // namespace GameData
