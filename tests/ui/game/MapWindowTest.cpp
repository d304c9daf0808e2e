// The adventure map window on a tiny world, headless: scrolling by drag, screen edge,
// keys and request, what the cursor shows and what clicks and keys post.
#include "ui/game/MapWindow.h"

#include "engine/app/DXApplication.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/graphics/Sprite.h"
#include "game/world/data/MainData.h"
#include "game/world/fog/Fog.h"
#include "game/world/scenario/ScriptRecords.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/engine/widgets/WidgetFixture.h"
#include "tests/support/DisplayFixtures.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GlobalDataFixture.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "tools/SpriteWriter.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GameData;
using Main::TMapWindow;
using TestSupport::TTinyWorld;

// Soldier is the prototype ID the fixture registers, and every test unit is made from it. Red,
// Blue and Green are player indexes: they serve both as group and city owners and as the index
// into Player().
constexpr int Soldier = 1;
constexpr int Red = 0, Blue = 1, Green = 2;

// Sizes are in cells. The default fixture takes 40 x 32 cells, and at the 40 pixels a cell that
// ScreenX assumes, that is a map of 1600 x 1280 pixels.
TestSupport::TTinyWorldOptions Sized(int width, int height) {
    TestSupport::TTinyWorldOptions options;
    options.Width = width;
    options.Height = height;
    return options;
}

// Builds a game with its map window shown and binds the tiny world's scenario to the map only, not
// to the game. Red's turn is begun with a one-unit group selected at cell (5, 5), and the cursor
// is parked at the screen's centre.
class MapWindowTest : public WidgetTest {
protected:
    // Subclasses pass their own options here to change the world's size or the type of the second
    // player. The world is built before the body runs, so the prototype and constants are added to
    // it afterwards.
    explicit MapWindowTest(TestSupport::TTinyWorldOptions options = Sized(40, 32))
        : World(options) {
        TUnitStats& stats = GameData.AddUnitPrototype(Soldier, "Soldier").Stats;
        TestSupport::SetStat(stats, ACTIONPOINTS, 100);
        TestSupport::SetStat(stats, HITPOINTS, 20);
        TestSupport::SetStat(stats, SIGHT, 60);
        // Units may climb the tiny world's small steps.
        for (int i = 0; i < 3; ++i)
            GameData.SetConstant(Data2::gcFirstStepHeight + i, 10 * (i + 1));
        // The application pointer is set before the game exists. The destructor clears it only
        // after the game is gone.
        DXApp::Application = &App;
        // Each main sprite slot gets its own empty sprite. CursorSlot can then tell cursors apart
        // by pointer alone, since no two slots share one.
        Data2::CreateMainData();
        // Cursors told apart by their slot.
        for (int slot = 0; slot < Data2::MainSpriteCount; ++slot) {
            Cursors.push_back(std::make_unique<Gfx::TSprite>());
            Data2::MainData->Sprites[slot] = Cursors.back().get();
        }
        // The map window belongs to the game made here, so Map stays valid only while Main::Game
        // lives. The determinism test rebuilds both and points Map at the new window.
        Main::Game = std::make_unique<Main::TGame>(&Windows);
        Main::Game->Init();
        Map = Main::Game->MapWindow();
        Map->Show();
        Windows.ProcessRequests();
        // Bound keeps a raw pointer to the scenario. Several tests move World.Scenario into the
        // game, and Scenario() must still reach it afterwards.
        Bound = World.Scenario.get();
        // Every player's script global says it plays on.
        for (int i = 0; i < Bound->PlayerCount(); ++i)
            Bound->Globals[size_t(i)] = 1;
        Map->SetScenario(Bound);
        RedGroup = World.AddGroup(Red, 5, 5);
        Hero = AddUnit(*RedGroup);
        // Red is on turn and its group is selected, so the map is in command. The cursor sits at
        // (400, 300), away from every screen edge, so a Tick does not scroll the view.
        Scenario().BeginTurnOf(Red);
        Player(Red).SelectObject(RedGroup);
        MoveTo(400, 300);
    }
    // The game goes first, because its windows may still point at main data sprites. Main data is
    // freed next, and the application pointer is cleared last.
    ~MapWindowTest() override {
        Main::Game.reset();
        Data2::FreeMainData();
        DXApp::Application = nullptr;
    }

    // Every player sees what its groups see, after the test placed them.
    void Look() {
        // Groups and cities added by a test take part in paths and sight only once the grids and
        // visibility are rebuilt. Red's current selection is then selected again after that
        // rebuild.
        Scenario().RebuildTerrainGrids();
        Scenario().RebuildOccupancyGrid();
        Scenario().UpdateAllVisibility();
        Player(Red).SelectObject(Player(Red).Selection);
    }

    // The tiny world's scenario, also once a test has handed it to the game.
    TScenario& Scenario() { return *Bound; }
    TPlayer& Player(int index) { return *Scenario().Players[index]; }
    TUnit* AddUnit(TGroup& group, uint32_t id = 0) {
        // Every unit is made with 20 as MakeUnit's second argument. An explicit id is kept on the
        // unit, which lets the hero-key test reach unit 506.
        auto unit = TestSupport::MakeUnit(Soldier, 20);
        unit->ID = id;
        return group.AddUnit(std::move(unit), id == 0, false);
    }
    // The screen point over the centre of a cell.
    int ScreenX(int cellX) { return cellX * 40 + 20 - Map->ViewX(); }
    int ScreenY(int cellY) { return cellY * 40 + 20 - Map->ViewY(); }

