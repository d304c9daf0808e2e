// The session run headless on the tiny world: turns, refusals, fights, conversations and
// the end of the scenario, with no screen installed.
#include "game/session/Session.h"

#include "engine/core/Random.h"
#include "game/script/Conversation.h"
#include "game/session/FightScreen.h"
#include "game/session/TalkPages.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/players/ActionRecords.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

    green.PostAction(false, RawAction(acEndTurn));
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
        {"a group that does not exist", RawAction(acAttackGroup, 999)},
        {"a cell off the map", RawAction(acCastSpell, 0, 1, 40, 40)},
        {"a town action outside any town", RawAction(acLeaveCity)},
        {"an answer with no page waiting", RawAction(acConversationChoice, 1)},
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

// The executor works only on what the kind's look-ups found: an action that reaches it
// unchecked, naming what is not there, is refused and changes nothing instead of
// touching what it did not find.
TEST_F(SessionTest, AnUncheckedActionNamingWhatIsNotThereIsRefusedByTheExecutor) {
    TSession session(Scenario());
    TPlayer& red = OnTurn(0);
    red.SelectObject(nullptr);
    const struct {
        const char* Name;
        TPlayerAction Action;
    } cases[] = {
        {"pitching the camp of no group", TPitchCampAction{999}.Encode()},
        {"breaking the camp of no group", TBreakCampAction{999}.Encode()},
        {"attacking no group", TAttackGroupAction{999}.Encode()},
        {"attacking no town", TAttackCityAction{999}.Encode()},
        {"casting with no group selected", TCastSpellAction{1, 1, 2, 2}.Encode()},
        {"splitting no group", TMarkSplitAction{{1, 0, 0}}.Encode()},
        {"entering no building", TEnterBuildingAction{999}.Encode()},
        {"moving no group", TMoveGroupAction{}.Encode()},
        {"selecting nothing there", TSelectObjectAction{999}.Encode()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint64_t before = TestSupport::StateDigest(Scenario());
        red.SetActionResult(arPending);
        session.Execute(red, c.Action);
        EXPECT_EQ(red.GetActionResult(), arCannotGoThere);
        EXPECT_FALSE(red.HasPendingAction());
        EXPECT_EQ(TestSupport::StateDigest(Scenario()), before);
    }
}

TEST_F(SessionTest, AComputerPlayersPageAnswerIsDrawnOnceAsThePageIsOfferedAndExecuted) {
    InstallConversations(Scenario());
    auto made = std::make_unique<TConversation>();
    made->ID = 700;
    made->TargetPlayers = 0xFFFF;
    made->Texts.emplace_back("<TEXT><1>Yield?<ENDTEXT><CHOICE>A<ENDCHOICE><CHOICE>B<ENDCHOICE>"
                             "<CHOICE>C<ENDCHOICE>");
    made->Texts.emplace_back("<TEXT><0>Night falls.<ENDTEXT>");
    made->SetScenario(&Scenario());
    auto& talk = static_cast<TConversation&>(*Scenario().Conversations.Add(std::move(made)));
    TPlayer& blue = OnTurn(1);
    ASSERT_EQ(blue.Type, ptComputer);
    const Base::TRandomSeed seed{0x12345678, 0x9ABC};
    // A stray action waiting in the slot as the page opens is dropped, the draw already
    // made: it neither answers nor moves the draw.
    for (const bool stray : {false, true}) {
        SCOPED_TRACE(stray);
        blue.Texts2.Clear();
        TSession session(Scenario());
        std::vector<uint32_t> answers;
        session.ActionDue = [&](const TPlayer&, const TPlayerAction& action) {
            if (action.Code == acConversationChoice)
                answers.push_back(action.P[0]);
        };
        Base::AIRandomSeed = seed;
        Base::TRandomSeed expected = seed;
        const uint32_t choice = 2000 + Base::NextRandom(expected) % 3;
        if (stray)
            blue.PostAction(false, RawAction(acEndTurn));
        session.RunConversation(talk, nullptr);
        EXPECT_EQ(answers, (std::vector<uint32_t>{choice, 1}));
        EXPECT_EQ(Base::AIRandomSeed.Low, expected.Low);
        EXPECT_EQ(Base::AIRandomSeed.High, expected.High);
        EXPECT_FALSE(blue.HasPendingAction());
        EXPECT_EQ(blue.Texts2.Count(), 2);
        EXPECT_EQ(Scenario().CurrentPlayer, &blue);
    }
    // A person on turn answers for themselves: nobody draws, the unanswered page ends it.
    TPlayer& red = OnTurn(0);
    Base::AIRandomSeed = seed;
    TSession session(Scenario());
    session.RunConversation(talk, nullptr);
    EXPECT_EQ(Base::AIRandomSeed.Low, seed.Low);
    EXPECT_EQ(red.Texts2.Count(), 0);
}

// A person on turn at a session without screens answers an unshown page while the
// session waits for it: the page says which answers it offers.
TEST_F(SessionTest, APersonAnswersAnUnshownPageWhileTheSessionWaits) {
    InstallConversations(Scenario());
    auto made = std::make_unique<TConversation>();
    made->ID = 701;
    made->TargetPlayers = 0xFFFF;
    made->Texts.emplace_back("<TEXT><1>Yield?<ENDTEXT><CHOICE>A<ENDCHOICE><CHOICE>B<ENDCHOICE>");
    made->Texts.emplace_back("<TEXT><0>Night falls.<ENDTEXT>");
    made->SetScenario(&Scenario());
    auto& talk = static_cast<TConversation&>(*Scenario().Conversations.Add(std::move(made)));
    TPlayer& red = OnTurn(0);
    TSession session(Scenario());
    EXPECT_FALSE(session.PageWaiting());
    std::vector<std::vector<bool>> offered;
    std::vector<uint32_t> answers;
    session.Waiting = [&] {
        ASSERT_TRUE(session.PageWaiting());
        offered.push_back({session.PageOffers(GameSession::ContinueAnswer),
                           session.PageOffers(GameSession::FirstChoiceAnswer),
                           session.PageOffers(GameSession::FirstChoiceAnswer + 1),
                           session.PageOffers(GameSession::FirstChoiceAnswer + 2)});
        if (!red.HasPendingAction())
            red.PostAction(false, RawAction(acConversationChoice,
                                            session.PageOffers(GameSession::ContinueAnswer)
                                                ? GameSession::ContinueAnswer
                                                : GameSession::FirstChoiceAnswer + 1));
    };
    session.ActionDue = [&](const TPlayer&, const TPlayerAction& action) {
        answers.push_back(action.P[0]);
    };
    session.RunConversation(talk, nullptr);
    EXPECT_EQ(offered, (std::vector<std::vector<bool>>{{false, true, true, false},
                                                       {true, false, false, false}}));
    EXPECT_EQ(answers, (std::vector<uint32_t>{2001, 1}));
    EXPECT_EQ(red.Texts2.Count(), 2) << "both pages went to the person's log";
    EXPECT_FALSE(session.PageWaiting());
}

// While a page waits for its answer nothing else is taken: neither an order, a fight
// command nor an answer the page does not offer releases the wait of the action the
// conversation runs in, and the page takes the answer that comes after them.
TEST_F(SessionTest, NothingButTheAwaitedAnswerEntersAWaitingPage) {
    InstallConversations(Scenario());
    auto made = std::make_unique<TConversation>();
    made->ID = 702;
    made->TargetPlayers = 0xFFFF;
    made->Texts.emplace_back("<TEXT><1>Yield?<ENDTEXT><CHOICE>A<ENDCHOICE><CHOICE>B<ENDCHOICE>");
    made->SetScenario(&Scenario());
    auto& talk = static_cast<TConversation&>(*Scenario().Conversations.Add(std::move(made)));
    TPlayer& red = OnTurn(0);
    TSession session(Scenario());
    const std::vector<TPlayerAction> posted = {
        TEndTurnAction{}.Encode(), RawAction(acFightCommands, 3),
        TConversationChoiceAction{GameSession::FirstChoiceAnswer + 5}.Encode(),
        TConversationChoiceAction{GameSession::FirstChoiceAnswer + 1}.Encode()};
    size_t next = 0;
    session.Waiting = [&] {
        if (!red.HasPendingAction() && next < posted.size())
            red.PostAction(false, posted[next++]);
    };
    // The report the conversation plays in still waits for its result.
    red.SetActionResult(arPending);
    session.RunConversation(talk, nullptr);
    EXPECT_EQ(next, posted.size());
    EXPECT_EQ(red.GetActionResult(), arPending);
    EXPECT_EQ(Scenario().CurrentPlayerIndex, 0);
    ASSERT_EQ(red.Texts2.Count(), 1);
    EXPECT_NE(red.Texts2[0].find('B'), ClassLib::AnsiString::npos) << red.Texts2[0];
}

// Red attacks blue, both groups of brawlers, with no fight screen installed.
struct HeadlessFightTest : SessionTest {
    HeadlessFightTest() {
        Data2::TUnitPrototype& brawler = Data.AddUnitPrototype(1);
        TestSupport::SetStat(brawler.Stats, HITPOINTS, 20);
        TestSupport::SetStat(brawler.Stats, ACTIONPOINTS, 30);
        TestSupport::SetStat(brawler.Stats, ATTACK, 15);
        TestSupport::SetStat(brawler.Stats, COUNTERATTACK, 10);
        Data.SetConstant(Data2::gcLeastActionPoints, LeastActionPoints);
        Red = World.AddGroup(0, 2, 2);
        Blue = World.AddGroup(1, 3, 2);
        for (TGroup* group : {Red, Blue})
            for (int i = 0; i < 2; ++i)
                group->AddUnit(TestSupport::MakeUnit(1), true, false);
        RedID = Red->ID;
        BlueID = Blue->ID;
        OnTurn(0).SelectObject(Red);
    }
    // Executes red's attack; the fight runs within it.
    void Attack(TSession& session) {
        World.Player(0).PostAction(false, RawAction(acAttackGroup, Blue->ID));
        ASSERT_TRUE(session.ExecuteAction());
        EXPECT_EQ(Scenario().InBattle, 0);
        Drain(session);
        EXPECT_EQ(World.Player(0).GetActionResult(), arDone) << "the attack's poster is answered";
    }
    // 0 once the group has left the map; a beaten group's pointer dangles.
    int HitPoints(uint32_t groupID) const {
        const TGroup* group = Scenario().FindGroupByID(groupID);
        if (!group)
            return 0;
        int sum = 0;
        for (int i = 0; i < group->UnitCount(); ++i)
            sum += group->UnitAt(i)->Effective.Value(HITPOINTS);
        return sum;
    }
    static constexpr int LeastActionPoints = 5;
    TGroup* Red = nullptr;
    TGroup* Blue = nullptr;
    uint32_t RedID = 0;
    uint32_t BlueID = 0;
};

TEST_F(HeadlessFightTest, AnAttackBetweenComputerPlayersIsFoughtToItsEnd) {
    World.Player(0).Type = ptComputer;
    TSession session(Scenario());
    const int before = HitPoints(RedID) + HitPoints(BlueID);
    Attack(session);
    EXPECT_LT(HitPoints(RedID) + HitPoints(BlueID), before) << "blows were struck";
    const bool sideDefeated = HitPoints(RedID) == 0 || HitPoints(BlueID) == 0;
    const bool endedByRules =
        sideDefeated || Red->UnitAt(0)->Effective.Value(ACTIONPOINTS) < LeastActionPoints;
    EXPECT_TRUE(endedByRules) << "a side beaten or the attackers out of points";
}

// Red is the person at this machine: its answer comes from the stream the owner feeds
// while the fight waits, or from nowhere, and then the fight ends unfought.
TEST_F(HeadlessFightTest, APersonsSideAnswersFromTheStreamOrTheFightIsGivenUp) {
    const int before = Red->UnitAt(0)->Effective.Value(ACTIONPOINTS);
    const int blueBefore = HitPoints(BlueID);
    {
        TSession session(Scenario());
        Attack(session);
        EXPECT_EQ(Red->UnitAt(0)->Effective.Value(ACTIONPOINTS), before);
        EXPECT_EQ(HitPoints(BlueID), blueBefore);
    }
    TSession session(Scenario());
    int asked = 0;
    session.Waiting = [&] {
        if (asked++ == 0)
            World.Player(0).PostAction(false,
                                       RawAction(acFightCommands, TFightCommandsAction::Flee));
    };
    Attack(session);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Red->UnitAt(0)->Effective.Value(ACTIONPOINTS), before - LeastActionPoints);
    EXPECT_EQ(HitPoints(BlueID), blueBefore);
}

// The automatic answer gives the person's side the computer's commands: the fight is
// fought as between computer players.
TEST_F(HeadlessFightTest, APersonsSideGivenTheComputersCommandsFights) {
    TSession session(Scenario());
    int asked = 0;
    session.Waiting = [&] {
        ++asked;
        session.FightRunner().AssignAutomatically();
    };
    const int before = HitPoints(RedID) + HitPoints(BlueID);
    Attack(session);
    EXPECT_GT(asked, 0);
    EXPECT_LT(HitPoints(RedID) + HitPoints(BlueID), before) << "blows were struck";
}

TEST_F(SessionTest, AReportThatFindsAWinnerLeavesTheEndDueOnceTheActionHasReturned) {
    TSession session(Scenario());
    TPlayer& red = OnTurn(0);
    red.PostAction(false, RawAction(acReport, arBlocked));
    Scenario().Globals[1] = 0;
    ASSERT_TRUE(session.ExecuteAction());
    EXPECT_EQ(red.GetActionResult(), arBlocked) << "the poster is answered all the same";
    EXPECT_EQ(session.PendingWinner(), 1);
    EXPECT_EQ(session.TakeDueWinner(), 1);
    EXPECT_EQ(session.TakeDueWinner(), -1);
}

} // namespace
