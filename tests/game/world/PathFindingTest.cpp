// Step costs, cost and distance fills, paths and the searches on them, checked
// against small maps drawn as text with the expected values worked out by hand.
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/objects/MapObject.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StepCosts.h"
#include "tests/game/world/TextMap.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>

using namespace GameData;
using TestSupport::MakeTextMapScenario;
using TestSupport::TTextRows;

namespace {

class TPathFinding : public ::testing::Test {
protected:
    TPathFinding() {
        Data.SetConstant(Data2::gcFirstStepHeight, 10);
        Data.SetConstant(Data2::gcFirstStepHeight + 1, 20);
        Data.SetConstant(Data2::gcFirstStepHeight + 2, 40);
    }

    TestSupport::TTestGameData Data;
};

// Stands on a cell and belongs to nobody.
class TStranger : public TMapObject {
public:
    explicit TStranger(TScenario* scenario) : TMapObject(scenario) {}
    Gfx::TSprite* GetSprite() const override { return nullptr; }
};

std::vector<int> MoveCostRow(const TScenario& s, int y) {
    std::vector<int> row;
    for (int x = 0; x < s.Width; ++x)
        row.push_back(s.MoveCosts[size_t(s.CellIndex(x, y))]);
    return row;
}

std::vector<TPathCell> PathCells(const TBuiltPath& built, int count) {
    return {built.Path.begin(), built.Path.begin() + count};
}

// A wall at column 3 that the fill goes round at the bottom row.
const TTextRows WallMap = {
    "...#....",
    "...#....",
    "...#....",
    "........",
};
// Worked out by hand: 10 straight, 15 diagonal.
const std::vector<std::vector<int>> WallMapCosts = {
    {0, 10, 20, 255, 80, 85, 90, 100},
    {10, 15, 25, 255, 70, 75, 85, 95},
    {20, 25, 30, 255, 60, 70, 80, 90},
    {30, 35, 40, 45, 55, 65, 75, 85},
};

} // namespace

// Each case gets a fresh 4x4 map and only changes cell (1,1). The case's rise is written as that
// cell's height, and the cost is to step into it from (0,0) diagonally or from (1,0) straight. The
// fixture's step heights of 10, 20 and 40 give the bands: a rise of 9 costs nothing extra, 39 is
// still passable and 40 gives 255. A dear diagonal gives 200 * 1.5 = 300, so a result can pass 255
// without being read as blocked.
TEST_F(TPathFinding, StepCostFollowsTerrainDiagonalsAndHeights) {
    struct TCase {
        const char* Name;
        uint8_t Cost;
        int16_t Rise; // height of the cell entered minus the cell left
        bool Diagonal;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"straight, level", 10, 0, false, 10},
        {"diagonal, level", 10, 0, true, 15},
        {"diagonal, gentle climb", 10, 10, true, 18},
        {"diagonal, gentle descent", 10, -10, true, 12},
        {"straight, just below the gentle step", 10, 9, false, 10},
        {"straight, steep climb", 10, 20, false, 15},
        {"straight, steep descent", 10, -20, false, 8},
        {"just below the impassable step", 10, 39, false, 15},
        {"impassable climb", 10, 40, false, 255},
        {"impassable descent", 10, -40, false, 255},
        {"free terrain costs at least 1", 0, 0, false, 1},
        {"cost 1 downhill stays 1", 1, -20, false, 1},
        {"impassable terrain", 255, 0, true, 255},
        {"dear diagonal passes 255", 200, 0, true, 300},
        {"dear steep climb passes 255", 200, 20, false, 300},
    };
    // Without an occupant on (1,1), StepCost and StepCostTerrain must agree. HeightStepAllowed
    // must be true exactly when the rise lies strictly between -40 and 40, the same bound where
    // the cost becomes 255.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto s = MakeTextMapScenario({"....", "....", "....", "...."});
        s->Costs[size_t(s->CellIndex(1, 1))] = c.Cost;
        s->Heights[size_t(s->CellIndex(1, 1))] = c.Rise;
        const int fromX = c.Diagonal ? 0 : 1;
        EXPECT_EQ(StepCost(*s, fromX, 0, s->Players[0], 1, 1), c.Expected);
        EXPECT_EQ(StepCostTerrain(*s, fromX, 0, s->Players[0], 1, 1), c.Expected);
        EXPECT_EQ(s->HeightStepAllowed(fromX, 0, 1, 1), c.Rise < 40 && c.Rise > -40);
    }
}

