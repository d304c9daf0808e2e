/*
 * Answers movement questions for a group by asking on behalf of its owner. The group overloads
 * pass on the owner, or the group's lowest action points and cell, to the owner-based routines.
 * The approach and entry pickers scan a fixed set of candidate cells. They keep the one with the
 * lowest MoveCosts value that the group may stand on, reading MoveCosts as the last fill left it.
 * FreeCellTowardsTarget walks a distance field back from a target cell towards the selected group
 * and stops at the first cell the group could end on.
 */
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StepCosts.h"

#include <climits>

namespace GameData {

namespace {

// The 16 cells two steps out, around a camp's 3 x 3 cells.
constexpr int RingDX[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
constexpr int RingDY[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};

// A group counts as camped while setting up as well as when pitched, and either state makes
// FindApproachCell use the outer ring.
bool IsCamped(const TMapObject& object) {
    if (object.Kind != okGroup)
        return false;
    const int32_t state = static_cast<const TGroup&>(object).CampState;
    return state == csSettingUp || state == csPitched;
}

// Whether a step from any neighbour enters the on-map cell.
bool StepLeadsInto(const TScenario& scenario, int x, int y, const TStepHeights& heights) {
    const int cell = scenario.CellIndex(x, y);
    for (int n = 0; n < 8; ++n) {
        const int nx = x + NeighbourDX[n], ny = y + NeighbourDY[n];
        // The first on-map neighbour whose step cost into the cell is below BlockedStep settles
        // the answer.
        if (scenario.IsCellOnMap(nx, ny) &&
            TerrainStepCost(scenario.Costs.data(), scenario.Heights.data(),
                            scenario.CellIndex(nx, ny), cell, (n & 1) != 0, heights) < BlockedStep)
            return true;
    }
    return false;
}

} // namespace

void TScenario::FloodFillCosts(int x, int y, const TGroup& group) {
    FloodFillCosts(x, y, group.GetOwner());
}

void TScenario::FloodFillCostsFromCells(const Data::TDynamicArray<TField>& cells,
                                        const TGroup& group) {
    FloodFillCostsFromCells(cells, group.GetOwner());
}

int TScenario::BuildPath(TBuiltPath& built, int startX, int startY, const TGroup& group,
                         int targetY, int targetX) const {
    return BuildPath(built, startX, startY, group.GetOwner(), targetY, targetX);
}

int TScenario::BuildPathTo(TBuiltPath& built, int targetX, int targetY, const TGroup& group) const {
    return BuildPathTo(built, targetX, targetY, group.GetOwner());
}

// The outputs come Y first, then X, and keep that order through to the callee.
bool TScenario::ReachableCellTowardsTarget(int targetX, int targetY, int& outY, int& outX,
                                           const TGroup& group) const {
    return ReachableCellTowardsTarget(targetX, targetY, outY, outX, group.LowestActionPoints(),
                                      group.TMapObject::CellX(), group.TMapObject::CellY());
}

bool TScenario::IsObjectReachable(const TMapObject& object) const {
    return IsCellReachable(object.CellX(), object.CellY());
}

// Keeps the candidate with the lowest MoveCosts, and the strict comparison keeps the first of
// equal ones: with costs 5, 3, 3 the second cell wins. When no cell beats Impassable, nothing is
// written to the outputs and the result is false.
bool TScenario::FindApproachCell(const TMapObject& target, const TGroup& mover, int& outY,
                                 int& outX) const {
    const bool camped = IsCamped(target);
    const int count = camped ? 16 : 8;
    const int tx = target.CellX();
    const int ty = target.CellY();
    int best = Impassable;
    for (int i = 0; i < count; ++i) {
        const int x = tx + (camped ? RingDX[i] : NeighbourDX[i]);
        const int y = ty + (camped ? RingDY[i] : NeighbourDY[i]);
        // A cell is skipped when it is off the map, no cheaper than the best so far, barred by the
        // height step from the target, or taken by another group.
        if (!IsCellOnMap(x, y) || MoveCosts[size_t(CellIndex(x, y))] >= best ||
            !HeightStepAllowed(x, y, ty, tx) || mover.IsCellTakenByOther(x, y))
            continue;
        best = MoveCosts[size_t(CellIndex(x, y))];
        outX = x;
        outY = y;
    }
    return best < Impassable;
}

bool TScenario::CanApproachObject(const TMapObject& target, const TGroup& mover) const {
    int x = 0, y = 0;
    return FindApproachCell(target, mover, y, x);
}

// City cells held by a group may still be chosen when the city is shared: it has no scripted
// entry, and either the mover is not its enemy or it has no defenders. Any other location, or a
// city that is not shared, offers only cells no other group takes.
bool TScenario::FindLocationEntryCell(const TLocation& location, const TGroup& group, int& outY,
                                      int& outX) const {
    bool shared = false;
    if (location.Kind == okCity) {
        const auto& city = static_cast<const TCity&>(location);
        const TPlayer* owner = group.GetOwner();
        // A group with no owner is treated as not an enemy.
        const bool enemy = owner && owner->GetRelationToCity(&city) == reEnemy;
        shared = !city.HasScriptedEntry() && (!enemy || !city.HasDefenders());
    }
    int best = Impassable;
    for (const TField& cell : location.Footprint.Cells) {
        if (!IsCellOnMap(cell.X, cell.Y) || MoveCosts[size_t(CellIndex(cell.X, cell.Y))] >= best)
            continue;
        const bool free = !group.IsCellTakenByOther(cell.X, cell.Y);
        const bool ownSide = Occupancy[size_t(CellIndex(cell.X, cell.Y))] != nullptr &&
                             group.IsCellOpenFor(cell.X, cell.Y);
        if (!free && !(shared && ownSide))
            continue;
        best = MoveCosts[size_t(CellIndex(cell.X, cell.Y))];
        outX = cell.X;
        outY = cell.Y;
    }
    return best < Impassable;
}

bool TScenario::CanReachLocation(const TLocation& location, const TGroup& group) const {
    int x = 0, y = 0;
    return FindLocationEntryCell(location, group, y, x);
}

bool TScenario::IsCellInAnyCity(int x, int y) const {
    for (int i = 0; i < Objects.Count(); ++i)
        if (Objects[i]->Kind == okCity &&
            static_cast<const TCity*>(Objects[i])->Footprint.ContainsCell(x, y))
            return true;
    return false;
}

// Returns false when no group is selected or the target is off the map. A target on the group's
// own cell is handed to FindNearestFreeCellOutsideCities, and otherwise x and y are moved only on
// success.
bool TScenario::FreeCellTowardsTarget(int& x, int& y, const TKeptDistances& keptFromGroup) {
    const TGroup* selected = CurrentPlayer ? CurrentPlayer->GetSelectedGroup() : nullptr;
    if (!selected || !IsCellOnMap(x, y))
        return false;
    const TGroup& group = *selected;
    const int ownX = group.TMapObject::CellX();
    const int ownY = group.TMapObject::CellY();
    if (x == ownX && y == ownY)
        return FindNearestFreeCellOutsideCities(x, y);

    constexpr int32_t Far = FreeCellSearchReach;
    const int32_t lowest = group.LowestActionPoints();
    // Groups with 10 or fewer action points get a budget of 100: a lowest of 8 gives 100, and a
    // lowest of 40 gives 40.
    const int32_t budget = lowest > 10 ? lowest : 100;
    const TStepHeights heights = TStepHeights::Current();
    const auto stopsAt = [&](int cx, int cy, int32_t distance) {
        return distance <= budget && !Occupancy[size_t(CellIndex(cx, cy))] &&
               !IsCellInAnyCity(cx, cy);
    };
    // No step leads into the target: any fill leaves it at Far, and the walk back
    // from it ends at once. A fill would have walked the whole map to find that.
    if (!StepLeadsInto(*this, x, y, heights))
        return stopsAt(x, y, Far);
    // The walk below reads only cells nearer than the target and their neighbours:
    // one farther than the target never ties with the way on, as every step costs at
    // least one. A whole fill holds the same distances there.
    const std::vector<int32_t>* const whole = keptFromGroup ? keptFromGroup() : nullptr;
    // Kept distances are used only when they cover every cell. A missing or mis-sized result falls
    // back to a fill from the group's cell, bounded by Far and the target.
    const bool kept = whole && whole->size() == Costs.size();
    TDistanceFill fill;
    if (!kept)
        FillDistancesUntil(*this, fill, ownX, ownY, Far, x, y);
    const int32_t* const distances = kept ? whole->data() : fill.Distances.data();
    int cx = x, cy = y;
    // Distances fall with every step, so the walk ends; the bound guards the rest.
    for (int steps = 0; steps <= Width * Height; ++steps) {
        const int cell = CellIndex(cx, cy);
        if (stopsAt(cx, cy, distances[size_t(cell)])) {
            x = cx;
            y = cy;
            return true;
        }
        // 64-bit totals keep a distance plus Far from overflowing.
        int64_t best = INT64_MAX;
        int nextX = -1, nextY = -1;
        for (int n = 0; n < 8; ++n) {
            const int nx = cx + NeighbourDX[n], ny = cy + NeighbourDY[n];
            if (!IsCellOnMap(nx, ny))
                continue;
            const int32_t step = TerrainStepCost(Costs.data(), Heights.data(), CellIndex(nx, ny),
                                                 cell, (n & 1) != 0, heights);
            const int64_t total =
                int64_t(distances[size_t(CellIndex(nx, ny))]) + (step >= BlockedStep ? Far : step);
            if (total < best) {
                best = total;
                nextX = nx;
                nextY = ny;
            }
        }
        // Every neighbour is blocked or unreached, so nothing joins the target to the group.
        if (best >= Far)
            return false;
        cx = nextX;
        cy = nextY;
        // Reaching the group's own cell means every cell on the way back failed stopsAt, so there
        // is nowhere to stop.
        if (cx == ownX && cy == ownY)
            return false;
    }
    return false;
}

} // namespace GameData
