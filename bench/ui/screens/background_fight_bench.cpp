// A fight out of the viewing player's sight, from the attack to the world put back in
// order: three level-8 units against three, the computer choosing for both sides every
// round, no animation. The line-ups are the sample bestiary's costliest for the
// computer's decisions (wizards, whose rounds cost the most to simulate, and the knights
// the decision bench finds slowest against them). The reference is one decision of the
// attackers at the fight's start, so the ratio says how many decisions a fight costs.
#include "bench/RatioReporter.h"
#include "game/spells/BattleDecisions.h"
#include "tests/ui/screens/FightWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace GameData;

constexpr int Wizard = 10;
constexpr int Knight = 3;
constexpr int Level = 8;
constexpr double TargetMs = 50;

using TestSupport::TFightWorld;
using TestSupport::TLineUp;

void MeasureFight(benchmark::State& state, const TLineUp& attackers, const TLineUp& defenders) {
    // The game's fight dialog lasts as long as the game, and its battle keeps the decision
    // threads and the plan scores from one fight to the next. Each fight here has a world
    // of its own, so they pass from one world's battle to the next, as in the game only
    // the first fight starts the threads and faults in the scores.
    std::unique_ptr<TDecisionWorkers> workers;
    TPlanScores scores;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TFightWorld>(attackers, defenders, Level);
        TBattle& battle = world->Dialog->Battle;
        battle.DecisionWorkers = std::move(workers);
        battle.PlanScores = std::move(scores);
        Base::RandomSeed = {1, 0};
        state.ResumeTiming();
        world->Dialog->RunBackgroundGroupFight(world->Attacker, world->Defender);
        state.PauseTiming();
        if (world->Dialog->Fighting() || world->Game->Scenario->InBattle)
            state.SkipWithError("the fight did not end");
        workers = std::move(battle.DecisionWorkers);
        scores = std::move(battle.PlanScores);
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void MeasureDecision(benchmark::State& state, const TLineUp& attackers, const TLineUp& defenders) {
    TFightWorld world(attackers, defenders, Level);
    TGroupBattleSide attackerSide(*world.Attacker);
    TGroupBattleSide defenderSide(*world.Defender);
    TScenarioUnitRegistry registry(*world.Game->Scenario);
    TBattle battle;
    battle.SetGroups(&attackerSide, &defenderSide);
    battle.Registry = &registry;
    for (auto _ : state) {
        Base::RandomSeed = {1, 0};
        ChooseBattleCommands(battle, true, {});
    }
    state.SetItemsProcessed(state.iterations());
}

const TLineUp Wizards{Wizard, Wizard, Wizard};
const TLineUp Knights{Knight, Knight, Knight};

void BM_BackgroundFightWizardsAgainstWizards(benchmark::State& state) {
    MeasureFight(state, Wizards, Wizards);
}
BENCHMARK(BM_BackgroundFightWizardsAgainstWizards)->Unit(benchmark::kMillisecond);

void BM_BackgroundFightWizardsAgainstKnights(benchmark::State& state) {
    MeasureFight(state, Wizards, Knights);
}
BENCHMARK(BM_BackgroundFightWizardsAgainstKnights)->Unit(benchmark::kMillisecond);

void BM_OneDecisionWizardsAgainstWizards(benchmark::State& state) {
    MeasureDecision(state, Wizards, Wizards);
}
BENCHMARK(BM_OneDecisionWizardsAgainstWizards)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Slowdown("BM_BackgroundFightWizardsAgainstWizards", "BM_OneDecisionWizardsAgainstWizards",
                   0.0);
        r.Slowdown("BM_BackgroundFightWizardsAgainstKnights", "BM_OneDecisionWizardsAgainstWizards",
                   0.0);
        for (const char* name : {"BM_BackgroundFightWizardsAgainstWizards",
                                 "BM_BackgroundFightWizardsAgainstKnights"}) {
            std::printf("  %s %s\n", name,
                        Bench::TRatioReporter::Budget(r.Time(name), TargetMs).c_str());
        }
    });
}
