#include "game/world/map/MapGeometry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StepCosts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace GameData {

namespace {

constexpr int32_t MaxMoveCost = TCostBuckets::MaxCost;

// The player's view of the terrain: cells held by anyone it may not pass cost as
// much as blocked terrain, which is what a step into them costs.
const uint8_t* EnterCostsFor(TScenario& scenario, const TPlayer* player) {
    std::vector<uint8_t>& enter = scenario.FillBuckets.EnterCosts();
    enter = scenario.Costs;
    TMapObject* const* const occupancy = scenario.Occupancy.data();
    // The groups' marks name the few cells held: a fill over a few hundred cells would
    // otherwise spend a sixth of its time reading the whole grid.
    if (std::vector<int32_t>& held = scenario.FillBuckets.HeldCells();
        scenario.CellsMaybeOccupied(held)) {
        for (const int32_t cell : held)
            if (occupancy[cell] && !MayPassOccupant(player, occupancy[cell]))
                enter[size_t(cell)] = uint8_t(BlockedStep);
        return enter.data();
    }
    const size_t cells = enter.size();
    constexpr size_t Run = 8;
    for (size_t first = 0; first < cells; first += Run) {
        const size_t last = std::min(first + Run, cells);
        // Most of the map is empty: a run of empty cells is passed over at once.
        uintptr_t any = 0;
        for (size_t cell = first; cell < last; ++cell)
            any |= reinterpret_cast<uintptr_t>(occupancy[cell]);
        if (any == 0)
            continue;
        for (size_t cell = first; cell < last; ++cell)
            if (occupancy[cell] && !MayPassOccupant(player, occupancy[cell]))
                enter[cell] = uint8_t(BlockedStep);
    }
    return enter.data();
}

// Dijkstra's order with a bucket per cost: a cell is expanded once, when its
// bucket comes up with its cost unchanged. On rough ground whether a neighbour
// improves is unpredictable, and mispredicting it was most of the time: each
// neighbour is relaxed by arithmetic alone, its entry written whether it counts or
// not, and the entries that count are chained to their buckets after each bucket.
void FillMoveCosts(TScenario& scenario, const uint8_t* const terrain, const TStepHeights heights) {
    const int width = scenario.Width;
    const int height = scenario.Height;
    // Plain pointers and locals: the byte stores below would otherwise make the
    // compiler reload every vector's storage after each one.
    uint8_t* const costs = scenario.MoveCosts.data();
    const int16_t* const heightGrid = scenario.Heights.data();
    TCostBuckets& buckets = scenario.FillBuckets;
    int32_t* const entries = buckets.Entries();
    int32_t* const links = buckets.Links();
    std::array<int32_t, MaxMoveCost + 1> heads;
    heads.fill(TCostBuckets::NoEntry);
    size_t used = buckets.Used();
    size_t chained = 0;
    const auto chainNewEntries = [&] {
        for (; chained < used; ++chained) {
            const size_t bucket = size_t(TCostBuckets::CostOf(entries[chained]));
            links[chained] = heads[bucket];
            heads[bucket] = int32_t(chained);
        }
    };
    const auto relax = [&](int cost, int cell, int next, int32_t packedNext, bool diagonal) {
        // A step may cost more than 255; the sum stays far inside 32 bits.
        const int32_t total =
            cost + TerrainStepCost(terrain, heightGrid, cell, next, diagonal, heights);
        const int32_t old = costs[size_t(next)];
        // All ones when the total improves and stays inside the buckets: arithmetic,
        // so that the compiler does not turn it back into a branch.
        const int32_t keep = ((total - old) & (total - MaxMoveCost - 1)) >> 31;
        costs[size_t(next)] = uint8_t(old + ((total - old) & keep));
        entries[used] = TCostBuckets::Entry(total, packedNext);
        used -= size_t(keep);
    };
    std::array<int, 8> cellSteps{};
    std::array<int32_t, 8> packedSteps{};
    for (int n = 0; n < 8; ++n) {
        cellSteps[size_t(n)] = NeighbourDY[n] * width + NeighbourDX[n];
        packedSteps[size_t(n)] = TCostBuckets::Pack(0, NeighbourDY[n]) + NeighbourDX[n];
    }
    chainNewEntries();
    // Held entries only grow while a bucket is walked and its entries go when it is
    // done: the peak comes at a bucket's end.
    size_t walked = 0;
    size_t peak = used;
    for (int cost = 0; cost <= MaxMoveCost; ++cost) {
        const size_t walkedBefore = walked;
        for (int32_t entry = heads[size_t(cost)]; entry != TCostBuckets::NoEntry;
             entry = links[size_t(entry)]) {
            ++walked;
            const int32_t packed = TCostBuckets::CellOf(entries[size_t(entry)]);
            const int x = packed & 0xFF;
            const int y = packed >> 8;
            const int cell = y * width + x;
            if (costs[size_t(cell)] != cost)
                continue;
            if (x > 0 && y > 0 && x + 1 < width && y + 1 < height) {
                // A step costs at least one: a neighbour at cost + 1 or less, or one
                // nobody enters, cannot improve. Most of the front's neighbours are
                // such, and telling them apart costs less than relaxing them.
                unsigned open = 0;
#pragma GCC unroll 8
                for (size_t n = 0; n < 8; ++n) {
                    const size_t next = size_t(cell + cellSteps[n]);
                    open |= unsigned(int(costs[next]) > cost + 1 && terrain[next] < BlockedStep)
                            << n;
                }
                for (; open != 0; open &= open - 1) {
                    const size_t n = size_t(std::countr_zero(open));
                    relax(cost, cell, cell + cellSteps[n], packed + packedSteps[n], (n & 1) != 0);
                }
                continue;
            }
            for (int n = 0; n < 8; ++n) {
                const int nx = x + NeighbourDX[n];
                const int ny = y + NeighbourDY[n];
                if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                    relax(cost, cell, ny * width + nx, TCostBuckets::Pack(nx, ny), (n & 1) != 0);
            }
        }
        peak = std::max(peak, used - walkedBefore);
        chainNewEntries();
    }
    buckets.Finish(used, int(peak));
}

// From the starting cells (packed, each once), unless the same fill was kept.
void FillMoveCostsFrom(TScenario& scenario, const std::vector<int32_t>& starts,
                       const TPlayer* player) {
    const TStepHeights heights = TStepHeights::Current();
    TCostBuckets& buckets = scenario.FillBuckets;
    const uint8_t* const terrain = EnterCostsFor(scenario, player);
    if (const std::vector<uint8_t>* kept = buckets.Kept().Find(
            starts, buckets.EnterCosts(), scenario.Width, heights, scenario.Heights);
        kept && kept->size() == scenario.MoveCosts.size()) {
        std::copy(kept->begin(), kept->end(), scenario.MoveCosts.begin());
        return;
    }
    std::fill(scenario.MoveCosts.begin(), scenario.MoveCosts.end(), Impassable);
    buckets.Reset(scenario.MoveCosts.size());
    for (const int32_t packed : starts) {
        scenario.MoveCosts[size_t(scenario.CellIndex(packed & 0xFF, packed >> 8))] = 0;
        buckets.Push(0, packed);
    }
    FillMoveCosts(scenario, terrain, heights);
    buckets.Kept().Keep(starts, buckets.EnterCosts(), scenario.MoveCosts);
}

} // namespace

