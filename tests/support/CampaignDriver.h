// The sample campaign played headless by the scripted person of CampaignPerson.h against
// the levels' computer players: the game's session alone, as the game object drives it
// between levels (the level's ending, the next level read and given what the won level
// carries, the carried units placed), the person's fights given the computer's commands,
// the videos and briefings not shown, and of the carried units those the level requires
// taken along with as many others as it allows. Shared by the campaign report
// (bench_campaign_person) and the golden runs of levels won on each difficulty.
//
// With VRN_PROGRESS set, each of the person's ends of turn is written to the error output
// with its units on the map, its gold, the ferryman's count of ford sightings and where
// its groups stand, and who holds the town the level's task names.
//
// With VRN_KEEP_SAVES set to a folder, the game is saved at the start of each of the
// person's turns as "level<L>-turn<TT>/autosave.sav" there, and at each level's start as
// "auto<LL>.sav" beside those folders. A save is scrambled with its file name, so each
// keeps its name: put into the program's save folder, it is loaded from the main menu.
#pragma once

#include "engine/core/Random.h"
#include "game/session/GameParams.h"
#include "game/session/GameServices.h"
#include "game/session/LevelEnd.h"
#include "game/session/SavedGame.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/groups/Group.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/FrameRace.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"
#include "game/world/sound/FrameworkSounds.h"
#include "game/world/units/Unit.h"
#include "tests/support/CampaignPerson.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {
namespace CampaignRuns {

using namespace GameData;
using SteadyClock = std::chrono::steady_clock;

constexpr int CampaignPlayer = 1;
// A level still open in this turn, or after this long, counts as stalled.
constexpr int TurnLimit = 150;
constexpr auto TimeLimit = std::chrono::minutes(20);

struct TLevelResult {
    int Level = 0;
    int Winner = -1;
    int Turn = 0;
    int Fights = 0;
    int TownsChanged = 0;
    int UnitsLost = 0;
    int Gold = 0;
    int Transferred = 0;
    bool Stalled = false; // still open at the turn or time limit
    // The game's digest as the level was decided (GameDigest.h), when the driver takes it.
    uint64_t Digest = 0;
};

struct TCampaignRun {
    std::vector<TLevelResult> Levels;
    std::vector<std::string> Videos;
    int Carried = 0; // the units taken through the last transfer window
    bool Credits = false;
    bool Menu = false;
    std::string Problem;
    double Seconds = 0;
};

inline int PersonUnits(const TScenario& scenario) {
    int count = 0;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup &&
            static_cast<const TGroup*>(object)->OwnerIndex == CampaignPlayer)
            count += static_cast<const TGroup*>(object)->UnitCount();
    return count;
}

// " x,y:units" for each of the person's groups on the map.
inline std::string PersonGroups(const TScenario& scenario) {
    std::string text;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup &&
            static_cast<const TGroup*>(object)->OwnerIndex == CampaignPlayer)
            text += ClassLib::Format(" %d,%d:%d", object->CellX(), object->CellY(),
                                     static_cast<const TGroup*>(object)->UnitCount());
    return text;
}

// Where the town the level's task names (global 11) lies, its owner and its defenders' hit
// points.
inline std::string TargetTown(const TScenario& scenario) {
    const TCity* town = scenario.FindCityByID(uint32_t(scenario.Globals[11]));
    if (!town)
        return "none";
    std::string text = ClassLib::Format("at %d,%d, owner %d, defenders", town->CellX(),
                                        town->CellY(), town->Owner);
    for (const TUnit* unit : town->DefenderSlots)
        if (unit)
            text += ClassLib::Format(" %d", unit->Effective.Value(HITPOINTS));
    return text;
}

// The person's home town (global 12): its owner, its defenders' hit points and the
// person's units within.
inline std::string HomeTown(const TScenario& scenario) {
    const TCity* town = scenario.FindCityByID(uint32_t(scenario.Globals[12]));
    if (!town)
        return "none";
    std::string text = ClassLib::Format("owner %d, defenders", town->Owner);
    for (const TUnit* unit : town->DefenderSlots)
        if (unit)
            text += ClassLib::Format(" %d", unit->Effective.Value(HITPOINTS));
    text += ", within";
    for (const TUnit* unit : town->OtherUnits)
        text += ClassLib::Format(" %d", unit->Effective.Value(HITPOINTS));
    return text;
}

inline std::vector<int> TownOwners(const TScenario& scenario) {
    std::vector<int> owners;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            owners.push_back(static_cast<const TCity*>(object)->Owner);
    return owners;
}

class TCampaignDriver {
public:
    // programDir holds the program's generated data.
    explicit TCampaignDriver(const std::string& programDir)
        : FData(programDir, 3), FServices(GameSession::MakeGameServices()) {
        GameData::InstallFrameworkSounds(*FServices);
        // As the program does: the difficulty scales the computer players' blows.
        FServices->Settings = &GameSettings;
    }
    ~TCampaignDriver() { CloseLevel(); }
    TCampaignDriver(const TCampaignDriver&) = delete;
    TCampaignDriver& operator=(const TCampaignDriver&) = delete;

