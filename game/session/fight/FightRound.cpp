/*
 * Carries one fight round as a state machine: Step moves FStage on by exactly one stage, calling
 * the battle's work for that stage. Every public entry point reaches its goal by looping Step
 * through RunUntil or FinishCurrentCast, so stages run in declaration order and none runs twice.
 * FWalk holds the walk BeginCasts returns and gives each caster slot its spell. FCaster and
 * FCastSucceeded carry a single cast from CasterChosen to CastRolled. The cast stages loop back to
 * Casting until the walk yields no caster; then dead attackers lose their commands and the two
 * sides' blows follow.
 */
#include "game/session/fight/FightRound.h"

namespace GameSession {

using namespace GameData;

void TFightRound::Reset() {
    FStage = TStage::Unstarted;
    FWalk = {};
    FCaster = -1;
    FCastSucceeded = false;
}

void TFightRound::Start() {
    Reset();
    Step();
}

// At Over, Step changes nothing, so extra calls after the round ends are harmless.
void TFightRound::Step() {
    switch (FStage) {
    case TStage::Unstarted:
        FBattle.ResolveGuardCommands();
        FWalk = FBattle.BeginCasts();
        FStage = TStage::Casting;
        break;
    case TStage::Casting:
        // A negative caster means the walk has ended. A zero or positive one is the slot that
        // indexes FWalk.Spells.
        FCaster = FBattle.NextCaster(FWalk);
        FCastSucceeded = false;
        if (FCaster >= 0) {
            FStage = TStage::CasterChosen;
            break;
        }
        // Those the spells killed strike no more.
        for (int slot = 0; slot < FirstDefenderSlot; ++slot)
            if (!FBattle.IsSlotAlive(slot))
                FBattle.ClearCommand(slot);
        FStage = TStage::Blows;
        break;
    case TStage::CasterChosen: {
        const Data2::TSpellPrototype* spell = FWalk.Spells[size_t(FCaster)];
        // The cost is paid before the success roll, so a cast that fails still costs its caster.
        FBattle.PaySpellCost(FCaster, spell);
        FCastSucceeded = FBattle.RollSpellSuccess(FCaster, spell, false, 0, 0);
        FStage = TStage::CastRolled;
        break;
    }
    case TStage::CastRolled:
        if (FCastSucceeded)
            FBattle.ApplyBattleSpell(FCaster, FWalk.Spells[size_t(FCaster)]);
        // Clearing both fields here means a stale caster or success flag never leaks into the next
        // cast.
        FCaster = -1;
        FCastSucceeded = false;
        FStage = TStage::Casting;
        break;
    case TStage::Blows:
        FBattle.ExecuteAttacks();
        FStage = TStage::Counterblows;
        break;
    case TStage::Counterblows:
        FBattle.ExecuteCounterattacks();
        FStage = TStage::Over;
        break;
    case TStage::Over:
        break;
    }
}

// The casts come round to Casting again until the walk ends, so this ends.
void TFightRound::RunUntil(TStage stage) {
    // This compares enum values, so it relies on TStage's declaration order matching the play
    // order.
    while (FStage < stage)
        Step();
}

void TFightRound::FinishCurrentCast() {
    while (FStage == TStage::CasterChosen || FStage == TStage::CastRolled)
        Step();
}

// From CastRolled, FinishCurrentCast steps back to Casting and one more Step picks the next
// caster, reaching CasterChosen or, when the walk is done, Blows. From Unstarted, RunUntil first
// runs the guards and fixes the cast order. From Blows or later nothing runs, and the result is
// -1.
int TFightRound::NextCaster() {
    FinishCurrentCast();
    RunUntil(TStage::Casting);
    if (FStage == TStage::Casting)
        Step();
    return Caster();
}

bool TFightRound::PayCast() {
    if (FStage != TStage::CasterChosen)
        return false;
    Step();
    // On success the stage is left at CastRolled, and the effect waits for ApplyCast or any later
    // call.
    return FCastSucceeded;
}

void TFightRound::ApplyCast() {
    FinishCurrentCast();
}

std::array<int, BattleSlotCount> TFightRound::MoveTargets() {
    // A slot gets -1 when it is dead or has no attack command. Example: a living slot attacking
    // slot 7 gets 7.
    RunUntil(TStage::Blows);
    std::array<int, BattleSlotCount> targets;
    for (int slot = 0; slot < BattleSlotCount; ++slot) {
        const TCombatantSlot& command = FBattle.Slots[size_t(slot)];
        targets[size_t(slot)] =
            FBattle.IsSlotAlive(slot) && command.Command == bcAttack ? command.TargetSlot : -1;
    }
    return targets;
}

std::array<int, BattleSlotCount> TFightRound::Strikers(bool attackers) {
    RunUntil(attackers ? TStage::Blows : TStage::Counterblows);
    // Its own RunUntil(Blows) does nothing here, since the stage already stands at Blows or
    // beyond.
    std::array<int, BattleSlotCount> targets = MoveTargets();
    for (int slot = 0; slot < BattleSlotCount; ++slot)
        if (IsAttackerSlot(slot) != attackers)
            targets[size_t(slot)] = -1;
    return targets;
}

void TFightRound::ApplyStrikes(bool attackers) {
    const TStage blows = attackers ? TStage::Blows : TStage::Counterblows;
    RunUntil(blows);
    // Once the round is past this side's blows, no Step runs, so the same blows are never dealt
    // twice.
    if (FStage == blows)
        Step();
}

void TFightRound::PlayRest() {
    RunUntil(TStage::Over);
}

void TFightRound::Play() {
    Start();
    PlayRest();
}

int TFightRound::Caster() const {
    return FStage == TStage::CasterChosen || FStage == TStage::CastRolled ? FCaster : -1;
}

const Data2::TSpellPrototype* TFightRound::CastSpell() const {
    const int caster = Caster();
    return caster >= 0 ? FWalk.Spells[size_t(caster)] : nullptr;
}

} // namespace GameSession
