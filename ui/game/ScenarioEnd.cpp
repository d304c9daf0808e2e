// The end of a scenario as the session decides it, shown: the videos, the credits, the
// menu, or the next level read behind the loading screen.
#include "engine/widgets/DXWindowSystem.h"
#include "game/session/GameLog.h"
#include "game/session/LevelEnd.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "ui/game/Game.h"
#include "ui/game/ScreenPlaceholders.h"

namespace Main {

using namespace GameData;

using GameSession::CampaignPlayer;

// The request goes to the session only while a scenario is loaded; without one it is dropped.
void TGame::RequestScenarioEnd(int32_t winner) {
    if (Scenario)
        Session().RequestScenarioEnd(winner);
}

// Every step reads the scenario, so nothing happens without one. The forced cursor is cleared and
// the game deactivated before EndScenario works out the ending from the scenario, mode, winner,
// level, level count and transfer. The game is closed only after that, and every ending plays
// after the close. Only a next level that was read returns early. A failed read, and every other
// kind, ends in the main menu.
void TGame::FinishScenario(int32_t winner) {
    if (!Scenario)
        return;
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    Deactivate();
    // Without global data the session is given a level count of 0.
    const int32_t levelCount = Data2::GlobalData ? Data2::GlobalData->LevelCount : 0;
    const GameSession::TScenarioEnding ending =
        GameSession::EndScenario(*Scenario, Mode, winner, Level, levelCount, Transfer);
    CloseGame();
    // An ending video plays first, whatever the kind, when the ending names one (index 0 or more)
    // and main data is loaded.
    if (ending.EndingVideo >= 0 && Data2::MainData)
        PlayVideo(Data2::MainData->EndingVideos[ending.EndingVideo]);
    switch (ending.Kind) {
    case GameSession::TEndingKind::Menu:
        break;
    case GameSession::TEndingKind::Defeat:
        if (Data2::MainData)
            PlayVideo(Data2::MainData->InterludeVideos[ending.DefeatVideo]);
        break;
    case GameSession::TEndingKind::CampaignDone:
        ShowCredits();
        break;
    // When the next level cannot be read, the break leads to the main menu. Otherwise the carried
    // state goes into the new scenario and the autosave is written before the level starts. The
    // return then skips the menu.
    case GameSession::TEndingKind::NextLevel:
        if (!ReadNextLevelBehindLoadingScreen())
            break;
        GameSession::CarryIntoLevel(*Scenario, ending.Carry);
        SaveLevelAutosave();
        StartGame(GameSession::NextLevelParams(*Scenario));
        MusicResumePending = false;
        PlayMapMusic(0);
        return;
    }
    OpenMainMenu(mpMain);
}

// LoadNextLevel runs inside the loading screen's task when one is installed, and directly when
// not. Any std::exception is logged, shown to the player and turned into false. A load that does
// not throw gives whatever TakeNextLevel returns.
bool TGame::ReadNextLevelBehindLoadingScreen() {
    try {
        if (Screens.LoadingTask)
            Screens.LoadingTask([this] { LoadNextLevel(); });
        else
            LoadNextLevel();
    } catch (const std::exception& error) {
        // The game before is closed already: the player is told and goes to the menu.
        const ClassLib::AnsiString message = ClassLib::Format(
            "The next level could not be loaded: %s", ClassLib::ExceptionMessage(error).c_str());
        GameSession::LogProblem(message);
        ShowMessage(message);
        return false;
    }
    return TakeNextLevel();
}

// The session calls the lambda back with the next scenario and the transfer. With no transfer
// screen installed, the missing screen is reported instead.
void TGame::OpenTransferWindow() {
    if (!Scenario)
        return;
    Deactivate();
    PlayBriefingMusic();
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    GameSession::TransferIntoLevel(*Scenario, Transfer,
                                   [this](TScenario& next, TTransfer& transfer) {
                                       if (Screens.TransferWindow)
                                           Screens.TransferWindow(next, transfer);
                                       else
                                           // Without the window the units the level requires still
                                           // come along.
                                           ReportMissingScreen(TGameScreen::TransferWindow);
                                   });
}

// Unlike the credits, a missing video screen is skipped with no report.
void TGame::PlayVideo(const char* name) {
    if (Screens.Video)
        Screens.Video(name);
}

void TGame::ShowCredits() {
    if (Screens.Credits)
        Screens.Credits();
    else
        ReportMissingScreen(TGameScreen::Credits);
}

} // namespace Main
