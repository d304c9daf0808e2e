// How the computer players play the campaign levels and the network skirmish of the
// generated data, all of the players computer-played (or one person who only ends
// turns): fights, spells, towns changing owner, units lost, who leads; whether a game
// repeats its actions exactly; and how long a computer player's whole turn takes, its
// actions executed at once. A report for people, not a test: it prints tables and never fails on a
// figure. The games are played by their sessions alone, without screens or a display;
// only the pictures of --shots are drawn by the game object with its screens.
//
//   bench_ai_play [games per level = 20] [rounds = 40]
//   bench_ai_play --skirmish [games = 20] [rounds = 40]: only the skirmish, seed by seed in
//                 both seat orders (as shipped, Westmark moving first, and with the
//                 seats exchanged): the winner, by side and by seat, and the round of the
//                 ending, the rounds of its first fight and first town taken, the wins
//                 of each seat; and against a passive Westmark
//   bench_ai_play --turns [games = 5] [rounds = 20]: only the turn times on level 3, with
//                 the level's sight and with wide sight, game by game
//   bench_ai_play --groups [games = 3] [rounds = 20] [groups]: the turn times on level 3
//                 with 12, 36, 60 and 108 groups on the map (or only the number given),
//                 in both sights
#include "engine/app/D3DFramework.h"
#include "engine/core/Random.h"
#include "game/ai/AIHandler.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "tests/support/GeneratedData.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ScreenGames.h"
#include "tools/levels/ExchangeSeats.h"
#include "tools/levels/LevelBuilder.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace GameData;
using WallClock = std::chrono::steady_clock;

constexpr int LevelCount = 3;
// The network skirmish, played as the lobby starts it.
constexpr int Skirmish = 0;
const char* const SkirmishFile = "skirmish.scn";
const char* const SkirmishSource = VRN_SOURCE_DIR "/data/levels/skirmish.txt";
constexpr int SkirmishWest = 1;
// The skirmish's sides in the order of play: the first moves first.
constexpr int FirstSeat = 1;
constexpr int SecondSeat = 2;
constexpr int NoPassivePlayer = -1;
constexpr int16_t WideSight = 70;
// The kind of spell cast against a foe; the others heal, strengthen or help.
constexpr uint16_t SpellAttack = 2;
// A computer turn that has not ended after this long hangs.
constexpr auto TurnLimit = std::chrono::seconds(60);

struct TGameReport {
    int Fights = 0;
    // Casts the game took, by the spell's kind: healing and strengthening ones, and
    // those against a foe.
    int SupportSpells = 0;
    int AttackSpells = 0;
    int OwnerChanges = 0;
    // The rounds of the first fight and the first town changing owner; 0 for none.
    int FirstFightRound = 0;
    int FirstTownTakenRound = 0;
    int TurnErrors = 0;
    // The player the game ended for and the round it ended in; -1 and 0 without an end.
    int Winner = -1;
    std::string WinnerName; // as the level names the player
    int EndRound = 0;
    bool Exception = false;
    bool Hang = false;
    std::vector<int> UnitsLost;
    int Leader = -1;
    // The rounds by whose end the passive player had no group left on the map, and no
    // town; 0 when it held out.
    int PassiveGroupsBeatenInRound = 0;
    int PassiveTownsTakenInRound = 0;
    int PassiveTownsLost = 0;
    uint64_t Trace = 0xCBF29CE484222325ull;
    std::vector<double> TurnMs;
};

void Mix(uint64_t& hash, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
}

int OwnerIndex(const TScenario& scenario, const TUnit& unit) {
    const auto* player = dynamic_cast<const TPlayer*>(unit.GetPlayer());
    return player ? scenario.IndexOfPlayer(player) : -1;
}

std::vector<int> UnitsPerPlayer(const TScenario& scenario) {
    std::vector<int> counts(size_t(scenario.Players.Count()), 0);
    for (const TUnit* unit : scenario.Units) {
        const int owner = OwnerIndex(scenario, *unit);
        if (owner >= 0 && unit->Effective.Value(HITPOINTS) > 0)
            ++counts[size_t(owner)];
    }
    return counts;
}