bool TScenario::HeightStepAllowed(int fromX, int fromY, int toY, int toX) const {
    if (!IsCellOnMap(fromX, fromY) || !IsCellOnMap(toX, toY))
        return false;
    const int step =
        std::abs(Heights[size_t(CellIndex(toX, toY))] - Heights[size_t(CellIndex(fromX, fromY))]);
    return step < TStepHeights::Current().Impassable;
}

void TScenario::FloodFillCosts(int x, int y, const TPlayer* player) {
    std::vector<int32_t> starts;
    if (IsCellOnMap(x, y))
        starts.push_back(TCostBuckets::Pack(x, y));
    FillMoveCostsFrom(*this, starts, player);
}

void TScenario::FloodFillCostsFromCells(const Data::TDynamicArray<TField>& cells,
                                        const TPlayer* player) {
    std::vector<int32_t> starts;
    for (const TField& field : cells) {
        if (!IsCellOnMap(field.X, field.Y))
            continue;
        const TMapObject* occupant = Occupancy[size_t(CellIndex(field.X, field.Y))];
        if (occupant && !MayPassOccupant(player, occupant))
            continue;
        const int32_t packed = TCostBuckets::Pack(field.X, field.Y);
        if (std::find(starts.begin(), starts.end(), packed) == starts.end()) // listed twice
            starts.push_back(packed);
    }
    FillMoveCostsFrom(*this, starts, player);
}

void TScenario::FillDistanceMap(TDistanceFill& fill, int x, int y, int32_t maximum,
                                const TPlayer* /*player*/) const {
    FillDistancesUntil(*this, fill, x, y, maximum, -1, -1);
}

