// A network game ends naming the machine it ended by and why; a spectator who leaves
// is only announced.
#include "game/session/NetworkEnd.h"
#include "game/world/scenario/Scenario.h"
#include "platform/net/DirectPlayTypes.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace GameData;

constexpr uint32_t RedPeer = 11, BluePeer = 12, Watcher = 13;

struct TNetworkWorld {
    TNetworkWorld() {
        TScenario& scenario = *World.Scenario;
        scenario.NetworkPlayers = {RedPeer, BluePeer, RedPeer, 0, 0};
        scenario.LocalPlayerID = RedPeer;
        World.Player(0).Name = "Varnholt";
        World.Player(1).Name = "Morwen";
        World.Player(2).Name = "";
    }
    TScenario& Scenario() const { return *World.Scenario; }
    TestSupport::TTestGameData Data;
    TestSupport::TTinyWorld World;
};

std::vector<uint8_t> Destroyed(uint32_t id) {
    const Win32::DPMSG_DESTROYPLAYERORGROUP message{Win32::DPSYS_DESTROYPLAYERORGROUP,
                                                    Win32::DPPLAYERTYPE_PLAYER, id};
    std::vector<uint8_t> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

TEST(NetworkEnd, TheMessageNamesThePeerAndTheCause) {
    const struct {
        TGameEnd Cause;
        uint32_t Peer;
        const char* Told;
    } cases[] = {
        {TGameEnd::Left, BluePeer, "Morwen has left the game; it has ended."},
        {TGameEnd::Silent, RedPeer, "Varnholt's game stopped answering; the game has ended."},
        {TGameEnd::OutOfStep, BluePeer,
         "This game is no longer in step with Morwen's game; it has ended."},
        {TGameEnd::Unreadable, Watcher,
         "A spectator's game sent what this game cannot read; the game has ended."},
        {TGameEnd::OutOfStep, 0, GameSession::OutOfStepMessage},
        {TGameEnd::Lost, 0, GameSession::ConnectionLostMessage},
    };
    for (const auto& c : cases) {
        TNetworkWorld world;
        world.Scenario().EndNetworkGame(c.Cause, c.Peer);
        // A later cause does not replace the first.
        world.Scenario().EndNetworkGame(TGameEnd::Lost, 0);
        EXPECT_EQ(GameSession::GameEndMessage(world.Scenario()), c.Told);
        EXPECT_TRUE(world.Scenario().ConnectionLost || world.Scenario().OutOfStep);
    }
    TNetworkWorld world;
    world.Scenario().NetworkPlayers[0] = 0;
    EXPECT_EQ(GameSession::PeerName(world.Scenario(), RedPeer), "Player 2");
}

TEST(NetworkEnd, ASpectatorWhoLeavesEndsNobodysGame) {
    TNetworkWorld world;
    TScenario& scenario = world.Scenario();
    EXPECT_FALSE(scenario.TakeSystemMessage(Destroyed(Watcher)));
    EXPECT_FALSE(scenario.ConnectionLost);
    EXPECT_EQ(scenario.TakeDepartedSpectators(), std::vector<uint32_t>{Watcher});
    EXPECT_TRUE(scenario.TakeDepartedSpectators().empty());

    EXPECT_TRUE(scenario.TakeSystemMessage(Destroyed(BluePeer)));
    EXPECT_TRUE(scenario.ConnectionLost);
    EXPECT_EQ(GameSession::GameEndMessage(scenario), "Morwen has left the game; it has ended.");

    TNetworkWorld lost;
    const uint32_t sessionLost[] = {Win32::DPSYS_SESSIONLOST};
    std::vector<uint8_t> bytes(sizeof(sessionLost));
    std::memcpy(bytes.data(), sessionLost, sizeof(sessionLost));
    EXPECT_TRUE(lost.Scenario().TakeSystemMessage(bytes));
    EXPECT_EQ(GameSession::GameEndMessage(lost.Scenario()), GameSession::ConnectionLostMessage);
    // A cut message ends nothing it cannot name: the session is taken as lost.
    TNetworkWorld cut;
    std::vector<uint8_t> shortDestroy = Destroyed(Watcher);
    shortDestroy.resize(8);
    EXPECT_TRUE(cut.Scenario().TakeSystemMessage(shortDestroy));
    EXPECT_FALSE(cut.Scenario().TakeSystemMessage({1, 0, 0, 0}));
}

} // namespace
