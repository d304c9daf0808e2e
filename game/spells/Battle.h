// One tactical battle between two groups of up to three units: the commands of a
// round and the rules that carry them out. The session's fight machine orders a round's
// steps (the screens only show them); the computer chooses its side's commands on the battle's
// worker thread. The decisions copy the whole battle to simulate rounds on scratch units.
#pragma once

#include "engine/core/ActionThread.h"
#include "engine/core/Random.h"
#include "game/spells/BattleCommands.h"
#include "game/spells/BattleSide.h"
#include "game/spells/DecisionWorkers.h"
#include "game/spells/DrawLog.h"
#include "game/spells/PlanScores.h"
#include "game/world/data/UnitStats.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/AnsiString.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Data2 {
struct TSpellPrototype;
struct TUnitPrototype;
} // namespace Data2

namespace GameData {

// The effect kind that marks spell 125's copies of a caster.
constexpr int32_t ekBattleCopy = 125;

// What a side's spells cost in a round and whether every one of them took effect.
struct TSpellRound {
    int32_t AttackerMana = 0;
    int32_t DefenderMana = 0;
    bool AttackersAllSucceeded = true;
    bool DefendersAllSucceeded = true;
};

// Besides the statistics, what a simulated spell may change that a round's
// restore must undo: a transformation's prototype and name, copies joining a side.
struct TUnitSnapshot {
    TUnitStats Stats{};
    const Data2::TUnitPrototype* Prototype = nullptr;
    const Data2::TUnitPrototype* SavedPrototype = nullptr;
    ClassLib::AnsiString Name;
    // What the last full restore made of which statistics: a unit the simulated round
    // left as that restore did is not recomputed, as the plan search's rounds mostly leave
    // some of the six; one it changed, but that comes back to the same statistics, effects
    // and prototype, takes that restore's result again.
    const TUnit* Restored = nullptr;
    int RestoredEffects = 0;
    const Data2::TUnitPrototype* RestoredPrototype = nullptr;
    TUnitStats RestoredFrom{};
    TUnitStats RestoredOwn{};
    TUnitStats RestoredEffective{};
    bool RestoreKeptOwn = false;     // RestoredOwn is RestoredFrom
    bool RestoredRecomputed = false; // the unit's IsRecomputed after that restore
    bool KeptSinceRestore = false;   // Stats is RestoredFrom: the snapshot was kept
};

class TBattle {
public:
    TBattle() { Reset(); }
    TBattle(const TBattle&) = delete;
    TBattle& operator=(const TBattle&) = delete;
    ~TBattle(); // stops a running decision

    void Reset();
    void SetGroups(TBattleSide* attackers, TBattleSide* defenders);
    void SetDefenceBonus(int32_t bonus);

    void ClearCommands();
    void ClearCommand(int slot);
    // Commands may come from a peer or stored data: a slot or target outside 0..5,
    // a spell that is no known battle spell, or a guard by an attacker is refused
    // (false, the slot unchanged).
    bool SetAttackCommand(int slot, int target);
    bool SetGuardCommand(int slot, int target);
    bool SetSpellCommand(int slot, int spellID, int target);
    bool IsValidCommand(int slot, const TCombatantSlot& command) const;

    TUnit* UnitAt(int slot) const;
    bool IsValidSlot(int slot) const;
    bool IsSlotAlive(int slot) const;
    // A bit per slot (1 << slot) whose unit lives.
    uint32_t LiveSlots() const;
    int SlotOfUnit(const TUnit* unit) const;
    bool AttackersDefeated() const;
    bool DefendersDefeated() const;
    // Whether any live unit can still act; a fight with none ends.
    bool AnyUnitCanAct() const;
    bool CanCastSpellAt(int slot, int spellID, int target) const;
    // The battle spell of an ID: from Spells when the battle has them, else searched.
    const Data2::TSpellPrototype* FindSpell(int spellID) const;

