// A distance fill that may end early: a search that needs the distances only up to
// one cell's stops once that cell's distance is known.
#pragma once

#include <cstdint>

namespace GameData {

class TScenario;

// TScenario::FillDistanceMap's fill into the scenario's Distances. With a stop cell on
// the map, the fill ends once every cell no farther than the stop cell holds its
// final distance; the rest hold the maximum or more than their own, and the fill is
// not kept for repeats.
void FillDistancesUntil(TScenario& scenario, int x, int y, int32_t maximum, int stopX, int stopY);

} // namespace GameData
