// Every action code through the game's executor on the tiny world: what a valid action
// does, and every way it can be refused. A refusal answers the poster with "cannot go
// there", changes nothing of the stored game, and, when a screen that is not built yet
// would be needed, says so on the message line.
#include "game/script/Conversation.h"
#include "game/world/cities/Location.h"
#include "tests/support/RawAction.h"
#include "tests/ui/game/GameFixture.h"

namespace {

using namespace GameData;

// These entry costs are set in the fixture's data before the world is built. The entering tests
// compare action points against them.
constexpr int32_t BuildingEntryAP = 3; // a building's, and a scripted town's
constexpr int32_t CityEntryAP = 5;

class ActionTest : public GameTest {
public:
    ActionTest() {
        Data.SetConstant(Data2::gcBuildingEntryAP, BuildingEntryAP);
        Data.SetConstant(Data2::gcCityEntryAP, CityEntryAP);
        // Ground cheap enough for tents.
        TestSupport::TTinyWorldOptions options;
        // The tiny world is built after the constants are set. It replaces any world the base
        // fixture made, so all groups and towns below belong to it.
        options.BaseCost = 5;
        World = std::make_unique<TestSupport::TTinyWorld>(options);
        RedGroup = AddGroup(0, 2, 2, 2);
        RedScout = AddGroup(0, 4, 4, 1);
        BlueGroup = AddGroup(1, 9, 2, 1);
        BlueCity = World->AddCity(1, 6, 6, "Blueford");
        RedCity = World->AddCity(0, 9, 6, "Redhill");
        ScriptedCity = World->AddCity(2, 2, 7, "Greenwell");
        // With this flag set, entering Greenwell costs BuildingEntryAP rather than CityEntryAP, as
        // the entering test checks.
        ScriptedCity->EntryCostFlag = 1;
        auto building = std::make_unique<TBuilding>(World->Scenario.get());
        // Centres the building in cell (4, 10), which is its only footprint cell.
        building->X = 4 * CellSize + CellSize / 2;
        building->Y = 10 * CellSize + CellSize / 2;
        building->Footprint.AddCell({4, 10});
        Building = static_cast<TBuilding*>(World->Scenario->AddObject(std::move(building)));
        // The world is handed to the game before StartGame. The first Update runs red's opening
        // report, which also takes the pending autosave.
        TakeWorld();
        Game->StartGame(AllLocal());
        Game->Update(); // red's opening report
    }

    TPlayer& Red() const { return Player(0); }
    using GameTest::Scenario;

    // Posts the action for red and runs the executor once.
    struct TOutcome {
        int32_t Result;
        bool Changed;
    };
    // The digest is taken after posting, so the posted action itself does not count as a change.
    // The executor runs exactly one pass, and Changed compares the stored game before and after
    // that pass.
    TOutcome ExecuteOnce(const TPlayerAction& action) {
        Red().PostAction(false, action);
        const uint64_t before = TestSupport::StateDigest(Scenario());
        Game->ExecuteAction();
        return {Red().GetActionResult(), TestSupport::StateDigest(Scenario()) != before};
    }
    // Posts the action for red and updates until red has its result.
    int32_t Run(const TPlayerAction& action) {
        // Keeps updating until red's result leaves arPending. If UpdateUntil gives up, it fails
        // the test and returns whatever result is left.
        Red().PostAction(false, action);
        EXPECT_TRUE(UpdateUntil([&] { return Red().GetActionResult() != arPending; }));
        return Red().GetActionResult();
    }
    // The red group goes into its own town and stands at the town's gate.
    void EnterRedCity() {
        // After entering, the town holds the group's units, so RedGroup is cleared. No test should
        // use the old pointer once EnterTown has run.
        RedCity->EnterGroup(*RedGroup);
        RedGroup = nullptr;
    }
    void StartRunningConversation() {
        // The conversation targets red and is running, but no page is shown. This lets an answer
        // be refused for lack of a page rather than lack of a conversation.
        auto conversation = std::make_unique<TConversation>();
        conversation->ID = 77;
        conversation->TargetPlayers = 1; // red
        conversation->Running = true;
        Scenario().Conversations.Add(std::move(conversation));
    }