    void ResolveGuardCommands();
    // Where a round's casts stand: each command's spell (looked up once, as a round
    // never changes it; a spell may only take a command away), which slots have cast,
    // and the walk's next place.
    struct TCastWalk {
        // Phases times sides times levels times a side's slots.
        static constexpr int PlaceCount = 3 * 2 * 8 * SideSlotCount;
        std::array<const Data2::TSpellPrototype*, BattleSlotCount> Spells{};
        std::array<bool, BattleSlotCount> Cast{};
        // The places whose pass a command's spell belongs to, a bit each, walked in
        // order: whether a spell belongs to a pass depends on the spell alone, so they
        // are found once.
        std::array<uint64_t, (PlaceCount + 63) / 64> Places{};
        int Position = 0;
    };
    // The casts of a round, in phase order 1, 3, 2, within a phase the attackers'
    // before the defenders', lower levels first, slots in order; each slot casts at
    // most once. NextCaster judges each slot when the walk comes to it, so the effects
    // of the casts before count; it returns the slot, marked as cast, or -1 at the end.
    // Casting is the caller's: PaySpellCost, RollSpellSuccess(slot, spell, predict, 0, 0)
    // and on success ApplyBattleSpell, before the next caster is taken.
    TCastWalk BeginCasts() const;
    int NextCaster(TCastWalk& walk) const;
    // Every cast of the walk.
    TSpellRound CastSpells(bool predict);
    void ExecuteAttacks();
    void ExecuteCounterattacks();
    void SimulateAttacks();
    void SimulateCounterattacks();
    bool IsOver() const;

    // Battle spells.
    bool SpellMatchesPhase(int slot, const Data2::TSpellPrototype* prototype, int level,
                           int phase) const;
    int32_t PaySpellCost(int slot, const Data2::TSpellPrototype* prototype);
    bool RollSpellSuccess(int slot, const Data2::TSpellPrototype* prototype, bool predict,
                          int level, int phase);
    void ApplyBattleSpell(int slot, const Data2::TSpellPrototype* prototype);
    // Whether the spell's effect may draw from Random; the others never do.
    static bool SpellMayDraw(const Data2::TSpellPrototype& prototype);

    // Around a simulated round. unitsAsRestored: nothing touched the units since the last
    // RestoreStats, so a unit it left as its snapshot holds keeps that snapshot.
    void SnapshotStats(bool unitsAsRestored = false);
    void RestoreStats();
    void SaveCommands() { SavedSlots = Slots; }
    // How many units each side has; units beyond the counts (copies made since) leave.
    std::array<int, 2> SideUnitCounts() const;
    void RemoveUnitsBeyond(const std::array<int, 2>& counts);
    void RestoreCommands() { Slots = SavedSlots; }
    // An effect a restore dropped, for a simulated spell's effect to be built in; null
    // when there is none.
    std::unique_ptr<TAfterEffect> TakeSpareEffect() {
        if (FSpareEffects.empty())
            return nullptr;
        std::unique_ptr<TAfterEffect> spare = std::move(FSpareEffects.back());
        FSpareEffects.pop_back();
        return spare;
    }

    // When the fight ends: battle effects end, and the copies spell 125 made leave
    // their sides and the registry.
    void RemoveBattleEffects();
    void RefreshUnitSprites();

    // The decision for one side on the worker thread. Its simulations draw from a copy
    // of Random taken here, on the calling thread: the worker never touches the state
    // itself, which the main thread goes on drawing from.
    void StartAttackerAIThread();
    void StartDefenderAIThread();
    bool IsAIThreadRunning() const;
    // Waits at most the limit for the running decision to end; at once without one.
    void AwaitDecision(std::chrono::milliseconds limit) const;
    void FreeAIThread();
    bool HasAIThread() const { return AIThread != nullptr; }

