// Two game objects on the network skirmish, joined through the in-process network:
// after every end of turn each sends its state digest, the other compares it, and a
// machine whose state went its own way is found on both, ends both games and tells
// both players; so does a lost connection or a malformed digest.
#include "engine/app/DPFrame.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/session/NetworkEnd.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/net/DirectPlayInProcess.h"
#include "platform/win32/Desktop.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/RawAction.h"
#include "tests/tools/LevelFixture.h"
#include "tests/tools/LockstepHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace LevelTests {
namespace {

using namespace GameData;
using DPFrame::TDPFramework;

class LockstepDigest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t>& file = TLevelSet::Get().ScenarioFile(TLevelSet::SkirmishLevel);
        for (int i = 0; i < 2; ++i) {
            auto network = std::make_unique<TDPFramework>(
                DirectPlayTestSupport::InProcessOptions(FNetwork, FLog));
            network->InitializeConnection(network->CreateTCPIPAddress(""));
            if (i == 0) {
                network->HostSession("Skirmish", 0, 4, 0, 0, 0, 0);
            } else {
                network->EnumSessions(50);
                ASSERT_EQ(network->Sessions().Count(), 1);
                network->JoinSession(0);
            }
            Win32::DPID id = 0;
            network->CreatePlayer(i == 0 ? "West" : "East", id);
            Peers[i] = std::make_unique<TPeer>(LoadedScenario(file));
            Links[i] = std::make_unique<NetLink::TDirectPlayNetwork>(*network);
            Peers[i]->Scenario().Network = Links[i].get();
            Peers[i]->Scenario().LocalPlayerID = id;
            Peers[i]->Game().Screens.MainMenu = [this, i](Main::TMenuPage) { ++MenusOpened[i]; };
            Peers[i]->Game().Screens.InfoDialog = [this, i](const ClassLib::AnsiString& text) {
                Told[i].push_back(text);
            };
            Networks[i] = std::move(network);
        }
        // Each machine here plays every side and speaks to the other for all of them.
        for (int i = 0; i < 2; ++i)
            Peers[i]->Scenario().NetworkPlayers.fill(Peers[1 - i]->Scenario().LocalPlayerID);
    }
    void TearDown() override {
        for (auto& peer : Peers)
            peer.reset();
    }

    // The digest messages that reached the machine, read as the game's readers read
    // them; their count.
    int Deliver(int i) {
        int digests = 0;
        Win32::DPID from = 0;
        std::vector<uint8_t> bytes;
        while (Networks[i]->Receive(from, Peers[i]->Scenario().LocalPlayerID,
                                    Win32::DPRECEIVE_TOPLAYER, bytes))
            if (from != Win32::DPID_SYSMSG && TakeDigestMessage(Peers[i]->Scenario(), bytes, from))
                ++digests;
        return digests;
    }

    // Both machines execute the action; then each reads what the other sent, waiting
    // (the network delivers on its own thread) for the digests of every end of turn.
    void ExecuteOnBoth(const TPlayerAction& action) {
        for (auto& peer : Peers)
            peer->Execute(action);
        Sent += action.Code == acEndTurn;
        for (int i = 0; i < 2; ++i)
            for (int wait = 0; wait < 2000; ++wait) {
                Delivered[i] += Deliver(i);
                if (Delivered[i] >= Sent)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
    }

    // The executor's next tick on both machines.
    void TickBoth() {
        for (auto& peer : Peers)
            peer->Game().ExecuteAction();
    }

    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    std::shared_ptr<Win32::TInProcessNetwork> FNetwork =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines FLog;
    std::unique_ptr<TDPFramework> Networks[2];
    std::unique_ptr<NetLink::TDirectPlayNetwork> Links[2];
    std::unique_ptr<TPeer> Peers[2];
    int MenusOpened[2] = {};
    int Delivered[2] = {};
    int Sent = 0; // by each machine
    std::vector<ClassLib::AnsiString> Told[2];
};

TEST_F(LockstepDigest, PeersInStepAgreeAndADepartureIsFoundOnBothAndEndsBothGames) {
    TActionDriver driver(0xD16E57);
    int endsOfTurn = 0;
    for (int step = 0; step < 80; ++step) {
        const TPlayerAction action = driver.Next(Peers[0]->Scenario());
        endsOfTurn += action.Code == acEndTurn;
        std::srand(unsigned(step));
        ExecuteOnBoth(action);
        for (auto& peer : Peers)
            ASSERT_FALSE(peer->Scenario().OutOfStep) << step;
    }
    ASSERT_GT(endsOfTurn, 3);
    EXPECT_EQ(Delivered[0], endsOfTurn);
    EXPECT_EQ(Delivered[1], endsOfTurn);
    TickBoth();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(Peers[i]->Game().Scenario, nullptr);
        EXPECT_TRUE(Told[i].empty());
    }

    // Each will name the other machine's side.
    ClassLib::AnsiString other[2];
    for (int i = 0; i < 2; ++i)
        other[i] =
            GameSession::PeerName(Peers[i]->Scenario(), Peers[1 - i]->Scenario().LocalPlayerID);
    // The east's machine goes its own way: its west has more gold.
    Peers[1]->Scenario().Players[1]->Gold += 50;
    ExecuteOnBoth(RawAction(acEndTurn));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Peers[i]->Scenario().OutOfStep) << i;
        EXPECT_FALSE(Peers[i]->Scenario().ConnectionLost) << i;
    }
    TickBoth();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Peers[i]->Game().Scenario, nullptr) << i;
        EXPECT_EQ(MenusOpened[i], 1) << i;
        EXPECT_EQ(Told[i], std::vector<ClassLib::AnsiString>{ClassLib::Format(
                               "This game is no longer in step with %s's game; it has ended.",
                               other[i].c_str())})
            << i;
    }
}

TEST_F(LockstepDigest, ALostConnectionOrAMalformedDigestEndsTheGameAndSaysWhy) {
    // A digest message cut short.
    const uint8_t cut[12] = {12, 0, 0, 0, DigestMessageType, 0, 0, 0};
    Networks[0]->Send(Peers[0]->Scenario().LocalPlayerID, Win32::DPID_ALLPLAYERS,
                      Win32::DPSEND_GUARANTEED, cut, sizeof(cut));
    int delivered = 0;
    for (int wait = 0; wait < 2000 && delivered == 0; ++wait) {
        delivered += Deliver(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(delivered, 1);
    ASSERT_TRUE(Peers[1]->Scenario().ConnectionLost);
    const ClassLib::AnsiString west =
        GameSession::PeerName(Peers[1]->Scenario(), Peers[0]->Scenario().LocalPlayerID);
    EXPECT_NE(west, "A spectator");
    Peers[0]->Scenario().ConnectionLost = 1;
    TickBoth();
    EXPECT_EQ(Told[0], std::vector<ClassLib::AnsiString>{Main::ConnectionLostMessage});
    EXPECT_EQ(Told[1],
              std::vector<ClassLib::AnsiString>{ClassLib::Format(
                  "%s's game sent what this game cannot read; the game has ended.", west.c_str())});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Peers[i]->Game().Scenario, nullptr) << i;
        EXPECT_EQ(MenusOpened[i], 1) << i;
    }
}

} // namespace
} // namespace LevelTests
