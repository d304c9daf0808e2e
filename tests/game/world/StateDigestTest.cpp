// The digest peers compare at the end of a turn: blind to what each machine keeps for
// itself, changed by any difference in the game itself; and the checker that matches
// this machine's digests with the peers' in whichever order they come.
#include "game/world/scenario/StateDigest.h"

#include "game/world/objects/Drawings.h"

#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace GameData;
using TestSupport::TTinyWorld;

namespace {

struct TDigestWorld {
    TDigestWorld() {
        Group = World.AddGroup(0, 2, 2);
        Fountain = World.AddDoodle(TTinyWorld::Fountain, 5, 5);
        auto corpse = std::make_unique<TNaturalCorpse>(World.Scenario.get());
        corpse->TurnsLeft = 3;
        Corpse = static_cast<TNaturalCorpse*>(World.Scenario->AddObject(std::move(corpse)));
        World.Scenario->BeginTurnOf(0);
    }
    TScenario& Scenario() { return *World.Scenario; }

    TestSupport::TTestGameData Data;
    TTinyWorld World;
    TGroup* Group = nullptr;
    TDoodle* Fountain = nullptr;
    TNaturalCorpse* Corpse = nullptr;
};

TEST(StateDigest, IgnoresWhatEachMachineKeepsForItselfAndSeesEveryRuleChange) {
    const struct {
        const char* Name;
        std::function<void(TDigestWorld&)> Change;
        bool Shared;
    } cases[] = {
        {"view", [](TDigestWorld& w) { w.Scenario().View.Left += 120; }, false},
        {"plain generator", [](TDigestWorld& w) { w.Scenario().PlainRandom = TPlainRandom(99); },
         false},
        {"weather particles", [](TDigestWorld& w) { w.Scenario().WeatherCounters[0] = 7; }, false},
        {"control type", [](TDigestWorld& w) { w.World.Player(1).Type = ptRemote; }, false},
        {"player name", [](TDigestWorld& w) { w.World.Player(0).Name = "Someone"; }, false},
        {"group animation",
         [](TDigestWorld& w) {
             w.Group->Ticks = 1234;
             w.Group->Frame = 3;
         },
         false},
        {"scenery animation",
         [](TDigestWorld& w) {
             w.Fountain->Frame = 2;
             w.Fountain->SetTicks(17);
         },
         false},
        {"group facing",
         [](TDigestWorld& w) {
             w.Group->Facing = 5;
             w.Group->TargetFacing = 5;
             w.Group->DesiredFacing = 6;
         },
         false},
        {"creatures met", [](TDigestWorld& w) { w.World.Player(0).MetPrototypes.Add(4); }, false},
        {"the last walk's path",
         [](TDigestWorld& w) {
             w.Scenario().Walk.Path[0] = {3, 4};
         },
         false},
        {"how long a corpse lies", [](TDigestWorld& w) { w.Corpse->TurnsLeft = 1; }, false},
        {"gold", [](TDigestWorld& w) { ++w.World.Player(1).Gold; }, true},
        {"group cell", [](TDigestWorld& w) { w.Group->CellX = 3; }, true},
        {"script global", [](TDigestWorld& w) { w.Scenario().Globals[40] = 1; }, true},
        {"turn", [](TDigestWorld& w) { ++w.Scenario().Turn; }, true},
        {"weather", [](TDigestWorld& w) { w.Scenario().Weather = 2; }, true},
    };
    for (const auto& c : cases) {
        TDigestWorld world;
        const uint64_t before = StateDigest(world.Scenario());
        c.Change(world);
        EXPECT_EQ(StateDigest(world.Scenario()) != before, c.Shared) << c.Name;
    }
}

TEST(DigestChecker, ComparesEachEndOfTurnOnceBothSidesKnowIt) {
    TDigestChecker checker;
    // The peer ahead: its digest waits for this machine's.
    EXPECT_TRUE(checker.AddRemote(1, 1, 10));
    EXPECT_TRUE(checker.AddRemote(1, 2, 20));
    EXPECT_TRUE(checker.AddLocal(1, 1, 10));
    EXPECT_FALSE(checker.AddLocal(1, 2, 21));
    // The peer behind: this machine's digest waits for its.
    EXPECT_TRUE(checker.AddLocal(2, 0, 30));
    EXPECT_FALSE(checker.AddRemote(2, 0, 31));
    EXPECT_TRUE(checker.AddRemote(2, 0, 30));
    // Another end of turn is no comparison.
    EXPECT_TRUE(checker.AddRemote(3, 0, 99));

    // A flood of digests for ends of turn never reached keeps only the newest.
    TDigestChecker flooded;
    for (uint32_t turn = 100; turn < 100 + 2 * TDigestChecker::PendingLimit; ++turn)
        flooded.AddRemote(turn, 0, 1);
    EXPECT_TRUE(flooded.AddLocal(100, 0, 2)); // dropped: nothing to compare
    EXPECT_FALSE(flooded.AddLocal(100 + 2 * TDigestChecker::PendingLimit - 1, 0, 2));
}

TEST(DigestMessage, OnlyTheTurnsHolderSpeaksForItAndItsMalformedDigestPutsTheGameOutOfStep) {
    constexpr uint32_t Holder = 11, OtherSide = 12, Spectator = 13;
    TDigestWorld world;
    TScenario& scenario = world.Scenario();
    scenario.NetworkPlayers = {Holder, OtherSide, 0, 0, 0};
    TActionMessage action;
    action.Size = sizeof(action);
    action.Type = ActionMessageType;
    std::vector<uint8_t> bytes(sizeof(action));
    std::memcpy(bytes.data(), &action, sizeof(action));
    EXPECT_FALSE(TakeDigestMessage(scenario, bytes, Holder));
    EXPECT_FALSE(TakeDigestMessage(scenario, {1, 2, 3}, Holder));
    EXPECT_FALSE(scenario.OutOfStep);

    // Player 0's end of turn 1, known here as 7.
    ASSERT_TRUE(scenario.Digests.AddLocal(1, 0, 7));
    TDigestMessage digest;
    digest.Size = sizeof(digest);
    digest.Type = DigestMessageType;
    digest.Turn = 1;
    digest.DigestLow = 5;
    bytes.assign(sizeof(digest), 0);
    std::memcpy(bytes.data(), &digest, sizeof(digest));
    // Another side's machine and a spectator cannot speak for player 0's turn.
    for (const uint32_t from : {OtherSide, Spectator, 0u}) {
        EXPECT_TRUE(TakeDigestMessage(scenario, bytes, from)) << from;
        EXPECT_FALSE(scenario.OutOfStep) << from;
    }
    EXPECT_TRUE(TakeDigestMessage(scenario, bytes, Holder));
    EXPECT_TRUE(scenario.OutOfStep);

    // A malformed one from a machine holding a side ends the game: it cannot be read.
    const struct {
        size_t Size;
        uint32_t From;
        bool Ends;
    } malformed[] = {
        {8, Holder, true},
        {sizeof(digest) - 1, OtherSide, true},
        {sizeof(digest) + 4, Holder, true},
        {8, Spectator, false},
    };
    for (const auto& c : malformed) {
        std::vector<uint8_t> wrong = bytes;
        wrong.resize(c.Size);
        scenario.ConnectionLost = 0;
        scenario.EndCause = uint8_t(TGameEnd::None);
        EXPECT_TRUE(TakeDigestMessage(scenario, wrong, c.From)) << c.Size;
        EXPECT_EQ(scenario.ConnectionLost != 0, c.Ends) << c.Size << " from " << c.From;
        EXPECT_EQ(TGameEnd(scenario.EndCause.load()),
                  c.Ends ? TGameEnd::Unreadable : TGameEnd::None);
    }
    // A digest message that misstates its own size.
    digest.Size = 68;
    std::memcpy(bytes.data(), &digest, sizeof(digest));
    scenario.ConnectionLost = 0;
    EXPECT_TRUE(TakeDigestMessage(scenario, bytes, Holder));
    EXPECT_TRUE(scenario.ConnectionLost);
}

} // namespace
