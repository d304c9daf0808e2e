/*
 * Carries out one battle's rounds over numbered slots, the attackers' first and the defenders'
 * from FirstDefenderSlot on. Commands are checked as they are set, and ResolveGuardCommands turns
 * guards into attacks. Spells are cast by a walk that BeginCasts builds and NextCaster steps
 * through, and blows then run for real or as a simulation. Around a simulated round, SnapshotStats
 * must come before and RestoreStats after; the Restored* records in each snapshot let later rounds
 * skip recomputing units. RemoveBattleEffects ends the fight, and copies leave their sides and the
 * registry.
 */
#include "game/spells/Battle.h"
#include "game/spells/SpellFormulas.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace GameData {

namespace {

// The walk takes phases in this array's order, so phase 3 spells come before phase 2 spells; a
// phase's index here times PlacesPerPhase is where its places begin.
constexpr int CastingPhases[] = {1, 3, 2};
// Spell levels run from 1 to this value, and each level takes PlacesPerLevel places of a side.
constexpr int HighestSpellLevel = 8;

// Only checks the range of the number; IsValidSlot also needs a unit in the slot.
bool IsSlotNumber(int slot) {
    return slot >= 0 && slot < BattleSlotCount;
}

} // namespace

TBattle::~TBattle() {
    FreeAIThread();
}

// The running decision is stopped before its state is cleared. Transformations, Registry, Spells
// and Random keep their values.
void TBattle::Reset() {
    FreeAIThread();
    Attackers = nullptr;
    Defenders = nullptr;
    Slots = {};
    SavedSlots = {};
    Snapshots = {};
    AIDone = 0;
}

void TBattle::SetGroups(TBattleSide* attackers, TBattleSide* defenders) {
    Attackers = attackers;
    Defenders = defenders;
    for (int i = 0; i < SideSlotCount; ++i) {
        // A null side leaves all its slots unoccupied; commands are not touched here.
        Slots[i].Occupied = attackers && i < attackers->UnitCount();
        Slots[FirstDefenderSlot + i].Occupied = defenders && i < defenders->UnitCount();
    }
}

void TBattle::SetDefenceBonus(int32_t bonus) {
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (TUnit* unit = UnitAt(slot))
            unit->DefenceBonus = IsDefenderSlot(slot) ? bonus : 0;
}

void TBattle::ClearCommands() {
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        ClearCommand(slot);
}

void TBattle::ClearCommand(int slot) {
    if (!IsSlotNumber(slot))
        return;
    Slots[slot].Command = bcNone;
    // -1 marks no spell and no target.
    Slots[slot].SpellID = -1;
    Slots[slot].TargetSlot = -1;
}

// Checks only numbers: whether the slots are in range, the spell ID is within
// FirstBattleSpell..LastBattleSpell and FindSpell knows it. A target without a unit still passes.
// For example, an attack on target 7 is refused, and a guard of slot 0 by a defender passes.
bool TBattle::IsValidCommand(int slot, const TCombatantSlot& command) const {
    if (!IsSlotNumber(slot))
        return false;
    switch (command.Command) {
    case bcNone:
        return true;
    case bcAttack:
        return IsSlotNumber(command.TargetSlot);
    case bcGuard:
        return IsDefenderSlot(slot) && IsSlotNumber(command.TargetSlot);
    case bcCastSpell: {
        if (!IsSlotNumber(command.TargetSlot) || command.SpellID < FirstBattleSpell ||
            command.SpellID > LastBattleSpell)
            return false;
        return FindSpell(command.SpellID) != nullptr;
    }
    default:
        return false;
    }
}

bool TBattle::SetAttackCommand(int slot, int target) {
    // This command exists only for the check; the slot's own Occupied flag is kept, and only the
    // three command fields are written.
    const TCombatantSlot command{0, bcAttack, -1, target};
    if (!IsValidCommand(slot, command))
        return false;
    Slots[slot].Command = bcAttack;
    Slots[slot].SpellID = -1;
    Slots[slot].TargetSlot = target;
    return true;
}

