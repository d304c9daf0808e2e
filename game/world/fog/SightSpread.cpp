/*
 * Spreads one source's sight outward, ring by ring, from its cell. Each reached cell gets a
 * budget, which is what remains of the sight after the costs of steps and slopes, and a horizon,
 * which is the highest angle met on the way to it. A cell is seen unless that horizon, less
 * Tolerance, lies above the cell's own angle, so cells behind a higher rise stay hidden. Budget
 * and Horizon are shared scratch grids, reset only inside the square the spread can reach.
 * CheckSpreadTerms decides whether Recompute's kept spreads still hold.
 */
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/fog/Fog.h"
#include "game/world/map/MapGeometry.h"

#include <algorithm>

namespace GameData {

namespace {

constexpr int16_t Unreached = -1;
constexpr int8_t LowestAngle = -90;
// A straight step costs 6 and a diagonal step 9; climbing to a higher cell costs 2 more, and
// stepping down returns 2.
constexpr int StraightSightCost = 6;
constexpr int DiagonalSightCost = 9;
constexpr int SlopeSightCost = 2;

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

struct TFog::TSpread {
    int CentreX;
    int CentreY;
    int CentreHeight;
    int32_t Tolerance;
    int32_t HeightOffset;
    int32_t DistanceScale;
    const std::vector<int16_t>& Heights;
};

bool TFog::PropagateSight(const TSpread& spread, int tx, int ty, int s, bool sDiagonal, int s2) {
    if (!IsOnGrid(tx, ty))
        return false;
    const int t = CellAt(tx, ty);
    const int targetHeight = spread.Heights[size_t(t)];

    const auto budgetFrom = [&](int source, bool diagonal) {
        int budget = Budget[size_t(source)] - (diagonal ? DiagonalSightCost : StraightSightCost);
        const int sourceHeight = spread.Heights[size_t(source)];
        if (sourceHeight < targetHeight)
            budget -= SlopeSightCost;
        else if (sourceHeight > targetHeight)
            budget += SlopeSightCost;
        return budget;
    };
    // With two sources the larger budget and the lower horizon are taken, so a cell hidden along
    // one route can still be seen along the other.
    int budget = budgetFrom(s, sDiagonal);
    int horizon = Horizon[size_t(s)];
    if (s2 >= 0) {
        budget = std::max(budget, budgetFrom(s2, true));
        horizon = std::min(horizon, int(Horizon[size_t(s2)]));
    }
    // An unreached source (-1) always gives a negative budget here, as a slope returns at most 2
    // and a step costs at least 6. A cell beyond the reached ones therefore stays unreached.
    if (budget < 0)
        return false;

    const int dx = spread.CentreX - tx;
    const int dy = spread.CentreY - ty;
    // The height difference is divided by 10, truncating toward zero, and then the offset is taken
    // off. For example, a target at 250, a centre at 100 and an offset of 1 give 15 - 1 = 14.
    const int rise = (targetHeight - spread.CentreHeight) / 10 - spread.HeightOffset;
    const int angle = FAngles.Angle(rise, dx * dx + dy * dy, spread.DistanceScale);

    Budget[size_t(t)] = int16_t(budget);
    // A negative distance scale could turn angles past 127 degrees: kept in the byte.
    Horizon[size_t(t)] = int8_t(std::clamp(std::max(angle, horizon), -128, 127));
    // The incoming horizon is the one tested, not the updated one. For example, with horizon 10
    // and tolerance 2, an angle of 8 is seen and an angle of 7 is hidden, yet the hidden cell
    // still passes its horizon on.
    if (!(int64_t(horizon) - spread.Tolerance > angle))
        SeeCell(t);
    return true;
}

void TFog::CheckSpreadTerms() {
    const std::array<int32_t, 5> terms{FWorld ? FWorld->MapWidth() : -1,
                                       FWorld ? FWorld->MapHeight() : -1,
                                       Data2::GameConstant(Data2::gcSightTolerance),
                                       Data2::GameConstant(Data2::gcSightHeightOffset),
                                       Data2::GameConstant(Data2::gcSightDistanceScale)};
    // Without a world this check never passes, so each recompute that has sources starts from
    // empty caches.
    if (terms == FSpreadTerms && FWorld && FSpreadHeights == FWorld->MapHeights())
        return;
    FSpreads.clear();
    FDropped.clear();
    FDroppedNext = 0;
    std::fill(FCover.begin(), FCover.end(), uint16_t(0));
    FSpreadTerms = terms;
    FSpreadHeights = FWorld ? FWorld->MapHeights() : std::vector<int16_t>{};
}

void TFog::SpreadSight(int index) {
    const TSightSource& source = SightSources[size_t(index)];
    // Returns before anything is written when the world's map no longer matches this fog's size,
    // because Budget and Horizon are indexed by this fog's width.
    if (!FWorld || FWorld->MapWidth() != Width || FWorld->MapHeight() != Height)
        return;
    const int cx = source.X / CellSize;
    const int cy = source.Y / CellSize;
    // Negative positions are rejected on their own, because integer division truncates toward zero
    // and a small negative X would divide to cell 0.
    if (source.X < 0 || source.Y < 0 || !IsOnGrid(cx, cy))
        return;

    // Every ring costs at least 4 points (a straight step down a slope), so sight
    // cannot pass this radius: only the square inside it needs fresh scratch.
    const int sight = std::max(source.Sight, 2);
    // A sight below 2 counts as 2, and the start is capped to fit the int16 Budget. For example,
    // sight 5 gives a start of 27 and a reach of 27 / 4 + 1 = 7.
    const int start = int(std::min<int64_t>(int64_t(sight) * 6 - 3, INT16_MAX));
    const int reach = std::min(start / 4 + 1, int(std::max(Width, Height)));
    for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, int(Height) - 1); ++y) {
        const int row = CellAt(0, y);
        const int left = row + std::max(cx - reach, 0);
        const int right = row + std::min(cx + reach, int(Width) - 1) + 1;
        std::fill(Budget.begin() + left, Budget.begin() + right, Unreached);
        std::fill(Horizon.begin() + left, Horizon.begin() + right, LowestAngle);
    }

