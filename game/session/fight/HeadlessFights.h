// The fights of a session without a fight screen: every fight, whoever takes part,
// runs the background fight's rounds at once, its waits kept going by the session's
// own executor, as the program's loop keeps them going under the screen.
#pragma once

#include "game/session/FightScreen.h"
#include "game/session/fight/BackgroundFight.h"
#include "game/session/fight/Fight.h"

namespace GameSession {

class TSession;

class THeadlessFights : public TFightScreen, private TFightWaits {
public:
    // Runs the session's fight.
    explicit THeadlessFights(TSession& session);

    void StartGroupFight(GameData::TGroup* attacker, GameData::TGroup* defender) override;
    void StartCityFight(GameData::TGroup* attacker, GameData::TCity* town, int row) override;
    void Run() override;
    void RunBackgroundGroupFight(GameData::TGroup* attacker, GameData::TGroup* defender) override;
    void RunBackgroundCityFight(GameData::TGroup* attacker, GameData::TCity* town,
                                int row) override;
    bool SetSideCommands(uint32_t answer, const uint32_t* commands) override;
    void AssignAutomatically() override;
    void PaintBackdrop() override {}
    bool Fighting() const override { return FFight.Running(); }
    bool AwaitsSideCommands() const override { return FFight.AwaitsSideCommands(); }
    uint8_t AwaitedSideOwner() const override { return FFight.AwaitedSideOwner(); }
    // The waits read the lost connection themselves.
    void Abandon() override {}

private:
    // Executes the session's actions until ready holds; given up when the game closes,
    // the connection is lost, or nothing is left that could answer (no computer side
    // deciding, no peer, nothing the owner posts while it waits).
    bool WaitFor(const std::function<bool()>& ready) override;
    bool GivenUp() const;
    // A peer's answer to the prompt, where this machine reads it itself.
    void ReadPeers();

    TSession& FSession;
    TFight& FFight;
    // The fight started and waiting for Run.
    GameData::TGroup* FAttacker = nullptr;
    GameData::TGroup* FDefender = nullptr;
    GameData::TCity* FTown = nullptr;
};

} // namespace GameSession
