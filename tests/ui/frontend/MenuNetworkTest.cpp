// The menu's network pages on the in-process network, headless: the scenarios offered,
// the connection, the sessions found, hosting and joining, and the lobby against a peer
// the test drives by hand, honest or not.
#include "ui/frontend/MainMenu.h"

#include "engine/app/DPFrame.h"
#include "engine/widgets/DXListBox.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/world/data/DataArchives.h"
#include "platform/classlib/Streams.h"
#include "platform/net/DirectPlayInProcess.h"
#include "tests/platform/net/DirectPlayTestSupport.h"
#include "tests/ui/game/GameFixture.h"
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace FrontEnd;
using DPFrame::DPFramework;
using DPFrame::TDPFramework;
namespace fs = std::filesystem;

// Saved as the Networked value of b-tiny.scn and c-copy.SCN and advertised by the hand-made hosts,
// so a session found on the network can be matched to a scenario the menu offers.
constexpr uint32_t TinyIdentifier = 7001;

// Every test starts with the scenario folder written and the menu wired to the game, the
// in-process network and the Errors list; the helpers below walk the menu's pages in the order the
// program needs.
class MenuNetworkTest : public GameTest {
protected:
    MenuNetworkTest() {
        // The files and the replacement archive exist before the menu does, so every scan it makes
        // reads them.
        WriteScenarios();
        Menu = new TMainMenu(&Windows);
        Menu->SetGame(Game.get());
        // The peer and the hand-made hosts copy these options, so all of them share Network and
        // Log with the menu.
        Menu->NetworkOptions = DirectPlayTestSupport::InProcessOptions(Network, Log);
        // A short search timeout keeps each session search quick inside the tick loops.
        Menu->NetworkOptions.SearchTimeoutMs = 30;
        // Errors are collected instead of shown, so a test can check their count and text.
        Menu->ReportError = [this](const ClassLib::AnsiString& text) { Errors.push_back(text); };
        // Routes the game's requests for the main menu, such as OpenMainMenu, to this menu.
        Game->Screens.MainMenu = [this](Main::TMenuPage page) { Menu->Run(page); };
    }
    ~MenuNetworkTest() override {
        // The test's peer is dropped first, while the menu and its network still exist.
        Peer.reset();
        Windows.Remove(Menu);
        delete Menu;
        // Puts back the archive that WriteScenarios set aside.
        Data2::ScenarioArchive = std::move(FOldArchive);
    }