    // The line of play per level (the first level first); the default beyond.
    std::vector<TCampaignLine> Lines;
    // The level each run starts from, fresh: nothing carried into it.
    int32_t FirstLevel = 1;
    // Whether each decided level's digest is taken: its looks are settled for it, which
    // the game after the decision does not need.
    bool TakeDigests = false;
    // The level after which the run ends whatever its outcome; 0 plays on to the end.
    int32_t LastLevel = 0;

    TCampaignRun Play(int difficulty, uint32_t seed) {
        TCampaignRun run;
        const auto start = SteadyClock::now();
        GameSettings.Difficulty = difficulty;
        GameSettings.ConfirmEndTurn = false;
        GameSettings.MovementSpeed = MovementSpeedCount - 1;
        TSessionPersonSeat seat(FSession);
        TCampaignPerson person(seat);
        FRun = &run;
        FPerson = &person;
        FTransfer.Clear();
        try {
            Base::InitRandomStates();
            // The clock a game of this machine is seeded from, as the program's manual
            // clock shows it: moved on by every update.
            FClock = 1000 + seed;
            StartLevel(GameSession::ReadCampaignLevel(FirstLevel, *FServices), FirstLevel);
            while (FScenario && !run.Menu) {
                if (SteadyClock::now() - start > TimeLimit || FScenario->Turn > TurnLimit) {
                    run.Problem = "level " + std::to_string(FLevel) + " still open in turn " +
                                  std::to_string(FScenario->Turn);
                    if (!run.Levels.empty())
                        run.Levels.back().Stalled = true;
                    break;
                }
                if (GameData::ThreadsAtWork(*FScenario)) {
                    std::this_thread::yield();
                    continue;
                }
                FClock += 10;
                Update();
            }
        } catch (const std::exception& error) {
            run.Problem = error.what();
        }
        CloseLevel();
        FRun = nullptr;
        FPerson = nullptr;
        run.Seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        return run;
    }

private:
    // One update of the game, then the person's step, as the program's loop runs them.
    void Update() {
        const GameSession::TTickOutcome outcome = FSession->Update();
        if (outcome.GameOver) {
            FRun->Problem = "the game was over";
            FRun->Menu = true;
            return;
        }
        if (outcome.Winner >= 0) {
            FinishLevel(outcome.Winner);
            return;
        }
        FPerson->Step();
    }

    // As the game object ends a scenario, without its screens.
    void FinishLevel(int32_t winner) {
        TCampaignRun& run = *FRun;
        const GameSession::TScenarioEnding ending = GameSession::EndScenario(
            *FScenario, FSession->Mode(), winner, FLevel, Data2::GlobalData->LevelCount, FTransfer);
        const int32_t level = FLevel;
        CloseLevel();
        if (level == LastLevel) {
            run.Menu = true;
            return;
        }
        if (ending.EndingVideo >= 0)
            run.Videos.emplace_back(Data2::MainData->EndingVideos[ending.EndingVideo]);
        switch (ending.Kind) {
        case GameSession::TEndingKind::Menu:
            break;
        case GameSession::TEndingKind::Defeat:
            run.Videos.emplace_back(Data2::MainData->InterludeVideos[ending.DefeatVideo]);
            break;
        case GameSession::TEndingKind::CampaignDone:
            run.Credits = true;
            break;
        case GameSession::TEndingKind::NextLevel: {
            std::unique_ptr<TScenario> next = GameSession::ReadCampaignLevel(level + 1, *FServices);
            GameSession::CarryIntoLevel(*next, ending.Carry);
            StartLevel(std::move(next), level + 1);
            return;
        }
        }
        run.Menu = true;
    }

    // The level starts as the game object starts it: its start saved, the carried units
    // placed, the session started from the clock.
    void StartLevel(std::unique_ptr<TScenario> scenario, int32_t level) {
        FScenario = std::move(scenario);
        FLevel = level;
        FPerson->Follow(size_t(level - 1) < Lines.size() ? Lines[size_t(level - 1)]
                                                         : TCampaignLine{});
        KeepLevelStart();
        if (GameSession::LevelTakesTransfer(level))
            GameSession::TransferIntoLevel(
                *FScenario, FTransfer, [this](TScenario& next, TTransfer& transfer) {
                    // The required units are chosen already; the others follow while there is
                    // room.
                    while (transfer.Available.Count() > 0 &&
                           uint32_t(transfer.Transferred.Count()) < next.MaxTransferUnits)
                        transfer.MoveToTransferred(transfer.Available[0]);
                    FRun->Carried = transfer.Transferred.Count();
                });
        FSession = std::make_unique<GameSession::TSession>(*FScenario);
        FSession->ActionDue = [this](const TPlayer& player, const TPlayerAction& action) {
            CountFight(player, action);
        };
        FSession->ActionExecuted = [this](const TPlayer&, const TPlayerAction& action) {
            Watch(action);
        };
        // The person answers its pages and gives its fights' commands while the session
        // waits for them.
        FSession->Waiting = [this] { FPerson->Step(); };
        BeginLevel();
        FSession->StartGame(GameSession::NextLevelParams(*FScenario), FClock);
    }

