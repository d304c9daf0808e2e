// The main menu's way into network play: the connection page opens the network, the
// session page searches it without pause and joins a session found, and the scenario
// page hosts a new one. Both roads end in the lobby.
#include "engine/app/DPFrame.h"
#include "engine/core/DXErrors.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXListBox.h"
#include "game/world/data/DataArchives.h"
#include "game/world/scenario/Scenario.h"
#include "platform/win32/SystemNames.h"
#include "ui/frontend/MainMenu.h"
#include "ui/widgets/WidgetArt.h"

namespace FrontEnd {

namespace {

// Leads the main menu into the lobby. ShowConnectionPage offers TCP/IP or IPX, ConfirmConnection
// creates the DirectPlay framework in DPFrame::DPFramework through OpenConnection, and
// CloseNetwork tears it down. On the session page, SessionsTick keeps a background thread running
// SearchSessions and, whenever a search ends, copies the sessions found into FSessions for drawing
// and joining. JoinSelected joins the chosen session, and the scenario page's OK hosts a new one
// through HostSession. Both routes then create the local player and open ShowLobbyPage, and
// leaving the session page stops the search thread first.
constexpr int ListX = 120, ListY = 201, RowWidth = 410;
constexpr int BarWidth = 15, BarArrowLength = 52, BarThumbLength = 26;
constexpr int OkX = 136, CancelX = 336, ThirdX = 536, ButtonY = 532;
constexpr int OrnamentBX = 70, OrnamentBY = 137, OrnamentAX = 235, OrnamentAY = 47;
constexpr int PreviewX = 261, PreviewY = 73, PreviewWidth = 130, PreviewHeight = 100;
constexpr uint32_t TitleText = 0xABCDEF, ClosedText = 0x700000, DetailText = 0xA0A0A0;
constexpr const char* ConnectionNames[] = {"TCP/IP connection", "IPX/SPX connection"};
// Hosted sessions migrate the host, keep players alive and use the DirectPlay protocol. A session
// takes at most eight players.
constexpr uint32_t HostedSessionFlags =
    Win32::DPSESSION_MIGRATEHOST | Win32::DPSESSION_KEEPALIVE | Win32::DPSESSION_DIRECTPLAYPROTOCOL;
constexpr uint32_t MaxSessionPlayers = 8;
constexpr const char* NotInstalledMessage =
    "This connection is not installed. You need to install it first.";

// Skips a missing sprite or one without a drawable frame.
void DrawSprite(Gfx::TSprite* sprite, Win32::IDirectDrawSurface7* target, int x, int y) {
    if (sprite && sprite->DrawableFrameCount() > 0)
        Gfx::DrawSprite(sprite, target, 0, x, y, nullptr);
}

} // namespace

// Returns an empty string when Windows cannot report the name. UserName below works the same way.
AnsiString ComputerName() {
    char name[256] = {};
    uint32_t size = sizeof(name);
    return Win32::GetComputerNameA(name, &size) ? AnsiString(name) : AnsiString();
}

AnsiString UserName() {
    char name[256] = {};
    uint32_t size = sizeof(name);
    return Win32::GetUserNameA(name, &size) ? AnsiString(name) : AnsiString();
}

// Builds a list at the fixed page position, with an optional vertical scroll bar as tall as the
// visible rows. okButton points at the member that will hold the page's OK button, which is
// created after the list, so the double click reads the button only when it happens.
DXWin::TDXListBox* TMainMenu::MakeList(DXWin::TDXGroup* group, int rowHeight, int visibleRows,
                                       bool scrollBar, Main::TMenuButton** okButton) {
    Main::TSpriteScrollBar* bar = nullptr;
    if (scrollBar) {
        bar = new Main::TSpriteScrollBar(group, DXWin::sbVertical, BarArrowLength, BarThumbLength);
        bar->SetSize(BarWidth, rowHeight * visibleRows);
        // The bar is recorded in the first empty FNetworkBars slot. When every slot is taken, it
        // is not recorded.
        for (Main::TSpriteScrollBar*& slot : FNetworkBars)
            if (!slot) {
                slot = bar;
                break;
            }
    }
    auto* list = new DXWin::TDXListBox(group, RowWidth, rowHeight, bar);
    list->SetPosition(ListX, ListY);
    list->SetVisibleRows(visibleRows);
    list->UpdateLayout();
    // A double click on a row is the page's OK.
    list->OnDblClick = [list, okButton](int button, DXWin::TShiftState, int x, int y) {
        // Only a left double click on a row counts, and only while that OK button is enabled.
        if (button == DXWin::mbLeft && list->ItemAt(x, y) >= 0 && *okButton &&
            (*okButton)->Enabled())
            (*okButton)->Click();
    };
    return list;
}

// Builds the connection, session and scenario pages, and finally the lobby page.
void TMainMenu::BuildNetworkPages() {
    DXWin::TDXGroup* connection = FPages[Main::mpConnection];
    FConnectionList = MakeList(connection, 44, 6, true, &FConnectionOk);
    FConnectionList->OnDrawItem =
        [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
               bool selected, int row) { DrawConnectionItem(target, rect, hover, selected, row); };
    FConnectionOk = MakeButton(connection, OkX, ButtonY, "OK", "Confirm connection");
    FConnectionCancel = MakeButton(connection, CancelX, ButtonY, "CANCEL", "Cancel multiplayer");
    FConnectionOk->OnClick = [this](DXWin::TDXControl*) { ConfirmConnection(); };
    FConnectionCancel->OnClick = [this](DXWin::TDXControl*) { ShowMainPage(); };

    DXWin::TDXGroup* sessions = FPages[Main::mpSessions];
    FSessionList = MakeList(sessions, 66, 4, true, &FSessionJoin);
    FSessionList->OnDrawItem = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                      bool hover, bool selected, int row) {
        DrawSessionItem(target, rect, hover, selected, row);
    };
    FSessionCreate = MakeButton(sessions, ThirdX, ButtonY, "CREATE", "Create new game");
    FSessionJoin = MakeButton(sessions, OkX, ButtonY, "JOIN", "Join to existing game");
    FSessionCancel = MakeButton(sessions, CancelX, ButtonY, "CANCEL", "Cancel this connection");
    FSessionCreate->OnClick = [this](DXWin::TDXControl*) {
        // The search is stopped before the scenario page opens.
        StopSessionSearch();
        ShowScenarioPage();
    };
    FSessionJoin->OnClick = [this](DXWin::TDXControl*) { JoinSelected(); };
    FSessionCancel->OnClick = [this](DXWin::TDXControl*) {
        // Cancelling stops the search, closes the network and returns to the choice of connection.
        StopSessionSearch();
        CloseNetwork();
        ShowConnectionPage();
    };

