// Placeholders until the executors piece is built: each refuses loudly.
#include "game/ai/AIHandler.h"

#include <stdexcept>

namespace AIHandler {

using namespace GameData;

// Throws std::logic_error with the method's name before touching task or parent, so no int32_t
// action result ever comes back from here.
int32_t TAIHandler::ExecuteGoToCell(TAITask& task, TAITask* parent) {
    throw std::logic_error("ExecuteGoToCell is not built yet");
}

int32_t TAIHandler::ExecuteGuardArea(TAITask& task) {
    throw std::logic_error("ExecuteGuardArea is not built yet");
}

int32_t TAIHandler::ExecuteEscortUnit(TAITask& task) {
    throw std::logic_error("ExecuteEscortUnit is not built yet");
}

// ExecuteCity and ExecuteGoToUnit behave the same way: the task is not advanced and no move is
// posted.
int32_t TAIHandler::ExecuteCity(TAITask& task) {
    throw std::logic_error("ExecuteCity is not built yet");
}

int32_t TAIHandler::ExecuteGoToUnit(TAITask& task) {
    throw std::logic_error("ExecuteGoToUnit is not built yet");
}

// GatherUnitsFromCities and the three city helpers below all throw at once, so no unit leaves a
// city, no gate group is emptied and no garrison is set.
void TAIHandler::GatherUnitsFromCities(const TAIVirtualUnitList& units,
                                       const GameData::TCity* ignored, int x, int y) {
    throw std::logic_error("GatherUnitsFromCities is not built yet");
}

void TAIHandler::EmptyGateGroup(const GameData::TCity& city) {
    throw std::logic_error("EmptyGateGroup is not built yet");
}

void TAIHandler::GarrisonCity(const GameData::TCity& city) {
    throw std::logic_error("GarrisonCity is not built yet");
}

void TAIHandler::MoveIntoCity(const GameData::TCity& city, TAITask& task) {
    throw std::logic_error("MoveIntoCity is not built yet");
}

} // namespace AIHandler
