// Loading a scenario, starting a game with its players and seeds, the briefing, and
// the start of every turn.
#include "engine/core/InvalidData.h"
#include "engine/core/Random.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/ai/AIHandler.h"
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

// "Seed s": the state becomes s and takes one step.
void Seed(Base::TRandomSeed& state, uint32_t low) {
    state = {low, 0};
    Base::NextRandom(state);
}

// What the player is told of a level file that failed to load: its name, what is wrong
// and where reading stopped.
ClassLib::AnsiString DamagedFileMessage(const ClassLib::AnsiString& fileName,
                                        const std::exception& error, ClassLib::TStream& stream) {
    ClassLib::AnsiString what;
    if (dynamic_cast<const Data::EInvalidData*>(&error))
        what = "invalid data";
    else if (dynamic_cast<const ClassLib::EReadError*>(&error))
        what = "the file ends too early";
    else
        what = ClassLib::ExceptionMessage(error);
    return ClassLib::Format("The file '%s' is damaged: %s at byte %lld of %lld.", fileName, what,
                            static_cast<long long>(stream.GetPosition()),
                            static_cast<long long>(stream.GetSize()));
}

} // namespace

std::unique_ptr<GameData::TScenario> TGame::ReadScenario(const ClassLib::AnsiString& name) const {
    if (!Data2::ScenarioArchive)
        throw ClassLib::Exception(ClassLib::Format(
            "Cannot load scenario '%s': the scenario archive is not open.", name.c_str()));
    const auto stream = Data2::ScenarioArchive->OpenFile(name);
    try {
        return GameData::LoadScenario(*stream, FServices.get());
    } catch (const std::exception& error) {
        // The player and the log learn which file is damaged and where reading stopped.
        throw ClassLib::Exception(DamagedFileMessage(name, error, *stream));
    }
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
    if (!Data2::GlobalData || Level < 0 || Level >= Data2::GlobalData->LevelCount)
        throw ClassLib::Exception(
            ClassLib::Format("The campaign has no level %d.", int(Level + 1)));
    FNextScenario = ReadScenario(Data2::GlobalData->LevelFiles[Level]);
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
    BindScreens(nullptr);
    if (Scenario)
        Scenario->StopPlayerThreads();
    CloseSession(true);
    Scenario.reset();
    Mode = gmSingle;
}

void TGame::StartGame(const TGameParams& params) {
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
    if (Level > 2)
        OpenTransferWindow();

    scenario.ResetFog();
    scenario.CurrentPlayerIndex = 0;
    scenario.CurrentPlayer = scenario.PlayerAt(0);
    scenario.Turn = 1;
    Mode = params.Mode;
    scenario.LocalPlayerID = uint32_t(params.LocalPlayerNumber);
    scenario.SetViewingPlayer(nullptr);
    for (int i = 0; i < scenario.PlayerCount() && size_t(i) < params.Players.size(); ++i) {
        GameData::TPlayer& player = *scenario.Players[i];
        player.Type = uint8_t(params.Players[size_t(i)].Control);
        player.Name = params.Players[size_t(i)].Name;
        scenario.NetworkPlayers[size_t(i)] = params.Players[size_t(i)].NetworkPlayer;
        if (player.Type == GameData::ptLocal && !scenario.ViewingPlayer())
            scenario.SetViewingPlayer(&player);
    }

    switch (Mode) {
    case gmSingle:
        scenario.SetViewingPlayer(scenario.PlayerAt(1));
        Seed(Base::RandomSeed, Win32::GetTickCount());
        break;
    case gmNetwork:
        // Every machine draws the same numbers.
        Seed(Base::RandomSeed, 0);
        Seed(Base::AIRandomSeed, 0);
        Seed(Base::SavedRandomSeed, 0);
        break;
    case gmNoLocalPlayer:
        scenario.SetViewingPlayer(nullptr);
        Seed(Base::RandomSeed, Win32::GetTickCount());
        break;
    case gmSpectator:
        scenario.SetViewingPlayer(scenario.PlayerAt(0));
        Seed(Base::RandomSeed, 0);
        Seed(Base::AIRandomSeed, 0);
        Seed(Base::SavedRandomSeed, 0);
        break;
    }

    // The campaign's level files carry no planner records.
    AIHandler::GiveUnitsToPlanners(scenario);
    ShowBriefing();
    if (FWindowSystem)
        FWindowSystem->SetForcedCursor(nullptr);
    Activate();
    StartTurn();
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

void TGame::TurnBeginning(GameData::TPlayer& player) {
    GameData::TScenario& scenario = *Scenario;
    const bool local = player.Type == GameData::ptLocal;
    if (Mode == gmNoLocalPlayer) {
        if (!local)
            scenario.SetViewingPlayer(nullptr);
    } else if (Mode == gmSpectator || local) {
        // Hot seat: each local player looks through its own eyes on its turn.
        scenario.SetViewingPlayer(&player);
    }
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
    if (Mode == gmSingle && local)
        AutosavePending = true;
}

void TGame::TurnEnded(GameData::TPlayer&) {
    SpellBeingTargeted = 0;
}

} // namespace Main
