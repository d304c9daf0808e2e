// The checks a merchant's button makes before it posts a purchase: the town's own, so
// the button posts exactly what the town would sell, and the first that fails says why
// on the message line.
#include "game/session/town/TownRules.h"
#include "game/world/cities/City.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"
#include "ui/screens/CityWindow.h"

namespace Main {

using GameData::TUnit;

// Null until the player on turn has entered a town; otherwise whatever CommandingPlayer gives, so
// each Try handler below posts nothing when either is missing.
GameData::TPlayer* TCityWindow::Buyer() const {
    return EnteredTown() ? CommandingPlayer() : nullptr;
}

// A list with no table, a negative selection or a row at or past the table's Count all give null,
// so a Try handler posts nothing rather than index out of range.
const TOfferTable::TOffer* TCityWindow::ChosenOffer(const TSpellListBox& list) {
    const int row = list.Selection();
    if (!list.Offers || row < 0 || row >= list.Offers->Count)
        return nullptr;
    return &list.Offers->Offers[size_t(row)];
}

bool TCityWindow::Offers(uint32_t kind, const TUnit& unit, int64_t& price) const {
    // Cleared first so a caller sees 0 whenever this returns false for want of a scenario.
    price = 0;
    if (!FScenario)
        return false;
    // Checked with item 0, and a refusal for lack of gold still counts as offered, so the screen
    // can show a price the player cannot pay yet.
    const GameData::TPurchaseRefusal refusal =
        GameSession::CheckTownPurchase(*FScenario, kind, unit.ID, 0, &price);
    return refusal == GameData::prNone || refusal == GameData::prNoGold;
}

void TCityWindow::OfferPurchase(uint32_t kind, const TUnit& unit, uint32_t item) {
    // Checked again at the press with the real item; only a full pass posts, tagged with the index
    // of the player on turn.
    const GameData::TPurchaseRefusal refusal =
        GameSession::CheckTownPurchase(*FScenario, kind, unit.ID, item);
    if (refusal == GameData::prNone) {
        EnteredTown()->PostPurchase(kind, unit.ID, item, uint32_t(FScenario->CurrentPlayerIndex));
        return;
    }
    // A refusal with no message text shows nothing.
    if (const char* message = GameSession::PurchaseRefusalMessage(kind, refusal))
        FGame.ShowMessage(message);
}

void TCityWindow::TryHire() {
    if (!Buyer())
        return;
    const GameData::TCity& town = *EnteredTown();
    // HireCandidate indexes the entered town's civilians; outside 0..Count-1 the press does
    // nothing, and a hire names no item.
    if (HireCandidate < 0 || HireCandidate >= town.Civilians.Count())
        return;
    OfferPurchase(GameData::pkHireUnit, *town.Civilians[HireCandidate], 0);
}

void TCityWindow::TryBuyDrink() {
    // The unit is the gate-group selection, found by identifier; drinks, mana and healing name no
    // item, hence 0.
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit)
        OfferPurchase(GameData::pkBuyDrink, *unit, 0);
}

void TCityWindow::TryRestoreMana() {
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit)
        OfferPurchase(GameData::pkRestoreMana, *unit, 0);
}

void TCityWindow::TryHeal() {
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit)
        OfferPurchase(GameData::pkHealWounds, *unit, 0);
}

// The list's chosen row is the item: its entry index + 1.
void TCityWindow::TryBuySpell() {
    const TOfferTable::TOffer* offer = ChosenOffer(*SpellList);
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit && offer)
        OfferPurchase(GameData::pkBuySpell, *unit, uint32_t(offer->Index + 1));
}

void TCityWindow::TryTrainSkill() {
    const TOfferTable::TOffer* offer = ChosenOffer(*SkillList);
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit && offer)
        OfferPurchase(GameData::pkTrainSkill, *unit, uint32_t(offer->Index + 1));
}

void TCityWindow::TryBuyAbility() {
    const TOfferTable::TOffer* offer = ChosenOffer(*AbilityList);
    if (const TUnit* unit = SelectedUnit(); Buyer() && unit && offer)
        OfferPurchase(GameData::pkObtainAbility, *unit, uint32_t(offer->Index + 1));
}

} // namespace Main
