// Long games of campaign level 3 between computer players only, its tasks taken out so
// that no side's win ends a game early, each played three times from its seed:
// straight; saved through the game's own save file and loaded into a new game every
// 20 rounds, as a new program would (the random states set back to a program's start
// first); and straight again, which shows what differs without a save.
// Reports per game: exceptions, hangs (a player's turn that does not end within the
// limit, with its seed and round), resident memory at rounds 20, 100 and 200 and its
// growth, and the rounds (every 20th) at which a run's digest of what peers compare
// differs from the straight run's. A report for people, not a test: it prints tables and
// never fails on a figure. The games are played by their sessions alone, without
// screens or a display.
//
//   bench_long_games [games = 20] [rounds = 200] [first seed = 1]
#include "engine/core/Random.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/players/PlayerAction.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "tests/support/ComputerRounds.h"
#include "tests/support/GameDigest.h"
#include "tests/support/GeneratedData.h"
#include "tests/support/StateDigest.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace GameData;
using Clock = std::chrono::steady_clock;

constexpr int Level = 3;
constexpr int SaveEvery = 20;
constexpr int RssRounds[] = {20, 100, 200};
// A player's turn that has not ended after this long hangs.
constexpr auto TurnLimit = std::chrono::seconds(60);
const char* const SaveName = "longgame.sav";
using TestSupport::THeadlessGame;

// Resident memory in KiB, from the kernel's page counts.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct TRun {
    // At the end of every 20th round.
    std::vector<uint64_t> Digests;
    std::map<int, long> ResidentKiB;
    int RoundsPlayed = 0;
    // The round in which the scenario ended with a winner; 0 when it ran to the end.
    int EndedInRound = 0;
    bool Exception = false;
    bool Hang = false;
    int LoadFailures = 0;
    // Loads whose scenario did not store the same bytes as the game saved.
    int RoundTripMismatches = 0;
    uint64_t SavedDigest = 0;
    double Seconds = 0;
};

// What peers compare, with the game's random states: the stored looks left out (a load
// starts the visual generator afresh, so corpses lie there for other times).
uint64_t PeersDigest(const TScenario& scenario) {
    return TestSupport::WithRandomStates(GameData::StateDigest(scenario));
}

class TLongGames {
public:
    TLongGames() = default;
    TLongGames(const TLongGames&) = delete;
    TLongGames& operator=(const TLongGames&) = delete;

    TRun Play(uint32_t seed, int rounds, bool reload) {
        TRun run;
        const auto started = Clock::now();
        auto game = std::make_unique<THeadlessGame>();
        try {
            TestSupport::StartComputerGame(*game, Level, seed);
            // Without its tasks the level never ends (Varnholt Keep falls in the 30s), so
            // every game runs all its rounds.
            game->Scenario->Quests.Clear();
            PlayRounds(game, seed, rounds, reload, run);
        } catch (const std::exception& error) {
            run.Exception = true;
            std::fprintf(stderr, "seed %u: %s\n", seed, error.what());
        }
        game.reset();
        run.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return run;
    }

private:
    void PlayRounds(std::unique_ptr<THeadlessGame>& game, uint32_t seed, int rounds, bool reload,
                    TRun& run) {
        // At the end of every 20th round the game is measured, and saved for the
        // reloaded run.
        bool saved = false;
        TestSupport::TComputerRounds play;
        play.TurnLimit = TurnLimit;
        play.OnRoundEnd = [&](TScenario& scenario, int round) {
            run.RoundsPlayed = round;
            if (std::find(std::begin(RssRounds), std::end(RssRounds), round) != std::end(RssRounds))
                run.ResidentKiB[round] = ResidentKiB();
            if (round % SaveEvery != 0)
                return;
            run.Digests.push_back(PeersDigest(scenario));
            if (reload && round < rounds) {
                run.SavedDigest = TestSupport::StateDigest(scenario);
                game->Save(SavePath(), Level);
                saved = true;
            }
        };
        play.AfterStep = [&](std::unique_ptr<THeadlessGame>& current) {
            if (!saved)
                return;
            // The game goes on from its save; the end of turn it was executing is the
            // loaded game's to execute.
            saved = false;
            current = Load(std::move(current), run);
            current->Scenario->CurrentPlayer->PostAction(false, TEndTurnAction{}.Encode());
        };
        const TestSupport::TRoundsPlayed played = play.Play(game, rounds);
        run.EndedInRound = played.EndedInRound;
        if (played.Hang) {
            run.Hang = true;
            std::fprintf(stderr, "seed %u: player %d hangs in round %d\n", seed,
                         played.HangingPlayer, run.RoundsPlayed + 1);
        }
    }