    // The tiny world offered for two sides, a copy of it under another name with the same
    // identifier, one not offered, one unreadable, and a backup that is no scenario.
    void WriteScenarios() {
        const fs::path folder = fs::path(DataFolder.Path()) / "scenario";
        fs::create_directories(folder);
        // The world's own scenario is written several times with a different Networked value each
        // time, then set back to 0.
        GameData::TScenario& tiny = *World->Scenario;
        const auto save = [&](const char* name, uint32_t identifier) {
            tiny.Networked = identifier;
            tiny.HeaderValue = 2;
            ClassLib::TMemoryStream stream;
            tiny.SaveToStream(&stream);
            Tools::SaveLooseFile((folder / name).string(), stream.Bytes());
        };
        // The file names decide the scan order: a-broken comes first, and b-tiny precedes its copy
        // with the same identifier.
        save("b-tiny.scn", TinyIdentifier);
        save("c-copy.SCN", TinyIdentifier);
        // Networked 0 marks a scenario that is not offered for network play.
        save("d-campaign.scn", 0);
        // Has an identifier, but its .bak extension keeps it out, so FindScenario(99) gives -1.
        save("e-tiny.scn.bak", 99);
        // Three bytes that cannot be read as a scenario.
        Tools::SaveLooseFile((folder / "a-broken.scn").string(), {1, 2, 3});
        tiny.Networked = 0;
        // The old archive is kept for the destructor; the new one reads the folder just written.
        FOldArchive = std::move(Data2::ScenarioArchive);
        Data2::ScenarioArchive = std::make_unique<Data::TArchive>("scenario", Data::arFolder);
    }

    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            Menu->DoTick();
    }
    // Ticks until done() holds; false after a generous wait.
    bool TickUntil(const std::function<bool()>& done) {
        // A wall-clock deadline, so a broken network path fails the test rather than hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Tick();
            // Yields between ticks, so the wait spans real time rather than only a count of ticks.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The menu on the session page, the network open.
    void OpenSessions() {
        Menu->Run(Main::mpMain);
        // The path runs main page, connection page, session page; the default connection row opens
        // the network.
        Menu->MainButton(mbMultiplayer)->Click();
        ASSERT_EQ(Menu->Page(), Main::mpConnection);
        Menu->ConnectionOk()->Click();
        ASSERT_EQ(Menu->Page(), Main::mpSessions);
        // The menu publishes the framework it opened in the global DPFramework.
        ASSERT_NE(DPFramework, nullptr);
    }
    // The menu hosting the tiny scenario, in its lobby.
    void HostTiny() {
        OpenSessions();
        Tick();
        Menu->SessionCreate()->Click();
        ASSERT_EQ(Menu->Page(), Main::mpScenarios);
        Tick();
        // A double click on the row is OK.
        Windows.ProcessRequests();
        const Win32::RECT row = Menu->ScenarioList()->GetScreenRect();
        // 20 pixels in and 10 down lands on the first row, the first offered scenario, b-tiny.scn.
        Mouse(Win32::WM_LBUTTONDBLCLK, row.left + 20, row.top + 10);
        Windows.ProcessRequests();
        ASSERT_EQ(Menu->Page(), Main::mpLobby);
    }

    // A peer of the test's own joining the session the menu hosts, with its player.
    void JoinPeer(const char* name = "Guest (box)") {
        // Built from the menu's options, so it joins the same in-process network.
        Peer = std::make_unique<TDPFramework>(Menu->NetworkOptions);
        Peer->InitializeConnection(Peer->CreateTCPIPAddress(""));
        // Exactly one session must be found: the one the menu hosts.
        Peer->EnumSessions(50);
        ASSERT_EQ(Peer->Sessions().Count(), 1);
        Peer->JoinSession(0);
        // CreatePlayer stores the peer's player id in PeerID.
        Peer->CreatePlayer(name, PeerID);
        // The peer starts on side 0, not ready; the spectator test shows side 0 as the spectator
        // choice.
        SetPeerData(0, false);
    }
    void SetPeerData(int32_t side, bool ready) {
        const std::vector<uint8_t> bytes = LobbyPlayerBytes(side, ready);
        // Sent guaranteed, so each change reaches the host in order.
        Peer->SetPlayerData(PeerID, bytes.data(), uint32_t(bytes.size()), Win32::DPSET_GUARANTEED);
    }
    // Ticks until the menu's lobby has seen the peer's side and readiness.
    bool LobbySees(int32_t side, bool ready) {
        return TickUntil([&] {
            // False until the peer's player shows up; once it does, its side and readiness (any
            // nonzero Ready) must both match.
            for (const TLobbyPlayer& player : Menu->LobbyPlayers())
                if (player.ID == PeerID)
                    return player.Data.Side == side && (player.Data.Ready != 0) == ready;
            return false;
        });
    }
    void ChooseSide(int row) {
        Windows.ProcessRequests();
        DXWin::TDXListBox& list = *Menu->LobbyList();
        const Win32::RECT rect = list.GetScreenRect();
        // Aims 5 pixels into the chosen row: with a row height of 20, row 1 is clicked at top +
        // 25.
        ClickAt(rect.left + 20, rect.top + row * list.RowHeight() + 5);
        Windows.ProcessRequests();
    }

    // Shared by the menu, the test's peer and any hand-made hosts.
    std::shared_ptr<Win32::TInProcessNetwork> Network =
        std::make_shared<Win32::TInProcessNetwork>();
    DirectPlayTestSupport::TLogLines Log;
    TMainMenu* Menu = nullptr;
    std::vector<ClassLib::AnsiString> Errors;
    std::unique_ptr<TDPFramework> Peer;
    // Set by CreatePlayer in JoinPeer.
    Win32::DPID PeerID = 0;

private:
    // Held only for the destructor to restore.
    std::unique_ptr<Data::TArchive> FOldArchive;
};

