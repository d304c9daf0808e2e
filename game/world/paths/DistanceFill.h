// A distance fill, held by whoever asks for it.
#pragma once

#include "game/world/paths/DistanceBuckets.h"

#include <cstdint>
#include <vector>

namespace GameData {

// What a fill leaves: the distance of every cell, the maximum it was bounded by, and
// its queue, which also answers a repeat of the same fill at once.
struct TDistanceFill {
    std::vector<int32_t> Distances;
    int32_t Maximum = 0;
    TDistanceBuckets Queue;
};

} // namespace GameData
