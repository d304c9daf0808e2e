/*
 * Builds and tears down the program's global screens. CreateGameWindows makes the window system,
 * gives it the pointer cursor (when main data exist) and a tooltip, and creates the main menu,
 * loading screen and video window inside it, keeping raw pointers to them as globals. CreateGame
 * builds the game object, wires its dialogs and screen callbacks to those globals, and publishes
 * it as Game and GameView. DestroyGame must run before DestroyWindowSystem, while the game's
 * dialogs are still registered.
 */
#include "src/GameWindows.h"

#include "game/world/data/MainData.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "ui/frontend/CreditsWindow.h"
#include "ui/frontend/LoadingScreen.h"
#include "ui/frontend/VideoPlayer.h"
#include "ui/game/Game.h"
#include "ui/screens/CityWindow.h"
#include "ui/screens/CreaturePedia.h"
#include "ui/screens/FightDialog.h"
#include "ui/screens/TransferWindow.h"
#include "ui/widgets/GameView.h"
#include "ui/widgets/VRNTooltip.h"

namespace Main {

std::unique_ptr<DXWin::TDXWindowSystem> WindowSystem;
FrontEnd::TLoadingScreen* LoadingScreen = nullptr;
FrontEnd::TMainMenu* MainMenu = nullptr;
FrontEnd::TVideoWindow* VideoWindow = nullptr;

void CreateGameWindows() {
    WindowSystem = std::make_unique<DXWin::TDXWindowSystem>();
    if (Data2::MainData)
        WindowSystem->SetDefaultCursor(Data2::MainData->Sprites[Data2::msPointerCursor]);
    WindowSystem->SetTooltip(std::make_unique<TVRNTooltip>());
    // The window system owns the windows that register with it.
    MainMenu = new FrontEnd::TMainMenu(WindowSystem.get());
    LoadingScreen = new FrontEnd::TLoadingScreen(WindowSystem.get());
    VideoWindow = new FrontEnd::TVideoWindow(WindowSystem.get());
}

void CreateGame() {
    auto game = std::make_unique<TGame>(WindowSystem.get());
    game->Init();
    // Every scenario the game loads plays with this machine's settings.
    game->Services().Settings = &GameData::GameSettings;
    TGame* const owner = game.get();
    // Removes itself from the window system when the game deletes it, which happens
    // before the window system goes.
    game->FightDialog = std::make_unique<TFightDialog>(WindowSystem.get(), *owner);
    game->TownWindow = std::make_unique<TCityWindow>(WindowSystem.get(), *owner);
    // Each book and transfer window lives on the stack for one call, so it leaves the window
    // system when the callback returns.
    game->Screens.CreaturePedia = [owner](const GameData::TPlayer* viewer) {
        TCreaturePediaWindow book(owner->WindowSystem(), viewer, owner->Hotkeys());
        book.ShowModal(false);
    };
    game->Screens.TransferWindow = [owner](GameData::TScenario& scenario,
                                           GameData::TTransfer& transfer) {
        TTransferWindow window(owner->WindowSystem(), &scenario, &transfer);
        window.ShowModal(false);
    };
    // These capture nothing and read the globals when called, so they rely on CreateGameWindows
    // having run and DestroyWindowSystem not yet.
    game->Screens.MainMenu = [](TMenuPage page) { MainMenu->Run(page); };
    game->Screens.LoadingTask = [](const std::function<void()>& task) {
        LoadingScreen->RunFunctionTask(task);
    };
    game->Screens.Video = [](const char* name) { FrontEnd::PlayNamedVideo(*VideoWindow, name); };
    game->Screens.Credits = [owner] {
        FrontEnd::TCreditsWindow credits(owner->WindowSystem());
        credits.Run();
    };
    MainMenu->SetGame(owner);
    Game = std::move(game);
    GameView = Game.get();
}

void DestroyGame() {
    if (MainMenu)
        MainMenu->SetGame(nullptr);
    // GameView is cleared before the game is freed, so it never names a deleted object.
    GameView = nullptr;
    Game.reset();
}

void DestroyWindowSystem() {
    // Cleared first: the window system's reset deletes the windows these name.
    LoadingScreen = nullptr;
    MainMenu = nullptr;
    VideoWindow = nullptr;
    WindowSystem.reset();
}

} // namespace Main
