// The game on a campaign level of the generated data, as start-up leaves it: a 16-bit
// 800 x 600 display, the archives, main and global data, and the game object with the
// level started (its briefing and conversations left out, which would wait for a
// reader). Benchmarks of the screens measure their frames on it.
#pragma once

#include "game/world/scenario/Scenario.h"
#include "tests/support/GeneratedData.h"
#include "ui/game/Game.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Bench {

class TLevelGame : public TestSupport::TGeneratedData {
public:
    // programDir holds the generated data.
    TLevelGame(const char* programDir, int level) : TGeneratedData(programDir, level) {
        Main::Game = std::make_unique<Main::TGame>(&Windows);
        Main::Game->Init();
        Main::Game->Screens.ScenarioBook = nullptr;
        Main::Game->LoadScenario(Data2::GlobalData->LevelFiles[level - 1], level);
        Main::Game->Scenario->Conversations.Clear();
        GameSession::TGameParams params;
        params.Reset();
        Main::Game->StartGame(params);
    }
    ~TLevelGame() { Main::Game.reset(); }
    TLevelGame(const TLevelGame&) = delete;
    TLevelGame& operator=(const TLevelGame&) = delete;
};

// The reference the screens' frames are measured against: a memcpy of the 16-bit back
// buffer.
inline void MeasureBackBufferMemcpy(benchmark::State& state) {
    std::vector<uint8_t> source(size_t(TLevelGame::ScreenWidth * TLevelGame::ScreenHeight * 2),
                                0x5A);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace Bench