    // The slot of the cursor the window system would draw now.
    int CursorSlot() {
        // Drawing on no surface still lets the window system pick its cursor. The result is -1
        // when the cursor is none of the main sprites.
        Windows.Draw(nullptr);
        for (int slot = 0; slot < Data2::MainSpriteCount; ++slot)
            if (Windows.CurrentCursor() == Data2::MainData->Sprites[slot])
                return slot;
        return -1;
    }
    void Tick() {
        // The application tick count goes up before the window system ticks. Anything timed by
        // ticks, such as the click marker's frames, therefore moves by exactly one step per call.
        ++App.TickCount;
        Windows.Tick();
        Pump();
    }
    // The action the player on turn posted, taken off its slot and answered.
    TPlayerAction Posted() {
        // Only the player on turn is read. A slot found full is answered with arDone, so the next
        // click can post again; acNone means nothing was posted.
        TPlayer& player = *Scenario().CurrentPlayer;
        const TPlayerAction action = player.TakeAction();
        if (action.Code != acNone)
            player.SetActionResult(arDone);
        return action;
    }
    void ClickCell(int cellX, int cellY, Win32::UINT down = Win32::WM_LBUTTONDOWN,
                   Win32::UINT up = Win32::WM_LBUTTONUP) {
        // The cursor is moved to the cell first, so the hover target is worked out there. Press
        // and release then come at the same point.
        MoveTo(ScreenX(cellX), ScreenY(cellY));
        Mouse(down, ScreenX(cellX), ScreenY(cellY));
        Mouse(up, ScreenX(cellX), ScreenY(cellY));
    }

    // Installed is declared first, so the global data is installed before the test's game data and
    // world are built.
    TestSupport::TInstalledData Installed{TestSupport::TGlobalDataFixture{}};
    TestSupport::TTestGameData GameData;
    TTinyWorld World;
    TScenario* Bound = nullptr;
    DXApp::TDXApplication App;
    std::vector<std::unique_ptr<Gfx::TSprite>> Cursors;
    TMapWindow* Map = nullptr;
    TGroup* RedGroup = nullptr;
    TUnit* Hero = nullptr;
};

// The view is clamped to the map. On the right it may run 230 pixels past the edge to show the
// panel strip: 40 * 40 - 800 + 230 = 1030. The bottom limit is 32 * 40 - 600 = 680.
TEST_F(MapWindowTest, TheViewStaysOnTheMapAndMayShowThePanelStripPastItsRightEdge) {
    Map->SetView(100000, 100000);
    EXPECT_EQ(Map->ViewX(), 40 * 40 - 800 + 230);
    EXPECT_EQ(Map->ViewY(), 32 * 40 - 600);
    Map->SetView(-5, -5);
    EXPECT_EQ(Map->ViewX(), 0);
    EXPECT_EQ(Map->ViewY(), 0);

    // Pressed against the right edge, the view goes no further.
    Map->SetView(100000, 0);
    // Screen x 797 lies on the right edge band, but the view is already at its right limit, so an
    // edge tick leaves it at 1030.
    MoveTo(797, 300);
    Tick();
    EXPECT_EQ(Map->ViewX(), 40 * 40 - 800 + 230);
    // Arrow keys move by a cell.
    Key(Win32::VK_LEFT);
    Key(Win32::VK_DOWN);
    EXPECT_EQ(Map->ViewX(), 40 * 40 - 800 + 230 - 40);
    EXPECT_EQ(Map->ViewY(), 40);
}

// An edge scrolls 5 pixels a tick on each axis it touches. For example, the corner (2, 2) takes
// the view from (200, 200) to (195, 195), and the right edge then adds 5 to x only.
TEST_F(MapWindowTest, AtTheScreenEdgesTheViewScrollsFivePixelsATickUnderTheEdgesArrow) {
    Map->SetView(200, 200);
    MoveTo(2, 2);
    Tick();
    EXPECT_EQ(Map->ViewX(), 195);
    EXPECT_EQ(Map->ViewY(), 195);
    EXPECT_EQ(CursorSlot(), Main::msFirstScrollCursor + 5) << "the up-left arrow";
    MoveTo(797, 300);
    Tick();
    EXPECT_EQ(Map->ViewX(), 200);
    EXPECT_EQ(Map->ViewY(), 195);
    EXPECT_EQ(CursorSlot(), Main::msFirstScrollCursor + 2) << "the right arrow";
    // EdgeAt numbers the sides 1 up, 2 right, 3 down and 4 left, and the corners 5 to 8, with 0
    // meaning none. The cursor slot is msFirstScrollCursor plus that number. The point (5, 5) is
    // already outside the band.
    const struct {
        int X, Y, Edge;
    } edges[] = {{400, 2, 1}, {797, 300, 2}, {400, 597, 3}, {2, 300, 4},   {2, 2, 5},
                 {797, 2, 6}, {2, 597, 7},   {797, 597, 8}, {400, 300, 0}, {5, 5, 0}};
    for (const auto& e : edges)
        EXPECT_EQ(TMapWindow::EdgeAt(e.X, e.Y), e.Edge) << e.X << "," << e.Y;
}

// A middle drag moves the view by the cursor's offset from the drag's start. Past 19 pixels it
// adds a tenth of the offset, capped at 200. So 19 gives exactly 219, while 250 gives 219 + 20 +
// 250 = 489.
TEST_F(MapWindowTest, AMiddleDragMovesTheViewByTheOffsetAndFasterBeyondNineteenPixels) {
    Map->SetView(200, 200);
    Mouse(Win32::WM_MBUTTONDOWN, 400, 300, Win32::MK_MBUTTON);
    ASSERT_TRUE(Map->Dragging());
    Mouse(Win32::WM_MOUSEMOVE, 419, 300, Win32::MK_MBUTTON);
    Tick();
    EXPECT_EQ(Map->ViewX(), 219) << "19 pixels: only the held cursor's offset";
    // During the drag the cursor is put back where the drag began. A second tick with no new
    // motion therefore leaves the view at 489.
    EXPECT_EQ(Windows.MouseX(), 400) << "the cursor is held where the drag began";
    Mouse(Win32::WM_MOUSEMOVE, 650, 300, Win32::MK_MBUTTON);
    Tick();
    EXPECT_EQ(Map->ViewX(), 219 + 200 / 10 + 250) << "250 pixels count as 200 for the speed";
    Tick();
    EXPECT_EQ(Map->ViewX(), 489) << "a held cursor moves nothing";
    EXPECT_EQ(CursorSlot(), Data2::msPointerCursor);
    Mouse(Win32::WM_MBUTTONUP, 400, 300);
    EXPECT_FALSE(Map->Dragging());
}