// The stranger holds (1,1). StepCost refuses the step with 255, while StepCostTerrain still prices
// the level diagonal at 15. A null player stepping straight into the empty (1,0) pays the plain
// 10.
TEST_F(TPathFinding, StrangersOnACellBlockTheStepButNotTheTerrainCost) {
    auto s = MakeTextMapScenario({"....", "....", "....", "...."});
    TStranger stranger(s.get());
    s->Occupancy[size_t(s->CellIndex(1, 1))] = &stranger;
    EXPECT_EQ(StepCost(*s, 0, 0, s->Players[0], 1, 1), 255);
    EXPECT_EQ(StepCostTerrain(*s, 0, 0, s->Players[0], 1, 1), 15);
    EXPECT_EQ(StepCost(*s, 0, 0, nullptr, 1, 0), 10);
}

// Worked through the table: (2,2) is 30, and the diagonal into (3,3) makes it 45. Then (4,3) is 45
// + 10 = 55 and (4,2) is 45 + 15 = 60. Cells the fill never reaches, the wall and cells off the
// map, are all unreachable.
TEST_F(TPathFinding, CostFillGoesRoundAWall) {
    auto s = MakeTextMapScenario(WallMap);
    s->FloodFillCosts(0, 0, s->Players[0]);
    for (int y = 0; y < s->Height; ++y)
        EXPECT_EQ(MoveCostRow(*s, y), WallMapCosts[size_t(y)]) << "row " << y;
    EXPECT_TRUE(s->IsCellReachable(7, 0));
    EXPECT_FALSE(s->IsCellReachable(3, 0));
    EXPECT_FALSE(s->IsCellReachable(-1, 0));
}

// Rows 1 to 3 are wall, so the only way runs straight along row 0: 0, then 100, then 100 + Second.
// A total of 100 + 100 = 200 is kept, but 201 is over the cap and the cell stays at 255 as if
// unreached.
TEST_F(TPathFinding, CostFillStopsAt200) {
    struct TCase {
        uint8_t Second;
        int Expected;
    };
    for (const TCase c : {TCase{100, 200}, TCase{101, 255}}) {
        auto s = MakeTextMapScenario({"...#", "####", "####", "####"});
        s->Costs[size_t(s->CellIndex(1, 0))] = 100;
        s->Costs[size_t(s->CellIndex(2, 0))] = c.Second;
        s->FloodFillCosts(0, 0, s->Players[0]);
        EXPECT_EQ(MoveCostRow(*s, 0), (std::vector<int>{0, 100, c.Expected, 255}));
    }
}

// The occupied (1,0) stays at 255, yet (2,0) is still reached round it: (1,1) costs 15 and (2,0)
// costs 30.
TEST_F(TPathFinding, StrangersBlockTheFillAndAreNoStart) {
    auto s = MakeTextMapScenario({"....", "....", "....", "...."});
    TStranger stranger(s.get());
    s->Occupancy[size_t(s->CellIndex(1, 0))] = &stranger;
    s->FloodFillCosts(0, 0, s->Players[0]);
    EXPECT_EQ(MoveCostRow(*s, 0), (std::vector<int>{0, 255, 30, 40}));

    // Of the three exits only (3,3) seeds the fill. (1,0) is held by the stranger and (-1,-1) is
    // off the map. From (3,3) alone, (3,0) is three straight steps, 30, and (0,0) is three
    // diagonals, 45.
    Data::TDynamicArray<TField> exits;
    exits.Add({1, 0});
    exits.Add({3, 3});
    exits.Add({-1, -1});
    s->FloodFillCostsFromCells(exits, s->Players[0]);
    EXPECT_EQ(MoveCostRow(*s, 3), (std::vector<int>{30, 20, 10, 0}));
    EXPECT_EQ(MoveCostRow(*s, 0), (std::vector<int>{45, 255, 35, 30}));
}

