/*
 * Reads the scenario's cost, height and occupancy grids for the inline step-cost formulas. Both
 * cost functions turn the two cells into indices and count a move as diagonal when both
 * coordinates change.
 */
#include "game/world/scenario/StepCosts.h"

#include "game/world/players/Player.h"
#include "game/world/scenario/Occupant.h"
#include "game/world/scenario/Scenario.h"

namespace GameData {

bool MayPassOccupant(const TPlayer* player, const TMapObject* occupant) {
    if (!player)
        return false;
    // Only two relation values pass, and any other value GetRelation returns blocks.
    const int8_t relation = player->GetRelation(OccupantOwner(occupant));
    return relation == RelationSelf || relation == reFriendly;
}

int32_t StepCostTerrain(const TScenario& scenario, int fromX, int fromY, const TPlayer* /*player*/,
                        int toX, int toY) {
    // The player is ignored here, so a cell costs the same for everyone.
    return TerrainStepCost(scenario.Costs.data(), scenario.Heights.data(),
                           scenario.CellIndex(fromX, fromY), scenario.CellIndex(toX, toY),
                           fromX != toX && fromY != toY, TStepHeights::Current());
}

int32_t StepCost(const TScenario& scenario, int fromX, int fromY, const TPlayer* player, int toX,
                 int toY) {
    return StepCostWithOccupancy(scenario.Costs.data(), scenario.Heights.data(),
                                 scenario.Occupancy.data(), scenario.CellIndex(fromX, fromY),
                                 scenario.CellIndex(toX, toY), fromX != toX && fromY != toY, player,
                                 TStepHeights::Current());
}

} // namespace GameData
