// The lobby: the players of a session choose sides or watch, confirm, and each machine
// starts its own game once everyone has confirmed and no side is taken twice. What
// other players send is untrusted: only the data the lobby understands is read.
#include "engine/app/DPFrame.h"
#include "engine/core/DXErrors.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/widgets/DXListBox.h"
#include "game/session/GameParams.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "ui/frontend/MainMenu.h"
#include "ui/widgets/WidgetArt.h"

#include <cstring>

namespace FrontEnd {

namespace {

// Runs the lobby page. BuildLobbyPage wires up the side list and the buttons. ShowLobbyPage loads
// the chosen scenario and resets the list to one spectator row plus one row per side, and
// LobbyTick is polled to read system messages and set which controls are enabled. Each choice made
// here is written as this machine's player data by SetLocalData, and every change that arrives is
// read back by RefreshLobbyPlayers into FLobbyPlayers and the derived FLobby state. Once FLobby
// reports everyone ready with no conflict, StartNetworkGame builds the game parameters from the
// players' sides, while LeaveLobby tears the session down and returns to the session page.
constexpr int OkX = 136, CancelX = 336, ButtonY = 532;
constexpr int SideTextX = 125, ConflictMarkX = 120, SideTextWidth = 405;
constexpr int LineX = 113, LineWidth = 437;
constexpr uint32_t LineColour = 0x303030, ConflictColour = 0xFF0000;
// Messages read in one tick: a peer flooding the lobby cannot hold the menu up.
constexpr int MaxLobbyMessagesPerTick = 64;

// Packs 8-bit red, green and blue into 16-bit 5-6-5 by keeping the top 5, 6 and 5 bits of each
// channel: ConflictColour 0xFF0000 becomes 0xF800 and LineColour 0x303030 becomes 0x3186.
uint32_t Rgb565(uint32_t rgb) {
    return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
}

// Puts a separator between names but none after the last: {"A", "B"} gives "A, B", and an empty
// list gives an empty string.
AnsiString JoinNames(const std::vector<AnsiString>& names) {
    AnsiString text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + names[i];
    return text;
}

} // namespace

void TMainMenu::BuildLobbyPage() {
    DXWin::TDXGroup* lobby = FPages[Main::mpLobby];
    // Rows are 26 pixels high, five are visible and there is no scroll bar. The address of
    // FLobbyOk is passed, not its value, so a double click finds the button created below.
    FLobbyList = MakeList(lobby, 26, 5, false, &FLobbyOk);
    FLobbyList->OnDrawItem = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                    bool hover, bool selected,
                                    int row) { DrawLobbyItem(target, rect, hover, selected, row); };
    // A left press on a row picks that row as this machine's side without confirming it, and row 0
    // means spectating. Presses are ignored while the list is disabled, which LobbyTick arranges
    // once the local player has confirmed.
    FLobbyList->OnMouseDown = [this](int button, DXWin::TShiftState, int x, int y) {
        const int row = FLobbyList->ItemAt(x, y);
        if (button == DXWin::mbLeft && row >= 0 && FLobbyList->Enabled())
            SetLocalData(row, false);
    };
    FLobbyOk = MakeButton(lobby, OkX, ButtonY, "OK", "Confirm selection and wait for start");
    FLobbyCancel = MakeButton(lobby, CancelX, ButtonY, "CANCEL", "Cancel this game");
    // OK confirms the side already chosen by sending it again with the ready flag set.
    FLobbyOk->OnClick = [this](DXWin::TDXControl*) { SetLocalData(FLobby.LocalSide, true); };
    FLobbyCancel->OnClick = [this](DXWin::TDXControl*) { LeaveLobby(); };
    // The shared network page art and the scenario preview are drawn first, then the side blocks
    // below the list.
    lobby->OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT&) {
        DrawNetworkPage(target, Main::mpLobby);
        DrawLobbySides(target);
    };
}

// Names the player "user (computer)", or leaves the name empty when neither name can be read, then
// publishes it as an unconfirmed spectator.
void TMainMenu::CreateLocalPlayer() {
    const AnsiString user = UserName(), computer = ComputerName();
    const AnsiString name = user.empty() && computer.empty()
                                ? AnsiString()
                                : ClassLib::Format("%s (%s)", user, computer);
    DPFrame::DPFramework->CreatePlayer(name, FLocalPlayerID);
    SetLocalData(0, false);
}

