/*
 * Keeps the shared distance fills under one mutex, keyed by start cell, for a single terrain at a
 * time. Find answers only for the terrain last kept. Keep starts afresh when the terrain changes,
 * and empties the store when the next fill would pass LimitBytes.
 */
#include "game/ai/KeptDistances.h"

namespace AIHandler {

TKeptDistances::TFill TKeptDistances::Find(const TTerrainRecord& terrain, TCell from) const {
    const std::lock_guard<std::mutex> hold(FLock);
    if (!(terrain == FTerrain))
        return nullptr;
    const auto kept = FFills.find(from);
    return kept == FFills.end() ? nullptr : kept->second;
}

void TKeptDistances::Keep(const TTerrainRecord& terrain, TCell from, TFill fill) {
    if (!fill)
        return;
    // Only the fill's int32 entries are counted toward the limit.
    const size_t bytes = fill->size() * sizeof(int32_t);
    const std::lock_guard<std::mutex> hold(FLock);
    if (!(terrain == FTerrain)) {
        FFills.clear();
        FBytes = 0;
        FTerrain = terrain;
    }
    if (FBytes + bytes > LimitBytes) {
        FFills.clear();
        FBytes = 0;
    }
    const auto [kept, added] = FFills.try_emplace(from, std::move(fill));
    // If the cell already has a fill, that fill stays, and the new one is dropped without adding
    // its bytes.
    if (added)
        FBytes += bytes;
}

} // namespace AIHandler