    DXWin::TDXGroup* scenarios = FPages[Main::mpScenarios];
    FScenarioList = MakeList(scenarios, 66, 4, true, &FScenarioOk);
    FScenarioList->OnDrawItem = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                       bool hover, bool selected, int row) {
        DrawScenarioItem(target, rect, hover, selected, row);
    };
    FScenarioOk = MakeButton(scenarios, OkX, ButtonY, "OK", "Confirm scenario");
    FScenarioCancel = MakeButton(scenarios, CancelX, ButtonY, "CANCEL", "Cancel this game");
    FScenarioOk->OnClick = [this](DXWin::TDXControl*) {
        // The selection is checked because the list may be empty.
        const int index = FScenarioList->Selection();
        if (index < 0 || index >= int(FScenarios.size()))
            return;
        try {
            // HostSession sets FSelectedScenario, which ShowLobbyPage reads.
            HostSession(index);
            CreateLocalPlayer();
        } catch (const Base::EDirectPlayError& error) {
            // Another program may hold the port; the player can try again.
            CloseNetwork();
            ShowConnectionPage();
            ReportError("The game could not be created: " + AnsiString(error.what()));
            return;
        }
        // Reached only when both hosting and creating the player have succeeded.
        ShowLobbyPage();
    };
    FScenarioCancel->OnClick = [this](DXWin::TDXControl*) { ShowSessionsPage(); };

    // The three pages before the lobby draw only the shared art. The lobby sets its own draw
    // handler in BuildLobbyPage.
    for (int page : {Main::mpConnection, Main::mpSessions, Main::mpScenarios})
        FPages[size_t(page)]->OnDraw = [this, page](Win32::IDirectDrawSurface7* target,
                                                    const Win32::RECT&) {
            DrawNetworkPage(target, page);
        };
    BuildLobbyPage();
}

// The connection page.

void TMainMenu::ShowConnectionPage() {
    ShowSubPage(Main::mpConnection, mbMultiplayer);
    // There are two rows, one per ConnectionNames entry, and TCP/IP is preselected.
    FConnectionList->SetItemCount(2);
    FConnectionList->SetSelection(0);
    FConnectionList->SetTopRow(0);
    FConnectionList->UpdateLayout();
    FConnectionList->Enable();
    FConnectionOk->Enable();
    FConnectionCancel->Enable();
}

