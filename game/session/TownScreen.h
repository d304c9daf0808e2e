// What the town rules tell the town screen, which a library above this one builds. The
// rules change the town for every player alike; the screen shows a change only when the
// player who sits at this machine made it.
#pragma once

#include <cstdint>

namespace GameData {
class TCity;
class TScenario;
} // namespace GameData

namespace GameSession {

class TTownScreen {
public:
    virtual ~TTownScreen() = default;

    // The game's scenario changed: a town of the one before is no longer open.
    virtual void SetScenario(GameData::TScenario* scenario) = 0;
    // The town's gate group stands in it now (a group entered, or the player on turn
    // opened it from the map).
    virtual void TownEntered(GameData::TCity& town) = 0;
    // The gate group has set out; the screen forgets the town.
    virtual void TownLeft() = 0;
    // A unit changed places in the town.
    virtual void TownUnitsMoved() = 0;
    // A building of the town (0 inn, 1 mage, 2 battlemaster, 3 herbalist, 4 and 5 the
    // houses) was visited.
    virtual void MerchantVisited(int32_t building) = 0;
    // A purchase of that kind was made.
    virtual void PurchaseMade(uint32_t kind) = 0;
    // After conversations: a script may have changed the town's buildings or its units.
    virtual void ArrangeBuildingButtons() = 0;
    // The town whose gate group stands in it now; null between visits.
    virtual GameData::TCity* Town() const = 0;
    // Draws the town's picture again after the surfaces were restored or re-created.
    virtual void PaintBackdrop() = 0;
};

} // namespace GameSession
