// Purchases at a city's merchants. They arrive as actions from the screens, the
// computer player and other machines alike, so each is priced and checked first and
// refused with nothing changed when it cannot be made.
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <limits>

namespace GameData {

namespace {

// Returned by Offered and PurchasePrice in place of a price. Every real price computed below is 0
// or more, so this value never collides with one.
constexpr int64_t Refused = -1;

// Price tables are indexed from ID 1, so IDs 1 to PriceTableSize map to entries 0 to
// PriceTableSize - 1, and ID 0 falls outside every table.
bool IsMaskedID(uint32_t id) {
    return id >= 1 && id <= uint32_t(PriceTableSize);
}

// A price of 0 in a table means the merchant does not offer the item.
int64_t Offered(const TPriceTable& prices, uint32_t id) {
    // ID 3 reads entry 2, while ID 0 or PriceTableSize + 1 is refused before the table is indexed.
    if (!IsMaskedID(id) || prices[id - 1] == 0)
        return Refused;
    return prices[id - 1];
}

// How far a pool (mana or hit points) stands below its value at the unit's level, clamped at 0 so
// that an overfull pool costs nothing; 30 at level with 18 now gives 12.
int32_t Missing(const TUnit& unit, TUnitStat pool) {
    return std::max(0, unit.Effective.AtLevel(pool) - unit.Effective.Value(pool));
}

// A skill is learnt at the cost of action points the unit must still have.
bool HasActionPointsFor(const TUnit& unit, uint32_t skillID) {
    // A skill ID with no prototype counts as lacking the points.
    const Data2::TSkillPrototype* skill = Data2::FindSkillByID(int(skillID));
    return skill && skill->APCost <= unit.Effective.Value(ACTIONPOINTS);
}

// The merchant selling a purchase kind; null for an unknown kind.
const TMerchant* SellerOf(const TCity& city, uint32_t kind) {
    switch (kind) {
    case pkHireUnit:
    case pkBuyDrink:
        return &city.Innkeeper;
    case pkRestoreMana:
    case pkBuySpell:
        return &city.Mage;
    case pkTrainSkill:
        return &city.BattleMaster;
    case pkHealWounds:
    case pkObtainAbility:
        return &city.Herbalist;
    default:
        return nullptr;
    }
}

} // namespace

// Only the four standard merchants are posted, as 0 to 3 (the innkeeper's 1 becomes 0). A custom
// merchant, or a city with no current player, posts nothing.
void TCity::PostVisitMerchant(const TMerchant& merchant) const {
    if (merchant.Type < mtInnkeeper || merchant.Type > mtHerbalist || !Scenario ||
        !Scenario->CurrentPlayer)
        return;
    Scenario->CurrentPlayer->PostAction(
        true, TVisitMerchantAction{uint32_t(merchant.Type - mtInnkeeper)}.Encode());
}

// Nothing changes here: the purchase goes out as the current player's action. Note that the action
// takes its fields as kind, unit, player, item, which differs from this parameter order.
void TCity::PostPurchase(uint32_t kind, uint32_t unitID, uint32_t item,
                         uint32_t playerIndex) const {
    if (Scenario && Scenario->CurrentPlayer)
        Scenario->CurrentPlayer->PostAction(
            true, TMerchantPurchaseAction{kind, unitID, playerIndex, item}.Encode());
}

// Both the scenario's unit table and the city's own holdings must agree, so the ID of a unit
// elsewhere on the map counts as absent.
TUnit* TCity::FindPurchaseUnit(uint32_t unitID) const {
    TUnit* unit = Scenario ? Scenario->Units.FindByID(unitID) : nullptr;
    // Only units in the city are served: in a place or at the gate.
    if (!unit || !(unit->Owner == this || GateGroup->FindUnitByID(unitID) == unit))
        return nullptr;
    return unit;
}

// Checks run in TPurchaseRefusal order. spell selects the spell tests; otherwise the skill tests
// apply, which serve both battle master skills and herbalist abilities. Action points are checked
// only for skills, and only after gold.
TPurchaseRefusal LearnRefusal(const TUnit& unit, bool spell, int id, int64_t price, int64_t gold) {
    if (spell ? unit.KnowsSpell(id) : unit.HasSkill(id))
        return prKnown;
    if (!(spell ? unit.CanLearnSpell(id) : unit.CanLearnSkill(id)))
        return prNotLearnable;
    if (!(spell ? unit.HasLevelForSpell(id) : unit.HasLevelForSkill(id)))
        return prNoLevel;
    if (price > gold)
        return prNoGold;
    if (!spell && !HasActionPointsFor(unit, uint32_t(id)))
        return prNoActionPoints;
    return prNone;
}

// Every purchase passes through this one gate. gold is what the buyer may spend. price, when not
// null, receives the cost once the item is priced, even if a later check refuses it.
TPurchaseRefusal TCity::CheckPurchase(uint32_t kind, uint32_t unitID, uint32_t player,
                                      uint32_t item, int64_t gold, int64_t* price) const {
    const TUnit* unit = FindPurchaseUnit(unitID);
    const TPlayer* buyer =
        player < uint32_t(MaxPlayers) && Scenario ? Scenario->PlayerAt(int(player)) : nullptr;
    const TMerchant* seller = SellerOf(*this, kind);
    // The town's owner trades here, and so does a visitor whose group stands at the gate,
    // at a merchant the town has; everything but a hire is for a unit serving the buyer.
    if (!unit || !buyer || !seller || !seller->Enabled ||
        (player != Owner && FindEnteredCity(*Scenario, *buyer) != this))
        return prUnavailable;
    // Hiring is the only purchase for a unit that does not yet serve the buyer.
    if (kind != pkHireUnit && unit->GetPlayer() != buyer)
        return prUnavailable;
    int64_t cost = 0;
    switch (kind) {
    case pkHireUnit:
        if (!IsCivilian(*unit))
            return prUnavailable;
        // Level times price per level, clamped at 0; for example, level 3 at 40 per level costs
        // 120.
        cost = std::max<int64_t>(0, int64_t(unit->Effective.Level()) *
                                        unit->Effective.PricePerLevel());
        break;
    case pkRestoreMana:
        // For example, 12 missing mana at a ManaPrice of 5 costs 60.
        cost = int64_t(Missing(*unit, MANA)) * Mage.ManaPrice;
        break;
    case pkHealWounds:
        cost = int64_t(Missing(*unit, HITPOINTS)) * Herbalist.HealPrice;
        break;
    case pkBuyDrink:
        cost = Innkeeper.BeerPrice;
        break;
    case pkBuySpell:
    case pkTrainSkill:
    case pkObtainAbility: {
        const TPriceTable& prices = kind == pkBuySpell     ? Mage.SpellPrices
                                    : kind == pkTrainSkill ? BattleMaster.SkillPrices
                                                           : Herbalist.AbilityPrices;
        cost = Offered(prices, item);
        if (cost < 0)
            return prUnavailable;
        // The price is written before the learning checks, so a caller still gets it along with a
        // refusal.
        if (price)
            *price = cost;
        return LearnRefusal(*unit, kind == pkBuySpell, int(item), cost, gold);
    }
    default:
        return prUnavailable;
    }
    if (price)
        *price = cost;
    return cost > gold ? prNoGold : prNone;
}

int64_t TCity::PurchasePrice(uint32_t kind, uint32_t unitID, uint32_t player, uint32_t item) const {
    // Unlimited gold turns off only the gold check. The price comes back when no other check
    // fails; otherwise Refused is returned.
    int64_t price = Refused;
    const TPurchaseRefusal refusal =
        CheckPurchase(kind, unitID, player, item, std::numeric_limits<int64_t>::max(), &price);
    return refusal == prNone ? price : Refused;
}

bool TCity::Purchase(uint32_t kind, uint32_t unitID, uint32_t player, uint32_t item) {
    const TPlayer* payer =
        player < uint32_t(MaxPlayers) && Scenario ? Scenario->PlayerAt(int(player)) : nullptr;
    int64_t price = 0;
    // Nothing changes unless every check passes against the payer's actual gold.
    if (!payer || CheckPurchase(kind, unitID, player, item, payer->Gold, &price) != prNone)
        return false;
    // Fetched again as a writable player. The check above has already proved this player exists,
    // and likewise the unit fetched below.
    TPlayer& buyer = *Scenario->PlayerAt(int(player));
    TUnit& unit = *FindPurchaseUnit(unitID);
    const int32_t* constants = Data2::GlobalData->GameConstants;
    switch (kind) {
    case pkHireUnit:
        // The unit leaves the civilians, takes the buyer's index as its marker, and then joins the
        // town's other units.
        RemoveCivilian(&unit, false, true);
        unit.Marker = uint8_t(player);
        AddOtherUnit(&unit, true);
        break;
    case pkRestoreMana:
    case pkHealWounds: {
        const TUnitStat pool = kind == pkRestoreMana ? MANA : HITPOINTS;
        const int32_t missing = Missing(unit, pool);
        // Missing reads the effective pool, but it is the own value that is raised;
        // RecalculateStats then rebuilds the effective values. With nothing missing, the stats are
        // left untouched.
        if (missing > 0) {
            unit.Own.Value(pool) = int16_t(unit.Own.Value(pool) + missing);
            unit.RecalculateStats(false);
        }
        break;
    }
    case pkBuySpell:
        unit.LearnSpell(int(item));
        break;
    case pkTrainSkill:
    case pkObtainAbility: {
        // The action-point cost comes from the same prototype that LearnRefusal required the unit
        // to afford. It is read before learning and subtracted afterwards.
        const int index = Data2::GlobalData->FindSkill(int(item));
        const int32_t cost = Data2::GlobalData->SkillPrototypes[index].APCost;
        unit.LearnSkill(int(item));
        unit.AddActionPoints(-cost);
        break;
    }
    case pkBuyDrink: {
        // Morale rises by the drink constant but never past the cap: with cap 10, morale 8 and
        // drink 5, the gain is 2. At or above the cap nothing is added, yet the penalty below
        // still applies.
        const int32_t gain = std::min(constants[Data2::gcDrinkMoraleCap] - unit.Effective.Morale(),
                                      constants[Data2::gcDrinkMorale]);
        if (gain > 0)
            unit.ChangeMorale(gain);
        // Every drink lowers attack and counterattack by the penalty constant for the duration
        // constant.
        auto effect = std::make_unique<TAfterEffect>();
        effect->Delta.Value(ATTACK) = int16_t(-constants[Data2::gcDrinkPenalty]);
        effect->Delta.Value(COUNTERATTACK) = int16_t(-constants[Data2::gcDrinkPenalty]);
        effect->Duration = constants[Data2::gcDrinkDuration];
        effect->Kind = 0;
        unit.AddEffect(std::move(effect));
        break;
    }
    }
    // Gold is taken last, after the purchase has taken effect; the check has already ensured that
    // the price does not exceed it.
    buyer.Gold -= int32_t(price);
    return true;
}

// Each named purchase below is one kind of Purchase, passing item 0 where the kind needs none.
bool TCity::HireUnit(uint32_t unitID, int player) {
    return Purchase(pkHireUnit, unitID, uint32_t(player), 0);
}

bool TCity::RestoreMana(uint32_t unitID, int player) {
    return Purchase(pkRestoreMana, unitID, uint32_t(player), 0);
}

bool TCity::BuySpell(uint32_t spellID, uint32_t unitID, int player) {
    return Purchase(pkBuySpell, unitID, uint32_t(player), spellID);
}

// fromHerbalist chooses the herbalist's ability table and seller instead of the battle master's.
bool TCity::TrainSkill(uint32_t skillID, uint32_t unitID, bool fromHerbalist, int player) {
    return Purchase(fromHerbalist ? pkObtainAbility : pkTrainSkill, unitID, uint32_t(player),
                    skillID);
}

bool TCity::HealUnit(uint32_t unitID, int player) {
    return Purchase(pkHealWounds, unitID, uint32_t(player), 0);
}

bool TCity::BuyDrink(uint32_t unitID, int player) {
    return Purchase(pkBuyDrink, unitID, uint32_t(player), 0);
}

} // namespace GameData
