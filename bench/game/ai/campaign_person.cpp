// The sample campaign played from New Game to the credits by the scripted person of the
// golden runs (tests/support/CampaignPerson.h) against the levels' computer players,
// once per difficulty and seed: the game object as the program makes it, its fights
// and towns on the real screens, the briefings and videos skipped as a click skips
// them, and in the transfer window the units the level requires taken along with as
// many others as it allows. Reports per level: who won, in which turn, the fights the
// person fought and won, the towns that changed owner, the units the person lost and
// its gold. A report for people, not a test: it prints a table and never fails.
//
// With VRN_PROGRESS set, each of the person's ends of turn is written to the error output
// with its units on the map, its gold, the ferryman's count of ford sightings and where
// its groups stand, and who holds the town the level's task names.
//
// With VRN_KEEP_SAVES set to a folder, the autosave at the start of each of the person's turns
// is copied to "level<L>-turn<TT>/autosave.sav" there, and the level-start saves beside those
// folders. A save is scrambled with its file name, so each keeps its name: put into the
// program's save folder, it is loaded from the main menu.
//
//   bench_campaign_person [seeds = 3] [first seed = 1] [difficulty = all, 0 easy .. 2 hard]
#include "engine/app/DXApplication.h"
#include "engine/core/Random.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/Transfer.h"
#include "game/world/units/Unit.h"
#include "tests/support/CampaignPerson.h"
#include "tests/support/GeneratedData.h"
#include "tests/support/ScreenGames.h"
#include "tests/support/TempDir.h"
#include "ui/game/Game.h"
#include "ui/screens/FightDialog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace GameData;
using SteadyClock = std::chrono::steady_clock;

constexpr int CampaignPlayer = 1;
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

int PersonUnits(const TScenario& scenario) {
    int count = 0;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup &&
            static_cast<const TGroup*>(object)->OwnerIndex == CampaignPlayer)
            count += static_cast<const TGroup*>(object)->UnitCount();
    return count;
}