bool TBattle::SetGuardCommand(int slot, int target) {
    const TCombatantSlot command{0, bcGuard, -1, target};
    if (!IsValidCommand(slot, command))
        return false;
    Slots[slot].Command = bcGuard;
    Slots[slot].SpellID = -1;
    Slots[slot].TargetSlot = target;
    return true;
}

bool TBattle::SetSpellCommand(int slot, int spellID, int target) {
    const TCombatantSlot command{0, bcCastSpell, spellID, target};
    if (!IsValidCommand(slot, command))
        return false;
    Slots[slot].Command = bcCastSpell;
    Slots[slot].SpellID = spellID;
    Slots[slot].TargetSlot = target;
    return true;
}

// A side has no unit beyond its count, so this is a slot with a unit.
bool TBattle::IsValidSlot(int slot) const {
    return UnitAt(slot) != nullptr;
}

int TBattle::SlotOfUnit(const TUnit* unit) const {
    // A null unit, or one not in either side, gives -1; the scan returns the first slot that
    // matches.
    if (!unit)
        return -1;
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (UnitAt(slot) == unit)
            return slot;
    return -1;
}

bool TBattle::AttackersDefeated() const {
    // A side with no units counts as defeated.
    for (int slot = 0; slot < FirstDefenderSlot; ++slot)
        if (IsSlotAlive(slot))
            return false;
    return true;
}

bool TBattle::DefendersDefeated() const {
    for (int slot = FirstDefenderSlot; slot < BattleSlotCount; ++slot)
        if (IsSlotAlive(slot))
            return false;
    return true;
}

bool TBattle::AnyUnitCanAct() const {
    // IsSlotAlive comes first because it is what ensures UnitAt is non-null before CanAct is
    // called.
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (IsSlotAlive(slot) && UnitAt(slot)->CanAct())
            return true;
    return false;
}

bool TBattle::IsOver() const {
    return AttackersDefeated() || DefendersDefeated() || !AnyUnitCanAct();
}

// An ID inside the table's range returns the table's entry even when that entry is null, with no
// fallback search. Only IDs outside the range, or a battle without Spells, search with
// FindSpellByID.
const Data2::TSpellPrototype* TBattle::FindSpell(int spellID) const {
    const int index = spellID - BattleSpellIndexBase;
    if (Spells && index >= 0 && index < BattleSpellIndexCount)
        return (*Spells)[size_t(index)];
    return Data2::FindSpellByID(spellID);
}

bool TBattle::CanCastSpellAt(int slot, int spellID, int target) const {
    const Data2::TSpellPrototype* spell = FindSpell(spellID);
    const TUnit* caster = UnitAt(slot);
    if (!spell || !caster || !IsSlotNumber(target) || !caster->CanCastSpell(*spell))
        return false;
    // Only the low eight bits of TargetFlags are read. A target on the caster's side needs
    // tfFriendlyGroup, and one on the other side needs tfEnemyGroup.
    const uint32_t flags = spell->TargetFlags & 0xFF;
    if ((flags & Data2::tfOwnCell) && target == slot)
        return true;
    if (OnSameSide(slot, target))
        return (flags & Data2::tfFriendlyGroup) != 0;
    return (flags & Data2::tfEnemyGroup) != 0;
}

