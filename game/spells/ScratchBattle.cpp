/*
 * Builds a battle out of copies of another battle's units, so simulated actions change only the
 * copies. CopySide gives each copied unit to a TScratchRegistry, which owns it, and lists it on a
 * TScratchSide, which becomes its owner. TScratchBattle points its Battle at both scratch sides,
 * the registry, its own random state and a spell table, then copies the slot commands. TUnitKeeper
 * snapshots a unit so Restore can undo one simulated action.
 */
#include "game/spells/ScratchBattle.h"

#include "game/world/data/LoadedGlobalData.h"

#include <algorithm>

namespace GameData {

TUnit* TScratchSide::UnitAt(int index) const {
    // Any out-of-range index, negative ones included, yields null.
    return index >= 0 && index < UnitCount() ? FUnits[size_t(index)] : nullptr;
}

bool TScratchSide::AddUnit(TUnit& unit) {
    // A full side refuses the unit and leaves its owner unchanged.
    if (UnitCount() >= SideSlotCount)
        return false;
    FUnits.push_back(&unit);
    unit.Owner = this;
    return true;
}

void TScratchSide::RemoveUnit(TUnit& unit) {
    const auto found = std::find(FUnits.begin(), FUnits.end(), &unit);
    // Removing a unit that is not on this side does nothing.
    if (found == FUnits.end())
        return;
    FUnits.erase(found);
    unit.Owner = nullptr;
}

TUnit* TScratchRegistry::Register(std::unique_ptr<TUnit> unit) {
    FUnits.push_back(std::move(unit));
    // The pointer stays valid until Unregister, because the unit is held through a unique_ptr.
    return FUnits.back().get();
}

void TScratchRegistry::Unregister(TUnit& unit) {
    const auto found =
        std::find_if(FUnits.begin(), FUnits.end(),
                     [&](const std::unique_ptr<TUnit>& held) { return held.get() == &unit; });
    if (found != FUnits.end())
        FUnits.erase(found);
}

namespace {

std::unique_ptr<TScratchSide> CopySide(const TBattleSide* side, TScratchRegistry& registry) {
    if (!side)
        return nullptr;
    auto copy = std::make_unique<TScratchSide>(side->IsCommandedByLocalPerson(), side->Player());
    for (int i = 0; i < side->UnitCount(); ++i) {
        const TUnit* unit = side->UnitAt(i);
        // Copying stops at the first null unit.
        if (!unit)
            break;
        auto scratch = std::make_unique<TUnit>();
        scratch->CopyWhole(*unit);
        scratch->ShowWounds = 0;
        copy->AddUnit(*registry.Register(std::move(scratch)));
    }
    return copy;
}

} // namespace

// FRegistry is declared before both sides, so it already exists when CopySide registers units into
// it.
TScratchBattle::TScratchBattle(const TBattle& original, const Base::TRandomSeed& random)
    : FRandom(random), FAttackers(CopySide(original.Attackers, FRegistry)),
      FDefenders(CopySide(original.Defenders, FRegistry)) {
    Battle.SetGroups(FAttackers.get(), FDefenders.get());
    Battle.Registry = &FRegistry;
    Battle.Random = &FRandom;
    for (int index = 0; index < BattleSpellIndexCount; ++index)
        FSpells[size_t(index)] = Data2::FindSpellByID(index + BattleSpellIndexBase);
    Battle.Spells = &FSpells;
    Battle.CastInAutomaticCombat = original.CastInAutomaticCombat;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        Battle.Slots[slot].Command = original.Slots[slot].Command;
        Battle.Slots[slot].SpellID = original.Slots[slot].SpellID;
        Battle.Slots[slot].TargetSlot = original.Slots[slot].TargetSlot;
    }
}

TUnitKeeper::TUnitKeeper(TUnit& unit) : FUnit(unit), FSavedPrototype(unit.SavedPrototype) {
    FCopy.CopyCombatState(unit);
    FCopy.Name = unit.Name;
}

void TUnitKeeper::Restore() {
    FUnit.CopyCombatState(FCopy);
    FUnit.SavedPrototype = FSavedPrototype;
    FUnit.Name = FCopy.Name;
}

} // namespace GameData
