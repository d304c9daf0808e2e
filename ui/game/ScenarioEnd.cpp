// The end of a scenario: defeat leads back to the menu, a victory of the campaign's
// player carries its units, gold and met creatures into the next level, read behind the
// loading screen; the last level ends with the ending video and the credits.
#include "engine/widgets/DXWindowSystem.h"
#include "game/session/LevelEnd.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "ui/game/Game.h"
#include "ui/game/GameLog.h"
#include "ui/game/ScreenPlaceholders.h"

#include <algorithm>

namespace Main {

using namespace GameData;

namespace {

using GameSession::CampaignPlayer;
constexpr int DefeatVideoCount = Data2::InterludeVideoCount;
constexpr int VideoAfterFirstLevel = 0;
constexpr int VideoAfterLastLevel = 1;

} // namespace

void TGame::RequestScenarioEnd(int32_t winner) {
    if (Scenario)
        Session().RequestScenarioEnd(winner);
}

void TGame::FinishScenario(int32_t winner) {
    if (!Scenario)
        return;
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    if (Mode == gmNetwork) {
        Deactivate();
        CloseGame();
        OpenMainMenu(mpMain);
        return;
    }
    if (winner != CampaignPlayer) {
        Deactivate();
        const int defeat =
            std::clamp(int((Scenario->KeptValue >> 8) & 0xFF), 0, DefeatVideoCount - 1);
        CloseGame();
        if (Data2::MainData)
            PlayVideo(Data2::MainData->InterludeVideos[defeat]);
        OpenMainMenu(mpMain);
        return;
    }

    Deactivate();
    const GameSession::TLevelCarry carry =
        GameSession::CarryFromWonLevel(*Scenario, Level, Transfer);
    CloseGame();

    const int32_t levelCount = Data2::GlobalData ? Data2::GlobalData->LevelCount : 0;
    if (Level >= levelCount) {
        if (Data2::MainData)
            PlayVideo(Data2::MainData->EndingVideos[VideoAfterLastLevel]);
        ShowCredits();
        OpenMainMenu(mpMain);
        return;
    }
    if (Level == 1 && Data2::MainData)
        PlayVideo(Data2::MainData->EndingVideos[VideoAfterFirstLevel]);
    if (!ReadNextLevelBehindLoadingScreen()) {
        OpenMainMenu(mpMain);
        return;
    }
    GameSession::CarryIntoLevel(*Scenario, carry);
    SaveLevelAutosave();
    StartGame(GameSession::NextLevelParams(*Scenario));
    MusicResumePending = false;
    PlayMapMusic(0);
}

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
        LogProblem(message);
        ShowMessage(message);
        return false;
    }
    return TakeNextLevel();
}

void TGame::OpenTransferWindow() {
    if (!Scenario)
        return;
    Deactivate();
    Transfer.TakeWaitingUnits(*Scenario);
    Transfer.PreselectRequiredUnits(*Scenario);
    PlayBriefingMusic();
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    if (Screens.TransferWindow)
        Screens.TransferWindow(*Scenario, Transfer);
    else
        // Without the window the units the level requires still come along.
        ReportMissingScreen(TGameScreen::TransferWindow);
    try {
        Transfer.PlaceTransferredUnits(*Scenario, CampaignPlayer);
    } catch (const ClassLib::Exception& error) {
        LogProblem(ClassLib::Format("The units carried over could not be placed: %s",
                                    error.Message.c_str()));
    }
}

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
