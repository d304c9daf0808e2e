// The main menu over a network game's fight, headless: this machine hosts and plays red,
// which attacks blue, whose commands come from a peer on the in-process network. While
// the fight waits for that peer, Escape opens the menu; Resume brings the fight back where
// it stood, Disconnect ends it and closes the game, even from inside the fight's own
// modal loop.
#include "ui/frontend/MainMenu.h"

#include "engine/app/DPFrame.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/support/RawAction.h"
#include "tests/ui/game/GameFixture.h"
#include "ui/game/MapWindow.h"
#include "ui/screens/FightDialog.h"

#include <gtest/gtest.h>

namespace {

using namespace FrontEnd;
using namespace GameData;
using DPFrame::DPFramework;

constexpr int LeastAP = 10;
constexpr const char* PeerName = "Guest (box)";

class MenuOverFight : public GameTest {
protected:
    MenuOverFight() {
        Data.SetConstant(Data2::gcLeastActionPoints, LeastAP);
        Red = AddGroup(0, 2, 2, 2);
        Blue = AddGroup(1, 3, 2, 2);
        TakeWorld();
        Menu = new TMainMenu(&Windows);
        Menu->SetGame(Game.get());
        Game->Screens.MainMenu = [this](Main::TMenuPage page) { Menu->Run(page); };
        auto dialog = std::make_unique<Main::TFightDialog>(&Windows, *Game);
        Dialog = dialog.get();
        Game->FightDialog = std::move(dialog);
        Game->StartGame(AllLocal());
        Game->Update(); // red's opening report

        DPFramework = Framework();
        DPFramework->HostSession("Fight", 0, 4, 0, 0, 0, 0);
        DPFramework->CreatePlayer("Red", HostID);
        Peer = Framework();
        Peer->EnumSessions(50);
        EXPECT_EQ(Peer->Sessions().Count(), 1);
        Peer->JoinSession(0);
        Peer->CreatePlayer(PeerName, PeerID);
        TScenario& scenario = Scenario();
        Game->UseNetwork(DPFramework.get());
        scenario.Network = Game->Services().Network;
        scenario.LocalPlayerID = HostID;
        scenario.Networked = 1;
        scenario.NetworkPlayers[0] = HostID;
        scenario.NetworkPlayers[1] = PeerID;
        Player(1).Type = ptRemote;
        Player(1).Name = PeerName;
        Game->Mode = GameSession::gmNetwork;
    }
    ~MenuOverFight() override {
        Peer.reset();
        Windows.Remove(Menu);
        delete Menu; // closes what is left of the game and the network
    }

    std::unique_ptr<DPFrame::TDPFramework> Framework() {
        auto framework = std::make_unique<DPFrame::TDPFramework>(
            DirectPlayTestSupport::InProcessOptions(Network, Log));
        framework->InitializeConnection(framework->CreateTCPIPAddress(""));
        return framework;
    }
    // Red attacks blue: the fight's dialog shows, and the attack's report follows once
    // the dialog's modal loop has returned.
    void Attack() {
        Player(0).PostAction(false, RawAction(acAttackGroup, Blue->ID));
        Game->Update();
    }
    // The map window and the panels beside it, all shown or all hidden.
    bool MapShown() const { return Game->MapWindow()->Visible(); }

    std::shared_ptr<Win32::TInProcessNetwork> Network =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines Log;
    std::unique_ptr<DPFrame::TDPFramework> Peer;
    Win32::DPID HostID = 0;
    Win32::DPID PeerID = 0;
    TMainMenu* Menu = nullptr;
    Main::TFightDialog* Dialog = nullptr;
    TGroup* Red = nullptr;
    TGroup* Blue = nullptr;
};

TEST_F(MenuOverFight, WhileThePeerChoosesEscapeOpensTheMenuWhichResumesTheFightOrDisconnects) {
    DXApp::Application = nullptr; // headless: the fight's modal window shows and returns
    Attack();
    ASSERT_TRUE(Dialog->Fighting());
    ASSERT_TRUE(Dialog->Visible());
    Game->Update();
    // Red accepts its commands; blue's are the peer's to send.
    Dialog->Tick();
    Key(Win32::VK_RETURN);
    Game->ExecuteAction();
    Dialog->Tick();
    Dialog->Tick();
    ASSERT_EQ(Dialog->Phase, Main::fpDefenderCommands);
    EXPECT_EQ(Dialog->StatusText, "Waiting for Guest (box)...");
    EXPECT_EQ(Dialog->AwaitedPlayer(), &Player(1));

    Key(Win32::VK_ESCAPE);
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->Page(), Main::mpMain);
    EXPECT_EQ(Menu->MainButton(mbMultiplayer)->Text(), "Disconnect");
    EXPECT_FALSE(Game->Active);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_FALSE(MapShown());
    // The fight stands still under the menu.
    const uint32_t phaseTicks = Dialog->PhaseTicks;
    for (int i = 0; i < 20; ++i)
        Windows.Tick();
    EXPECT_EQ(Dialog->PhaseTicks, phaseTicks);

