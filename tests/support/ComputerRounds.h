// Games of a campaign level between computer players only, on the generated data (see
// GeneratedData.h): the game object as the program makes it for them, started from a
// seed, and its rounds played so that every run sees the same frames.
#pragma once

#include "engine/app/DXApplication.h"
#include "engine/core/Random.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/FrameRace.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/Clock.h"
#include "ui/game/Game.h"
#include "ui/screens/CityWindow.h"
#include "ui/screens/FightDialog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace TestSupport {

// The game object with the fight and town screens the computer players use; without
// the briefing, which would wait for a reader.
inline std::unique_ptr<Main::TGame> MakeComputerGame(DXWin::TDXWindowSystem& windows) {
    auto game = std::make_unique<Main::TGame>(&windows);
    game->Screens.ScenarioBook = nullptr;
    game->FightDialog = std::make_unique<Main::TFightDialog>(&windows, *game);
    game->TownWindow = std::make_unique<Main::TCityWindow>(&windows, *game);
    return game;
}

// A scenario of the archive started as the given level with every player a computer
// player, from the random states a program starts with; the game seeds itself from the
// clock, which shows 1000 + seed.
inline void StartComputerGame(Main::TGame& game, Win32::TManualClock& clock,
                              const ClassLib::AnsiString& file, int level, uint32_t seed) {
    game.LoadScenario(file, level);
    Main::TGameParams params;
    params.Reset();
    params.Mode = Main::gmNoLocalPlayer;
    for (auto& each : params.Players)
        each.Control = Main::pcComputer;
    Base::InitRandomStates();
    clock.Set(1000 + seed);
    game.StartGame(params);
}

// The campaign level likewise.
inline void StartComputerGame(Main::TGame& game, Win32::TManualClock& clock, int level,
                              uint32_t seed) {
    StartComputerGame(game, clock, Data2::GlobalData->LevelFiles[level - 1], level, seed);
}

// Work on threads of their own that frames would race; the game's update skips its
// frames meanwhile, and the rounds wait for it instead of spinning.
using GameData::ThreadsAtWork;

// The fight's computer chooses a side's commands on a thread of its own: frames passing
// meanwhile would fall differently in every run.
inline void AwaitFightDecision(const Main::TGame& game) {
    const auto* fight = dynamic_cast<const Main::TFightDialog*>(game.FightDialog.get());
    while (fight && fight->Battle.IsAIThreadRunning())
        std::this_thread::yield();
}

// Conversations play in modal loops even when nobody watches, their pages answered by
// the computer player on turn: while this lives, the application runs those loops as
// the program's does, on the manual clock. Nothing thinks meanwhile: the player on turn
// waits for the conversation's end.
class TModalLoops {
public:
    explicit TModalLoops(std::unique_ptr<Main::TGame>& game) {
        DXApp::TDXApplication& application = *DXApp::Application;
        application.SetTicksPerSecond(ProgramTicksPerSecond);
        application.OnUpdate = [&game] {
            game->Update();
            if (DXWin::TDXWindowSystem* windows = game->WindowSystem())
                windows->Tick();
        };
        application.Active = true;
    }
    ~TModalLoops() {
        DXApp::Application->Active = false;
        DXApp::Application->OnUpdate = nullptr;
    }
    TModalLoops(const TModalLoops&) = delete;
    TModalLoops& operator=(const TModalLoops&) = delete;

private:
    static constexpr uint32_t ProgramTicksPerSecond = 100;
};

struct TRoundsPlayed {
    int Rounds = 0;       // rounds ended
    int EndedInRound = 0; // the round in which the level was decided; 0 when it went on
    int Winner = -1;
    // A player's turn that did not end within the limit: it was stopped there.
    bool Hang = false;
    int HangingPlayer = -1;
};

class TComputerRounds {
public:
    // As a round's last end of turn is about to run: every worker has finished, and
    // the next round has not begun.
    std::function<void(GameData::TScenario& scenario, int round)> OnRoundEnd;
    // Once the level is decided and its players have stopped: the game does not close
    // it, the caller does.
    std::function<void(GameData::TScenario& scenario, int winner)> OnLevelEnd;
    // After each step; may replace the game object (a game saved and loaded).
    std::function<void(std::unique_ptr<Main::TGame>& game)> AfterStep;
    std::chrono::steady_clock::duration TurnLimit = std::chrono::seconds(60);

    // Until `rounds` rounds have ended, the level is decided or a turn hangs.
    TRoundsPlayed Play(std::unique_ptr<Main::TGame>& game, int rounds) {
        const TModalLoops loops(game);
        return PlayRounds(game, rounds);
    }

private:
    TRoundsPlayed PlayRounds(std::unique_ptr<Main::TGame>& game, int rounds) {
        TRoundsPlayed played;
        // Hooks of an earlier play would count into its own, gone record.
        game->ActionDue = nullptr;
        int turnPlayer = -1, turnRound = -1;
        auto turnStart = std::chrono::steady_clock::now();
        while (played.Rounds < rounds && game->Scenario) {
            // A game loaded in place of the last one has no hooks yet. Its address tells
            // nothing: it may be the one the last game freed.
            if (!game->ActionDue)
                Watch(*game, played);
            const bool working = ThreadsAtWork(*game->Scenario);
            if (played.Winner >= 0 && !working) {
                // The player whose action decided the level has thought on to its next
                // action and waits for it: nothing moves any more.
                if (OnLevelEnd)
                    OnLevelEnd(*game->Scenario, played.Winner);
                break;
            }
            // Frames pass only while an action waits or runs: the game then sees as
            // many frames in every run.
            if (working)
                std::this_thread::yield();
            else
                game->Update();
            if (AfterStep)
                AfterStep(game);
            if (!game->Scenario)
                break;
            const GameData::TScenario& now = *game->Scenario;
            if (now.CurrentPlayerIndex != turnPlayer || now.Turn != turnRound) {
                turnPlayer = now.CurrentPlayerIndex;
                turnRound = now.Turn;
                turnStart = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - turnStart > TurnLimit) {
                played.Hang = true;
                played.HangingPlayer = turnPlayer;
                now.CurrentPlayer->StopThread();
                break;
            }
        }
        return played;
    }

    void Watch(Main::TGame& game, TRoundsPlayed& played) {
        game.ActionDue = [this, &game, &played](const GameData::TPlayer&,
                                                const GameData::TPlayerAction& action) {
            GameData::TScenario& scenario = *game.Scenario;
            if (action.Code != GameData::acEndTurn ||
                scenario.CurrentPlayerIndex != scenario.PlayerCount() - 1)
                return;
            // The end of turn a loaded game executes for its save was counted before.
            if (scenario.Turn <= played.Rounds)
                return;
            played.Rounds = scenario.Turn;
            if (OnRoundEnd)
                OnRoundEnd(scenario, played.Rounds);
        };
        game.ActionExecuted = [this, &game, &played](const GameData::TPlayer&,
                                                     const GameData::TPlayerAction&) {
            const int winner = game.PendingWinner();
            if (winner < 0 || played.Winner >= 0)
                return;
            played.Winner = winner;
            played.EndedInRound = game.Scenario->Turn;
            // The level stays as it was decided: no next level, no menu.
            game.RequestScenarioEnd(-1);
        };
    }
};

} // namespace TestSupport
