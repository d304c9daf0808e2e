// A game played by its session alone, with no window system and no screens: the
// scenario read from the archive with the game's services, started from parameters and
// driven one update tick at a time. Golden runs and drivers play whole games on it.
#pragma once

#include "engine/core/Random.h"
#include "game/session/GameParams.h"
#include "game/session/GameServices.h"
#include "game/session/SavedGame.h"
#include "game/session/Session.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/FrameworkSounds.h"
#include "platform/classlib/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

class THeadlessGame {
public:
    THeadlessGame() : FServices(GameSession::MakeGameServices()) {
        GameData::InstallFrameworkSounds(*FServices);
    }
    ~THeadlessGame() { Close(); }
    THeadlessGame(const THeadlessGame&) = delete;
    THeadlessGame& operator=(const THeadlessGame&) = delete;

    // The running game closed; the file's scenario read in its place.
    void Load(const ClassLib::AnsiString& file) {
        Close();
        Scenario = GameSession::ReadScenarioFile(file, *FServices);
    }
    // Likewise a scenario's stored bytes, as a level built in memory gives them: a level
    // changed for a measurement plays without being written into the data. The files it
    // names beside itself (background, scenery) still come from the archive.
    void Load(const std::vector<uint8_t>& scenario) {
        Close();
        ClassLib::TMemoryStream stream(scenario);
        Scenario = GameData::LoadScenario(stream, FServices.get());
    }
    // The scenario held starts; its first turn begins.
    void Start(const GameSession::TGameParams& params, uint32_t clockSeed) {
        MakeSession();
        Session->StartGame(params, clockSeed);
    }
    // The running game written to the file as the game saves it, at that campaign level.
    void Save(const ClassLib::AnsiString& path, int32_t level) const {
        GameSession::TSaveDetails details;
        details.Level = level;
        GameSession::WriteSaveFile(path, *Scenario, details);
    }
    // The running game closed; the saved game read in its place plays on in the mode,
    // drawing from the save's random states.
    void LoadSave(const ClassLib::AnsiString& path, GameSession::TGameMode mode) {
        std::unique_ptr<GameSession::TLoadedGame> loaded =
            GameSession::ReadSaveFile(path, *FServices);
        Close();
        Scenario = std::move(loaded->Scenario);
        GameSession::RestoreRandomStates(*loaded);
        MakeSession();
        Session->PlayOn(mode);
    }
    GameSession::TTickOutcome Update() {
        return Session ? Session->Update() : GameSession::TTickOutcome{};
    }
    int32_t PendingWinner() const { return Session ? Session->PendingWinner() : -1; }
    void RequestScenarioEnd(int32_t winner) {
        if (Session)
            Session->RequestScenarioEnd(winner);
    }
    void Close() {
        if (Scenario)
            Scenario->StopPlayerThreads();
        Session.reset();
        Scenario.reset();
    }

    std::unique_ptr<GameData::TScenario> Scenario;
    std::unique_ptr<GameSession::TSession> Session;
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionDue;
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionExecuted;

private:
    void MakeSession() {
        Session = std::make_unique<GameSession::TSession>(*Scenario);
        Session->ActionDue = [this](const GameData::TPlayer& player,
                                    const GameData::TPlayerAction& action) {
            if (ActionDue)
                ActionDue(player, action);
        };
        Session->ActionExecuted = [this](const GameData::TPlayer& player,
                                         const GameData::TPlayerAction& action) {
            if (ActionExecuted)
                ActionExecuted(player, action);
        };
    }

    std::unique_ptr<GameData::TScenario> FServices;
};

// Every player a computer player, nobody's eyes on the map.
inline GameSession::TGameParams ComputerPlayersParams() {
    GameSession::TGameParams params;
    params.Reset();
    params.Mode = GameSession::gmNoLocalPlayer;
    for (auto& each : params.Players)
        each.Control = GameSession::pcComputer;
    return params;
}

// The seed a computer game is started from: a program's random states, and the clock
// seed a game of the given seed reads (the manual clock shows 1000 + seed).
inline uint32_t ComputerGameClockSeed(uint32_t seed) {
    Base::InitRandomStates();
    return 1000 + seed;
}

// A scenario of the archive started with every player a computer player.
inline void StartComputerGame(THeadlessGame& game, const ClassLib::AnsiString& file,
                              uint32_t seed) {
    game.Load(file);
    game.Start(ComputerPlayersParams(), ComputerGameClockSeed(seed));
}

// The campaign level likewise.
inline void StartComputerGame(THeadlessGame& game, int level, uint32_t seed) {
    StartComputerGame(game, Data2::GlobalData->LevelFiles[level - 1], seed);
}

} // namespace TestSupport