// One group or city per kind of target is placed around Red's group at cell (5, 5). After Look,
// each target is classified at its cell's screen centre.
TEST_F(MapWindowTest, TheTargetUnderTheMouseTellsWhatAClickWouldDo) {
    TGroup* friendGroup = World.AddGroup(Red, 8, 5);
    AddUnit(*friendGroup);
    TGroup* full = World.AddGroup(Red, 5, 9);
    for (int i = 0; i < 3; ++i)
        AddUnit(*full);
    TGroup* heroes = World.AddGroup(Red, 3, 9);
    AddUnit(*heroes)->IsHero = 1;
    Hero->IsHero = 1;
    TGroup* enemy = World.AddGroup(Blue, 11, 5);
    AddUnit(*enemy);
    TGroup* stranger = World.AddGroup(Green, 5, 12);
    AddUnit(*stranger);
    TGroup* talker = World.AddGroup(Green, 8, 12);
    const TUnit* speaker = AddUnit(*talker);
    // The conversation is owned by the talker's unit, found through its ID with owner type 2. It
    // targets Red's bit, which makes that Green group a talk target, unlike the stranger.
    auto conversation = std::make_unique<TScenarioConversation>();
    conversation->ID = 1;
    conversation->OwnerType = 2;
    conversation->OwnerID = int32_t(speaker->ID);
    conversation->TargetPlayers = 1 << Red;
    Scenario().Conversations.Add(std::move(conversation));
    // The city's defender is registered with the scenario before it is added, so the city has
    // defenders. The open city gets none.
    TCity* defended = World.AddCity(Blue, 14, 5);
    defended->AddDefender(0, Scenario().RegisterUnit(TestSupport::MakeUnit(Soldier, 20), true),
                          false);
    TCity* open = World.AddCity(Blue, 10, 8);
    World.AddDoodle(TTinyWorld::Rock, 17, 3);
    Look();

    const struct {
        const char* What;
        int CellX, CellY;
        int32_t Code;
        const TMapObject* Object;
    } cases[] = {
        {"an empty cell", 6, 6, Main::tcMove, nullptr},
        {"the group itself", 5, 5, Main::tcNone, nullptr},
        {"an own group", 8, 5, Main::tcMerge, friendGroup},
        {"an own group too full to merge", 5, 9, Main::tcTooManyUnits, full},
        {"an own group with a second hero", 3, 9, Main::tcTwoHeroes, heroes},
        {"an enemy group", 11, 5, Main::tcAttack, enemy},
        {"a group at peace", 5, 12, Main::tcNone, stranger},
        {"a group with something to say", 8, 12, Main::tcTalk, talker},
        {"an enemy city with defenders", 14, 5, Main::tcAttackCity, defended},
        {"an enemy city without defenders", 10, 8, Main::tcEnter, open},
        {"a cell under a rock", 17, 3, Main::tcBlocked, nullptr},
    };
    for (const auto& c : cases) {
        // ClassifyTarget takes screen pixels, not cells. ScreenX and ScreenY turn each case's cell
        // into the point over its centre.
        const Main::TMapTarget target = Map->ClassifyTarget(ScreenX(c.CellX), ScreenY(c.CellY));
        EXPECT_EQ(target.Code, c.Code) << c.What;
        if (c.Object) {
            EXPECT_EQ(target.Object, c.Object) << c.What;
        }
    }
    // HoverCost is read right after classifying (6, 5), one cell right of the group. It gives the
    // 20 points the tiny world's ground costs a cell.
    EXPECT_EQ(Map->ClassifyTarget(ScreenX(6), ScreenY(5)).Code, Main::tcMove);
    EXPECT_EQ(Map->HoverCost(), 20) << "one cell of the tiny world's ground";
    // With the view at its right limit of 1030, screen x 790 is map x 1820, beyond the 1600-pixel
    // map. That point is in the panel strip and is classified as no target.
    Map->SetView(100000, 0);
    EXPECT_EQ(Map->ClassifyTarget(790, 100).Code, Main::tcNone) << "right of the map";

    // The cursor and the hover text follow the target.
    Map->SetView(0, 0);
    // With the view back at 0, a tick over the enemy group shows the attack cursor, and the map's
    // hint is that group's name.
    MoveTo(ScreenX(11), ScreenY(5));
    Tick();
    EXPECT_EQ(CursorSlot(), Main::msAttackCursor);
    EXPECT_EQ(Map->Hint(), enemy->Name);
    MoveTo(ScreenX(17), ScreenY(3));
    Tick();
    EXPECT_EQ(CursorSlot(), Main::msBlockedCursor);
}

TEST_F(MapWindowTest, ClicksPostTheOrdersOfTheTargetUnderThem) {
    TGroup* enemy = World.AddGroup(Blue, 9, 5);
    AddUnit(*enemy);
    TCity* open = World.AddCity(Blue, 11, 8);
    Look();

    ClickCell(7, 6);
    const TPlayerAction move = Posted();
    EXPECT_EQ(move.Code, acMoveGroup);
    // The move order holds 13 parameters, and the array's trailing entries are zero. Only the
    // target cell (7, 6) and the seventh parameter are nonzero.
    const uint32_t expected[13] = {7, 6, 0, 0, 0, 0, 1};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(move.P[i], expected[i]) << "parameter " << i + 1;
    // The marker is shown at the clicked cell's centre in map pixels: (7 * 40 + 20, 6 * 40 + 20) =
    // (300, 260).
    EXPECT_TRUE(Map->MarkerVisible());
    EXPECT_EQ(Map->MarkerX(), 7 * 40 + 20);
    EXPECT_EQ(Map->MarkerY(), 6 * 40 + 20);

    // An attack is a move order too. It differs from the plain move in its third, sixth and
    // seventh parameters, and the sixth carries the enemy group's ID.
    ClickCell(9, 5);
    const TPlayerAction attack = Posted();
    EXPECT_EQ(attack.Code, acMoveGroup);
    EXPECT_EQ(attack.P[2], 1u);
    EXPECT_EQ(attack.P[5], enemy->ID);
    EXPECT_EQ(attack.P[6], 1u);

    // Entering the open city sends the city's ID in the sixth parameter, 0x100 in the fourth, and
    // zero as both coordinates.
    ClickCell(11, 8);
    const TPlayerAction enter = Posted();
    EXPECT_EQ(enter.P[3], 0x100u);
    EXPECT_EQ(enter.P[5], open->ID);
    EXPECT_EQ(enter.P[0] + enter.P[1], 0u);

    // The right button lets go of the selection.
    ClickCell(7, 6, Win32::WM_RBUTTONDOWN, Win32::WM_RBUTTONUP);
    const TPlayerAction deselect = Posted();
    EXPECT_EQ(deselect.Code, acSelectObject);
    EXPECT_EQ(deselect.P[0], 0u);

    // Without a group of its own, a click selects what it hits.
    Player(Red).SelectObject(enemy);
    ClickCell(11, 8);
    const TPlayerAction select = Posted();
    EXPECT_EQ(select.Code, acSelectObject);
    EXPECT_EQ(select.P[0], open->ID);
}