// BuildPath takes the target row first, so (0, 7) means cell (7,0). The 7 cells leave out the
// start and climb the fill's costs 15, 30, 45, 60, 75, 90 and 100, going under the wall through
// (3,3). A target equal to the start gives 0 cells, and a wall target gives -1.
TEST_F(TPathFinding, PathFollowsTheCheapestWayRoundTheWall) {
    auto s = MakeTextMapScenario(WallMap);
    s->FloodFillCosts(0, 0, s->Players[0]);
    TBuiltPath built;
    ASSERT_EQ(s->BuildPath(built, 0, 0, s->Players[0], 0, 7), 7);
    EXPECT_EQ(PathCells(built, 7),
              (std::vector<TPathCell>{{1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {7, 0}}));
    EXPECT_EQ(s->BuildPath(built, 0, 0, s->Players[0], 0, 0), 0);
    EXPECT_EQ(s->BuildPath(built, 0, 0, s->Players[0], 0, 3), -1);

    // From the fill's start, counting it.
    ASSERT_EQ(s->BuildPathTo(built, 7, 0, s->Players[0]), 8);
    EXPECT_EQ(PathCells(built, 2), (std::vector<TPathCell>{{0, 0}, {1, 1}}));
    EXPECT_EQ(s->BuildPathTo(built, 0, 0, s->Players[0]), 1);
}

// The target is again given row first: (1, 2) is the cell (2,1). The tie is settled toward (1,0),
// the neighbour in the upper row.
TEST_F(TPathFinding, EqualTotalsGoThroughTheEarlierNeighbour) {
    // Into (2, 1) from north-west (1, 0) and from west (1, 1) both total 25.
    auto s = MakeTextMapScenario({"....", "....", "....", "...."});
    s->FloodFillCosts(0, 0, s->Players[0]);
    TBuiltPath built;
    ASSERT_EQ(s->BuildPath(built, 0, 0, s->Players[0], 1, 2), 2);
    EXPECT_EQ(PathCells(built, 2), (std::vector<TPathCell>{{1, 0}, {2, 1}}));
}

// The targets are just left of the map, one past the width, one past the height, and the largest
// int16 pair. BuildPath is tried with the bad cell as the target and as the start.
TEST_F(TPathFinding, TargetsOffTheMapAreUnreachable) {
    auto s = MakeTextMapScenario(WallMap);
    s->FloodFillCosts(0, 0, s->Players[0]);
    const std::pair<int, int> targets[] = {{-1, -1}, {8, 0}, {0, 4}, {-1, 2}, {32767, 32767}};
    TBuiltPath built;
    TDistanceFill fill;
    for (const auto& [x, y] : targets) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(s->BuildPath(built, 0, 0, s->Players[0], y, x), -1);
        EXPECT_EQ(s->BuildPath(built, x, y, s->Players[0], 0, 7), -1);
        EXPECT_EQ(s->BuildPathTo(built, x, y, s->Players[0]), -1);
        // The outputs start at 5 to show that a failed search still writes -1 into both. The
        // target and outputs go x, y, y, x.
        int outX = 5, outY = 5;
        EXPECT_FALSE(s->ReachableCellTowardsTarget(x, y, outY, outX, 1000, 0, 0));
        EXPECT_EQ(outX, -1);
        EXPECT_EQ(outY, -1);
        EXPECT_FALSE(s->IsCellReachable(x, y));
        EXPECT_FALSE(s->HeightStepAllowed(0, 0, y, x));
        // TravelDistance to a target off the map returns the maximum it was given, 500.
        EXPECT_EQ(s->TravelDistance(fill, 0, 0, 500, s->Players[0], y, x), 500);
    }
    // A fill from off the map reaches nothing.
    s->FloodFillCosts(-1, -1, s->Players[0]);
    EXPECT_EQ(MoveCostRow(*s, 0), std::vector<int>(8, 255));
    s->FillDistanceMap(fill, -1, -1, 77, s->Players[0]);
    EXPECT_EQ(s->DistanceAt(fill, 0, 0), 77);
}