std::map<uint32_t, uint8_t> CityOwners(const TScenario& scenario) {
    std::map<uint32_t, uint8_t> owners;
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okCity)
            owners[object->ID] = static_cast<const TCity*>(object)->Owner;
    return owners;
}

// Units' levels plus five for every town.
int Standing(const TScenario& scenario, int player) {
    int score = 0;
    for (const TUnit* unit : scenario.Units)
        if (OwnerIndex(scenario, *unit) == player && unit->Effective.Value(HITPOINTS) > 0)
            score += unit->Effective.Level();
    for (const auto& [id, owner] : CityOwners(scenario))
        if (owner == player)
            score += 5;
    return score;
}

bool HasGroups(const TScenario& scenario, int player) {
    for (const TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup && static_cast<const TGroup*>(object)->OwnerIndex == player)
            return true;
    return false;
}

bool HasTowns(const TScenario& scenario, int player) {
    for (const auto& [id, owner] : CityOwners(scenario))
        if (owner == player)
            return true;
    return false;
}

// Only ends its turns. The level's scripts may still steer the tasks of the planner it
// replaced: it owns them as a person's planner would, dropping their lines.
class TPassivePlanner : public TEndTurnPlanner {
public:
    TPassivePlanner(TPlayer& player, const TComputerPlayer* replaced) : TEndTurnPlanner(player) {
        if (const auto* handler = dynamic_cast<const AIHandler::TAIHandler*>(replaced))
            for (const AIHandler::TAITask* task : handler->Tasks)
                FTasks.insert(task->ID);
    }
    bool HasTask(uint32_t taskID) const override { return FTasks.count(taskID) > 0; }

private:
    std::set<uint32_t> FTasks;
};

class TPlayground : TestSupport::THeadlessGeneratedData {
public:
    TPlayground() : THeadlessGeneratedData(VRN_PROGRAM_DIR, LevelCount) {}
    ~TPlayground() { Main::Game.reset(); }
    TPlayground(const TPlayground&) = delete;
    TPlayground& operator=(const TPlayground&) = delete;

    // Level 0 is the skirmish.
    // With wide sight every unit the level places sees some forty cells far, so that
    // the players meet.
    // With groups, the map holds that many groups: the level's last ones leave it, or
    // one-unit groups of the kind of the level's first units join them, each beside the
    // group it copies.
    // Played by the session alone: no game object, no screens, no display.
    TGameReport Play(int level, uint32_t seed, int rounds, int passive, bool wideSight,
                     int groups = 0) {
        TestSupport::THeadlessGame game;
        try {
            game.Load(LevelFile(level));
        } catch (const std::exception& error) {
            throw std::runtime_error(LevelFile(level) + ": " + error.what());
        }
        const std::vector<std::string> sides = SideNames(*game.Scenario);
        Prepare(*game.Scenario, passive, wideSight, groups);
        game.Start(TestSupport::ComputerPlayersParams(), ClockSeed(seed));
        TGameReport report = PlayRounds(game, level, seed, rounds, passive, {});
        if (report.Winner >= 0)
            report.WinnerName = sides[size_t(report.Winner)];
        return report;
    }

    // The skirmish as built in memory (a seat order of its own), every player a computer
    // player.
    TGameReport PlaySkirmish(const std::vector<uint8_t>& scenario, uint32_t seed, int rounds) {
        TestSupport::THeadlessGame game;
        game.Load(scenario);
        const std::vector<std::string> sides = SideNames(*game.Scenario);
        game.Start(TestSupport::ComputerPlayersParams(), ClockSeed(seed));
        TGameReport report = PlayRounds(game, Skirmish, seed, rounds, NoPassivePlayer, {});
        if (report.Winner >= 0)
            report.WinnerName = sides[size_t(report.Winner)];
        return report;
    }

