// A fight out of the viewing player's sight, from the attack to the world put back in
// order: three level-8 units against three, the computer choosing for both sides every
// round, no animation. The line-ups are the sample bestiary's costliest for the
// computer's decisions (wizards, whose rounds cost the most to simulate, and the knights
// the decision bench finds slowest against them). The reference is one decision of the
// attackers at the fight's start, so the ratio says how many decisions a fight costs.
// The decisions score their plans on every core the program may run on, so the fights are
// timed by the wall clock, and their budget depends on the cores: run it pinned, e.g.
// `taskset -c 0,1` or `taskset -c 0-3`.
#include "bench/RatioReporter.h"
#include "game/spells/BattleDecisions.h"
#include "game/world/scenario/GameSettings.h"
#include "platform/win32/Threads.h"
#include "tests/ui/screens/FightWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace GameData;

constexpr int Wizard = 10;
constexpr int Knight = 3;
constexpr int Level = 8;
// A background fight's budget by the cores it may use: 75 ms on two, 50 ms on four.
// One core has none; three are judged as two, more than four as four.
double FightBudgetMs(int cores) {
    if (cores >= 4)
        return 50;
    if (cores >= 2)
        return 75;
    return 0;
}

using Bench::ProcessorMs;

using TestSupport::TFightWorld;
using TestSupport::TLineUp;

// The game's fight dialog lasts as long as the game, and its battle keeps the decision
// threads and the plan scores from one fight to the next. Each fight here has a world of
// its own, so they pass from one world's battle to the next, and from one repetition to
// the next: as in the game, only the first fight starts the threads and faults in the
// scores, rather than the first of every repetition.
struct TKeptDecisionState {
    std::unique_ptr<TDecisionWorkers> Workers;
    TPlanScores Scores;
};

void MeasureFight(benchmark::State& state, const TLineUp& attackers, const TLineUp& defenders) {
    static TKeptDecisionState kept;
    std::unique_ptr<TDecisionWorkers>& workers = kept.Workers;
    TPlanScores& scores = kept.Scores;
    double processorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TFightWorld>(attackers, defenders, Level);
        TBattle& battle = world->Dialog->Battle;
        battle.DecisionWorkers = std::move(workers);
        battle.PlanScores = std::move(scores);
        Base::RandomSeed = {1, 0};
        state.ResumeTiming();
        const double start = ProcessorMs();
        world->Dialog->RunBackgroundGroupFight(world->Attacker, world->Defender);
        processorMs += ProcessorMs() - start;
        state.PauseTiming();
        if (world->Dialog->Fighting() || world->Game->Scenario->InBattle)
            state.SkipWithError("the fight did not end");
        workers = std::move(battle.DecisionWorkers);
        scores = std::move(battle.PlanScores);
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms"] = processorMs / double(state.iterations());
}

// workers: the cores the plans are scored on; 0, as many as the program may use.
void MeasureDecision(benchmark::State& state, const TLineUp& attackers, const TLineUp& defenders,
                     int workers = 0) {
    TFightWorld world(attackers, defenders, Level);
    TGroupBattleSide attackerSide(*world.Attacker);
    TGroupBattleSide defenderSide(*world.Defender);
    TScenarioUnitRegistry registry(*world.Game->Scenario);
    TBattle battle;
    battle.SetGroups(&attackerSide, &defenderSide);
    battle.Registry = &registry;
    // As the fight's decisions take it: the opponents they predict cast too.
    battle.CastInAutomaticCombat = GameSettings.CastInAutoCombat;
    TDecisionLimits limits;
    limits.Workers = workers;
    for (auto _ : state) {
        Base::RandomSeed = {1, 0};
        ChooseBattleCommands(battle, true, limits);
    }
    state.SetItemsProcessed(state.iterations());
}

const TLineUp Wizards{Wizard, Wizard, Wizard};
const TLineUp Knights{Knight, Knight, Knight};

void BM_BackgroundFightWizardsAgainstWizards(benchmark::State& state) {
    MeasureFight(state, Wizards, Wizards);
}
BENCHMARK(BM_BackgroundFightWizardsAgainstWizards)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BackgroundFightWizardsAgainstKnights(benchmark::State& state) {
    MeasureFight(state, Wizards, Knights);
}
BENCHMARK(BM_BackgroundFightWizardsAgainstKnights)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OneDecisionWizardsAgainstWizards(benchmark::State& state) {
    MeasureDecision(state, Wizards, Wizards);
}
BENCHMARK(BM_OneDecisionWizardsAgainstWizards)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same decision on one core and on two: how much the second core gives.
void BM_OneDecisionOnCores(benchmark::State& state) {
    MeasureDecision(state, Wizards, Wizards, int(state.range(0)));
}
BENCHMARK(BM_OneDecisionOnCores)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Timed by the wall clock, the benchmarks' names end in "/real_time".
    constexpr const char* WizardsFight = "BM_BackgroundFightWizardsAgainstWizards/real_time";
    constexpr const char* KnightsFight = "BM_BackgroundFightWizardsAgainstKnights/real_time";
    constexpr const char* OneDecision = "BM_OneDecisionWizardsAgainstWizards/real_time";
    constexpr const char* OnOneCore = "BM_OneDecisionOnCores/1/real_time";
    constexpr const char* OnTwoCores = "BM_OneDecisionOnCores/2/real_time";
    return Bench::RunWithRatios(argc, argv, [&](Bench::TRatioReporter& r) {
        r.Slowdown(WizardsFight, OneDecision, 0.0);
        r.Slowdown(KnightsFight, OneDecision, 0.0);
        r.Slowdown(OnTwoCores, OnOneCore, 0.0);
        const int cores = Win32::UsableProcessorCount();
        const double budget = FightBudgetMs(cores);
        std::printf("Cores assumed: %d usable by this run; the fight's budget is 75 ms on 2 "
                    "cores, 50 ms on 4%s\n",
                    cores, budget > 0 ? "" : " (none on 1)");
        for (const char* name : {WizardsFight, KnightsFight}) {
            const Bench::TSpread cpu = r.Counter(name, "cpu_ms");
            std::printf("  %s on %d cores: %s; processor time of all threads: median %s\n", name,
                        cores, Bench::TRatioReporter::Budget(r.Time(name), budget).c_str(),
                        cpu.HasMedian() ? (Bench::Figure(cpu.Median) + " ms").c_str()
                                        : "not measured");
        }
    });
}
