#include "game/world/players/ActionValidation.h"

#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/cities/Merchants.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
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

// The town, building or other location of that ID; null for none.
TMapObject* FindLocation(const TScenario& scenario, uint32_t id) {
    TMapObject* object = scenario.FindObjectByID(id);
    return object && (object->Kind == okCity || object->Kind == okBuilding ||
                      object->Kind == okLocation)
               ? object
               : nullptr;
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

int32_t PassesIf(bool valid) {
    return valid ? 0 : arCannotGoThere;
}

// The player's own group in that camp state.
bool OwnsInCampState(const TScenario& scenario, const TPlayer& player, const TGroup& group,
                     int32_t campState) {
    return group.OwnerIndex == scenario.IndexOfPlayer(&player) && group.CampState == campState;
}

// A group walks in through the entry with the points for its cost; a defended enemy
// town is attacked, never entered.
int32_t CheckGroupEntry(const TScenario& scenario, const TPlayer& player, const TGroup* group,
                        const TLocation& location) {
    if (!OwnsGroup(scenario, player, group) || !StandsOnLocation(*group, location))
        return arCannotGoThere;
    if (location.Kind == okCity && IsDefendedEnemyTown(player, static_cast<const TCity&>(location)))
        return arCannotGoThere;
    return group->AllUnitsCanEnter(location) ? 0 : arNoActionPoints;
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

int32_t TActionCheck<TEndTurnAction>::Check(const TScenario&, const TPlayer&, const TEndTurnAction&,
                                            TFound&) {
    return 0;
}

bool TActionCheck<TAttackGroupAction>::Find(const TScenario& scenario, const TPlayer& player,
                                            const TAttackGroupAction& attack, TFound& found) {
    found.Attacker = player.GetSelectedGroup();
    found.Target = scenario.FindGroupByID(attack.TargetID);
    return found.Attacker && found.Target;
}
int32_t TActionCheck<TAttackGroupAction>::Check(const TScenario& scenario, const TPlayer& player,
                                                const TAttackGroupAction& attack, TFound& found) {
    if (!Find(scenario, player, attack, found))
        return arCannotGoThere;
    const TGroup* attacker = found.Attacker;
    const TGroup* target = found.Target;
    if (!OwnsGroup(scenario, player, attacker) || target == attacker ||
        target->OwnerIndex == attacker->OwnerIndex || target->UnitCount() == 0 ||
        !StandsBeside(*attacker, *target))
        return arCannotGoThere;
    return attacker->AnyUnitCanAct() ? 0 : arNoActionPoints;
}

int32_t TActionCheck<TReportAction>::Check(const TScenario&, const TPlayer&,
                                           const TReportAction& report, TFound&) {
    // A report of "pending" would leave its poster waiting for ever.
    return PassesIf(report.Outcome >= uint32_t(arDone) &&
                    report.Outcome <= uint32_t(LastActionResult));
}

bool TActionCheck<TSelectObjectAction>::Find(const TScenario& scenario, const TPlayer&,
                                             const TSelectObjectAction& select, TFound& found) {
    found.Object = scenario.FindObjectByID(select.ObjectID);
    return select.ObjectID == 0 || found.Object;
}
int32_t TActionCheck<TSelectObjectAction>::Check(const TScenario& scenario, const TPlayer& player,
                                                 const TSelectObjectAction& select, TFound& found) {
    // Selection only shows: the map lets a player look at anything on it, and every order
    // checks that the group it moves is the player's own.
    return PassesIf(Find(scenario, player, select, found));
}

bool TActionCheck<TMoveGroupAction>::Find(const TScenario& scenario, const TPlayer& player,
                                          const TMoveGroupAction& move, TFound& found) {
    found.Group = player.GetActiveGroup();
    if (!found.Group)
        return false;
    if (move.ToGroup || move.Approach != 0) {
        found.TargetGroup = scenario.FindGroupByID(move.TargetID);
        return found.TargetGroup != nullptr;
    }
    if (move.IntoLocation) {
        found.Location = FindLocation(scenario, move.TargetID);
        return found.Location != nullptr;
    }
    return move.TargetID == 0 || scenario.FindObjectByID(move.TargetID) != nullptr;
}
int32_t TActionCheck<TMoveGroupAction>::Check(const TScenario& scenario, const TPlayer& player,
                                              const TMoveGroupAction& move, TFound& found) {
    const TGroup* group = player.GetActiveGroup();
    // An engaged group takes no order and would never answer.
    if (!OwnsGroup(scenario, player, group) || group->IsEngaged() ||
        !IsCell(scenario, move.CellX, move.CellY) || move.Approach > TMoveGroupAction::TalkMode)
        return arCannotGoThere;
    // The points kept back come out of the group's own: fewer than none would walk a
    // group with no points, more than it has could not be paid.
    if (move.Reserve < 0 || move.Reserve > std::max(0, group->LowestActionPoints()))
        return arCannotGoThere;
    if (!Find(scenario, player, move, found))
        return arCannotGoThere;
    // Groups join only their own side.
    if (found.TargetGroup)
        return PassesIf(found.TargetGroup != group &&
                        (!move.ToGroup || found.TargetGroup->OwnerIndex == group->OwnerIndex));
    return 0;
}

// The caster stands in the player's selected group and can cast the spell on the cell:
// it knows the spell, has the level, the mana and the action points, and the cell lies
// within its range and holds a target the spell takes.
bool TActionCheck<TCastSpellAction>::Find(const TScenario&, const TPlayer& player,
                                          const TCastSpellAction&, TFound& found) {
    found.Group = player.GetSelectedGroup();
    return found.Group != nullptr;
}
int32_t TActionCheck<TCastSpellAction>::Check(const TScenario& scenario, const TPlayer& player,
                                              const TCastSpellAction& cast, TFound& found) {
    if (!Find(scenario, player, cast, found))
        return arCannotGoThere;
    const TGroup* group = found.Group;
    if (!OwnsGroup(scenario, player, group) || group->IsCastThreadRunning() ||
        !IsCell(scenario, cast.CellX, cast.CellY) || cast.Spell > uint32_t(INT32_MAX))
        return arCannotGoThere;
    for (int slot = 0; slot < group->UnitCount() && slot < MaxGroupUnits; ++slot) {
        const TUnit* unit = group->UnitAt(slot);
        if (unit && unit->ID == cast.CasterID)
            return PassesIf(
                scenario.CanCastSpellAt(slot, int(cast.Spell), int(cast.CellY), int(cast.CellX)));
    }
    return arCannotGoThere;
}

// A camp is pitched from the march and broken once pitched; in between the group would
// never answer.
template <class TCampRecord>
constexpr int32_t CampStateBefore =
    std::is_same_v<TCampRecord, TPitchCampAction> ? csNone : csPitched;

template <class TCampRecord>
bool TCampCheck<TCampRecord>::Find(const TScenario& scenario, const TPlayer&,
                                   const TCampRecord& camp, TFound& found) {
    found.Group = scenario.FindGroupByID(camp.GroupID);
    return found.Group != nullptr;
}
template <class TCampRecord>
int32_t TCampCheck<TCampRecord>::Check(const TScenario& scenario, const TPlayer& player,
                                       const TCampRecord& camp, TFound& found) {
    return PassesIf(Find(scenario, player, camp, found) &&
                    OwnsInCampState(scenario, player, *found.Group, CampStateBefore<TCampRecord>));
}
template struct TCampCheck<TPitchCampAction>;
template struct TCampCheck<TBreakCampAction>;

bool TActionCheck<TMarkSplitAction>::Find(const TScenario&, const TPlayer& player,
                                          const TMarkSplitAction&, TFound& found) {
    found.Group = player.GetSelectedGroup();
    return found.Group != nullptr;
}
int32_t TActionCheck<TMarkSplitAction>::Check(const TScenario& scenario, const TPlayer& player,
                                              const TMarkSplitAction& split, TFound& found) {
    return PassesIf(Find(scenario, player, split, found) &&
                    OwnsGroup(scenario, player, found.Group));
}

bool TActionCheck<TEnterCityAction>::Find(const TScenario& scenario, const TPlayer& player,
                                          const TEnterCityAction& enter, TFound& found) {
    found.City = scenario.FindCityByID(enter.CityID);
    found.Group = player.GetSelectedGroup();
    return found.City != nullptr;
}
int32_t TActionCheck<TEnterCityAction>::Check(const TScenario& scenario, const TPlayer& player,
                                              const TEnterCityAction& enter, TFound& found) {
    if (!Find(scenario, player, enter, found))
        return arCannotGoThere;
    const TCity* city = found.City;
    if (found.Group)
        return CheckGroupEntry(scenario, player, found.Group, *city);
    // Without a group the town opens from the map: the selected one, when the player may
    // open it and it is no town that only talks and charges a group for entry; with
    // nothing selected, the player's own (as the computer player goes in).
    if (const TCity* selectedCity = player.GetSelectedCity())
        return PassesIf(city == selectedCity && !city->HasScriptedEntry() &&
                        player.MayOpenCity(*city));
    return PassesIf(city->GetOwner() == &player);
}

bool TActionCheck<TAttackCityAction>::Find(const TScenario& scenario, const TPlayer& player,
                                           const TAttackCityAction& attack, TFound& found) {
    found.Attacker = player.GetSelectedGroup();
    found.City = scenario.FindCityByID(attack.CityID);
    return found.Attacker && found.City;
}
int32_t TActionCheck<TAttackCityAction>::Check(const TScenario& scenario, const TPlayer& player,
                                               const TAttackCityAction& attack, TFound& found) {
    if (!Find(scenario, player, attack, found) || !OwnsGroup(scenario, player, found.Attacker) ||
        !IsDefendedEnemyTown(player, *found.City) ||
        !StandsOnLocation(*found.Attacker, *found.City))
        return arCannotGoThere;
    return found.Attacker->AnyUnitCanAct() ? 0 : arNoActionPoints;
}

bool TActionCheck<TEnterBuildingAction>::Find(const TScenario& scenario, const TPlayer& player,
                                              const TEnterBuildingAction& enter, TFound& found) {
    found.Building = scenario.FindBuildingByID(enter.BuildingID);
    found.Group = player.GetSelectedGroup();
    return found.Building && found.Group;
}
int32_t TActionCheck<TEnterBuildingAction>::Check(const TScenario& scenario, const TPlayer& player,
                                                  const TEnterBuildingAction& enter,
                                                  TFound& found) {
    return Find(scenario, player, enter, found)
               ? CheckGroupEntry(scenario, player, found.Group, *found.Building)
               : arCannotGoThere;
}

bool TActionCheck<TLeaveCityAction>::Find(const TScenario& scenario, const TPlayer& player,
                                          const TLeaveCityAction&, TFound& found) {
    found.City = FindEnteredCity(scenario, player);
    return found.City != nullptr;
}
int32_t TActionCheck<TLeaveCityAction>::Check(const TScenario& scenario, const TPlayer& player,
                                              const TLeaveCityAction& leave, TFound& found) {
    return PassesIf(Find(scenario, player, leave, found));
}

bool TActionCheck<TMoveCityUnitAction>::Find(const TScenario& scenario, const TPlayer& player,
                                             const TMoveCityUnitAction& move, TFound& found) {
    found.City = FindEnteredCity(scenario, player);
    found.Unit = scenario.Units.FindByID(move.UnitID);
    return found.City && found.Unit;
}
int32_t TActionCheck<TMoveCityUnitAction>::Check(const TScenario& scenario, const TPlayer& player,
                                                 const TMoveCityUnitAction& move, TFound& found) {
    return PassesIf(Find(scenario, player, move, found) &&
                    IsValidCityMove(scenario, player, move.From, move.UnitID, move.To, move.Row));
}

int32_t TActionCheck<TFightCommandsAction>::Check(const TScenario&, const TPlayer&,
                                                  const TFightCommandsAction&, TFound&) {
    // Answers only a fight's prompt (IsAwaitedAnswer).
    return arCannotGoThere;
}

bool TActionCheck<TVisitMerchantAction>::Find(const TScenario& scenario, const TPlayer& player,
                                              const TVisitMerchantAction&, TFound& found) {
    found.City = FindEnteredCity(scenario, player);
    return found.City != nullptr;
}
int32_t TActionCheck<TVisitMerchantAction>::Check(const TScenario& scenario, const TPlayer& player,
                                                  const TVisitMerchantAction& visit,
                                                  TFound& found) {
    return PassesIf(Find(scenario, player, visit, found) &&
                    HasBuilding(*found.City, visit.Building));
}

bool TActionCheck<TMerchantPurchaseAction>::Find(const TScenario& scenario, const TPlayer& player,
                                                 const TMerchantPurchaseAction&, TFound& found) {
    found.City = FindEnteredCity(scenario, player);
    return found.City != nullptr;
}
int32_t TActionCheck<TMerchantPurchaseAction>::Check(const TScenario& scenario,
                                                     const TPlayer& player,
                                                     const TMerchantPurchaseAction& purchase,
                                                     TFound& found) {
    // A player buys with its own gold only.
    return PassesIf(Find(scenario, player, purchase, found) && purchase.Kind <= pkBuyDrink &&
                    purchase.Player == uint32_t(scenario.IndexOfPlayer(&player)) &&
                    (purchase.UnitID == 0 || scenario.Units.FindByID(purchase.UnitID) != nullptr));
}

int32_t TActionCheck<TConversationChoiceAction>::Check(const TScenario&, const TPlayer&,
                                                       const TConversationChoiceAction&, TFound&) {
    // Answers only a page on offer (IsAwaitedAnswer).
    return arCannotGoThere;
}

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
        return PassesIf(IsAwaitedAnswer(scenario, prompt, action, sender));
    // A peer speaks only for the side it holds.
    if (sender != LocalSender && !scenario.MayActFor(sender, player))
        return arCannotGoThere;
    return VisitAction(
        action,
        [&](const auto& record) {
            using TRecord = std::decay_t<decltype(record)>;
            typename TActionCheck<TRecord>::TFound found;
            return TActionCheck<TRecord>::Check(scenario, *player, record, found);
        },
        [] { return int32_t(arCannotGoThere); });
}

} // namespace GameData
