// The pending-action slot, its validation, relations and the sighting queue.
#include "engine/core/Random.h"
#include "game/world/cities/City.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/ThreadTermination.h"
#include "game/world/scenario/GameSettings.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace GameData;
using TestSupport::ErrorOf;
using TestSupport::TTestExecutor;
using TestSupport::TTinyWorld;
using TestSupport::TTinyWorldOptions;

// Follows one player's action slot: after BeginTurnOf the slot is empty, reads arDone and leaves
// the scenario idle; a post makes it pending and the scenario busy; taking empties it; setting a
// result makes the scenario idle again.
TEST(PlayerActions, TheSlotCyclesAndEveryPostTakesTheNextNumber) {
    TTinyWorld world;
    TPlayer& red = world.Player(0);
    world.Scenario->BeginTurnOf(0);
    EXPECT_EQ(red.GetActionResult(), arDone);
    EXPECT_FALSE(world.Scenario->IsBusy());
    red.PostAction(false, RawAction(acSelectObject, 1234));
    EXPECT_EQ(red.GetActionResult(), arPending);
    EXPECT_TRUE(world.Scenario->IsBusy());
    // ActionCounter counts accepted posts, so this first post brings it from 0 to 1.
    EXPECT_EQ(world.Scenario->ActionCounter.load(), 1u);

    // The main thread cannot wait for itself: a second post is refused, the first kept.
    EXPECT_EQ(ErrorOf([&] { red.PostAction(false, RawAction(acEndTurn)); }),
              "An action is still pending.");
    // A refused post leaves the counter alone, so it still reads 1.
    EXPECT_EQ(world.Scenario->ActionCounter.load(), 1u);

    // TakeAction hands over the posted action and empties the slot, so the next take yields
    // acNone.
    const TPlayerAction taken = red.TakeAction();
    EXPECT_EQ(taken.Code, uint32_t(acSelectObject));
    EXPECT_EQ(taken.P[0], 1234u);
    EXPECT_EQ(red.TakeAction().Code, uint32_t(acNone));
    // Setting the result ends the pending state even though the result is not arDone: IsBusy turns
    // false.
    red.SetActionResult(arBlocked);
    EXPECT_EQ(red.GetActionResult(), arBlocked);
    EXPECT_FALSE(world.Scenario->IsBusy());
    // A nonzero DeathsPending makes the scenario busy on its own, with the slot empty; it is set
    // back to 0 so the report below sees an idle scenario.
    world.Scenario->DeathsPending = 1;
    EXPECT_TRUE(world.Scenario->IsBusy());
    world.Scenario->DeathsPending = 0;
    // A report goes through the same slot with its result code in P[0], and it counts as a post:
    // the counter moves from 1 to 2.
    red.PostReport(arSpotted);
    EXPECT_EQ(red.TakeAction().P[0], uint32_t(arSpotted));
    EXPECT_EQ(world.Scenario->ActionCounter.load(), 2u);
}

namespace {

// Posts two actions without waiting in between, then ends its turn.
class TTwoPostsPlanner : public TComputerPlayer {
public:
    // Keeps a reference to the player it drives, so that player must outlive the planner.
    explicit TTwoPostsPlanner(TPlayer& player) : Player(player) {}
    // Runs on blue's worker. The second post comes while the first is still in the slot, so it
    // must wait until the main thread takes the first. WaitForAction then waits for the result
    // before the end of turn is posted.
    void PlayTurn() override {
        Player.PostAction(false, RawAction(acReport, arSpotted));
        // Raised just before the second post so the test knows the worker has reached it. It is
        // atomic because the main thread polls it.
        SecondPosting = true;
        Player.PostAction(false, RawAction(acReport, arBlocked));
        Player.WaitForAction();
        Player.PostAction(false, RawAction(acEndTurn));
        // Waits only until the end of turn is taken, not for its result, so the worker can return.
        Player.WaitUntilActionTaken();
    }
    // Minimal overrides: every unit added is accepted and no removal is reported.
    bool AddAIUnit(TUnit&) override { return true; }
    bool RemoveAIUnit(TUnit&, bool) override { return false; }
    TPlayer& Player;
    // Written on the worker and read on the main thread, hence atomic.
    std::atomic<bool> SecondPosting{false};
};

// Posts nothing: a next player's worker must not move the action counter while the
// test reads it.
class TSilentPlanner : public TComputerPlayer {
public:
    // Returns at once without posting, so ActionCounter counts blue's posts only.
    void PlayTurn() override {}
    bool AddAIUnit(TUnit&) override { return true; }
    bool RemoveAIUnit(TUnit&, bool) override { return false; }
};

} // namespace