// Each live defender guarding a defender slot takes the lowest live attacker aimed at the
// protected slot that no earlier guard has taken, and the two then attack each other. For example,
// if defender 3 guards 4 and attackers 0 and 1 both attack 4, then 3 and 0 fight while 1 still
// hits 4. Failing that, the guard strikes back at an attacker aimed at itself, or else stands
// down.
void TBattle::ResolveGuardCommands() {
    // One flag per attacker slot, so each attacker is intercepted by at most one guard.
    std::array<bool, SideSlotCount> claimed{};
    const int defenderCount = Defenders ? std::min(Defenders->UnitCount(), SideSlotCount) : 0;
    for (int j = 0; j < defenderCount; ++j) {
        const int guard = FirstDefenderSlot + j;
        TCombatantSlot& command = Slots[guard];
        // A dead guard, or one whose target is an attacker slot, keeps its bcGuard command
        // unchanged.
        if (!IsSlotAlive(guard) || command.Command != bcGuard ||
            command.TargetSlot < FirstDefenderSlot)
            continue;
        const int protectedSlot = command.TargetSlot;
        int intercepted = -1;
        for (int a = 0; a < FirstDefenderSlot && intercepted < 0; ++a)
            if (IsSlotAlive(a) && !claimed[a] && Slots[a].Command == bcAttack &&
                Slots[a].TargetSlot == protectedSlot)
                intercepted = a;
        if (intercepted >= 0) {
            claimed[intercepted] = true;
            command = {command.Occupied, bcAttack, -1, intercepted};
            // The intercepted attacker now strikes the guard and keeps its Occupied flag.
            Slots[intercepted] = {Slots[intercepted].Occupied, bcAttack, -1, guard};
            continue;
        }
        int assailant = -1;
        for (int a = 0; a < FirstDefenderSlot && assailant < 0; ++a)
            if (IsSlotAlive(a) && Slots[a].Command == bcAttack && Slots[a].TargetSlot == guard)
                assailant = a;
        if (assailant >= 0)
            command = {command.Occupied, bcAttack, -1, assailant};
        else
            command = {command.Occupied, bcNone, -1, -1};
    }
    // The cleanup covers both sides, including guards just turned into attacks: an attack by a
    // unit that cannot act, or against a target that is not alive, is cleared.
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        if (!IsSlotAlive(slot) || Slots[slot].Command != bcAttack)
            continue;
        if (!UnitAt(slot)->CanAct() || !IsSlotAlive(Slots[slot].TargetSlot))
            ClearCommand(slot);
    }
}

namespace {

// A place is phase * PlacesPerPhase + side * PlacesPerSide + (level - 1) * PlacesPerLevel + the
// slot's index in its side. With three slots a side, PlacesPerPhase is 48 and PlaceCount is 144.
constexpr int PhaseCount = int(std::size(CastingPhases));
constexpr int PlacesPerLevel = SideSlotCount;
constexpr int PlacesPerSide = HighestSpellLevel * PlacesPerLevel;
constexpr int PlacesPerPhase = 2 * PlacesPerSide;
static_assert(PhaseCount * PlacesPerPhase == TBattle::TCastWalk::PlaceCount);

// The places of a phase's levels, a bit each from the first on.
void AddPlaces(std::array<uint64_t, (TBattle::TCastWalk::PlaceCount + 63) / 64>& places, int first,
               uint64_t levels) {
    static_assert(PlacesPerSide <= 64);
    const int offset = first % 64;
    places[size_t(first / 64)] |= levels << offset;
    if (offset > 0 && offset + PlacesPerSide > 64)
        places[size_t(first / 64 + 1)] |= levels >> (64 - offset);
}

int SlotOfPlace(int place) {
    const int inPhase = place % PlacesPerPhase;
    // This works because every other part of a place is a multiple of PlacesPerLevel. For example,
    // place 76 is 28 into its phase, which is at least 24, so it belongs to a defender, and 76 % 3
    // = 1 gives slot FirstDefenderSlot + 1.
    return (inPhase < PlacesPerSide ? 0 : FirstDefenderSlot) + place % PlacesPerLevel;
}

} // namespace