    const std::vector<int16_t>& heights = FWorld->MapHeights();
    const int centre = CellAt(cx, cy);
    // The centre is seen and given the full budget; its horizon keeps LowestAngle.
    SeeCell(centre);
    Budget[size_t(centre)] = int16_t(start);
    const TSpread spread{cx,
                         cy,
                         heights[size_t(centre)],
                         Data2::GameConstant(Data2::gcSightTolerance),
                         Data2::GameConstant(Data2::gcSightHeightOffset),
                         Data2::GameConstant(Data2::gcSightDistanceScale),
                         heights};

    // Source cells one ring nearer the centre; -1 where a cell is off the grid
    // (its target then is too, as the grid is a rectangle holding the centre).
    const auto at = [&](int dx, int dy) {
        return IsOnGrid(cx + dx, cy + dy) ? CellAt(cx + dx, cy + dy) : -1;
    };
    const auto reachCell = [&](int dx, int dy, int sdx, int sdy, int s2dx, int s2dy, bool two) {
        if (!IsOnGrid(cx + dx, cy + dy))
            return false;
        return PropagateSight(spread, cx + dx, cy + dy, at(sdx, sdy), sdx != dx && sdy != dy,
                              two ? at(s2dx, s2dy) : -1);
    };
    // Corners from their diagonal neighbour, axis cells from their straight one.
    const auto corner = [&](int dx, int dy) {
        return reachCell(dx, dy, dx - Sign(dx), dy - Sign(dy), 0, 0, false);
    };
    // For an axis cell such as (0, r), dx - Sign(0) is 0, so its source is (0, r - 1), a straight
    // step. The corner formula therefore serves both.
    const auto& axis = corner;
    // (k, +-r) from (k, +-(r-1)) and (k - sign k, +-(r-1)); (+-r, k) likewise.
    const auto edgeRow = [&](int k, int dy) {
        // For example, (2, 3) is reached from (2, 2) by a straight step and from (1, 2) by a
        // diagonal one.
        return reachCell(k, dy, k, dy - Sign(dy), k - Sign(k), dy - Sign(dy), true);
    };
    const auto edgeColumn = [&](int dx, int k) {
        return reachCell(dx, k, dx - Sign(dx), k, dx - Sign(dx), k - Sign(k), true);
    };

    bool reached = true;
    // A ring is reached only from the ring inside it, so once a whole ring fails, no ring further
    // out can be reached.
    for (int r = 1; reached && r <= reach; ++r) {
        reached = false;
        reached |= corner(r, r);
        reached |= corner(r, -r);
        reached |= corner(-r, -r);
        reached |= corner(-r, r);
        reached |= axis(0, r);
        reached |= axis(r, 0);
        reached |= axis(0, -r);
        reached |= axis(-r, 0);
        const auto sides = [&](int k) {
            reached |= edgeRow(k, r);
            reached |= edgeRow(k, -r);
            reached |= edgeColumn(r, k);
            reached |= edgeColumn(-r, k);
        };
        for (int k = 1; k <= r - 1; ++k)
            sides(k);
        for (int k = -(r - 1); k <= -1; ++k)
            sides(k);
    }

    // The eight neighbours are always seen, whatever their heights or budgets, and they are listed
    // in FSeen like any other cell.
    for (int n = 0; n < 8; ++n)
        if (IsOnGrid(cx + NeighbourDX[n], cy + NeighbourDY[n]))
            SeeCell(CellAt(cx + NeighbourDX[n], cy + NeighbourDY[n]));
}

} // namespace GameData