// Does nothing until both a network and a local player exist. Otherwise the side and ready flag
// are serialized and set as this player's data with guaranteed delivery, and the local view is
// rebuilt at once.
void TMainMenu::SetLocalData(int32_t side, bool ready) {
    if (!DPFrame::DPFramework || FLocalPlayerID == 0)
        return;
    const std::vector<uint8_t> bytes = LobbyPlayerBytes(side, ready);
    DPFrame::DPFramework->SetPlayerData(FLocalPlayerID, bytes.data(), uint32_t(bytes.size()),
                                        Win32::DPSET_GUARANTEED);
    RefreshLobbyPlayers();
}

// Returns zero when no scenario is selected or the index is out of range. Otherwise it returns the
// scenario's side count limited to 0..MaxSides, so a bad count cannot make the list or the side
// loops run past that limit.
int32_t TMainMenu::LobbySides() const {
    return FSelectedScenario >= 0 && FSelectedScenario < int(FScenarios.size())
               ? std::clamp(FScenarios[size_t(FSelectedScenario)]->Sides, 0, MaxSides)
               : 0;
}

// Expects FSelectedScenario to index FScenarios, which HostSession and JoinSelected both set
// before this is reached.
void TMainMenu::ShowLobbyPage() {
    Hide();
    const AnsiString file = FScenarios[size_t(FSelectedScenario)]->FileName;
    std::unique_ptr<GameData::TScenario> scenario;
    try {
        // Reading the scenario and checking its unit spells sit in one function, so they can run
        // under the screens' loading task when there is one, or directly when there is not.
        const auto load = [this, &file, &scenario] {
            scenario = FGame->ReadScenario(file);
            scenario->ValidateUnitSpells();
        };
        if (FGame->Screens.LoadingTask)
            FGame->Screens.LoadingTask(load);
        else
            load();
    } catch (const std::exception& error) {
        // On a load failure the menu is restored first. LeaveLobby then closes the game and
        // network and shows the session page, and only after that is the error reported.
        LoadSprites();
        Show();
        LeaveLobby();
        ReportError("Error creating game!\n" + ClassLib::ExceptionMessage(error));
        return;
    }
    FGame->AdoptScenario(std::move(scenario), 1);
    LoadSprites();
    Show();
    // The framework's cached players are dropped before the refresh below enumerates them again.
    DPFrame::DPFramework->ClearPlayers();
    // The list gets one row per side plus row 0 for spectators, so a two-side scenario gives three
    // rows.
    FLobbyList->SetItemCount(LobbySides() + 1);
    FLobbyList->SetSelection(0);
    FLobbyList->SetTopRow(0);
    FLobbyList->UpdateLayout();
    // These controls stay disabled until the next LobbyTick enables them from the lobby state.
    FLobbyList->Disable();
    FLobbyOk->Disable();
    FLobbyCancel->Disable();
    ShowSubPage(Main::mpLobby, mbMultiplayer);
    RefreshLobbyPlayers();
}

// Rebuilds FLobbyPlayers from a fresh enumeration and recomputes FLobby from it. With no network
// the list stays empty.
void TMainMenu::RefreshLobbyPlayers() {
    FLobbyPlayers.clear();
    if (!DPFrame::DPFramework)
        return;
    DPFrame::TDPFramework& network = *DPFrame::DPFramework;
    network.EnumPlayers(0);
    for (const DPFrame::TPlayerInfo* info : network.Players()) {
        // The lobby has room for eight.
        if (int(FLobbyPlayers.size()) >= MaxLobbyPlayers)
            break;
        // Data starts value-initialised, so a player whose data cannot be read is kept with the
        // default data.
        TLobbyPlayer player{info->ID, info->ShortName, {}};
        try {
            player.Data = ReadLobbyPlayerData(network.GetPlayerData(info->ID, Win32::DPGET_REMOTE));
        } catch (const Base::EDirectPlayError&) {
            // Gone since it was listed: a spectator still choosing until the next refresh.
        }
        FLobbyPlayers.push_back(player);
    }
    // The list selection follows the side the derived state gives this machine, so a side sent
    // through SetLocalData shows as selected.
    FLobby = DeriveLobbyState(FLobbyPlayers, FLocalPlayerID, LobbySides());
    FLobbyList->SetSelection(FLobby.LocalSide);
}

