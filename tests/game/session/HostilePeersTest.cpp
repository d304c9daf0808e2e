// Three machines of one network game on the in-process network, red and blue playing
// and grey watching, each running the game's session on a thread of its own as the
// program runs it: what a hostile machine sends around a fight or into another side's
// turn is refused alike by every honest machine, nobody is held up by a machine that
// is not on turn, and the honest machines end in the same state.
#include "engine/app/DPFrame.h"
#include "engine/core/Random.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/session/FightScreen.h"
#include "game/session/fight/Fight.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/scenario/StateDigest.h"
#include "game/world/units/Unit.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace GameData;
using DPFrame::TDPFramework;

constexpr int Footman = 1;
constexpr uint8_t Red = 0, Blue = 1;
constexpr int RedMachine = 0, BlueMachine = 1, GreyMachine = 2;

// The game's random states are one per process: the machines take turns with them,
// each running its session only while it holds this lock with its own states in place.
// The test holds it too while it looks at the machines.
std::mutex GameLock;

struct TRandomStates {
    Base::TRandomSeed Main, Computer, Saved;
    void Swap() {
        std::swap(Main, Base::RandomSeed);
        std::swap(Computer, Base::AIRandomSeed);
        std::swap(Saved, Base::SavedRandomSeed);
    }
};

// Every live unit of the side strikes the first live enemy: a person's accepted
// commands, as the fight-command action carries them.
TPlayerAction StrikeCommands(const TBattle& battle, bool attackers) {
    TFightCommandsAction commands;
    commands.Answer = TFightCommandsAction::Accept;
    const int first = attackers ? 0 : FirstDefenderSlot;
    const int enemies = attackers ? FirstDefenderSlot : 0;
    int target = -1;
    for (int slot = enemies; slot < enemies + SideSlotCount && target < 0; ++slot)
        if (battle.IsSlotAlive(slot))
            target = slot;
    for (int i = 0; i < SideSlotCount; ++i) {
        const int slot = first + i;
        const TUnit* unit = battle.IsSlotAlive(slot) ? battle.UnitAt(slot) : nullptr;
        const bool strikes = unit && unit->CanAct() && target >= 0;
        commands.Slots[size_t(i)] = {battle.Slots[size_t(slot)].Occupied,
                                     strikes ? uint32_t(bcAttack) : uint32_t(bcNone), uint32_t(-1),
                                     strikes ? uint32_t(target) : uint32_t(-1)};
    }
    return commands.Encode();
}

// One machine: its network player, its copy of the game with red's army beside blue's
// patrol and a red group out of points, and the thread that runs it.
class TMachine {
public:
    TMachine(int local, std::unique_ptr<TDPFramework> network) : Network(std::move(network)) {
        Network->CreatePlayer(local == RedMachine    ? "Red"
                              : local == BlueMachine ? "Blue"
                                                     : "Grey",
                              LocalID);
        TScenario& scenario = *World.Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        Army = World.AddGroup(Red, 2, 2);
        for (int i = 0; i < 2; ++i)
            AddUnit(*Army, 10);
        Patrol = World.AddGroup(Blue, 3, 2);
        AddUnit(*Patrol, 10);
        Tired = World.AddGroup(Red, 7, 7);
        AddUnit(*Tired, 0);
        scenario.RebuildTerrainGrids();
        scenario.Network = &Link;
        scenario.LocalPlayerID = LocalID;
        scenario.Networked = 1;
        World.Player(Red).Type = local == RedMachine ? ptLocal : ptRemote;
        World.Player(Blue).Type = local == BlueMachine ? ptLocal : ptRemote;
        World.Player(2).Type = ptRemote;
        scenario.SetViewingPlayer(local == GreyMachine ? nullptr : &World.Player(local));
        Executor.Session.Waiting = [this] { Pause(); };
        Random = {Base::RandomSeed, Base::AIRandomSeed, Base::SavedRandomSeed};
    }
    ~TMachine() {
        Thread.request_stop();
        if (Thread.joinable())
            Thread.join();
        World.Scenario->StopPlayerThreads();
    }

    // Red's turn begins and the machine runs on its own thread.
    void Start(const std::array<Win32::DPID, 3>& ids) {
        {
            const std::lock_guard<std::mutex> guard(GameLock);
            Random.Swap();
            World.Scenario->NetworkPlayers = {ids[RedMachine], ids[BlueMachine], 0, 0, 0};
            World.Player(Red).SelectObject(Army);
            World.Scenario->BeginTurnOf(Red);
            Random.Swap();
        }
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }

