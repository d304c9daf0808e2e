// A battle spell takes effect: its row's effect, the families of effects that reach
// beyond the target, and the caster's reward.
#include "game/spells/BattleCast.h"
#include "game/spells/SpellTable.h"

#include "game/world/data/LoadedGlobalData.h"

#include <bit>
#include <cstring>

namespace GameData {

namespace {

// ApplyBattleSpell casts a prototype only when its Group equals this and its ID lies between
// FirstBattleSpell and LastBattleSpell.
constexpr int BattleSpellClass = 2;
// The kill reward of a unit's statistics: a base and a part per level of the victim.
constexpr int swKillExperienceBase = swSpare;
// ApplyBattleSpell rewards each kill with PerLevel × (victim level − 1) + Base, read from the
// victim's effective stat words: e.g. base 10, per level 5 and a level-3 victim give 5 × 2 + 10 =
// 20.
constexpr int swKillExperiencePerLevel = swSpare + 1;

} // namespace

// The form is the unit prototype whose ID is P(3); an unknown ID changes nothing. For every stat,
// the effect's delta holds the form's figure minus the target's effective one, word by word, so
// applying it brings the effective stats to the form's: e.g. a form attack of 60 at the target's
// level against an effective 45 puts +15 in the delta.
void TBattleCast::Transform() {
    const Data2::TUnitPrototype* form = Data2::FindUnitPrototypeByID(int(P(3)));
    if (!form)
        return;
    TEffectBuilder effect = Effect();
    TUnitStats shape = form->Stats;
    // With the level set first, AtLevel gives the form's values at the target's own level rather
    // than at the prototype's.
    shape.Level() = Target->Effective.Level();
    for (int k = 0; k < UnitStatCount; ++k) {
        const auto stat = TUnitStat(k);
        TUnitStats& delta = effect.Delta().Delta;
        const TUnitStats& now = Target->Effective;
        // Each difference is taken in 64 bits and saturated into a word, so a gap beyond the
        // word's range is clamped instead of wrapping.
        delta.Value(stat) = SaturateWord(int64_t(shape.AtLevel(stat)) - now.Value(stat));
        delta.Base(stat) = SaturateWord(int64_t(shape.Base(stat)) - now.Base(stat));
        delta.Delta(stat) = SaturateWord(int64_t(shape.Delta(stat)) - now.Delta(stat));
        delta.Every(stat) = SaturateWord(int64_t(shape.Every(stat)) - now.Every(stat));
    }
    // A second transformation keeps the first one's original to come back to.
    if (!Target->SavedPrototype)
        Target->SavedPrototype = Target->Prototype;
    Target->Prototype = form;
    Target->Name.assign(form->Name, strnlen(form->Name, sizeof form->Name));
    ++Battle.Transformations;
    effect.Apply();
}

// Turns the opposing side onto the target: each living slot on the other side whose command aims
// anywhere on the target's side now aims at the target. E.g. with the target in slot 1, a defender
// in slot 4 aimed at slot 2 turns to slot 1, while slot 5 guarding slot 4 keeps its own-side
// target.
void TBattleCast::Decoy() {
    const int decoy = Battle.SlotOfUnit(Target);
    const bool decoyAttacks = IsAttackerSlot(decoy);
    const int first = decoyAttacks ? FirstDefenderSlot : 0;
    for (int slot = first; slot < first + SideSlotCount; ++slot) {
        TCombatantSlot& command = Battle.Slots[slot];
        const bool aimsAtDecoySide =
            decoyAttacks ? IsAttackerSlot(command.TargetSlot) : IsDefenderSlot(command.TargetSlot);
        if (Battle.IsSlotAlive(slot) && aimsAtDecoySide)
            command.TargetSlot = decoy;
    }
}

void TBattleCast::Discord() {
    const TUnitStats& c = Caster.Effective;
    // The caster goes ahead only when morale × P(3) exceeds the target's morale × P(4): e.g. 10 ×
    // 2 = 20 against 5 × 3 = 15 goes ahead, and a tie changes nothing.
    if (int64_t(c.Morale()) * P(3) <= P(4) * Target->Effective.Morale())
        return;
    const int targetSlot = Battle.SlotOfUnit(Target);
    const int first = IsAttackerSlot(targetSlot) ? 0 : FirstDefenderSlot;
    int mates[SideSlotCount];
    int count = 0;
    for (int slot = first; slot < first + SideSlotCount; ++slot)
        if (slot != targetSlot && Battle.IsSlotAlive(slot))
            mates[count++] = slot;
    TCombatantSlot& command = Battle.Slots[targetSlot];
    // With no living mate the command is cleared to bcNone; Occupied is kept in both cases.
    if (count == 0) {
        command = {command.Occupied, bcNone, -1, -1};
        return;
    }
    // One of the at most two living mates gathered is chosen at random, as a plain attack with no
    // spell.
    command = {command.Occupied, bcAttack, -1, mates[RandomBelow(count)]};
}

// Copies of the caster fill the target's side up to SideSlotCount units, each starting from the
// caster's effective stats as its own, then RandomizeBase drawing from the battle's Random.
void TBattleCast::CopyCaster() {
    const int targetSlot = Battle.SlotOfUnit(Target);
    TBattleSide* side = IsAttackerSlot(targetSlot) ? Battle.Attackers : Battle.Defenders;
    // Without a registry a copy could not be given an identifier: none is made.
    if (!side || !Battle.Registry || !Caster.Prototype)
        return;
    // Each pass either adds a unit, which raises UnitCount, or returns, so the loop ends.
    while (side->UnitCount() < SideSlotCount) {
        auto copy = std::make_unique<TUnit>();
        copy->Prototype = Caster.Prototype;
        copy->Name.assign(Caster.Prototype->Name,
                          strnlen(Caster.Prototype->Name, sizeof Caster.Prototype->Name));
        copy->CreatureType = Caster.Prototype->CreatureType;
        copy->IsHero = 0;
        copy->ShowWounds = Caster.ShowWounds;
        copy->Own = Caster.Effective;
        const Base::TRandomSeed beforeSpread = *Battle.Random;
        copy->Own.RandomizeBase(*Battle.Random);
        if (Battle.DrawLog)
            Battle.DrawLog->FixedBetween(beforeSpread, *Battle.Random);
        auto marker = std::make_unique<TAfterEffect>();
        marker->Kind = ekBattleCopy;
        // Each stat spans four words from swFirstStat, so this carries all four of the caster's
        // hit point words into the ekBattleCopy marker.
        for (int word = 0; word < 4; ++word)
            marker->Delta.Words[swFirstStat + 4 * HITPOINTS + word] =
                Caster.Effective.Words[swFirstStat + 4 * HITPOINTS + word];
        copy->Effects.Add(marker.release());
        copy->RecalculateStats(true);
        TUnit* registered = Battle.Registry->Register(std::move(copy));
        // When the side refuses the unit, it is unregistered and freed and the copying stops.
        if (!side->AddUnit(*registered)) {
            Battle.Registry->Unregister(*registered);
            return;
        }
        // Units fill places from 0 without gaps, so the new one sits in the last place: a
        // defending side going to 2 units puts it in slot 3 + 2 − 1 = 4.
        const int slot = (side == Battle.Attackers ? 0 : FirstDefenderSlot) + side->UnitCount() - 1;
        Battle.Slots[slot].Occupied = 1;
    }
}

bool TBattle::SpellMayDraw(const Data2::TSpellPrototype& prototype) {
    const TSpellEntry* entry = FindSpellEntry(prototype.ID);
    return entry && entry->Draws;
}

// Without a prototype, the slot's SpellID is looked up. A dead caster, a prototype outside the
// battle spells or no target returns before any effect or experience. Experience then comes in
// three steps: the spell's CastExperience, a game constant times the damage the cast Dealt, and a
// reward and morale gain for each unit the cast killed.
void TBattle::ApplyBattleSpell(int slot, const Data2::TSpellPrototype* prototype) {
    if (!prototype && slot >= 0 && slot < BattleSlotCount)
        prototype = FindSpell(Slots[slot].SpellID);
    if (!prototype || !IsSlotAlive(slot) || prototype->Group != BattleSpellClass ||
        prototype->ID < FirstBattleSpell || prototype->ID > LastBattleSpell)
        return;
    TUnit& caster = *UnitAt(slot);
    TUnit* target = UnitAt(Slots[slot].TargetSlot);
    // Every effect but the ones on the caster or the whole field needs a target.
    if (!target)
        return;
    const uint32_t aliveBefore = LiveSlots();
    TBattleCast cast{*this, *prototype, slot, caster, target, caster.Effective.Level()};
    if (const TSpellEntry* entry = FindSpellEntry(prototype->ID); entry && entry->Effect)
        entry->Effect(cast);

    const int32_t spellLevel = prototype->MinLevel;
    caster.GainExperience(prototype->CastExperience, spellLevel);
    caster.GainFurtherExperience(
        SaturateInt32(int64_t(Data2::GameConstant(Data2::gcExperiencePerDamageDealt)) * cast.Dealt),
        spellLevel);
    // aliveBefore & ~LiveSlots() keeps one bit for each slot that died during the cast; killed &=
    // killed − 1 clears the lowest bit, and countr_zero names its slot: e.g. 0b101101 before and
    // 0b100001 after give 0b001100, so slots 2 then 3.
    for (uint32_t killed = aliveBefore & ~LiveSlots(); killed; killed &= killed - 1) {
        const TUnit& victim = *UnitAt(std::countr_zero(killed));
        const TUnitStats& v = victim.Effective;
        const int64_t reward = int64_t(v.Words[swKillExperiencePerLevel]) * (v.Level() - 1) +
                               v.Words[swKillExperienceBase];
        // Nothing but the gains changed the caster since the first one's recompute.
        caster.GainFurtherExperience(SaturateInt32(reward), v.Level());
        caster.GainFurtherMoraleForKill(victim);
    }
}

} // namespace GameData
