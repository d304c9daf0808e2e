// Placeholders until the movement piece is built: each refuses loudly.
#include "game/ai/AIHandler.h"

#include <stdexcept>

namespace AIHandler {

using namespace GameData;

// Throws std::logic_error naming the method on every call, so no move is posted and no result code
// is returned.
int32_t TAIHandler::MoveToGroup(const GameData::TGroup& group, bool strict, uint8_t p7,
                                int32_t p5) {
    throw std::logic_error("MoveToGroup is not built yet");
}

int32_t TAIHandler::MoveIntoLocation(const GameData::TLocation& location, int32_t p5, uint8_t p7) {
    throw std::logic_error("MoveIntoLocation is not built yet");
}

// The two list checks throw as well, and ChooseJoinSet leaves set and pool as they were.
bool TAIHandler::AllInOneGroup(const TAIVirtualUnitList& units) const {
    throw std::logic_error("AllInOneGroup is not built yet");
}

bool TAIHandler::ChooseJoinSet(TAIVirtualUnitList& set, TAIVirtualUnitList& pool) const {
    throw std::logic_error("ChooseJoinSet is not built yet");
}

// GatherUnits and JoinGroups never yield a group pointer, null or not, because the throw comes
// first.
GameData::TGroup* TAIHandler::GatherUnits(const TAIVirtualUnitList& units) {
    throw std::logic_error("GatherUnits is not built yet");
}

GameData::TGroup* TAIHandler::JoinGroups(GameData::TGroup& target,
                                         const TAIVirtualUnitList& units) {
    throw std::logic_error("JoinGroups is not built yet");
}

// No danger grid is built here; every call throws.
void TAIHandler::BuildDangerGrid() {
    throw std::logic_error("BuildDangerGrid is not built yet");
}

} // namespace AIHandler
