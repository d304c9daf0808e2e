// The scenario's object registry with 3,000 objects on a 128 x 128 map: finding an
// object by identifier and keeping the draw order as objects move. The reference is
// a plain scan of the draw-ordered list for the identifier.
#include "bench/RatioReporter.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Drawings.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace GameData;

namespace {

// Both the random picks below and MoveObjects' indexing into Objects depend on this count, so the
// scenario must hold at least this many objects.
constexpr int ObjectCount = 3000;
// The map's side in pixels: positions are drawn modulo it and steps are clamped below it, so every
// object stays on the map.
constexpr int MapPixels = MaxMapSize * CellSize;

struct TBenchWorld {
    explicit TBenchWorld(bool withCurrentPlayer) {
        Scenario.SetMapSize(MaxMapSize, MaxMapSize);
        // A fixed seed gives every benchmark the same world from run to run.
        std::mt19937 random(11);
        for (int i = 0; i < ObjectCount; ++i) {
            auto drawing = std::make_unique<TDrawing>(&Scenario);
            drawing->X = int16_t(random() % MapPixels);
            drawing->Y = int16_t(random() % MapPixels);
            // random() % 3 is 0, 1 or 2, so each object lands in layer 9, 10 or 11.
            drawing->Layer = int16_t(9 + random() % 3);
            // IDs keep insertion order while Objects is kept in draw order, so an identifier's
            // place in IDs says nothing about where a scan of Objects finds it.
            IDs.push_back(Scenario.AddObject(std::move(drawing))->ID);
        }
        // Only the occupancy variant asks for a player; CurrentPlayer and CurrentPlayerIndex are
        // set together to the first player.
        if (withCurrentPlayer) {
            Scenario.AddPlayer(std::make_unique<TPlayer>(&Scenario));
            Scenario.CurrentPlayer = Scenario.Players[0];
            Scenario.CurrentPlayerIndex = 0;
        }
    }
    TScenario Scenario;
    std::vector<uint32_t> IDs;
};

void BM_FindObjectByID(benchmark::State& state) {
    TBenchWorld world(false);
    // Same seed as BM_ScanForID, so both benchmarks look up the same sequence of identifiers and
    // their ratio compares like with like.
    std::mt19937 random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Scenario.FindObjectByID(world.IDs[random() % ObjectCount]));
    state.SetItemsProcessed(state.iterations());
}

void BM_ScanForID(benchmark::State& state) {
    TBenchWorld world(false);
    std::mt19937 random(3);
    for (auto _ : state) {
        const uint32_t id = world.IDs[random() % ObjectCount];
        TMapObject* found = nullptr;
        // A found identifier costs its position in draw order, so with 3,000 objects picked evenly
        // a look-up averages about 1,500 comparisons.
        for (TMapObject* object : world.Scenario.Objects)
            if (object->ID == id) {
                found = object;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

// A group's step: one cell in any direction, the draw order kept by neighbour swaps.
void MoveObjects(benchmark::State& state, bool withCurrentPlayer) {
    TBenchWorld world(withCurrentPlayer);
    TScenario& s = world.Scenario;
    std::mt19937 random(5);
    for (auto _ : state) {
        // An index into the draw order, not an identifier: a move may shift objects, so the same
        // index can name another object next time.
        const int index = int(random() % ObjectCount);
        const TMapObject* object = s.Objects[index];
        const int facing = int(random() % 8);
        // One cell per step, clamped to the map: an object at an edge stepping outward stays at
        // the edge, so some iterations change one coordinate or none.
        const int x = std::clamp(object->X + NeighbourDX[facing] * CellSize, 0, MapPixels - 1);
        const int y = std::clamp(object->Y + NeighbourDY[facing] * CellSize, 0, MapPixels - 1);
        s.MoveObject(index, x, y);
    }
    state.SetItemsProcessed(state.iterations());
    // Checked once after the timed loop, so the check is not measured; a lost order reports an
    // error instead of a time.
    if (!s.IsDrawOrderSorted())
        state.SkipWithError("draw order lost");
}

void BM_MoveObjectDrawOrder(benchmark::State& state) {
    MoveObjects(state, false);
}

// With a current player every move also rebuilds the occupancy grid.
void BM_MoveObjectWithOccupancy(benchmark::State& state) {
    MoveObjects(state, true);
}

} // namespace

BENCHMARK(BM_FindObjectByID);
BENCHMARK(BM_ScanForID);
BENCHMARK(BM_MoveObjectDrawOrder);
BENCHMARK(BM_MoveObjectWithOccupancy);

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Ratio("BM_FindObjectByID", "BM_ScanForID", 10.0);
        std::printf("  ns per look-up: %.1f; ns per moved object: %.1f (draw order), %.1f "
                    "(with the occupancy grid); best repetitions\n",
                    r.Time("BM_FindObjectByID").Min, r.Time("BM_MoveObjectDrawOrder").Min,
                    r.Time("BM_MoveObjectWithOccupancy").Min);
    });
}
