// What lies under the mouse for the player on turn: which of its groups would act,
// what a click would make of the target, and what the way there costs.
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/MapWindow.h"

namespace Main {

using namespace GameData;

namespace {

// A conversation of this kind makes a group someone to talk to.
constexpr int32_t TalkConversationKind = 2;
// A cost of 255 in the scenario's cost map marks a cell the group cannot reach; PathCostTo turns
// it into -1.
constexpr uint8_t Unreached = 255;

} // namespace

// Null when there is no scenario, no player on turn, or that player has no active group, so
// callers check the result before using it.
TGroup* TMapWindow::ActiveGroup() const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player ? player->GetActiveGroup() : nullptr;
}

bool TMapWindow::IsOwnGroup(const TGroup* group) const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player && group && player->GetRelationToGroup(group) == RelationSelf;
}

bool TMapWindow::IsOwnCity(const TCity* city) const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player && city && player->GetRelationToCity(city) == RelationSelf;
}

// True for a friendly city, or for a neutral one the player has been granted access to.
bool TMapWindow::IsAccessibleCity(const TCity* city) const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    if (!player || !city)
        return false;
    const int8_t relation = player->GetRelationToCity(city);
    return relation == reFriendly || (relation == reNeutral && player->HasAccessToCity(*city));
}

bool TMapWindow::SelectedOwnCity() const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player && IsOwnCity(player->GetSelectedCity());
}

bool TMapWindow::SelectedAccessibleCity() const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player && IsAccessibleCity(player->GetSelectedCity());
}

// True only when the selected city is the player's own or accessible and its gate group holds at
// least one unit. An empty gate group cannot leave the city.
bool TMapWindow::SelectedTownHasGateGroup() const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    const TCity* city = player ? player->GetSelectedCity() : nullptr;
    return city && (IsOwnCity(city) || IsAccessibleCity(city)) && city->GateGroup &&
           city->GateGroup->UnitCount() > 0;
}

// A group counts as movable when it is the player's selected own group or the gate group of a
// usable selected city. ClassifyTarget offers nothing without one.
bool TMapWindow::HasMovableGroup() const {
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    return player && (IsOwnGroup(player->GetSelectedGroup()) || SelectedTownHasGateGroup());
}

// The cost map is rebuilt only when its key changes. The key is the group's address and ID (a new
// group at a reused address has another ID), its position, its lowest action points and the
// scenario's action counter.
void TMapWindow::RefreshCosts(const TGroup& group) {
    // The cost map is shared: every order fills it again for its own group, so a
    // posted action or a step of the group makes it stale for the hover.
    const int32_t points = group.LowestActionPoints();
    const uint32_t actions = FScenario->ActionCounter.load();
    // Example: the group steps from X 96 to X 128, so FCostsX no longer matches and the map is
    // filled again; a second hover on the same tick returns here.
    if (FCostsGroup == &group && FCostsGroupID == group.ID && FCostsX == group.X &&
        FCostsY == group.Y && FCostsPoints == points && FCostsFrame == actions)
        return;
    FCostsGroup = &group;
    FCostsGroupID = group.ID;
    FCostsX = group.X;
    FCostsY = group.Y;
    FCostsPoints = points;
    FCostsFrame = actions;
    const TCity* city =
        FScenario->CurrentPlayer ? FScenario->CurrentPlayer->GetSelectedCity() : nullptr;
    // A gate group is inside the city and has no cell of its own, so its costs spread from every
    // cell of the city's exit area.
    if (city && city->GateGroup.get() == &group)
        FScenario->FloodFillCostsFromCells(city->ExitArea.Cells, group);
    else
        FScenario->FloodFillCosts(group.TMapObject::CellX(), group.TMapObject::CellY(), group);
}