    TGroup* RedGroup = nullptr;
    TGroup* RedScout = nullptr;
    TGroup* BlueGroup = nullptr;
    TCity* BlueCity = nullptr;
    TCity* RedCity = nullptr;
    TCity* ScriptedCity = nullptr;
    TBuilding* Building = nullptr;
};

// Used wherever an action must name an ID that no object carries.
constexpr uint32_t Nothing = 99999;

// Setup runs before Action builds the action. An Action must not read RedGroup when its Setup is
// EnterTown, because EnterTown clears it.
struct TRefusal {
    const char* Name;
    std::function<TPlayerAction(ActionTest&)> Action;
    // The screen the action would need, or null when the shared checks refuse it.
    const char* Message = nullptr;
    std::function<void(ActionTest&)> Setup = {};
    // Refused fight commands within a fight leave the result to the attack.
    int32_t Result = arCannotGoThere;
};

// The target object's ID goes in P[5]. P[4] and P[6] take the same values for every move built
// here.
TPlayerAction Move(uint32_t x, uint32_t y, uint32_t mode, uint32_t flags, uint32_t objectID) {
    TPlayerAction action = RawAction(acMoveGroup, x, y, mode, flags);
    action.P[4] = 10;
    action.P[5] = objectID;
    action.P[6] = 1;
    return action;
}

class RefusalTest : public ActionTest, public ::testing::WithParamInterface<TRefusal> {};

// Every entry in Refusals leaves Message null, so each case checks that this message never
// appears.
const char* const FightDialog = "The fight dialog is not available yet.";

// Clears red's selection, so actions that need a selected group must be refused.
void Deselect(ActionTest& t) {
    t.Red().SelectObject(nullptr);
}
void EnterTown(ActionTest& t) {
    t.EnterRedCity();
}
void RaiseFightFlag(ActionTest& t) {
    t.Scenario().InBattle = 1;
}

// Each entry names the case for the test's name. Default Message and Result make the executor's
// shared checks answer arCannotGoThere.
const TRefusal Refusals[] = {
    {"UnknownCode", [](ActionTest&) { return RawAction(19, 1); }},
    {"EmptyAction", [](ActionTest&) { return RawAction(acNone, 1); }},
    {"AttackNamingNothing", [](ActionTest&) { return RawAction(acAttackGroup, Nothing); }},
    {"AttackWithoutSelection", [](ActionTest&) { return RawAction(acAttackGroup, 0); }, nullptr,
     Deselect},
    {"ReportOutOfRange", [](ActionTest&) { return RawAction(acReport, 9); }},
    {"ReportOfPending", [](ActionTest&) { return RawAction(acReport, arPending); }},
    {"SelectNamingNothing", [](ActionTest&) { return RawAction(acSelectObject, Nothing); }},
    {"MoveOffTheMap", [](ActionTest&) { return Move(12, 3, 0, 0, 0); }},
    {"MoveWithoutSelection", [](ActionTest&) { return Move(3, 3, 0, 0, 0); }, nullptr, Deselect},
    {"MoveToAGroupNamingATown", [](ActionTest& t) { return Move(3, 3, 0, 1, t.BlueCity->ID); }},
    {"MoveAgainstNothing", [](ActionTest&) { return Move(3, 3, 1, 0, Nothing); }},
    {"MoveIntoAGroup", [](ActionTest& t) { return Move(3, 3, 0, 0x100, t.BlueGroup->ID); }},
    {"CastWithoutSelection", [](ActionTest&) { return RawAction(acCastSpell, 0, 1, 3, 3); },
     nullptr, Deselect},
    {"CastOffTheMap", [](ActionTest&) { return RawAction(acCastSpell, 0, 1, 3, 200); }},
    // The tiny world's scenario carries no spell effects: the cast cannot start.
    {"CastWithoutSpellEffects", [](ActionTest&) { return RawAction(acCastSpell, 0, 1, 3, 3); }},
    {"CampNamingNothing", [](ActionTest&) { return RawAction(acPitchCamp, Nothing); }},
    {"CampOfAnotherPlayersGroup",
     [](ActionTest& t) { return RawAction(acPitchCamp, t.BlueGroup->ID); }},
    {"BreakCampNamingNothing", [](ActionTest&) { return RawAction(acBreakCamp, Nothing); }},
    {"BreakCampWithoutCamp", [](ActionTest& t) { return RawAction(acBreakCamp, t.RedGroup->ID); }},
    {"PitchCampWhilePitched", [](ActionTest& t) { return RawAction(acPitchCamp, t.RedGroup->ID); },
     nullptr, [](ActionTest& t) { t.RedGroup->CampState = csPitched; }},
    {"SplitWithoutSelection", [](ActionTest&) { return RawAction(acMarkSplit, 1); }, nullptr,
     Deselect},
    {"EnterTownNamingNothing", [](ActionTest&) { return RawAction(acEnterCity, Nothing); }},
    {"EnterTownWithoutSelection",
     [](ActionTest& t) { return RawAction(acEnterCity, t.ScriptedCity->ID); }, nullptr, Deselect},
    {"AttackTownNamingNothing", [](ActionTest&) { return RawAction(acAttackCity, Nothing); }},
    {"EnterBuildingNamingATown",
     [](ActionTest& t) { return RawAction(acEnterBuilding, t.BlueCity->ID); }},
    {"EnterBuildingWithoutSelection",
     [](ActionTest& t) { return RawAction(acEnterBuilding, t.Building->ID); }, nullptr, Deselect},
    {"LeaveWithoutEnteredTown", [](ActionTest&) { return RawAction(acLeaveCity); }},
    {"MoveTownUnitWithoutEnteredTown",
     [](ActionTest& t) { return RawAction(acMoveCityUnit, 0, t.RedGroup->Units[0]->ID, 2, 0); }},
    {"FightCommandsWithoutFight", [](ActionTest&) { return RawAction(acFightCommands, 3); }},
    // The fight flag alone is no fight: nothing awaits a side's commands.
    {"FightCommandsWithAnUnknownAnswer", [](ActionTest&) { return RawAction(acFightCommands, 1); },
     nullptr, RaiseFightFlag},
    {"FightCommandsAcceptWithoutARunningFight",
     [](ActionTest&) { return RawAction(acFightCommands, 3); }, nullptr, RaiseFightFlag},
    {"FightCommandsFleeWithoutARunningFight",
     [](ActionTest&) { return RawAction(acFightCommands, 2); }, nullptr, RaiseFightFlag},
    {"VisitWithoutEnteredTown", [](ActionTest&) { return RawAction(acVisitMerchant, 0); }},
    {"VisitBeyondTheHouses", [](ActionTest&) { return RawAction(acVisitMerchant, 6); }, nullptr,
     EnterTown},
    {"VisitABuildingTheTownLacks", [](ActionTest&) { return RawAction(acVisitMerchant, 5); },
     nullptr, EnterTown},
    {"PurchaseWithoutEnteredTown",
     [](ActionTest& t) {
         return RawAction(acMerchantPurchase, 1, t.RedGroup->Units[0]->ID, 0, 0);
     }},
    {"AnswerWithoutConversation", [](ActionTest&) { return RawAction(acConversationChoice, 1); }},
    {"AnswerWithoutAPageShown", [](ActionTest&) { return RawAction(acConversationChoice, 1); },
     nullptr, [](ActionTest& t) { t.StartRunningConversation(); }},
};

// A refusal must also keep red on turn, since the check compares CurrentPlayer against red after
// the pass.
TEST_P(RefusalTest, IsRefusedChangingNothing) {
    const TRefusal& c = GetParam();
    if (c.Setup)
        c.Setup(*this);
    const TPlayerAction action = c.Action(*this);
    const TOutcome outcome = ExecuteOnce(action);
    EXPECT_EQ(outcome.Result, c.Result);
    EXPECT_FALSE(outcome.Changed);
    EXPECT_EQ(Scenario().CurrentPlayer, &Red());
    EXPECT_EQ(CountMessages(FightDialog), c.Message ? 1 : 0);
}

// Test names come from Name, so every entry's Name must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(EveryCode, RefusalTest, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<TRefusal>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(ActionTest, TownActionsRunWithoutTheTownWindow) {
    // As on a machine that shows no town: a computer player's or a peer's visit.
    TUnit* first = RedGroup->Units[0];
    // The group is placed at the town's entry, so entering succeeds and its units appear in the
    // town's gate group.
    TestSupport::PutGroupAtEntry(Scenario(), *RedGroup, *RedCity);
    ASSERT_EQ(Run(RawAction(acEnterCity, RedCity->ID)), arDone);
    EXPECT_EQ(RedCity->GateGroup->FindUnitByID(first->ID), first);
    EXPECT_EQ(Run(RawAction(acMoveCityUnit, cpGateGroup, first->ID, cpDefenders, 0)), arDone);
    EXPECT_TRUE(RedCity->IsDefender(*first));
    // With the innkeeper enabled, visiting house 0 succeeds. A house the town lacks is refused in
    // the table.
    RedCity->Innkeeper.Enabled = 1;
    EXPECT_EQ(Run(RawAction(acVisitMerchant, 0)), arDone);
    EXPECT_EQ(Run(RawAction(acLeaveCity)), arDone);
    EXPECT_EQ(Scenario().InCity, 0);
    EXPECT_EQ(CountMessages("The town window is not available yet."), 0);
}

