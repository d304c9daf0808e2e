// The computer's battle decisions on the sample bestiary. Before the benchmarks run, a
// screen looks for the slowest capped decision among the line-ups of three level-8
// units of the sample kinds (knowing every spell they can learn) against one another,
// deciding as attackers and as defenders; the slowest pairings it finds are then
// measured properly. Then the battle driver: 1,000 random battles with both sides
// chosen by the computer, and how often the plan limit changes a decision.
#include "bench/RatioReporter.h"
#include "game/spells/BattleDecisions.h"
#include "tests/support/BattleBuilder.h"
#include "tests/support/RandomBattles.h"
#include "tests/support/SampleBestiary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace GameData;
using namespace TestSupport;

constexpr int Wizard = 10;
constexpr int Knight = 3;
constexpr int Level = 8;
constexpr int64_t Uncapped = std::numeric_limits<int64_t>::max();
constexpr double TargetMs = 100;

// Sample unit identifiers, in order: every line-up is one multiset of three kinds.
using TLineUp = std::array<int, 3>;

std::vector<TLineUp> AllLineUps() {
    std::vector<TLineUp> lineUps;
    for (int a = 0; a < SampleUnitCount; ++a)
        for (int b = a; b < SampleUnitCount; ++b)
            for (int c = b; c < SampleUnitCount; ++c)
                lineUps.push_back({SampleUnits[a].ID, SampleUnits[b].ID, SampleUnits[c].ID});
    return lineUps;
}

std::string NameOf(const TLineUp& lineUp) {
    std::string name;
    for (const int id : lineUp)
        for (int i = 0; i < SampleUnitCount; ++i)
            if (SampleUnits[i].ID == id) {
                if (!name.empty())
                    name += '+';
                name += SampleUnits[i].Name;
            }
    return name;
}

struct TPairing {
    TLineUp Attackers;
    TLineUp Defenders;
    bool AttackersDecide = true;

    std::string Name() const {
        return NameOf(Attackers) + (AttackersDecide ? "(deciding)" : "") + "_vs_" +
               NameOf(Defenders) + (AttackersDecide ? "" : "(deciding)");
    }
};

// A battle of two level-8 line-ups, set up as the decision finds it at the start.
struct TLineUpBattle {
    explicit TLineUpBattle(const TPairing& pairing) : Pairing(pairing) {
        for (int i = 0; i < 3; ++i) {
            Attackers.AddUnit(
                *Registry.Register(MakeUnitAtLevel(pairing.Attackers[size_t(i)], Level, true)));
            Defenders.AddUnit(
                *Registry.Register(MakeUnitAtLevel(pairing.Defenders[size_t(i)], Level, true)));
        }
        Battle.Registry = &Registry;
        Battle.SetGroups(&Attackers, &Defenders);
    }
    TPlanSearchStats Decide(int64_t limit, int workers = 0) {
        Base::RandomSeed = {1, 0};
        TDecisionLimits limits{{}, limit};
        limits.Workers = workers;
        return ChooseBattleCommands(Battle, Pairing.AttackersDecide, limits);
    }

    TPairing Pairing;
    TTestUnitRegistry Registry;
    TTestPlayer Player;
    TTestBattleSide Attackers{&Player};
    TTestBattleSide Defenders{&Player};
    TBattle Battle;
};

struct TScreened {
    TPairing Pairing;
    double Ms = 0;
    int64_t Plans = 0;
};

// The screen ranks by the processor time of the program's threads (a decision scores its
// plans on every core), which other programs on the machine disturb less than the wall
// clock.
using Bench::ProcessorMs;

// One decision with the limit, timed once (the screen only ranks; the benchmarks measure).
TScreened Screen(const TPairing& pairing, int64_t limit = DefaultPlanLimit) {
    TLineUpBattle battle(pairing);
    const double start = ProcessorMs();
    const TPlanSearchStats stats = battle.Decide(limit);
    return {pairing, ProcessorMs() - start, stats.PlansScored};
}

void SortSlowestFirst(std::vector<TScreened>& screened) {
    std::stable_sort(screened.begin(), screened.end(),
                     [](const TScreened& a, const TScreened& b) { return a.Ms > b.Ms; });
}

TPairing WithOpponent(TPairing pairing, const TLineUp& opponent) {
    (pairing.AttackersDecide ? pairing.Defenders : pairing.Attackers) = opponent;
    return pairing;
}

const TLineUp& OpponentOf(const TPairing& pairing) {
    return pairing.AttackersDecide ? pairing.Defenders : pairing.Attackers;
}

