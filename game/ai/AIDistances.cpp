// Walking distances the planner asks for again and again within a turn: from a
// target to every candidate unit, between the targets of tasks it may merge. A fill
// depends on the terrain alone, so one from each starting cell serves them all.
#include "game/ai/AIHandler.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace AIHandler {

using namespace GameData;

static_assert(TravelLimit == GameData::TScenario::FreeCellSearchReach,
              "the walk to a free cell reads the kept fills");

const std::vector<int32_t>& TAIHandler::DistancesFrom(int x, int y) {
    // While the turn holds the world, only the actions it waited for change the terrain.
    if (!FWorld.owns_lock() || !FDistancesChecked) {
        if (!IsTerrainNow(FDistancesTerrain)) {
            FDistances.clear();
            FDistancesTerrain = TerrainNow();
        }
        FDistancesChecked = true;
    }
    const TKeptDistances::TCell from{x, y};
    if (const auto kept = FDistances.find(from); kept != FDistances.end())
        return *kept->second;
    // Those this planner holds take at most as much memory as the shared ones.
    const size_t fillBytes = Scenario.Costs.size() * sizeof(int32_t);
    if ((FDistances.size() + 1) * fillBytes > TKeptDistances::LimitBytes)
        FDistances.clear();
    TKeptDistances::TFill fill = FSharedDistances->Find(FDistancesTerrain, from);
    if (!fill) {
        Scenario.FillDistanceMap(FFill, x, y, TravelLimit, &Player);
        fill = std::make_shared<const std::vector<int32_t>>(FFill.Distances);
        FSharedDistances->Keep(FDistancesTerrain, from, fill);
    }
    return *(FDistances[from] = std::move(fill));
}

int32_t TAIHandler::TravelDistance(int fromX, int fromY, int toX, int toY) {
    const std::vector<int32_t>& distances = DistancesFrom(fromX, fromY);
    if (!Scenario.IsCellOnMap(toX, toY))
        return TravelLimit;
    const size_t cell = size_t(Scenario.CellIndex(toX, toY));
    return cell < distances.size() ? distances[cell] : TravelLimit;
}

bool TAIHandler::FreeCellTowardsTarget(int& x, int& y) {
    const TPlayer* current = Scenario.CurrentPlayer;
    const TGroup* own = current ? current->GetSelectedGroup() : nullptr;
    // A group that cannot get on tries again from the same cell, pass after pass and
    // turn after turn, and a walk far across the map fills most of it: a whole fill,
    // kept, answers all of them. Made only when the walk needs it.
    return Scenario.FreeCellTowardsTarget(x, y, [&]() -> const std::vector<int32_t>* {
        return own ? &DistancesFrom(own->TMapObject::CellX(), own->TMapObject::CellY()) : nullptr;
    });
}

} // namespace AIHandler