// Each casting slot's spell is stored even when it matches no level or phase. Such a spell gets no
// places and is never cast. A spell that matches several phases or levels gets a place in each.
TBattle::TCastWalk TBattle::BeginCasts() const {
    TCastWalk walk;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        if (Slots[slot].Command != bcCastSpell)
            continue;
        const Data2::TSpellPrototype* spell = FindSpell(Slots[slot].SpellID);
        walk.Spells[slot] = spell;
        if (!spell)
            continue;
        // A pass is a phase and a level, which a spell's pass checks one apart from the
        // other (a pass of 0 takes any): the levels' places are found once for every phase.
        uint64_t levels = 0;
        for (int level = 1; level <= HighestSpellLevel; ++level)
            if (IsSpellOfPass(*spell, level, 0))
                levels |= uint64_t(1) << ((level - 1) * PlacesPerLevel);
        // The slot's place inside a phase at level 1; AddPlaces shifts the level mask onto it.
        const int sidePlace = (IsAttackerSlot(slot) ? 0 : PlacesPerSide) + slot % PlacesPerLevel;
        for (int phase = 0; phase < PhaseCount; ++phase)
            if (levels && IsSpellOfPass(*spell, 0, CastingPhases[phase]))
                AddPlaces(walk.Places, phase * PlacesPerPhase + sidePlace, levels);
    }
    return walk;
}

// Position marks where the walk stands, so each call goes on from the last place it returned. The
// rest of the current word is shifted down, countr_zero finds the next set place, and an empty
// remainder jumps to the next word.
int TBattle::NextCaster(TCastWalk& walk) const {
    while (walk.Position < TCastWalk::PlaceCount) {
        const int word = walk.Position / 64;
        const uint64_t ahead = walk.Places[size_t(word)] >> (walk.Position % 64);
        if (!ahead) {
            walk.Position = (word + 1) * 64;
            continue;
        }
        const int place = walk.Position + std::countr_zero(ahead);
        walk.Position = place + 1;
        const int slot = SlotOfPlace(place);
        const Data2::TSpellPrototype* spell = walk.Spells[slot];
        // A slot marked as cast skips its later places. A slot skipped below is not marked, so it
        // may still cast at a later place if by then its checks hold.
        if (walk.Cast[slot])
            continue;
        // The spell's pass was checked when the walk began; the caster is judged now,
        // so the effects of the casts before count.
        const TCombatantSlot& command = Slots[slot];
        if (!command.Occupied || command.Command != bcCastSpell || !IsSlotAlive(slot) ||
            !UnitAt(slot)->CanCastSpell(*spell))
            continue;
        walk.Cast[slot] = true;
        return slot;
    }
    return -1;
}

// The cost is paid before the roll, so a failed cast costs mana too. A single failure clears that
// side's all-succeeded flag.
TSpellRound TBattle::CastSpells(bool predict) {
    TSpellRound round;
    TCastWalk walk = BeginCasts();
    for (int slot = NextCaster(walk); slot >= 0; slot = NextCaster(walk)) {
        const Data2::TSpellPrototype* spell = walk.Spells[slot];
        const bool attackers = IsAttackerSlot(slot);
        (attackers ? round.AttackerMana : round.DefenderMana) += PaySpellCost(slot, spell);
        if (RollSpellSuccess(slot, spell, predict, 0, 0))
            ApplyBattleSpell(slot, spell);
        else
            (attackers ? round.AttackersAllSucceeded : round.DefendersAllSucceeded) = false;
    }
    return round;
}

void TBattle::ExecuteBlows(bool attackers, bool simulate) {
    TBattleSide* side = attackers ? Attackers : Defenders;
    const int first = attackers ? 0 : FirstDefenderSlot;
    // At most SideSlotCount units act. Slots go in order and the target is checked for each one,
    // so a unit killed by an earlier blow neither strikes nor is struck.
    const int count = side ? std::min(side->UnitCount(), SideSlotCount) : 0;
    for (int slot = first; slot < first + count; ++slot) {
        const TCombatantSlot& command = Slots[slot];
        if (!IsSlotAlive(slot) || command.Command != bcAttack || !IsSlotAlive(command.TargetSlot))
            continue;
        TUnit& unit = *UnitAt(slot);
        if (!unit.CanAct())
            continue;
        TUnit& target = *UnitAt(command.TargetSlot);
        if (simulate)
            attackers ? unit.SimulateAttack(target) : unit.SimulateCounterattack(target);
        else
            attackers ? unit.Attack(target) : unit.Counterattack(target);
    }
}

void TBattle::ExecuteAttacks() {
    ExecuteBlows(true, false);
}