TEST(PlayerActions, AWorkerPostWaitsForTheSlotInsteadOfOverwriting) {
    TTwoPostsPlanner* planner = nullptr;
    TTinyWorldOptions options;
    // The factory runs as each player is built. At a player count of one it builds the two-post
    // planner whose turn BeginTurnOf(1) starts and keeps a pointer to it. Every other player gets
    // the silent planner.
    options.PlannerFactory = [&](TPlayer& player) -> std::unique_ptr<TComputerPlayer> {
        if (player.Scenario->PlayerCount() != 1)
            return std::make_unique<TSilentPlanner>();
        auto made = std::make_unique<TTwoPostsPlanner>(player);
        // The world owns the planner through the unique_ptr, so this raw pointer stays valid while
        // the world lives.
        planner = made.get();
        return made;
    };
    TTinyWorld world(options);
    world.Scenario->BeginTurnOf(1);
    // Let the worker reach its second post before the main thread takes anything.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The 20-second deadline turns a stuck worker into a test failure rather than a hang.
    while (!planner->SecondPosting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // The executor is built only once the worker is at its second post, so both posts meet the
    // slot before anything is taken.
    TTestExecutor executor(*world.Scenario);
    // Blue's end of turn hands it to green.
    ASSERT_TRUE(executor.RunUntil([&] { return world.Scenario->CurrentPlayerIndex == 2; }));
    // Two reports in post order, then the end of turn. An overwritten slot would have lost
    // arSpotted, and the count would be 2.
    ASSERT_EQ(executor.Taken.size(), 3u);
    EXPECT_EQ(executor.Taken[0].P[0], uint32_t(arSpotted));
    EXPECT_EQ(executor.Taken[1].P[0], uint32_t(arBlocked));
    EXPECT_EQ(executor.Taken[2].Code, uint32_t(acEndTurn));
    // One count for each of blue's three posts; green's silent planner adds none.
    EXPECT_EQ(world.Scenario->ActionCounter.load(), 3u);
}

TEST(PlayerActions, InvalidActionsAreRefusedWithoutChangingAnything) {
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    // The tree gives a real object ID: it can be selected, and it is not a group to attack.
    TMapObject* tree = world.AddDoodle(TTinyWorld::Tree, 1, 1);
    s.BeginTurnOf(0);
    TPlayer& red = world.Player(0);
    TTestExecutor executor(s);

    // Each case pairs an action with whether ValidateAction accepts it. Only refused cases are
    // then posted and executed.
    struct TCase {
        TPlayerAction Action;
        bool Valid;
    } cases[] = {
        {RawAction(acSelectObject, tree->ID), true},
        {RawAction(acSelectObject, 0), true},
        {RawAction(acSelectObject, 99999), false},
        {RawAction(acAttackGroup, tree->ID), false}, // not a group
        {RawAction(acEnterCity, 99999), false},
        {RawAction(acMoveGroup, 12, 3), false},
        {RawAction(acMoveGroup, 3, uint32_t(-1)), false},
        {RawAction(acCastSpell, 1, 5, 0, 12), false},
        {RawAction(acReport, 9), false},
        {RawAction(acVisitMerchant, 4), false},
        {RawAction(acMoveCityUnit, 0, 1, 4), false},
        {RawAction(acFightCommands, 2), false},
        {RawAction(acMerchantPurchase, 0, 0, 3), false},
        {RawAction(19), false},
    };
    for (const TCase& c : cases) {
        // ValidateAction returns 0 to accept and arCannotGoThere to refuse. Streaming the code
        // names the failing case.
        EXPECT_EQ(ValidateAction(s, c.Action), c.Valid ? 0 : arCannotGoThere) << c.Action.Code;
        // Valid cases are only checked here and never executed, so their effects cannot disturb
        // the later checks.
        if (c.Valid)
            continue;
        // The selection is reset before each post so the check below can show that a refused
        // action left it as it was.
        red.SelectObject(tree);
        const uint16_t turn = s.Turn;
        red.PostAction(false, c.Action);
        // The executor's Step is expected to report false for the refused action.
        EXPECT_FALSE(executor.Step());
        // Outside a fight no attack holds the result: fight commands are answered too.
        EXPECT_EQ(red.GetActionResult(), arCannotGoThere);
        // Selection, turn and current player are unchanged: the refusal had no side effect.
        EXPECT_EQ(red.Selection, tree);
        EXPECT_EQ(s.Turn, turn);
        EXPECT_EQ(s.CurrentPlayer, &red);
    }
}

TEST(PlayerActions, ActionsNamingUnitsNeedRegisteredUnits) {
    // Prototype 3 is registered before MakeUnit(3) builds a unit from it.
    TestSupport::TTestGameData data;
    data.AddUnitPrototype(3);
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    TCity* city = world.AddCity(0, 6, 6);
    TGroup* group = world.AddGroup(0, 6, 8);
    // AddUnit returns the added unit, and its ID is what the actions below name.
    const uint32_t unit = group->AddUnit(TestSupport::MakeUnit(3), true, true)->ID;
    s.BeginTurnOf(0);
    // Town actions wait until the acting player's group has entered the town.
    EXPECT_EQ(ValidateAction(s, RawAction(acMoveCityUnit, 0, unit, 2, uint32_t(-1))),
              arCannotGoThere);
    // With the group inside the town, the same action now validates.
    city->EnterGroup(*group);
    EXPECT_EQ(ValidateAction(s, RawAction(acMoveCityUnit, 0, unit, 2, uint32_t(-1))), 0);
    EXPECT_EQ(ValidateAction(s, RawAction(acMoveCityUnit, 0, unit + 1, 2)), arCannotGoThere);
    EXPECT_EQ(ValidateAction(s, RawAction(acMerchantPurchase, 1, unit, 0, 5)), 0);
    // The buyer pays with its own gold only.
    EXPECT_EQ(ValidateAction(s, RawAction(acMerchantPurchase, 1, unit, 1, 5)), arCannotGoThere);
    // An ID that names no unit is refused.
    EXPECT_EQ(ValidateAction(s, RawAction(acMerchantPurchase, 1, 4242, 1, 5)), arCannotGoThere);
}

// Without a group a town opens from the map when it is the selected one and the player
// may use it, or, with nothing selected, when it is the player's own.
TEST(PlayerActions, ATownOpensWithoutAGroupWhenSelectedAndOpenToThePlayer) {
    TestSupport::TTestGameData data;
    data.AddUnitPrototype(3);
    // Which object is selected when acEnterCity is validated.
    enum TSelection { None, TheTown, AnotherTown };
    struct TCase {
        const char* What;
        uint8_t Owner;
        TSelection Selection;
        bool Valid;
        // An optional hook that changes red or the town before the turn begins; the empty default
        // is skipped.
        std::function<void(TPlayer& red, TCity& town)> Setup = {};
    } cases[] = {
        {"its own selected town", 0, TheTown, true},
        {"its own town while another is selected", 0, AnotherTown, false},
        {"its own town with nothing selected", 0, None, true},
        {"its own selected town that only talks and charges entry", 0, TheTown, false,
         [](TPlayer&, TCity& town) { town.EntryCostFlag = 1; }},
        {"an enemy's selected town", 1, TheTown, false},
        {"an enemy's town with nothing selected", 1, None, false},
        {"a neutral selected town", 2, TheTown, false},
        {"a neutral selected town holding its units", 2, TheTown, true,
         [](TPlayer&, TCity& town) {
             town.AddOtherUnit(TestSupport::MakeUnit(3), true, false)->Marker = 0;
         }},
        {"a friend's selected town", 2, TheTown, true,
         [](TPlayer& red, TCity&) { red.Relations[2] = reFriendly; }},
    };
    // Each case builds a fresh world, so one case's setup never reaches the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTinyWorld world;
        TCity* town = world.AddCity(c.Owner, 2, 2);
        // Red's second town is the selection for the AnotherTown case.
        TCity* another = world.AddCity(0, 6, 2);
        TPlayer& red = world.Player(0);
        // Setup runs before BeginTurnOf, so its changes are already in place when red's turn
        // starts.
        if (c.Setup)
            c.Setup(red, *town);
        world.Scenario->BeginTurnOf(0);
        red.SelectObject(c.Selection == TheTown       ? town
                         : c.Selection == AnotherTown ? another
                                                      : nullptr);
        EXPECT_EQ(ValidateAction(*world.Scenario, RawAction(acEnterCity, town->ID)),
                  c.Valid ? 0 : arCannotGoThere);
    }
}