TEST_F(MapWindowTest, ClickingTheSelectedTownWhileItsGateGroupIsActiveEntersIt) {
    // The gate group gets a unit so that selecting the town makes it the active, movable group.
    TCity* town = World.AddCity(Red, 10, 10);
    AddUnit(*town->GateGroup);
    Look();
    Player(Red).SelectObject(town);
    ASSERT_EQ(Map->ActiveGroup(), town->GateGroup.get());
    EXPECT_TRUE(Map->HasMovableGroup());
    EXPECT_TRUE(Map->SelectedTownHasGateGroup());
    EXPECT_TRUE(Map->SelectedOwnCity());
    EXPECT_FALSE(Map->SelectedAccessibleCity()) << "the own town is opened as the own";
    // Clicking the selected own town while its gate group is active posts an entry into the town
    // rather than a move.
    EXPECT_EQ(Map->ClassifyTarget(ScreenX(10), ScreenY(10)).Code, Main::tcEnterSelectedCity);
    ClickCell(10, 10);
    const TPlayerAction entry = Posted();
    EXPECT_EQ(entry.Code, acEnterCity);
    EXPECT_EQ(entry.P[0], town->ID);
    // The gate group walks from the town's exit.
    EXPECT_EQ(Map->PathCostTo(10, 12), 0);
    EXPECT_EQ(Map->PathCostTo(10, 13), 20);

    // A friend's town opens to the player too.
    TCity* friends = World.AddCity(Green, 4, 4);
    // A friendly relation makes Green's town accessible to Red, though it is not Red's own.
    Player(Red).Relations[Green] = reFriendly;
    Player(Red).SelectObject(friends);
    EXPECT_TRUE(Map->SelectedAccessibleCity());
    EXPECT_FALSE(Map->SelectedOwnCity());
}

TEST_F(MapWindowTest, DuringAComputerTurnTheWaitCursorShowsAndInputIsIgnored) {
    Map->SetView(200, 200);
    // Blue is not a local player in the default options, so on its turn the map shows the wait
    // cursor. Clicks, keys and the screen edge then all change nothing.
    Scenario().BeginTurnOf(Blue);
    MoveTo(400, 300);
    Tick();
    EXPECT_EQ(CursorSlot(), Main::msWaitCursor);
    ClickCell(6, 6);
    Key(Win32::VK_LEFT);
    MoveTo(2, 2);
    Tick();
    // The computer's own worker may have ended its turn meanwhile; the map posted nothing.
    const uint32_t posted = Posted().Code;
    EXPECT_TRUE(posted == acNone || posted == acEndTurn) << posted;
    EXPECT_EQ(Map->ViewX(), 200);
    EXPECT_EQ(Map->ViewY(), 200);
    // No wait cursor over a fight, nor over the screens that hide the map.
    Scenario().InBattle = 1;
    Tick();
    EXPECT_NE(CursorSlot(), Main::msWaitCursor);
    Scenario().InBattle = 0;
    Tick();
    ASSERT_EQ(CursorSlot(), Main::msWaitCursor);
    Map->Hide();
    EXPECT_NE(CursorSlot(), Main::msWaitCursor);
}

TEST_F(MapWindowTest, CentringReportsWhenTheScrollEnds) {
    Map->SetView(0, 0);
    // Red's result is set to pending first. The test can then see the centring's report turn it to
    // arDone only after the last step.
    Player(Red).SetActionResult(arPending);
    // This centring takes 3 steps, each driven by StepViewScroll, and Centring stays true until
    // the last one. The view then centres the point in the 655 pixels left of a 145-pixel strip: x
    // is 1000 - 327 = 673, and y is 800 - 300 = 500.
    Map->CenterOn(1000, 800, true, 3);
    EXPECT_TRUE(Map->Centring());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Player(Red).GetActionResult(), arPending);
        Scenario().StepViewScroll();
        Tick();
    }
    EXPECT_FALSE(Map->Centring());
    EXPECT_EQ(Player(Red).GetActionResult(), arDone);
    EXPECT_EQ(Map->ViewX(), 1000 - (800 - 145) / 2);
    EXPECT_EQ(Map->ViewY(), 800 - 300);

    // Scripts centre on the whole view.
    Scenario().ViewScroller->CenterViewOn(1000, 800, 0);
    EXPECT_EQ(Map->ViewX(), 600);
    EXPECT_EQ(Map->ViewY(), 500);
}

TEST_F(MapWindowTest, NextGroupScrollsToAGroupHiddenUnderTheSidePanels) {
    TGroup* inView = World.AddGroup(Red, 12, 5);
    AddUnit(*inView);
    TGroup* underPanels = World.AddGroup(Red, 16, 5);
    AddUnit(*underPanels);
    Look();
    // Once the scenario is moved into the game, Game->Update executes posted actions. The map
    // still reaches the scenario through Bound.
    Main::Game->Scenario = std::move(World.Scenario);
    Main::Game->Active = true;
    Map->SetView(0, 0);
    // With the view at 0, only screen x below 570 counts as on screen, because the side panels
    // cover the last 230 pixels.
    EXPECT_TRUE(Map->IsOnScreen(800 - 230 - 1, 599));
    EXPECT_FALSE(Map->IsOnScreen(800 - 230, 300));

    // What "Next group" posts for each in turn.
    Player(Red).PostAction(true, RawAction(acSelectObject, inView->ID));
    Main::Game->Update();
    EXPECT_EQ(Player(Red).Selection, inView);
    EXPECT_FALSE(Map->Centring()) << "a group in sight is selected where it is";
    Player(Red).PostAction(true, RawAction(acSelectObject, underPanels->ID));
    Main::Game->Update();
    EXPECT_EQ(Player(Red).Selection, underPanels);
    EXPECT_TRUE(Map->Centring());
}