void TBattle::ExecuteCounterattacks() {
    ExecuteBlows(false, false);
}

void TBattle::SimulateAttacks() {
    ExecuteBlows(true, true);
}

void TBattle::SimulateCounterattacks() {
    ExecuteBlows(false, true);
}

// With unitsAsRestored, a unit that is the one last fully restored, whose restore kept its own
// record and whose prototypes are unchanged, keeps the snapshot's Stats, which equal RestoredFrom.
// Only its name is refreshed, and KeptSinceRestore lets IsAsRestored skip comparing the records.
// Every other unit is copied in full.
void TBattle::SnapshotStats(bool unitsAsRestored) {
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        TUnitSnapshot& snapshot = Snapshots[slot];
        TUnit* unit = UnitAt(slot);
        // The restore left the unit's own record as its last full restore made it, from
        // the snapshot's; it kept the snapshot's forms. A plan search takes a snapshot
        // for every plan, and copying the six records was a twentieth of its time.
        if (unit && unitsAsRestored && snapshot.Restored == unit && snapshot.RestoreKeptOwn &&
            unit->Prototype == snapshot.Prototype &&
            unit->SavedPrototype == snapshot.SavedPrototype) {
            if (unit->Name != snapshot.Name)
                snapshot.Name = unit->Name;
            unit->MarkEffectsRenewed();
            snapshot.KeptSinceRestore = true;
            continue;
        }
        snapshot.KeptSinceRestore = false;
        if (unit) {
            snapshot.Stats = unit->Own;
            snapshot.Prototype = unit->Prototype;
            snapshot.SavedPrototype = unit->SavedPrototype;
            snapshot.Name = unit->Name;
            unit->MarkEffectsRenewed();
        } else {
            // An empty slot also clears the restore records, so a unit that later fills the slot
            // gets a full restore.
            snapshot = {};
        }
    }
    FSnapshotUnitCounts = SideUnitCounts();
    FSnapshotTransformations = Transformations;
}

std::array<int, 2> TBattle::SideUnitCounts() const {
    return {Attackers ? Attackers->UnitCount() : 0, Defenders ? Defenders->UnitCount() : 0};
}

void TBattle::RemoveUnitsBeyond(const std::array<int, 2>& counts) {
    // For each side, the last unit is removed until the side is down to its count; a count at or
    // above the current one removes nothing. Occupied is then recomputed from the units that
    // remain.
    for (int side = 1; side >= 0; --side) {
        TBattleSide* group = side ? Defenders : Attackers;
        while (group && group->UnitCount() > counts[side]) {
            TUnit* copy = group->UnitAt(group->UnitCount() - 1);
            group->RemoveUnit(*copy);
            if (Registry)
                Registry->Unregister(*copy);
        }
    }
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        Slots[slot].Occupied = IsValidSlot(slot);
}

namespace {

bool SameStats(const TUnitStats& a, const TUnitStats& b) {
    // Compares the bytes of the whole record, padding included.
    return std::memcmp(&a, &b, sizeof(TUnitStats)) == 0;
}

// Whether the unit is as the last full restore of its slot left it, from the same
// statistics: restoring it again would change nothing. Simulated spells only add
// effects, which the restore drops, so the same count is the same effects.
// formsKept: no transformation since the snapshot.
bool IsAsRestored(const TUnit& unit, const TUnitSnapshot& snapshot, bool formsKept) {
    // When forms were not kept, a snapshot without a prototype needs only equal prototypes, since
    // RestoreStats then puts back no form.
    return snapshot.Restored == &unit && unit.Effects.Count() == snapshot.RestoredEffects &&
           (formsKept || (unit.Prototype == snapshot.Prototype &&
                          (!snapshot.Prototype || (unit.SavedPrototype == snapshot.SavedPrototype &&
                                                   unit.Name == snapshot.Name)))) &&
           (snapshot.KeptSinceRestore || SameStats(snapshot.Stats, snapshot.RestoredFrom)) &&
           SameStats(unit.Own, snapshot.RestoredOwn) &&
           SameStats(unit.Effective, snapshot.RestoredEffective);
}

// Whether the recompute would start from what the last full restore of the slot started
// from: the same own record, effects and prototype. It reads nothing else, so it would
// give what it gave then.
bool RecomputesAsRestored(const TUnit& unit, const TUnitSnapshot& snapshot) {
    return snapshot.Restored == &unit && unit.Effects.Count() == snapshot.RestoredEffects &&
           unit.Prototype == snapshot.RestoredPrototype &&
           (snapshot.KeptSinceRestore || SameStats(snapshot.Stats, snapshot.RestoredFrom));
}

} // namespace