void TMainMenu::ConfirmConnection() {
    // Any earlier network is closed first, so each attempt starts with a fresh framework. A
    // failure to open is reported as the connection not being installed, and the page stays as it
    // is.
    CloseNetwork();
    if (!OpenConnection(FConnectionList->Selection())) {
        ReportError(NotInstalledMessage);
        return;
    }
    ShowSessionsPage();
}

// kind 0 opens TCP/IP with an empty address string, and any other value opens IPX. Any DirectPlay
// error discards the new framework and returns false, leaving DPFramework null. On success the
// game is handed the framework.
bool TMainMenu::OpenConnection(int kind) {
    try {
        DPFrame::DPFramework = std::make_unique<DPFrame::TDPFramework>(NetworkOptions);
        DPFrame::TDPFramework& network = *DPFrame::DPFramework;
        const std::vector<uint8_t> address =
            kind == 0 ? network.CreateTCPIPAddress("") : network.CreateIPXAddress();
        network.InitializeConnection(address);
    } catch (const Base::EDirectPlayError&) {
        DPFrame::DPFramework.reset();
        return false;
    }
    if (FGame)
        FGame->UseNetwork(DPFrame::DPFramework.get());
    return true;
}

// The order matters. The search thread is joined first, since it calls the framework. The game
// then drops its pointer, the local player is destroyed and the session closed, and only after
// that is the framework deleted. With no network open, only the local state is reset.
void TMainMenu::CloseNetwork() {
    StopSessionSearch();
    if (FGame) {
        // The game's remote players read the network: they stop before it goes.
        if (FGame->Scenario && FGame->Scenario->IsNetworked())
            FGame->CloseGame();
        FGame->UseNetwork(nullptr);
    }
    if (DPFrame::DPFramework) {
        DPFrame::TDPFramework& network = *DPFrame::DPFramework;
        if (FLocalPlayerID != 0)
            network.DestroyPlayer(FLocalPlayerID);
        try {
            network.Close();
        } catch (const Base::EDirectPlayError&) {
            // Never opened, or already lost: there is nothing left to close.
        }
    }
    FLocalPlayerID = 0;
    FLobbyPlayers.clear();
    FLobby = {};
    DPFrame::DPFramework.reset();
}

// The session page.

void TMainMenu::ShowSessionsPage() {
    // The list starts empty, with every control disabled until SessionsTick enables them.
    // Scenarios are rescanned so that sessions found can be matched to local ones.
    FSessions.clear();
    ShowSubPage(Main::mpSessions, mbMultiplayer);
    FSessionList->SetItemCount(0);
    FSessionList->SetSelection(0);
    FSessionList->SetTopRow(0);
    FSessionList->UpdateLayout();
    FSessionList->Disable();
    FSessionCreate->Disable();
    FSessionJoin->Disable();
    FSessionCancel->Disable();
    ScanScenarios();
}

// Copies each session record out of the framework so rows can be drawn while a new search runs. It
// is called only after the search thread has ended.
void TMainMenu::CopySessions() {
    FSessions.clear();
    if (DPFrame::DPFramework)
        for (const DPFrame::TSessionRecord* session : DPFrame::DPFramework->Sessions())
            FSessions.push_back(*session);
    FSessionList->SetItemCount(int(FSessions.size()));
    FSessionList->UpdateLayout();
}

// Each tick either starts a search thread or, once the last one has finished, drops it and copies
// its result. The tick after that starts another search, so searches follow one another while the
// page is shown.
void TMainMenu::SessionsTick() {
    if (!DPFrame::DPFramework)
        return;
    if (!FSearchThread) {
        FSearchThread = std::make_unique<Base::TActionThread>();
        FSearchThread->SetMethodAction(&TMainMenu::SearchSessions, this);
        FSearchThread->Start(0);
    } else if (!FSearchThread->IsRunning()) {
        FSearchThread.reset();
        CopySessions();
    }
    FSessionList->Enable();
    FSessionCreate->Enable();
    FSessionCancel->Enable();
    // JOIN is enabled only for a selected row whose session IsJoinable accepts.
    const int row = FSessionList->Selection();
    FSessionJoin->SetEnabled(row >= 0 && row < int(FSessions.size()) &&
                             IsJoinable(FSessions[size_t(row)].Desc()));
}

// Runs on FSearchThread, which SessionsTick starts.
void TMainMenu::SearchSessions() {
    DPFrame::DPFramework->EnumSessions(0);
}

void TMainMenu::StopSessionSearch() {
    if (!FSearchThread)
        return;
    // The search ends by its time-out; the framework is not touched until it has.
    FSearchThread->Join();
    FSearchThread.reset();
}

