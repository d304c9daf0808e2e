/*
 * Carries the campaign player's units, gold and met creatures from a won level into the next,
 * reads campaign levels by number and decides how a finished scenario ends. The same transfer
 * object is filled by CarryFromWonLevel, which EndScenario calls for a win, and is emptied into a
 * level by TransferIntoLevel. The carried gold is added to what the next level already gives.
 */
#include "game/session/LevelEnd.h"

#include "game/session/GameLog.h"
#include "game/session/GameServices.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"
#include "platform/classlib/Exception.h"

#include <algorithm>

namespace GameSession {

using namespace GameData;

TLevelCarry CarryFromWonLevel(TScenario& won, int32_t level, TTransfer& transfer) {
    transfer.Clear();
    transfer.TakePlayerUnits(won, CampaignPlayer);
    TLevelCarry carry;
    if (const TPlayer* player = won.PlayerAt(CampaignPlayer)) {
        // The first level's gold stays behind: winning level 1 with 500 gold carries 0, and
        // winning level 2 with 500 carries 500.
        carry.Gold = level == 1 ? 0 : player->Gold;
        carry.MetPrototypes = player->MetPrototypes;
    }
    return carry;
}

void CarryIntoLevel(TScenario& next, const TLevelCarry& carry) {
    if (TPlayer* player = next.PlayerAt(CampaignPlayer)) {
        // Added rather than assigned, so the next level keeps its own starting gold.
        player->Gold += carry.Gold;
        player->MetPrototypes = carry.MetPrototypes;
    }
}

TGameParams NextLevelParams(const TScenario& next) {
    TGameParams params;
    params.Reset();
    // Stops at the smaller of the scenario's player count and the five parameter slots.
    for (int i = 0; i < next.PlayerCount() && size_t(i) < params.Players.size(); ++i)
        params.Players[size_t(i)].Name = next.Players[i]->Name;
    return params;
}

std::unique_ptr<TScenario> ReadCampaignLevel(int32_t level, const TScenario& services) {
    if (!Data2::GlobalData || level < 1 || level > Data2::GlobalData->LevelCount)
        throw ClassLib::Exception(ClassLib::Format("The campaign has no level %d.", int(level)));
    // Levels are numbered from 1, so level 3 reads LevelFiles[2].
    return ReadScenarioFile(Data2::GlobalData->LevelFiles[level - 1], services);
}

bool LevelTakesTransfer(int32_t level) {
    return level > 2;
}

void TransferIntoLevel(TScenario& next, TTransfer& transfer, const TTransferChoice& choose) {
    transfer.TakeWaitingUnits(next);
    transfer.PreselectRequiredUnits(next);
    if (choose)
        choose(next, transfer);
    try {
        // A placement failure is logged rather than raised, so the level still starts, without
        // those units.
        transfer.PlaceTransferredUnits(next, CampaignPlayer);
    } catch (const ClassLib::Exception& error) {
        LogProblem(ClassLib::Format("The units carried over could not be placed: %s",
                                    error.Message.c_str()));
    }
}

namespace {

constexpr int32_t VideoAfterFirstLevel = 0;
constexpr int32_t VideoAfterLastLevel = 1;

} // namespace

TScenarioEnding EndScenario(TScenario& finished, TGameMode mode, int32_t winner, int32_t level,
                            int32_t levelCount, TTransfer& transfer) {
    TScenarioEnding ending;
    if (mode == gmNetwork)
        return ending;
    if (winner != CampaignPlayer) {
        ending.Kind = TEndingKind::Defeat;
        // Bits 8 to 15 of the kept value pick the video, clamped to the valid range; a kept value
        // of 0x0312 gives video 3.
        ending.DefeatVideo = std::clamp(int32_t((finished.KeptValue >> 8) & 0xFF), 0,
                                        int32_t(Data2::InterludeVideoCount - 1));
        return ending;
    }
    ending.Carry = CarryFromWonLevel(finished, level, transfer);
    if (level >= levelCount) {
        ending.Kind = TEndingKind::CampaignDone;
        ending.EndingVideo = VideoAfterLastLevel;
    } else {
        ending.Kind = TEndingKind::NextLevel;
        ending.EndingVideo = level == 1 ? VideoAfterFirstLevel : -1;
    }
    return ending;
}

} // namespace GameSession
