// Turns in list order, the one draw from the game's state per turn start, computer
// turns on worker threads and stopping a waiting worker.
#include "engine/core/Random.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/ThreadTermination.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace GameData;
using TestSupport::TTestExecutor;
using TestSupport::TTinyWorld;
using TestSupport::TTinyWorldOptions;

namespace {

// Ends its turn after noting the thread it runs on and the computer player's state.
class TRecordingPlanner : public TComputerPlayer {
public:
    // Keeps a reference to the player it drives.
    explicit TRecordingPlanner(TPlayer& player) : Player(player) {}
    void PlayTurn() override {
        ThreadID = std::this_thread::get_id();
        // Taken first thing in the turn, to compare with the seed the test derives from blue's
        // start.
        SeedAtStart = Base::AIRandomSeed;
        ++Turns;
        Player.PostAction(true, RawAction(acEndTurn));
        // Waits only until the end of turn is taken; returning then ends the worker.
        Player.WaitUntilActionTaken();
    }
    bool AddAIUnit(TUnit&) override { return true; }
    bool RemoveAIUnit(TUnit&, bool) override { return false; }
    TPlayer& Player;
    std::thread::id ThreadID;
    Base::TRandomSeed SeedAtStart;
    // The main thread reads these fields after blue's turn has ended.
    int Turns = 0;
};

// Posts an action and waits for a result that never comes.
class TWaitingPlanner : public TComputerPlayer {
public:
    explicit TWaitingPlanner(TPlayer& player) : Player(player) {}
    void PlayTurn() override {
        // Nothing executes this report while the planner waits, so WaitForAction can only end when
        // the thread is stopped.
        Player.PostAction(true, RawAction(acReport, arDone));
        // Raised before the wait so the test knows when to stop the thread; atomic because the
        // main thread polls it.
        Waiting = true;
        try {
            Player.WaitForAction();
        } catch (const EThreadTermination&) {
            Terminated = true;
            throw;
        }
    }
    bool AddAIUnit(TUnit&) override { return true; }
    bool RemoveAIUnit(TUnit&, bool) override { return false; }
    TPlayer& Player;
    std::atomic<bool> Waiting{false};
    std::atomic<bool> Terminated{false};
};

// Fails in its turn, before or after posting its end.
class TFailingPlanner : public TComputerPlayer {
public:
    explicit TFailingPlanner(TPlayer& player) : Player(player) {}
    void PlayTurn() override {
        Player.PostAction(true, RawAction(acReport, arDone));
        Player.WaitForAction();
        // AfterEnd chooses whether the planner throws before posting its end of turn or after that
        // end has been taken.
        if (AfterEnd) {
            Player.PostAction(true, RawAction(acEndTurn));
            Player.WaitUntilActionTaken();
        }
        throw ClassLib::Exception("The planner lost its way.");
    }
    bool AddAIUnit(TUnit&) override { return true; }
    bool RemoveAIUnit(TUnit&, bool) override { return false; }
    TPlayer& Player;
    bool AfterEnd = false;
};

template <typename Planner>
TTinyWorldOptions WithPlanner(Planner*& second) {
    TTinyWorldOptions options;
    // Every player gets a Planner. The one built while the scenario holds one player is stored
    // through the captured reference, so the caller's pointer must outlive the world's
    // construction.
    options.PlannerFactory = [&second](TPlayer& player) -> std::unique_ptr<TComputerPlayer> {
        auto planner = std::make_unique<Planner>(player);
        if (player.Scenario->PlayerCount() == 1)
            second = planner.get();
        return planner;
    };
    return options;
}

} // namespace

TEST(PlayerTurns, PlayersTakeTurnsInListOrderAndEachStartDrawsOneNumber) {
    TRecordingPlanner* blueAI = nullptr;
    TTinyWorld world(WithPlanner(blueAI));
    TScenario& s = *world.Scenario;
    TTestExecutor executor(s);

    // A fixed seed lets the test compute every expected draw.
    Base::RandomSeed = {12345, 678};
    Base::TRandomSeed expected = Base::RandomSeed;
    s.BeginTurnOf(0);
    // BeginTurnOf takes exactly one draw from the game state.
    Base::NextRandom(expected);
    EXPECT_EQ(Base::RandomSeed.Low, expected.Low);
    EXPECT_EQ(Base::RandomSeed.High, expected.High);

    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(s.CurrentPlayer, &world.Player(0));
        EXPECT_EQ(s.Turn, round);
        // Blue's start draws one number and seeds the computer player's state with it;
        // so does green's.
        Base::TRandomSeed game = Base::RandomSeed;
        // Blue's draw seeds the computer player's state as {draw, 0}, stepped once. The planner
        // must record exactly that seed.
        Base::TRandomSeed ai{Base::NextRandom(game), 0};
        Base::NextRandom(ai);
        Base::NextRandom(game); // green's start
        Base::NextRandom(game); // red's next start

        // A person's turn opens with its report, executed before anything it posts.
        ASSERT_TRUE(executor.RunUntil([&] { return !world.Player(0).HasPendingAction(); }));
        world.Player(0).PostAction(true, RawAction(acEndTurn));
        ASSERT_TRUE(executor.RunUntil([&] { return s.Turn == round + 1; }));
        EXPECT_EQ(blueAI->Turns, round + 1);
        // Blue's turn ran on a thread other than the test's.
        EXPECT_NE(blueAI->ThreadID, std::this_thread::get_id());
        EXPECT_EQ(blueAI->SeedAtStart.Low, ai.Low);
        EXPECT_EQ(blueAI->SeedAtStart.High, ai.High);
        EXPECT_EQ(Base::RandomSeed.Low, game.Low);
        EXPECT_EQ(Base::RandomSeed.High, game.High);
        // Blue's worker has finished by the time red's next turn begins.
        EXPECT_FALSE(world.Player(1).IsThreadRunning());
    }
    std::vector<uint32_t> codes;
    for (const TPlayerAction& action : executor.Taken)
        codes.push_back(action.Code);
    const std::vector<uint32_t> round = {acEndTurn, acEndTurn, acEndTurn};
    const std::vector<uint32_t> nextRound = {acReport, acEndTurn, acEndTurn, acEndTurn};
    std::vector<uint32_t> codesExpected = round;
    codesExpected.insert(codesExpected.end(), nextRound.begin(), nextRound.end());
    codesExpected.insert(codesExpected.end(), nextRound.begin(), nextRound.end());
    EXPECT_EQ(codes, codesExpected);
}

