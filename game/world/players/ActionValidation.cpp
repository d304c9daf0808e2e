#include "game/world/players/ActionValidation.h"

#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/cities/Merchants.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/MapGeometry.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace GameData {

namespace {

bool IsCell(const TScenario& scenario, uint32_t x, uint32_t y) {
    return x < MaxMapSize && y < MaxMapSize &&
           scenario.IsCellOnMap(static_cast<int>(x), static_cast<int>(y));
}

bool IsLocation(const TScenario& scenario, uint32_t id) {
    const TMapObject* object = scenario.FindObjectByID(id);
    return object &&
           (object->Kind == okCity || object->Kind == okBuilding || object->Kind == okLocation);
}

// The player's own group in that camp state: a camp is pitched from the march and
// broken once pitched; in between the group would never answer.
bool OwnsGroupInCampState(const TScenario& scenario, const TPlayer& player, uint32_t id,
                          int32_t campState) {
    const TGroup* group = scenario.FindGroupByID(id);
    return group && group->OwnerIndex == scenario.IndexOfPlayer(&player) &&
           group->CampState == campState;
}

// A player's own unit in the town: its player byte names the player, or the town's
// owner when it is the player.
bool BelongsTo(const TCity& city, const TUnit& unit, int playerIndex) {
    return unit.Marker == playerIndex ||
           (unit.Marker == CityOwnerByte && city.Owner == playerIndex);
}

bool StandsIn(const TCity& city, uint32_t place, const TUnit& unit) {
    switch (place) {
    case cpGateGroup:
        return city.GateGroup->FindUnitByID(unit.ID) == &unit;
    case cpDefenders:
        return city.IsDefender(unit);
    case cpOtherUnits:
        return city.IsOtherUnit(unit);
    default:
        return false;
    }
}

// The merchant of a building 0..5 that the town has.
bool HasBuilding(const TCity& city, uint32_t building) {
    const TMerchant* merchants[] = {&city.Innkeeper, &city.Mage,    &city.BattleMaster,
                                    &city.Herbalist, &city.Custom1, &city.Custom2};
    return building <= TVisitMerchantAction::LastBuilding && merchants[building]->Enabled != 0;
}

// An order moves a group standing on the map, or the one at the gate of the town the
// player has selected to leave; the units inside an open town stand nowhere and would
// walk off the map unseen, never answering.
bool OwnsGroup(const TScenario& scenario, const TPlayer& player, const TGroup* group) {
    return group && group->OwnerIndex == scenario.IndexOfPlayer(&player) &&
           (scenario.FindObjectByID(group->ID) == group || group->IsSelectedCityGroup());
}

int ChebyshevDistance(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// An attacker faces its target from a neighbouring cell, or from two cells out around a
// camp's three by three cells.
bool StandsBeside(const TGroup& attacker, const TGroup& target) {
    const int distance =
        ChebyshevDistance(attacker.TMapObject::CellX(), attacker.TMapObject::CellY(),
                          target.TMapObject::CellX(), target.TMapObject::CellY());
    const bool camped = target.CampState == csSettingUp || target.CampState == csPitched;
    return distance == 1 || (camped && distance == 2);
}

// A group goes into a town or building from one of the cells the location covers.
bool StandsOnLocation(const TGroup& group, const TLocation& location) {
    return location.Footprint.ContainsCell(group.TMapObject::CellX(), group.TMapObject::CellY());
}

bool IsDefendedEnemyTown(const TPlayer& player, const TCity& city) {
    return player.GetRelationToCity(&city) == reEnemy && city.HasDefenders();
}

int32_t Check(bool valid) {
    return valid ? 0 : arCannotGoThere;
}

int32_t CheckAttackGroup(const TScenario& scenario, const TPlayer& player, uint32_t targetID) {
    const TGroup* attacker = player.GetSelectedGroup();
    const TGroup* target = scenario.FindGroupByID(targetID);
    if (!OwnsGroup(scenario, player, attacker) || !target || target == attacker ||
        target->OwnerIndex == attacker->OwnerIndex || target->UnitCount() == 0 ||
        !StandsBeside(*attacker, *target))
        return arCannotGoThere;
    return attacker->AnyUnitCanAct() ? 0 : arNoActionPoints;
}

int32_t CheckAttackCity(const TScenario& scenario, const TPlayer& player, uint32_t cityID) {
    const TGroup* attacker = player.GetSelectedGroup();
    const TCity* city = scenario.FindCityByID(cityID);
    if (!OwnsGroup(scenario, player, attacker) || !city || !IsDefendedEnemyTown(player, *city) ||
        !StandsOnLocation(*attacker, *city))
        return arCannotGoThere;
    return attacker->AnyUnitCanAct() ? 0 : arNoActionPoints;
}

// A group walks in through the entry with the points for its cost; a defended enemy
// town is attacked, never entered.
int32_t CheckGroupEntry(const TScenario& scenario, const TPlayer& player,
                        const TLocation& location) {
    const TGroup* group = player.GetSelectedGroup();
    if (!OwnsGroup(scenario, player, group) || !StandsOnLocation(*group, location))
        return arCannotGoThere;
    if (location.Kind == okCity && IsDefendedEnemyTown(player, static_cast<const TCity&>(location)))
        return arCannotGoThere;
    return group->AllUnitsCanEnter(location) ? 0 : arNoActionPoints;
}

int32_t CheckEnterCity(const TScenario& scenario, const TPlayer& player, uint32_t cityID) {
    const TCity* city = scenario.FindCityByID(cityID);
    if (!city)
        return arCannotGoThere;
    if (player.GetSelectedGroup())
        return CheckGroupEntry(scenario, player, *city);
    // Without a group the town opens from the map: the selected one, when the player may
    // open it and it is no town that only talks and charges a group for entry; with
    // nothing selected, the player's own (as the computer player goes in).
    if (const TCity* selectedCity = player.GetSelectedCity())
        return Check(city == selectedCity && !city->HasScriptedEntry() &&
                     player.MayOpenCity(*city));
    return Check(city->GetOwner() == &player);
}

int32_t CheckEnterBuilding(const TScenario& scenario, const TPlayer& player, uint32_t buildingID) {
    const TBuilding* building = scenario.FindBuildingByID(buildingID);
    return building ? CheckGroupEntry(scenario, player, *building) : arCannotGoThere;
}

bool IsValidMove(const TScenario& scenario, const TPlayer& player, const TMoveGroupAction& move) {
    const TGroup* group = player.GetActiveGroup();
    // An engaged group takes no order and would never answer.
    if (!OwnsGroup(scenario, player, group) || group->IsEngaged() ||
        !IsCell(scenario, move.CellX, move.CellY) || move.Approach > TMoveGroupAction::TalkMode)
        return false;
    // The points kept back come out of the group's own: fewer than none would walk a
    // group with no points, more than it has could not be paid.
    if (move.Reserve < 0 || move.Reserve > std::max(0, group->LowestActionPoints()))
        return false;
    if (move.ToGroup || move.Approach != 0) {
        const TGroup* target = scenario.FindGroupByID(move.TargetID);
        if (!target || target == group)
            return false;
        // Groups join only their own side.
        return !move.ToGroup || target->OwnerIndex == group->OwnerIndex;
    }
    if (move.IntoLocation)
        return IsLocation(scenario, move.TargetID);
    return move.TargetID == 0 || scenario.FindObjectByID(move.TargetID) != nullptr;
}

// The caster stands in the player's selected group and can cast the spell on the cell:
// it knows the spell, has the level, the mana and the action points, and the cell lies
// within its range and holds a target the spell takes.
bool IsValidCast(const TScenario& scenario, const TPlayer& player, const TCastSpellAction& cast) {
    const TGroup* group = player.GetSelectedGroup();
    if (!OwnsGroup(scenario, player, group) || group->IsCastThreadRunning() ||
        !IsCell(scenario, cast.CellX, cast.CellY) || cast.Spell > uint32_t(INT32_MAX))
        return false;
    for (int slot = 0; slot < group->UnitCount() && slot < MaxGroupUnits; ++slot) {
        const TUnit* unit = group->UnitAt(slot);
        if (unit && unit->ID == cast.CasterID)
            return scenario.CanCastSpellAt(slot, int(cast.Spell), int(cast.CellY), int(cast.CellX));
    }
    return false;
}

// Selection only shows: the map lets a player look at anything on it, and every order
// checks that the group it moves is the player's own.
bool IsSelectable(const TScenario& scenario, uint32_t id) {
    return id == 0 || scenario.FindObjectByID(id) != nullptr;
}

} // namespace

bool IsAwaitedAnswer(const TScenario& scenario, const TAnswerPrompt& prompt,
                     const TPlayerAction& action, uint32_t sender) {
    switch (prompt.Kind) {
    case TAnswerKind::FightSide: {
        const uint32_t answer = TFightCommandsAction::Decode(action).Answer;
        return action.Code == acFightCommands &&
               (answer == TFightCommandsAction::Flee || answer == TFightCommandsAction::Accept) &&
               scenario.MayAnswerFor(sender, scenario.PlayerAt(prompt.Player));
    }
    case TAnswerKind::Page:
        return action.Code == acConversationChoice &&
               scenario.MayAnswerFor(sender, scenario.CurrentPlayer);
    default:
        return false;
    }
}

namespace {

int32_t Validate(const TScenario& scenario, const TPlayer& player, const TPlayerAction& action) {
    const uint32_t* p = action.P;
    const TGroup* selected = player.GetSelectedGroup();
    switch (action.Code) {
    case acEndTurn:
        return 0;
    case acAttackGroup:
        return CheckAttackGroup(scenario, player, TAttackGroupAction::Decode(action).TargetID);
    case acPitchCamp:
        return Check(OwnsGroupInCampState(scenario, player, p[0], csNone));
    case acBreakCamp:
        return Check(OwnsGroupInCampState(scenario, player, p[0], csPitched));
    case acReport:
        // A report of "pending" would leave its poster waiting for ever.
        return Check(p[0] >= uint32_t(arDone) && p[0] <= uint32_t(LastActionResult));
    case acSelectObject:
        return Check(IsSelectable(scenario, TSelectObjectAction::Decode(action).ObjectID));
    case acMoveGroup:
        return Check(IsValidMove(scenario, player, TMoveGroupAction::Decode(action)));
    case acCastSpell:
        return Check(IsValidCast(scenario, player, TCastSpellAction::Decode(action)));
    case acMarkSplit:
        return Check(OwnsGroup(scenario, player, selected));
    case acEnterCity:
        return CheckEnterCity(scenario, player, TEnterCityAction::Decode(action).CityID);
    case acAttackCity:
        return CheckAttackCity(scenario, player, TAttackCityAction::Decode(action).CityID);
    case acEnterBuilding:
        return CheckEnterBuilding(scenario, player,
                                  TEnterBuildingAction::Decode(action).BuildingID);
    case acLeaveCity:
        return Check(FindEnteredCity(scenario, player) != nullptr);
    case acMoveCityUnit: {
        const TMoveCityUnitAction move = TMoveCityUnitAction::Decode(action);
        return Check(IsValidCityMove(scenario, player, move.From, move.UnitID, move.To, move.Row));
    }
    case acFightCommands:
        // Answers only a fight's prompt.
        return arCannotGoThere;
    case acVisitMerchant: {
        const TCity* city = FindEnteredCity(scenario, player);
        return Check(city && HasBuilding(*city, TVisitMerchantAction::Decode(action).Building));
    }
    case acMerchantPurchase: {
        const TMerchantPurchaseAction purchase = TMerchantPurchaseAction::Decode(action);
        // A player buys with its own gold only.
        return Check(FindEnteredCity(scenario, player) && purchase.Kind <= pkBuyDrink &&
                     purchase.Player == uint32_t(scenario.IndexOfPlayer(&player)) &&
                     (purchase.UnitID == 0 || scenario.Units.FindByID(purchase.UnitID) != nullptr));
    }
    case acConversationChoice:
        // Answers only a page on offer.
        return arCannotGoThere;
    default:
        return arCannotGoThere;
    }
}

} // namespace

TCity* FindEnteredCity(const TScenario& scenario, const TPlayer& player) {
    if (!scenario.InCity || !player.Selection)
        return nullptr;
    const int index = scenario.IndexOfPlayer(&player);
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okCity) {
            auto* city = static_cast<TCity*>(object);
            const TGroup* gate = city->GateGroup.get();
            if (gate == player.Selection && gate->OwnerIndex == index)
                return city;
        }
    return nullptr;
}