    // Likewise by the game object with its screens, the map drawn around the groups of
    // every computer player as its turn begins and saved in the folder as a picture.
    TGameReport PlayPictured(int level, uint32_t seed, int rounds, const std::string& shots) {
        DXWin::TDXWindowSystem windows;
        auto game = TestSupport::MakeComputerGame(windows);
        game->Init();
        try {
            game->LoadScenario(LevelFile(level), level == Skirmish ? 1 : level);
        } catch (const std::exception& error) {
            throw std::runtime_error(LevelFile(level) + ": " + error.what());
        }
        Prepare(*game->Scenario, NoPassivePlayer, false, 0);
        Clock.Set(ClockSeed(seed));
        game->StartGame(TestSupport::ComputerPlayersParams());
        const TestSupport::TModalLoops loops(game);
        return PlayRounds(*game, level, seed, rounds, NoPassivePlayer, [&](const TPlayer& player) {
            SaveTurnPicture(*game, windows, player, shots);
        });
    }

private:
    // The players' names as the level gives them: a started game takes its players'
    // names from the game's parameters.
    static std::vector<std::string> SideNames(const TScenario& scenario) {
        std::vector<std::string> names;
        for (const TPlayer* player : scenario.Players)
            names.push_back(player->Name);
        return names;
    }

    static std::string LevelFile(int level) {
        return level == Skirmish ? SkirmishFile : Data2::GlobalData->LevelFiles[level - 1];
    }

    // The game of a seed reads 1000 + seed from the clock.
    static uint32_t ClockSeed(uint32_t seed) { return 1000 + seed; }

    // Before the start: the groups and the sight set, the passive player's planner only
    // ends its turns.
    static void Prepare(TScenario& scenario, int passive, bool wideSight, int groups) {
        if (groups > 0)
            SetGroupCount(scenario, groups);
        if (wideSight)
            for (TUnit* unit : scenario.Units) {
                unit->Own.Value(SIGHT) = WideSight;
                unit->RecalculateStats(true);
            }
        if (passive >= 0 && passive < scenario.Players.Count())
            scenario.Players[passive]->AI = std::make_unique<TPassivePlanner>(
                *scenario.Players[passive], scenario.Players[passive]->AI.get());
    }

