// The distance fills the computer players of a game share. A fill depends on the
// terrain and its starting cell alone, and the players ask from the same cells (towns,
// each other's groups) turn after turn, so one player's fill serves them all.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace AIHandler {

// The map's size and terrain as a distance fill reads them.
struct TTerrainRecord {
    int Width = -1;
    int Height = -1;
    std::array<int32_t, 3> Steps{};
    std::vector<uint8_t> Costs;
    std::vector<int16_t> Heights;
    bool operator==(const TTerrainRecord&) const = default;
};

class TKeptDistances {
public:
    using TFill = std::shared_ptr<const std::vector<int32_t>>;
    using TCell = std::pair<int, int>;

    // The fill from the cell made on this terrain; null when none is kept.
    TFill Find(const TTerrainRecord& terrain, TCell from) const;
    // Keeps a fill made on the terrain: the fills of any other terrain go, and all of
    // them once they would take more than the limit.
    void Keep(const TTerrainRecord& terrain, TCell from, TFill fill);

    static constexpr size_t LimitBytes = size_t(64) << 20;

private:
    // Players think on their own threads.
    mutable std::mutex FLock;
    TTerrainRecord FTerrain;
    std::map<TCell, TFill> FFills;
    size_t FBytes = 0;
};

} // namespace AIHandler
