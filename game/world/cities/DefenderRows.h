// The rules of a town's defender rows that hold for a row as it stands and for one a
// plan would leave, so that planning foresees exactly what moving units would do.
#pragma once

#include <span>
#include <vector>

namespace GameData {

class TUnit;

// Whether a defender row holding these places takes the unit (a TDefenderJoin answer).
int DefenderJoinAnswer(std::span<TUnit* const> row, const TUnit& unit);
// The units in the order the town keeps its other units.
std::vector<TUnit*> SortedAsOtherUnits(std::vector<TUnit*> units);

} // namespace GameData
