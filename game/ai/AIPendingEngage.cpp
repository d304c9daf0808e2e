// Placeholders until the engage piece is built: each refuses loudly.
#include "game/ai/AIHandler.h"

#include <stdexcept>

namespace AIHandler {

using namespace GameData;

// Throws std::logic_error naming the method on every call, before units, hostile or task are read,
// so no engagement is started or reported.
bool TAIHandler::EngageGroup(const TAIVirtualUnitList& units, GameData::TGroup& hostile,
                             TAITask& task) {
    throw std::logic_error("EngageGroup is not built yet");
}

bool TAIHandler::IsWithinRadius(int x1, int y1, int x2, int y2, int r) {
    throw std::logic_error("IsWithinRadius is not built yet");
}

// The two finders below never return a unit pointer, null or not: each call throws at once.
GameData::TUnit* TAIHandler::FindWeakestEnemyNear(int x, int y, int r) const {
    throw std::logic_error("FindWeakestEnemyNear is not built yet");
}

GameData::TUnit* TAIHandler::FindBestPreyNear(const TAIUnit& unit, int r) const {
    throw std::logic_error("FindBestPreyNear is not built yet");
}

bool TAIHandler::CanApproachGroup(const GameData::TGroup& target) const {
    throw std::logic_error("CanApproachGroup is not built yet");
}

// MoveToCampCell and ReachableCellTowards also throw; x and y are left as passed.
bool TAIHandler::MoveToCampCell(int x, int y, int r) {
    throw std::logic_error("MoveToCampCell is not built yet");
}

bool TAIHandler::ReachableCellTowards(const GameData::TGroup& group, int& x, int& y) const {
    throw std::logic_error("ReachableCellTowards is not built yet");
}

} // namespace AIHandler