    // Escape on the menu (Resume) goes back to the fight where it stood, not to the map.
    Key(Win32::VK_ESCAPE);
    EXPECT_FALSE(Menu->Visible());
    EXPECT_TRUE(Game->Active);
    EXPECT_TRUE(Dialog->Visible());
    EXPECT_FALSE(MapShown());
    EXPECT_EQ(Dialog->Phase, Main::fpDefenderCommands);
    EXPECT_EQ(Dialog->PhaseTicks, phaseTicks);
    Dialog->Tick();
    EXPECT_EQ(Dialog->StatusText, "Waiting for Guest (box)...");

    // Disconnect leaves the game: the fight ends before the game closes, and nothing
    // comes back to it.
    Key(Win32::VK_ESCAPE);
    ASSERT_TRUE(Menu->Visible());
    const Win32::RECT button = Menu->MainButton(mbMultiplayer)->GetScreenRect();
    ClickAt(button.left + 5, button.top + 5);
    Windows.ProcessRequests();
    EXPECT_EQ(Game->Scenario, nullptr);
    EXPECT_EQ(DPFramework, nullptr);
    EXPECT_FALSE(Dialog->Fighting());
    EXPECT_EQ(Dialog->Battle.Attackers, nullptr);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->MainButton(mbMultiplayer)->Text(), "Multiplayer");
    EXPECT_FALSE(MapShown());
    // The groups went with the game: whatever runs on must leave them alone.
    for (int i = 0; i < 5; ++i) {
        Dialog->Tick();
        Windows.Tick();
        Game->Update();
    }
    Key(Win32::VK_ESCAPE); // nothing left to resume
    EXPECT_TRUE(Menu->Visible());
    EXPECT_FALSE(Dialog->Visible());
}

// As the program runs: the fight's modal loop, the game updated inside it, and a person
// who presses Escape (flight is not offered: an attacker lacks the action points) and
// then clicks "Disconnect". The loop ends, the attack's action returns, and the game that
// ran it goes once it has.
TEST_F(MenuOverFight, DisconnectEndsTheFightsModalLoopAndTheGameAfterIt) {
    Red->UnitAt(1)->AddActionPoints(-(100 - LeastAP + 1));
    constexpr int UpdateLimit = 5000;
    int updates = 0;
    bool clicked = false;
    App.Create(
        Win32::GetModuleHandle(nullptr), "Varnholt", "VRNWindow", 0xA0, 100, nullptr,
        [&] {
            Game->Update();
            Windows.Tick();
            const auto post = [&](Win32::UINT msg, const Win32::RECT& r) {
                Win32::PostMessage(App.Window, msg, 0, Win32::PointToLParam(r.left + 5, r.top + 5));
            };
            if (Menu->Visible() && !clicked) {
                clicked = true;
                const Win32::RECT button = Menu->MainButton(mbMultiplayer)->GetScreenRect();
                post(Win32::WM_MOUSEMOVE, button);
                post(Win32::WM_LBUTTONDOWN, button);
                post(Win32::WM_LBUTTONUP, button);
            }
            // A loop that never ends fails the test instead of hanging it.
            if (++updates >= UpdateLimit)
                App.Terminate();
        },
        nullptr, nullptr, nullptr, nullptr, nullptr,
        [this](Win32::UINT msg, Win32::WPARAM wParam, Win32::LPARAM lParam) {
            Windows.HandleMessage(msg, wParam, lParam);
        });
    App.Active = true;
    Win32::PostMessage(App.Window, Win32::WM_KEYDOWN, Win32::VK_ESCAPE, 1);

    Attack();
    EXPECT_TRUE(clicked);
    EXPECT_LT(updates, UpdateLimit);
    EXPECT_FALSE(App.Quit);
    EXPECT_EQ(Game->Scenario, nullptr);
    EXPECT_EQ(DPFramework, nullptr);
    EXPECT_FALSE(Dialog->Fighting());
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_TRUE(Menu->Visible());
    EXPECT_FALSE(MapShown());
    // The session that ran the attack, kept with its scenario until the action returned,
    // goes now.
    Game->Update();
    Windows.Tick();
}

} // namespace
