// A game started from its parameters and driven by the session's update tick, with no
// screen and no clock: the caller hands in the clock's seed.
#include "engine/core/Random.h"
#include "game/session/Session.h"
#include "game/world/data/LoadedGlobalData.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace GameData;
using GameSession::TGameParams;
using GameSession::TSession;

TGameParams AllLocal() {
    TGameParams params;
    params.Reset();
    for (GameSession::TPlayerParams& player : params.Players)
        player.Control = GameSession::pcLocal;
    return params;
}

// The states after StartGame: seeded as the mode says, then the first turn's start
// (player 0, a computer player) draws once and seeds the computer's state.
TEST(SessionStart, SeedsTheGeneratorsByModeAndChoosesTheViewer) {
    constexpr uint32_t ClockSeed = 0xBEEF;
    const struct {
        GameSession::TGameMode Mode;
        bool FromClock;
        bool AllSeeded;
        int Viewer; // -1 none
    } cases[] = {
        {GameSession::gmSingle, true, false, 1},
        {GameSession::gmNetwork, false, true, 1},
        {GameSession::gmNoLocalPlayer, true, false, -1},
        {GameSession::gmSpectator, false, true, 0},
    };
    TestSupport::TTestGameData data;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        TestSupport::TTinyWorld world;
        TScenario& scenario = *world.Scenario;
        scenario.Turn = 9;
        const Base::TRandomSeed untouched{0x1234, 0x5678};
        Base::SavedRandomSeed = untouched;
        TGameParams params;
        params.Reset();
        params.Mode = c.Mode;
        params.Players[1].Name = "Alda";
        TSession session(scenario);
        session.StartGame(params, ClockSeed);

        Base::TRandomSeed game{c.FromClock ? ClockSeed : 0, 0};
        Base::NextRandom(game);
        Base::TRandomSeed saved = untouched;
        if (c.AllSeeded) {
            saved = {0, 0};
            Base::NextRandom(saved);
        }
        Base::TRandomSeed computer{Base::NextRandom(game), 0};
        Base::NextRandom(computer);
        EXPECT_EQ(Base::RandomSeed.Low, game.Low);
        EXPECT_EQ(Base::RandomSeed.High, game.High);
        EXPECT_EQ(Base::AIRandomSeed.Low, computer.Low);
        EXPECT_EQ(Base::AIRandomSeed.High, computer.High);
        EXPECT_EQ(Base::SavedRandomSeed.Low, saved.Low);
        EXPECT_EQ(Base::SavedRandomSeed.High, saved.High);
        EXPECT_EQ(scenario.ViewingPlayer(), c.Viewer < 0 ? nullptr : &world.Player(c.Viewer));
        EXPECT_EQ(session.Mode(), c.Mode);
        EXPECT_EQ(scenario.Turn, 1);
        EXPECT_EQ(scenario.CurrentPlayer, &world.Player(0));
        EXPECT_EQ(world.Player(0).Type, ptComputer);
        EXPECT_EQ(world.Player(1).Type, ptLocal);
        EXPECT_EQ(world.Player(1).Name, "Alda");
        scenario.StopPlayerThreads();
    }
}

struct SessionTick : ::testing::Test {
    SessionTick() {
        for (int i = 0; i < Scenario().PlayerCount(); ++i)
            Scenario().Globals[size_t(i)] = 1;
        Session.StartGame(AllLocal(), 1);
    }
    TScenario& Scenario() const { return *World.Scenario; }
    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
    TSession Session{*World.Scenario};
};

TEST_F(SessionTick, ExecutesTheNextActionAndHandsTheDueWinnerToItsOwner) {
    TPlayer& red = World.Player(0);
    ASSERT_TRUE(red.HasPendingAction()) << "the first turn opens with its report";
    // Red has won once its report has run the end checks.
    Scenario().Globals[0] = 0;
    const GameSession::TTickOutcome outcome = Session.Update();
    EXPECT_FALSE(red.HasPendingAction());
    EXPECT_EQ(red.GetActionResult(), arDone);
    EXPECT_EQ(outcome.Winner, 0);
    EXPECT_FALSE(outcome.GameOver);
    EXPECT_EQ(Session.Update().Winner, -1) << "the winner is handed over once";
}

TEST_F(SessionTick, ALostConnectionEndsTheGameWithoutExecutingAnything) {
    TPlayer& red = World.Player(0);
    ASSERT_TRUE(red.HasPendingAction());
    for (const bool outOfStep : {false, true}) {
        Scenario().ConnectionLost = outOfStep ? 0 : 1;
        Scenario().OutOfStep = outOfStep ? 1 : 0;
        EXPECT_TRUE(Session.Update().GameOver);
        EXPECT_TRUE(red.HasPendingAction()) << "the report stays unexecuted";
    }
}

} // namespace