    // The rounds of a started game (THeadlessGame or the game object), each computer
    // turn timed from its first frame to the next player's; onTurn is told of every
    // computer player whose turn begins.
    template <class TPlayed>
    static TGameReport PlayRounds(TPlayed& game, int level, uint32_t seed, int rounds, int passive,
                                  const std::function<void(const TPlayer&)>& onTurn) {
        TGameReport report;
        TScenario& scenario = *game.Scenario;
        bool decided = false;
        game.ActionExecuted = [&](const TPlayer& player, const TPlayerAction& action) {
            Mix(report.Trace, uint32_t(scenario.IndexOfPlayer(&player)));
            Mix(report.Trace, action.Code);
            for (const uint32_t p : action.P)
                Mix(report.Trace, p);
            if (action.Code == acCastSpell && player.GetActionResult() != arCannotGoThere) {
                const int index = Data2::GlobalData->FindSpell(int(action.P[1]));
                const bool attack =
                    index >= 0 && Data2::GlobalData->SpellPrototypes[index].Phase == SpellAttack;
                (attack ? report.AttackSpells : report.SupportSpells) += 1;
            }
            // Fights, shown or in the background, are fought within their attack.
            if (action.Code == acAttackGroup || action.Code == acAttackCity) {
                ++report.Fights;
                if (!report.FirstFightRound)
                    report.FirstFightRound = scenario.Turn;
            }
            // A decided level stays as it is for the report: no next level, no menu.
            if (game.PendingWinner() >= 0) {
                report.Winner = game.PendingWinner();
                report.EndRound = scenario.Turn;
                game.RequestScenarioEnd(-1);
                decided = true;
            }
        };
        const std::vector<int> unitsBefore = UnitsPerPlayer(scenario);
        std::map<uint32_t, uint8_t> owners = CityOwners(scenario);
        // At every end of a turn, and where a decided game stopped in the middle of one.
        const auto countTowns = [&] {
            const auto now = CityOwners(scenario);
            for (const auto& [id, owner] : now) {
                const bool changed = owners.count(id) && owners[id] != owner;
                report.OwnerChanges += changed;
                if (changed && !report.FirstTownTakenRound)
                    report.FirstTownTakenRound = scenario.Turn;
                report.PassiveTownsLost += changed && owners[id] == passive;
            }
            owners = now;
            if (passive >= 0 && !report.PassiveGroupsBeatenInRound && !HasGroups(scenario, passive))
                report.PassiveGroupsBeatenInRound = scenario.Turn;
            if (passive >= 0 && !report.PassiveTownsTakenInRound && !HasTowns(scenario, passive))
                report.PassiveTownsTakenInRound = scenario.Turn;
        };
        try {
            TPlayer* onTurnNow = scenario.CurrentPlayer;
            auto turnStart = WallClock::now();
            while (!decided && scenario.Turn <= rounds) {
                // Frames pass only while no thread works on the world, as every run of
                // the seed sees them.
                if (TestSupport::ThreadsAtWork(scenario))
                    std::this_thread::yield();
                else
                    game.Update();
                TPlayer* player = scenario.CurrentPlayer;
                if (player != onTurnNow) {
                    if (onTurnNow && scenario.IndexOfPlayer(onTurnNow) != passive) {
                        report.TurnMs.push_back(
                            std::chrono::duration<double, std::milli>(WallClock::now() - turnStart)
                                .count());
                        report.TurnErrors += !onTurnNow->TakeTurnError().empty();
                        countTowns();
                    }
                    onTurnNow = player;
                    // Pictured as its turn begins, in its own sight: what its last turn did.
                    if (onTurn && player->Type == ptComputer)
                        onTurn(*player);
                    turnStart = WallClock::now();
                }
                if (player->Type == ptComputer && WallClock::now() - turnStart > TurnLimit) {
                    report.Hang = true;
                    std::fprintf(stderr, "level %d seed %u: player %d hangs in round %d\n", level,
                                 seed, scenario.IndexOfPlayer(player), int(scenario.Turn));
                    player->StopThread();
                    break;
                }
            }
            // The player on turn reads the world until it posts its next action.
            while (TestSupport::ThreadsAtWork(scenario))
                std::this_thread::yield();
        } catch (const std::exception& error) {
            report.Exception = true;
            std::fprintf(stderr, "level %d seed %u: %s\n", level, seed, error.what());
        }
        game.ActionExecuted = nullptr;
        if (decided)
            countTowns();
        const std::vector<int> unitsAfter = UnitsPerPlayer(scenario);
        for (size_t i = 0; i < unitsBefore.size(); ++i)
            report.UnitsLost.push_back(std::max(0, unitsBefore[i] - unitsAfter[i]));
        int best = -1;
        for (int i = 0; i < scenario.Players.Count(); ++i)
            if (best < 0 || Standing(scenario, i) > best) {
                best = Standing(scenario, i);
                report.Leader = i;
            }
        return report;
    }

    static std::vector<TGroup*> MapGroups(const TScenario& scenario) {
        std::vector<TGroup*> groups;
        for (TMapObject* object : scenario.Objects)
            if (object->Kind == okGroup && static_cast<TGroup*>(object)->UnitCount() > 0)
                groups.push_back(static_cast<TGroup*>(object));
        return groups;
    }

    static void SetGroupCount(TScenario& scenario, int count) {
        std::vector<TGroup*> groups = MapGroups(scenario);
        while (int(groups.size()) > count) {
            TGroup* last = groups.back();
            groups.pop_back();
            for (int slot = last->UnitCount() - 1; slot >= 0; --slot)
                scenario.RemoveUnit(last->UnitAt(slot), true, true);
        }
        const size_t copied = groups.size();
        for (size_t i = 0; copied > 0 && int(groups.size()) < count; ++i) {
            const TGroup& model = *groups[i % copied];
            const TUnit& first = *model.UnitAt(0);
            auto unit = std::make_unique<TUnit>();
            unit->InitFromPrototype(*first.Prototype);
            unit->Own.Level() = first.Own.Level();
            unit->Own.RecalcValues();
            unit->Own.ResetExperience();
            unit->Own.ResetMorale();
            unit->Own.UpdateSpells();
            unit->RecalculateStats(true);
            TUnit* placed = scenario.PlaceNewUnit(
                model.OwnerIndex, model.TMapObject::CellX(), model.TMapObject::CellY(),
                {.AllowJoin = false, .NewID = true, .GiveToAI = true}, std::move(unit));
            if (!placed || !placed->GetGroup())
                break;
            groups.push_back(placed->GetGroup());
        }
    }