// Passes IsJoinableSession whether a local scenario matches the session's dwUser2 identifier.
bool TMainMenu::IsJoinable(const Win32::DPSESSIONDESC2& desc) const {
    return IsJoinableSession(desc, FindScenario(desc.dwUser2) >= 0);
}

// FSessions may be stale, so the chosen entry is looked up again in the framework's list by its
// descriptor, and the fresh record is the one checked.
void TMainMenu::JoinSelected() {
    StopSessionSearch();
    if (!DPFrame::DPFramework)
        return;
    DPFrame::TDPFramework& network = *DPFrame::DPFramework;
    const int row = FSessionList->Selection();
    const int index = row >= 0 && row < int(FSessions.size())
                          ? network.FindSession(FSessions[size_t(row)].Desc())
                          : -1;
    // The displayed list is refreshed too, so a session that has vanished drops out of it.
    CopySessions();
    if (index < 0 || !IsJoinable(network.Sessions()[index]->Desc()))
        return;
    // The scenario is chosen before joining because ShowLobbyPage loads it.
    FSelectedScenario = FindScenario(network.Sessions()[index]->Desc().dwUser2);
    try {
        network.JoinSession(index);
        CreateLocalPlayer();
    } catch (const Base::EDirectPlayError& error) {
        // Full, started or gone since it was found: the list goes on searching.
        if (FLocalPlayerID != 0)
            network.DestroyPlayer(FLocalPlayerID);
        FLocalPlayerID = 0;
        try {
            network.Close();
        } catch (const Base::EDirectPlayError&) {
        }
        ReportError("The game could not be joined: " + AnsiString(error.what()));
        return;
    }
    ShowLobbyPage();
}

// The scenario page.

void TMainMenu::ScanScenarios() {
    FScenarios.clear();
    // Without the scenario archive the list stays empty. The second argument passes whether
    // D3DFrame::D3DFramework is set.
    if (Data2::ScenarioArchive)
        FScenarios = ReadScenarioList(*Data2::ScenarioArchive, D3DFrame::D3DFramework != nullptr);
}

// Callers treat a negative result as meaning no local scenario has that identifier.
int TMainMenu::FindScenario(uint32_t identifier) const {
    return FindScenarioIn(FScenarios, identifier);
}

void TMainMenu::ShowScenarioPage() {
    StopSessionSearch();
    ShowSubPage(Main::mpScenarios, mbMultiplayer);
    FScenarioList->SetItemCount(int(FScenarios.size()));
    FScenarioList->SetTopRow(0);
    FScenarioList->SetSelection(0);
    FScenarioList->UpdateLayout();
    // The controls start disabled, and the next ScenariosTick enables them.
    FScenarioList->Disable();
    FScenarioOk->Disable();
    FScenarioCancel->Disable();
}

void TMainMenu::ScenariosTick() {
    FScenarioList->Enable();
    FScenarioCancel->Enable();
    // OK needs at least one scenario. The click handler still checks the selection.
    FScenarioOk->SetEnabled(!FScenarios.empty());
}

// Records the scenario index first, then opens a session named after this computer for up to eight
// players, passing the program version, the scenario's identifier and its side count.
void TMainMenu::HostSession(int scenario) {
    FSelectedScenario = scenario;
    const TScenarioInfo& info = *FScenarios[size_t(scenario)];
    DPFrame::DPFramework->HostSession(ComputerName(), HostedSessionFlags, MaxSessionPlayers,
                                      ProgramVersion, info.Identifier, uint32_t(info.Sides), 0);
}

// Drawing.

void TMainMenu::DrawNetworkPage(Win32::IDirectDrawSurface7* target, int page) {
    // Ornament B is drawn on every page, and the connection page draws nothing more.
    DrawSprite(FSprites[6], target, OrnamentBX, OrnamentBY);
    if (page == Main::mpConnection)
        return;
    DrawSprite(FSprites[5], target, OrnamentAX, OrnamentAY);
    if (page == Main::mpScenarios) {
        if (FScenarioList->ItemCount() > 0)
            DrawScenarioPreview(target, FScenarioList->Selection());
        return;
    }
    if (page == Main::mpLobby) {
        DrawScenarioPreview(target, FSelectedScenario);
        return;
    }
    // On the session page, a preview is drawn only for a session whose dwUser1 equals
    // ProgramVersion. A session from another version shows none.
    const int row = FSessionList->Selection();
    if (row >= 0 && row < int(FSessions.size()) &&
        FSessions[size_t(row)].Desc().dwUser1 == ProgramVersion)
        DrawScenarioPreview(target, FindScenario(FSessions[size_t(row)].Desc().dwUser2));
}