// Dijkstra's order with a bucket per distance, in a ring: a cell is expanded once,
// when its bucket comes up with its distance unchanged. A step of BlockedStep or more
// never leads anywhere, whatever the maximum; distances of the maximum or more are
// not kept, so the cells not reached below it keep the maximum.
void FillDistancesUntil(const TScenario& scenario, TDistanceFill& fill, int x, int y,
                        int32_t maximum, int stopX, int stopY) {
    maximum = std::max(maximum, int32_t(0));
    fill.Maximum = maximum;
    const TStepHeights heights = TStepHeights::Current();
    TDistanceBuckets& queue = fill.Queue;
    std::vector<int32_t>& distanceMap = fill.Distances;
    // A whole fill kept from before answers for the cell too.
    if (queue.Repeats(x, y, scenario.Width, maximum, heights, scenario.Costs, scenario.Heights) &&
        distanceMap.size() == scenario.Costs.size())
        return;
    const int stop = scenario.IsCellOnMap(stopX, stopY) ? scenario.CellIndex(stopX, stopY) : -1;
    if (stop < 0)
        queue.Remember(x, y, scenario.Width, maximum, heights, scenario.Costs, scenario.Heights);
    else
        queue.Forget();
    distanceMap.assign(scenario.Costs.size(), maximum);
    queue.Reset();
    if (!scenario.IsCellOnMap(x, y))
        return;
    const int width = scenario.Width;
    const int height = scenario.Height;
    int32_t* const distances = distanceMap.data();
    const uint8_t* const costs = scenario.Costs.data();
    const int16_t* const heightGrid = scenario.Heights.data();
    std::array<int, 8> cellSteps{};
    for (int n = 0; n < 8; ++n)
        cellSteps[size_t(n)] = NeighbourDY[n] * width + NeighbourDX[n];
    const auto relax = [&](int64_t distance, int cell, int next, bool diagonal) {
        // A step costs at least one: a neighbour at distance + 1 or less, or one nobody
        // enters, cannot improve, and is passed without working out the step.
        if (distances[size_t(next)] <= distance + 1 || costs[size_t(next)] >= BlockedStep)
            return;
        const int32_t step = TerrainStepCost(costs, heightGrid, cell, next, diagonal, heights);
        // Summed in 64 bits: a maximum near the top of 32 bits must not wrap.
        const int64_t total = distance + step;
        if (step >= BlockedStep || total >= distances[size_t(next)])
            return;
        distances[size_t(next)] = int32_t(total);
        queue.Push(total, next);
    };
    distances[size_t(scenario.CellIndex(x, y))] = 0;
    queue.Push(0, scenario.CellIndex(x, y));
    for (int64_t distance = 0; !queue.IsEmpty(); ++distance) {
        // Every cell nearer than the bucket coming up holds its final distance.
        if (stop >= 0 && distances[size_t(stop)] <= distance)
            break;
        std::vector<int32_t>& bucket = queue.Bucket(distance);
        // Every step costs at least one: nothing joins the bucket being taken.
        for (const int32_t cell : bucket) {
            if (distances[size_t(cell)] != distance)
                continue;
            const int cx = cell % width;
            const int cy = cell / width;
            if (cx > 0 && cy > 0 && cx + 1 < width && cy + 1 < height) {
                for (size_t n = 0; n < 8; ++n)
                    relax(distance, cell, cell + cellSteps[n], (n & 1) != 0);
                continue;
            }
            for (int n = 0; n < 8; ++n) {
                const int nx = cx + NeighbourDX[n];
                const int ny = cy + NeighbourDY[n];
                if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                    relax(distance, cell, ny * width + nx, (n & 1) != 0);
            }
        }
        queue.Taken(bucket.size());
        bucket.clear();
    }
}

int32_t TScenario::TravelDistance(TDistanceFill& fill, int fromX, int fromY, int32_t maximum,
                                  const TPlayer* player, int toY, int toX) const {
    FillDistanceMap(fill, fromX, fromY, maximum, player);
    return DistanceAt(fill, toX, toY);
}

int32_t TScenario::DistanceAt(const TDistanceFill& fill, int x, int y) const {
    return IsCellOnMap(x, y) ? fill.Distances[size_t(CellIndex(x, y))] : fill.Maximum;
}

bool TScenario::IsCellReachable(int x, int y) const {
    return IsCellOnMap(x, y) && MoveCosts[size_t(CellIndex(x, y))] < Impassable;
}

} // namespace GameData