// Slots go from last to first, and each unit takes the cheapest path that applies. If the unit is
// as the last full restore left it, it is only noted. If a recompute would start from what that
// restore started from, the cached results are copied. Otherwise the unit is recomputed in full
// and the results are recorded for later restores. Dropped effects go to FSpareEffects.
void TBattle::RestoreStats() {
    // Copies made in the simulated round leave again.
    RemoveUnitsBeyond(FSnapshotUnitCounts);
    const bool formsKept = Transformations == FSnapshotTransformations;
    for (int slot = BattleSlotCount - 1; slot >= 0; --slot) {
        TUnit* unit = UnitAt(slot);
        if (!unit)
            continue;
        TUnitSnapshot& snapshot = Snapshots[slot];
        unit->DropUnrenewedEffects(&FSpareEffects);
        if (IsAsRestored(*unit, snapshot, formsKept)) {
            unit->NoteRestored(snapshot.RestoredRecomputed);
            continue;
        }
        // Forms come back before RecomputesAsRestored runs, so its prototype comparison sees the
        // restored prototype.
        if (!formsKept && snapshot.Prototype) {
            unit->Prototype = snapshot.Prototype;
            unit->SavedPrototype = snapshot.SavedPrototype;
            unit->Name = snapshot.Name;
        }
        if (RecomputesAsRestored(*unit, snapshot)) {
            unit->Own = snapshot.RestoredOwn;
            unit->Effective = snapshot.RestoredEffective;
            unit->NoteRestored(snapshot.RestoredRecomputed);
            continue;
        }
        unit->Own = snapshot.Stats;
        unit->RecalculateStats(true);
        snapshot.Restored = unit;
        snapshot.RestoredEffects = unit->Effects.Count();
        snapshot.RestoredPrototype = unit->Prototype;
        snapshot.RestoredFrom = snapshot.Stats;
        snapshot.RestoredOwn = unit->Own;
        snapshot.RestoredEffective = unit->Effective;
        // Recorded so the next SnapshotStats with unitsAsRestored can keep the snapshot instead of
        // copying it.
        snapshot.RestoreKeptOwn = SameStats(snapshot.RestoredOwn, snapshot.RestoredFrom);
        snapshot.RestoredRecomputed = unit->IsRecomputed();
    }
}

void TBattle::RemoveBattleEffects() {
    // Going from the last slot down means removing a copy only shifts units whose slots were
    // already handled. Without a Registry, copies just lose their battle effects like any other
    // unit.
    for (int slot = BattleSlotCount - 1; slot >= 0; --slot) {
        TUnit* unit = UnitAt(slot);
        if (!unit)
            continue;
        // A copy lives only for the battle: it leaves its side and the registry.
        if (unit->HasEffect(ekBattleCopy) && Registry) {
            TBattleSide* side = IsAttackerSlot(slot) ? Attackers : Defenders;
            side->RemoveUnit(*unit);
            Registry->Unregister(*unit);
            Slots[slot].Occupied = IsValidSlot(slot);
            continue;
        }
        unit->RemoveBattleEffects();
    }
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        Slots[slot].Occupied = IsValidSlot(slot);
}

void TBattle::RefreshUnitSprites() {
    // Does nothing unless both sides are set.
    if (!Attackers || !Defenders)
        return;
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (IsValidSlot(slot))
            UnitAt(slot)->RefreshSprites();
}

} // namespace GameData
