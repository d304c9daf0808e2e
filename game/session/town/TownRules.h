// The town's rules in a game in play: entering and leaving a town, moving units between
// its places, visiting its buildings and buying from its merchants. Every machine runs
// them alike for the player on turn, whoever plays it and whether or not a town screen
// exists; a screen, when given, is told what changed.
#pragma once

#include "game/world/cities/City.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/PlayerAction.h"

#include <cstdint>
#include <type_traits>

namespace GameData {
class TGroup;
class TPlayer;
class TScenario;
} // namespace GameData

namespace GameSession {

class TTownScreen;

// The action kinds the town's rules carry out.
template <class TRecord>
constexpr bool IsTownAction = std::is_same_v<TRecord, GameData::TEnterCityAction> ||
                              std::is_same_v<TRecord, GameData::TLeaveCityAction> ||
                              std::is_same_v<TRecord, GameData::TMoveCityUnitAction> ||
                              std::is_same_v<TRecord, GameData::TVisitMerchantAction> ||
                              std::is_same_v<TRecord, GameData::TMerchantPurchaseAction>;

// Carries out the player's town action, checked already, on what its check found
// (GameData::TActionCheck), and answers its poster: a report for an entry, a departure
// and a visit, a result for a move and a purchase ("cannot go there" when the rules
// refuse it, nothing changed).
void ExecuteTownAction(GameData::TScenario& scenario, GameData::TPlayer& player,
                       const GameData::TEnterCityAction& enter,
                       const GameData::TActionCheck<GameData::TEnterCityAction>::TFound& found,
                       TTownScreen* screen);
void ExecuteTownAction(GameData::TScenario& scenario, GameData::TPlayer& player,
                       const GameData::TLeaveCityAction& leave,
                       const GameData::TActionCheck<GameData::TLeaveCityAction>::TFound& found,
                       TTownScreen* screen);
void ExecuteTownAction(GameData::TScenario& scenario, GameData::TPlayer& player,
                       const GameData::TMoveCityUnitAction& move,
                       const GameData::TActionCheck<GameData::TMoveCityUnitAction>::TFound& found,
                       TTownScreen* screen);
void ExecuteTownAction(GameData::TScenario& scenario, GameData::TPlayer& player,
                       const GameData::TVisitMerchantAction& visit,
                       const GameData::TActionCheck<GameData::TVisitMerchantAction>::TFound& found,
                       TTownScreen* screen);
void ExecuteTownAction(
    GameData::TScenario& scenario, GameData::TPlayer& player,
    const GameData::TMerchantPurchaseAction& purchase,
    const GameData::TActionCheck<GameData::TMerchantPurchaseAction>::TFound& found,
    TTownScreen* screen);
// The town action, its look-ups made first (refused when one fails); any other kind is
// left alone.
void ExecuteTownAction(GameData::TScenario& scenario, GameData::TPlayer& player,
                       const GameData::TPlayerAction& action, TTownScreen* screen);

// The rules one by one, for the player on turn; false, changing nothing, when refused.
// The group becomes the town's gate group; with none the town opens with its gate group
// as it stands.
void EnterTown(GameData::TCity& town, GameData::TGroup* group, TTownScreen* screen);
bool LeaveTown(GameData::TScenario& scenario, TTownScreen* screen);
void LeaveTown(GameData::TCity& town, TTownScreen* screen);
bool MoveTownUnit(GameData::TScenario& scenario, int32_t from, int32_t unitID, int32_t to,
                  int32_t row, TTownScreen* screen);
// Every visit runs the building's conversation triggers, however often it is visited
// and whatever any machine's screen shows of it.
bool VisitMerchant(GameData::TScenario& scenario, int32_t building, TTownScreen* screen);
bool VisitMerchant(GameData::TScenario& scenario, const GameData::TCity& town, int32_t building,
                   TTownScreen* screen);
// The buyer must be the player on turn, buying in the town it stands in.
bool MakePurchase(GameData::TScenario& scenario, uint32_t kind, uint32_t unitID, uint32_t player,
                  uint32_t item, TTownScreen* screen);
bool MakePurchase(GameData::TScenario& scenario, GameData::TCity& town, uint32_t kind,
                  uint32_t unitID, uint32_t player, uint32_t item, TTownScreen* screen);

// The town the player on turn stands in; null when none.
GameData::TCity* VisitedTown(const GameData::TScenario& scenario);
// The merchant of a building 0..5; null for another number.
const GameData::TMerchant* MerchantOf(const GameData::TCity& town, int32_t building);
// What keeps the player on turn from making the purchase in the town it stands in now,
// by the same checks MakePurchase makes; the price when it gets as far as the price.
GameData::TPurchaseRefusal CheckTownPurchase(const GameData::TScenario& scenario, uint32_t kind,
                                             uint32_t unitID, uint32_t item,
                                             int64_t* price = nullptr);
// The message line's words for a refusal of a purchase of that kind; null for none.
const char* PurchaseRefusalMessage(uint32_t kind, GameData::TPurchaseRefusal refusal);
// The words for a purchase made.
const char* PurchaseDoneMessage(uint32_t kind);

} // namespace GameSession