// How many each stage keeps for the next.
constexpr size_t DecidersKept = 4;
constexpr size_t OpponentsKept = 6;
constexpr size_t PairingsMeasured = 3;

// The cost of a decision is mostly the deciding side's options times the cost of one
// simulated round, which the opponent's predicted commands raise. So the staged screen
// ranks every line-up deciding, on either side, against three wizards (whose rounds
// cost the most of three of a kind); then the slowest deciders against every line-up.
std::vector<TPairing> StagedCandidates(const std::vector<TLineUp>& lineUps) {
    const TLineUp wizards{Wizard, Wizard, Wizard};
    std::vector<TScreened> deciders;
    for (const TLineUp& lineUp : lineUps) {
        deciders.push_back(Screen({lineUp, wizards, true}));
        deciders.push_back(Screen({wizards, lineUp, false}));
    }
    SortSlowestFirst(deciders);
    deciders.resize(std::min(deciders.size(), DecidersKept));

    std::vector<TScreened> opponents;
    for (const TScreened& decider : deciders)
        for (const TLineUp& lineUp : lineUps)
            opponents.push_back(Screen(WithOpponent(decider.Pairing, lineUp)));
    SortSlowestFirst(opponents);
    std::vector<TLineUp> slowOpponents;
    for (const TScreened& screened : opponents) {
        const TLineUp& opponent = OpponentOf(screened.Pairing);
        if (std::find(slowOpponents.begin(), slowOpponents.end(), opponent) == slowOpponents.end())
            slowOpponents.push_back(opponent);
        if (slowOpponents.size() == OpponentsKept)
            break;
    }
    std::vector<TPairing> candidates;
    for (const TScreened& decider : deciders)
        for (const TLineUp& opponent : slowOpponents)
            candidates.push_back(WithOpponent(decider.Pairing, opponent));
    return candidates;
}

// The candidates' full decisions, each the fastest of three, slowest first.
std::vector<TScreened> ScreenWorstCases() {
    const std::vector<TLineUp> lineUps = AllLineUps();
    const auto started = std::chrono::steady_clock::now();
    std::vector<TScreened> finalists;
    for (const TPairing& pairing : StagedCandidates(lineUps)) {
        TScreened best = Screen(pairing);
        for (int again = 0; again < 2; ++again)
            best.Ms = std::min(best.Ms, Screen(pairing).Ms);
        finalists.push_back(best);
    }
    SortSlowestFirst(finalists);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("Screened %zu line-ups in %.1f s; slowest capped decisions (processor "
                "time, best of three):\n",
                lineUps.size(), took.count());
    for (size_t i = 0; i < std::min<size_t>(finalists.size(), 8); ++i)
        std::printf("  %6.1f ms  %7lld plans  %s\n", finalists[i].Ms,
                    static_cast<long long>(finalists[i].Plans),
                    finalists[i].Pairing.Name().c_str());
    Bench::TRatioReporter::PrintLoadAverage("after the screen");
    std::fflush(stdout);
    finalists.resize(std::min(finalists.size(), PairingsMeasured));
    return finalists;
}

void MeasureDecision(benchmark::State& state, const TPairing& pairing, int64_t limit,
                     int workers = 0) {
    TLineUpBattle battle(pairing);
    TPlanSearchStats stats;
    const double start = ProcessorMs();
    for (auto _ : state) {
        stats = battle.Decide(limit, workers);
        benchmark::DoNotOptimize(battle.Battle.Slots);
    }
    // What the decision took of the processor on all cores, which a busy machine disturbs
    // less; plans per second are by the wall clock.
    state.counters["cpu_ms"] = (ProcessorMs() - start) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * stats.PlansScored);
    state.counters["plans_scored"] = double(stats.PlansScored);
    state.counters["capped"] = stats.Capped;
}