// The result is the farthest cell on the path whose fill cost fits the budget. With a budget of
// 44, (3,3) costs 45, so (2,2) at 30 is taken. With 14, even (1,1) at 15 is too dear, and the walk
// back reaches the start, which does not count. The search then reports false and writes -1.
TEST_F(TPathFinding, ReachableCellIsTheLastOneTheBudgetPays) {
    struct TCase {
        int Budget;
        bool Found;
        int X, Y;
    };
    const TCase cases[] = {
        {100, true, 7, 0}, // the target itself
        {99, true, 6, 0},  {50, true, 3, 3},    {45, true, 3, 3},
        {44, true, 2, 2},  {14, false, -1, -1}, // the descent arrives home first
    };
    auto s = MakeTextMapScenario(WallMap);
    s->FloodFillCosts(0, 0, s->Players[0]);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Budget);
        int x = 0, y = 0;
        EXPECT_EQ(s->ReachableCellTowardsTarget(7, 0, y, x, c.Budget, 0, 0), c.Found);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
    int x = 0, y = 0;
    EXPECT_FALSE(s->ReachableCellTowardsTarget(3, 0, y, x, 1000, 0, 0)); // the wall
}

// The stranger on (1,0) is ignored: (1,0) still gets 10, and every cost matches the table. Wall
// cells, which are never reached, hold the maximum INT32_MAX without wrapping.
TEST_F(TPathFinding, DistancesIgnoreOccupantsAndNeverWrap) {
    auto s = MakeTextMapScenario(WallMap);
    TStranger stranger(s.get());
    s->Occupancy[size_t(s->CellIndex(1, 0))] = &stranger;
    TDistanceFill fill;
    s->FillDistanceMap(fill, 0, 0, INT32_MAX, s->Players[0]);
    for (int y = 0; y < s->Height; ++y)
        for (int x = 0; x < s->Width; ++x) {
            const int expected = WallMapCosts[size_t(y)][size_t(x)];
            EXPECT_EQ(s->DistanceAt(fill, x, y), expected == 255 ? INT32_MAX : expected)
                << x << ", " << y;
        }
    // The target (4,3), given row first, is 55 away, which is under 60. The call refills the map
    // with maximum 60. (7,0), truly 100 away, then reads 60, while (1,3) keeps its 35. A negative
    // maximum still reports 0 at the start.
    EXPECT_EQ(s->TravelDistance(fill, 0, 0, 60, s->Players[0], 3, 4), 55);
    EXPECT_EQ(s->DistanceAt(fill, 4, 2), 60);
    EXPECT_EQ(s->DistanceAt(fill, 7, 0), 60);
    EXPECT_EQ(s->DistanceAt(fill, 1, 3), 35);
    EXPECT_EQ(s->TravelDistance(fill, 0, 0, -5, s->Players[0], 0, 0), 0);
}

