// Whether a battle spell takes hold: the caster's value against the target's.
#include "game/spells/Battle.h"
#include "game/spells/SpellFormulas.h"
#include "game/spells/SpellTable.h"

#include "game/world/data/LoadedGlobalData.h"
#include "game/world/data/Rolls.h"
#include "game/world/units/Unit.h"

namespace GameData {

bool TBattle::SpellMatchesPhase(int slot, const Data2::TSpellPrototype* prototype, int level,
                                int phase) const {
    // Without a prototype, the slot's own SpellID is looked up; when no spell is found the answer
    // is false.
    if (!prototype && slot >= 0 && slot < BattleSlotCount)
        prototype = FindSpell(Slots[slot].SpellID);
    // CastSpells casts a spell that belongs to several passes in the first.
    return prototype && IsSpellOfPass(*prototype, level, phase);
}

// Charges the slot's unit the spell's action points and mana and returns the mana paid. With no
// spell or no unit in the slot it charges nothing and returns 0. The unit need not be alive.
int32_t TBattle::PaySpellCost(int slot, const Data2::TSpellPrototype* prototype) {
    if (!prototype && slot >= 0 && slot < BattleSlotCount)
        prototype = FindSpell(Slots[slot].SpellID);
    TUnit* caster = UnitAt(slot);
    if (!prototype || !caster)
        return 0;
    caster->PaySpellCost(prototype->APCost, prototype->ManaCost);
    return prototype->ManaCost;
}

// Fails unless the spell exists, the caster's slot is alive, the spell belongs to this pass and
// the target slot is alive. A row without Roll counts as ContestSucceeds, and a target immune to
// the spell counts as ContestFails.
bool TBattle::RollSpellSuccess(int slot, const Data2::TSpellPrototype* prototype, bool predict,
                               int level, int phase) {
    if (!prototype && slot >= 0 && slot < BattleSlotCount)
        prototype = FindSpell(Slots[slot].SpellID);
    if (!prototype || !IsSlotAlive(slot) || !SpellMatchesPhase(slot, prototype, level, phase))
        return false;
    const int targetSlot = Slots[slot].TargetSlot;
    if (!IsSlotAlive(targetSlot))
        return false;
    TUnit& caster = *UnitAt(slot);
    const TUnit& target = *UnitAt(targetSlot);
    const TSpellEntry* entry = FindSpellEntry(prototype->ID);
    // The row's Roll runs even when predicting, so a Roll that changes the caster, as Wrath's
    // spends morale, does so here too.
    TBattleContest contest =
        entry && entry->Roll ? entry->Roll(*prototype, caster, target) : ContestSucceeds;
    if (target.IsImmuneToSpell(prototype))
        contest = ContestFails;
    // The pairs 0 against 1 and 1 against 0 are settled without player scaling or any draw.
    if (contest.CasterValue == 0 && contest.TargetValue == 1)
        return false;
    if (contest.CasterValue == 1 && contest.TargetValue == 0)
        return true;
    const int32_t a = ScaledForPlayer(caster, contest.CasterValue);
    const int32_t b = ScaledForPlayer(target, contest.TargetValue);
    // A prediction takes the expected outcome and leaves Random untouched; only a real roll notes
    // two rolls and draws from it.
    if (predict)
        return ExpectedContest(a, b);
    NoteRolls(2);
    return RolledContest(*Random, a, b);
}

} // namespace GameData
