// The town's rules for every machine alike; the town screen only hears of them.
#include "game/session/town/TownRules.h"

#include "game/session/TownScreen.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace GameSession {

using namespace GameData;

namespace {

// Every refusal answers with the same result, arCannotGoThere, whatever the rule that refused.
void Refuse(TPlayer& player) {
    player.SetActionResult(arCannotGoThere);
}

// Turns a rule's true or false into the result its poster receives.
void Answer(TPlayer& player, bool done) {
    if (done)
        player.SetActionResult(arDone);
    else
        Refuse(player);
}

} // namespace

// With a scripted entry and a group, EnterTown is never called, so the town does not open:
// conversations trigger first, then the group pays. Otherwise the group reports its entry, the
// town opens, and the conversations trigger only once it is open. Both paths post arDone.
void ExecuteTownAction(TScenario& scenario, TPlayer& player, const TEnterCityAction&,
                       const TActionCheck<TEnterCityAction>::TFound& found, TTownScreen* screen) {
    TCity* city = found.City;
    // Null when the town opens from the map without a group.
    TGroup* group = found.Group;
    const int32_t index = scenario.IndexOfPlayer(&player);
    // A town that only talks and charges its entry opens no gate.
    if (city->HasScriptedEntry() && group) {
        scenario.TriggerConversations(index, ceLocation, int32_t(city->ID));
        group->PayEntryCost(*city);
        player.PostReport(arDone);
        return;
    }
    if (group)
        group->ReportEnteredCity(*city);
    EnterTown(*city, group, screen);
    scenario.TriggerConversations(index, ceLocation, int32_t(city->ID));
    player.PostReport(arDone);
}

// This leaves the city the check found, not the one VisitedTown would look up.
void ExecuteTownAction(TScenario&, TPlayer& player, const TLeaveCityAction&,
                       const TActionCheck<TLeaveCityAction>::TFound& found, TTownScreen* screen) {
    LeaveTown(*found.City, screen);
    player.PostReport(arDone);
}

// The check's findings go unused; MoveTownUnit looks up the visited town itself.
void ExecuteTownAction(TScenario& scenario, TPlayer& player, const TMoveCityUnitAction& move,
                       const TActionCheck<TMoveCityUnitAction>::TFound&, TTownScreen* screen) {
    // The town's own rules check the move again, as for a move on the town screen.
    Answer(player, MoveTownUnit(scenario, int32_t(move.From), int32_t(move.UnitID),
                                int32_t(move.To), move.Row, screen));
}

// A disabled or unknown building refuses the visit rather than reporting it.
void ExecuteTownAction(TScenario& scenario, TPlayer& player, const TVisitMerchantAction& visit,
                       const TActionCheck<TVisitMerchantAction>::TFound& found,
                       TTownScreen* screen) {
    if (VisitMerchant(scenario, *found.City, int32_t(visit.Building), screen))
        player.PostReport(arDone);
    else
        Refuse(player);
}

void ExecuteTownAction(TScenario& scenario, TPlayer& player,
                       const TMerchantPurchaseAction& purchase,
                       const TActionCheck<TMerchantPurchaseAction>::TFound& found,
                       TTownScreen* screen) {
    Answer(player, MakePurchase(scenario, *found.City, purchase.Kind, purchase.UnitID,
                                purchase.Player, purchase.Item, screen));
}

// A record that is not a town action does nothing. A town action whose look-ups fail (WithFound
// returns false) is refused without being carried out.
void ExecuteTownAction(TScenario& scenario, TPlayer& player, const TPlayerAction& action,
                       TTownScreen* screen) {
    VisitAction(
        action,
        [&](const auto& record) {
            using TRecord = std::decay_t<decltype(record)>;
            if constexpr (IsTownAction<TRecord>) {
                if (!WithFound(scenario, player, record, [&](const auto& found) {
                        ExecuteTownAction(scenario, player, record, found, screen);
                    }))
                    Refuse(player);
            }
        },
        [] {});
}

// Only the player on turn is considered; with none, the result is null.
TCity* VisitedTown(const TScenario& scenario) {
    return scenario.CurrentPlayer ? FindEnteredCity(scenario, *scenario.CurrentPlayer) : nullptr;
}

// The screen is told only after the town's state has changed.
void EnterTown(TCity& town, TGroup* group, TTownScreen* screen) {
    if (group)
        town.EnterGroup(*group);
    else
        town.OpenWithoutGroup();
    if (screen)
        screen->TownEntered(town);
}

// False when the player on turn stands in no town.
bool LeaveTown(TScenario& scenario, TTownScreen* screen) {
    TCity* town = VisitedTown(scenario);
    if (!town)
        return false;
    LeaveTown(*town, screen);
    return true;
}

void LeaveTown(TCity& town, TTownScreen* screen) {
    town.PrepareLeave();
    if (screen)
        screen->TownLeft();
}

bool MoveTownUnit(TScenario& scenario, int32_t from, int32_t unitID, int32_t to, int32_t row,
                  TTownScreen* screen) {
    TCity* town = VisitedTown(scenario);
    // No path moves another player's units or moves them where the rules forbid.
    if (!town || !IsValidCityMove(scenario, *scenario.CurrentPlayer, uint32_t(from),
                                  uint32_t(unitID), uint32_t(to), row))
        return false;
    if (!town->MoveUnit(uint32_t(from), uint32_t(unitID), uint32_t(to), row))
        return false;
    // The screen hears of a move only when both the validation and the town's own MoveUnit accept
    // it.
    if (screen)
        screen->TownUnitsMoved();
    return true;
}