    TScenario& Scenario() const { return *World.Scenario; }
    TPlayer& Player(int index) const { return World.Player(index); }
    const GameSession::TFightScreen& Fights() const { return Executor.Session.FightRunner(); }
    const GameSession::TFight& Fight() const { return Executor.Session.Fight(); }
    bool AwaitsSide(uint8_t owner) const {
        return Fights().AwaitsSideCommands() && Fights().AwaitedSideOwner() == owner;
    }

    // The person at this machine answers its side's prompts (test thread, under the lock).
    bool PersonAnswers = false;

    TestSupport::TTinyWorld World{Options()};
    std::unique_ptr<TDPFramework> Network;
    NetLink::TDirectPlayNetwork Link{*Network};
    Win32::DPID LocalID = 0;
    TestSupport::TTestExecutor Executor{*World.Scenario};
    TGroup* Army = nullptr;
    TGroup* Patrol = nullptr;
    TGroup* Tired = nullptr;

private:
    static TestSupport::TTinyWorldOptions Options() {
        TestSupport::TTinyWorldOptions options;
        options.SecondPlayerType = ptLocal;
        options.ThirdPlayerType = ptLocal;
        return options;
    }
    static void AddUnit(TGroup& group, int16_t actionPoints) {
        auto unit = TestSupport::MakeUnit(Footman);
        unit->Own.Value(ACTIONPOINTS) = actionPoints;
        unit->RecalculateStats(true);
        group.AddUnit(std::move(unit), true, false);
    }

    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            {
                FHeld = std::unique_lock(GameLock);
                Random.Swap();
                Answer();
                Executor.Step();
                Random.Swap();
                FHeld.unlock();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Inside a fight's or a page's wait: the other machines run meanwhile.
    void Pause() {
        Random.Swap();
        FHeld.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        FHeld.lock();
        Random.Swap();
        Answer();
    }
    // A person's commands once the prompt of the side played here is open.
    void Answer() {
        TPlayer* onTurn = Scenario().CurrentPlayer;
        if (!PersonAnswers || !onTurn || onTurn->HasPendingAction() || !Fights().Fighting())
            return;
        for (const uint8_t side : {Red, Blue})
            if (AwaitsSide(side) && Player(side).Type == ptLocal)
                onTurn->PostAction(true, StrikeCommands(Fight().Battle, side == Red));
    }

    TRandomStates Random;
    std::unique_lock<std::mutex> FHeld;
    std::jthread Thread;
};

class HostilePeers : public ::testing::Test {
protected:
    HostilePeers() {
        TUnitStats& stats = Data.AddUnitPrototype(Footman).Stats;
        TestSupport::SetStat(stats, HITPOINTS, 30);
        TestSupport::SetStat(stats, ACTIONPOINTS, 10);
        TestSupport::SetStat(stats, ATTACK, 5);
        TestSupport::SetStat(stats, SIGHT, 3);
        auto host = Framework();
        host->HostSession("Tiny", 0, 4, 0, 0, 0, 0);
        // Every machine starts from the same seed, as the peers of one game do.
        Base::RandomSeed = {0x5EED, 0x42};
        Machines[RedMachine] = std::make_unique<TMachine>(RedMachine, std::move(host));
        for (const int index : {BlueMachine, GreyMachine}) {
            auto guest = Framework();
            guest->EnumSessions(50);
            EXPECT_EQ(guest->Sessions().Count(), 1);
            guest->JoinSession(0);
            Base::RandomSeed = {0x5EED, 0x42};
            Machines[size_t(index)] = std::make_unique<TMachine>(index, std::move(guest));
        }
        const std::array<Win32::DPID, 3> ids = {M(RedMachine).LocalID, M(BlueMachine).LocalID,
                                                M(GreyMachine).LocalID};
        for (auto& machine : Machines)
            machine->Start(ids);
    }
    ~HostilePeers() override {
        for (auto& machine : Machines)
            machine.reset();
    }

    std::unique_ptr<TDPFramework> Framework() {
        auto framework =
            std::make_unique<TDPFramework>(DirectPlayTestSupport::InProcessOptions(FNetwork, FLog));
        framework->InitializeConnection(framework->CreateTCPIPAddress(""));
        return framework;
    }
    TMachine& M(int index) const { return *Machines[size_t(index)]; }

