// Runs a planner's call on a thread of its own, as the player's turn does, while the
// test's thread executes the actions it posts.
#pragma once

#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "tests/support/TinyWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace TestSupport {

template <class TCall>
auto OnWorker(TTestExecutor& executor, GameData::TPlayer& player, TCall call) {
    GameData::TScenario& scenario = executor.Scenario;
    scenario.CurrentPlayer = &player;
    scenario.CurrentPlayerIndex = scenario.IndexOfPlayer(&player);
    std::atomic<bool> done{false};
    decltype(call()) result{};
    std::thread worker([&] {
        result = call();
        done = true;
    });
    const bool ended = executor.RunUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(ended) << "the call never returned";
    return result;
}

} // namespace TestSupport
