// The computer player's walks: always the selected group, or the gate group of the
// selected town, and always by posted moves. A goal it cannot reach gives way to
// the free cell nearest it along the way.
#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace AIHandler {

using namespace GameData;

namespace {

// The group that a move would walk. The movement costs are counted afresh from
// where it sets out (a walk since the selection left them behind).
TGroup* Mover(TPlayer& player, TScenario& scenario) {
    if (TGroup* group = player.GetSelectedGroup()) {
        scenario.FloodFillCosts(group->TMapObject::CellX(), group->TMapObject::CellY(), *group);
        return group;
    }
    TCity* city = player.GetSelectedCity();
    TGroup* gate = player.GetActiveGroup();
    if (city && gate)
        scenario.FloodFillCostsFromCells(city->ExitArea.Cells, *gate);
    return gate;
}

bool IsFreeCell(const TScenario& scenario, int x, int y) {
    return scenario.IsCellOnMap(x, y) && !scenario.Occupancy[size_t(scenario.CellIndex(x, y))] &&
           !scenario.IsCellInAnyCity(x, y);
}

// Where the selected group stands; (-1, -1) without one.
void SelectedCell(const TPlayer& player, int& x, int& y) {
    const TGroup* group = player.GetSelectedGroup();
    x = group ? group->TMapObject::CellX() : -1;
    y = group ? group->TMapObject::CellY() : -1;
}

} // namespace

int32_t TAIHandler::RepeatWhileSpotted(const std::function<int32_t()>& move) {
    int32_t result = arSpotted;
    for (int attempt = 0; attempt < MaxSpottedRetries && result == arSpotted; ++attempt) {
        CheckStop();
        int fromX = 0;
        int fromY = 0;
        SelectedCell(Player, fromX, fromY);
        result = move();
        int toX = 0;
        int toY = 0;
        SelectedCell(Player, toX, toY);
        // Something keeps coming into view where the group stands: trying again
        // would only see it again.
        if (result == arSpotted && fromX == toX && fromY == toY)
            break;
    }
    return result;
}

int32_t TAIHandler::MoveTowards(int x, int y, uint8_t p7, int32_t p5, bool strict) {
    int freeX = x;
    int freeY = y;
    if (!FreeCellTowardsTarget(freeX, freeY))
        return arCannotGoThere;
    const int32_t result = PostMove(freeX, freeY, p7, p5, nullptr, false, 0, false);
    // Strict: arriving beside the goal is not arriving.
    return strict && result == arDone ? arCannotGoThere : result;
}

int32_t TAIHandler::MoveToCell(int x, int y, uint8_t p7, int32_t p5, bool strict) {
    if (!Mover(Player, Scenario))
        return arCannotGoThere;
    if (IsFreeCell(Scenario, x, y) && Scenario.IsCellReachable(x, y))
        return PostMove(x, y, p7, p5, nullptr, false, 0, false);
    return MoveTowards(x, y, p7, p5, strict);
}

int32_t TAIHandler::MoveToGroup(const TGroup& group, bool strict, uint8_t p7, int32_t p5) {
    if (!Mover(Player, Scenario))
        return arCannotGoThere;
    const int x = group.TMapObject::CellX();
    const int y = group.TMapObject::CellY();
    if (Scenario.IsObjectReachable(group))
        return PostMove(x, y, p7, p5, &group, false, 0, true);
    return MoveTowards(x, y, p7, p5, strict);
}

int32_t TAIHandler::MoveAgainst(const TMapObject& object, int mode, uint8_t p7, int32_t p5) {
    const TGroup* mover = Mover(Player, Scenario);
    if (!mover)
        return arCannotGoThere;
    if (Scenario.CanApproachObject(object, *mover))
        return PostMove(object.CellX(), object.CellY(), p7, p5, &object, false, uint32_t(mode),
                        false);
    int freeX = object.CellX();
    int freeY = object.CellY();
    if (!FreeCellTowardsTarget(freeX, freeY))
        return arCannotGoThere;
    return PostMove(freeX, freeY, p7, p5, nullptr, false, 0, false);
}

int32_t TAIHandler::MoveIntoLocation(const TLocation& location, int32_t p5, uint8_t p7) {
    const TGroup* mover = Mover(Player, Scenario);
    if (!mover)
        return arCannotGoThere;
    if (Scenario.CanReachLocation(location, *mover))
        return PostMove(location.CellX(), location.CellY(), p7, p5, &location, true, 0, false);
    const TArea& area =
        location.ExitArea.Cells.Count() > 0 ? location.ExitArea : location.Footprint;
    const int index = area.NearestCellIndex(mover->TMapObject::CellX(), mover->TMapObject::CellY());
    if (index < 0)
        return arCannotGoThere;
    int freeX = area.Cells[index].X;
    int freeY = area.Cells[index].Y;
    if (!FreeCellTowardsTarget(freeX, freeY))
        return arCannotGoThere;
    return PostMove(freeX, freeY, p7, p5, nullptr, false, 0, false);
}

} // namespace AIHandler
