// The main menu: one full-screen window with a page for each of its tasks. The main page
// starts, continues and leaves the game; the save and load pages list the slots of the
// save folder; the options page edits the settings. It is opened at start-up and over a
// running game, and lives until the program ends.
#pragma once

#include "engine/app/D3DFramework.h"
#include "engine/app/DPFrame.h"
#include "engine/core/ActionThread.h"
#include "engine/widgets/DXWindow.h"
#include "game/world/scenario/GameSettings.h"
#include "ui/frontend/LobbyPlayerData.h"
#include "ui/frontend/SaveSlots.h"
#include "ui/frontend/ScenarioInfo.h"
#include "ui/game/Game.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/SpriteScrollBar.h"

#include <array>
#include <functional>

namespace DXWin {
class TDXListBox;
}

namespace FrontEnd {

// The main page's buttons, top to bottom.
enum TMainButton {
    mbNew,
    mbResume,
    mbMultiplayer,
    mbLoad,
    mbSave,
    mbOptions,
    mbCredits,
    mbExit,
    MainButtonCount
};

constexpr int PageCount = Main::mpScenarios + 1;

// This machine's name and the user's, empty when the system has none.
AnsiString ComputerName();
AnsiString UserName();

enum TOptionBar { obMusic, obEffects, obSpeech, obSpeed, obDifficulty, OptionBarCount };

class TMainMenu : public DXWin::TDXWindow {
public:
    explicit TMainMenu(DXWin::TDXWindowSystem* windowSystem);
    ~TMainMenu() override;

    // The game the menu starts, saves and loads; its thumbnail capture is installed.
    void SetGame(Main::TGame* game);

    // Opens the menu on the page (0 main, 1 save, 2 load, 3 options) with its music.
    void Run(Main::TMenuPage page);
    void Hide();
    void CaptureThumbnail();

    void NewGame();
    void ResumeGame();
    void ShowMainPage();
    void ShowSavePage();
    void ShowLoadPage();
    void ShowOptionsPage();
    void SaveSelected();
    void LoadSelected();
    void DeleteSelected();
    void ApplyOptions();
    void CancelOptions();

    // Multiplayer: the connection, the sessions found, the host's scenario, the lobby.
    void ShowConnectionPage();
    void ConfirmConnection();
    // Opens the network over TCP/IP (0) or IPX (1); false, with no network, when the
    // connection cannot be made.
    bool OpenConnection(int kind);
    void CloseNetwork();
    void ShowSessionsPage();
    void JoinSelected();
    void StopSessionSearch();
    void ScanScenarios();
    int FindScenario(uint32_t identifier) const;
    void ShowScenarioPage();
    void HostSession(int scenario);
    void CreateLocalPlayer();
    void ShowLobbyPage();
    void RefreshLobbyPlayers();
    // Back to the session page with the network still open.
    void LeaveLobby();

    void ReleaseSurfaces();
    void RecreateSurfaces();
    void RestoreSurfaces();

    void Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) override;
    void Tick() override;

    int Page() const { return FPage; }
    Main::TMenuButton* MainButton(TMainButton button) const { return FMainButtons[button]; }
    // The save, load and options pages' OK, CANCEL and DELETE (none on the options page).
    Main::TMenuButton* OkButton(int page) const;
    Main::TMenuButton* CancelButton(int page) const;
    Main::TMenuButton* DeleteButton(int page) const;
    DXWin::TDXListBox* SlotList(int page) const;
    Main::TSpriteScrollBar* OptionBar(TOptionBar bar) const { return FOptionBars[bar]; }
    Main::TMenuCheckBox* ConfirmEndTurnBox() const { return FConfirmEndTurn; }
    Main::TMenuCheckBox* CastInAutoCombatBox() const { return FCastInAutoCombat; }
    const TSaveGameList& Saves() const { return FSaves; }
    // The record a row of the slot list shows, -1 for the empty slot or none.
    int RecordOfRow(int row) const;
    // Empties the list and reads the save folder's slots, newest first.
    void ScanSaveGames();
    // A level-start save's row; the empty slot's row is none.
    bool IsAutosaveRow(int row) const;
    // The menu's text for a row of the slot list, line by line.
    std::array<AnsiString, 3> SlotRowText(int record) const;