TEST_F(ActionTest, SelectingAGroupOnScreenAnswersAtOnceAndOffScreenOnceTheMapHasScrolled) {
    // Selecting ID 0 clears the selection and answers at once.
    EXPECT_EQ(Run(RawAction(acSelectObject, 0)), arDone);
    EXPECT_EQ(Red().Selection, nullptr);
    EXPECT_EQ(Run(RawAction(acSelectObject, RedGroup->ID)), arDone);
    EXPECT_EQ(Red().GetSelectedGroup(), RedGroup);

    // Moving the view puts the group's row out of sight. One pass then leaves the result pending
    // until the map has scrolled to it.
    Scenario().View.Top = 300; // the group's row is above the view
    Red().PostAction(false, RawAction(acSelectObject, RedGroup->ID));
    Game->ExecuteAction();
    EXPECT_EQ(Red().GetActionResult(), arPending);
}

TEST_F(ActionTest, AGroupWalksToACellAndMergesWithAnotherOwnGroup) {
    EXPECT_EQ(Run(Move(4, 2, 0, 0, 0)), arDone);
    EXPECT_EQ(RedGroup->X / CellSize, 4);
    EXPECT_EQ(RedGroup->Y / CellSize, 2);

    // Moving with flags 1 toward the scout joins the two groups. One red group remains, with 3
    // units, standing on the scout's cell.
    EXPECT_EQ(Run(Move(4, 4, 0, 1, RedScout->ID)), arDone);
    std::vector<const TGroup*> redGroups;
    for (const TMapObject* object : Scenario().Objects)
        if (object->Kind == okGroup && static_cast<const TGroup*>(object)->OwnerIndex == 0)
            redGroups.push_back(static_cast<const TGroup*>(object));
    ASSERT_EQ(redGroups.size(), 1u);
    EXPECT_EQ(redGroups[0]->UnitCount(), 3);
    EXPECT_EQ(redGroups[0]->X / CellSize, 4);
    EXPECT_EQ(redGroups[0]->Y / CellSize, 4);
}

