// The command bar gives commands only for the viewing player's own turn and only while
// the scenario takes them: end of turn (asking first when the setting says so), the
// walk to the next own group, pitching or breaking camp; its buttons hide during
// another player's turn and are disabled while an action waits for its result.
#include "engine/app/DXApplication.h"
#include "engine/sound/SoundStartup.h"
#include "engine/widgets/DXButton.h"
#include "tests/engine/sound/SoundFrameworkFixture.h"
#include "tests/engine/widgets/WidgetFixture.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/Game.h"

#include <functional>
#include <memory>

namespace {

using namespace Main;
using namespace GameData;
using namespace Win32;

// Each test gets walker-only game data, an application whose idle callback ticks the widget system
// and whose window messages go to it, a tiny world, and the command bar shown on that world's
// scenario with Red's turn begun.
class CommandBar : public WidgetTest {
protected:
    // The one unit prototype: Group puts a unit of it into each group it builds unless asked not
    // to.
    static constexpr int WalkerID = 1;
    static constexpr uint8_t Red = 0, Blue = 1;

    // Height constants go in as 10, 20 and 30, from i = 0, 1 and 2, at gcFirstStepHeight and the
    // two indices after it.
    CommandBar() {
        Data2::TUnitPrototype& walker = Data.AddUnitPrototype(WalkerID, "Walker");
        TestSupport::SetStat(walker.Stats, HITPOINTS, 30);
        TestSupport::SetStat(walker.Stats, ACTIONPOINTS, 100);
        // Steps between cells of one height are allowed.
        for (int i = 0; i < 3; ++i)
            Data.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
        // The global application must point at the fixture's before Create, because Post reads the
        // window from it; the destructor sets it back to null.
        DXApp::Application = &FApplication;
        // The idle callback ticks the windows and the message callback feeds them, so a modal
        // question opened by a click is driven by messages posted through Post.
        FApplication.Create(
            GetModuleHandle(nullptr), "Varnholt", "VRNWindow", 0xA0, 100, nullptr,
            [this] { Windows.Tick(); }, nullptr, nullptr, nullptr, nullptr, nullptr,
            [this](UINT msg, WPARAM wParam, LPARAM lParam) {
                Windows.HandleMessage(msg, wParam, lParam);
            });
        FApplication.Active = true;
        // The world comes before the bar, because SetScenario takes the world's scenario.
        World = std::make_unique<TestSupport::TTinyWorld>();
        Bar = new TButtonWindow(&Windows);
        Bar->SetScenario(World->Scenario.get());
        Bar->Show();
        // ProcessRequests makes the shown bar count as a window at once, so it is the single
        // window the end-of-turn test expects afterwards.
        Windows.ProcessRequests();
        // Red is on turn from the start, so each test's clicks are allowed unless the test moves
        // the turn with PutOnTurn.
        Scenario().BeginTurnOf(Red);
    }
    ~CommandBar() override {
        // Player threads are stopped while the world and scenario still exist, before the
        // application pointer is cleared.
        Scenario().StopPlayerThreads();
        DXApp::Application = nullptr;
    }

    TScenario& Scenario() { return *World->Scenario; }
    TPlayer& Player(int index) { return World->Player(index); }
    // With withUnit false the group is left empty, which the walk test uses as a group that cannot
    // take a step.
    TGroup* Group(uint8_t owner, int x, int y, bool withUnit = true) {
        TGroup* group = World->AddGroup(owner, x, y);
        if (withUnit)
            group->AddUnit(TestSupport::MakeUnit(WalkerID), true, false);
        return group;
    }
    // The action the player has posted, taken off it; code 0 when none.
    TPlayerAction Taken(int player = Red) { return Player(player).TakeAction(); }
    // The message waits in the application window's queue and is read only once a modal loop pumps
    // messages, as the end-of-turn question does.
    static void Post(UINT msg, WPARAM wParam) {
        PostMessage(DXApp::Application->Window, msg, wParam, 1);
    }
    // The player on turn without starting its turn (a computer's would start playing).
    void PutOnTurn(int index) {
        // Pointer and index are set together, because the scenario keeps both and they have to
        // name the same player.
        Scenario().CurrentPlayer = &Player(index);
        Scenario().CurrentPlayerIndex = int16_t(index);
    }

