// How much the player's enemies threaten each cell this turn: every hostile unit
// adds its group's reach, falling off with the distance it would have to walk.
#include "game/ai/AIHandler.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>

namespace AIHandler {

using namespace GameData;

void TAIHandler::BuildDangerGrid() {
    // Sized on every build: the map may be another by now.
    DangerWidth = Scenario.Width;
    DangerGrid.assign(
        size_t(std::max(0, int(Scenario.Width))) * size_t(std::max(0, int(Scenario.Height))), 0);
    for (const TUnit* unit : Scenario.Units) {
        const TGroup* group = unit->GetGroup();
        if (!group || Player.GetRelation(group->GetOwner()) != 1)
            continue;
        const int32_t reach = group->LowestActionPoints();
        Scenario.FillDistanceMap(group->TMapObject::CellX(), group->TMapObject::CellY(), reach,
                                 &Player);
        for (int y = 0; y < Scenario.Height; ++y)
            for (int x = 0; x < Scenario.Width; ++x)
                DangerGrid[size_t(Scenario.CellIndex(x, y))] +=
                    (reach - Scenario.DistanceAt(x, y) + 4) / 10;
    }
}

int32_t TAIHandler::DangerAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= DangerWidth)
        return 0;
    const size_t index = size_t(y) * size_t(DangerWidth) + size_t(x);
    return index < DangerGrid.size() ? DangerGrid[index] : 0;
}

} // namespace AIHandler