TEST_F(ActionTest, SplitMarksNeedOneUnitToStay) {
    // The refused mark leaves every split mark at zero; the accepted one sets only the first
    // unit's.
    EXPECT_EQ(Run(RawAction(acMarkSplit, 0x0101)), arMustStayInGroup);
    EXPECT_EQ(RedGroup->SplitMarks, (std::array<uint8_t, MaxGroupUnits>{0, 0, 0}));
    EXPECT_EQ(Run(RawAction(acMarkSplit, 0x0001)), arDone);
    EXPECT_EQ(RedGroup->SplitMarks, (std::array<uint8_t, MaxGroupUnits>{1, 0, 0}));
}

TEST_F(ActionTest, ACampIsPitchedAndBroken) {
    EXPECT_EQ(Run(RawAction(acPitchCamp, RedGroup->ID)), arDone);
    EXPECT_EQ(RedGroup->CampState, csPitched);
    // Only the camp state is checked, not the result of breaking it.
    Run(RawAction(acBreakCamp, RedGroup->ID));
    EXPECT_EQ(RedGroup->CampState, csNone);
}

// Each entry lowers the group's lowest action points by BuildingEntryAP. After the building and
// the flagged town, the total drop is 2 * BuildingEntryAP. No town-window message appears, because
// town entries run without that window.
TEST_F(ActionTest, EnteringABuildingOrAScriptedTownPaysTheEntry) {
    const int32_t before = RedGroup->LowestActionPoints();
    TestSupport::PutGroupAtEntry(Scenario(), *RedGroup, *Building);
    EXPECT_EQ(Run(RawAction(acEnterBuilding, Building->ID)), arDone);
    EXPECT_EQ(RedGroup->LowestActionPoints(), before - BuildingEntryAP);
    TestSupport::PutGroupAtEntry(Scenario(), *RedGroup, *ScriptedCity);
    EXPECT_EQ(Run(RawAction(acEnterCity, ScriptedCity->ID)), arDone);
    EXPECT_EQ(RedGroup->LowestActionPoints(), before - 2 * BuildingEntryAP);
    EXPECT_EQ(CountMessages("The town window is not available yet."), 0);
}

