// The sample campaign played from New Game to the credits by the scripted person of the
// golden runs (tests/support/CampaignPerson.h, driven by tests/support/CampaignDriver.h)
// against the levels' computer players, once per difficulty and seed. Reports per
// level: who won, in which turn, the fights the person fought, the towns that changed
// owner, the units the person lost and its gold. A report for people, not a test: it
// prints a table and never fails. VRN_PROGRESS and VRN_KEEP_SAVES trace and keep the
// games (see CampaignDriver.h).
//
// A line of play other than the person's default is given per level: the turn from which
// its groups march on the level's target town, gathering at the home town before (see
// TCampaignLine), e.g. "8,0,0" holds level 1's march until turn 8. Letters after the turn
// add the line's other choices: "i" waits inside the home town, "h" heals, "t" trains,
// "r" and a number fills the first row of a town with that many defenders only, e.g.
// "14ih,0,0" or "0r1t".
//
// A run may start from a later level as the game reads it, nothing carried into it: no
// gold and no units from the levels before.
//
// Ends with a table of the person's wins per level and difficulty.
//
//   bench_campaign_person [seeds = 3] [first seed = 1] [difficulty = all, 0 easy .. 2 hard]
//                         [lines per level = 0,0,0] [first level = 1]
#include "game/world/scenario/GameSettings.h"
#include "tests/support/CampaignDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using GameData::TGameSettings;
using TestSupport::CampaignRuns::CampaignPlayer;

// How a level went over the runs of one difficulty.
struct TLevelTally {
    int Played = 0;  // the runs that reached it
    int Won = 0;     // by the person
    int Stalled = 0; // still open at the limit
};

// The closing table: per difficulty and level, the person's wins of the runs that reached
// the level, and the runs left open at the limit.
void PrintTally(const std::vector<std::vector<TLevelTally>>& tally) {
    static constexpr const char* Names[] = {"easy", "normal", "hard"};
    size_t levels = 0;
    for (const std::vector<TLevelTally>& difficulty : tally)
        levels = std::max(levels, difficulty.size());
    std::printf("\nwins per level: won / played, and open: still open at the limit\n%-10s",
                "difficulty");
    for (size_t level = 0; level < levels; ++level)
        std::printf("  level %-11zu", level + 1);
    std::printf("\n");
    for (size_t difficulty = 0; difficulty < tally.size(); ++difficulty) {
        if (tally[difficulty].empty())
            continue;
        std::printf("%-10s", difficulty < std::size(Names) ? Names[difficulty] : "?");
        for (size_t level = 0; level < levels; ++level) {
            const TLevelTally counts =
                level < tally[difficulty].size() ? tally[difficulty][level] : TLevelTally{};
            std::printf("  %3d / %-3d %2d open", counts.Won, counts.Played, counts.Stalled);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 3;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 1;
    const int onlyDifficulty = argc > 3 ? std::atoi(argv[3]) : -1;
    // Per difficulty, then per level.
    std::vector<std::vector<TLevelTally>> tally(size_t(TGameSettings::MaxDifficulty + 1));
    try {
        TestSupport::TCampaignDriver driver(VRN_PROGRAM_DIR);
        if (argc > 5)
            driver.FirstLevel = std::atoi(argv[5]);
        if (argc > 4)
            for (const char* turn = argv[4]; *turn;) {
                char* end = nullptr;
                TestSupport::TCampaignLine line;
                line.MarchFromTurn = int(std::strtol(turn, &end, 10));
                if (end == turn)
                    throw std::invalid_argument("lines: numbers separated by commas");
                while (*end == 'i' || *end == 'h' || *end == 't' || *end == 'r') {
                    const char option = *end++;
                    if (option == 'r')
                        line.RowDefenders = int(std::strtol(end, &end, 10));
                    else
                        (option == 'i'   ? line.WaitInside
                         : option == 'h' ? line.Heal
                                         : line.Train) = true;
                }
                driver.Lines.push_back(line);
                turn = *end == ',' ? end + 1 : end;
            }
        std::printf("difficulty seed level winner turn fights towns-changed units-lost gold "
                    "carried\n");
        for (int difficulty = 0; difficulty <= TGameSettings::MaxDifficulty; ++difficulty) {
            if (onlyDifficulty >= 0 && difficulty != onlyDifficulty)
                continue;
            for (int i = 0; i < seeds; ++i) {
                const uint32_t seed = firstSeed + uint32_t(i);
                const TestSupport::TCampaignRun run = driver.Play(difficulty, seed);
                for (const TestSupport::TLevelResult& level : run.Levels) {
                    std::vector<TLevelTally>& levels = tally[size_t(difficulty)];
                    if (levels.size() < size_t(level.Level))
                        levels.resize(size_t(level.Level));
                    TLevelTally& counts = levels[size_t(level.Level - 1)];
                    ++counts.Played;
                    counts.Won += level.Winner == CampaignPlayer ? 1 : 0;
                    counts.Stalled += level.Stalled ? 1 : 0;
                    std::printf("%10d %4u %5d %6d %4d %6d %13d %10d %4d %7d\n", difficulty, seed,
                                level.Level, level.Winner, level.Turn, level.Fights,
                                level.TownsChanged, level.UnitsLost, level.Gold, level.Transferred);
                }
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
    PrintTally(tally);
    return 0;
}
