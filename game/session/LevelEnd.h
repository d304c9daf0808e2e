// How a finished scenario ends, what the campaign's player carries from a won level
// into the next one, and how the next level is read and its carried units join it.
#pragma once

#include "engine/core/DynamicArray.h"
#include "game/session/GameParams.h"

#include <cstdint>
#include <functional>
#include <memory>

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

// The campaign's level (1 the first) read from its file with the services; raises "The
// campaign has no level N." when there is none.
std::unique_ptr<GameData::TScenario> ReadCampaignLevel(int32_t level,
                                                       const GameData::TScenario& services);
// Units are carried into a level from the third on: the second begins without the
// first's.
bool LevelTakesTransfer(int32_t level);
// Who picks the carried units that come along beyond the required ones.
using TTransferChoice = std::function<void(GameData::TScenario& next, GameData::TTransfer&)>;
// The carried units join the level about to start: the loose units the level hands over
// are added, those it requires chosen, `choose` (if any) picks among the others, and the
// chosen are placed on the campaign player's start area. Units that cannot be placed
// are left behind with a line in the log.
void TransferIntoLevel(GameData::TScenario& next, GameData::TTransfer& transfer,
                       const TTransferChoice& choose);

enum class TEndingKind : uint8_t {
    // A network game: back to the menu.
    Menu,
    // The campaign's player lost: the defeat video, then the menu.
    Defeat,
    // Won: the next level with what is carried into it.
    NextLevel,
    // The campaign's last level won: the ending video and the credits.
    CampaignDone,
};

struct TScenarioEnding {
    TEndingKind Kind = TEndingKind::Menu;
    // Defeat: which of the interlude videos, as the scenario's kept value says.
    int32_t DefeatVideo = 0;
    // Which of the ending videos plays before the next level or the credits; -1 none.
    int32_t EndingVideo = -1;
    // Won: the gold and met creatures the next level's campaign player gets.
    TLevelCarry Carry;
};

// The ending of the finished scenario at that level of the campaign for the winner's
// index; a won level's campaign player's units go into the transfer (cleared first).
TScenarioEnding EndScenario(GameData::TScenario& finished, TGameMode mode, int32_t winner,
                            int32_t level, int32_t levelCount, GameData::TTransfer& transfer);

} // namespace GameSession