namespace {

struct TFixedDifficulty : TGameSettings {
    // Difficulty 2 selects the constant gcFirstDifficulty + 2, which the test sets to 150.
    TFixedDifficulty() { Difficulty = 2; }
};

} // namespace

TEST(PlayerActions, DifficultyScalesOnlyAHostileComputerPlayerInALocalGame) {
    TestSupport::TTestGameData data;
    data.SetConstant(Data2::gcFirstDifficulty + 2, 150);
    data.SetConstant(Data2::gcFirstDifficulty + 1, 100);
    TTinyWorld world;
    TScenario& s = *world.Scenario;
    TFixedDifficulty settings;
    TPlayer& red = world.Player(0);
    TPlayer& blue = world.Player(1);
    // With no settings the value comes back unchanged.
    EXPECT_EQ(red.ApplyDifficulty(7), 7); // no settings

    // The settings object is a local, so it must outlive every ApplyDifficulty call below.
    s.Settings = &settings;
    red.Type = ptComputer;
    // Worked through: 7 * 150 / 100 = 10.5, rounded up to 11. For -7, -10.5 also rounds up, to
    // -10.
    EXPECT_EQ(red.ApplyDifficulty(7), 11); // 10.5 rounds up
    EXPECT_EQ(red.ApplyDifficulty(-7), -10);
    EXPECT_EQ(blue.ApplyDifficulty(7), 7); // its relation to itself is not "enemy"
    settings.Difficulty = 1;
    // Difficulty 1 picks the constant 100, which leaves 7 as it is.
    EXPECT_EQ(red.ApplyDifficulty(7), 7);
    settings.Difficulty = 2;
    // A networked game gets no scaling.
    s.Networked = 1;
    EXPECT_EQ(red.ApplyDifficulty(7), 7);
    s.Networked = 0;
    // Once red counts blue as friendly, the value is no longer scaled.
    red.Relations[1] = reFriendly;
    EXPECT_EQ(red.ApplyDifficulty(7), 7);
    s.MaxUnitLevel = 9;
    EXPECT_EQ(red.MaximumUnitLevel(), 9);
}

