// The searches and small moves the executors and the engagement share.
#include "game/ai/AIHandler.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <cmath>
#include <functional>

namespace AIHandler {

using namespace GameData;

namespace {

// Every unit of a visible enemy group within r of (x, y), in the scenario's order.
void ForEachVisibleEnemy(const TScenario& scenario, const TPlayer& player, int x, int y, int r,
                         const std::function<void(TUnit&, TGroup&)>& visit) {
    // A group is visited once for each of its units, so callers get a unit and take its group from
    // it. Only groups with relation 1 that the player can see count.
    for (TUnit* unit : scenario.Units) {
        TGroup* group = unit->GetGroup();
        // A gate group stands in its town, not on the map.
        if (!group || scenario.FindGroupByID(group->ID) != group ||
            player.GetRelation(group->GetOwner()) != 1 || !player.IsObjectVisible(*group) ||
            !TAIHandler::IsWithinRadius(x, y, group->TMapObject::CellX(),
                                        group->TMapObject::CellY(), r))
            continue;
        visit(*unit, *group);
    }
}

} // namespace

// Returns the unit whose group has the lowest total defence under 1000. Ties keep the unit seen
// first. Returns null when no group qualifies.
TUnit* TAIHandler::FindWeakestEnemyNear(int x, int y, int r) const {
    TUnit* best = nullptr;
    int32_t bestDefence = 1000;
    ForEachVisibleEnemy(Scenario, Player, x, y, r, [&](TUnit& unit, TGroup& group) {
        const int32_t defence = group.TotalDefence();
        if (defence < bestDefence) {
            best = &unit;
            bestDefence = defence;
        }
    });
    return best;
}

// Picks the unit whose group would take the most expected damage from the hunter's group,
// searching around the hunter's own cell. Groups expected to take no damage are never chosen.
TUnit* TAIHandler::FindBestPreyNear(const TAIUnit& hunter, int r) const {
    const TGroup* own = hunter.GetGroup();
    if (!own)
        return nullptr;
    TUnit* best = nullptr;
    int32_t bestDamage = 0;
    ForEachVisibleEnemy(Scenario, Player, hunter.CellX(), hunter.CellY(), r,
                        [&](TUnit& unit, TGroup& group) {
                            const int32_t damage = own->ExpectedDamageToByActive(group);
                            if (damage > bestDamage) {
                                best = &unit;
                                bestDamage = damage;
                            }
                        });
    return best;
}

// The flood fill must come before CanApproachObject, which reads the fresh costs. The fallback
// works on copies of the target's cell, so the target itself is not touched.
bool TAIHandler::CanApproachGroup(const TGroup& target) {
    const TGroup* own = Player.GetSelectedGroup();
    if (!own)
        return false;
    Scenario.FloodFillCosts(own->TMapObject::CellX(), own->TMapObject::CellY(), *own);
    if (Scenario.CanApproachObject(target, *own))
        return true;
    int x = target.TMapObject::CellX();
    int y = target.TMapObject::CellY();
    return FreeCellTowardsTarget(x, y);
}

// Scans the square of side 2r+1 around (x, y); r = 2 checks 25 cells. It picks the on-map cell
// with room for a camp that is nearest in straight-line distance to the group, and the first cell
// scanned wins ties.
bool TAIHandler::MoveToCampCell(int x, int y, int r) {
    const TGroup* own = Player.GetSelectedGroup();
    if (!own)
        return false;
    const int ownX = own->TMapObject::CellX();
    const int ownY = own->TMapObject::CellY();
    bool found = false;
    double bestDistance = 0;
    int bestX = 0;
    int bestY = 0;
    for (int cx = x - r; cx <= x + r; ++cx)
        for (int cy = y - r; cy <= y + r; ++cy) {
            if (!Scenario.IsCellOnMap(cx, cy) || !own->HasRoomForCampAt(cx, cy))
                continue;
            const double distance = std::hypot(double(cx - ownX), double(cy - ownY));
            if (!found || distance < bestDistance) {
                found = true;
                bestDistance = distance;
                bestX = cx;
                bestY = cy;
            }
        }
    // The camp goes up where the walk ends: only the cell itself will do.
    return found && MoveToCell(bestX, bestY, 1, 0, true) == arDone;
}

// The flood fill from the group's cell must precede the search. x and y are overwritten only when
// a cell is found; otherwise they keep their input values.
bool TAIHandler::ReachableCellTowards(const TGroup& group, int& x, int& y) const {
    Scenario.FloodFillCosts(group.TMapObject::CellX(), group.TMapObject::CellY(), group);
    int outX = -1;
    int outY = -1;
    if (!Scenario.ReachableCellTowardsTarget(x, y, outY, outX, group))
        return false;
    x = outX;
    y = outY;
    return true;
}

} // namespace AIHandler
