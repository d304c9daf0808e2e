// The town's rules without any screen: a red group visits green's town, moves units,
// visits its buildings and buys there; two machines fed the same actions, one with a
// town screen and one without, stay alike and queue the same conversations.
#include "game/session/town/TownRules.h"
#include "game/script/Conversation.h"
#include "game/session/TownScreen.h"
#include "tests/game/world/CityGroupFixture.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"

#include <string>
#include <vector>

namespace CityGroupTests {
namespace {

using GameSession::ExecuteTownAction;

// Writes down what the rules tell it.
class TRecordingScreen : public GameSession::TTownScreen {
public:
    // The empty overrides keep Heard to the notices the town rules send, so a test can compare the
    // exact sequence or check that it stayed empty.
    void SetScenario(TScenario*) override {}
    void TownEntered(TCity& town) override {
        // Town() returns this pointer, so the screen reports the town as open from entry until
        // TownLeft clears it.
        Shown = &town;
        Heard.push_back("entered");
    }
    void TownLeft() override {
        Shown = nullptr;
        Heard.push_back("left");
    }
    void TownUnitsMoved() override { Heard.push_back("moved"); }
    void MerchantVisited(int32_t building) override {
        Heard.push_back("visited " + std::to_string(building));
    }
    void PurchaseMade(uint32_t kind) override { Heard.push_back("bought " + std::to_string(kind)); }
    void ArrangeBuildingButtons() override {}
    TCity* Town() const override { return Shown; }
    void PaintBackdrop() override {}

    TCity* Shown = nullptr;
    std::vector<std::string> Heard;
};

// Each test builds its own TMachine rather than sharing fixture state, so two independent games
// can be fed the same actions side by side.
class TownRulesTest : public CityGroupTest {
protected:
    // One machine's game: green's town with an inn, a mage and a house, each with a
    // conversation for red that a visit starts; red's group of two soldiers before it.
    struct TMachine {
        // Order matters: the town, its merchants and the hireable civilian are set up before red's
        // group arrives, and red's turn begins before Gold and the selection are set, because both
        // go through CurrentPlayer.
        TMachine() {
            TestSupport::TTinyWorldOptions options;
            options.ThirdPlayerType = ptLocal;
            World = std::make_unique<TestSupport::TTinyWorld>(options);
            TScenario& scenario = *World->Scenario;
            Town = World->AddCity(Green, 6, 6);
            for (TMerchant* merchant :
                 std::initializer_list<TMerchant*>{&Town->Innkeeper, &Town->Mage, &Town->Custom1})
                merchant->Enabled = 1;
            // The 5 shows up in the gold check below (100 - 5 - 15 after a drink and a hire).
            Town->Innkeeper.BeerPrice = 5;
            Town->Mage.ManaPrice = 3;
            for (const TMerchant* merchant : std::initializer_list<const TMerchant*>{
                     &Town->Innkeeper, &Town->Mage, &Town->Custom1}) {
                auto conversation = std::make_unique<TConversation>();
                // Offsetting by the merchant's ID gives each building a distinct conversation ID;
                // the two-machine test rebuilds the mage's ID the same way to compare queues.
                conversation->ID = 500 + merchant->ID;
                conversation->OwnerType = ceBuilding;
                conversation->OwnerID = int32_t(merchant->ID);
                conversation->TargetPlayers = 1; // red
                scenario.Conversations.Add(std::move(conversation));
            }
            auto civilian = TestSupport::MakeUnit(SoldierID);
            // Marked as the town owner's, this unit is one the visitor can hire; after the
            // purchase the test expects its Marker to become Red.
            civilian->Marker = CityOwnerByte;
            ForHire = Town->AddCivilian(std::move(civilian), true, false);
            Group = World->AddGroup(Red, 6, 8);
            for (int i = 0; i < 2; ++i)
                Soldiers.push_back(Group->AddUnit(TestSupport::MakeUnit(SoldierID), true, false));
            scenario.BeginTurnOf(Red);
            scenario.CurrentPlayer->Gold = 100;
            scenario.CurrentPlayer->SelectObject(Group);
        }
        TScenario& Scenario() const { return *World->Scenario; }
        // Returns whoever is on turn, which is red only because the constructor began red's turn.
        TPlayer& Red_() const { return *Scenario().CurrentPlayer; }
        // The player on turn's action, executed; its result, or the report it posted.
        int32_t Execute(const TPlayerAction& action, GameSession::TTownScreen* screen = nullptr) {
            TPlayer& player = Red_();
            // Reset first so a result left by the previous call is not read as this action's
            // answer.
            player.SetActionResult(arPending);
            ExecuteTownAction(Scenario(), player, action, screen);
            // An action may post a report instead of setting the result; taking it empties the
            // slot for the next call, and its P[0] is used as the result, while any other posted
            // action gives arPending.
            if (player.HasPendingAction()) {
                const TPlayerAction report = player.TakeAction();
                return report.Code == acReport ? int32_t(report.P[0]) : arPending;
            }
            return player.GetActionResult();
        }
        // IDs are kept in queue order, so two machines match only if they queued the same
        // conversations in the same order.
        std::vector<uint32_t> Queued() const {
            std::vector<uint32_t> ids;
            for (const TScenarioConversation* conversation : Scenario().ConversationQueue)
                ids.push_back(conversation->ID);
            return ids;
        }

