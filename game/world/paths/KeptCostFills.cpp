/*
 * Keeps fill results keyed by their starting cells, each valid only while the width, step
 * thresholds and heights match those Find last recorded and its enter costs match the stored ones.
 * A change in that terrain drops every kept fill. A shared counter stamps each entry on Find or
 * Keep, so Keep can evict the least recently used.
 */
#include "game/world/paths/KeptCostFills.h"

#include <algorithm>

namespace GameData {

namespace {

// The fills kept take at most this much memory; beyond it the least recently used
// goes. A turn on a crowded map comes back to a few hundred cells.
constexpr size_t KeptFillBytes = size_t(8) << 20;

} // namespace

const std::vector<uint8_t>* TKeptCostFills::Find(const std::vector<int32_t>& starts,
                                                 const std::vector<uint8_t>& enterCosts, int width,
                                                 const TStepHeights& steps,
                                                 const std::vector<int16_t>& heights) {
    if (width != FWidth || steps.Gentle != FSteps.Gentle || steps.Steep != FSteps.Steep ||
        steps.Impassable != FSteps.Impassable || heights != FHeights) {
        FFills.clear();
        FWidth = width;
        FSteps = steps;
        FHeights = heights;
        return nullptr;
    }
    const auto kept = FFills.find(starts);
    if (kept == FFills.end() || kept->second.EnterCosts != enterCosts)
        return nullptr;
    kept->second.LastUse = ++FUses;
    return &kept->second.Result;
}

void TKeptCostFills::Keep(const std::vector<int32_t>& starts, std::vector<uint8_t>& enterCosts,
                          const std::vector<uint8_t>& result) {
    auto kept = FFills.find(starts);
    if (kept == FFills.end()) {
        const size_t fillBytes = std::max<size_t>(enterCosts.size() + result.size(), 1);
        // Every entry is sized like the new one: costs and result of 65536 bytes each make 131072,
        // so at most 64 fit the bound and a 65th evicts one.
        if ((FFills.size() + 1) * fillBytes > KeptFillBytes && !FFills.empty())
            FFills.erase(
                std::min_element(FFills.begin(), FFills.end(), [](const auto& a, const auto& b) {
                    return a.second.LastUse < b.second.LastUse;
                }));
        kept = FFills.try_emplace(starts).first;
    }
    TFill& fill = kept->second;
    // The caller gets back the entry's old buffer, empty for a new entry.
    fill.EnterCosts.swap(enterCosts);
    fill.Result = result;
    fill.LastUse = ++FUses;
}

} // namespace GameData