// The reference: copying the six units of a battle whole, once per plan the limit
// allows; a decision scores that many plans, each a simulated round of those units.
void BM_CopySixUnitsPerPlan(benchmark::State& state) {
    TLineUpBattle battle({{Wizard, Wizard, Wizard}, {Wizard, Wizard, Wizard}, true});
    std::array<TUnit, BattleSlotCount> copies;
    for (auto _ : state) {
        for (int64_t plan = 0; plan < DefaultPlanLimit; ++plan) {
            for (int slot = 0; slot < BattleSlotCount; ++slot)
                copies[size_t(slot)].CopyWhole(*battle.Battle.UnitAt(slot));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * DefaultPlanLimit);
}
BENCHMARK(BM_CopySixUnitsPerPlan)->Unit(benchmark::kMillisecond);

// Earlier figures kept for comparison: three wizards against three wizards (the worst
// case of three of a kind), and against knights, capped and uncapped.
void BM_PlanSearchWizardsAgainstWizards(benchmark::State& state) {
    MeasureDecision(state, {{Wizard, Wizard, Wizard}, {Wizard, Wizard, Wizard}, true},
                    DefaultPlanLimit);
}
BENCHMARK(BM_PlanSearchWizardsAgainstWizards)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same decision on one core: the cost of a plan alone, without the threads' share.
void BM_PlanSearchWizardsAgainstWizardsOneWorker(benchmark::State& state) {
    MeasureDecision(state, {{Wizard, Wizard, Wizard}, {Wizard, Wizard, Wizard}, true},
                    DefaultPlanLimit, 1);
}
BENCHMARK(BM_PlanSearchWizardsAgainstWizardsOneWorker)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlanSearchWizardsAgainstKnights(benchmark::State& state) {
    MeasureDecision(state, {{Wizard, Wizard, Wizard}, {Knight, Knight, Knight}, true},
                    state.range(0) ? state.range(0) : Uncapped);
}
BENCHMARK(BM_PlanSearchWizardsAgainstKnights)
    ->Arg(DefaultPlanLimit)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The battle driver: random battles by seed from 1, with the plan limit (0 uncapped),
// so the two runs show what the cap changes in wins and rounds.
void BM_ThousandRandomBattles(benchmark::State& state) {
    TTestGameData data;
    AddSampleBestiary(data);
    const int64_t limit = state.range(0) ? state.range(0) : Uncapped;
    const auto battles = uint32_t(state.range(1));
    int faults = 0;
    int attackerWins = 0;
    int defenderWins = 0;
    int64_t plans = 0;
    int64_t rounds = 0;
    int decisions = 0;
    int capped = 0;
    uint64_t digest = 0;
    for (auto _ : state) {
        for (uint32_t seed = 1; seed <= battles; ++seed) {
            const TRandomBattleResult result = PlayRandomBattle({seed, limit});
            digest = (digest ^ result.Digest ^ result.RandomState.Low) * 0x100000001B3ULL;
            if (!result.Fault.empty()) {
                ++faults;
                std::fprintf(stderr, "seed %u: %s\n", seed, result.Fault.c_str());
            }
            attackerWins += result.AttackersWon;
            defenderWins += result.DefendersWon;
            plans += result.PlansScored;
            rounds += result.Rounds;
            decisions += result.Decisions;
            capped += result.CappedDecisions;
        }
    }
    state.counters["faults"] = faults;
    state.counters["attacker_wins"] = attackerWins;
    state.counters["defender_wins"] = defenderWins;
    state.counters["rounds"] = double(rounds);
    state.counters["plans_scored"] = double(plans);
    state.counters["decisions"] = decisions;
    state.counters["capped_decisions"] = capped;
    // Of every unit and the random state after every battle: a change meant to make the
    // search cheaper must leave it as it was.
    state.counters["digest_high"] = double(digest >> 32);
    state.counters["digest_low"] = double(digest & 0xFFFFFFFFu);
}
BENCHMARK(BM_ThousandRandomBattles)
    ->Args({DefaultPlanLimit, 1000})
    ->Args({0, 1000})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// What the cap costs: every decision a limit capped is made again uncapped from the
// same state (decisions whose commands differ), and each battle with a capped decision
// is played uncapped as well (battles whose winner or length differs). The game's
// limit, and half of it for comparison.
void BM_CapCost(benchmark::State& state) {
    TTestGameData data;
    AddSampleBestiary(data);
    const int64_t limit = state.range(0);
    const auto battles = uint32_t(state.range(1));
    int decisions = 0;
    int cappedDecisions = 0;
    int changedDecisions = 0;
    int otherWinner = 0;
    int otherLength = 0;
    int cappedBattles = 0;
    for (auto _ : state) {
        for (uint32_t seed = 1; seed <= battles; ++seed) {
            TRandomBattleOptions options{seed, limit};
            options.ComparePlanLimit = Uncapped;
            const TRandomBattleResult capped = PlayRandomBattle(options);
            decisions += capped.Decisions;
            cappedDecisions += capped.CappedDecisions;
            changedDecisions += capped.ChangedDecisions;
            if (capped.CappedDecisions == 0)
                continue;
            ++cappedBattles;
            const TRandomBattleResult full = PlayRandomBattle({seed, Uncapped});
            otherWinner += capped.AttackersWon != full.AttackersWon ||
                           capped.DefendersWon != full.DefendersWon;
            otherLength += capped.Rounds != full.Rounds;
        }
    }
    state.counters["decisions"] = decisions;
    state.counters["capped_decisions"] = cappedDecisions;
    state.counters["changed_decisions"] = changedDecisions;
    state.counters["battles_with_capped_decisions"] = cappedBattles;
    state.counters["other_winner"] = otherWinner;
    state.counters["other_length"] = otherLength;
}
BENCHMARK(BM_CapCost)
    ->Args({DefaultPlanLimit, 1000})
    ->Args({DefaultPlanLimit / 2, 1000})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    TTestGameData data;
    AddSampleBestiary(data);
    // --no_screen: the driver's figures only.
    bool screen = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no_screen") == 0)
            screen = false;
        else
            args.push_back(argv[i]);
    }
    std::vector<std::string> worst;
    if (screen) {
        for (const TScreened& screened : ScreenWorstCases()) {
            worst.push_back("BM_WorstDecision/" + screened.Pairing.Name());
            benchmark::RegisterBenchmark(worst.back().c_str(),
                                         [pairing = screened.Pairing](benchmark::State& state) {
                                             MeasureDecision(state, pairing, DefaultPlanLimit);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return Bench::RunWithRatios(int(args.size()), args.data(), [&](Bench::TRatioReporter& r) {
        for (const char* driver : {"BM_ThousandRandomBattles/20000/1000/iterations:1/repeats:1",
                                   "BM_ThousandRandomBattles/0/1000/iterations:1/repeats:1"}) {
            const Bench::TSpread time = r.Time(driver);
            if (!time.HasMedian())
                continue;
            std::printf("  %s: %.2f s, digest of the battles' ends %08llx%08llx\n", driver,
                        time.Median,
                        static_cast<unsigned long long>(r.Counter(driver, "digest_high").Median),
                        static_cast<unsigned long long>(r.Counter(driver, "digest_low").Median));
        }
        for (const int64_t limit : {DefaultPlanLimit, DefaultPlanLimit / 2}) {
            const std::string capCost =
                "BM_CapCost/" + std::to_string(limit) + "/1000/iterations:1/repeats:1";
            const double decisions = r.Counter(capCost, "decisions").Median;
            if (!(decisions > 0))
                continue;
            std::printf("  a limit of %lld plans capped %.0f of %.0f decisions of the 1,000 "
                        "battles and changed %.0f of them (%.3f%% of all decisions)%s\n",
                        static_cast<long long>(limit),
                        r.Counter(capCost, "capped_decisions").Median, decisions,
                        r.Counter(capCost, "changed_decisions").Median,
                        100 * r.Counter(capCost, "changed_decisions").Median / decisions,
                        limit == DefaultPlanLimit ? " (the game's limit)" : "");
            std::printf("    of the %.0f battles with a capped decision, played uncapped %.0f end "
                        "with another winner and %.0f after another number of rounds\n",
                        r.Counter(capCost, "battles_with_capped_decisions").Median,
                        r.Counter(capCost, "other_winner").Median,
                        r.Counter(capCost, "other_length").Median);
        }
        std::vector<std::string> decisionsMeasured = worst;
        decisionsMeasured.push_back("BM_PlanSearchWizardsAgainstWizards");
        decisionsMeasured.push_back("BM_PlanSearchWizardsAgainstWizardsOneWorker");
        for (const std::string& name : decisionsMeasured) {
            const Bench::TSpread time = r.Time(name);
            if (!time.HasMedian()) {
                std::printf("  %s: not measured\n", name.c_str());
                continue;
            }
            r.Slowdown(name.c_str(), "BM_CopySixUnitsPerPlan", 0);
            const Bench::TSpread cpu = r.Counter(name, "cpu_ms");
            const Bench::TSpread plans = r.Rate(name);
            std::printf("    a capped decision: %s; processor time best %s ms, median %s ms; "
                        "plans per second best %s, median %s\n",
                        Bench::TRatioReporter::Budget(time, TargetMs).c_str(),
                        Bench::Figure(cpu.Min).c_str(), Bench::Figure(cpu.Median).c_str(),
                        Bench::Figure(plans.Max, "%.0f").c_str(),
                        Bench::Figure(plans.Median, "%.0f").c_str());
        }
    });
}