    TBattleSide* Attackers = nullptr;
    TBattleSide* Defenders = nullptr;
    std::array<TUnitSnapshot, BattleSlotCount> Snapshots{};
    // Counts the transformations, the only change of a unit's form and name a simulated
    // round makes: a restore puts them back only after a round that made one.
    uint32_t Transformations = 0;
    std::array<TCombatantSlot, BattleSlotCount> SavedSlots{};
    std::unique_ptr<Base::TActionThread> AIThread;
    std::atomic<uint8_t> AIDone{0};
    std::array<TCombatantSlot, BattleSlotCount> Slots{};
    // Where spell 125's copies get their identifiers; without one the spell makes none.
    TBattleUnitRegistry* Registry = nullptr;
    // Whether a person's side chosen automatically may cast spells: the settings'
    // CastInAutoCombat as it stood when the decision started.
    bool CastInAutomaticCombat = false;
    // The state the battle's spells and rolled contests draw from: the game's, or a
    // decision's private copy for its scratch battles. (The blows of ExecuteAttacks
    // roll on the game's state.)
    Base::TRandomSeed* Random = &Base::RandomSeed;
    // The spells of IDs 64..127 looked up once, for a decision's scratch battle whose
    // simulated rounds would otherwise search the spell list for every cast: the data
    // stays as it is while a decision runs. Null: every lookup searches.
    using TSpellTable = std::array<const Data2::TSpellPrototype*, BattleSpellIndexCount>;
    const TSpellTable* Spells = nullptr;
    // The threads this battle's decisions score their plans on, made by the first that
    // needs them; a scratch battle has none.
    std::unique_ptr<TDecisionWorkers> DecisionWorkers;
    // The per-plan scores of those decisions, kept for the next; a scratch battle leaves
    // them empty.
    TPlanScores PlanScores;
    // Where a decision's simulated round notes what it drew; null when nobody asks.
    TDrawLog* DrawLog = nullptr;
    void NoteFixedDraws(int draws) {
        if (DrawLog)
            DrawLog->Fixed(draws);
    }
    void NoteRolls(int count) {
        if (DrawLog)
            DrawLog->Rolls(count);
    }

private:
    void StartAIThread(bool attackers);
    void RunAttackerDecision();
    void RunDefenderDecision();
    void RunDecision(bool attackers);
    void ExecuteBlows(bool attackers, bool simulate);
    std::array<int, 2> FSnapshotUnitCounts{};
    // The effects simulated rounds added and the restores dropped: a plan search's rounds
    // add millions, and taking them again costs less than the heap.
    std::vector<std::unique_ptr<TAfterEffect>> FSpareEffects;
    uint32_t FSnapshotTransformations = 0;
    const Base::TActionThread* FDecisionThread = nullptr;
    Base::TRandomSeed FDecisionRandom{};
};

// Inline: the decisions' simulations ask for slots' units dozens of times a plan.
inline TUnit* TBattle::UnitAt(int slot) const {
    const TBattleSide* side = nullptr;
    int index = slot;
    if (IsAttackerSlot(slot)) {
        side = Attackers;
    } else if (IsDefenderSlot(slot)) {
        side = Defenders;
        index = slot - FirstDefenderSlot;
    }
    if (!side)
        return nullptr;
    if (const std::vector<TUnit*>* units = side->UnitList())
        return size_t(index) < units->size() ? (*units)[size_t(index)] : nullptr;
    return side->UnitAt(index);
}

inline bool TBattle::IsSlotAlive(int slot) const {
    const TUnit* unit = UnitAt(slot);
    return unit && !unit->IsDead();
}

inline uint32_t TBattle::LiveSlots() const {
    // A side's list read once for its three slots: a spell's cast asks before and after.
    const auto liveOf = [this](const TBattleSide* side, int first) {
        uint32_t live = 0;
        const std::vector<TUnit*>* units = side ? side->UnitList() : nullptr;
        if (!units) {
            for (int index = 0; index < SideSlotCount; ++index)
                live |= uint32_t(IsSlotAlive(first + index)) << index;
            return live;
        }
        TUnit* const* unit = units->data();
        const size_t count = units->size();
        for (size_t index = 0; index < size_t(SideSlotCount); ++index)
            if (index < count && unit[index] && !unit[index]->IsDead())
                live |= uint32_t(1) << index;
        return live;
    };
    return liveOf(Attackers, 0) | liveOf(Defenders, FirstDefenderSlot) << FirstDefenderSlot;
}

} // namespace GameData