void TMainMenu::DrawScenarioPreview(Win32::IDirectDrawSurface7* target, int index) {
    if (index < 0 || index >= int(FScenarios.size()))
        return;
    Gfx::TSprite& preview = FScenarios[size_t(index)]->Preview;
    // A preview without pixels has nothing to scale.
    if (preview.Width <= 0 || preview.Height <= 0 || preview.DrawableFrameCount() <= 0 ||
        !preview.HasSurfaces())
        return;
    // Scales the preview to fit 130 by 100 without distortion. For example, a 260 by 100 preview
    // gives scale min(0.5, 1.0) = 0.5 and a 130 by 50 image.
    const float scale = std::min(float(PreviewWidth) / float(preview.Width),
                                 float(PreviewHeight) / float(preview.Height));
    const int width = int(float(preview.Width) * scale),
              height = int(float(preview.Height) * scale);
    // Centring that example gives margins of 0 and 25, so the box runs from 261,98 to 391,148.
    // Both edges use the same rounded-down margin, so an odd leftover makes the box one pixel
    // larger than the scaled size: a width of 129 gives a margin of 0 and a box 130 wide.
    const int marginX = (PreviewWidth - width) / 2, marginY = (PreviewHeight - height) / 2;
    const Win32::RECT box{PreviewX + marginX, PreviewY + marginY, PreviewX + PreviewWidth - marginX,
                          PreviewY + PreviewHeight - marginY};
    Gfx::DrawSpriteStretched(&preview, target, 0, box, nullptr, false);
}

void TMainMenu::DrawConnectionItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                   bool hover, bool selected, int row) {
    // Only rows 0 and 1 have a name, and the text is centred vertically in the row.
    if (FLabelFont && row >= 0 && row < 2) {
        const int centre = (rect.top + rect.bottom) / 2;
        FLabelFont->DrawString(target, rect.left + 20, centre - FLabelFont->CellHeight() / 2, &rect,
                               Gfx::PackColor16(0), ConnectionNames[row]);
    }
    DrawListFrame(target, rect, hover, selected);
}

void TMainMenu::DrawSessionItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                bool hover, bool selected, int row) {
    // A row without a session draws nothing, not even its frame.
    if (row < 0 || row >= int(FSessions.size()))
        return;
    const Win32::DPSESSIONDESC2& desc = FSessions[size_t(row)].Desc();
    if (const Gfx::TFont* font = Main::InterfaceFont(1)) {
        const int scenario = FindScenario(desc.dwUser2);
        const TScenarioInfo* info = scenario >= 0 ? FScenarios[size_t(scenario)].get() : nullptr;
        // The session text comes from SessionRowText, given the matching local scenario's title
        // and size, or none when no scenario matches.
        std::array<AnsiString, 2> lines = SessionRowText(
            desc, info ? &info->Title : nullptr, info ? info->Width : 0, info ? info->Height : 0);
        // The first line is cut to fit the row width minus its 6-pixel margins.
        font->FitTextToWidth(lines[0], RowWidth - 12, -1);
        // Sessions that cannot be joined have their title drawn in the dark closed colour.
        const uint32_t colour = IsJoinable(desc) ? TitleText : ClosedText;
        font->DrawString(target, rect.left + 6, rect.top + 6, &rect, Gfx::PackColor16(colour),
                         lines[0]);
        font->DrawString(target, rect.left + 6, rect.top + 40, &rect, Gfx::PackColor16(DetailText),
                         lines[1]);
    }
    DrawListFrame(target, rect, hover, selected);
}

void TMainMenu::DrawScenarioItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect,
                                 bool hover, bool selected, int row) {
    if (row < 0 || row >= int(FScenarios.size()))
        return;
    const TScenarioInfo& info = *FScenarios[size_t(row)];
    if (const Gfx::TFont* font = Main::InterfaceFont(1)) {
        AnsiString title = info.Title;
        font->FitTextToWidth(title, RowWidth - 12, -1);
        font->DrawString(target, rect.left + 6, rect.top + 6, &rect, Gfx::PackColor16(TitleText),
                         title);
        // The version shown is always 1.0.
        font->DrawString(target, rect.left + 6, rect.top + 40, &rect, Gfx::PackColor16(DetailText),
                         ClassLib::Format("Sides: %d, Size %dx%d, Version %d.%d", int(info.Sides),
                                          int(info.Width), int(info.Height), 1, 0));
    }
    DrawListFrame(target, rect, hover, selected);
}

} // namespace FrontEnd