// The stranger is placed after the fill, so its cell's fill cost is still 20. The search must
// check occupancy itself to skip it.
TEST_F(TPathFinding, NearestReachableCellSkipsOccupiedAndUnreachedCells) {
    auto s = MakeTextMapScenario(WallMap);
    TStranger stranger(s.get());
    s->FloodFillCosts(0, 0, s->Players[0]);
    s->Occupancy[size_t(s->CellIndex(2, 0))] = &stranger;
    int x = 3, y = 0; // the wall; of its neighbours (2, 0) is held and (3, 1) is wall
    ASSERT_TRUE(s->FindNearestReachableCell(x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 0);
    x = 3, y = 1; // (2, 1) and (4, 1) are as near: the first in row order wins
    ASSERT_TRUE(s->FindNearestReachableCell(x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    // After a fill from off the map with no player, no cell is reachable and the search fails.
    s->FloodFillCosts(-1, -1, nullptr);
    EXPECT_FALSE(s->FindNearestReachableCell(x, y));
}

// The cheapest totals by a plain Dijkstra from the given cells, capped at 200.
std::vector<int> DijkstraCosts(const TScenario& s, const std::vector<TField>& starts,
                               const TPlayer* player) {
    // Each start is set to 0 and queued, so a cell listed twice does no harm. Callers must leave
    // out held start cells themselves, as the fill does.
    std::vector<int> best(s.Costs.size(), INT_MAX);
    using TEntry = std::pair<int, int>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> open;
    for (const TField& start : starts) {
        best[size_t(s.CellIndex(start.X, start.Y))] = 0;
        open.push({0, s.CellIndex(start.X, start.Y)});
    }
    while (!open.empty()) {
        const auto [cost, cell] = open.top();
        open.pop();
        // A queue entry dearer than the cell's best is stale, because a cheaper entry was pushed
        // after it. It is skipped instead of removed.
        if (cost > best[size_t(cell)])
            continue;
        // This decodes cell indices as row-major, y * Width + x.
        const int x = cell % s.Width, y = cell / s.Width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !s.IsCellOnMap(x + dx, y + dy))
                    continue;
                const int total = cost + StepCost(s, x, y, player, x + dx, y + dy);
                const int next = s.CellIndex(x + dx, y + dy);
                // A blocked step of 255 always pushes a total over the 200 cap, so the cap alone
                // keeps blocked cells out.
                if (total <= 200 && total < best[size_t(next)]) {
                    best[size_t(next)] = total;
                    open.push({total, next});
                }
            }
    }
    // Cells left unreached take 255, the same mark the fill uses.
    for (int& cost : best)
        cost = cost == INT_MAX ? 255 : cost;
    return best;
}

// The fill against a plain Dijkstra on large maps of every kind of step, from one
// cell and from several, round strangers and through the player's own groups: the
// queue never overflows and every cell gets its cheapest total.
TEST_F(TPathFinding, LargeFillsMatchDijkstra) {
    enum TKind { Noise, Hills };
    struct TCase {
        TKind Kind;
        int Side;
        int CostSpread;
    };
    // A fixed seed makes every map, and any failure, repeat from run to run.
    std::mt19937 random(20);
    for (const TCase c :
         {TCase{Noise, 128, 3}, TCase{Noise, 128, 30}, TCase{Noise, 128, 30}, TCase{Hills, 32, 4},
          TCase{Hills, 64, 4}, TCase{Hills, 128, 4}, TCase{Hills, 128, 20}, TCase{Hills, 100, 2}}) {
        auto s = MakeTextMapScenario(TTextRows(size_t(c.Side), std::string(size_t(c.Side), '.')));
        for (int y = 0; y < c.Side; ++y)
            for (int x = 0; x < c.Side; ++x) {
                const size_t i = size_t(s->CellIndex(x, y));
                // Rolling hills with cliffs where the slope wraps round, or plain noise.
                s->Heights[i] = c.Kind == Hills
                                    ? int16_t((x * 7 + y * 3) % 60 + (x * y) % 11 + random() % 8)
                                    : int16_t(random() % 50);
                // One cell in eight is impassable. Noise maps allow cost 0, so the step floor of 1
                // gets tested.
                s->Costs[i] = random() % 8 == 0
                                  ? 255
                                  : uint8_t((c.Kind == Noise ? 0 : 1) + random() % c.CostSpread);
            }
        std::vector<std::unique_ptr<TMapObject>> occupants;
        // There is one occupant for every 40 cells, and every third one is an own group. A random
        // cell may be picked twice, in which case the later occupant replaces the earlier one. The
        // vector keeps every occupant alive while Occupancy points at them.
        for (int i = 0; i < c.Side * c.Side / 40; ++i) {
            // Strangers block; the player's own groups let it through.
            std::unique_ptr<TMapObject> occupant;
            if (i % 3 == 0) {
                auto own = std::make_unique<TGroup>(s.get());
                own->OwnerIndex = 0;
                occupant = std::move(own);
            } else {
                occupant = std::make_unique<TStranger>(s.get());
            }
            s->Occupancy[random() % s->Occupancy.size()] = occupant.get();
            occupants.push_back(std::move(occupant));
        }
        // The centre is forced free and passable, so the single-cell fill always has a start.
        const int centre = c.Side / 2;
        s->Costs[size_t(s->CellIndex(centre, centre))] = 1;
        s->Occupancy[size_t(s->CellIndex(centre, centre))] = nullptr;
        s->FloodFillCosts(centre, centre, s->Players[0]);
        const std::vector<int> one =
            DijkstraCosts(*s, {{int16_t(centre), int16_t(centre)}}, s->Players[0]);
        for (size_t i = 0; i < one.size(); ++i)
            ASSERT_EQ(s->MoveCosts[i], one[i]) << "side " << c.Side << ", cell " << i;
        // Each expanded cell queues each neighbour at most once.
        EXPECT_LE(s->FillBuckets.Peak(), 8 * c.Side * c.Side);

        Data::TDynamicArray<TField> exits;
        std::vector<TField> open;
        // Dijkstra may only start from the exits the fill will accept: free cells, or cells whose
        // occupant the player may pass.
        for (int i = 0; i < 6; ++i) {
            const TField field{int16_t(random() % uint32_t(c.Side)),
                               int16_t(random() % uint32_t(c.Side))};
            exits.Add(field);
            if (!s->Occupancy[size_t(s->CellIndex(field.X, field.Y))] ||
                MayPassOccupant(s->Players[0],
                                s->Occupancy[size_t(s->CellIndex(field.X, field.Y))]))
                open.push_back(field);
        }
        exits.Add(exits[0]); // listed twice
        s->FloodFillCostsFromCells(exits, s->Players[0]);
        const std::vector<int> several = DijkstraCosts(*s, open, s->Players[0]);
        for (size_t i = 0; i < several.size(); ++i)
            ASSERT_EQ(s->MoveCosts[i], several[i]) << "side " << c.Side << ", cell " << i;
    }
}

// The same fill asked for again is not made again: after each change to what a fill
// reads (the start, the player, occupants, costs, heights, the step heights) or to its
// result, with nothing changed, and back at a start filled from before, with or
// without a change since, the costs are still a plain Dijkstra's.
TEST_F(TPathFinding, RepeatedFillsSeeEveryChangeSinceTheLast) {
    // Heights cycle through 0 to 29 across cells, so steps fall in every band below the impassable
    // one.
    auto s = MakeTextMapScenario({"........", ".....#..", ".....#..", ".....#..", "........",
                                  "........", "...#....", "........"});
    for (size_t i = 0; i < s->Heights.size(); ++i)
        s->Heights[i] = int16_t((i * 7) % 30);
    TStranger stranger(s.get());
    TGroup own(s.get());
    own.OwnerIndex = 0;
    TField start{2, 2};
    const TPlayer* player = s->Players[0];
    const auto cell = [&](int x, int y) { return size_t(s->CellIndex(x, y)); };
    // This returns a step that moves the shared start. Each step's changes stay for all later
    // steps.
    const auto startAt = [&start](TField from) { return [&start, from] { start = from; }; };
    struct TStep {
        const char* Change;
        std::function<void()> Make;
        bool FromCells;
    };
    // Filling twice with nothing changed, or with the same cell given as a list, must give the
    // same costs as the first fill. The later steps change one input each. Writing 77 over the
    // result checks that a repeated fill does not trust what is already in MoveCosts.
    const std::vector<TStep> steps = {
        {"first fill", [] {}, false},
        {"nothing", [] {}, false},
        {"the same cell as a list", [] {}, true},
        {"a stranger in the way", [&] { s->Occupancy[cell(3, 2)] = &stranger; }, false},
        {"the stranger gone", [&] { s->Occupancy[cell(3, 2)] = nullptr; }, false},
        {"an own group in the way", [&] { s->Occupancy[cell(3, 3)] = &own; }, false},
        {"a player who may not pass it", [&] { player = nullptr; }, false},
        {"dearer ground", [&] { s->Costs[cell(4, 4)] = 60; }, false},
        {"a raised cell", [&] { s->Heights[cell(1, 1)] = 35; }, false},
        {"gentler step heights", [&] { Data.SetConstant(Data2::gcFirstStepHeight + 2, 90); },
         false},
        {"the result written over",
         [&] { std::fill(s->MoveCosts.begin(), s->MoveCosts.end(), 77); }, false},
        {"another start", startAt({7, 6}), false},
        {"the first start again", startAt({2, 2}), false},
        {"a stranger in the way, from the other start",
         [&] {
             s->Occupancy[cell(3, 2)] = &stranger;
             start = {7, 6};
         },
         false},
        {"the first start after the stranger came", startAt({2, 2}), false},
    };
    for (const TStep& step : steps) {
        step.Make();
        if (step.FromCells) {
            Data::TDynamicArray<TField> cells;
            cells.Add(start);
            s->FloodFillCostsFromCells(cells, player);
        } else {
            s->FloodFillCosts(start.X, start.Y, player);
        }
        const std::vector<int> expected = DijkstraCosts(*s, {start}, player);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(s->MoveCosts[i], expected[i]) << step.Change << ", cell " << i;
    }
}

// Distances by a plain Dijkstra over the terrain: steps of BlockedStep or more lead
// nowhere, and totals of the maximum or more stay at the maximum.
std::vector<int32_t> DijkstraDistances(const TScenario& s, int fromX, int fromY, int32_t maximum) {
    // Sums are kept in 64 bits so steps added onto a large total never wrap before the cap.
    std::vector<int64_t> best(s.Costs.size(), INT64_MAX);
    using TEntry = std::pair<int64_t, int>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> open;
    best[size_t(s.CellIndex(fromX, fromY))] = 0;
    open.push({0, s.CellIndex(fromX, fromY)});
    while (!open.empty()) {
        const auto [distance, cell] = open.top();
        open.pop();
        if (distance > best[size_t(cell)])
            continue;
        const int x = cell % s.Width, y = cell / s.Width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !s.IsCellOnMap(x + dx, y + dy))
                    continue;
                // A null player makes the step ignore occupants, which matches a distance fill.
                const int32_t step = StepCostTerrain(s, x, y, nullptr, x + dx, y + dy);
                const int next = s.CellIndex(x + dx, y + dy);
                if (step < BlockedStep && distance + step < best[size_t(next)]) {
                    best[size_t(next)] = distance + step;
                    open.push({distance + step, next});
                }
            }
    }
    // Unreached cells at INT64_MAX end at the maximum too.
    std::vector<int32_t> capped;
    for (const int64_t distance : best)
        capped.push_back(int32_t(std::min<int64_t>(distance, maximum)));
    return capped;
}