    DXWin::TDXListBox* ConnectionList() const { return FConnectionList; }
    DXWin::TDXListBox* SessionList() const { return FSessionList; }
    DXWin::TDXListBox* ScenarioList() const { return FScenarioList; }
    DXWin::TDXListBox* LobbyList() const { return FLobbyList; }
    Main::TMenuButton* ConnectionOk() const { return FConnectionOk; }
    Main::TMenuButton* SessionJoin() const { return FSessionJoin; }
    Main::TMenuButton* SessionCreate() const { return FSessionCreate; }
    Main::TMenuButton* SessionCancel() const { return FSessionCancel; }
    Main::TMenuButton* ScenarioOk() const { return FScenarioOk; }
    Main::TMenuButton* LobbyOk() const { return FLobbyOk; }
    Main::TMenuButton* LobbyCancel() const { return FLobbyCancel; }
    const TScenarioList& Scenarios() const { return FScenarios; }
    const std::vector<DPFrame::TSessionRecord>& SessionCopies() const { return FSessions; }
    bool IsJoinable(const Win32::DPSESSIONDESC2& desc) const;
    const std::vector<TLobbyPlayer>& LobbyPlayers() const { return FLobbyPlayers; }
    const TLobbyState& Lobby() const { return FLobby; }
    Win32::DPID LocalPlayerID() const { return FLocalPlayerID; }
    int SelectedScenario() const { return FSelectedScenario; }
    // The framework's options: sockets on this machine unless LAN play is on.
    Win32::TDirectPlayOptions NetworkOptions = Win32::DefaultDirectPlayOptions();

