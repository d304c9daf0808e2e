// What stands around a cell, as the computer player's spell choices see it: the
// square of cells within r, off-map cells ignored.
#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <cstdlib>
#include <functional>

namespace AIHandler {

using namespace GameData;

namespace {

// Relation codes as returned by GetRelationToGroup and GetRelationToCity. RelationTo gives -1 for
// any other kind of object, which matches none of them.
constexpr int8_t Own = -2;
constexpr int8_t Enemy = 1;
constexpr int8_t Friend = 2;

int8_t RelationTo(const TPlayer& player, const TMapObject& object) {
    if (object.Kind == okGroup)
        return player.GetRelationToGroup(static_cast<const TGroup*>(&object));
    if (object.Kind == okCity)
        return player.GetRelationToCity(static_cast<const TCity*>(&object));
    return -1;
}

// Calls visit with the relation of every object in the square.
void ForEachAround(const TScenario& scenario, const TPlayer& player, int x, int y, int r,
                   const std::function<void(int8_t)>& visit) {
    // Scans (2r+1)^2 cells, 25 for r = 2. visit runs once per occupied cell, so callers count
    // cells, not distinct objects.
    for (int cy = y - r; cy <= y + r; ++cy)
        for (int cx = x - r; cx <= x + r; ++cx) {
            if (!scenario.IsCellOnMap(cx, cy))
                continue;
            if (const TMapObject* object = scenario.Occupancy[size_t(scenario.CellIndex(cx, cy))])
                visit(RelationTo(player, *object));
        }
}

// Among the groups of the listed units within r of (x, y), other than the one on
// (x, y): the one with the least of the measure below the ceiling (the first on
// equal values).
TGroup* LeastGroup(const TAIVirtualUnitList& units, int x, int y, int r,
                   const std::function<bool(const TGroup&)>& qualifies,
                   const std::function<int64_t(const TGroup&)>& measure, int64_t ceiling) {
    // Starting at ceiling means only values strictly below it can win, and the strict < keeps the
    // first of equal values in list order.
    TGroup* best = nullptr;
    int64_t bestValue = ceiling;
    for (const TAIUnit* unit : units) {
        TGroup* group = unit->GetGroup();
        if (!group)
            continue;
        const int gx = group->TMapObject::CellX();
        const int gy = group->TMapObject::CellY();
        // Uses the square test of IsWithinRadius. The cell (x, y) itself is skipped, which in the
        // shown callers is the caster's own cell.
        if ((gx == x && gy == y) || !TAIHandler::IsWithinRadius(x, y, gx, gy, r) ||
            !qualifies(*group))
            continue;
        const int64_t value = measure(*group);
        if (value < bestValue) {
            best = group;
            bestValue = value;
        }
    }
    return best;
}

} // namespace

// Square (Chebyshev) distance: (0, 0) and (3, -2) are within 3 but not within 2.
bool TAIHandler::IsWithinRadius(int x1, int y1, int x2, int y2, int r) {
    return std::abs(x2 - x1) <= r && std::abs(y2 - y1) <= r;
}

bool TAIHandler::HostileNear(int x, int y, int r) const {
    bool found = false;
    ForEachAround(Scenario, Player, x, y, r,
                  [&](int8_t relation) { found = found || relation == Enemy; });
    return found;
}

bool TAIHandler::NoFriendNear(int x, int y, int r) const {
    bool found = false;
    ForEachAround(Scenario, Player, x, y, r,
                  [&](int8_t relation) { found = found || relation == Own || relation == Friend; });
    return !found;
}

bool TAIHandler::AreaEnemyCount(int x, int y, int r, int& count) const {
    bool friendly = false;
    count = 0;
    ForEachAround(Scenario, Player, x, y, r, [&](int8_t relation) {
        friendly = friendly || relation == Own || relation == Friend;
        count += relation == Enemy;
    });
    // True only when there is no own or friendly object and at least 2r enemy cells, e.g. 4 of the
    // 25 cells for r = 2. count is filled even when false is returned.
    return !friendly && count >= 2 * r;
}

bool TAIHandler::FindAreaCenter(int& x, int& y, int r) const {
    bool found = false;
    int bestCount = 0;
    int bestX = x;
    int bestY = y;
    // count is kept per candidate centre; AreaEnemyCount rejects any centre near an own or
    // friendly object.
    auto consider = [&](int cx, int cy) {
        int count = 0;
        // A centre off the map would aim the spell nowhere.
        if (!Scenario.IsCellOnMap(cx, cy) || !AreaEnemyCount(cx, cy, r, count))
            return;
        if (!found || count > bestCount) {
            found = true;
            bestCount = count;
            bestX = cx;
            bestY = cy;
        }
    };
    // Tries the nine cells (x..x+2, y..y+2) first, then the four up-left ones. Offsets such as
    // (x-1, y+1) are never tried, and ties keep the earlier cell.
    for (int cx = x; cx <= x + 2; ++cx)
        for (int cy = y; cy <= y + 2; ++cy)
            consider(cx, cy);
    for (const int cx : {x - 1, x - 2})
        for (const int cy : {y - 1, y - 2})
            consider(cx, cy);
    // On failure, x and y keep their input values.
    if (found) {
        x = bestX;
        y = bestY;
    }
    return found;
}

// Ceiling 0 with negated missing points: a group missing 30 scores -30 and beats one missing 10.
// The qualifier excludes groups at full health.
TGroup* TAIHandler::WeakestNearbyGroup(const TAIVirtualUnitList& units, int x, int y, int r) const {
    // The most hit points missing: the least of their negation.
    return LeastGroup(
        units, x, y, r,
        [](const TGroup& group) { return group.TotalMaxHitPoints() - group.TotalHitPoints() > 0; },
        [](const TGroup& group) {
            return -int64_t(group.TotalMaxHitPoints() - group.TotalHitPoints());
        },
        0);
}

// Only groups with an enemy within 2 cells qualify. The lowest TotalAttack wins, and a group at
// 1000 or above is never chosen.
TGroup* TAIHandler::WeakestAttackedGroup(const TAIVirtualUnitList& units, int x, int y,
                                         int r) const {
    return LeastGroup(
        units, x, y, r,
        [this](const TGroup& group) {
            return HostileNear(group.TMapObject::CellX(), group.TMapObject::CellY(), 2);
        },
        [](const TGroup& group) { return int64_t(group.TotalAttack()); }, 1000);
}

// Same rule as WeakestAttackedGroup, ranked by TotalDefence instead.
TGroup* TAIHandler::WeakestDefendedGroup(const TAIVirtualUnitList& units, int x, int y,
                                         int r) const {
    return LeastGroup(
        units, x, y, r,
        [this](const TGroup& group) {
            return HostileNear(group.TMapObject::CellX(), group.TMapObject::CellY(), 2);
        },
        [](const TGroup& group) { return int64_t(group.TotalDefence()); }, 1000);
}

} // namespace AIHandler