    void CloseLevel() {
        if (FScenario)
            FScenario->StopPlayerThreads();
        if (FSession)
            FSession->Close();
        FSession.reset();
        FScenario.reset();
    }

    void BeginLevel() {
        TLevelResult level;
        level.Level = FLevel;
        level.Transferred = FRun->Carried;
        FRun->Carried = 0;
        FRun->Levels.push_back(level);
        FOwners = TownOwners(*FScenario);
        FUnits = PersonUnits(*FScenario);
        FSavedTurn = 0;
    }

    // The fights the person's eyes are on: those it attacks or is attacked in.
    void CountFight(const TPlayer& player, const TPlayerAction& action) {
        if ((action.Code != acAttackGroup && action.Code != acAttackCity) || FRun->Levels.empty())
            return;
        const TScenario& scenario = *FScenario;
        const TPlayer* viewer = scenario.ViewingPlayer();
        const TPlayer* defender = nullptr;
        if (action.Code == acAttackGroup) {
            if (const TGroup* target =
                    scenario.FindGroupByID(TAttackGroupAction::Decode(action).TargetID))
                defender = target->GetOwner();
        } else if (const TCity* town =
                       scenario.FindCityByID(TAttackCityAction::Decode(action).CityID)) {
            defender = town->GetOwner();
        }
        if (viewer && (&player == viewer || defender == viewer))
            ++FRun->Levels.back().Fights;
    }

    void Watch(const TPlayerAction& action) {
        if (FRun->Levels.empty() || !FScenario)
            return;
        TLevelResult& level = FRun->Levels.back();
        const TScenario& scenario = *FScenario;
        const std::vector<int> owners = TownOwners(scenario);
        for (size_t i = 0; i < owners.size() && i < FOwners.size(); ++i)
            if (owners[i] != FOwners[i])
                ++level.TownsChanged;
        FOwners = owners;
        const int units = PersonUnits(scenario);
        if (units < FUnits)
            level.UnitsLost += FUnits - units;
        FUnits = units;
        if (action.Code == acReport && scenario.CurrentPlayerIndex == CampaignPlayer &&
            FSession->PendingWinner() < 0 && FSavedTurn != scenario.Turn) {
            // The report that begins the person's turn: the program saves the game here.
            FSavedTurn = scenario.Turn;
            KeepTurnStart();
        }
        if (action.Code == acEndTurn && scenario.CurrentPlayerIndex == CampaignPlayer &&
            std::getenv("VRN_PROGRESS"))
            std::fprintf(
                stderr,
                "level %d turn %d: %d units, gold %d, ford %d, target %s; home %s; groups%s\n",
                FLevel, scenario.Turn, units, scenario.PlayerAt(CampaignPlayer)->Gold,
                scenario.Globals[10], TargetTown(scenario).c_str(), HomeTown(scenario).c_str(),
                PersonGroups(scenario).c_str());
        if (FSession->PendingWinner() >= 0 && level.Winner < 0) {
            level.Winner = FSession->PendingWinner();
            level.Turn = scenario.Turn;
            if (const TPlayer* person = scenario.PlayerAt(CampaignPlayer))
                level.Gold = person->Gold;
            if (TakeDigests) {
                SettleLooks(*FScenario);
                level.Digest = GameDigest(*FScenario);
            }
        }
    }

    void KeepLevelStart() const {
        const char* folder = std::getenv("VRN_KEEP_SAVES");
        if (!folder)
            return;
        GameSession::TSaveDetails details;
        details.Level = FLevel;
        details.LevelStart = true;
        details.Transfer = GameSession::LevelTakesTransfer(FLevel) ? &FTransfer : nullptr;
        Keep(std::filesystem::path(folder), ClassLib::Format("auto%02d.sav", int(FLevel)), details);
    }

    void KeepTurnStart() const {
        const char* folder = std::getenv("VRN_KEEP_SAVES");
        if (!folder)
            return;
        GameSession::TSaveDetails details;
        details.Level = FLevel;
        Keep(std::filesystem::path(folder) /
                 ClassLib::Format("level%d-turn%02d", int(FLevel), FScenario->Turn),
             "autosave.sav", details);
    }

    void Keep(const std::filesystem::path& folder, const std::string& name,
              const GameSession::TSaveDetails& details) const {
        std::filesystem::create_directories(folder);
        GameSession::WriteSaveFile((folder / name).string(), *FScenario, details);
    }

    // The program's data, without a window system.
    THeadlessGeneratedData FData;
    std::unique_ptr<TScenario> FServices;
    std::unique_ptr<TScenario> FScenario;
    std::unique_ptr<GameSession::TSession> FSession;
    int32_t FLevel = 0;
    TTransfer FTransfer;
    uint32_t FClock = 0;
    TCampaignRun* FRun = nullptr;
    TCampaignPerson* FPerson = nullptr;
    std::vector<int> FOwners;
    int FUnits = 0;
    int FSavedTurn = 0;
};

} // namespace CampaignRuns

using CampaignRuns::TCampaignDriver;
using CampaignRuns::TCampaignRun;
using CampaignRuns::TLevelResult;

} // namespace TestSupport