// Returns false when the lobby must be left and true otherwise.
bool TMainMenu::ProcessLobbyMessages() {
    DPFrame::TDPFramework& network = *DPFrame::DPFramework;
    // Reading stops after 64 messages, when the queue is empty, or as soon as everyone is ready
    // with no conflict, in which case any later messages are left unread.
    for (int i = 0; i < MaxLobbyMessagesPerTick && !(FLobby.AllReady && !FLobby.SideConflict);
         ++i) {
        Win32::DPID from = 0;
        std::vector<uint8_t> message;
        if (!network.Receive(from, FLocalPlayerID, Win32::DPRECEIVE_TOPLAYER, message))
            break;
        // A player's message has no place here; it may not send this machine away.
        if (from != Win32::DPID_SYSMSG)
            continue;
        // The type is taken from the first four bytes. A shorter message keeps type 0 and falls
        // through to the default case.
        uint32_t type = 0;
        if (message.size() >= sizeof(type))
            std::memcpy(&type, message.data(), sizeof(type));
        switch (type) {
        // A lost session ends the lobby, and so does this machine becoming the host, which happens
        // when the host has left.
        case Win32::DPSYS_SESSIONLOST:
        case Win32::DPSYS_HOST:
            return false;
        // Any change to a player's data, or to who is present, rebuilds the player list and the
        // state.
        case Win32::DPSYS_SETPLAYERORGROUPDATA:
        case Win32::DPSYS_CREATEPLAYERORGROUP:
        case Win32::DPSYS_DESTROYPLAYERORGROUP:
            RefreshLobbyPlayers();
            break;
        default:
            break;
        }
    }
    return true;
}

// Polled while the lobby page is shown. The list is enabled first because ShowLobbyPage left it
// disabled, and it is disabled again below if this player has confirmed.
void TMainMenu::LobbyTick() {
    if (!DPFrame::DPFramework)
        return;
    FLobbyList->Enable();
    if (!ProcessLobbyMessages()) {
        LeaveLobby();
        return;
    }
    // This is the same condition that ends message reading, so the game starts in the very tick in
    // which the last confirmation is read.
    if (FLobby.AllReady && !FLobby.SideConflict) {
        StartNetworkGame();
        return;
    }
    const bool host = DPFrame::DPFramework->Host();
    // The host's OK waits until every other player is ready, so the host confirms last. A clash
    // over a side blocks OK for everyone.
    FLobbyOk->SetEnabled(!FLobby.SideConflict && !FLobby.LocalReady &&
                         (!host || FLobby.OthersReady));
    // Once a player has confirmed, there is no way to cancel or change side.
    FLobbyCancel->SetEnabled(!FLobby.LocalReady);
    FLobbyList->SetEnabled(!FLobby.LocalReady);
}

// Closes the game and leaves the session but keeps the framework object, so the session page it
// returns to still has a network to search.
void TMainMenu::LeaveLobby() {
    if (FGame)
        FGame->CloseGame();
    if (DPFrame::DPFramework) {
        DPFrame::TDPFramework& network = *DPFrame::DPFramework;
        if (FLocalPlayerID != 0)
            network.DestroyPlayer(FLocalPlayerID);
        try {
            // A close error is ignored, and the local state is reset either way.
            network.Close();
        } catch (const Base::EDirectPlayError&) {
        }
    }
    FLocalPlayerID = 0;
    FLobbyPlayers.clear();
    FLobby = {};
    ShowSessionsPage();
}

