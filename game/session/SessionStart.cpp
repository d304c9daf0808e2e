// The start of a game from its parameters and the update tick that drives it.
#include "engine/core/DepthScope.h"
#include "engine/core/Random.h"
#include "game/ai/AIHandler.h"
#include "game/session/FightScreen.h"
#include "game/session/NetworkEnd.h"
#include "game/session/Session.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

namespace GameSession {

using namespace GameData;

namespace {

// "Seed s": the state becomes s and takes one step.
void Seed(Base::TRandomSeed& state, uint32_t low) {
    state = {low, 0};
    Base::NextRandom(state);
}

// Every machine of a shared game draws the same numbers.
void SeedShared() {
    Seed(Base::RandomSeed, 0);
    Seed(Base::AIRandomSeed, 0);
    Seed(Base::SavedRandomSeed, 0);
}

} // namespace

void TSession::StartGame(const TGameParams& params, uint32_t clockSeed) {
    TScenario& scenario = FScenario;
    FMode = params.Mode;
    FStarted = true;
    scenario.ResetFog();
    scenario.CurrentPlayerIndex = 0;
    scenario.CurrentPlayer = scenario.PlayerAt(0);
    scenario.Turn = 1;
    scenario.Link.LocalPlayerID = uint32_t(params.LocalPlayerNumber);
    scenario.SetViewingPlayer(nullptr);
    for (int i = 0; i < scenario.PlayerCount() && size_t(i) < params.Players.size(); ++i) {
        TPlayer& player = *scenario.Players[i];
        player.Type = uint8_t(params.Players[size_t(i)].Control);
        player.Name = params.Players[size_t(i)].Name;
        scenario.Link.NetworkPlayers[size_t(i)] = params.Players[size_t(i)].NetworkPlayer;
        if (player.Type == ptLocal && !scenario.ViewingPlayer())
            scenario.SetViewingPlayer(&player);
    }

    switch (FMode) {
    case gmSingle:
        scenario.SetViewingPlayer(scenario.PlayerAt(1));
        Seed(Base::RandomSeed, clockSeed);
        break;
    case gmNetwork:
        SeedShared();
        break;
    case gmNoLocalPlayer:
        scenario.SetViewingPlayer(nullptr);
        Seed(Base::RandomSeed, clockSeed);
        break;
    case gmSpectator:
        scenario.SetViewingPlayer(scenario.PlayerAt(0));
        SeedShared();
        break;
    }

    // The campaign's level files carry no planner records.
    AIHandler::GiveUnitsToPlanners(scenario);
    {
        // The briefing's loop may close the game: the session outlives it.
        const Base::TDepthScope starting(FActionDepth);
        Screens().GameStarted();
    }
    if (!FClosed)
        StartTurn();
}

void TSession::PlayOn(TGameMode mode) {
    FMode = mode;
    FStarted = true;
}

void TSession::ChooseViewer(TPlayer& player) {
    if (!FStarted)
        return;
    const bool local = player.Type == ptLocal;
    if (FMode == gmNoLocalPlayer) {
        if (!local)
            FScenario.SetViewingPlayer(nullptr);
    } else if (FMode == gmSpectator || local) {
        // Hot seat: each local player looks through its own eyes on its turn.
        FScenario.SetViewingPlayer(&player);
    }
}

TTickOutcome TSession::Update() {
    TTickOutcome outcome;
    if (FClosed)
        return outcome;
    FScenario.Update();
    TPlayer* player = FScenario.PlayerAt(FScenario.CurrentPlayerIndex);
    if (!player)
        return outcome;
    if (player->Type == ptLocal)
        player->ClearSightings();
    Screens().BeforeAction(*player);
    player->ClearSpottedFlags();
    FScenario.WatchConnection();
    for (size_t left = FScenario.TakeDepartedSpectators().size(); left > 0; --left)
        Screens().ShowMessage(SpectatorLeftMessage);
    outcome = ExecuteNext();
    // A game closed under the action has nothing more to do here.
    if (outcome.GameOver || FClosed)
        return outcome;
    PostTurnReport();
    PostComputerAnswer();
    outcome.Winner = TakeDueWinner();
    return outcome;
}

TTickOutcome TSession::ExecuteNext() {
    TTickOutcome outcome;
    if (FClosed)
        return outcome;
    if (FScenario.ConnectionLost || FScenario.OutOfStep) {
        // A running fight holds the groups: it ends first, and the game is over at the
        // next tick, once the executor that started the fight has returned.
        if (FightRunner().Fighting()) {
            FightRunner().Abandon();
            return outcome;
        }
        // So does a conversation: its page closes unanswered.
        if (Talking()) {
            Screens().ClosePage();
            return outcome;
        }
        outcome.GameOver = true;
        return outcome;
    }
    ExecuteAction();
    return outcome;
}

} // namespace GameSession
