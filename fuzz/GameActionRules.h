// The rule of a walk, written from how the game states it rather than from how it walks:
// a group walks only with action points left (the lowest of its walkers above 0); every
// step to a neighbouring cell costs at least one point, so the cells it gets away from
// where it started are at most the points it paid; every walker pays from its own
// points, never more than the lowest of them had, never below 0, and nobody gains any.
// A cheat that every machine accepts alike breaks it all the same.
#pragma once

#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

namespace GameActionFuzz {

using namespace GameData;

class TMoveRule {
public:
    // The move of the player's active group is about to execute.
    void Before(const TScenario& scenario, const TPlayer& player) {
        FUnits.clear();
        FStart.clear();
        const TGroup* group = player.GetActiveGroup();
        if (!group)
            return;
        for (int slot = 0; slot < group->UnitCount(); ++slot)
            if (const TUnit* unit = group->UnitAt(slot))
                FUnits.push_back({unit->ID, Points(*unit)});
        if (IsOnMap(scenario, *group)) {
            FStart.push_back(
                {int16_t(group->TMapObject::CellX()), int16_t(group->TMapObject::CellY())});
        } else {
            // A town's gate group sets out from the town's exit.
            for (const TMapObject* object : scenario.Objects)
                if (object->Kind == okCity &&
                    static_cast<const TCity*>(object)->GateGroup.get() == group)
                    for (const TField& cell : static_cast<const TCity*>(object)->ExitArea.Cells)
                        FStart.push_back(cell);
        }
    }

    // The walk has ended: the rule it broke, or null. Nothing is judged twice.
    const char* After(const TScenario& scenario) {
        std::vector<TUnitBefore> units;
        units.swap(FUnits);
        struct TWalker {
            int32_t Before;
            int32_t After;
            int Distance;
        };
        std::vector<TWalker> walkers;
        for (const TUnitBefore& before : units) {
            const TUnit* unit = scenario.Units.FindByID(before.ID);
            if (!unit)
                continue;
            const int32_t after = Points(*unit);
            if (after > before.Points)
                return "a walker gained action points";
            if (after < 0)
                return "a walker's action points went below 0";
            if (const std::optional<int> distance = DistanceWalked(scenario, *unit);
                distance && *distance > 0)
                walkers.push_back({before.Points, after, *distance});
        }
        if (walkers.empty())
            return nullptr;
        int32_t lowest = INT32_MAX;
        for (const TWalker& walker : walkers)
            lowest = std::min(lowest, walker.Before);
        if (lowest <= 0)
            return "a group without action points walked";
        for (const TWalker& walker : walkers) {
            const int64_t spent = int64_t(walker.Before) - walker.After;
            if (spent > lowest)
                return "a walk spent more action points than the group had";
            if (walker.Distance > spent)
                return "a walk went further than the action points it paid";
        }
        return nullptr;
    }

private:
    struct TUnitBefore {
        uint32_t ID;
        int32_t Points;
    };

    static int32_t Points(const TUnit& unit) { return unit.Effective.Value(ACTIONPOINTS); }

    static bool IsOnMap(const TScenario& scenario, const TGroup& group) {
        return scenario.FindObjectByID(group.ID) == &group;
    }

    // Cells from the nearest starting cell to the cell of the unit's group on the map;
    // empty when it stands on none, or between two cells.
    std::optional<int> DistanceWalked(const TScenario& scenario, const TUnit& unit) const {
        const TGroup* group = unit.GetGroup();
        if (!group || !IsOnMap(scenario, *group) || FStart.empty() ||
            group->X % CellSize != HalfCell || group->Y % CellSize != HalfCell)
            return std::nullopt;
        int nearest = INT_MAX;
        for (const TField& start : FStart)
            nearest = std::min(nearest, std::max(std::abs(group->TMapObject::CellX() - start.X),
                                                 std::abs(group->TMapObject::CellY() - start.Y)));
        return nearest;
    }

    std::vector<TUnitBefore> FUnits;
    std::vector<TField> FStart;
};

} // namespace GameActionFuzz
