// The actions the game-action fuzz target sends: every kind as its typed record, each
// parameter mostly what a player's screen would send (the game's own groups, towns and
// units, a neighbouring enemy to attack, a page's answers, a side's commands shaped to
// its slots) and sometimes an extreme of its word; one in twenty is a raw record of
// any code and words. Drawn against the first machine: identifiers are the same on both.
#pragma once

#include "fuzz/GameActionInput.h"
#include "game/session/TalkPages.h"
#include "game/spells/BattleCommands.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace GameActionFuzz {

using namespace GameData;

// What the game waits for as the action is drawn.
enum class TPrompt { Orders, FightSide, Page };

struct TDrawContext {
    TPrompt Prompt = TPrompt::Orders;
    // In a fight: whether the attackers choose, and the units each side brought.
    bool AttackersChoose = true;
    int AttackerUnits = 0;
    int DefenderUnits = 0;
};

// The spells the fixture's units know, on one bit of their masks.
constexpr uint32_t FixtureMapSpell = 5;
constexpr uint32_t FixtureBattleSpell = 69;

inline std::vector<const TGroup*> Groups(const TScenario& scenario) {
    std::vector<const TGroup*> groups;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup)
            groups.push_back(static_cast<const TGroup*>(object));
    return groups;
}

// The n-th identifier of the list; 0 when it is empty.
inline uint32_t Nth(const std::vector<uint32_t>& ids, uint8_t n) {
    return ids.empty() ? 0 : ids[n % ids.size()];
}

inline uint32_t NthObject(const TScenario& scenario, uint16_t kind, uint8_t n) {
    std::vector<uint32_t> ids;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == kind || kind == 0)
            ids.push_back(object->ID);
    return Nth(ids, n);
}

inline uint32_t NthUnit(const TScenario& scenario, uint8_t n) {
    std::vector<uint32_t> ids;
    for (const TGroup* group : Groups(scenario))
        for (const TUnit* unit : group->Units)
            if (unit)
                ids.push_back(unit->ID);
    return Nth(ids, n);
}

inline int PlayerIndex(const TScenario& scenario) {
    return scenario.CurrentPlayer ? scenario.IndexOfPlayer(scenario.CurrentPlayer) : -1;
}

inline const TGroup* SelectedGroup(const TScenario& scenario) {
    return scenario.CurrentPlayer ? scenario.CurrentPlayer->GetSelectedGroup() : nullptr;
}

// The n-th group of the player on turn, else of anyone.
inline uint32_t NthOwnGroup(const TScenario& scenario, uint8_t n) {
    std::vector<uint32_t> ids;
    for (const TGroup* group : Groups(scenario))
        if (group->OwnerIndex == PlayerIndex(scenario))
            ids.push_back(group->ID);
    return ids.empty() ? NthObject(scenario, okGroup, n) : Nth(ids, n);
}

// A group of another owner the selected group stands beside (two cells from a camp),
// else any group.
inline uint32_t NthNeighbour(const TScenario& scenario, uint8_t n) {
    const TGroup* selected = SelectedGroup(scenario);
    std::vector<uint32_t> ids;
    if (selected)
        for (const TGroup* group : Groups(scenario)) {
            const int distance =
                std::max(std::abs(group->TMapObject::CellX() - selected->TMapObject::CellX()),
                         std::abs(group->TMapObject::CellY() - selected->TMapObject::CellY()));
            const bool beside = distance == 1 || (distance == 2 && group->CampState != csNone);
            if (group->OwnerIndex != selected->OwnerIndex && beside)
                ids.push_back(group->ID);
        }
    return ids.empty() ? NthObject(scenario, okGroup, n) : Nth(ids, n);
}

// The town the selected group stands in, else any town.
inline uint32_t NthTown(const TScenario& scenario, uint8_t n) {
    if (const TGroup* selected = SelectedGroup(scenario))
        for (const TMapObject* object : scenario.Objects)
            if (object->Kind == okCity &&
                static_cast<const TCity*>(object)->Footprint.ContainsCell(
                    selected->TMapObject::CellX(), selected->TMapObject::CellY()))
                return object->ID;
    return NthObject(scenario, okCity, n);
}

inline TPlayerAction DrawMove(TInput& in, const TScenario& scenario, uint8_t a, uint8_t b) {
    TMoveGroupAction move;
    const uint8_t mode = b % 4;
    move.CellX = in.Field(a % 12);
    move.CellY = in.Field(in.Byte() % 12);
    move.ToGroup = mode == 1;
    move.IntoLocation = mode == 3;
    move.Approach = in.Field(mode == 2 ? 1 + b / 4 % 2 : 0);
    move.Reserve = in.SignedField(b / 8 % 4 == 0 ? b / 32 : 0);
    move.TargetID = in.Field(mode == 1   ? NthOwnGroup(scenario, a)
                             : mode == 2 ? NthNeighbour(scenario, a)
                             : mode == 3 ? NthObject(scenario, okCity, a)
                                         : 0);
    move.Refill = uint8_t(in.Field(1));
    return move.Encode();
}

