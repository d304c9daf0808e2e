#include "game/session/Session.h"

#include "tests/support/TinyWorld.h"

#include <gtest/gtest.h>

namespace {

using GameSession::FindScenarioEnd;

// The world's three players with their script globals set: the scenario goes on.
struct TEndFixture : ::testing::Test {
    TEndFixture() {
        for (int i = 0; i < World.Scenario->PlayerCount(); ++i)
            World.Scenario->Globals[size_t(i)] = 1;
    }
    TestSupport::TTinyWorld World;
};

TEST_F(TEndFixture, TheHighestPlayerWhoseGlobalIsClearedWins) {
    EXPECT_EQ(FindScenarioEnd(*World.Scenario), -1);
    World.Scenario->Globals[0] = 0;
    EXPECT_EQ(FindScenarioEnd(*World.Scenario), 0);
    World.Scenario->Globals[2] = 0;
    EXPECT_EQ(FindScenarioEnd(*World.Scenario), 2);
}

} // namespace
