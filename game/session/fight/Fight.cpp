// A fight's start, its sides' command prompt, the round's end and the world put in
// order afterwards: the rules the shown and the background fight share.
#include "game/session/fight/Fight.h"

#include "game/world/cities/City.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"

#include <array>

namespace GameSession {

using namespace GameData;

namespace {

// Group positions are kept in pixels; dividing by this gives the map cell the cost flood fill
// starts from, so X=130 lands in cell 3.
constexpr int MapCellPixels = 40;
// A fight-command record is four words in this order: occupied flag, command, spell ID, target
// slot.
constexpr uint32_t WordsPerRecord = 4;

// A side's slots run from this index for SideSlotCount slots.
int FirstSlotOf(bool attackers) {
    return attackers ? 0 : FirstDefenderSlot;
}

// A round in which no slot of either side attacks or casts a spell would change nothing;
// TakeCommands ends the fight on it.
bool AnyoneActs(const TBattle& battle) {
    for (const TCombatantSlot& slot : battle.Slots)
        if (slot.Command == bcAttack || slot.Command == bcCastSpell)
            return true;
    return false;
}

} // namespace

// The battle is handed pointers into FAttackerSide, FDefenderSide and FRegistry, so these
// optionals must outlive its use of them. Drop resets the battle before resetting them.
bool TFight::Begin(TScenario& scenario, TGroup* attacker, TGroup* defender, TCity* town) {
    if (!attacker || !defender)
        return false;
    scenario.InBattle = 1;
    Battle.Reset();
    FScenario = &scenario;
    FAttacker = attacker;
    FDefender = defender;
    City = town;
    FAttackerSide.emplace(*attacker);
    FDefenderSide.emplace(*defender);
    Battle.SetGroups(&*FAttackerSide, &*FDefenderSide);
    FRegistry.emplace(scenario);
    Battle.Registry = &*FRegistry;
    Battle.CastInAutomaticCombat = GameSettings.CastInAutoCombat;
    // A town's walls help its defenders.
    Battle.SetDefenceBonus(town ? Data2::GameConstant(Data2::gcFightStartValue) : 0);
    Phase = fpAttackerCommands;
    Request = frNone;
    FRoundActs = true;
    Round.Reset();
    return true;
}

// A group without an owner, or an owner of any other type, falls to the rules. Every machine then
// answers that side alike, without waiting on anyone.
TSideChooser TFight::ChooserOf(bool attackers, bool shown) const {
    const TGroup* group = attackers ? FAttacker : FDefender;
    const TPlayer* owner = group ? group->GetOwner() : nullptr;
    if (!owner)
        return TSideChooser::Rules;
    switch (owner->Type) {
    case ptComputer:
        return TSideChooser::Computer;
    case ptRemote:
        return TSideChooser::Peer;
    case ptLocal:
        // Out of the screen, nobody would answer a local player's prompt but the
        // viewer, who does not take part.
        if (shown)
            return TSideChooser::Person;
        return FScenario && owner == FScenario->ViewingPlayer() ? TSideChooser::Person
                                                                : TSideChooser::Computer;
    default:
        return TSideChooser::Rules;
    }
}

// commands must hold SideSlotCount four-word records. Every record is checked into a temporary
// array before any slot is written, so a set rejected at its last record leaves the battle as it
// was. A flee (2) during the defenders' phase is refused.
bool TFight::SetSideCommands(uint32_t answer, const uint32_t* commands) {
    if (!commands || !FAttacker || !FDefender)
        return false;
    if (Phase != fpAttackerCommands && Phase != fpDefenderCommands)
        return false;
    // Only the attackers may flee; the automatic answer never travels.
    if (answer != frAccept && !(answer == frFlee && Phase == fpAttackerCommands))
        return false;
    if (answer == frAccept) {
        const int first = FirstSlotOf(Phase == fpAttackerCommands);
        std::array<TCombatantSlot, SideSlotCount> records{};
        for (int i = 0; i < SideSlotCount; ++i) {
            const uint32_t* words = commands + WordsPerRecord * uint32_t(i);
            const TCombatantSlot& current = Battle.Slots[size_t(first + i)];
            // Which slots hold a unit is the battle's to say, never the message's.
            if (words[0] != current.Occupied)
                return false;
            TCombatantSlot& record = records[size_t(i)];
            record.Occupied = current.Occupied;
            record.Command = int32_t(words[1]);
            record.SpellID = int32_t(words[2]);
            record.TargetSlot = int32_t(words[3]);
            if (!Battle.IsValidCommand(first + i, record))
                return false;
        }
        for (int i = 0; i < SideSlotCount; ++i)
            Battle.Slots[size_t(first + i)] = records[size_t(i)];
    }
    Request = int32_t(answer);
    return true;
}

bool TFight::AwaitsSideCommands() const {
    return FAttacker && (Phase == fpAttackerCommands || Phase == fpDefenderCommands) &&
           Request == frNone;
}

uint8_t TFight::AwaitedSideOwner() const {
    if (!AwaitsSideCommands())
        return NoOwner;
    return (Phase == fpAttackerCommands ? FAttacker : FDefender)->OwnerIndex;
}

// Writes the same four-word layout SetSideCommands reads, so a posted action is accepted back when
// it is executed.
TPlayerAction TFight::SideCommandsAction() const {
    TFightCommandsAction commands;
    commands.Answer = frAccept;
    const int first = FirstSlotOf(Phase == fpAttackerCommands);
    for (int i = 0; i < SideSlotCount; ++i) {
        const TCombatantSlot& slot = Battle.Slots[size_t(first + i)];
        commands.Slots[size_t(i)] = {slot.Occupied, uint32_t(slot.Command), uint32_t(slot.SpellID),
                                     uint32_t(slot.TargetSlot)};
    }
    return commands.Encode();
}

// Posting can fail at the moment it is tried; the caller looks again later instead of waiting
// here.
bool TFight::PostSideCommands() const {
    TPlayer* player = FScenario ? FScenario->PlayerAt(FScenario->CurrentPlayerIndex) : nullptr;
    if (!player || player->HasPendingAction())
        return false;
    try {
        player->PostAction(true, SideCommandsAction());
    } catch (const ClassLib::Exception&) {
        // A worker filled the slot between the test and the post.
        return false;
    }
    return true;
}

bool TFight::PlayerOnTurnIsBusy() const {
    const TPlayer* player =
        FScenario ? FScenario->PlayerAt(FScenario->CurrentPlayerIndex) : nullptr;
    return player && player->HasPendingAction();
}

// Called again on each look of a wait. With no thread, it starts one once the player's slot is
// free. While the thread runs, it does nothing. Once the thread is done, it frees the thread only
// after the post succeeded, so a failed post is retried on the next look.
void TFight::StepComputerChoice(bool attackers) {
    if (!Battle.HasAIThread()) {
        if (PlayerOnTurnIsBusy())
            return;
        if (attackers)
            Battle.StartAttackerAIThread();
        else
            Battle.StartDefenderAIThread();
    } else if (!Battle.IsAIThreadRunning() && PostSideCommands()) {
        Battle.FreeAIThread();
    }
}

// Every slot of the side is cleared first, so attackers answered by the rules give no command.
// Only live defenders are set to guard themselves.
void TFight::AnswerByRules() {
    if (!AwaitsSideCommands())
        return;
    const bool attackers = Phase == fpAttackerCommands;
    const int first = FirstSlotOf(attackers);
    for (int slot = first; slot < first + SideSlotCount; ++slot) {
        Battle.ClearCommand(slot);
        if (!attackers && Battle.IsSlotAlive(slot))
            Battle.SetGuardCommand(slot, slot);
    }
    Request = frAccept;
}

// The result is kept in FRoundActs, which GoesOn reads after the round.
bool TFight::TakeCommands() {
    FRoundActs = AnyoneActs(Battle);
    // Such a round would be chosen alike for ever; ending it is the attackers' retreat,
    // and a retreat costs what fleeing does.
    if (!FRoundActs)
        Flee();
    return FRoundActs;
}

// Any unit of the attacking side that can still act keeps the fight going, not only those in the
// slots.
bool TFight::GoesOn() const {
    if (!FRoundActs || !Battle.Attackers || !Battle.Defenders || Battle.AttackersDefeated() ||
        Battle.DefendersDefeated())
        return false;
    // Every unit of the attacking group counts, a spell's copy beyond the slots too.
    const TBattleSide& attackers = *Battle.Attackers;
    for (int i = 0; i < attackers.UnitCount(); ++i)
        if (const TUnit* unit = attackers.UnitAt(i); unit && unit->CanAct())
            return true;
    return false;
}

// This resets the same state as Begin, but keeps the groups and the battle's sides.
void TFight::NextRound() {
    Phase = fpAttackerCommands;
    Request = frNone;
    FRoundActs = true;
    Round.Reset();
    Battle.ClearCommands();
}

void TFight::Flee() {
    if (FAttacker)
        FAttacker->SpendActionCost();
}

void TFight::EndBattleEffects() {
    if (FScenario)
        Battle.RemoveBattleEffects();
}

// The selected group's movement costs are refilled only when it is the player's own and still
// found under its ID in the scenario. Drop then lets the groups go.
void TFight::PutWorldInOrder() {
    if (!FScenario)
        return;
    TScenario& scenario = *FScenario;
    if (FAttacker)
        scenario.ClearBattleFlags(FAttacker, FDefender);
    if (City)
        City->ReleaseDefenderGroup();
    scenario.RemoveDeadUnits();
    if (TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex))
        if (TGroup* group = player->GetSelectedGroup();
            group && player->GetRelationToGroup(group) == RelationSelf &&
            scenario.FindObjectByID(group->ID) == group)
            scenario.FloodFillCosts(group->X / MapCellPixels, group->Y / MapCellPixels, *group);
    Drop();
}

// When the game was closed under the fight, nothing in the world is touched and the groups are
// only dropped.
void TFight::Finish(bool scenarioAlive, const std::function<void()>& effectsEnded) {
    if (!scenarioAlive || !FScenario) {
        Drop();
        return;
    }
    EndBattleEffects();
    if (effectsEnded)
        effectsEnded();
    PutWorldInOrder();
}

// The fight flag is lowered only while the scenario still stands. Drop runs only if the fight
// still holds groups, since Finish may have dropped them already.
void TFight::Close(bool scenarioAlive) {
    if (scenarioAlive && FScenario) {
        FScenario->InBattle = 0;
    }
    if (FAttacker)
        Drop();
    City = nullptr;
    FScenario = nullptr;
}

// The battle is reset before the side and registry optionals it was given pointers into. All other
// state goes back to what Begin sets.
void TFight::Drop() {
    Battle.Reset();
    FAttacker = nullptr;
    FDefender = nullptr;
    FAttackerSide.reset();
    FDefenderSide.reset();
    FRegistry.reset();
    Round.Reset();
    Phase = fpAttackerCommands;
    Request = frNone;
    FRoundActs = true;
}

} // namespace GameSession
