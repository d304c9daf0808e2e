// The session run headless on the tiny world: turns, refusals and the end of the
// scenario, with no screen installed.
#include "game/session/Session.h"

#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace GameData;
using GameSession::FindScenarioEnd;
using GameSession::TSession;

// Red and green play from this machine, blue is the computer's; every player's script
// global says it plays on.
struct SessionTest : ::testing::Test {
    SessionTest() : World(Options()) {
        for (int i = 0; i < Scenario().PlayerCount(); ++i)
            Scenario().Globals[size_t(i)] = 1;
    }
    static TestSupport::TTinyWorldOptions Options() {
        TestSupport::TTinyWorldOptions options;
        options.ThirdPlayerType = ptLocal;
        return options;
    }
    TScenario& Scenario() const { return *World.Scenario; }
    TPlayer& OnTurn(int index) {
        Scenario().CurrentPlayerIndex = int16_t(index);
        Scenario().CurrentPlayer = &World.Player(index);
        return World.Player(index);
    }
    // Executes whatever is pending until nothing is left.
    void Drain(TSession& session) {
        for (int i = 0; i < 16 && session.ExecuteAction(); ++i) {
        }
    }
    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
};

TEST_F(SessionTest, TheHighestPlayerWhoseGlobalIsClearedWins) {
    EXPECT_EQ(FindScenarioEnd(Scenario()), -1);
    Scenario().Globals[0] = 0;
    EXPECT_EQ(FindScenarioEnd(Scenario()), 0);
    Scenario().Globals[2] = 0;
    EXPECT_EQ(FindScenarioEnd(Scenario()), 2);
}

TEST_F(SessionTest, AnEndOfTurnHandsOverToTheNextPlayerAndALocalOneGetsItsOpeningReport) {
    TSession session(Scenario());
    TPlayer& green = OnTurn(2);
    Scenario().Turn = 1;
    session.StartTurn();
    ASSERT_TRUE(green.HasPendingAction()) << "a local player's turn opens with its report";
    ASSERT_TRUE(session.ExecuteAction());
    EXPECT_EQ(green.GetActionResult(), arDone);

    green.PostAction(false, MakeAction(acEndTurn));
    ASSERT_TRUE(session.ExecuteAction());
    EXPECT_EQ(Scenario().CurrentPlayer, &World.Player(0)) << "the turn wraps round to red";
    EXPECT_EQ(Scenario().Turn, 2);
    EXPECT_TRUE(World.Player(0).HasPendingAction());
    Drain(session);
    EXPECT_EQ(World.Player(0).GetActionResult(), arDone);
}

TEST_F(SessionTest, ARefusedActionChangesNothingAndAnswersItsPoster) {
    TSession session(Scenario());
    TPlayer& red = OnTurn(0);
    TGroup* group = World.AddGroup(0, 2, 2);
    red.SelectObject(group);
    const struct {
        const char* Name;
        TPlayerAction Action;
    } cases[] = {
        {"a group that does not exist", MakeAction(acAttackGroup, 999)},
        {"a cell off the map", MakeAction(acCastSpell, 0, 1, 40, 40)},
        {"a town action outside any town", MakeAction(acLeaveCity)},
        {"an answer with no page waiting", MakeAction(acConversationChoice, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        red.SetActionResult(arPending);
        red.PostAction(false, c.Action);
        EXPECT_FALSE(session.ExecuteAction());
        EXPECT_FALSE(red.HasPendingAction());
        EXPECT_EQ(red.GetActionResult(), arCannotGoThere);
    }
    EXPECT_EQ(Scenario().CurrentPlayer, &red);
}

TEST_F(SessionTest, WithoutAFightScreenAnAttackIsRefusedButATownOpensAllTheSame) {
    struct TRecorder : GameSession::TSessionScreens {
        void ScreenMissing(const TPlayer&, GameSession::TMissingScreen screen) override {
            Missing.push_back(screen);
        }
        std::vector<GameSession::TMissingScreen> Missing;
    } screens;
    TSession session(Scenario(), &screens);
    TPlayer& red = OnTurn(0);
    TUnitStats& stats = Data.AddUnitPrototype(1).Stats;
    TestSupport::SetStat(stats, HITPOINTS, 10);
    TestSupport::SetStat(stats, ACTIONPOINTS, 10);
    TGroup* group = World.AddGroup(0, 2, 2);
    TGroup* enemy = World.AddGroup(1, 3, 2);
    for (TGroup* each : {group, enemy}) {
        auto unit = TestSupport::MakeUnit(1);
        unit->RecalculateStats(true);
        each->AddUnit(std::move(unit), true, false);
    }
    TCity* town = World.AddCity(0, 6, 6);
    red.SelectObject(group);
    red.PostAction(false, MakeAction(acAttackGroup, enemy->ID));
    EXPECT_TRUE(session.ExecuteAction());
    EXPECT_EQ(red.GetActionResult(), arCannotGoThere);
    red.SelectObject(nullptr);
    red.PostAction(false, MakeAction(acEnterCity, town->ID));
    EXPECT_TRUE(session.ExecuteAction());
    EXPECT_TRUE(Scenario().InCity) << "the town's rules need no screen";
    EXPECT_EQ(screens.Missing, std::vector{GameSession::TMissingScreen::FightDialog});
}

TEST_F(SessionTest, AReportThatFindsAWinnerLeavesTheEndDueOnceTheActionHasReturned) {
    TSession session(Scenario());
    TPlayer& red = OnTurn(0);
    red.PostAction(false, MakeAction(acReport, arBlocked));
    Scenario().Globals[1] = 0;
    ASSERT_TRUE(session.ExecuteAction());
    EXPECT_EQ(red.GetActionResult(), arBlocked) << "the poster is answered all the same";
    EXPECT_EQ(session.PendingWinner(), 1);
    EXPECT_EQ(session.TakeDueWinner(), 1);
    EXPECT_EQ(session.TakeDueWinner(), -1);
}

} // namespace
