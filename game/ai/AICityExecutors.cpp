// The computer player's towns: bringing its units out of towns, marching into one,
// emptying the gate and filling the defender rows, all by posted town actions.
#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/cities/DefenderRows.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace AIHandler {

using namespace GameData;

namespace {

constexpr int MaxCityWalks = TAIHandler::MaxSpottedRetries;

// The place of a unit in its town; -1 when it stands in none of them.
int PlaceOf(const TCity& city, const TUnit& unit) {
    if (std::find(city.DefenderSlots.begin(), city.DefenderSlots.end(), &unit) !=
        city.DefenderSlots.end())
        return cpDefenders;
    if (city.OtherUnits.IndexOf(const_cast<TUnit*>(&unit)) >= 0)
        return cpOtherUnits;
    if (city.Civilians.IndexOf(const_cast<TUnit*>(&unit)) >= 0)
        return cpCivilians;
    return -1;
}

// Row by row, up to a row's three of the player's units, the last of the town's order
// first; place answers whether the unit went into the row.
template <class TPlace>
void FillDefenderRows(const std::vector<TUnit*>& candidates, int rowCount, const TPlayer& player,
                      const TPlace& place) {
    std::vector<const TUnit*> placed;
    for (int row = 0; row < rowCount; ++row) {
        int inRow = 0;
        for (auto it = candidates.rbegin(); it != candidates.rend() && inRow < DefenderRowSize;
             ++it) {
            const TUnit* unit = *it;
            if (std::find(placed.begin(), placed.end(), unit) != placed.end() ||
                unit->GetPlayer() != &player || !place(row, *unit))
                continue;
            placed.push_back(unit);
            ++inRow;
        }
    }
}

// The defender places a reshuffle by the player would leave: every defender out among
// the other units (the last place first), then the rows filled afresh. None when it
// cannot be foreseen: a defender the player may not move would stay where it is.
std::optional<std::vector<TUnit*>> ReshuffledDefenders(const TCity& city, const TPlayer& player) {
    if (city.DefenderSlots.size() != size_t(std::max(city.RowCount, 0)) * DefenderRowSize)
        return std::nullopt;
    std::vector<TUnit*> others(city.OtherUnits.Items(),
                               city.OtherUnits.Items() + city.OtherUnits.Count());
    for (auto it = city.DefenderSlots.rbegin(); it != city.DefenderSlots.rend(); ++it) {
        if (!*it)
            continue;
        if ((*it)->GetPlayer() != &player)
            return std::nullopt;
        others.push_back(*it);
    }
    std::vector<TUnit*> places(city.DefenderSlots.size(), nullptr);
    FillDefenderRows(SortedAsOtherUnits(std::move(others)), city.RowCount, player,
                     [&places](int row, const TUnit& unit) {
                         const std::span<TUnit*> slots =
                             std::span(places).subspan(size_t(row) * DefenderRowSize,
                                                       DefenderRowSize);
                         if (DefenderJoinAnswer(slots, unit) != djAllowed)
                             return false;
                         *std::find(slots.begin(), slots.end(), nullptr) =
                             const_cast<TUnit*>(&unit);
                         return true;
                     });
    return places;
}

} // namespace

void TAIHandler::GatherUnitsFromCities(const TAIVirtualUnitList& units, const TCity* ignored, int x,
                                       int y) {
    PostSelect(nullptr);
    for (int i = 0; i < units.Count(); ++i) {
        CheckStop();
        TAIUnit* first = units[i];
        TCity* city = first->IsAlive() ? first->GetCity() : nullptr;
        if (!city || city == ignored)
            continue;
        if (PostEnterCity(*city) != arDone)
            continue;
        // Into the gate group, this unit first and then its fellows in the same town,
        // as long as there is room; civilians stay.
        for (int j = i; j < units.Count() && city->GateGroup->UnitCount() < MaxGroupUnits; ++j) {
            TAIUnit* unit = units[j];
            if (!unit->IsAlive() || unit->GetCity() != city)
                continue;
            const int place = PlaceOf(*city, *unit->GetUnit());
            if (place == cpDefenders || place == cpOtherUnits)
                PostMoveCityUnit(place, *unit->GetUnit(), cpGateGroup, 0);
        }
        PostLeaveCity();
        if (Player.GetActiveGroup()) {
            int exitX = -1;
            int exitY = -1;
            city->NearestExitCell(x, y, exitX, exitY);
            if (exitX >= 0) {
                Scenario.FloodFillCostsFromCells(city->ExitArea.Cells, *Player.GetActiveGroup());
                if (Scenario.FindNearestReachableCell(exitX, exitY))
                    RepeatWhileSpotted([&] { return MoveToCell(exitX, exitY, 1, 0, false); });
            }
        }
        PostSelect(nullptr);
    }
    PostSelect(nullptr);
}