bool IsValidCityMove(const TScenario& scenario, const TPlayer& player, uint32_t from,
                     uint32_t unitID, uint32_t to, int32_t row) {
    const TCity* city = FindEnteredCity(scenario, player);
    const TUnit* unit = scenario.Units.FindByID(unitID);
    // Civilians change hands only by hiring.
    if (!city || !unit || from > cpOtherUnits || to > cpOtherUnits || !StandsIn(*city, from, *unit))
        return false;
    const int index = scenario.IndexOfPlayer(&player);
    if (!BelongsTo(*city, *unit, index))
        return false;
    const bool ownTown = city->Owner == index;
    if ((from == cpDefenders || to == cpDefenders) && !ownTown)
        return false;
    if (to == cpGateGroup && from != cpGateGroup)
        return city->GateGroup->CanAddUnit(*unit) == gjAllowed;
    if (to != cpDefenders)
        return true;
    if (from == cpDefenders && (row == -1 || row == city->FindDefenderRow(*unit)))
        return true; // stays where it is
    if (row == -1)
        for (int r = 0; r < city->RowCount && row == -1; ++r)
            if (city->DefenderCountInRow(r) < DefenderRowSize)
                row = r;
    return row >= 0 && row < city->RowCount && city->CanAddDefender(row, *unit) == djAllowed;
}

int32_t ValidateAction(const TScenario& scenario, const TPlayerAction& action, uint32_t sender) {
    const TPlayer* player = scenario.CurrentPlayer;
    if (!player)
        return arCannotGoThere;
    if (const TAnswerPrompt prompt = scenario.Prompt(); prompt.HoldsGame())
        return Check(IsAwaitedAnswer(scenario, prompt, action, sender));
    // A peer speaks only for the side it holds.
    if (sender != LocalSender && !scenario.MayActFor(sender, player))
        return arCannotGoThere;
    return Validate(scenario, *player, action);
}

} // namespace GameData