TEST_F(MapWindowTest, HeroKeysSelectTheHerosGroupInASingleGame) {
    TGroup* second = World.AddGroup(Red, 9, 9);
    AddUnit(*second, 506);
    Look();
    // The digit key selects the group holding that hero's unit, and Posted returns the selection
    // order.
    Key(uint32_t('6')); // the key "6" is hero entry 6, unit 506
    const TPlayerAction select = Posted();
    EXPECT_EQ(select.Code, acSelectObject);
    EXPECT_EQ(select.P[0], second->ID);
    // With Ctrl held the map ignores keys, and in a networked game there are none.
    Send(Win32::WM_KEYDOWN, Win32::VK_CONTROL, 1);
    Key(uint32_t('6'));
    Send(Win32::WM_KEYUP, Win32::VK_CONTROL, Win32::LParamFromBits(0xC0000001));
    EXPECT_EQ(Posted().Code, acNone);
    // In a network game the same key posts nothing either.
    Main::Game->Mode = GameSession::gmNetwork;
    Key(uint32_t('6'));
    EXPECT_EQ(Posted().Code, acNone);
}

TEST_F(MapWindowTest, ASpellBeingTargetedIsCastByAClickOrCancelledByTheRightButton) {
    constexpr int AnyCell = 60, OwnGroup = 61;
    // The AnyCell spell's target flags are set to 0x08 as it stands. The OwnGroup spell takes the
    // map's own-group flag, which makes it cast without a click.
    GameData.AddSpell(AnyCell, 0).TargetFlags = 0x08;
    GameData.AddSpell(OwnGroup, 0).TargetFlags = Main::SpellTargetsOwnGroup;
    for (const int id : {AnyCell, OwnGroup}) {
        Hero->Effective.LearnableSpells |= MaskBit(id);
        Hero->Effective.Spells |= MaskBit(id);
    }
    // Caster 0 picks the hero as the caster. The range is the hero's level plus 2 cells, counted
    // from the group's cell 5.
    Main::Game->SpellBeingTargeted = AnyCell;
    Main::Game->Caster = 0;
    const int range = Hero->Effective.Level() + 2;
    // The last cell in range shows the can-cast cursor, and one cell further shows the cannot-cast
    // cursor. A click there posts nothing.
    MoveTo(ScreenX(5 + range), ScreenY(5));
    Tick();
    EXPECT_EQ(CursorSlot(), Main::msCanCastCursor);
    MoveTo(ScreenX(5 + range + 1), ScreenY(5));
    Tick();
    EXPECT_EQ(CursorSlot(), Main::msCannotCastCursor);
    ClickCell(5 + range + 1, 5);
    EXPECT_EQ(Posted().Code, acNone) << "out of range";
    ClickCell(5 + range, 5);
    // The cast carries the caster's ID, the spell and the target cell. Targeting ends after the
    // cast, and the click marker shows.
    const TPlayerAction cast = Posted();
    EXPECT_EQ(cast.Code, acCastSpell);
    EXPECT_EQ(cast.P[0], Hero->ID);
    EXPECT_EQ(cast.P[1], uint32_t(AnyCell));
    EXPECT_EQ(cast.P[2], uint32_t(5 + range));
    EXPECT_EQ(cast.P[3], 5u);
    EXPECT_EQ(Main::Game->SpellBeingTargeted, 0);
    EXPECT_TRUE(Map->MarkerVisible());

    // The right button gives the targeting up and posts nothing.
    Main::Game->SpellBeingTargeted = AnyCell;
    // The right button clears the spell being targeted. It posts no cast and no deselection.
    ClickCell(6, 6, Win32::WM_RBUTTONDOWN, Win32::WM_RBUTTONUP);
    EXPECT_EQ(Main::Game->SpellBeingTargeted, 0);
    EXPECT_EQ(Posted().Code, acNone);

    // A spell on the caster's own group needs no click.
    Main::Game->SpellBeingTargeted = OwnGroup;
    Tick();
    const TPlayerAction self = Posted();
    EXPECT_EQ(self.Code, acCastSpell);
    EXPECT_EQ(self.P[2], 5u);
    EXPECT_EQ(self.P[3], 5u);
}

TEST_F(MapWindowTest, TheClickMarkerPlaysItsFramesAndGoes) {
    // The marker gets 3 frames, and the tick count is reset to 0 so the frame timing below starts
    // from the click.
    const auto marker = std::make_unique<Gfx::TSprite>();
    marker->SetFrameCount(3);
    Data2::MainData->Sprites[Main::msMarker] = marker.get();
    App.TickCount = 0;
    ClickCell(7, 6);
    Posted();
    ASSERT_TRUE(Map->MarkerVisible());
    for (int tick = 1; tick <= 10; ++tick)
        Tick();
    // A frame advances every fifth tick: tick 5 shows frame 1 and tick 10 shows frame 2. By tick
    // 15 the three frames are used up and the marker is gone.
    EXPECT_EQ(Map->MarkerFrame(), 2) << "a frame every fifth tick";
    for (int tick = 11; tick <= 15; ++tick)
        Tick();
    EXPECT_FALSE(Map->MarkerVisible()) << "gone after its last frame";
    Map->ShowMarker(0, 0);
    Map->HideMarker();
    EXPECT_FALSE(Map->MarkerVisible());
    // The local marker is destroyed when the test ends, so the slot gets the fixture's sprite back
    // first.
    Data2::MainData->Sprites[Main::msMarker] = Cursors[Main::msMarker].get();
}

