/*
 * Orders the computer player's unit lists for recruiting. RankByDistance puts the nearest
 * candidates first by travel distance, and the three fitness rankings put the fittest candidates
 * first, each less a distance penalty. SortByRating only sorts by whatever Rating already holds,
 * lowest first. Each ranking writes every unit's Rating before sorting, and gives units that are
 * not candidates a fixed key far toward the end of the order.
 */
#include "game/ai/AIRanking.h"

#include "game/ai/AIHandler.h"
#include "game/ai/AITask.h"
#include "game/world/scenario/Scenario.h"

#include <functional>

namespace AIHandler {

namespace {

// Keys of units that may not be recruited: each ranking puts them last.
constexpr int32_t FarAway = 1000;
constexpr int32_t UnfitScout = -10000;
constexpr int32_t UnfitDefender = -1000;
constexpr int32_t UnfitBesieger = -10000;

int CompareAscending(const TAIUnit* a, const TAIUnit* b) {
    return a->Rating < b->Rating ? -1 : a->Rating > b->Rating ? 1 : 0;
}

int CompareDescending(const TAIUnit* a, const TAIUnit* b) {
    return CompareAscending(b, a);
}

// Fitness less an eighth of the way to the target, for candidates.
void RankByFitness(TAIVirtualUnitList& units, const TAITaskHeader& header, int32_t unfit,
                   int32_t (TAIUnit::*fitness)(const TAITaskHeader&)) {
    // Example: fitness 40 with a target 24 cells away gives 40 - 24/8 = 37. Integer division means
    // distances under 8 cost nothing.
    for (TAIUnit* unit : units)
        unit->Rating = unit->IsCandidate()
                           ? std::invoke(fitness, unit, header) - unit->TargetDistance(header) / 8
                           : unfit;
    units.Sort(CompareDescending);
}

} // namespace

void RankByDistance(TAIVirtualUnitList& units, int x, int y) {
    if (units.Count() == 0)
        return;
    // The handler is taken from the first unit and used for all of them. With no handler, every
    // unit gets FarAway, candidate or not.
    TAIHandler* handler = units[0]->Handler;
    for (TAIUnit* unit : units)
        unit->Rating = handler && unit->IsCandidate()
                           ? handler->TravelDistance(x, y, unit->CellX(), unit->CellY())
                           : FarAway;
    units.Sort(CompareAscending);
}

void RankByScouting(TAIVirtualUnitList& units, const TAITaskHeader& header) {
    RankByFitness(units, header, UnfitScout, &TAIUnit::ScoutFitness);
}

void RankByDefence(TAIVirtualUnitList& units, const TAITaskHeader& header) {
    RankByFitness(units, header, UnfitDefender, &TAIUnit::DefenceFitness);
}

void RankBySiege(TAIVirtualUnitList& units, const TAITaskHeader& header) {
    RankByFitness(units, header, UnfitBesieger, &TAIUnit::SiegeFitness);
}

// Sorts by the Rating values as they stand and recomputes nothing, so a ranking must have run
// first for the order to mean anything.
void SortByRating(TAIVirtualUnitList& units) {
    units.Sort(CompareAscending);
}

} // namespace AIHandler
