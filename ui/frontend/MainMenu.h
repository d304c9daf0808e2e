// The main menu: one full-screen window with a page for each of its tasks. The main page
// starts, continues and leaves the game; the save and load pages list the slots of the
// save folder; the options page edits the settings. It is opened at start-up and over a
// running game, and lives until the program ends.
#pragma once

#include "engine/app/D3DFramework.h"
#include "engine/widgets/DXWindow.h"
#include "game/world/scenario/GameSettings.h"
#include "ui/frontend/SaveSlots.h"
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

// The pages; the first four are the game's TMenuPage.
enum TMenuPageIndex {
    pgMain,
    pgSave,
    pgLoad,
    pgOptions,
    pgConnection,
    pgSessions,
    pgLobby,
    pgScenarios,
    PageCount
};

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

    // How the menu saves to and loads from a slot file; the game's own unless replaced.
    std::function<bool(const AnsiString& name)> SaveToFile;
    std::function<bool(const AnsiString& name)> LoadFromFile;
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
    int FPage = pgMain;
    int FOpenedOn = pgMain;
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
};

} // namespace FrontEnd