TEST_F(MapWindowTest, OnAnotherPlayersTurnTheViewFollowsItsSelectedGroup) {
    TGroup* blue = World.AddGroup(Blue, 30, 20);
    AddUnit(*blue);
    Look();
    Scenario().BeginTurnOf(Blue);
    Player(Blue).SelectObject(blue);
    // The view follows another player's selected group only where the viewing player's fog shows
    // it. With all of Red's cells unexplored, the view stays at 0.
    Player(Red).Fog->Cells.assign(Player(Red).Fog->Cells.size(), fsUnexplored);
    Tick();
    EXPECT_EQ(Map->ViewX(), 0) << "red cannot see blue's group";
    Player(Red).Fog->Cells.assign(Player(Red).Fog->Cells.size(), fsVisible);
    Tick();
    // Once the group is visible, the view centres on it as CenterOn does: x minus 327 for the
    // 655-pixel area left of the strip, and y minus 300.
    EXPECT_EQ(Map->ViewX(), blue->X - (800 - 145) / 2);
    EXPECT_EQ(Map->ViewY(), blue->Y - 300);
}

TEST_F(MapWindowTest, AClickedMoveIsCarriedOutByTheGame) {
    // The move waits as pending on Red's slot until the game's updates execute it. The loop stops
    // as soon as the group stands in cell 8, or after 2000 updates.
    Main::Game->Scenario = std::move(World.Scenario); // the map stays bound to it
    Main::Game->Active = true;
    ClickCell(8, 5);
    EXPECT_EQ(Player(Red).GetActionResult(), arPending);
    for (int update = 0; update < 2000 && RedGroup->X / 40 != 8; ++update)
        Main::Game->Update();
    EXPECT_EQ(RedGroup->X / 40, 8);
    EXPECT_EQ(RedGroup->Y / 40, 5);
}

TEST_F(MapWindowTest, AClickStopsAWalkingGroupAndOrdersNothing) {
    Main::Game->Scenario = std::move(World.Scenario);
    Main::Game->Active = true;
    // The far click starts a walk. The updates run until the group's activity is a move, while
    // Red's result is still pending.
    ClickCell(10, 5);
    for (int update = 0; update < 2000 && RedGroup->Activity != gaMove; ++update)
        Main::Game->Update();
    ASSERT_EQ(RedGroup->Activity, gaMove);
    ASSERT_EQ(Player(Red).GetActionResult(), arPending);
    // A click during the walk only requests a stop. The group halts before cell 10, and the result
    // leaves pending once it has stopped.
    ClickCell(7, 9);
    EXPECT_EQ(RedGroup->Activity, gaStopRequest);
    for (int update = 0; update < 2000 && Player(Red).GetActionResult() == arPending; ++update)
        Main::Game->Update();
    EXPECT_LT(RedGroup->X / 40, 10) << "stopped short";
    EXPECT_EQ(Player(Red).TakeAction().Code, acNone) << "the stopping click orders nothing";
}

TEST_F(MapWindowTest, KeysOfScreensNotBuiltYetAreRefusedOnTheMessageLine) {
    // Counts how often the game's message line holds the exact text.
    const auto said = [](const char* text) {
        const auto& lines = Main::Game->Messages();
        return std::count(lines.begin(), lines.end(), ClassLib::AnsiString(text));
    };
    Main::Game->Scenario = std::move(World.Scenario);
    // 'C' asks for the creature encyclopedia. Escape and F6 both ask for the main menu, so that
    // message shows twice.
    Key(uint32_t('C'));
    EXPECT_EQ(said("The creature encyclopedia is not available yet."), 1);
    Key(Win32::VK_ESCAPE);
    Key(Win32::VK_F6);
    EXPECT_EQ(said("The main menu is not available yet."), 2);
    // In a network game F7 adds no message, and no key here posts an order.
    Main::Game->Mode = GameSession::gmNetwork;
    Key(Win32::VK_F7);
    EXPECT_EQ(said("The main menu is not available yet."), 2) << "no saved games in a network game";
    EXPECT_EQ(Posted().Code, acNone);
}

TEST_F(MapWindowTest, InANetworkGameTheMenuStaysInReachDuringAnotherPlayersTurn) {
    int menus = 0;
    // The main menu screen is replaced by a counter of the calls that open the main page.
    Main::Game->Screens.MainMenu = [&](Main::TMenuPage page) { menus += page == Main::mpMain; };
    Main::TButtonWindow& bar = *Main::Game->CommandBar();
    bar.SetScenario(&Scenario());
    bar.Show();
    Windows.ProcessRequests();
    // Blue plays at another machine, or is the computer's: its turn, without its worker.
    Scenario().CurrentPlayerIndex = Blue;
    Scenario().CurrentPlayer = &Player(Blue);
    struct TCase {
        GameSession::TGameMode Mode;
        bool InReach;
    };
    for (const TCase& c : {TCase{GameSession::gmSingle, false}, TCase{GameSession::gmNetwork, true},
                           TCase{GameSession::gmSpectator, true}}) {
        SCOPED_TRACE(int(c.Mode));
        Main::Game->Mode = c.Mode;
        menus = 0;
        // The map screen shows again, as when the menu is left.
        Main::Game->Activate();
        Windows.ProcessRequests();
        bar.DoTick();
        EXPECT_FALSE(bar.Button(Main::cbEndTurn)->Visible());
        EXPECT_EQ(bar.Button(Main::cbMainMenu)->Visible(), c.InReach);
        EXPECT_TRUE(!c.InReach || bar.Button(Main::cbMainMenu)->Enabled());
        // Escape and the bar's menu button each open the menu once, but only in network and
        // spectator modes. In a single game during another player's turn, both do nothing.
        Key(Win32::VK_ESCAPE);
        EXPECT_EQ(menus, c.InReach ? 1 : 0);
        bar.MainMenuClick();
        EXPECT_EQ(menus, c.InReach ? 2 : 0);
        EXPECT_EQ(Posted().Code, acNone);
    }
}

class HotSeatMapWindowTest : public MapWindowTest {
protected:
    // The second player is made local, so two players share this machine.
    static TestSupport::TTinyWorldOptions HotSeat() {
        TestSupport::TTinyWorldOptions options = Sized(40, 32);
        options.SecondPlayerType = ptLocal;
        return options;
    }
    HotSeatMapWindowTest() : MapWindowTest(HotSeat()) {}
};

