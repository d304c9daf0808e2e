/*
 * Sets up and tears down the game object and its map screens, and shows and hides them as the game
 * is activated and deactivated. It keeps their drawing surfaces across surface loss and opens the
 * menu, diary, creature encyclopedia and unit sheet over the game. The constructor makes the fight
 * and the services. Init creates the map screens hidden inside the window system. Done frees, in
 * order, the fight dialog, town window, screens, sessions and scenario. Active guards Activate and
 * Deactivate, and Activate runs a pending FReturnTo in place of showing the map.
 */
#include "ui/game/Game.h"

#include "engine/sound/DSFramework.h"
#include "engine/sound/SoundStartup.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/netlink/DirectPlayNetwork.h"
#include "game/session/GameServices.h"
#include "game/session/fight/Fight.h"
#include "game/world/objects/Doodle.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/FrameworkSounds.h"
#include "game/world/sound/SoundTracks.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/DiaryDialog.h"
#include "ui/game/GroupInfoWindow.h"
#include "ui/game/MapWindow.h"
#include "ui/game/ScenarioBook.h"
#include "ui/game/ScreenPlaceholders.h"
#include "ui/game/SmallMapWindow.h"
#include "ui/game/UnitDetailWindow.h"
#include "ui/widgets/ScrollDialogs.h"

#include <algorithm>
#include <array>