    // True once the condition holds with every machine stopped at a safe point.
    bool Eventually(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            {
                const std::lock_guard<std::mutex> guard(GameLock);
                if (done())
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool All(const std::function<bool(TMachine&)>& holds) const {
        for (const auto& machine : Machines)
            if (!holds(*machine))
                return false;
        return true;
    }

    // Posted at the machine by its own player, as that machine's program would (numbered
    // there and sent to every peer) once its slot is free.
    void Post(TMachine& machine, int player, const TPlayerAction& action) {
        ASSERT_TRUE(Eventually([&] { return !machine.Player(player).HasPendingAction(); }));
        {
            const std::lock_guard<std::mutex> guard(GameLock);
            machine.Player(player).PostAction(true, action);
        }
        ASSERT_TRUE(Eventually([&] { return !machine.Player(player).HasPendingAction(); }));
    }
    // A message the machine's program never posted itself: only its peers see it.
    static void Send(TMachine& from, uint32_t sequence, const TPlayerAction& action) {
        const TActionMessage message = MakeActionMessage(sequence, action);
        from.Network->Send(from.LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, &message,
                           sizeof(message));
    }
    uint32_t Counter(int index) const { return M(index).Scenario().ActionCounter.load(); }

    // Red's army attacks blue's patrol; every machine's fight comes to red's prompt.
    void StartFight() {
        Post(M(RedMachine), Red, TAttackGroupAction{M(RedMachine).Patrol->ID}.Encode());
        ASSERT_TRUE(Eventually([&] { return All([](TMachine& m) { return m.AwaitsSide(Red); }); }));
    }
    // The persons answer until the fight is over and the attack reported everywhere.
    void FinishFight() {
        {
            const std::lock_guard<std::mutex> guard(GameLock);
            for (auto& machine : Machines)
                machine->PersonAnswers = true;
        }
        ASSERT_TRUE(Eventually([&] {
            return All([&](TMachine& m) {
                return !m.Fights().Fighting() && !m.Player(Red).HasPendingAction() &&
                       m.Player(Red).GetActionResult() != arPending &&
                       m.Scenario().ActionCounter.load() == Counter(RedMachine);
            });
        }));
    }
    // Every machine in step with red's (the state the peers compare) and none given up.
    void ExpectInStep() {
        const std::lock_guard<std::mutex> guard(GameLock);
        const uint64_t digest = StateDigest(M(RedMachine).Scenario());
        for (const auto& machine : Machines) {
            EXPECT_EQ(StateDigest(machine->Scenario()), digest);
            EXPECT_EQ(machine->Scenario().ActionCounter.load(), Counter(RedMachine));
            EXPECT_FALSE(machine->Scenario().OutOfStep);
            EXPECT_FALSE(machine->Scenario().ConnectionLost);
        }
    }

    TestSupport::TTestGameData Data;
    std::shared_ptr<Win32::TInProcessNetwork> FNetwork =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines FLog;
    std::array<std::unique_ptr<TMachine>, 3> Machines;
};

struct TSlipCase {
    const char* Name;
    std::function<TPlayerAction(TMachine&)> Make;
};

class SlippedIntoAFight : public HostilePeers, public ::testing::WithParamInterface<TSlipCase> {};

// While red's fight waits for red's commands, red's program answers a page nobody
// shows (refused) and then slips in an order: the order never runs inside the fight on
// any machine, the fight's wait goes on, and after the fight the game goes on in step.
TEST_P(SlippedIntoAFight, NoOtherActionEntersARunningFight) {
    StartFight();
    TMachine& red = M(RedMachine);
    Post(red, Red, TConversationChoiceAction{1}.Encode());
    Post(red, Red, GetParam().Make(red));
    // Every machine has numbered both and still fights, red on turn.
    ASSERT_TRUE(Eventually([&] {
        return All([&](TMachine& m) {
            return m.Scenario().ActionCounter.load() == Counter(RedMachine) && m.AwaitsSide(Red);
        });
    }));
    {
        const std::lock_guard<std::mutex> guard(GameLock);
        for (const auto& machine : Machines) {
            EXPECT_EQ(machine->Scenario().CurrentPlayerIndex, Red);
            EXPECT_EQ(machine->Player(Red).GetActionResult(), arPending);
            EXPECT_EQ(machine->Army->CampState, csNone);
            EXPECT_EQ(machine->Army->TMapObject::CellX(), 2);
        }
    }
    FinishFight();
    ExpectInStep();
    const std::lock_guard<std::mutex> guard(GameLock);
    for (const auto& machine : Machines)
        EXPECT_EQ(machine->Scenario().CurrentPlayerIndex, Red);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SlippedIntoAFight,
    ::testing::Values(
        TSlipCase{"EndOfTurn", [](TMachine&) { return TEndTurnAction{}.Encode(); }},
        TSlipCase{"PitchCamp", [](TMachine& m) { return TPitchCampAction{m.Army->ID}.Encode(); }},
        TSlipCase{"MoveTheFightingGroup",
                  [](TMachine&) {
                      TMoveGroupAction move;
                      move.CellX = 2;
                      move.CellY = 5;
                      return move.Encode();
                  }},
        TSlipCase{"AttackAgain",
                  [](TMachine& m) { return TAttackGroupAction{m.Patrol->ID}.Encode(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Fight commands from every party for every prompt: only the machine holding the side
// whose prompt is open answers it, on every machine alike.
TEST_F(HostilePeers, OnlyTheSideWhosePromptIsOpenAnswersIt) {
    StartFight();
    TMachine& red = M(RedMachine);
    TMachine& blue = M(BlueMachine);
    TMachine& grey = M(GreyMachine);
    const TPlayerAction flee = RawAction(acFightCommands, TFightCommandsAction::Flee);
    // At red's prompt: blue's program and the spectator make red flee, numbered as the
    // next action.
    Send(blue, Counter(RedMachine), flee);
    Send(grey, Counter(RedMachine), flee);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        const std::lock_guard<std::mutex> guard(GameLock);
        EXPECT_TRUE(All([](TMachine& m) { return m.AwaitsSide(Red); }));
    }
    // Red answers; at blue's prompt red's program answers for blue, and so does grey.
    {
        const std::lock_guard<std::mutex> guard(GameLock);
        red.PersonAnswers = true;
    }
    ASSERT_TRUE(Eventually([&] { return All([](TMachine& m) { return m.AwaitsSide(Blue); }); }));
    TPlayerAction forBlue;
    {
        const std::lock_guard<std::mutex> guard(GameLock);
        red.PersonAnswers = false;
        forBlue = StrikeCommands(red.Fight().Battle, false);
    }
    Post(red, Red, forBlue);
    Send(grey, Counter(RedMachine), forBlue);
    ASSERT_TRUE(Eventually([&] {
        return All(
            [&](TMachine& m) { return m.Scenario().ActionCounter.load() == Counter(RedMachine); });
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        const std::lock_guard<std::mutex> guard(GameLock);
        EXPECT_TRUE(All([](TMachine& m) { return m.AwaitsSide(Blue); }));
    }
    FinishFight();
    ExpectInStep();
}

// A spectator's fight commands numbered far ahead hold nobody up: the fight goes on to
// its end on every machine.
TEST_F(HostilePeers, ASpectatorCannotStallAPlayer) {
    StartFight();
    Send(M(GreyMachine), Counter(RedMachine) + 50,
         RawAction(acFightCommands, TFightCommandsAction::Accept));
    Send(M(GreyMachine), Counter(RedMachine) + 1, RawAction(acEndTurn));
    FinishFight();
    ExpectInStep();
    // Red's turn goes on: the players' machines wait for red's next message.
    const std::lock_guard<std::mutex> guard(GameLock);
    for (const int index : {BlueMachine, GreyMachine})
        EXPECT_EQ(M(index).Scenario().RemoteWait.load(), rwMessage);
}

// A move's reserve is the group's own points kept back: beyond them, or below none, it is
// refused alike everywhere and its sender answered.
TEST_F(HostilePeers, AMovesReserveStaysWithinTheGroupsPoints) {
    TMachine& red = M(RedMachine);
    Post(red, Red, TSelectObjectAction{red.Tired->ID}.Encode());
    for (const int32_t reserve : {-2, -100, INT_MIN, 1, INT_MAX}) {
        SCOPED_TRACE(reserve);
        TMoveGroupAction move;
        move.CellX = 7;
        move.CellY = 9;
        move.Reserve = reserve;
        Post(red, Red, move.Encode());
        ASSERT_TRUE(Eventually([&] {
            return All([&](TMachine& m) {
                return m.Scenario().ActionCounter.load() == Counter(RedMachine) &&
                       m.Player(Red).GetActionResult() != arPending;
            });
        }));
        const std::lock_guard<std::mutex> guard(GameLock);
        for (const auto& machine : Machines) {
            EXPECT_EQ(machine->Player(Red).GetActionResult(), arCannotGoThere);
            EXPECT_EQ(machine->Tired->TMapObject::CellY(), 7);
        }
    }
    ExpectInStep();
}

// The state digest of red's end of turn counts only from red's machine: blue's program
// and the spectator cannot end anyone's game with a forged one.
TEST_F(HostilePeers, OnlyTheTurnsHolderSpeaksForItsDigest) {
    TDigestMessage forged;
    forged.Size = sizeof(forged);
    forged.Type = DigestMessageType;
    forged.Turn = uint32_t(M(RedMachine).Scenario().Turn);
    forged.PlayerIndex = Red;
    forged.DigestLow = 0xBAD;
    for (const int from : {BlueMachine, GreyMachine})
        M(from).Network->Send(M(from).LocalID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED,
                              &forged, sizeof(forged));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Post(M(RedMachine), Red, TEndTurnAction{}.Encode());
    ASSERT_TRUE(Eventually(
        [&] { return All([](TMachine& m) { return m.Scenario().CurrentPlayerIndex == Blue; }); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ExpectInStep();
}

} // namespace
