// A distance fill, held by whoever asks for it, and a fill that may end early: a
// search that needs the distances only up to one cell's stops once that cell's
// distance is known.
#pragma once

#include "game/world/paths/DistanceBuckets.h"

#include <cstdint>
#include <vector>

namespace GameData {

class TScenario;

// What a fill leaves: the distance of every cell, the maximum it was bounded by, and
// its queue, which also answers a repeat of the same fill at once.
struct TDistanceFill {
    std::vector<int32_t> Distances;
    int32_t Maximum = 0;
    TDistanceBuckets Queue;
};

// TScenario::FillDistanceMap's fill into fill. With a stop cell on the map, the fill
// ends once every cell no farther than the stop cell holds its final distance; the
// rest hold the maximum or more than their own, and the fill is not kept for repeats.
void FillDistancesUntil(const TScenario& scenario, TDistanceFill& fill, int x, int y,
                        int32_t maximum, int stopX, int stopY);

} // namespace GameData