TEST_F(ActionTest, AReportBecomesTheResultUntilAPlayersGlobalEndsTheScenario) {
    EXPECT_EQ(Run(RawAction(acReport, arBlocked)), arBlocked);
    // Counts how often the game returns to the main menu, so the test can check that closing the
    // scenario leads there exactly once.
    int menus = 0;
    Game->Screens.MainMenu = [&](Main::TMenuPage) { ++menus; };
    Scenario().Globals[1] = 0;
    int32_t answered = arPending;
    // Records red's result at the moment the action is answered, before the game closes the
    // scenario.
    Game->ActionExecuted = [&](const TPlayer& player, const TPlayerAction&) {
        answered = player.GetActionResult();
    };
    Red().PostAction(false, RawAction(acReport, arSpotted));
    // The report is answered, and the game closes once the action has returned: the
    // campaign has no further level, so the way leads back to the menu.
    EXPECT_TRUE(UpdateUntil([&] { return !Game->HoldsScenario(); }));
    EXPECT_EQ(answered, arSpotted);
    EXPECT_EQ(menus, 1);
}

TEST_F(ActionTest, TheFirstReportOfASinglePlayersTurnMakesTheAutosaveOnce) {
    // Red's opening report took the pending autosave.
    EXPECT_FALSE(Game->AutosavePending);
    // The constructor's opening report already saved once. The header of autosave.sav must be
    // readable, and a later report in the same turn must not save again.
    EXPECT_EQ(CountMessages("Game saved."), 1);
    Main::TSaveHeader header{};
    EXPECT_TRUE(Main::ReadSaveHeader("autosave.sav", header));
    Run(RawAction(acReport, arDone));
    EXPECT_EQ(CountMessages("Game saved."), 1);
}

} // namespace