TEST_F(HotSeatMapWindowTest, EachLocalPlayerIsInCommandOnItsOwnTurn) {
    TGroup* blue = World.AddGroup(Blue, 12, 12);
    AddUnit(*blue);
    Look();
    // The map is in command only when the viewing player is the one on turn. That holds for Red on
    // Red's turn and for Blue on Blue's, but not for Red during Blue's turn.
    Scenario().SetViewingPlayer(&Player(Red));
    EXPECT_TRUE(Map->InCommand());
    // The game hands the screen to the player on turn.
    Scenario().BeginTurnOf(Blue);
    Scenario().SetViewingPlayer(&Player(Blue));
    Player(Blue).SelectObject(blue);
    EXPECT_TRUE(Map->InCommand());
    Tick();
    EXPECT_NE(CursorSlot(), Main::msWaitCursor);
    ClickCell(13, 12);
    // The click on Blue's turn lands in Blue's own slot, with target cell x 13.
    const TPlayerAction move = Player(Blue).TakeAction();
    EXPECT_EQ(move.Code, acMoveGroup);
    EXPECT_EQ(move.P[0], 13u);
    // Red's screen while blue plays: red is not in command.
    Scenario().SetViewingPlayer(&Player(Red));
    EXPECT_FALSE(Map->InCommand());
}

class TinyMapWindowTest : public MapWindowTest {
protected:
    // A 12 x 12 map is 480 x 480 pixels, smaller than the 800 x 600 view. The view stays at (0,
    // 0), even pressed into the bottom-right corner.
    TinyMapWindowTest() : MapWindowTest(Sized(12, 12)) {}
};

TEST_F(TinyMapWindowTest, AMapSmallerThanTheViewIsShownFromItsCorner) {
    Map->SetView(100, 100);
    EXPECT_EQ(Map->ViewX(), 0);
    EXPECT_EQ(Map->ViewY(), 0);
    MoveTo(797, 597);
    Tick();
    EXPECT_EQ(Map->ViewX(), 0);
    EXPECT_EQ(Map->ViewY(), 0);
}

// The map window drawn on a display: the spell's range in the player's colour and the path arrows
// by what they cost.
class MapWindowDrawingTest : public TinyMapWindowTest {
protected:
    // The arrow colours are indexed by the cgPathArrow slot they fill: green, amber and red.
    static constexpr uint32_t ArrowColours[3] = {0x00FF00, 0xFFFF00, 0xFF0000};

    MapWindowDrawingTest() {
        // Each arrow is a 10 x 10 blended sprite with its hot spot at 5, so it is centred on the
        // pixel it is drawn at.
        Scenario().CreateSurfaces();
        for (int i = 0; i < 3; ++i) {
            const uint32_t colour = 0xFF000000 | ArrowColours[i];
            // Blended, as the game's arrows: they turn with each step.
            Tools::TSpriteOptions options;
            options.Kind = 3;
            options.BlendMode = 0xFF;
            options.Bits = 32;
            options.HotSpotX = options.HotSpotY = 5;
            Arrows.push_back(SpriteTests::LoadSprite(Tools::EncodeSprite(
                {SpriteTests::Picture(10, 10, [colour](int, int) { return colour; })}, options)));
            Arrows.back()->PrepareSurfaces(false);
            GameData.Global().CommonSprites[Main::cgPathArrow + i] = Arrows.back().get();
        }
    }
    ~MapWindowDrawingTest() override {
        for (int i = 0; i < 3; ++i)
            GameData.Global().CommonSprites[Main::cgPathArrow + i] = nullptr;
    }
    uint32_t Pixel(int x, int y) {
        // The back buffer holds 16-bit pixels in rows of 800, and each read is unpacked back to
        // 24-bit colour.
        return Gfx::UnpackColor16(
            uint16_t(TestSupport::ReadPixels(*Display.BackBuffer())[size_t(y) * 800 + size_t(x)]));
    }
    void DrawFrame() {
        // Every frame starts from a white screen, so anything left undrawn reads as white.
        Gfx::FillRect(Display.BackBuffer(), 0, 0, 800, 600, 0xFFFF, nullptr);
        Windows.Draw(Display.BackBuffer());
    }

    SpriteTests::TScopedDisplay Display;
    std::vector<std::unique_ptr<Gfx::TSprite>> Arrows;
};

TEST_F(MapWindowDrawingTest, TheMapWithItsStripTheSpellRangeAndThePathByCost) {
    Look();
    // A spell's range around the selected group, in the colour of the player on turn.
    GameData.AddSpell(60, 1).TargetFlags = 2;
    Main::Game->SpellBeingTargeted = 60;
    Main::Game->Caster = 0;
    DrawFrame();
    // The range's outline lies (level + 2) cells plus half a cell from the group's centre. The
    // view is at 0 on this tiny map, so map pixels are screen pixels.
    const int radius = (Hero->Effective.Level() + 2) * 40 + 20;
    // The player's colour goes through 16-bit packing and back, so it compares equal to what the
    // buffer returns.
    const uint32_t red = Gfx::UnpackColor16(Gfx::PackColor16(Main::TGame::PlayerColor(Red)));
    EXPECT_EQ(Pixel(RedGroup->X + radius, RedGroup->Y), red);
    EXPECT_EQ(Pixel(RedGroup->X, RedGroup->Y - radius), red);
    Main::Game->SpellBeingTargeted = 0;

    // Hovering three cells right: 20 action points a cell, 100 to spend, a reserve of 70
    // leaves the first step green and the next two amber; with 50 points the third is red.
    GameData.SetConstant(Data2::gcLeastActionPoints, 70);
    const auto arrowAt = [this](int cellX) { return Pixel(cellX * 40 + 20, 5 * 40 + 20); };
    const auto colour = [](uint32_t rgb) { return Gfx::UnpackColor16(Gfx::PackColor16(rgb)); };
    MoveTo(ScreenX(8), ScreenY(5));
    Tick();
    ASSERT_EQ(Map->HoverCost(), 60);
    DrawFrame();
    EXPECT_EQ(arrowAt(6), colour(ArrowColours[0]));
    EXPECT_EQ(arrowAt(7), colour(ArrowColours[1]));
    EXPECT_EQ(arrowAt(8), colour(ArrowColours[1]));
    Hero->Effective.Value(ACTIONPOINTS) = 50;
    Tick();
    DrawFrame();
    EXPECT_EQ(arrowAt(8), colour(ArrowColours[2]));
}

