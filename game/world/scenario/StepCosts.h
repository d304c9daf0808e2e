// Step costs on the scenario's map, where the cells other groups hold count: the
// terrain formula of paths/StepCost.h with the occupancy grid and the players'
// relations on top, and the distance fill that may end early.
#pragma once

#include "game/world/paths/DistanceFill.h"
#include "game/world/paths/StepCost.h"

#include <cstddef>
#include <cstdint>

namespace GameData {

class TMapObject;
class TPlayer;
class TScenario;

// With the occupancy grid: a cell held by anyone but the player or a friend costs
// BlockedStep. A null player is a stranger to everyone.
int32_t StepCost(const TScenario& scenario, int fromX, int fromY, const TPlayer* player, int toX,
                 int toY);
// Terrain and heights only.
int32_t StepCostTerrain(const TScenario& scenario, int fromX, int fromY, const TPlayer* player,
                        int toX, int toY);

// True when the player may pass the occupant: the player's own or a friend's.
bool MayPassOccupant(const TPlayer* player, const TMapObject* occupant);

// StepCost over the scenario's grids by on-map cell index; inline for the fills.
inline int32_t StepCostWithOccupancy(const uint8_t* costs, const int16_t* heightGrid,
                                     TMapObject* const* occupancy, int from, int to, bool diagonal,
                                     const TPlayer* player, const TStepHeights& heights) {
    const TMapObject* occupant = occupancy[size_t(to)];
    if (occupant && !MayPassOccupant(player, occupant))
        return BlockedStep;
    return TerrainStepCost(costs, heightGrid, from, to, diagonal, heights);
}

// TScenario::FillDistanceMap's fill into fill. With a stop cell on the map, the fill
// ends once every cell no farther than the stop cell holds its final distance; the
// rest hold the maximum or more than their own, and the fill is not kept for repeats.
void FillDistancesUntil(const TScenario& scenario, TDistanceFill& fill, int x, int y,
                        int32_t maximum, int stopX, int stopY);

} // namespace GameData