// " x,y:units" for each of the person's groups on the map.
std::string PersonGroups(const TScenario& scenario) {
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
std::string TargetTown(const TScenario& scenario) {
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

std::vector<int> TownOwners(const TScenario& scenario) {
    std::vector<int> owners;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            owners.push_back(static_cast<const TCity*>(object)->Owner);
    return owners;
}

class TCampaignDriver {
public:
    TCampaignDriver() : FData(VRN_PROGRAM_DIR, 3) { Data2::SavePath = FSaves.Path(); }

    TCampaignRun Play(int difficulty, uint32_t seed) {
        TCampaignRun run;
        const auto start = SteadyClock::now();
        GameSettings.Difficulty = difficulty;
        GameSettings.ConfirmEndTurn = false;
        GameSettings.MovementSpeed = MovementSpeedCount - 1;
        // The program's own game object: the talk dialog asks it whose turn it is.
        Main::Game = TestSupport::MakeComputerGame(FData.Windows);
        std::unique_ptr<Main::TGame>& game = Main::Game;
        // As the program does: the difficulty scales the computer players' blows.
        game->Services().Settings = &GameSettings;
        Install(*game, run);
        TestSupport::TCampaignPerson person(*game);
        Main::TGame* const owner = game.get();
        DXApp::Application->SetTicksPerSecond(100);
        DXApp::Application->Active = true;
        // Called here through this copy: a modal loop inside restores the application's
        // callback by assigning it anew.
        const std::function<void()> update = [this, owner, &person, &run] {
            TestSupport::AwaitFightDecision(*owner);
            owner->Update();
            FData.Windows.Tick();
            WatchFight(*owner, run);
            person.Step();
        };
        DXApp::Application->OnUpdate = update;
        try {
            Base::InitRandomStates();
            FData.Clock.Set(1000 + seed);
            StartCampaign(*game);
            while (game->Scenario && !run.Menu) {
                if (SteadyClock::now() - start > TimeLimit || game->Scenario->Turn > TurnLimit) {
                    run.Problem = "level " + std::to_string(game->Level) + " still open in turn " +
                                  std::to_string(game->Scenario->Turn);
                    break;
                }
                if (TestSupport::ThreadsAtWork(*game->Scenario)) {
                    std::this_thread::yield();
                    continue;
                }
                FData.Clock.Advance(10);
                update();
            }
        } catch (const std::exception& error) {
            run.Problem = error.what();
        }
        if (game->Scenario && game->Scenario->CurrentPlayer)
            game->Scenario->CurrentPlayer->StopThread();
        DXApp::Application->OnUpdate = nullptr;
        DXApp::Application->Active = false;
        Main::Game.reset();
        run.Seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        return run;
    }

private:
    // As the main menu's New does.
    static void StartCampaign(Main::TGame& game) {
        game.Level = 0;
        game.LoadNextLevel();
        if (!game.TakeNextLevel())
            throw std::runtime_error("campaign level 1 was not loaded");
        game.SaveLevelAutosave();
        Main::TGameParams params;
        params.Reset();
        for (int i = 0; i < game.Scenario->PlayerCount(); ++i)
            params.Players[size_t(i)].Name = game.Scenario->Players[i]->Name;
        game.StartGame(params);
    }

    void Install(Main::TGame& game, TCampaignRun& run) {
        game.Screens.LoadingTask = [](const std::function<void()>& task) { task(); };
        game.Screens.Video = [&run](const char* name) { run.Videos.push_back(name); };
        game.Screens.Credits = [&run] { run.Credits = true; };
        game.Screens.MainMenu = [&run](Main::TMenuPage) { run.Menu = true; };
        game.Screens.ScenarioBook = [this, &game, &run](const ClassLib::AnsiString&,
                                                        const ClassLib::AnsiString&) {
            BeginLevel(game, run);
        };
        game.Screens.TransferWindow = [&run](TScenario& scenario, TTransfer& transfer) {
            // The required units are chosen already; the others follow while there is room.
            while (transfer.Available.Count() > 0 &&
                   uint32_t(transfer.Transferred.Count()) < scenario.MaxTransferUnits)
                transfer.MoveToTransferred(transfer.Available[0]);
            run.Carried = transfer.Transferred.Count();
        };
        game.ActionExecuted = [this, &game, &run](const TPlayer&, const TPlayerAction& action) {
            if (run.Levels.empty() || !game.Scenario)
                return;
            TLevelResult& level = run.Levels.back();
            const TScenario& scenario = *game.Scenario;
            const std::vector<int> owners = TownOwners(scenario);
            for (size_t i = 0; i < owners.size() && i < FOwners.size(); ++i)
                if (owners[i] != FOwners[i])
                    ++level.TownsChanged;
            FOwners = owners;
            const int units = PersonUnits(scenario);
            if (units < FUnits)
                level.UnitsLost += FUnits - units;
            FUnits = units;
            if (action.Code == acReport && scenario.CurrentPlayerIndex == CampaignPlayer)
                KeepSaves(game.Level, scenario.Turn);
            if (action.Code == acEndTurn && scenario.CurrentPlayerIndex == CampaignPlayer &&
                std::getenv("VRN_PROGRESS"))
                std::fprintf(stderr,
                             "level %d turn %d: %d units, gold %d, ford %d, target %s; groups%s\n",
                             game.Level, scenario.Turn, units,
                             scenario.PlayerAt(CampaignPlayer)->Gold, scenario.Globals[10],
                             TargetTown(scenario).c_str(), PersonGroups(scenario).c_str());
            if (game.PendingWinner() >= 0 && level.Winner < 0) {
                level.Winner = game.PendingWinner();
                level.Turn = scenario.Turn;
                if (const TPlayer* person = scenario.PlayerAt(CampaignPlayer))
                    level.Gold = person->Gold;
            }
        };
    }

    // The fight screen opens only for fights the person takes part in.
    void WatchFight(const Main::TGame& game, TCampaignRun& run) {
        const bool fighting =
            game.FightDialog && game.FightDialog->Fighting() &&
            dynamic_cast<const Main::TFightDialog&>(*game.FightDialog).Background == 0;
        if (fighting && !FFighting && !run.Levels.empty())
            ++run.Levels.back().Fights;
        FFighting = fighting;
    }

    // The report that begins the person's turn has just written its autosave.
    void KeepSaves(int level, int turn) const {
        const char* folder = std::getenv("VRN_KEEP_SAVES");
        if (!folder)
            return;
        namespace fs = std::filesystem;
        const fs::path keep(folder);
        const auto copy = [](const fs::path& from, const fs::path& folder) {
            fs::create_directories(folder);
            fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing);
        };
        for (const fs::directory_entry& entry : fs::directory_iterator(FSaves.Path())) {
            const std::string name = entry.path().filename().string();
            if (name == "autosave.sav")
                copy(entry.path(), keep / ClassLib::Format("level%d-turn%02d", level, turn));
            else if (name.rfind("auto", 0) == 0)
                copy(entry.path(), keep);
        }
    }

    void BeginLevel(Main::TGame& game, TCampaignRun& run) {
        TLevelResult level;
        level.Level = game.Level;
        level.Transferred = run.Carried;
        run.Carried = 0;
        run.Levels.push_back(level);
        if (game.Scenario) {
            FOwners = TownOwners(*game.Scenario);
            FUnits = PersonUnits(*game.Scenario);
        }
    }

    TestSupport::TGeneratedData FData;
    TestSupport::TempDir FSaves;
    std::vector<int> FOwners;
    int FUnits = 0;
    bool FFighting = false;
};

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 3;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 1;
    const int onlyDifficulty = argc > 3 ? std::atoi(argv[3]) : -1;
    try {
        TCampaignDriver driver;
        std::printf("difficulty seed level winner turn fights towns-changed units-lost gold "
                    "carried\n");
        for (int difficulty = 0; difficulty <= TGameSettings::MaxDifficulty; ++difficulty) {
            if (onlyDifficulty >= 0 && difficulty != onlyDifficulty)
                continue;
            for (int i = 0; i < seeds; ++i) {
                const uint32_t seed = firstSeed + uint32_t(i);
                const TCampaignRun run = driver.Play(difficulty, seed);
                for (const TLevelResult& level : run.Levels)
                    std::printf("%10d %4u %5d %6d %4d %6d %13d %10d %4d %7d\n", difficulty, seed,
                                level.Level, level.Winner, level.Turn, level.Fights,
                                level.TownsChanged, level.UnitsLost, level.Gold, level.Transferred);
                std::printf("  %.1f s, videos %zu, credits %s%s%s\n", run.Seconds,
                            run.Videos.size(), run.Credits ? "shown" : "not shown",
                            run.Problem.empty() ? "" : ", ", run.Problem.c_str());
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_campaign_person: %s\n", error.what());
        return 1;
    }
    return 0;
}