    // How the menu saves to and loads from a slot file; the game's own unless replaced.
    // A failed load gives false with what the player is told in error.
    std::function<bool(const AnsiString& name)> SaveToFile;
    std::function<bool(const AnsiString& name, AnsiString& error)> LoadFromFile;
    // Tells the player what went wrong, modally; a dialog unless replaced.
    std::function<void(const AnsiString& message)> ReportError;

private:
    void BuildMainPage();
    void BuildSlotPage(int page);
    void BuildOptionsPage();
    Main::TMenuButton* MakeButton(DXWin::TDXGroup* parent, int x, int y, const char* caption,
                                  const char* hint);
    void ShowSubPage(int page, TMainButton caller);
    void LeaveSubPage();
    void UpdateMainButtons();
    void UpdateSlotButtons();
    void LoadSprites();
    void ReleaseSprites();
    void StyleControls();
    void DrawHover(Win32::IDirectDrawSurface7* target);
    void DrawSlotPage(Win32::IDirectDrawSurface7* target, int page);
    void DrawSlotItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                      bool selected, int row);
    void DrawThumbnail(Win32::IDirectDrawSurface7* target, int x, int y, const uint8_t* pixels);
    void DrawOptionsPage(Win32::IDirectDrawSurface7* target);
    void FillSlotList(int page);
    void ChangeVolume(TOptionBar bar);
    void StopPreviews(bool stopMusicWhenSilent);
    void StartNewGame();
    int LevelCount() const;
    void BuildNetworkPages();
    void BuildLobbyPage();
    DXWin::TDXListBox* MakeList(DXWin::TDXGroup* group, int rowHeight, int visibleRows,
                                bool scrollBar, Main::TMenuButton** okButton);
    void DrawConnectionItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                            bool selected, int row);
    void DrawSessionItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                         bool selected, int row);
    void DrawScenarioItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                          bool selected, int row);
    void DrawLobbyItem(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                       bool selected, int row);
    void DrawListFrame(Win32::IDirectDrawSurface7* target, const Win32::RECT& rect, bool hover,
                       bool selected);
    void DrawScenarioPreview(Win32::IDirectDrawSurface7* target, int index);
    void DrawNetworkPage(Win32::IDirectDrawSurface7* target, int page);
    void DrawLobbySides(Win32::IDirectDrawSurface7* target);
    void CopySessions();
    void SearchSessions();
    int32_t LobbySides() const;
    void SessionsTick();
    void ScenariosTick();
    void LobbyTick();
    // False when the lobby must be left.
    bool ProcessLobbyMessages();
    void SetLocalData(int32_t side, bool ready);
    void StartNetworkGame();

    Main::TGame* FGame = nullptr;
    std::array<Gfx::TSprite*, 8> FSprites{};
    std::array<Gfx::TSprite*, Main::ScrollBarSpriteCount> FListBarSprites{};
    std::array<Gfx::TSprite*, Main::ScrollBarSpriteCount> FOptionBarSprites{};
    std::array<Gfx::TSprite*, Main::CheckBoxSpriteCount> FCheckSprites{};
    std::array<Gfx::TFont*, 4> FButtonFonts{};
    std::array<Gfx::TFont*, 4> FHighlightFonts{};
    Gfx::TFont* FLabelFont = nullptr;
    bool FSpritesLoaded = false;
    int32_t FTickCounter = 0;
    int FPage = Main::mpMain;
    int FOpenedOn = Main::mpMain;
    int FLastAnchorY = -1000;
    TSaveGameList FSaves;
    Win32::TRefPtr<Win32::IDirectDrawSurface7> FThumbnailSurface;
    GameData::TGameSettings FOptionsBackup;
    std::array<DXWin::TDXGroup*, PageCount> FPages{};
    std::array<Main::TMenuButton*, MainButtonCount> FMainButtons{};
    std::array<Main::TMenuButton*, 2> FSlotOk{}, FSlotCancel{}, FSlotDelete{};
    std::array<DXWin::TDXListBox*, 2> FSlotLists{};
    std::array<Main::TSpriteScrollBar*, 2> FSlotBars{};
    std::array<Main::TSpriteScrollBar*, OptionBarCount> FOptionBars{};
    Main::TMenuCheckBox* FConfirmEndTurn = nullptr;
    Main::TMenuCheckBox* FCastInAutoCombat = nullptr;
    Main::TMenuButton* FOptionsOk = nullptr;
    Main::TMenuButton* FOptionsCancel = nullptr;

    Win32::DPID FLocalPlayerID = 0;
    int FSelectedScenario = -1;
    TScenarioList FScenarios;
    std::vector<TLobbyPlayer> FLobbyPlayers;
    TLobbyState FLobby;
    std::vector<DPFrame::TSessionRecord> FSessions;
    std::unique_ptr<Base::TActionThread> FSearchThread;
    DXWin::TDXListBox* FConnectionList = nullptr;
    DXWin::TDXListBox* FSessionList = nullptr;
    DXWin::TDXListBox* FScenarioList = nullptr;
    DXWin::TDXListBox* FLobbyList = nullptr;
    std::array<Main::TSpriteScrollBar*, 3> FNetworkBars{};
    Main::TMenuButton* FConnectionOk = nullptr;
    Main::TMenuButton* FConnectionCancel = nullptr;
    Main::TMenuButton* FSessionJoin = nullptr;
    Main::TMenuButton* FSessionCreate = nullptr;
    Main::TMenuButton* FSessionCancel = nullptr;
    Main::TMenuButton* FScenarioOk = nullptr;
    Main::TMenuButton* FScenarioCancel = nullptr;
    Main::TMenuButton* FLobbyOk = nullptr;
    Main::TMenuButton* FLobbyCancel = nullptr;
};

} // namespace FrontEnd