void TAIHandler::EmptyGateGroup(const TCity& city) {
    for (int slot = MaxGroupUnits - 1; slot >= 0; --slot)
        if (const TUnit* unit = city.GateGroup->UnitAt(slot))
            PostMoveCityUnit(cpGateGroup, *unit, cpOtherUnits, 0);
}

void TAIHandler::GarrisonCity(const TCity& city) {
    // A reshuffle that would give the rows they hold sends nothing to the peers.
    if (const auto rows = ReshuffledDefenders(city, Player); rows && *rows == city.DefenderSlots)
        return;
    for (int place = int(city.DefenderSlots.size()) - 1; place >= 0; --place)
        if (const TUnit* unit = city.DefenderSlots[size_t(place)])
            PostMoveCityUnit(cpDefenders, *unit, cpOtherUnits, 0);
    // The town's own order, read without changing it: each peer replays only the moves.
    FillDefenderRows(city.SortedOtherUnits(), city.RowCount, Player,
                     [&](int row, const TUnit& unit) {
                         // Only moves the town took count towards the row.
                         return city.CanAddDefender(row, unit) == djAllowed &&
                                PostMoveCityUnit(cpOtherUnits, unit, cpDefenders, row) == arDone;
                     });
}

void TAIHandler::MoveIntoCity(const TCity& city, TAITask& task) {
    if (TGroup* own = Player.GetSelectedGroup(); own && own->CampState == csPitched)
        PostBreakCamp(*own);
    for (int walk = 0; walk < MaxCityWalks; ++walk) {
        CheckStop();
        const TGroup* before = Player.GetSelectedGroup();
        const int fromX = before ? before->TMapObject::CellX() : -1;
        const int fromY = before ? before->TMapObject::CellY() : -1;
        const int32_t result = MoveIntoLocation(city, 10, 1);
        if (Scenario.InCity) {
            EmptyGateGroup(city);
            if (city.GetOwner() == &Player)
                GarrisonCity(city);
            PostLeaveCity();
            return;
        }
        TGroup* own = Player.GetSelectedGroup();
        if (!own)
            return;
        if (result == arCannotGoThere) {
            const TUnit* blocker =
                FindWeakestEnemyNear(own->TMapObject::CellX(), own->TMapObject::CellY(), 4);
            if (!blocker || !EngageGroup(task.Units, *blocker->GetGroup(), task))
                return;
            continue;
        }
        if (result != arSpotted)
            return;
        const int count = Player.SightingCount();
        bool first = true;
        for (int i = 0; i < count && i < Player.SightingCount(); ++i) {
            const TSighting sighting = Player.GetSighting(i);
            if (sighting.Kind != skUnitSpotted)
                continue;
            const TUnit* unit = Scenario.Units.FindByID(sighting.UnitID);
            TGroup* foe = unit ? unit->GetGroup() : nullptr;
            if (!foe || Player.GetRelation(foe->GetOwner()) != 1)
                continue;
            bool engaged = false;
            if (Decide(task.Priority, 75) &&
                own->ExpectedDamageToByActive(*foe) > foe->ExpectedCounterDamageToByActive(*own)) {
                EngageGroup(task.Units, *foe, task);
                engaged = true;
            }
            if (!engaged && first && count - i < 4 && (foe = Scenario.FindGroupByID(foe->ID)))
                CastPair16(*own, *foe);
            if (!(own = Player.GetSelectedGroup()))
                return;
            if (first && own->LowestActionPoints() < 15)
                CastSpell4(*own, *own);
            if (!(own = Player.GetSelectedGroup()))
                return;
            first = false;
        }
        ProcessSightings();
        if (!(own = Player.GetSelectedGroup()))
            return;
        if (own->TMapObject::CellX() == fromX && own->TMapObject::CellY() == fromY)
            return;
    }
}

int32_t TAIHandler::ExecuteCity(TAITask& task) {
    if (task.Units.Count() == 0)
        return 0;
    TCity* city = task.Target().GetCity();
    if (!city)
        return 0;
    const uint32_t cityID = city->ID;
    GatherUnitsFromCities(task.Units, city, city->CellX(), city->CellY());
    TAIVirtualUnitList pool;
    LiveUnitsInGroups(task, pool);
    ForEachRunGroup(pool, [&](TGroup&, TAIVirtualUnitList&) {
        EngageWeakNeighbours(task);
        const TCity* town = Scenario.FindCityByID(cityID);
        if (town && Player.GetSelectedGroup())
            MoveIntoCity(*town, task);
        return true;
    });
    const TCity* town = Scenario.FindCityByID(cityID);
    if (town && town->GetOwner() == &Player) {
        PostSelect(nullptr);
        if (PostEnterCity(*town) == arDone) {
            GarrisonCity(*town);
            PostLeaveCity();
        }
    }
    return 0;
}

} // namespace AIHandler