// Clears the last path first, so any early return leaves nothing to draw.
void TMapWindow::PlanHoverPath() {
    FHoverPathFound = false;
    FHoverPath.clear();
    TGroup* group = ActiveGroup();
    // Runs only after ClassifyTarget found a positive cost to the hovered cell; -1 (unreachable)
    // and 0 skip the search.
    if (FHoverCost <= 0 || !group || !HasMovableGroup() || !Data2::GlobalData)
        return;
    // Each step's cost is read from MoveCosts, so the map must hold the active group's costs
    // before the path is built.
    RefreshCosts(*group);
    const TCity* city = FScenario->CurrentPlayer->GetSelectedCity();
    // When the active group is the selected city's gate group, it leaves the city, so the path is
    // built from the exit rather than from the group's cell.
    const bool fromCity = city && city->GateGroup.get() == group;
    TBuiltPath built;
    const int n = fromCity ? FScenario->BuildPathTo(built, FHover.CellX, FHover.CellY, *group)
                           : FScenario->BuildPath(built, group->TMapObject::CellX(),
                                                  group->TMapObject::CellY(), *group, FHover.CellY,
                                                  FHover.CellX);
    // No cells means no way; FHoverPathFound stays false.
    if (n < 1)
        return;
    FHoverPathFound = true;
    // From a city the path's first cell is the exit the group appears on.
    FHoverPathFromX = fromCity ? built.Path[0].X : group->TMapObject::CellX();
    FHoverPathFromY = fromCity ? built.Path[0].Y : group->TMapObject::CellY();
    // From a city, Path[0] is only the arrow's origin. Example: n = 4 stores Path[1] to Path[3],
    // three steps; otherwise all n cells are stored.
    for (int i = fromCity ? 1 : 0; i < n; ++i) {
        const TPathCell cell = built.Path[size_t(i)];
        FHoverPath.push_back(
            {cell.X, cell.Y, FScenario->MoveCosts[size_t(FScenario->CellIndex(cell.X, cell.Y))]});
    }
}

// Returns -1 without an active group or for a cell off the map, so MoveCosts is never indexed out
// of range.
int32_t TMapWindow::PathCostTo(int32_t cellX, int32_t cellY) {
    const TGroup* group = ActiveGroup();
    if (!group || !FScenario->IsCellOnMap(cellX, cellY))
        return -1;
    RefreshCosts(*group);
    const uint8_t cost = FScenario->MoveCosts[size_t(FScenario->CellIndex(cellX, cellY))];
    // Example: a stored cost of 12 returns 12, and 255 returns -1.
    return cost == Unreached ? -1 : cost;
}