TEST_F(MenuNetworkTest, OffersTheScenariosWithAnIdentifierTheFirstOfEachWinning) {
    Menu->ScanScenarios();
    // Of the five files only the two with an identifier and a .scn extension, in any case, are
    // offered.
    ASSERT_EQ(Menu->Scenarios().size(), 2u);
    EXPECT_EQ(Menu->Scenarios()[0]->FileName, "b-tiny.scn");
    EXPECT_EQ(Menu->Scenarios()[1]->FileName, "c-copy.SCN");
    EXPECT_EQ(Menu->Scenarios()[0]->Sides, 2);
    EXPECT_EQ(Menu->Scenarios()[0]->Width, World->Scenario->Width);
    // Both offered files carry TinyIdentifier; the first, index 0, wins.
    EXPECT_EQ(Menu->FindScenario(TinyIdentifier), 0);
    EXPECT_EQ(Menu->FindScenario(99), -1);
}

TEST_F(MenuNetworkTest, AConnectionThatIsNotThereSaysSoAndStays) {
    Menu->Run(Main::mpMain);
    Menu->MainButton(mbMultiplayer)->Click();
    // Row 1 is a connection the in-process setup does not have, so no network opens and the page
    // stays.
    Menu->ConnectionList()->SetSelection(1);
    Menu->ConnectionOk()->Click();
    EXPECT_EQ(Menu->Page(), Main::mpConnection);
    EXPECT_EQ(DPFramework, nullptr);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "This connection is not installed. You need to install it first.");

    Menu->ConnectionList()->SetSelection(0);
    Menu->ConnectionOk()->Click();
    EXPECT_EQ(Menu->Page(), Main::mpSessions);
    EXPECT_NE(DPFramework, nullptr);
    // Cancel closes the network again and goes back to the connection page.
    Menu->SessionCancel()->Click();
    EXPECT_EQ(Menu->Page(), Main::mpConnection);
    EXPECT_EQ(DPFramework, nullptr);
}