// The map window keeps its fog, blended through the device, with the map's image: after
// a change of the fog, the fog back as it was and a still frame, each frame shows what a
// frame composed whole shows.
TEST_F(MapWindowDrawingTest, TheFogKeptWithTheMapShowsWhatAWholeFrameShows) {
    // All 1024 fog edge entries share the five blended pictures, chosen by entry modulo 5.
    constexpr int FogEdgeSlot = 10; // where the fog's table of 1024 edges begins
    // Blended cells, a few pictures shared by the table's entries, each pixel its own.
    std::vector<std::unique_ptr<Gfx::TSprite>> edges;
    for (int i = 0; i < 5; ++i) {
        Tools::TSpriteOptions options;
        options.Kind = 3;
        options.BlendMode = 0xFF;
        options.Bits = 32;
        edges.push_back(SpriteTests::LoadSprite(Tools::EncodeSprite(
            {SpriteTests::Picture(40, 40,
                                  [i](int x, int y) {
                                      return 0x80000000u | uint32_t(x * 6 + i * 50) << 16 |
                                             uint32_t(y * 6) << 8 | uint32_t(i * 40);
                                  })},
            options)));
        edges.back()->PrepareSurfaces(false);
    }
    for (int entry = 0; entry < 1024; ++entry)
        GameData.Global().CommonSprites[FogEdgeSlot + entry] = edges[size_t(entry % 5)].get();
    Look();
    TFog& fog = *Player(Red).Fog;
    // Only the first 480 rows are compared, the height of the 12-cell map.
    const auto shown = [&] {
        const auto pixels = TestSupport::ReadPixels(*Display.BackBuffer());
        return std::vector<uint32_t>(pixels.begin(), pixels.begin() + 480 * 800);
    };
    // The frame is drawn after each change and kept. The map is then invalidated and drawn whole,
    // and both frames must match pixel for pixel.
    const auto expectAsAWholeFrame = [&](const char* step) {
        SCOPED_TRACE(step);
        DrawFrame();
        const std::vector<uint32_t> kept = shown();
        Map->Invalidate();
        DrawFrame();
        EXPECT_TRUE(kept == shown());
    };
    DrawFrame();
    const std::vector<uint32_t> allInSight = shown();
    const std::vector<uint8_t> before = fog.Cells;
    // Column 9, rows 2 to 8, becomes unexplored, and one cell becomes explored, so fog edges
    // appear where there were none.
    for (int y = 2; y < 9; ++y)
        fog.Cells[size_t(y * fog.Width + 9)] = fsUnexplored;
    fog.Cells[size_t(3 * fog.Width + 2)] = fsExplored;
    expectAsAWholeFrame("the fog changed");
    EXPECT_FALSE(shown() == allInSight) << "the fog's edges show";
    // Restoring the old cells must clear those edges again, and a frame without changes must stay
    // the same.
    fog.Cells = before;
    expectAsAWholeFrame("the fog back as it was");
    expectAsAWholeFrame("a still frame");
    for (int entry = 0; entry < 1024; ++entry)
        GameData.Global().CommonSprites[FogEdgeSlot + entry] = nullptr;
}

// The frames drawn show the game and never steer it: the same hover, walk and hover on
// the way back, played once with a frame after every tick and once without any, end in
// the same stored state (the shared path and cost buffers among it) and random states.
TEST_F(MapWindowDrawingTest, TheGamePlaysTheSameWhetherFramesAreDrawnOrNot) {
    // The three random seeds are taken once and restored at each play's start, along with the tick
    // count. Both runs therefore begin from the same state.
    const Base::TRandomSeed seeds[] = {Base::RandomSeed, Base::AIRandomSeed, Base::SavedRandomSeed};
    const auto play = [&](bool frames) {
        Base::RandomSeed = seeds[0];
        Base::AIRandomSeed = seeds[1];
        Base::SavedRandomSeed = seeds[2];
        App.TickCount = 0;
        // A new game on a new world: the group three cells left of the cell it goes to.
        Main::Game.reset();
        TTinyWorld world(Sized(12, 12));
        TGroup* group = world.AddGroup(Red, 5, 5);
        AddUnit(*group);
        Main::Game = std::make_unique<Main::TGame>(&Windows);
        Main::Game->Init();
        Map = Main::Game->MapWindow();
        Map->Show();
        Windows.ProcessRequests();
        Main::Game->Scenario = std::move(world.Scenario);
        TScenario& scenario = *Main::Game->Scenario;
        for (int i = 0; i < scenario.PlayerCount(); ++i)
            scenario.Globals[size_t(i)] = 1;
        Map->SetScenario(&scenario);
        scenario.CreateSurfaces();
        scenario.BeginTurnOf(Red);
        scenario.Players[Red]->SelectObject(group);
        Main::Game->Active = true;
        // Each tick updates the game and then the window system. With frames on, it also draws the
        // windows and the game on the back buffer.
        const auto ticks = [&](int count) {
            for (int i = 0; i < count; ++i) {
                Main::Game->Update();
                Tick();
                if (frames) {
                    DrawFrame();
                    Main::Game->Draw(Display.BackBuffer());
                }
            }
        };
        MoveTo(ScreenX(8), ScreenY(5));
        ticks(20);
        EXPECT_EQ(Map->HoverCost(), 60) << "the path shows";
        ClickCell(8, 5);
        // 600 ticks give the three-cell walk to cell 8 time to finish.
        ticks(600);
        EXPECT_EQ(group->X / 40, 8);
        MoveTo(ScreenX(5), ScreenY(7));
        ticks(20);
        EXPECT_GT(Map->HoverCost(), 0) << "the path back shows";
        // The digest covers the scenario's stored state together with the random states. The drawn
        // run and the undrawn run must give the same value.
        return TestSupport::WithRandomStates(TestSupport::StateDigest(scenario));
    };
    const uint64_t drawn = play(true);
    EXPECT_EQ(TestSupport::DigestLiteral(play(false)), TestSupport::DigestLiteral(drawn));
}

} // namespace
