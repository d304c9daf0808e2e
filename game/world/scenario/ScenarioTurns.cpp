// The order of turns and the hand-over of each player's actions to the executor.
#include "engine/app/DPFrame.h"
#include "engine/core/DXErrors.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace GameData {

void TScenario::BeginTurnOf(int index) {
    TPlayer* player = PlayerAt(index);
    if (!player)
        throw ClassLib::Exception(ClassLib::Format("No player at index %d.", index));
    CurrentPlayerIndex = static_cast<int16_t>(index);
    CurrentPlayer = player;
    TurnFirstAction = ActionCounter.load();
    player->BeginTurn();
}

void TScenario::SendToPeers(const void* data, uint32_t size) {
    if (!Network)
        return;
    try {
        Network->Send(LocalPlayerID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, data, size);
    } catch (const Base::EDirectPlayError&) {
        ConnectionLost = 1;
    }
}

bool TScenario::IsBusy() const {
    return (CurrentPlayer && CurrentPlayer->GetActionResult() == arPending) || IsBusyFlagSet();
}

TPlayerAction TScenario::TakeCurrentAction() {
    if (!CurrentPlayer)
        return {};
    const TPlayerAction action = CurrentPlayer->TakeAction();
    if (action.Code == acNone)
        return action;
    const int32_t refusal = ValidateAction(*this, action);
    if (refusal != 0) {
        // While a fight runs, a side's refused commands leave the result to the attack,
        // whose poster waits for the fight's end; outside one the sender is answered.
        if (action.Code != acFightCommands || InBattle == 0)
            CurrentPlayer->SetActionResult(refusal);
        return {};
    }
    return action;
}

} // namespace GameData