namespace Main {

std::unique_ptr<TGame> Game;

namespace {

// Read only through PlayerColor, by player number.
constexpr std::array<uint32_t, 5> PlayerColors = {0xC8C8C8, 0x0083E9, 0xD45C5C, 0x8CD27E, 0xD8E78B};

// Takes a screen back from the window system and deletes it.
template <typename TWindow>
void DeleteScreen(DXWin::TDXWindowSystem* system, TWindow*& window) {
    if (!window)
        return;
    if (system)
        system->Remove(window);
    // Removed from the window system first so it does not delete the screen too. The pointer is
    // nulled so a second Done finds nothing to free.
    std::unique_ptr<TWindow> owned(window);
    window = nullptr;
}

// The screens are null before Init and after Done, and showing or hiding them then does nothing.
template <typename TWindow>
void ShowScreen(TWindow* window, bool visible) {
    if (window)
        window->SetVisible(visible);
}

} // namespace

TGame::TGame(DXWin::TDXWindowSystem* windowSystem)
    : Fight(std::make_unique<GameSession::TFight>()), FWindowSystem(windowSystem),
      FServices(GameSession::MakeGameServices()) {
    GameData::InstallFrameworkSounds(*FServices);
    // The built-in briefing book, modal and on the stack; it does nothing without a window system,
    // and Screens may replace it.
    Screens.ScenarioBook = [this](const ClassLib::AnsiString& caption,
                                  const ClassLib::AnsiString& text) {
        if (!FWindowSystem)
            return;
        TScenarioBookWindow book(FWindowSystem, 0);
        book.SetText(caption, text);
        book.ShowModal(false);
    };
}

TGame::~TGame() {
    Done();
    Transfer.Clear();
}

void TGame::UseNetwork(DPFrame::TDPFramework* framework) {
    // The services' link is cleared before the old network is freed, so it never points at a
    // deleted one; with a null framework it stays null.
    FServices->Link.Network = nullptr;
    FNetwork.reset();
    if (framework)
        FNetwork = std::make_unique<NetLink::TDirectPlayNetwork>(*framework);
    FServices->Link.Network = FNetwork.get();
}

void TGame::Init() {
    SpellBeingTargeted = 0;
    Caster = 0;
    FMessages.clear();
    MessageLines = 4;
    MessageLineVisible = true;
    MessageScroll = 0;
    FHotkeys = MakeKeyTable();
    // Created inside the window system, which owns them until Done takes them back.
    FMapWindow = new TMapWindow(FWindowSystem);
    FSmallMap = new TSmallMapWindow(FWindowSystem);
    FCommandBar = new TButtonWindow(FWindowSystem);
    FGroupPanel = new TGroupInfoWindow(FWindowSystem);
    FUnitSheet = new TUnitDetailWindow(FWindowSystem, DXWin::woModal);
    // The screens come up with the game, not before.
    HideMapScreen();
    ReadSettings();
}

void TGame::Done() {
    // The player threads stop before anything they might read is freed.
    if (Scenario)
        Scenario->StopPlayerThreads();
    // The fight dialog goes first: its battle's worker reads the scenario's units, and
    // the dialog knows the map screens.
    FightDialog.reset();
    FReturnTo = nullptr;
    TownWindow.reset();
    DeleteScreen(FWindowSystem, FMapWindow);
    DeleteScreen(FWindowSystem, FSmallMap);
    DeleteScreen(FWindowSystem, FCommandBar);
    DeleteScreen(FWindowSystem, FGroupPanel);
    DeleteScreen(FWindowSystem, FUnitSheet);
    FMessages.clear();
    // The sessions go before the scenario they were made on; each retired session holds its own
    // scenario.
    FSession.reset();
    FRetiredSessions.clear();
    Scenario.reset();
    FNextScenario.reset();
}

// Every message is ignored.
void TGame::HandleMessage(uint32_t) {}

// The unit sheet is not bound here: ShowUnitSheet gives it its unit each time.
void TGame::BindScreens(GameData::TScenario* scenario) {
    if (FMapWindow)
        FMapWindow->SetScenario(scenario);
    if (FSmallMap)
        FSmallMap->SetScenario(scenario);
    if (FCommandBar)
        FCommandBar->SetScenario(scenario);
    if (FGroupPanel)
        FGroupPanel->SetScenario(scenario);
    if (TownWindow)
        TownWindow->SetScenario(scenario);
}

void TGame::ShowMapScreen() {
    ShowScreen(FMapWindow, true);
    ShowScreen(FSmallMap, true);
    ShowScreen(FCommandBar, true);
    ShowScreen(FGroupPanel, true);
    // A pending resume is left to pick the music up, so the map music does not restart from 0 over
    // it.
    if (!MusicResumePending)
        PlayMapMusic(0);
}

void TGame::HideMapScreen() {
    ShowScreen(FMapWindow, false);
    ShowScreen(FSmallMap, false);
    ShowScreen(FCommandBar, false);
    ShowScreen(FGroupPanel, false);
}

void TGame::Activate() {
    // Active guards both ways, so repeated calls do nothing and the sounds are stopped once.
    if (Active)
        return;
    Active = true;
    if (FReturnTo) {
        // Moved out and cleared before the call, so the callback runs once and may set a new
        // FReturnTo without it being wiped. The map screens then stay hidden.
        const std::function<void()> returnTo = std::move(FReturnTo);
        FReturnTo = nullptr;
        returnTo();
        return;
    }
    ShowMapScreen();
}

void TGame::Deactivate() {
    if (!Active)
        return;
    Active = false;
    StopSounds();
    HideMapScreen();
}

void TGame::StopSounds() {
    DSFrame::TDSFramework* sounds = DSFramework.get();
    if (!sounds)
        return;
    sounds->FadeOutTrack(GameData::InterfaceTrack);
    sounds->FadeOutTrack(GameData::SpeechTrack);
    if (Scenario)
        for (GameData::TMapObject* object : Scenario->Objects)
            if (object->Kind == GameData::okDoodle)
                static_cast<GameData::TDoodle*>(object)->StopSound();
    // Tracks below ReservedTrackCount keep playing, except the interface and speech tracks faded
    // above.
    for (int track = sounds->ReservedTrackCount(); track < sounds->TrackCount(); ++track)
        if (sounds->IsTrackPlaying(track))
            sounds->FadeOutTrack(track);
}

void TGame::ReleaseSurfaces() {
    if (FMapWindow)
        FMapWindow->ReleaseSurfaces();
    if (FSmallMap)
        FSmallMap->ReleaseSurfaces();
    if (Scenario)
        Scenario->FreeSurfaces();
}

void TGame::RecreateSurfaces() {
    // The map's surfaces are remade first, and the backdrops below are painted after them.
    if (FMapWindow)
        FMapWindow->RecreateSurfaces();
    if (Scenario)
        Scenario->CreateSurfaces();
    // A fight shows its picture from the map's surface.
    if (FightDialog)
        FightDialog->PaintBackdrop();
    if (TownWindow)
        TownWindow->PaintBackdrop();
}

void TGame::RestoreSurfaces() {
    if (FMapWindow)
        FMapWindow->Invalidate();
    // Its picture is made again from the fog at the next draw.
    if (FSmallMap)
        FSmallMap->ReleaseSurfaces();
    if (Scenario)
        Scenario->RestoreSpriteLists();
    if (FightDialog)
        FightDialog->PaintBackdrop();
    if (TownWindow)
        TownWindow->PaintBackdrop();
}

void TGame::ReportMissingScreen(TGameScreen screen) {
    ShowMessage(TGameScreenPlaceholders::MissingMessage(screen));
}

bool TGame::MayOpenMenuPage(TMenuPage page) const {
    // Saving and loading need a game of this machine's own: never in a network game.
    if (page == mpSave || page == mpLoad)
        return Scenario && !IsNetworkGame();
    return true;
}

void TGame::OpenMainMenu(TMenuPage page) {
    // A refused page changes nothing: the game stays active and no thumbnail is taken.
    if (!MayOpenMenuPage(page))
        return;
    if (!Screens.MainMenu) {
        ReportMissingScreen(TGameScreen::MainMenu);
        return;
    }
    // The picture of the game as it stands goes with the next save.
    if (Screens.CaptureThumbnail)
        Screens.CaptureThumbnail();
    // Reached only once the menu is known to exist, so a missing menu leaves the game running.
    Deactivate();
    Screens.MainMenu(page);
}

bool TGame::OpenMainMenuOver(std::function<void()> returnTo) {
    // Checked here as well, so FReturnTo is set only when the menu opens; mpMain is never refused,
    // so OpenMainMenu then goes through.
    if (!Screens.MainMenu) {
        ReportMissingScreen(TGameScreen::MainMenu);
        return false;
    }
    FReturnTo = std::move(returnTo);
    OpenMainMenu(mpMain);
    return true;
}

void TGame::TellPlayer(const ClassLib::AnsiString& text) {
    if (Screens.InfoDialog) {
        Screens.InfoDialog(text);
        return;
    }
    // The fallback dialog is modal and lives on the stack for this call.
    THorizInfoDialog dialog(FWindowSystem);
    dialog.SetText(text);
    dialog.ShowModal(true);
}

void TGame::OpenCreaturePedia() {
    if (!Screens.CreaturePedia) {
        ReportMissingScreen(TGameScreen::CreaturePedia);
        return;
    }
    // The encyclopedia runs modally between Deactivate and Activate, so the map screens come back
    // only when it returns. The viewer is null without a scenario.
    Deactivate();
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    Screens.CreaturePedia(Scenario ? Scenario->ViewingPlayer() : nullptr);
    Activate();
}

void TGame::OpenDiary() {
    if (!Scenario)
        return;
    // Over the map, which stays as it is.
    TDiaryDialog diary(FWindowSystem);
    diary.SetScenario(Scenario.get());
    // The game is not deactivated for the diary, so its sounds are not stopped.
    diary.ShowModal(true);
}

void TGame::ShowUnitSheet(GameData::TUnit* unit, int x, int y) {
    if (!FUnitSheet || !unit)
        return;
    FUnitSheet->SetUnit(unit);
    // Opened at the pointer (the town's grids) the sheet would run off the screen.
    FUnitSheet->SheetX = std::clamp(x, 0, TMapWindow::ViewWidth - TUnitDetailWindow::SheetWidth);
    FUnitSheet->SheetY = std::clamp(y, 0, TMapWindow::ViewHeight - TUnitDetailWindow::SheetHeight);
    FUnitSheet->ShowModal(true);
    // A loop ended by quitting leaves the unit set: its picture goes all the same.
    FUnitSheet->SetUnit(nullptr);
}

uint32_t TGame::PlayerColor(int32_t playerIndex) {
    // Example: indices 0 to 4 each pick an entry; -1 or 5 give 0.
    return playerIndex >= 0 && size_t(playerIndex) < PlayerColors.size()
               ? PlayerColors[size_t(playerIndex)]
               : 0;
}

uint32_t TGame::CurrentPlayerColor() const {
    return Scenario ? PlayerColor(Scenario->CurrentPlayerIndex) : 0;
}

} // namespace Main
