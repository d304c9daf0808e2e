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
        {"the path the map last showed",
         [](TDigestWorld& w) {
             w.Scenario().Path[0] = {3, 4};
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

TEST(DigestMessage, AMalformedDigestPutsTheGameOutOfStepAndOtherMessagesPassBy) {
    TDigestWorld world;
    TScenario& scenario = world.Scenario();
    TActionMessage action;
    action.Size = sizeof(action);
    action.Type = ActionMessageType;
    std::vector<uint8_t> bytes(sizeof(action));
    std::memcpy(bytes.data(), &action, sizeof(action));
    EXPECT_FALSE(TakeDigestMessage(scenario, bytes));
    EXPECT_FALSE(TakeDigestMessage(scenario, {1, 2, 3}));
    EXPECT_FALSE(scenario.OutOfStep);

    TDigestMessage digest;
    digest.Size = sizeof(digest);
    digest.Type = DigestMessageType;
    digest.Turn = 1;
    digest.DigestLow = 5;
    bytes.assign(sizeof(digest), 0);
    std::memcpy(bytes.data(), &digest, sizeof(digest));
    EXPECT_TRUE(TakeDigestMessage(scenario, bytes));
    EXPECT_FALSE(scenario.OutOfStep);

    for (const size_t size : {size_t(8), sizeof(digest) - 1, sizeof(digest) + 4}) {
        std::vector<uint8_t> wrong = bytes;
        wrong.resize(size);
        scenario.OutOfStep = 0;
        EXPECT_TRUE(TakeDigestMessage(scenario, wrong)) << size;
        EXPECT_TRUE(scenario.OutOfStep) << size;
    }
    // A digest message that misstates its own size.
    digest.Size = 68;
    std::memcpy(bytes.data(), &digest, sizeof(digest));
    scenario.OutOfStep = 0;
    EXPECT_TRUE(TakeDigestMessage(scenario, bytes));
    EXPECT_TRUE(scenario.OutOfStep);
}

} // namespace
