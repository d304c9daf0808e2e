// Movement-cost fills kept to be asked for again: a computer player's move fills
// from the same cell for the selection, the move and the order, and it comes back to
// a group's cell pass after pass while its other groups walk, its own groups letting
// it by. The same starting cells over the same enter costs, heights and steps give
// the same result.
#pragma once

#include "game/world/paths/StepCost.h"

#include <cstdint>
#include <map>
#include <vector>

namespace GameData {

class TKeptCostFills {
public:
    // The result kept for these starts over these enter costs, or null. Kept fills
    // made over other heights, steps or width are dropped.
    const std::vector<uint8_t>* Find(const std::vector<int32_t>& starts,
                                     const std::vector<uint8_t>& enterCosts, int width,
                                     const TStepHeights& steps,
                                     const std::vector<int16_t>& heights);
    // Keeps the fill just made from the starts over enterCosts, which is taken and
    // left holding a buffer to be written afresh.
    void Keep(const std::vector<int32_t>& starts, std::vector<uint8_t>& enterCosts,
              const std::vector<uint8_t>& result);
    // Drops every fill kept: the next one asked for is made anew.
    void Forget() { FFills.clear(); }

private:
    struct TFill {
        std::vector<uint8_t> EnterCosts;
        std::vector<uint8_t> Result;
        uint64_t LastUse = 0;
    };
    std::map<std::vector<int32_t>, TFill> FFills;
    uint64_t FUses = 0;
    int FWidth = 0;
    TStepHeights FSteps;
    std::vector<int16_t> FHeights;
};

} // namespace GameData
