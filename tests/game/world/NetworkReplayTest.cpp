// Scenarios joined through the in-process network: each replays the other machines'
// actions in sequence order and all end in the same state; only the machine holding a
// side acts for it, and a peer that keeps the replay waiting is given a limit.
#include "engine/app/DPFrame.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GameData;
using DPFrame::TDPFramework;
using TestSupport::TTestExecutor;
using TestSupport::TTinyWorld;
using TestSupport::TTinyWorldOptions;

namespace {

// One machine: its network, its scenario with the other machines' players remote; a
// local index of -1 watches as a spectator.
struct TMachine {
    TMachine(int localIndex, std::unique_ptr<TDPFramework> network)
        : World(Options(localIndex)), Network(std::move(network)), Link(*Network),
          Executor(*World.Scenario) {
        Network->CreatePlayer(localIndex == 0 ? "Red" : localIndex == 1 ? "Blue" : "Grey", LocalID);
        World.Scenario->Network = &Link;
        World.Scenario->LocalPlayerID = LocalID;
        World.Scenario->Networked = 1;
        World.Player(0).Type = localIndex == 0 ? ptLocal : ptRemote;
        World.Player(1).Type = localIndex == 1 ? ptLocal : ptRemote;
        // Green, the computer's side, is played on the host and replayed elsewhere.
        World.Player(2).Type = localIndex == 0 ? ptComputer : ptRemote;
    }
    // Red holds its side and green's, blue its own: as the lobby records it everywhere.
    void RecordSides(Win32::DPID red, Win32::DPID blue) {
        World.Scenario->NetworkPlayers = {red, blue, red, 0, 0};
    }
    ~TMachine() { World.Scenario->StopPlayerThreads(); }
    static TTinyWorldOptions Options(int) { return {}; }

    TScenario& Scenario() { return *World.Scenario; }

    TTinyWorld World;
    std::unique_ptr<TDPFramework> Network;
    NetLink::TDirectPlayNetwork Link;
    Win32::DPID LocalID = 0;
    TTestExecutor Executor;
};

class NetworkReplay : public ::testing::Test {
protected:
    void SetUp() override {
        auto host = Framework();
        host->HostSession("Tiny", 0, 4, 0, 0, 0, 0);
        FRed = std::make_unique<TMachine>(0, std::move(host));
        auto guest = Framework();
        guest->EnumSessions(50);
        ASSERT_EQ(guest->Sessions().Count(), 1);
        guest->JoinSession(0);
        FBlue = std::make_unique<TMachine>(1, std::move(guest));
        for (TMachine* machine : {FRed.get(), FBlue.get()})
            machine->RecordSides(FRed->LocalID, FBlue->LocalID);
        for (TMachine* machine : {FRed.get(), FBlue.get()})
            AddDoodles(*machine);
    }
    void TearDown() override {
        FGrey.reset();
        FBlue.reset();
        FRed.reset();
    }

    static void AddDoodles(TMachine& machine) {
        machine.World.AddDoodle(TTinyWorld::Tree, 2, 2);
        machine.World.AddDoodle(TTinyWorld::Rock, 2, 6);
    }

    // A third machine joins to watch.
    void JoinSpectator() {
        auto network = Framework();
        network->EnumSessions(50);
        ASSERT_EQ(network->Sessions().Count(), 1);
        network->JoinSession(0);
        FGrey = std::make_unique<TMachine>(-1, std::move(network));
        FGrey->RecordSides(FRed->LocalID, FBlue->LocalID);
        AddDoodles(*FGrey);
    }

    std::unique_ptr<TDPFramework> Framework() {
        auto framework =
            std::make_unique<TDPFramework>(DirectPlayTestSupport::InProcessOptions(FNetwork, FLog));
        framework->InitializeConnection(framework->CreateTCPIPAddress(""));
        return framework;
    }

    Win32::DPID Peeked = 0;
    std::vector<uint8_t> Message;