TEST_F(MenuNetworkTest, SessionsAreListedWithTheirScenarioAndOnlyOpenOnesJoined) {
    auto host = std::make_unique<TDPFramework>(Menu->NetworkOptions);
    host->InitializeConnection(host->CreateTCPIPAddress(""));
    // Both hosts advertise the tiny scenario; only this one passes 100, shown as Version 1.0.
    host->HostSession("Tower", 0x2044, 8, 100, TinyIdentifier, 2, 0);
    auto old = std::make_unique<TDPFramework>(Menu->NetworkOptions);
    old->InitializeConnection(old->CreateTCPIPAddress(""));
    old->HostSession("Tower", 0x2044, 8, 99, TinyIdentifier, 2, 0);

    OpenSessions();
    ASSERT_TRUE(TickUntil([&] { return Menu->SessionCopies().size() == 2; }));
    int open = -1, other = -1;
    for (size_t i = 0; i < Menu->SessionCopies().size(); ++i)
        (Menu->SessionCopies()[i].Desc().dwUser1 == 100 ? open : other) = int(i);
    const Win32::DPSESSIONDESC2& desc = Menu->SessionCopies()[size_t(open)].Desc();
    const ClassLib::AnsiString title = Menu->Scenarios()[0]->Title;
    EXPECT_TRUE(Menu->IsJoinable(desc));
    EXPECT_EQ(SessionRowText(desc, &title, 8, 8)[1],
              "Sides: 2, Players 0/8, Size 8x8, Version 1.0");
    const Win32::DPSESSIONDESC2& older = Menu->SessionCopies()[size_t(other)].Desc();
    EXPECT_FALSE(Menu->IsJoinable(older));
    EXPECT_EQ(SessionRowText(older, nullptr, 0, 0)[0], "??? (Tower)");
    EXPECT_EQ(SessionRowText(older, nullptr, 0, 0)[1], "Version 0.99");

    // Both are named "Tower": the row chosen is the session joined.
    Menu->SessionList()->SetSelection(other);
    Tick();
    EXPECT_FALSE(Menu->SessionJoin()->Enabled());
    // Joining a session that is not joinable does nothing; the page stays on the session list.
    Menu->JoinSelected();
    EXPECT_EQ(Menu->Page(), Main::mpSessions);
    ASSERT_TRUE(TickUntil([&] { return Menu->SessionCopies().size() == 2; }));
    for (size_t i = 0; i < Menu->SessionCopies().size(); ++i)
        if (Menu->SessionCopies()[i].Desc().dwUser1 == 100)
            Menu->SessionList()->SetSelection(int(i));
    Tick();
    ASSERT_TRUE(Menu->SessionJoin()->Enabled());
    Menu->SessionJoin()->Click();
    ASSERT_EQ(Menu->Page(), Main::mpLobby);
    EXPECT_FALSE(DPFramework->Host());
    // The joined session's identifier selects scenario 0, and the game's scenario uses the menu's
    // framework.
    EXPECT_EQ(Menu->SelectedScenario(), 0);
    ASSERT_NE(Game->Scenario, nullptr);
    EXPECT_EQ(NetLink::FrameworkOf(*Game->Scenario), DPFramework.get());

    // A started game closes its session: it shows, and cannot be joined.
    Win32::DPSESSIONDESC2 closed = desc;
    closed.dwFlags |= Win32::DPSESSION_NEWPLAYERSDISABLED | Win32::DPSESSION_JOINDISABLED;
    EXPECT_FALSE(Menu->IsJoinable(closed));
    closed.dwFlags = 0;
    // A full session cannot be joined even with no closing flags.
    closed.dwCurrentPlayers = closed.dwMaxPlayers;
    EXPECT_FALSE(Menu->IsJoinable(closed));
}

TEST_F(MenuNetworkTest, ThePeersStartTogetherOnceAllHaveConfirmedTheirOwnSides) {
    HostTiny();
    JoinPeer();
    ASSERT_TRUE(LobbySees(0, false));
    // The host takes side 1.
    ChooseSide(1);
    EXPECT_EQ(Menu->Lobby().LocalSide, 1);
    // The host confirms last.
    Tick();
    EXPECT_FALSE(Menu->LobbyOk()->Enabled());
    // The peer claims the host's side: a conflict, so OK stays disabled.
    SetPeerData(1, true);
    ASSERT_TRUE(LobbySees(1, true));
    EXPECT_TRUE(Menu->Lobby().SideConflict);
    EXPECT_FALSE(Menu->LobbyOk()->Enabled());
    SetPeerData(2, true);
    ASSERT_TRUE(LobbySees(2, true));
    EXPECT_TRUE(Menu->LobbyOk()->Enabled());

    Menu->LobbyOk()->Click();
    Tick();
    EXPECT_FALSE(Menu->Visible());
    ASSERT_NE(Game->Scenario, nullptr);
    EXPECT_EQ(Game->Mode, GameSession::gmNetwork);
    const GameData::TScenario& scenario = *Game->Scenario;
    EXPECT_EQ(scenario.LocalPlayerID, Menu->LocalPlayerID());
    // No one took side 0, so a computer plays it; entries past the scenario's players stay 0 in
    // NetworkPlayers.
    EXPECT_EQ(scenario.Players[0]->Type, GameData::ptComputer);
    EXPECT_EQ(scenario.Players[1]->Type, GameData::ptLocal);
    EXPECT_EQ(scenario.Players[2]->Type, GameData::ptRemote);
    EXPECT_EQ(scenario.Players[2]->Name, "Guest (box)");
    // Only the peer acts for its side; the host's computer for every other.
    const Win32::DPID host = Menu->LocalPlayerID();
    EXPECT_EQ(scenario.NetworkPlayers, (std::array<uint32_t, 5>{host, host, PeerID, 0, 0}));
    Win32::DPSESSIONDESC2 desc{};
    DPFramework->GetSessionDesc(desc);
    // Starting the game sets both bits of the 0x21 mask in the hosted session's flags.
    EXPECT_EQ(desc.dwFlags & 0x21u, 0x21u);

    // "Disconnect" ends the game and the network.
    Game->OpenMainMenu(Main::mpMain);
    Windows.ProcessRequests();
    EXPECT_EQ(Menu->MainButton(mbMultiplayer)->Text(), "Disconnect");
    Menu->MainButton(mbMultiplayer)->Click();
    EXPECT_EQ(Game->Scenario, nullptr);
    EXPECT_EQ(DPFramework, nullptr);
    EXPECT_EQ(Menu->MainButton(mbMultiplayer)->Text(), "Multiplayer");
}