// Commands shaped to the slots of the side choosing (or now and then of the other):
// the occupied slots strike, cast at or guard a slot.
inline TPlayerAction DrawFightCommands(TInput& in, const TDrawContext& context, uint8_t b) {
    TFightCommandsAction commands;
    commands.Answer =
        in.Field(b % 8 == 0 ? TFightCommandsAction::Flee : TFightCommandsAction::Accept);
    const bool attackers = context.AttackersChoose != (b % 16 == 15);
    const int own = attackers ? context.AttackerUnits : context.DefenderUnits;
    const int other = attackers ? context.DefenderUnits : context.AttackerUnits;
    const uint32_t firstOwn = attackers ? 0 : 3;
    const uint32_t firstOther = attackers ? 3 : 0;
    for (uint32_t i = 0; i < commands.Slots.size(); ++i) {
        const uint8_t c = in.Byte();
        const uint32_t command = c % 8 < 5   ? bcAttack
                                 : c % 8 < 6 ? bcCastSpell
                                 : c % 8 < 7 ? (attackers ? bcNone : bcGuard)
                                             : bcNone;
        const uint32_t target = command == bcGuard ? firstOwn + c / 8 % std::max(own, 1)
                                                   : firstOther + c / 8 % std::max(other, 1);
        TFightCommandsAction::TSlotCommand& slot = commands.Slots[i];
        slot.Occupied = in.Field(int(i) < own ? 1 : 0);
        slot.Command = in.Field(command);
        slot.SpellID = in.Field(command == bcCastSpell ? FixtureBattleSpell : 0xFFFFFFFFu);
        slot.TargetSlot = in.Field(command == bcNone ? 0xFFFFFFFFu : target);
    }
    return commands.Encode();
}

inline TPlayerAction DrawRaw(TInput& in) {
    TPlayerAction action;
    action.Code = 1 + in.Byte() % (LastActionCode + 1);
    for (uint32_t& word : action.P)
        word = in.Field(in.Byte());
    return action;
}

inline TPlayerAction DrawAction(TInput& in, const TScenario& scenario,
                                const TDrawContext& context) {
    const uint8_t selector = in.Byte();
    const uint8_t a = in.Byte();
    const uint8_t b = in.Byte();
    uint32_t code = selector % 20;
    // While a fight or a page waits, half the actions are its answers.
    if (context.Prompt == TPrompt::FightSide && selector >= 0x80)
        code = acFightCommands;
    else if (context.Prompt == TPrompt::Page && selector >= 0x80)
        code = acConversationChoice;
    switch (code) {
    case acEndTurn:
        return TEndTurnAction{}.Encode();
    case acAttackGroup:
        return TAttackGroupAction{in.Field(NthNeighbour(scenario, a))}.Encode();
    case acReport:
        return TReportAction{in.Field(1 + b % 7)}.Encode();
    case acSelectObject:
    case LastActionCode + 1:
        return TSelectObjectAction{
            in.Field(b % 4 != 0 ? NthOwnGroup(scenario, a) : NthObject(scenario, 0, a))}
            .Encode();
    case acMoveGroup:
        return DrawMove(in, scenario, a, b);
    case acCastSpell:
        return TCastSpellAction{in.Field(NthUnit(scenario, a)), in.Field(FixtureMapSpell),
                                in.Field(b % 12), in.Field(in.Byte() % 12)}
            .Encode();
    case acPitchCamp:
        return TPitchCampAction{in.Field(NthOwnGroup(scenario, a))}.Encode();
    case acBreakCamp:
        return TBreakCampAction{in.Field(NthOwnGroup(scenario, a))}.Encode();
    case acMarkSplit:
        return TMarkSplitAction{{uint8_t(in.Field(b & 1)), uint8_t(in.Field(b >> 1 & 1)),
                                 uint8_t(in.Field(b >> 2 & 1))}}
            .Encode();
    case acEnterCity:
        return TEnterCityAction{in.Field(NthTown(scenario, a))}.Encode();
    case acAttackCity:
        return TAttackCityAction{in.Field(NthTown(scenario, a))}.Encode();
    case acEnterBuilding:
        return TEnterBuildingAction{in.Field(NthObject(scenario, 0, a))}.Encode();
    case acLeaveCity:
        return TLeaveCityAction{}.Encode();
    case acMoveCityUnit:
        return TMoveCityUnitAction{in.Field(b % 3), in.Field(NthUnit(scenario, a)),
                                   in.Field(b / 3 % 3), in.SignedField(b & 0x80 ? -1 : 0)}
            .Encode();
    case acFightCommands:
        return DrawFightCommands(in, context, b);
    case acVisitMerchant:
        return TVisitMerchantAction{in.Field(a % 6)}.Encode();
    case acMerchantPurchase:
        return TMerchantPurchaseAction{in.Field(a % 4), in.Field(NthUnit(scenario, a)),
                                       in.Field(uint32_t(PlayerIndex(scenario))), in.Field(b % 8)}
            .Encode();
    case acConversationChoice: {
        // Continue, or one of three choices: in range or out of it for the page on offer.
        const int32_t answer =
            b % 4 == 0 ? GameSession::ContinueAnswer : GameSession::FirstChoiceAnswer + b % 4 - 1;
        return TConversationChoiceAction{in.Field(uint32_t(answer))}.Encode();
    }
    default:
        return DrawRaw(in);
    }
}

} // namespace GameActionFuzz