void TMainMenu::StartNetworkGame() {
    DPFrame::TDPFramework& network = *DPFrame::DPFramework;
    Hide();
    // On the host, the session is closed to new players and joins before the game starts.
    if (network.Host()) {
        Win32::DPSESSIONDESC2 desc{};
        network.GetSessionDesc(desc);
        desc.dwFlags |= Win32::DPSESSION_NEWPLAYERSDISABLED | Win32::DPSESSION_JOINDISABLED;
        network.SetSessionDesc(desc);
    }
    GameSession::TGameParams params;
    // Side 0 means spectating. LocalPlayerNumber carries the DirectPlay ID, not a side.
    params.Mode = FLobby.LocalSide != 0 ? GameSession::gmNetwork : GameSession::gmSpectator;
    params.LocalPlayerNumber = int32_t(FLocalPlayerID);
    const auto holders = SideHolders(FLobbyPlayers, LobbySides());
    // Every slot is first filled as a computer player on the host, or a remote one elsewhere,
    // named ComputerN and given the network holder that SideHolders reports for that side.
    for (size_t i = 0; i < params.Players.size(); ++i) {
        params.Players[i].Control =
            network.Host() ? GameSession::pcComputer : GameSession::pcRemote;
        params.Players[i].Name = ClassLib::Format("Computer%d", int(i));
        params.Players[i].NetworkPlayer = holders[i];
    }
    // Then each player on a valid side above zero takes that slot: as local for this machine's
    // player and as remote for everyone else. Spectators and invalid sides are skipped.
    for (const TLobbyPlayer& player : FLobbyPlayers) {
        const int32_t side = player.Data.Side;
        if (side <= 0 || !IsValidSide(side, LobbySides()))
            continue;
        params.Players[size_t(side)].Control =
            player.ID == FLocalPlayerID ? GameSession::pcLocal : GameSession::pcRemote;
        params.Players[size_t(side)].Name = player.Name;
    }
    // FPage is set to the main page before the game starts.
    FPage = Main::mpMain;
    FGame->StartGame(params);
    FGame->Activate();
}

void TMainMenu::DrawLobbyItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                              bool hover, bool selected, int row) {
    const Gfx::TFont* font = Main::InterfaceFont(1);
    if (font && row >= 0) {
        // Row 0 reads Spectator. Other rows show the scenario's player name when the scenario has
        // that player and fall back to Spectator otherwise, drawn in the colour PlayerColor gives
        // the row.
        AnsiString name = "Spectator";
        if (row > 0 && FGame && FGame->Scenario && row < FGame->Scenario->PlayerCount())
            name = FGame->Scenario->Players[row]->Name;
        font->DrawString(target, rect.left + 10, rect.top + 3, &rect,
                         Gfx::PackColor16(Main::TGame::PlayerColor(row)), name);
    }
    // Hover is drawn only while the list accepts input.
    DrawListFrame(target, rect, hover && FLobbyList->Enabled(), selected);
}

// Below the list, draws one text block per side listing who holds it, then a block of spectators.
void TMainMenu::DrawLobbySides(Win32::IDirectDrawSurface7* target) {
    const Gfx::TFont* font = Main::InterfaceFont(1);
    if (!font)
        return;
    const Win32::RECT list = FLobbyList->GetScreenRect();
    // This is the list's bottom edge: with 26-pixel rows and five rows visible, it lies 130 pixels
    // below the list's top.
    const int bottom = list.top + FLobbyList->RowHeight() * FLobbyList->VisibleRows();
    Gfx::FillRect(target, LineX, bottom + 10, LineWidth, 1, Rgb565(LineColour), nullptr);
    // The clipping band runs from the separator line down far enough for six lines of text, across
    // the full 800-pixel width.
    const Win32::RECT band{0, bottom + 10, 800, bottom + 23 + 6 * font->CellHeight()};
    int y = bottom + 17;
    const auto block = [&](int index, const AnsiString& caption, bool conflict) {
        std::vector<AnsiString> names;
        for (const TLobbyPlayer& player : FLobbyPlayers)
            if (IsValidSide(player.Data.Side, LobbySides()) ? player.Data.Side == index
                                                            : index == 0)
                names.push_back(player.Name);
        const AnsiString text = caption + JoinNames(names);
        // The red mark appears only on side blocks that hold two or more players.
        if (conflict && names.size() > 1)
            font->DrawString(target, ConflictMarkX, y, &band, Gfx::PackColor16(ConflictColour),
                             "!");
        const Win32::RECT rect{SideTextX, y, SideTextX + SideTextWidth, band.bottom};
        font->DrawWrappedText(target, rect, &band,
                              Gfx::PackColor16(Main::TGame::PlayerColor(index)), text);
        // Each block pushes the next one down by its wrapped height, so a long list of names moves
        // every later block lower.
        y += font->WrappedTextHeight(text, SideTextWidth);
    };
    for (int side = 1; side <= LobbySides(); ++side) {
        AnsiString name;
        if (FGame && FGame->Scenario && side < FGame->Scenario->PlayerCount())
            name = FGame->Scenario->Players[side]->Name;
        block(side, ClassLib::Format("%s: ", name), true);
    }
    block(0, "Spectators: ", false);
}

} // namespace FrontEnd