TEST_F(MenuNetworkTest, HostilePeersCannotStartTheGameOrSendTheLobbyAway) {
    HostTiny();
    JoinPeer();
    ChooseSide(1);

    // A side the scenario does not have is never ready.
    SetPeerData(7, true);
    ASSERT_TRUE(LobbySees(7, true));
    EXPECT_FALSE(Menu->Lobby().AllReady);
    EXPECT_FALSE(Menu->Lobby().OthersReady);
    Tick();
    EXPECT_FALSE(Menu->LobbyOk()->Enabled());
    // A negative side is rejected like one too large.
    SetPeerData(-3, true);
    ASSERT_TRUE(LobbySees(-3, true));
    EXPECT_FALSE(Menu->Lobby().AllReady);

    // Data of another size read as a spectator choosing.
    const uint8_t odd[5] = {2, 0, 0, 0, 1};
    // Five bytes, not the size LobbyPlayerBytes produces, are read as side 0 and not ready.
    Peer->SetPlayerData(PeerID, odd, sizeof odd, Win32::DPSET_GUARANTEED);
    ASSERT_TRUE(LobbySees(0, false));

    // Messages out of turn and a flood of data changes: the lobby stays.
    const uint8_t junk[68] = {68, 0, 0, 0, 1};
    for (int i = 0; i < 20; ++i)
        Peer->Send(PeerID, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, junk, sizeof junk);
    // Ends on side 2, not ready, which LobbySees waits for below.
    for (int i = 0; i < 300; ++i)
        SetPeerData(i % 3, false);
    SetPeerData(2, false);
    ASSERT_TRUE(LobbySees(2, false));
    EXPECT_EQ(Menu->Page(), Main::mpLobby);
    EXPECT_TRUE(Menu->Visible());

    // The peer goes: the lobby lists only the host again.
    Peer->DestroyPlayer(PeerID);
    Peer->Close();
    ASSERT_TRUE(TickUntil([&] { return Menu->LobbyPlayers().size() == 1; }));
    EXPECT_EQ(Menu->Page(), Main::mpLobby);
    Tick();
    // With the peer gone the host alone may start.
    EXPECT_TRUE(Menu->LobbyOk()->Enabled());
    Menu->LobbyCancel()->Click();
    EXPECT_EQ(Menu->Page(), Main::mpSessions);
    // Cancel leaves the lobby and drops the scenario the lobby held.
    EXPECT_EQ(Game->Scenario, nullptr);
}

TEST_F(MenuNetworkTest, SpectatorsAloneStartAGameOfComputers) {
    HostTiny();
    JoinPeer();
    // The peer is ready on side 0 and the host never chose a side, so no person plays any side.
    SetPeerData(0, true);
    ASSERT_TRUE(LobbySees(0, true));
    Tick();
    Menu->LobbyOk()->Click();
    Tick();
    ASSERT_NE(Game->Scenario, nullptr);
    EXPECT_EQ(Game->Mode, GameSession::gmSpectator);
    for (int i = 0; i < Game->Scenario->PlayerCount(); ++i)
        EXPECT_EQ(Game->Scenario->Players[i]->Type, GameData::ptComputer) << i;
}

} // namespace