TEST(PlayerTurns, ThePlaceholderComputerPlayerEndsItsTurnAtOnce) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    // With no planner factory, blue and green get placeholders. When the turn wraps back to red,
    // Turn goes from 0 to 1.
    s.BeginTurnOf(1);
    TTestExecutor executor(s);
    // Blue's and green's placeholders each end their turn.
    ASSERT_TRUE(executor.RunUntil([&] { return s.CurrentPlayerIndex == 0; }));
    EXPECT_EQ(s.Turn, 1);
    ASSERT_EQ(executor.Taken.size(), 2u);
    EXPECT_EQ(executor.Taken[0].Code, uint32_t(acEndTurn));
    EXPECT_EQ(executor.Taken[1].Code, uint32_t(acEndTurn));
}

TEST(PlayerTurns, StoppingAWaitingPlayerEndsItsWorkerCleanly) {
    TWaitingPlanner* blueAI = nullptr;
    TTinyWorld world(WithPlanner(blueAI));
    TScenario& s = *world.Scenario;
    s.BeginTurnOf(1);
    TPlayer& blue = world.Player(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The 20-second deadline keeps a worker that never waits from hanging the test.
    while (!blueAI->Waiting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(blueAI->Waiting);
    EXPECT_TRUE(blue.IsThreadRunning());
    // StopThread makes the pending WaitForAction throw EThreadTermination and returns with the
    // worker gone.
    blue.StopThread();
    EXPECT_TRUE(blueAI->Terminated);
    EXPECT_FALSE(blue.IsThreadRunning());
    // The stop ended the worker quietly: nothing went wrong.
    EXPECT_EQ(blue.TakeAction().Code, uint32_t(acReport));
}

TEST(PlayerTurns, TheSelectionIsRememberedAcrossTheTurn) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    TMapObject* tree = world.AddDoodle(TTinyWorld::Tree, 4, 4);
    TTestExecutor executor(s);
    s.BeginTurnOf(0);
    TPlayer& red = world.Player(0);
    EXPECT_EQ(red.Selection, nullptr);
    red.PostAction(true, RawAction(acSelectObject, tree->ID));
    // Runs until the selection has been executed.
    ASSERT_TRUE(executor.RunUntil([&] { return red.GetActionResult() == arDone; }));
    EXPECT_EQ(tree->Selected, 1);

    red.PostAction(true, RawAction(acEndTurn));
    ASSERT_TRUE(executor.RunUntil([&] { return s.Turn == 1; }));
    // Ending the turn stores the selected object's ID. Red's next turn restores that object, still
    // marked selected.
    EXPECT_EQ(red.SavedSelectionID, tree->ID);
    EXPECT_EQ(red.Selection, tree);
    EXPECT_EQ(tree->Selected, 1);
}

TEST(PlayerTurns, AnErrorInAComputerTurnIsToldAndTheTurnEndsOnce) {
    for (const bool afterEnd : {false, true}) {
        SCOPED_TRACE(afterEnd ? "after its end" : "before its end");
        TFailingPlanner* blueAI = nullptr;
        TTinyWorldOptions options = WithPlanner(blueAI);
        options.ThirdPlayerType = ptLocal; // the turn passes to a player that waits
        TTinyWorld world(options);
        // Set before blue's turn begins, because the worker reads it inside PlayTurn.
        blueAI->AfterEnd = afterEnd;
        TScenario& s = *world.Scenario;
        TTestExecutor executor(s);
        // Captures stderr to show that the error is also logged.
        testing::internal::CaptureStderr();
        s.BeginTurnOf(1);
        const bool ended = executor.RunUntil([&] { return s.CurrentPlayerIndex == 2; });
        const std::string logged = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ended);
        EXPECT_FALSE(world.Player(1).IsThreadRunning());
        EXPECT_NE(logged.find("The planner lost its way."), std::string::npos) << logged;
        // Each variant tells the error once.
        EXPECT_EQ(executor.Messages, std::vector<std::string>{"The planner lost its way."})
            << "told once";
        std::vector<uint32_t> codes;
        for (const TPlayerAction& action : executor.Taken)
            codes.push_back(action.Code);
        // Only one end of turn is taken, even when the planner posted its own before throwing.
        EXPECT_EQ(codes, (std::vector<uint32_t>{acReport, acEndTurn}));
        EXPECT_EQ(s.CurrentPlayer->TakeAction().Code, uint32_t(acReport))
            << "green's turn untouched but for its opening report";
    }
}