        std::unique_ptr<TestSupport::TTinyWorld> World;
        TCity* Town = nullptr;
        TGroup* Group = nullptr;
        TUnit* ForHire = nullptr;
        std::vector<TUnit*> Soldiers;
    };
};

TEST_F(TownRulesTest, AVisitorEntersMovesVisitsBuysAndLeavesWithoutAScreen) {
    TMachine game;
    TCity& town = *game.Town;
    ASSERT_EQ(game.Execute(RawAction(acEnterCity, town.ID)), arDone);
    EXPECT_EQ(GameSession::VisitedTown(game.Scenario()), &town);
    EXPECT_EQ(town.Owner, Green) << "a neutral town is visited, not taken";
    // Entering makes red's group the town's gate group, hence its two soldiers there.
    EXPECT_EQ(town.GateGroup->UnitCount(), 2);

    TUnit& guest = *game.Soldiers[1];
    EXPECT_EQ(
        game.Execute(RawAction(acMoveCityUnit, cpGateGroup, guest.ID, cpOtherUnits, uint32_t(-1))),
        arDone);
    EXPECT_TRUE(town.IsOtherUnit(guest));
    EXPECT_EQ(
        game.Execute(RawAction(acMoveCityUnit, cpOtherUnits, guest.ID, cpGateGroup, uint32_t(-1))),
        arDone);
    // Visiting building 0 succeeds here because its merchant was enabled.
    EXPECT_EQ(game.Execute(RawAction(acVisitMerchant, 0)), arDone);

    // A visitor buys as the owner does.
    TUnit& customer = *game.Soldiers[0];
    // prNone means no reason to refuse: a visitor at the gate may buy although green owns the
    // town.
    EXPECT_EQ(GameSession::CheckTownPurchase(game.Scenario(), pkBuyDrink, customer.ID, 0), prNone);
    EXPECT_EQ(game.Execute(RawAction(acMerchantPurchase, pkBuyDrink, customer.ID, Red, 0)), arDone);
    EXPECT_EQ(game.Execute(RawAction(acMerchantPurchase, pkHireUnit, game.ForHire->ID, Red, 0)),
              arDone);
    // The drink's 5 and the hire's 15 both come out of red's 100.
    EXPECT_EQ(game.Red_().Gold, 100 - 5 - 15);
    EXPECT_EQ(customer.Effects.Count(), 1);
    EXPECT_TRUE(town.IsOtherUnit(*game.ForHire));
    EXPECT_EQ(game.ForHire->Marker, Red);

    EXPECT_EQ(game.Execute(RawAction(acLeaveCity)), arDone);
    EXPECT_EQ(GameSession::VisitedTown(game.Scenario()), nullptr);
    // Gone from the gate, the visitor buys there no more.
    EXPECT_EQ(GameSession::CheckTownPurchase(game.Scenario(), pkBuyDrink, customer.ID, 0),
              prUnavailable);
    // Once the group has left the gate, a direct purchase through the town is refused as well.
    EXPECT_FALSE(town.Purchase(pkBuyDrink, customer.ID, Red, 0));
}

TEST_F(TownRulesTest, RefusedTownActionsChangeNothingAndTellTheScreenNothing) {
    TMachine game;
    TRecordingScreen screen;
    TCity& town = *game.Town;
    // Before entering there is nothing to leave, visit or buy in.
    for (const TPlayerAction& action :
         {RawAction(acLeaveCity), RawAction(acVisitMerchant, 0),
          RawAction(acMerchantPurchase, pkBuyDrink, game.Soldiers[0]->ID, Red, 0)}) {
        // A refused action must leave the whole scenario unchanged, so its digest is taken before
        // and compared after.
        const uint64_t before = TestSupport::StateDigest(game.Scenario());
        EXPECT_EQ(game.Execute(action, &screen), arCannotGoThere) << action.Code;
        EXPECT_EQ(TestSupport::StateDigest(game.Scenario()), before) << action.Code;
    }
    ASSERT_EQ(game.Execute(RawAction(acEnterCity, town.ID), &screen), arDone);
    auto owners = TestSupport::MakeUnit(SoldierID);
    owners->Marker = CityOwnerByte;
    // A unit of the town owner's, placed among the other units, gives the refusals below a unit
    // red may neither move nor buy for.
    TUnit* garrison = town.AddOtherUnit(std::move(owners), true, false);
    struct Case {
        const char* Name;
        TPlayerAction Action;
    };
    const Case cases[] = {
        {"moving the town owner's unit",
         RawAction(acMoveCityUnit, cpOtherUnits, garrison->ID, cpGateGroup, uint32_t(-1))},
        {"defending a town red does not own",
         RawAction(acMoveCityUnit, cpGateGroup, game.Soldiers[0]->ID, cpDefenders, 0)},
        {"a building the town lacks", RawAction(acVisitMerchant, 2)},
        {"a building out of range", RawAction(acVisitMerchant, 6)},
        {"charged to another player",
         RawAction(acMerchantPurchase, pkBuyDrink, game.Soldiers[0]->ID, Blue, 0)},
        {"for the owner's unit", RawAction(acMerchantPurchase, pkBuyDrink, garrison->ID, Red, 0)},
        {"a merchant the town lacks",
         RawAction(acMerchantPurchase, pkHealWounds, game.Soldiers[0]->ID, Red, 0)},
    };
    // Cleared after the successful entry, so any notice heard afterwards could only come from a
    // refused action.
    screen.Heard.clear();
    for (const Case& c : cases) {
        const uint64_t before = TestSupport::StateDigest(game.Scenario());
        EXPECT_EQ(game.Execute(c.Action, &screen), arCannotGoThere) << c.Name;
        EXPECT_EQ(TestSupport::StateDigest(game.Scenario()), before) << c.Name;
    }
    EXPECT_TRUE(screen.Heard.empty());
}

TEST_F(TownRulesTest, TwoMachinesFedTheSameVisitsQueueTheSameConversations) {
    TMachine here, there;
    TRecordingScreen screen;
    // here runs with a recording screen and there with none; after every action both must give the
    // same result, queue and digest.
    const auto both = [&](const TPlayerAction& action) {
        const int32_t result = here.Execute(action, &screen);
        EXPECT_EQ(there.Execute(action), result) << action.Code;
        EXPECT_EQ(here.Queued(), there.Queued()) << action.Code;
        EXPECT_EQ(TestSupport::StateDigest(here.Scenario()),
                  TestSupport::StateDigest(there.Scenario()))
            << action.Code;
    };
    // Popping every queued conversation stands in for playing them, so the next check sees only
    // what the following visit queues.
    const auto played = [](TMachine& machine) {
        while (machine.Scenario().PopQueuedConversation()) {
        }
    };
    const uint32_t mageTalk = 500 + here.Town->Mage.ID;
    both(RawAction(acEnterCity, here.Town->ID));
    both(RawAction(acVisitMerchant, 1));
    EXPECT_EQ(here.Queued(), std::vector<uint32_t>{mageTalk});
    played(here);
    played(there);
    // The mage again: this machine's screen still shows it open, the other shows none;
    // the visit talks on both.
    both(RawAction(acVisitMerchant, 1));
    EXPECT_EQ(here.Queued(), std::vector<uint32_t>{mageTalk});
    both(RawAction(acVisitMerchant, 4));
    // Building 4's visit adds its own conversation behind the mage's.
    EXPECT_EQ(here.Queued().size(), 2u);
    EXPECT_EQ(screen.Heard,
              (std::vector<std::string>{"entered", "visited 1", "visited 1", "visited 4"}));
    // Leaving sends TownLeft, which clears the screen's town.
    both(RawAction(acLeaveCity));
    EXPECT_EQ(screen.Shown, nullptr);
}

} // namespace
} // namespace CityGroupTests