// The distance fill against a plain Dijkstra on large maps, with steps dear enough
// to span most of the fill's buckets (diagonals over dear ground blocked) and
// maxima from none to the top of 32 bits; the same fill again after the terrain or
// the map changed under it sees the change.
TEST_F(TPathFinding, LargeDistanceFillsMatchDijkstra) {
    // Spreads up to 254 give single steps dear enough to reach far across the fill's buckets. One
    // cell in nine is impassable.
    std::mt19937 random(7);
    for (const int spread : {3, 120, 254}) {
        // The map is 100 rows of 120 cells.
        auto s = MakeTextMapScenario(TTextRows(100, std::string(120, '.')));
        for (size_t i = 0; i < s->Costs.size(); ++i) {
            s->Heights[i] = int16_t(random() % 50);
            s->Costs[i] = random() % 9 == 0 ? 255 : uint8_t(1 + random() % uint32_t(spread));
        }
        TDistanceFill fill;
        const auto fillAndCheck = [&](int x, int y, int32_t maximum, const char* when) {
            s->FillDistanceMap(fill, x, y, maximum, s->Players[0]);
            const std::vector<int32_t> expected = DijkstraDistances(*s, x, y, maximum);
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(fill.Distances[i], expected[i])
                    << when << ": spread " << spread << ", maximum " << maximum << ", cell " << i;
        };
        // Each maximum gets its own random start, from 0, which caps everything at once, up to
        // INT32_MAX, which caps nothing.
        for (const int32_t maximum : {0, 37, 300, 5000, INT32_MAX})
            fillAndCheck(int(random() % 120), int(random() % 100), maximum, "first");
        const int x = 60, y = 50;
        fillAndCheck(x, y, 5000, "before the change");
        // A seven-cell row of impassable ground is laid two rows below the start.
        for (int dx = -3; dx <= 3; ++dx)
            s->Costs[size_t(s->CellIndex(x + dx, y + 2))] = 255;
        fillAndCheck(x, y, 5000, "after a wall was built");
        // A height of 1000 is far past the impassable step of 40, so the cell beside the start is
        // closed to steps from that start.
        s->Heights[size_t(s->CellIndex(x + 1, y))] = 1000;
        fillAndCheck(x, y, 5000, "after a height changed");
        // The size is the same 120 by 100, so only the remaking of the map is under test.
        s->SetMapSize(120, 100);
        fillAndCheck(x, y, 5000, "after the map was made again");
    }
}
