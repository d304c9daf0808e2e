/*
 * Plays a session's fights without a screen. StartGroupFight or StartCityFight records the two
 * sides; Run takes them, clears them and hands them to RunBackgroundFight with this object as its
 * waits, so every round runs on the calling thread. Each wait comes back to WaitFor, which loops:
 * it checks whether to give up, then whether ready holds, then calls the session's Waiting hook,
 * reads a peer's answer where this machine must, and executes the session's next action. When
 * nothing executes, it waits briefly on the computer side's decision or sleeps for a peer.
 * AssignAutomatically lets the computer choose for a person's side.
 */
#include "game/session/fight/HeadlessFights.h"

#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/players/PeerAnswers.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <chrono>
#include <thread>

namespace GameSession {

using namespace GameData;

namespace {

// A decision under way wakes the wait as it ends; a peer's answer is polled for.
constexpr std::chrono::milliseconds DecisionWait{5};
constexpr std::chrono::milliseconds PeerWait{1};

} // namespace

THeadlessFights::THeadlessFights(TSession& session) : FSession(session), FFight(session.Fight()) {}

void THeadlessFights::StartGroupFight(TGroup* attacker, TGroup* defender) {
    FAttacker = attacker;
    FDefender = defender;
    FTown = nullptr;
}

void THeadlessFights::StartCityFight(TGroup* attacker, TCity* town, int row) {
    // The defender group for the row is loaded before its pointer is taken, since the pointer
    // comes from the city's DefenderGroup.
    town->LoadDefenderGroup(row);
    FAttacker = attacker;
    FDefender = town->DefenderGroup.get();
    FTown = town;
}

void THeadlessFights::Run() {
    TGroup* const attacker = FAttacker;
    TGroup* const defender = FDefender;
    TCity* const town = FTown;
    // The recorded sides are cleared before the checks, so a refused Run still drops them and
    // never replays a stale fight.
    FAttacker = FDefender = nullptr;
    FTown = nullptr;
    // A second fight is refused while one is running.
    if (!attacker || !defender || FFight.Running())
        return;
    const auto alive = [this] { return !FSession.Closed(); };
    RunBackgroundFight(FFight, FSession.Scenario(), attacker, defender, town, *this, alive);
    // Close is told whether the session is still open when the fight ends.
    FFight.Close(alive());
}

void THeadlessFights::RunBackgroundGroupFight(TGroup* attacker, TGroup* defender) {
    StartGroupFight(attacker, defender);
    Run();
}

void THeadlessFights::RunBackgroundCityFight(TGroup* attacker, TCity* town, int row) {
    StartCityFight(attacker, town, row);
    Run();
}

bool THeadlessFights::SetSideCommands(uint32_t answer, const uint32_t* commands) {
    return FFight.SetSideCommands(answer, commands);
}

void THeadlessFights::AssignAutomatically() {
    if (!FFight.AwaitsSideCommands())
        return;
    const bool attackers = FFight.Phase == fpAttackerCommands;
    // Only a person's side has its choice made by the computer; other choosers are left to answer
    // for themselves.
    if (FFight.ChooserOf(attackers, false) == TSideChooser::Person)
        FFight.StepComputerChoice(attackers);
}

bool THeadlessFights::GivenUp() const {
    const TScenario& scenario = FSession.Scenario();
    return FSession.Closed() || scenario.ConnectionLost || scenario.OutOfStep;
}

void THeadlessFights::ReadPeers() {
    // Where the player on turn is remote, its replay reads the peers' answers.
    const TScenario& scenario = FSession.Scenario();
    // Nothing is read when the game is not networked, no commands are awaited, no player is on
    // turn, or the player on turn is remote.
    if (!scenario.IsNetworked() || !FFight.AwaitsSideCommands() || !scenario.CurrentPlayer ||
        scenario.CurrentPlayer->Type == ptRemote)
        return;
    const bool attackers = FFight.Phase == fpAttackerCommands;
    if (FFight.ChooserOf(attackers, false) == TSideChooser::Peer)
        ReadPeerAnswer(FSession.Scenario(), FFight.AwaitedSideOwner());
}

bool THeadlessFights::WaitFor(const std::function<bool()>& ready) {
    for (;;) {
        if (GivenUp())
            return false;
        if (ready())
            return true;
        if (FSession.Waiting)
            FSession.Waiting();
        ReadPeers();
        const TPlayer* onTurn = FSession.Scenario().CurrentPlayer;
        // This records whether an action was pending before execution, so a refused action can be
        // told apart from an idle loop.
        const bool posted = onTurn && onTurn->HasPendingAction();
        if (FSession.ExecuteAction())
            continue;
        // A refused answer is no answer, and the side may still give one.
        if (posted && !onTurn->HasPendingAction())
            continue;
        // Nothing executed: only a computer side's decision, made or under way, or a
        // peer can still answer.
        if (!FFight.Battle.HasAIThread() && !FSession.Scenario().IsNetworked())
            return false;
        // Each wait is bounded, 5 ms on a running decision or 1 ms of sleep, so the give-up and
        // ready checks run again soon.
        if (FFight.Battle.IsAIThreadRunning())
            FFight.Battle.AwaitDecision(DecisionWait);
        else
            std::this_thread::sleep_for(PeerWait);
    }
}

} // namespace GameSession
