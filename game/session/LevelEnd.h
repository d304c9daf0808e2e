// What the campaign's player carries from a won level into the next one.
#pragma once

#include "engine/core/DynamicArray.h"
#include "game/session/GameParams.h"

#include <cstdint>

namespace GameData {
class TScenario;
class TTransfer;
} // namespace GameData

namespace GameSession {

// The campaign is won and lost by the player at index 1.
inline constexpr int32_t CampaignPlayer = 1;

struct TLevelCarry {
    int32_t Gold = 0;
    Data::TDynamicArray<uint32_t> MetPrototypes;
};

// The campaign's player's units go into the transfer (cleared first), its gold (none out
// of the first level, whose gold is its own) and the creatures it has met into the carry.
TLevelCarry CarryFromWonLevel(GameData::TScenario& won, int32_t level,
                              GameData::TTransfer& transfer);
// The next level's campaign player gets the gold on top of its own and the met creatures.
void CarryIntoLevel(GameData::TScenario& next, const TLevelCarry& carry);
// The next level starts as a single-player game of the campaign's player, every player
// keeping the name the level gives it.
TGameParams NextLevelParams(const GameData::TScenario& next);

} // namespace GameSession