TEST(PlayerActions, BannerAndMetPrototypes) {
    TestSupport::TTestGameData data;
    data.AddUnitPrototype(3);
    data.AddUnitPrototype(4);
    TTinyWorld world;
    TPlayer& red = world.Player(0);
    world.Scenario->PlayerSpriteLibrary.OpenDirectory(
        std::make_unique<ClassLib::TMemoryStream>(TestSupport::TinySpriteLibrary()));
    red.SpriteID = TTinyWorld::FountainSprite;
    // The player's sprite stays null until the library has acquired it; after that it is the very
    // pointer acquired.
    EXPECT_EQ(red.GetPlayerSprite(), nullptr); // not loaded yet
    Gfx::TSprite* banner = world.Scenario->PlayerSpriteLibrary.AcquireSpriteByID(red.SpriteID);
    EXPECT_EQ(red.GetPlayerSprite(), banner);

    // The unit made for each call is destroyed at the end of that statement; the list still holds
    // 3 and 4 afterwards.
    for (int prototype : {3, 4, 3})
        red.AddMetPrototype(TestSupport::MakeUnit(prototype).get());
    // A null unit adds nothing, and the repeated 3 was not added twice, which leaves two entries
    // in first-met order.
    red.AddMetPrototype(nullptr);
    ASSERT_EQ(red.MetPrototypes.Count(), 2);
    EXPECT_EQ(red.MetPrototypes[0], 3u);
    EXPECT_EQ(red.MetPrototypes[1], 4u);
}

TEST(PlayerActions, RelationsAndSightings) {
    TTinyWorld world;
    TPlayer& red = world.Player(0);
    TPlayer& blue = world.Player(1);
    // Built on the same scenario but not in its player list.
    TPlayer stranger(world.Scenario.get());
    // A player's relation to itself is -2, which reads 254 as uint8_t.
    EXPECT_EQ(red.GetRelation(&red), -2);
    EXPECT_EQ(uint8_t(red.GetRelation(&red)), 254);
    EXPECT_EQ(red.GetRelation(&blue), reEnemy);
    // Both a null player and one outside the list give -1.
    EXPECT_EQ(red.GetRelation(nullptr), -1);
    EXPECT_EQ(red.GetRelation(&stranger), -1);

    for (uint32_t unit : {7u, 8u, 9u}) {
        auto sighting = std::make_unique<TSighting>();
        sighting->Kind = skUnitSpotted;
        sighting->UnitID = unit;
        red.PushSighting(std::move(sighting));
    }
    // Sightings queue in push order: GetSighting reads by index without removing, and PopSighting
    // removes the oldest, 7.
    EXPECT_EQ(red.SightingCount(), 3);
    EXPECT_EQ(red.GetSighting(1).UnitID, 8u);
    EXPECT_EQ(red.PopSighting()->UnitID, 7u);
    red.ClearSightings();
    // After ClearSightings the queue is empty, and a pop returns null.
    EXPECT_EQ(red.PopSighting(), nullptr);
}