    TestSupport::TTestGameData Data;
    DXApp::TDXApplication FApplication;
    std::unique_ptr<TestSupport::TTinyWorld> World;
    TButtonWindow* Bar = nullptr; // the window system's
};

// Each case sets ConfirmEndTurn and the keys that answer; 13 is the carriage-return character and
// 27 the escape character.
TEST_F(CommandBar, EndOfTurnIsPostedAtOnceOrAfterAYesToTheQuestion) {
    const struct {
        const char* Name;
        bool Confirm;
        char Answer; // 0: no question comes
        bool Posted;
    } cases[] = {
        {"not asked", false, 0, true},
        {"asked, yes", true, 13, true},
        {"asked, no", true, 27, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lambda captures the case by reference, which stays valid because the cases array
        // outlives the loop.
        Bar->ConfirmEndTurn = [&c] { return c.Confirm; };
        // No keys are posted when no question comes, since unread characters would stay queued for
        // the next case's question.
        if (c.Answer) {
            // The Enter that pressed the hot key leaves its character first: dropped.
            Post(WM_CHAR, 13);
            Post(WM_CHAR, WPARAM(c.Answer));
        }
        // With ConfirmEndTurn true, the click opens the question and reads the two queued
        // characters before returning; with false it posts at once.
        Bar->EndTurnClick();
        const TPlayerAction action = Taken();
        EXPECT_EQ(action.Code, c.Posted ? uint32_t(acEndTurn) : uint32_t(acNone));
        // End of turn carries no parameters, and an empty action also has all zero, so every case
        // checks the same thing.
        for (const uint32_t parameter : action.P)
            EXPECT_EQ(parameter, 0u);
        EXPECT_EQ(Windows.WindowCount(), 1); // the question is gone again
        // Marking the action done frees the player for the next case, since a waiting action makes
        // the bar post nothing (see the buttons test).
        Player(Red).SetActionResult(arDone);
    }
}

// The walk goes on from the selection in draw order, skips groups of other players and wraps after
// the last; "with APs" also skips the empty group.
TEST_F(CommandBar, NextGroupWalksRoundTheObjectsFromTheSelection) {
    // In draw order: rows 2, 4, 6, 8.
    TGroup* first = Group(Red, 2, 2);
    TGroup* foreign = Group(Blue, 4, 4);
    TGroup* second = Group(Red, 6, 6);
    TGroup* stuck = Group(Red, 8, 8, false); // no unit: not a single step
    const struct {
        const char* Name;
        TGroup* Selected;
        bool WithAPs;
        TGroup* Next;
    } cases[] = {
        {"none selected", nullptr, false, first},
        {"after the first", first, false, second},
        {"past a foreign group", foreign, false, second},
        {"to a group that cannot move", second, false, stuck},
        {"round to the start", stuck, false, first},
        {"with points, skipping the stuck group", second, true, first},
        {"with points, none selected", nullptr, true, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Worked case "with points, skipping the stuck group": from second, stuck is skipped
        // because it has no unit, foreign is skipped, and the walk wraps to first.
        Player(Red).SelectObject(c.Selected);
        if (c.WithAPs)
            Bar->NextGroupWithAPsClick();
        else
            Bar->NextGroupClick();
        const TPlayerAction action = Taken();
        EXPECT_EQ(action.Code, uint32_t(acSelectObject));
        EXPECT_EQ(action.P[0], c.Next->ID);
        // Each case posts a selection, so each must be marked done before the next click.
        Player(Red).SetActionResult(arDone);
    }
}

TEST_F(CommandBar, NextGroupFindsNothingBesideTheOnlyOwnGroup) {
    // With no objects at all, the walk has nothing to find and posts nothing.
    EXPECT_EQ(Scenario().Objects.Count(), 0);
    Bar->NextGroupClick();
    EXPECT_EQ(Taken().Code, uint32_t(acNone));

    // With only one own group, and that group selected, both walks wrap round to the selection
    // itself, and neither posts an action.
    TGroup* only = Group(Red, 3, 3);
    Group(Blue, 5, 5);
    Player(Red).SelectObject(only);
    Bar->NextGroupClick();
    Bar->NextGroupWithAPsClick();
    EXPECT_EQ(Taken().Code, uint32_t(acNone));
}

// A marching group pitches camp and a pitched camp breaks; a camp being set up or packed, a
// foreign group or no selection posts nothing.
TEST_F(CommandBar, DeployOrPackByTheCampState) {
    TGroup* own = Group(Red, 3, 3);
    TGroup* foreign = Group(Blue, 6, 6);
    const struct {
        const char* Name;
        TGroup* Selected;
        int32_t Camp;
        uint32_t Code;
    } cases[] = {
        {"marching", own, csNone, acPitchCamp},       {"camp pitched", own, csPitched, acBreakCamp},
        {"setting up", own, csSettingUp, acNone},     {"packing", own, csPacking, acNone},
        {"a foreign group", foreign, csNone, acNone}, {"nothing selected", nullptr, csNone, acNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Player(Red).SelectObject(c.Selected);
        // The camp state is written only when a group is selected, because the "nothing selected"
        // case has no group to change.
        if (c.Selected)
            c.Selected->CampState = c.Camp;
        Bar->DeployPackClick();
        const TPlayerAction action = Taken();
        EXPECT_EQ(action.Code, c.Code);
        if (c.Code != acNone) {
            // Only the own group can give an action, so every posted case names its ID.
            EXPECT_EQ(action.P[0], own->ID);
            Player(Red).SetActionResult(arDone);
        }
    }
}

TEST_F(CommandBar, ButtonsHideForAnotherPlayersTurnAndWaitWhileAnActionIsPending) {
    // The predicate is checked on every button index from 0 below CommandButtonCount, and the
    // check stops at the first button that fails.
    const auto allButtons = [this](const std::function<bool(const DXWin::TDXButton&)>& test) {
        for (int i = 0; i < CommandButtonCount; ++i)
            if (!test(*Bar->Button(TCommandButton(i))))
                return false;
        return true;
    };
    // Calls each click handler directly, as the hot keys would, bypassing whether the buttons are
    // visible or enabled.
    const auto clickEverything = [this] {
        Bar->EndTurnClick();
        Bar->NextGroupClick();
        Bar->NextGroupWithAPsClick();
        Bar->DeployPackClick();
        Bar->DiaryClick();
        Bar->MainMenuClick();
    };
    // No question, so a click allowed through would post its end of turn at once.
    Bar->ConfirmEndTurn = [] { return false; };
    Player(Red).SelectObject(Group(Red, 3, 3));
    // A tick brings the buttons' visibility and enabled state up to date with the scenario, so
    // each check follows one.
    Windows.Tick();
    EXPECT_TRUE(allButtons([](const DXWin::TDXButton& b) { return b.Visible() && b.Enabled(); }));

    PutOnTurn(Blue);
    Windows.Tick();
    EXPECT_TRUE(allButtons([](const DXWin::TDXButton& b) { return !b.Visible(); }));
    clickEverything();
    // Both queues are empty: the bar posts neither for its viewer nor for the player on turn.
    EXPECT_EQ(Taken(Red).Code, uint32_t(acNone));
    EXPECT_EQ(Taken(Blue).Code, uint32_t(acNone));

    // Red's own turn with its last action still waiting: shown, disabled, and the hot
    // keys post nothing over it.
    PutOnTurn(Red);
    // This action stays waiting because nothing marks it done.
    Player(Red).PostAction(true, RawAction(acReport, 1));
    Windows.Tick();
    EXPECT_TRUE(allButtons([](const DXWin::TDXButton& b) { return b.Visible() && !b.Enabled(); }));
    clickEverything();
    // The waiting report is still what Red's queue holds, so no click replaced it or was posted
    // after it.
    EXPECT_EQ(Taken(Red).Code, uint32_t(acReport));
}

TEST_F(CommandBar, TooltipsNameTheHotKeys) {
    const struct {
        TCommandButton Button;
        const char* Hint;
    } cases[] = {
        {cbEndTurn, "End of turn [Enter/Num7]"},
        {cbNextGroup, "Next group [Num*/Num8]"},
        {cbNextGroupWithAPs, "Next group with APs [Num+/Num9]"},
        {cbDeployPack, "Deploy/Pack group [T/Num3]"},
        {cbCreaturePedia, "Creaturepedia [C/Num1]"},
        {cbDiary, "Diary [D/Num2]"},
        {cbMainMenu, "Main menu [Esc/Num5]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bar->Button(c.Button)->Hint(), c.Hint);
    // The bar's place and the button's top are pinned in screen pixels, so a change to the layout
    // shows up here.
    EXPECT_EQ(Bar->GetScreenRect().left, 655);
    EXPECT_EQ(Bar->GetScreenRect().bottom, 600);
    EXPECT_EQ(Bar->Button(cbNextGroup)->GetScreenRect().top, 454);
}

// Screens that come later answer through the game's message line; the encyclopedia
// needs no turn of one's own.
TEST_F(CommandBar, DiaryMenuAndEncyclopediaAskTheGame) {
    // Main::Game is global; it is made here so the bar has a message line and is reset at the end
    // for later tests.
    Main::Game = std::make_unique<TGame>(&Windows);
    // Empty when nothing has been shown, so the checks can compare against the empty string.
    const auto lastMessage = [] {
        return Main::Game->Messages().empty() ? std::string() : Main::Game->Messages().back();
    };
    Bar->DiaryClick();
    EXPECT_EQ(lastMessage(), "") << "no game, no diary";
    Bar->MainMenuClick();
    EXPECT_EQ(lastMessage(), "The main menu is not available yet.");
    // With Blue on turn the encyclopedia still answers, while the diary and menu clicks add
    // nothing, which the unchanged size shows.
    PutOnTurn(Blue);
    Bar->Button(cbCreaturePedia)->Click();
    EXPECT_EQ(lastMessage(), "The creature encyclopedia is not available yet.");
    const size_t shown = Main::Game->Messages().size();
    Bar->DiaryClick();
    Bar->MainMenuClick();
    EXPECT_EQ(Main::Game->Messages().size(), shown);
    Main::Game.reset();
}

// Every command plays the click at the interface's effect volume; a group setting up its
// camp gets the click and nothing else.
TEST_F(CommandBar, ACommandClicksAtTheEffectVolume) {
    // Sound output is manual for this scope, so nothing reaches a device.
    Win32::TManualSoundOutput output;
    Win32::TScopedSoundOutput useOutput{output};
    SoundFrameworkTesting::TTestStream click{50000};
    // DSFramework is a global; it is made here and reset at the end of the test.
    DSFramework = std::make_unique<DSFrame::TDSFramework>(nullptr);
    DSFramework->Init(-1, DSFrame::dsoPlayPrimary | DSFrame::dsoExclusiveLevel, 6, 2, 500, 44100,
                      16, 2);
    // The click stream is local, so the slot is cleared before the test ends.
    Data.Global().InterfaceSounds[0] = &click;
    Data.SetConstant(Data2::gcInterfaceVolume, 60);
    // Counts playing tracks, checks that each plays at the volume of 60 set above, and stops them
    // all, so each count sees only the clicks since the last.
    const auto clicks = [] {
        int playing = 0;
        for (int track = 0; track < DSFramework->TrackCount(); ++track) {
            const DSFrame::TTrackRecord& record = DSFramework->Track(track);
            if (record.State.load() & DSFrame::tsPlaying) {
                EXPECT_EQ(record.Volume, 60);
                ++playing;
            }
        }
        DSFramework->StopAll();
        return playing;
    };
    TGroup* group = Group(Red, 3, 3);
    group->CampState = csSettingUp;
    Player(Red).SelectObject(group);
    // A camp being set up posts nothing, yet the command still clicks once.
    Bar->DeployPackClick();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(Taken().Code, uint32_t(acNone));
    // With the only own group selected the walk posts nothing, yet the click still plays.
    Bar->NextGroupClick();
    EXPECT_EQ(clicks(), 1);
    Player(Red).SetActionResult(arDone);
    // Another player's turn: no command, no click.
    PutOnTurn(Blue);
    // With the turn moved away, the handler plays no sound and posts nothing.
    Bar->NextGroupClick();
    EXPECT_EQ(clicks(), 0);
    Data.Global().InterfaceSounds[0] = nullptr;
    DSFramework.reset();
}

} // namespace