// Buildings are numbered in a fixed order; for example, 3 gives the Herbalist and 6 gives null.
const TMerchant* MerchantOf(const TCity& town, int32_t building) {
    switch (building) {
    case 0:
        return &town.Innkeeper;
    case 1:
        return &town.Mage;
    case 2:
        return &town.BattleMaster;
    case 3:
        return &town.Herbalist;
    case 4:
        return &town.Custom1;
    case 5:
        return &town.Custom2;
    default:
        return nullptr;
    }
}

bool VisitMerchant(TScenario& scenario, int32_t building, TTownScreen* screen) {
    const TCity* town = VisitedTown(scenario);
    return town && VisitMerchant(scenario, *town, building, screen);
}

// The screen is told before the conversation triggers run. The triggers use the player on turn,
// not the town's owner.
bool VisitMerchant(TScenario& scenario, const TCity& town, int32_t building, TTownScreen* screen) {
    const TMerchant* merchant = MerchantOf(town, building);
    if (!merchant || !merchant->Enabled)
        return false;
    if (screen)
        screen->MerchantVisited(building);
    // These triggers run on every successful visit, including repeats.
    scenario.TriggerConversations(scenario.CurrentPlayerIndex, ceBuilding, int32_t(merchant->ID));
    return true;
}

TPurchaseRefusal CheckTownPurchase(const TScenario& scenario, uint32_t kind, uint32_t unitID,
                                   uint32_t item, int64_t* price) {
    // CurrentPlayer is dereferenced below only when this is non-null, which guarantees a player is
    // on turn. The price pointer may be null by default.
    const TCity* town = VisitedTown(scenario);
    if (!town)
        return prUnavailable;
    return town->CheckPurchase(kind, unitID, uint32_t(scenario.CurrentPlayerIndex), item,
                               scenario.CurrentPlayer->Gold, price);
}

bool MakePurchase(TScenario& scenario, uint32_t kind, uint32_t unitID, uint32_t player,
                  uint32_t item, TTownScreen* screen) {
    TCity* town = VisitedTown(scenario);
    return town && MakePurchase(scenario, *town, kind, unitID, player, item, screen);
}

// The buyer check comes first, so town.Purchase never runs for a player who is not on turn.
bool MakePurchase(TScenario& scenario, TCity& town, uint32_t kind, uint32_t unitID, uint32_t player,
                  uint32_t item, TTownScreen* screen) {
    // The buyer is the player on turn: a purchase naming another is refused, not charged
    // to whoever it names.
    if (player != uint32_t(scenario.CurrentPlayerIndex) ||
        !town.Purchase(kind, unitID, player, item))
        return false;
    if (screen)
        screen->PurchaseMade(kind);
    return true;
}

// An unknown kind gets an empty string here, while PurchaseRefusalMessage gives null.
const char* PurchaseDoneMessage(uint32_t kind) {
    switch (kind) {
    case pkHireUnit:
        return "Unit hired";
    case pkRestoreMana:
        return "Mana restored";
    case pkBuySpell:
        return "Spell bought";
    case pkTrainSkill:
        return "Skill trained";
    case pkHealWounds:
        return "Unit healed";
    case pkObtainAbility:
        return "Ability obtained";
    case pkBuyDrink:
        return "Drink bought";
    default:
        return "";
    }
}

// Example: pkBuySpell with prKnown gives the spell's Known line. pkHireUnit with prKnown gives
// null, because hiring has no learn messages.
const char* PurchaseRefusalMessage(uint32_t kind, TPurchaseRefusal refusal) {
    // By kind: the known, not learnable and level refusals of what is learnt.
    struct TLearnMessages {
        const char* Known;
        const char* NotLearnable;
        const char* NoLevel;
    };
    static constexpr TLearnMessages spell{"Unit already knows this spell",
                                          "Unit can't learn this spell",
                                          "Unit hasn't level to learn this spell"};
    static constexpr TLearnMessages skill{"Unit already knows this skill",
                                          "Unit can't learn this skill",
                                          "Unit hasn't level to learn this skill"};
    static constexpr TLearnMessages ability{"Unit already has this ability",
                                            "Unit can't obtain this ability",
                                            "Unit hasn't level to learn this ability"};
    // Hiring, mana, healing and drinks have no learn messages, so their learn refusals come out
    // null.
    const TLearnMessages* learn = kind == pkBuySpell        ? &spell
                                  : kind == pkTrainSkill    ? &skill
                                  : kind == pkObtainAbility ? &ability
                                                            : nullptr;
    switch (refusal) {
    case prKnown:
        return learn ? learn->Known : nullptr;
    case prNotLearnable:
        return learn ? learn->NotLearnable : nullptr;
    case prNoLevel:
        return learn ? learn->NoLevel : nullptr;
    // The action-point refusal reads the same for every kind.
    case prNoActionPoints:
        return "Not enough action points!";
    case prNoGold:
        switch (kind) {
        case pkHireUnit:
            return "Not enough gold to hire unit";
        case pkRestoreMana:
            return "Not enough gold to restore mana";
        case pkBuySpell:
            return "Not enough gold to buy spell";
        case pkTrainSkill:
            return "Not enough gold to train skill";
        case pkHealWounds:
            return "Not enough gold to heal wounds";
        case pkObtainAbility:
            return "Not enough gold to buy ability";
        case pkBuyDrink:
            return "Not enough gold to buy drink";
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

} // namespace GameSession
