// How much the player's enemies threaten each cell this turn: every hostile unit
// adds its group's reach, falling off with the distance it would have to walk.
#include "game/ai/AIHandler.h"
#include "game/world/groups/Group.h"
#include "game/world/paths/StepCost.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <map>
#include <utility>

namespace AIHandler {

using namespace GameData;

TTerrainRecord TAIHandler::TerrainNow() const {
    TTerrainRecord terrain;
    terrain.Width = Scenario.Width;
    terrain.Height = Scenario.Height;
    const TStepHeights steps = TStepHeights::Current();
    terrain.Steps = {steps.Gentle, steps.Steep, steps.Impassable};
    terrain.Costs = Scenario.Costs;
    terrain.Heights = Scenario.Heights;
    return terrain;
}

bool TAIHandler::IsTerrainNow(const TTerrainRecord& kept) const {
    const TStepHeights steps = TStepHeights::Current();
    return kept.Width == Scenario.Width && kept.Height == Scenario.Height &&
           kept.Steps == std::array<int32_t, 3>{steps.Gentle, steps.Steep, steps.Impassable} &&
           kept.Costs == Scenario.Costs && kept.Heights == Scenario.Heights;
}

void TAIHandler::BuildDangerGrid() {
    std::vector<std::array<int32_t, 3>> hostile;
    for (const TUnit* unit : Scenario.Units) {
        const TGroup* group = unit->GetGroup();
        // Reached with the points it will have on its own turn: a group that has
        // walked this turn gets them all back before it can strike.
        if (group && Player.GetRelation(group->GetOwner()) == 1)
            hostile.push_back({group->TMapObject::CellX(), group->TMapObject::CellY(),
                               group->LowestMaxActionPoints()});
    }
    // Asked for again and again within a pass, while the enemies stand still.
    if (hostile == FDangerBuiltFrom.Units && IsTerrainNow(FDangerBuiltFrom.Terrain))
        return;
    TDangerSources sources{std::move(hostile), TerrainNow()};
    // Sized on every build: the map may be another by now.
    DangerWidth = Scenario.Width;
    DangerGrid.assign(
        size_t(std::max(0, int(Scenario.Width))) * size_t(std::max(0, int(Scenario.Height))), 0);
    // A group's units add the same reach: one fill for each cell and reach.
    std::map<std::array<int32_t, 3>, int32_t> fills;
    for (const auto& source : sources.Units)
        ++fills[source];
    for (const auto& [source, count] : fills) {
        const auto [cellX, cellY, reach] = source;
        // Only cells nearer than the reach are threatened: a fill that stops at the
        // reach walks only those, and every cell it leaves counts as the reach, as a
        // whole fill cut off there would.
        const int32_t cut = std::max(reach, int32_t(0));
        Scenario.FillDistanceMap(FFill, cellX, cellY, cut, &Player);
        const std::vector<int32_t>& distances = FFill.Distances;
        const size_t cells = std::min(DangerGrid.size(), distances.size());
        int32_t* const danger = DangerGrid.data();
        const int32_t* const distance = distances.data();
        if (reach < 0) {
            for (size_t cell = 0; cell < cells; ++cell)
                danger[cell] += count * ((reach - std::min(distance[cell], cut) + 4) / 10);
            continue;
        }
        // A cell at the reach or beyond adds (reach - reach + 4) / 10, nothing: most of
        // the map is passed over with one comparison a cell.
        for (size_t cell = 0; cell < cells; ++cell)
            if (distance[cell] < reach)
                danger[cell] += count * ((reach - distance[cell] + 4) / 10);
    }
    FDangerBuiltFrom = std::move(sources);
}

int32_t TAIHandler::DangerAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= DangerWidth)
        return 0;
    const size_t index = size_t(y) * size_t(DangerWidth) + size_t(x);
    return index < DangerGrid.size() ? DangerGrid[index] : 0;
}

} // namespace AIHandler
