// The game object with its screens playing games between computer players: made as the
// program makes it, started from a seed as a headless game is, and its rounds played
// with the application running the modal loops of its conversations.
#pragma once

#include "engine/app/DXApplication.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/scenario/FrameRace.h"
#include "platform/win32/Clock.h"
#include "tests/support/HeadlessGame.h"
#include "ui/game/Game.h"
#include "ui/screens/CityWindow.h"
#include "ui/screens/FightDialog.h"

#include <cstdint>
#include <memory>
#include <thread>

namespace TestSupport {

// Work on threads of their own that frames would race: the game object's update skips
// its frames meanwhile, and a driver waits for it instead of spinning.
using GameData::ThreadsAtWork;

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
// clock, which shows what a headless game of the seed is given.
inline void StartComputerGame(Main::TGame& game, Win32::TManualClock& clock,
                              const ClassLib::AnsiString& file, int level, uint32_t seed) {
    game.LoadScenario(file, level);
    clock.Set(ComputerGameClockSeed(seed));
    game.StartGame(ComputerPlayersParams());
}

// The campaign level likewise.
inline void StartComputerGame(Main::TGame& game, Win32::TManualClock& clock, int level,
                              uint32_t seed) {
    StartComputerGame(game, clock, Data2::GlobalData->LevelFiles[level - 1], level, seed);
}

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

} // namespace TestSupport
