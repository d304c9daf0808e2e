// The order of turns and the hand-over of each player's actions to the executor.
#include "game/world/players/ActionValidation.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

namespace GameData {

// An index with no player throws before any state changes. Otherwise the index and pointer are set
// before Link and the player begin their turns.
void TScenario::BeginTurnOf(int index) {
    TPlayer* player = PlayerAt(index);
    if (!player)
        throw ClassLib::Exception(ClassLib::Format("No player at index %d.", index));
    CurrentPlayerIndex = static_cast<int16_t>(index);
    CurrentPlayer = player;
    Link.BeginTurn();
    player->BeginTurn();
}

bool TScenario::IsBusy() const {
    return (CurrentPlayer && CurrentPlayer->GetActionResult() == arPending) || IsBusyFlagSet();
}

// An empty action is returned when there is no current player, when the player has no action, or
// when validation refuses it. The sender is written even for a refused action.
TPlayerAction TScenario::TakeCurrentAction(uint32_t* sender) {
    if (!CurrentPlayer)
        return {};
    uint32_t from = LocalSender;
    const TPlayerAction action = CurrentPlayer->TakeAction(&from);
    if (sender)
        *sender = from;
    if (action.Code == acNone)
        return action;
    const int32_t refusal = ValidateAction(*this, action, from);
    if (refusal != 0) {
        if (!Prompt().HoldsGame())
            CurrentPlayer->SetActionResult(refusal);
        return {};
    }
    return action;
}

// The stamp is the player's idle number, or the link's counter when there is no player; if neither
// is available, the previous prompt's stamp is kept.
void TScenario::PublishPrompt(TAnswerPrompt prompt) {
    const std::optional<uint32_t> taken =
        CurrentPlayer ? CurrentPlayer->NumberWhenIdle() : std::optional(Link.ActionCounter.load());
    prompt.Stamp = taken ? *taken : Prompt().Stamp;
    FPrompt.store(prompt.Pack());
}

} // namespace GameData