TMapTarget TMapWindow::ClassifyTarget(int32_t x, int32_t y) {
    // Reset first so that every early return below leaves no hover cost behind.
    FHoverCost = -1;
    TMapTarget target;
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    // Screen coordinates plus the view's origin give map pixels. Anything outside Width*CellSize
    // by Height*CellSize, or with no movable group, yields the default tcNone target.
    const int32_t mapX = ViewX() + x, mapY = ViewY() + y;
    if (!player || mapX < 0 || mapY < 0 || mapX >= FScenario->Width * CellSize ||
        mapY >= FScenario->Height * CellSize || !HasMovableGroup())
        return target;
    TGroup* active = ActiveGroup();
    const int index = FScenario->ObjectIndexAtPoint(mapX, mapY);
    TMapObject* hit = index >= 0 ? FScenario->Objects[index] : nullptr;
    // Pointing at the active group itself offers no action.
    if (!active || hit == active)
        return target;
    // Until a case below moves it, the target cell is the cell under the mouse, which blocked
    // results keep.
    ScreenToTile(x, y, target.CellX, target.CellY);
    target.Object = hit;
    // The approach and entry cells are found on the active group's costs.
    RefreshCosts(*active);
    // Goes to the cell when the way there exists.
    const auto goTo = [this, &target](int32_t code, int32_t cellX, int32_t cellY) {
        target.CellX = cellX;
        target.CellY = cellY;
        FHoverCost = PathCostTo(cellX, cellY);
        target.Code = FHoverCost >= 0 ? code : tcBlocked;
        return target;
    };
    // Keeps the cell under the mouse and sets no hover cost.
    const auto blocked = [&target](int32_t code) {
        target.Code = code;
        return target;
    };

    // Empty ground and objects of any other kind are plain move targets.
    if (!hit || (hit->Kind != okGroup && hit->Kind != okCity && hit->Kind != okBuilding))
        return goTo(tcMove, target.CellX, target.CellY);

    if (hit->Kind == okGroup) {
        auto* other = static_cast<TGroup*>(hit);
        if (IsOwnGroup(other)) {
            // A full merge or a second hero forbids the merge outright; any other answer from
            // CanMerge walks onto the other group's cell.
            switch (active->CanMerge(*other)) {
            case gjFull:
                return blocked(tcTooManyUnits);
            case gjSecondHero:
                return blocked(tcTwoHeroes);
            default:
                return goTo(tcMerge, other->TMapObject::CellX(), other->TMapObject::CellY());
            }
        }
        // Talking wins over attacking, so an enemy group with such a conversation is talked to.
        const bool talk =
            other->HasUnitConversation(FScenario->CurrentPlayerIndex, TalkConversationKind);
        // A non-enemy group with nothing to say gives tcNone.
        if (!talk && player->GetRelationToGroup(other) != reEnemy)
            return blocked(tcNone);
        // The group stops on a neighbouring approach cell rather than on the other group's own
        // cell; without one the target is blocked.
        int approachX = 0, approachY = 0;
        if (!FScenario->FindApproachCell(*other, *active, approachY, approachX))
            return blocked(tcBlocked);
        return goTo(talk ? tcTalk : tcAttack, approachX, approachY);
    }

    const auto* location = static_cast<const TLocation*>(hit);
    int32_t code = tcEnter;
    if (hit->Kind == okCity) {
        const auto* city = static_cast<const TCity*>(hit);
        // The selected city's own gate group cannot enter the city it is leaving.
        if (city == player->GetSelectedCity() && active == city->GateGroup.get())
            return blocked(tcEnterSelectedCity);
        // An enemy city without defenders is simply entered.
        if (player->GetRelationToCity(city) == reEnemy && city->HasDefenders())
            code = tcAttackCity;
    }
    // Cities and buildings are entered from their entry cell, which is found on the active group's
    // costs refreshed above.
    int entryX = 0, entryY = 0;
    if (!FScenario->FindLocationEntryCell(*location, *active, entryY, entryX))
        return blocked(tcBlocked);
    return goTo(code, entryX, entryY);
}

// Picks what a click would select when no group can move; it neither computes costs nor touches
// the hover state.
TMapTarget TMapWindow::ClassifyTargetNoGroup(int32_t x, int32_t y) const {
    TMapTarget target;
    const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr;
    const int32_t mapX = ViewX() + x, mapY = ViewY() + y;
    if (!player || mapX < 0 || mapY < 0 || mapX >= FScenario->Width * CellSize ||
        mapY >= FScenario->Height * CellSize)
        return target;
    ScreenToTile(x, y, target.CellX, target.CellY);
    const int index = FScenario->ObjectIndexAtPoint(mapX, mapY);
    target.Object = index >= 0 ? FScenario->Objects[index] : nullptr;
    if (!target.Object)
        return target;
    switch (target.Object->Kind) {
    case okGroup:
        target.Code = ntGroup;
        break;
    case okBuilding:
        target.Code = ntLocation;
        break;
    case okCity: {
        const auto* city = static_cast<const TCity*>(target.Object);
        // Entering needs the city to be already selected, to have no scripted entry, and to be
        // allowed by MayOpenCity; otherwise a click only selects it as a location.
        const bool enters = city == player->GetSelectedCity() && !city->HasScriptedEntry() &&
                            player->MayOpenCity(*city);
        target.Code = enters ? ntEnterCity : ntLocation;
        break;
    }
    default:
        break;
    }
    return target;
}

} // namespace Main