    // Both machines' main loops, interleaved on the test's thread.
    bool RunBoth(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            const bool red = FRed->Executor.Step();
            const bool blue = FBlue->Executor.Step();
            const bool grey = FGrey && FGrey->Executor.Step();
            if (!red && !blue && !grey)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Posts on the machine's local player and runs both until it has its result.
    void PostLocally(TMachine& machine, int playerIndex, const TPlayerAction& action) {
        TPlayer& player = machine.World.Player(playerIndex);
        // A turn opens with its report, executed before anything the player posts.
        ASSERT_TRUE(RunBoth([&] { return !player.HasPendingAction(); }));
        player.PostAction(true, action);
        ASSERT_TRUE(RunBoth([&] { return player.GetActionResult() != arPending; }));
    }

    std::shared_ptr<Win32::TInProcessNetwork> FNetwork =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines FLog;
    std::unique_ptr<TMachine> FRed;
    std::unique_ptr<TMachine> FBlue;
    std::unique_ptr<TMachine> FGrey;
};

uint32_t SelectedID(const TPlayer& player) {
    return player.Selection ? player.Selection->ID : 0;
}

void SendAction(TMachine& from, uint32_t sequence, const TPlayerAction& action) {
    const TActionMessage message = MakeActionMessage(sequence, action);
    from.Network->Send(from.LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, &message,
                       sizeof(message));
}

} // namespace

TEST_F(NetworkReplay, ActionsPostedOnOneMachineRunOnTheOtherInOrder) {
    TScenario& red = FRed->Scenario();
    TScenario& blue = FBlue->Scenario();
    const uint32_t tree = red.Objects[0]->ID;
    const uint32_t rock = red.Objects[1]->ID;
    ASSERT_EQ(static_cast<TDoodle*>(blue.FindObjectByID(tree))->Prototype->ID, TTinyWorld::Tree);

    red.BeginTurnOf(0);
    blue.BeginTurnOf(0);
    PostLocally(*FRed, 0, RawAction(acSelectObject, rock));
    PostLocally(*FRed, 0, RawAction(acSelectObject, tree));
    PostLocally(*FRed, 0, RawAction(acEndTurn));
    ASSERT_TRUE(RunBoth([&] { return blue.CurrentPlayerIndex == 1; }));

    PostLocally(*FBlue, 1, RawAction(acSelectObject, rock));
    // Refused alike on both machines: the sender learns it from the result.
    PostLocally(*FBlue, 1, RawAction(acSelectObject, 77777));
    EXPECT_EQ(FBlue->World.Player(1).GetActionResult(), arCannotGoThere);
    PostLocally(*FBlue, 1, RawAction(acEndTurn));
    // Red's next turn opens with its report, on both machines.
    ASSERT_TRUE(RunBoth([&] {
        return red.Turn == 1 && blue.Turn == 1 && !FRed->World.Player(0).HasPendingAction() &&
               FRed->Executor.Taken.size() == FBlue->Executor.Taken.size();
    }));

    for (TScenario* s : {&red, &blue}) {
        // Six posted, the end of green's turn that its placeholder takes on the host, and
        // the reports that open blue's turn and red's next one.
        EXPECT_EQ(s->ActionCounter.load(), 9u);
        EXPECT_EQ(s->CurrentPlayerIndex, 0);
        EXPECT_EQ(s->Turn, 1);
        EXPECT_EQ(SelectedID(*s->Players[0]), tree);
        EXPECT_EQ(s->Players[1]->SavedSelectionID, rock);
        EXPECT_EQ(s->FindObjectByID(tree)->Selected, 1);
        EXPECT_EQ(s->FindObjectByID(rock)->Selected, 0);
        EXPECT_FALSE(s->ConnectionLost);
    }
    std::vector<uint32_t> redCodes;
    std::vector<uint32_t> blueCodes;
    for (const TPlayerAction& a : FRed->Executor.Taken)
        redCodes.push_back(a.Code * 100000 + a.P[0]);
    for (const TPlayerAction& a : FBlue->Executor.Taken)
        blueCodes.push_back(a.Code * 100000 + a.P[0]);
    EXPECT_EQ(redCodes, blueCodes);
}

TEST_F(NetworkReplay, AMessageNumberedBehindTheCounterMeansTheGamesAreOutOfStep) {
    TScenario& blue = FBlue->Scenario();
    blue.BeginTurnOf(0); // red is remote here: its worker replays
    blue.ActionCounter = 5;
    SendAction(*FRed, 2, RawAction(acSelectObject, 0));
    ASSERT_TRUE(RunBoth([&] { return blue.OutOfStep.load() != 0; }));
    ASSERT_TRUE(RunBoth([&] { return !FBlue->World.Player(0).IsThreadRunning(); }));
    EXPECT_FALSE(blue.ConnectionLost);
    EXPECT_EQ(blue.ActionCounter.load(), 5u);
    EXPECT_EQ(FBlue->World.Player(0).TakeAction().Code, uint32_t(acNone));
}

TEST_F(NetworkReplay, MalformedMessagesAndALostPeerEndTheReplay) {
    TScenario& blue = FBlue->Scenario();
    blue.BeginTurnOf(0);
    const uint8_t shortMessage[10] = {};
    FRed->Network->Send(FRed->LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED,
                        shortMessage, sizeof(shortMessage));
    ASSERT_TRUE(RunBoth([&] { return blue.ConnectionLost.load() != 0; }));
    ASSERT_TRUE(RunBoth([&] { return !FBlue->World.Player(0).IsThreadRunning(); }));

    // A peer that leaves ends the replay the same way.
    blue.ConnectionLost = 0;
    FBlue->World.Player(0).EndTurn();
    blue.BeginTurnOf(0);
    FRed->Network->DestroyPlayer(FRed->LocalID);
    ASSERT_TRUE(RunBoth([&] { return blue.ConnectionLost.load() != 0; }));
    ASSERT_TRUE(RunBoth([&] { return !FBlue->World.Player(0).IsThreadRunning(); }));
}

TEST_F(NetworkReplay, DigestsReadDuringTheReplayAreComparedAndADifferenceEndsIt) {
    TScenario& blue = FBlue->Scenario();
    FRed->Scenario().BeginTurnOf(0);
    blue.BeginTurnOf(0); // red is remote here: its worker reads red's messages
    blue.Digests.AddLocal(1, 2, 0x1111222233334444ull);
    const auto send = [&](uint32_t turn, uint32_t player, uint64_t digest, size_t size) {
        TDigestMessage message;
        message.Size = sizeof(message);
        message.Type = DigestMessageType;
        message.Turn = turn;
        message.PlayerIndex = player;
        message.DigestLow = uint32_t(digest);
        message.DigestHigh = uint32_t(digest >> 32);
        FRed->Network->Send(FRed->LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED,
                            &message, uint32_t(size));
    };
    // The same digest, then one of an end of turn blue has yet to reach: the replay
    // goes on and takes red's next action.
    send(1, 2, 0x1111222233334444ull, sizeof(TDigestMessage));
    send(2, 0, 0x55ull, sizeof(TDigestMessage));
    PostLocally(*FRed, 0, RawAction(acSelectObject, 0));
    ASSERT_TRUE(RunBoth([&] { return blue.ActionCounter.load() == 1; }));
    EXPECT_FALSE(blue.OutOfStep);
    EXPECT_TRUE(FBlue->World.Player(0).IsThreadRunning());
    // Blue reaches that end of turn with another state.
    EXPECT_FALSE(blue.Digests.AddLocal(2, 0, 0x56ull));

    // Red speaks for green's turns, which it holds, never for blue's.
    blue.Digests.AddLocal(3, 1, 0x78ull);
    send(3, 1, 0x77ull, sizeof(TDigestMessage));
    PostLocally(*FRed, 0, RawAction(acSelectObject, 0));
    ASSERT_TRUE(RunBoth([&] { return blue.ActionCounter.load() == 2; }));
    EXPECT_FALSE(blue.OutOfStep);
    blue.Digests.AddLocal(3, 2, 0x78ull);
    send(3, 2, 0x77ull, sizeof(TDigestMessage));
    ASSERT_TRUE(RunBoth([&] { return blue.OutOfStep.load() != 0; }));
    ASSERT_TRUE(RunBoth([&] { return !FBlue->World.Player(0).IsThreadRunning(); }));
    EXPECT_FALSE(blue.ConnectionLost);

    // A digest message of the wrong size cannot be read: the game ends as well.
    blue.OutOfStep = 0;
    blue.EndCause = uint8_t(TGameEnd::None);
    FBlue->World.Player(0).EndTurn();
    blue.BeginTurnOf(0);
    send(4, 0, 0, sizeof(TDigestMessage) - 4);
    ASSERT_TRUE(RunBoth([&] { return blue.ConnectionLost.load() != 0; }));
    EXPECT_EQ(TGameEnd(blue.EndCause.load()), TGameEnd::Unreadable);
    ASSERT_TRUE(RunBoth([&] { return !FBlue->World.Player(0).IsThreadRunning(); }));
}

namespace {

TEST_F(NetworkReplay, AnActionSentIntoASessionThatIsGoneEndsTheGameInsteadOfRaising) {
    TScenario& blue = FBlue->Scenario();
    FBlue->Network->Close();
    blue.BeginTurnOf(1);
    EXPECT_NO_THROW(FBlue->World.Player(1).PostAction(true, RawAction(acSelectObject, 0)));
    EXPECT_TRUE(blue.ConnectionLost);
    // The action itself is still this machine's to carry out.
    EXPECT_EQ(FBlue->World.Player(1).TakeAction().Code, uint32_t(acSelectObject));
}

} // namespace

TEST_F(NetworkReplay, APeerThatLeavesDuringALocalTurnIsNoticedAndItsActionsWait) {
    TMachine& red = *FRed;
    TMachine& blue = *FBlue;
    TScenario& scenario = blue.Scenario();
    scenario.BeginTurnOf(1); // blue's own turn: no worker reads the session

    // A message of red's that came early is not the watch's to take.
    const uint8_t early[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    red.Network->Send(red.LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, early,
                      sizeof early);
    ASSERT_TRUE(RunBoth([&] {
        scenario.WatchConnection();
        return blue.Network->Receive(Peeked, blue.LocalID,
                                     Win32::DPRECEIVE_TOPLAYER | Win32::DPRECEIVE_PEEK, Message);
    }));
    EXPECT_FALSE(scenario.ConnectionLost);

    red.Network->DestroyPlayer(red.LocalID);
    ASSERT_TRUE(RunBoth([&] {
        scenario.WatchConnection();
        return scenario.ConnectionLost.load() != 0;
    }));
    Win32::DPID from = 0;
    ASSERT_TRUE(blue.Network->Receive(from, blue.LocalID, Win32::DPRECEIVE_TOPLAYER, Message));
    EXPECT_EQ(from, red.LocalID);
    EXPECT_EQ(Message, std::vector<uint8_t>(std::begin(early), std::end(early)));
}

TEST_F(NetworkReplay, OnlyTheMachineHoldingASideActsForItAndForgeriesChangeNothingAnywhere) {
    JoinSpectator();
    TMachine* const machines[] = {FRed.get(), FBlue.get(), FGrey.get()};
    const uint32_t tree = FRed->Scenario().Objects[0]->ID;
    const uint32_t rock = FRed->Scenario().Objects[1]->ID;
    for (TMachine* machine : machines)
        machine->Scenario().BeginTurnOf(1); // blue's turn, replayed by red and grey
    // Well formed and numbered as blue's next action, but from the machine holding other
    // sides and from the spectator. Blue itself meets red's only in green's turn, which
    // red holds.
    SendAction(*FRed, 0, RawAction(acSelectObject, tree));
    SendAction(*FGrey, 0, RawAction(acSelectObject, tree));
    // Another side's machine answers only in a fight of its side's, and none runs.
    SendAction(*FRed, 0, RawAction(acFightCommands, 3));
    PostLocally(*FBlue, 1, RawAction(acSelectObject, rock));
    PostLocally(*FBlue, 1, RawAction(acEndTurn));
    // Blue's two, green's end of turn on the host, and the report opening red's turn.
    ASSERT_TRUE(RunBoth([&] {
        for (TMachine* machine : machines)
            if (machine->Scenario().ActionCounter.load() != 4 ||
                machine->Scenario().CurrentPlayerIndex != 0)
                return false;
        return true;
    }));
    for (TMachine* machine : machines) {
        const TScenario& s = machine->Scenario();
        EXPECT_FALSE(s.OutOfStep);
        EXPECT_FALSE(s.ConnectionLost);
        EXPECT_EQ(s.Players[1]->SavedSelectionID, rock);
        EXPECT_EQ(s.FindObjectByID(tree)->Selected, 0);
        EXPECT_EQ(StateDigest(s), StateDigest(FBlue->Scenario()));
    }
}

TEST_F(NetworkReplay, APeerThatKeepsTheReplayWaitingIsTreatedAsGoneAtTheLimit) {
    struct TCase {
        const char* Name;
        bool Ahead; // else silent
        uint8_t Wait;
        uint32_t Limit;
    };
    const TCase cases[] = {{"silent", false, rwMessage, RemoteSilenceLimitTicks},
                           {"numbered ahead", true, rwSequence, RemoteSequenceLimitTicks}};
    TScenario& blue = FBlue->Scenario();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        blue.ConnectionLost = 0;
        FBlue->World.Player(0).StopThread();
        blue.BeginTurnOf(0); // red's turn, replayed here
        if (c.Ahead)
            SendAction(*FRed, 3, RawAction(acSelectObject, 0));
        ASSERT_TRUE(RunBoth([&] { return blue.RemoteWait.load() == c.Wait; }));
        // The game's update ticks, on the manual clock.
        for (uint32_t tick = 0; tick < c.Limit; ++tick)
            blue.WatchConnection();
        EXPECT_FALSE(blue.ConnectionLost);
        blue.WatchConnection();
        EXPECT_TRUE(blue.ConnectionLost);
        EXPECT_EQ(blue.ActionCounter.load(), 0u);
    }
}

TEST_F(NetworkReplay, APeerWhosePersonThinksLongIsWaitedForAsLongAsItsGameRuns) {
    JoinSpectator();
    TScenario& red = FRed->Scenario();
    TScenario& blue = FBlue->Scenario();
    blue.BeginTurnOf(0); // red's turn, replayed here
    ASSERT_TRUE(RunBoth([&] { return blue.RemoteWait.load() == rwMessage; }));
    // Both games' update ticks, on the manual clock, for three times the silence
    // limit: red's person never acts, but red's game says it runs.
    for (uint32_t interval = 0; interval < 3 * RemoteSilenceLimitTicks / AliveIntervalTicks;
         ++interval) {
        const uint32_t progress = blue.RemoteProgress.load();
        for (uint32_t tick = 0; tick < AliveIntervalTicks; ++tick) {
            red.WatchConnection();
            blue.WatchConnection();
        }
        ASSERT_TRUE(RunBoth([&] { return blue.RemoteProgress.load() != progress; }));
    }
    EXPECT_FALSE(blue.ConnectionLost);
    // A spectator's game running says nothing of red's.
    const uint32_t progress = blue.RemoteProgress.load();
    for (uint32_t tick = 0; tick < AliveIntervalTicks; ++tick)
        FGrey->Scenario().WatchConnection();
    for (uint32_t tick = 0; tick < AliveIntervalTicks; ++tick)
        red.WatchConnection();
    ASSERT_TRUE(RunBoth([&] { return blue.RemoteProgress.load() != progress; }));
    EXPECT_EQ(blue.RemoteProgress.load(), progress + 1);
    // Once red's game stops, the limit runs out.
    for (uint32_t tick = 0; tick <= RemoteSilenceLimitTicks; ++tick)
        blue.WatchConnection();
    EXPECT_TRUE(blue.ConnectionLost);
    EXPECT_EQ(blue.ActionCounter.load(), 0u);
}