    // The view over the player's largest group, drawn as the screen shows it.
    void SaveTurnPicture(Main::TGame& game, DXWin::TDXWindowSystem& windows, const TPlayer& player,
                         const std::string& folder) {
        const TScenario& scenario = *game.Scenario;
        const int index = scenario.IndexOfPlayer(&player);
        const TGroup* shown = nullptr;
        for (const TMapObject* object : scenario.Objects)
            if (object->Kind == okGroup) {
                const auto* group = static_cast<const TGroup*>(object);
                if (group->OwnerIndex == index &&
                    (!shown || group->UnitCount() > shown->UnitCount()))
                    shown = group;
            }
        if (!shown || !game.MapWindow() || !D3DFrame::D3DFramework->BackBuffer())
            return;
        game.ShowMapScreen();
        game.MapWindow()->SetView(shown->X - 400, shown->Y - 300);
        windows.ProcessRequests();
        D3DFrame::D3DFramework->ClearBackBuffer();
        windows.Draw(D3DFrame::D3DFramework->BackBuffer());
        Application.SaveBackBuffer(folder + "/round" + std::to_string(scenario.Turn) + "-player" +
                                   std::to_string(index) + ".bmp");
    }
};

// Nothing for no values: a figure of none would read as a measured 0.
std::optional<double> Median(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::optional<double> Worst(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    return *std::max_element(values.begin(), values.end());
}

std::optional<double> Least(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    return *std::min_element(values.begin(), values.end());
}

std::string Shown(const std::optional<double>& figure, const char* format = "%.1f") {
    if (!figure)
        return "no figure";
    char text[32];
    std::snprintf(text, sizeof text, format, *figure);
    return text;
}

// The skirmish in one seat order: as shipped, or with Westmark and Eastmark exchanged so
// that Eastmark moves first.
std::vector<uint8_t> BuildSkirmish(bool exchanged) {
    Tools::TLevelDescription level = Tools::ReadLevelDescriptionFile(SkirmishSource);
    if (exchanged)
        Tools::ExchangeSeats(level, FirstSeat, SecondSeat);
    Tools::TBuiltLevel built = Tools::BuildLevel(level);
    return std::move(built.Files.at(level.Stem + ".scn"));
}

// The skirmish seed by seed, every side a computer player, in both seat orders: who won
// (the side and its seat) and in which round, when the first fight came and the first
// town changed hands; then against a passive Westmark, when its groups were beaten and
// its town taken.
void ReportSkirmish(TPlayground& playground, int games, int rounds) {
    for (const bool exchanged : {false, true}) {
        const std::vector<uint8_t> scenario = BuildSkirmish(exchanged);
        std::printf("The skirmish, every player a computer player, %d rounds, %s: the winner "
                    "and the round of the ending; the round of the first fight / the first "
                    "town taken (0: none)\n",
                    rounds,
                    exchanged ? "seats exchanged (Eastmark moves first)"
                              : "as shipped (Westmark moves first)");
        int firstWins = 0, secondWins = 0, noEnding = 0;
        for (int seed = 1; seed <= games; ++seed) {
            const TGameReport report = playground.PlaySkirmish(scenario, uint32_t(seed), rounds);
            std::string lost;
            for (size_t i = 0; i < report.UnitsLost.size(); ++i)
                lost.append(i ? " / " : "").append(std::to_string(report.UnitsLost[i]));
            std::string ending = "no ending";
            if (report.Winner >= 0) {
                const bool first = report.Winner == FirstSeat;
                firstWins += first;
                secondWins += report.Winner == SecondSeat;
                ending =
                    report.WinnerName + " (" +
                    (first                         ? "first seat"
                     : report.Winner == SecondSeat ? "second seat"
                                                   : "player " + std::to_string(report.Winner)) +
                    ") wins in round " + std::to_string(report.EndRound);
            } else {
                ++noEnding;
            }
            std::printf("seed %d: %s; %d / %d (fights %d, towns changing owner %d, units lost "
                        "%s)%s\n",
                        seed, ending.c_str(), report.FirstFightRound, report.FirstTownTakenRound,
                        report.Fights, report.OwnerChanges, lost.c_str(),
                        report.Exception || report.Hang ? " (did not finish)" : "");
        }
        std::printf("%s: first seat wins %d, second seat wins %d, no ending %d of %d\n\n",
                    exchanged ? "Seats exchanged" : "As shipped", firstWins, secondWins, noEnding,
                    games);
        std::fflush(stdout);
    }
    std::printf("\nThe skirmish against a passive Westmark: the round by which its groups were "
                "beaten / its towns taken (0: held out)\n");
    for (int seed = 1; seed <= games; ++seed) {
        const TGameReport report =
            playground.Play(Skirmish, uint32_t(seed), rounds, SkirmishWest, false);
        const std::string ending = report.Winner >= 0 ? report.WinnerName + " wins in round " +
                                                            std::to_string(report.EndRound)
                                                      : "no ending";
        std::printf("seed %d: %d / %d (first fight in round %d, its towns lost %d; %s)%s\n", seed,
                    report.PassiveGroupsBeatenInRound, report.PassiveTownsTakenInRound,
                    report.FirstFightRound, report.PassiveTownsLost, ending.c_str(),
                    report.Exception || report.Hang ? " (did not finish)" : "");
    }
    std::printf("\n");
}

// Turn times assume two cores of their own: the game's thread, which ticks the world and
// executes the actions, and the computer player's, which plans them while the game's
// waits. Says so, with the cores the run may use and the machine's cores and load.
void PrintCoresAssumed() {
    constexpr int Assumed = 2;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const unsigned machine = std::thread::hardware_concurrency();
    std::printf("Turn times assume %d cores free; this run may use %d of the machine's %u", Assumed,
                usable, machine);
    double load[1] = {};
    if (getloadavg(load, 1) == 1)
        std::printf(", load average %.2f: %s", load[0],
                    usable < Assumed || load[0] + Assumed > double(machine)
                        ? "fewer than assumed, so the times read slower than the code is"
                        : "enough");
    std::printf("\n");
}

// A computer player's whole turn on level 3, game by game: each game's median, worst
// and action trace (the same seed must play the same game), then the median of all
// turns and the best game's median, with the level's sight and with wide sight.
int ReportTurnTimes(TPlayground& playground, int games, int rounds) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("Load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    PrintCoresAssumed();
    for (const bool wide : {false, true}) {
        std::vector<double> all;
        std::vector<double> medians;
        for (int seed = 1; seed <= games; ++seed) {
            const TGameReport report =
                playground.Play(LevelCount, uint32_t(seed), rounds, NoPassivePlayer, wide);
            const std::vector<double>& turns = report.TurnMs;
            const std::optional<double> median = Median(turns);
            if (median)
                medians.push_back(*median);
            all.insert(all.end(), turns.begin(), turns.end());
            std::printf("level 3, %s, seed %d: %zu turns, median %s ms, worst %s ms, "
                        "trace %016llx%s\n",
                        wide ? "wide sight" : "the level's sight", seed, turns.size(),
                        Shown(median).c_str(), Shown(Worst(turns)).c_str(),
                        static_cast<unsigned long long>(report.Trace),
                        report.Exception || report.Hang ? " (did not finish)" : "");
        }
        std::printf("level 3, %s: median of all %zu turns %s ms, best game's median %s ms "
                    "(target at most 100 ms)\n\n",
                    wide ? "wide sight" : "the level's sight", all.size(),
                    Shown(Median(all)).c_str(), Shown(Least(medians)).c_str());
    }
    if (getloadavg(load, 3) == 3)
        std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}

// A crowded map's turn budget: its median and its worst turn, with wide sight on 2 cores.
constexpr int BudgetGroups = 108;
constexpr double BudgetMedianMs = 30;
constexpr double BudgetWorstMs = 100;

std::string JudgedTurns(const std::vector<double>& turns) {
    const std::optional<double> median = Median(turns);
    const std::optional<double> worst = Worst(turns);
    if (!median || !worst)
        return "not measured";
    const auto judged = [](double figure, double target) {
        return Shown(figure) + " ms (target at most " + Shown(target, "%g") +
               " ms: " + (figure <= target ? "met" : "NOT met") + ")";
    };
    return "median " + judged(*median, BudgetMedianMs) + ", worst " + judged(*worst, BudgetWorstMs);
}

// A computer player's whole turn on level 3 as the groups on the map grow, with the
// level's sight and with wide sight: the median and the worst of all turns.
int ReportTurnsByGroups(TPlayground& playground, int games, int rounds,
                        const std::vector<int>& counts) {
    std::vector<std::string> budgets;
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("Load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    PrintCoresAssumed();
    std::printf("groups | sight | turns | median ms | worst ms\n");
    for (const int groups : counts)
        for (const bool wide : {false, true}) {
            std::vector<double> all;
            for (int seed = 1; seed <= games; ++seed) {
                const TGameReport report = playground.Play(LevelCount, uint32_t(seed), rounds,
                                                           NoPassivePlayer, wide, groups);
                all.insert(all.end(), report.TurnMs.begin(), report.TurnMs.end());
            }
            std::printf("%d | %s | %zu | %s | %s\n", groups, wide ? "wide" : "level's", all.size(),
                        Shown(Median(all)).c_str(), Shown(Worst(all)).c_str());
            if (groups == BudgetGroups && wide)
                budgets.push_back(JudgedTurns(all));
            std::fflush(stdout);
        }
    for (const std::string& judged : budgets)
        std::printf("%d groups, wide sight, on 2 cores: %s\n", BudgetGroups, judged.c_str());
    if (getloadavg(load, 3) == 3)
        std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // bench_ai_play --shots FOLDER [rounds]: one game of level 3, a picture a computer turn.
    if (argc > 2 && std::string(argv[1]) == "--shots") {
        const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 6;
        try {
            TPlayground playground;
            playground.PlayPictured(LevelCount, 1, rounds, argv[2]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_ai_play: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--groups") {
        const int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
        const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
        try {
            TPlayground playground;
            const std::vector<int> counts = argc > 4
                                                ? std::vector<int>{std::max(1, std::atoi(argv[4]))}
                                                : std::vector<int>{12, 36, 60, 108};
            return ReportTurnsByGroups(playground, games, rounds, counts);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_ai_play: %s\n", error.what());
            return 1;
        }
    }
    if (argc > 1 && std::string(argv[1]) == "--turns") {
        const int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
        try {
            TPlayground playground;
            return ReportTurnTimes(playground, games, rounds);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_ai_play: %s\n", error.what());
            return 1;
        }
    }
    if (argc > 1 && std::string(argv[1]) == "--skirmish") {
        const int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
        const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 40;
        try {
            TPlayground playground;
            ReportSkirmish(playground, games, rounds);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_ai_play: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    try {
        TPlayground playground;
        std::vector<std::optional<double>> medians;
        for (const bool wide : {false, true}) {
            std::printf("Every player a computer player, %d games of %d rounds per level, %s\n",
                        games, rounds, wide ? "wide sight" : "the levels' sight");
            std::printf("level | exceptions | hangs | turn errors | fights | spells (support / "
                        "attack) | towns "
                        "changing owner | units lost per player | leader (games)\n");
            for (int level = 1; level <= LevelCount; ++level) {
                int exceptions = 0, hangs = 0, errors = 0, fights = 0, support = 0, attack = 0,
                    owners = 0;
                std::vector<int> lost;
                std::map<int, int> leaders;
                std::vector<double> times;
                for (int seed = 1; seed <= games; ++seed) {
                    const TGameReport report =
                        playground.Play(level, uint32_t(seed), rounds, NoPassivePlayer, wide);
                    exceptions += report.Exception;
                    hangs += report.Hang;
                    errors += report.TurnErrors;
                    fights += report.Fights;
                    support += report.SupportSpells;
                    attack += report.AttackSpells;
                    owners += report.OwnerChanges;
                    lost.resize(std::max(lost.size(), report.UnitsLost.size()), 0);
                    for (size_t i = 0; i < report.UnitsLost.size(); ++i)
                        lost[i] += report.UnitsLost[i];
                    ++leaders[report.Leader];
                    times.insert(times.end(), report.TurnMs.begin(), report.TurnMs.end());
                }
                std::string lostText;
                for (size_t i = 0; i < lost.size(); ++i)
                    lostText.append(i ? " / " : "").append(std::to_string(lost[i]));
                std::string leaderText;
                for (const auto& [player, count] : leaders)
                    leaderText.append("P")
                        .append(std::to_string(player))
                        .append(":")
                        .append(std::to_string(count))
                        .append(" ");
                std::printf("%d | %d | %d | %d | %d | %d / %d | %d | %s | %s\n", level, exceptions,
                            hangs, errors, fights, support, attack, owners, lostText.c_str(),
                            leaderText.c_str());
                if (!wide)
                    medians.push_back(Median(times));
            }
            std::printf("\n");
        }

        ReportSkirmish(playground, games, rounds);
        std::fflush(stdout);
        for (const bool wide : {false, true}) {
            std::printf("Against a passive player 1 on level 1, %s: the round by which its "
                        "groups were beaten / its towns taken (0: held out)\n",
                        wide ? "wide sight" : "the levels' sight");
            std::vector<double> beaten;
            std::vector<double> taken;
            for (int seed = 1; seed <= games; ++seed) {
                const TGameReport report = playground.Play(1, uint32_t(seed), rounds, 1, wide);
                std::printf(
                    "seed %d: %d / %d (fights %d, spells %d / %d, its units lost %d, its "
                    "towns lost %d)\n",
                    seed, report.PassiveGroupsBeatenInRound, report.PassiveTownsTakenInRound,
                    report.Fights, report.SupportSpells, report.AttackSpells,
                    report.UnitsLost.size() > 1 ? report.UnitsLost[1] : 0, report.PassiveTownsLost);
                // A side that held out counts as beaten after the last round.
                beaten.push_back(report.PassiveGroupsBeatenInRound
                                     ? report.PassiveGroupsBeatenInRound
                                     : rounds + 1);
                taken.push_back(report.PassiveTownsTakenInRound ? report.PassiveTownsTakenInRound
                                                                : rounds + 1);
            }
            std::printf("median round: groups beaten %s, towns taken %s (%d: held out)\n\n",
                        Shown(Median(beaten), "%.0f").c_str(), Shown(Median(taken), "%.0f").c_str(),
                        rounds + 1);
        }

        std::printf("\nLevel 3, seed 1, wide sight, three runs: action traces\n");
        std::vector<double> level3;
        for (int run = 0; run < 3; ++run) {
            const TGameReport report = playground.Play(3, 1, rounds, NoPassivePlayer, true);
            std::printf("run %d: %016llx\n", run + 1,
                        static_cast<unsigned long long>(report.Trace));
            if (run == 0)
                level3 = report.TurnMs;
        }
        std::printf("\nA computer player's whole turn (ms): level 3 median %s, worst %s "
                    "over %zu turns (wide sight); medians over all games with the levels' sight, "
                    "levels 1 / 2 / 3: %s / %s / %s\n",
                    Shown(Median(level3)).c_str(), Shown(Worst(level3)).c_str(), level3.size(),
                    Shown(medians[0]).c_str(), Shown(medians[1]).c_str(),
                    Shown(medians[2]).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_ai_play: %s\n", error.what());
        return 1;
    }
    return 0;
}
