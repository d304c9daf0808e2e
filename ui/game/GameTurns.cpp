// Loading a scenario, starting a game with its players and seeds, the briefing, and
// the start of every turn.
#include "engine/widgets/DXWindowSystem.h"
#include "game/session/GameServices.h"
#include "game/session/LevelEnd.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundTracks.h"
#include "platform/classlib/Exception.h"
#include "platform/win32/Clock.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/ScreenPlaceholders.h"

namespace Main {

namespace {

// Slot of the main data's normal cursor.
constexpr int NormalCursorSlot = 1;
// The global data's music started with a scenario.

} // namespace

std::unique_ptr<GameData::TScenario> TGame::ReadScenario(const ClassLib::AnsiString& name) const {
    return GameSession::ReadScenarioFile(name, *FServices);
}

void TGame::LoadScenario(const ClassLib::AnsiString& name, int32_t level) {
    // Read first: a file that fails to load leaves the running game as it was.
    AdoptScenario(ReadScenario(name), level);
}

void TGame::AdoptScenario(std::unique_ptr<GameData::TScenario> scenario, int32_t level) {
    CloseGame();
    Scenario = std::move(scenario);
    Level = level;
}

void TGame::LoadNextLevel() {
    FNextScenario.reset();
    FNextScenario = GameSession::ReadCampaignLevel(Level + 1, *FServices);
    FNextLevel = Level + 1;
}

bool TGame::TakeNextLevel() {
    if (!FNextScenario)
        return false;
    CloseGame();
    Scenario = std::move(FNextScenario);
    Level = FNextLevel;
    return true;
}

void TGame::CloseGame() {
    // A fight on screen holds the game's groups: it ends first, as when the connection
    // is lost, and nothing comes back to it.
    if (FightDialog)
        FightDialog->Abandon();
    FReturnTo = nullptr;
    BindScreens(nullptr);
    if (Scenario)
        Scenario->StopPlayerThreads();
    CloseSession(true);
    Scenario.reset();
    Mode = GameSession::gmSingle;
    Loaded = false;
}

void TGame::StartGame(const GameSession::TGameParams& params) {
    Deactivate();
    MusicResumePending = false;
    if (!Scenario)
        return;
    // A fresh session: no winner pending, quest faults told anew.
    CloseSession(false);
    LastResult = GameData::arPending;
    GameData::TScenario& scenario = *Scenario;
    scenario.CreateSurfaces();
    BindScreens(&scenario);
    if (GameSession::LevelTakesTransfer(Level))
        OpenTransferWindow();

    Mode = params.Mode;
    Loaded = false;
    if (OnLevelLoaded)
        OnLevelLoaded();
    // The session reads no clock: a game of this machine alone is seeded from it here.
    Session().StartGame(params, Win32::GetTickCount());
}

void TGame::GameStarted() {
    ShowBriefing();
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    Activate();
}

void TGame::ShowBriefing() {
    if (FWindowSystem && Data2::MainData)
        FWindowSystem->SetForcedCursor(Data2::MainData->Sprites[NormalCursorSlot]);
    PlayBriefingMusic();
    if (!Scenario || Scenario->Briefing.empty())
        return;
    if (!Scenario->Networked)
        GameData::PlaySpeech(uint32_t(Level));
    if (Screens.ScenarioBook)
        Screens.ScenarioBook(ClassLib::Format("%d. %s", Level, Scenario->Description),
                             Scenario->Briefing);
    GameData::StopSpeech();
}

void TGame::StartTurn() {
    if (Scenario)
        Session().StartTurn();
}

void TGame::TurnBeginning(GameData::TPlayer&) {
    if (FMapWindow)
        FMapWindow->Invalidate();
}

void TGame::TurnBegun(GameData::TPlayer& player) {
    const GameData::TScenario& scenario = *Scenario;
    const bool local = player.Type == GameData::ptLocal;
    const GameData::TPlayer* viewer = scenario.ViewingPlayer();
    if (GameData::TGroup* group = player.GetSelectedGroup())
        if (FMapWindow && viewer && viewer->IsObjectVisible(*group))
            FMapWindow->CenterOn(group->X, group->Y, false, 0);
    if (&player == viewer && local)
        ShowMessage(ClassLib::Format("Turn number %d started. Player %d is on turn.",
                                     int(scenario.Turn), int(scenario.CurrentPlayerIndex)));
    if (Mode == GameSession::gmSingle && local)
        AutosavePending = true;
}

void TGame::TurnEnded(GameData::TPlayer&) {
    SpellBeingTargeted = 0;
}

} // namespace Main