    // The save loaded into a new game, as a program started afresh would load it.
    std::unique_ptr<THeadlessGame> Load(std::unique_ptr<THeadlessGame> previous, TRun& run) {
        previous.reset();
        Base::InitRandomStates();
        auto loaded = std::make_unique<THeadlessGame>();
        try {
            loaded->LoadSave(SavePath(), GameSession::gmNoLocalPlayer);
        } catch (const std::exception&) {
            ++run.LoadFailures;
            throw;
        }
        run.RoundTripMismatches += TestSupport::StateDigest(*loaded->Scenario) != run.SavedDigest;
        return loaded;
    }

    // The saves go to a folder of their own, never among a player's.
    ClassLib::AnsiString SavePath() const { return FSaves.Path() + SaveName; }

    TestSupport::TGeneratedData FData{VRN_PROGRAM_DIR, Level};
    TestSupport::TempDir FSaves;
};

std::string Kib(const std::map<int, long>& values, int round) {
    const auto found = values.find(round);
    return found == values.end() ? std::string("-") : std::to_string(found->second);
}

// The rounds (every 20th) at which the second run's digest differs from the first's,
// or that only one of them reached; "-" when none.
std::string DifferingRounds(const TRun& first, const TRun& second) {
    std::string rounds;
    for (size_t i = 0; i < std::max(first.Digests.size(), second.Digests.size()); ++i)
        if (i >= first.Digests.size() || i >= second.Digests.size() ||
            first.Digests[i] != second.Digests[i])
            rounds.append(rounds.empty() ? "" : ",").append(std::to_string(int(i + 1) * SaveEvery));
    return rounds.empty() ? "-" : rounds;
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int firstSeed = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    Base::InitRandomStates(); // as the program starts
    try {
        TLongGames playground;
        const auto started = Clock::now();
        std::printf("Level %d, every player a computer player, %d games of %d rounds from seed "
                    "%d, each played straight, with a save and load every %d rounds, and "
                    "straight again\n",
                    Level, games, rounds, firstSeed, SaveEvery);
        std::printf("seed | rounds | ended in round | exceptions | hangs | load failures | "
                    "round-trip mismatches | RSS KiB at 20 / 100 / 200 | growth KiB | reloaded: "
                    "rounds differing | straight again: rounds differing | seconds\n");
        int exceptions = 0, hangs = 0, diverged = 0, repeatsDiffering = 0, loadFailures = 0,
            mismatches = 0;
        long worstGrowth = 0;
        for (int seed = firstSeed; seed < firstSeed + games; ++seed) {
            const TRun straight = playground.Play(uint32_t(seed), rounds, false);
            const TRun reloaded = playground.Play(uint32_t(seed), rounds, true);
            // The straight game once more: what differs without any save.
            const TRun repeated = playground.Play(uint32_t(seed), rounds, false);
            const std::string reloadDiffers = DifferingRounds(straight, reloaded);
            const std::string repeatDiffers = DifferingRounds(straight, repeated);
            long growth = 0;
            if (!straight.ResidentKiB.empty())
                growth =
                    straight.ResidentKiB.rbegin()->second - straight.ResidentKiB.begin()->second;
            worstGrowth = std::max(worstGrowth, growth);
            const int runExceptions = straight.Exception + reloaded.Exception + repeated.Exception;
            const int runHangs = straight.Hang + reloaded.Hang + repeated.Hang;
            exceptions += runExceptions;
            hangs += runHangs;
            loadFailures += reloaded.LoadFailures;
            mismatches += reloaded.RoundTripMismatches;
            diverged += reloadDiffers != "-";
            repeatsDiffering += repeatDiffers != "-";
            std::printf("%d | %d | %d | %d | %d | %d | %d | %s / %s / %s | %ld | %s | %s | %.1f + "
                        "%.1f + %.1f\n",
                        seed, straight.RoundsPlayed, straight.EndedInRound, runExceptions, runHangs,
                        reloaded.LoadFailures, reloaded.RoundTripMismatches,
                        Kib(straight.ResidentKiB, RssRounds[0]).c_str(),
                        Kib(straight.ResidentKiB, RssRounds[1]).c_str(),
                        Kib(straight.ResidentKiB, RssRounds[2]).c_str(), growth,
                        reloadDiffers.c_str(), repeatDiffers.c_str(), straight.Seconds,
                        reloaded.Seconds, repeated.Seconds);
            std::fflush(stdout);
        }
        std::printf("\n%d games: %d exceptions, %d hangs, %d load failures, %d round-trip "
                    "mismatches; %d reloaded games and %d repeated straight games differing "
                    "from the straight one; worst RSS growth %ld KiB; resident now %ld KiB; "
                    "%.0f s in all\n",
                    games, exceptions, hangs, loadFailures, mismatches, diverged, repeatsDiffering,
                    worstGrowth, ResidentKiB(),
                    std::chrono::duration<double>(Clock::now() - started).count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_long_games: %s\n", error.what());
        return 1;
    }
    return 0;
}
