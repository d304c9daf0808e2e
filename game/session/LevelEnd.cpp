#include "game/session/LevelEnd.h"

#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"

namespace GameSession {

using namespace GameData;

TLevelCarry CarryFromWonLevel(TScenario& won, int32_t level, TTransfer& transfer) {
    transfer.Clear();
    transfer.TakePlayerUnits(won, CampaignPlayer);
    TLevelCarry carry;
    if (const TPlayer* player = won.PlayerAt(CampaignPlayer)) {
        carry.Gold = level == 1 ? 0 : player->Gold;
        carry.MetPrototypes = player->MetPrototypes;
    }
    return carry;
}

void CarryIntoLevel(TScenario& next, const TLevelCarry& carry) {
    if (TPlayer* player = next.PlayerAt(CampaignPlayer)) {
        player->Gold += carry.Gold;
        player->MetPrototypes = carry.MetPrototypes;
    }
}

TGameParams NextLevelParams(const TScenario& next) {
    TGameParams params;
    params.Reset();
    for (int i = 0; i < next.PlayerCount() && size_t(i) < params.Players.size(); ++i)
        params.Players[size_t(i)].Name = next.Players[i]->Name;
    return params;
}

} // namespace GameSession
