// How much of a core the program takes while nobody acts: the main menu, and campaign
// level 1's map at the person's first turn (its briefing left out, its opening
// conversation waiting for an answer), with only the animations moving, on the generated
// data, in this process with the real video driver. Run it on a virtual X display with a
// software OpenGL driver, where every presented pixel costs the processor:
//   xvfb-run -s "-screen 0 1024x768x24 +extension GLX" taskset -c 0 bench_program_idle
// Each repetition starts the program, lets WarmUpMs of game time pass for the first
// frames and loads, then takes the processor time of all the process's threads (the
// sound mixer's included; the dummy sound driver unless SDL_AUDIODRIVER names another)
// over the next MeasuredMs of wall time, as a share of one core. The map's budget is 5%.
#include "bench/RatioReporter.h"
#include "bench/src/InProcessGame.h"
#include "engine/core/Base.h"
#include "engine/core/Random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t WarmUpMs = 3000;
constexpr int32_t MeasuredMs = 10000;
constexpr double MapBudgetPercent = 5;

Bench::TProgramFolder& Folder() {
    static Bench::TProgramFolder folder(VRN_PROGRAM_DIR, {});
    return folder;
}

// Runs the main loop until the run closes the window, measuring from WarmUpMs of game
// time after the screen is up to the end.
void MeasureIdle(benchmark::State& state, bool onMap) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run (see the file's head)");
        return;
    }
    double percent = 0, seconds = 0, framesPerSecond = 0;
    for (auto _ : state) {
        try {
            Bench::TInProcessGame game(Folder().Path());
            game.StartUp(WarmUpMs + MeasuredMs);
            if (onMap)
                game.NewGame();
            DXApp::TDXApplication& application = game.Application();
            const int32_t measureFrom = application.GameTime + WarmUpMs;
            double processorFrom = -1;
            Clock::time_point wallFrom;
            int frames = 0;
            application.OnUpdate = [&, inner = application.OnUpdate] {
                inner();
                if (processorFrom < 0 && application.GameTime >= measureFrom) {
                    processorFrom = Bench::ProcessorMs();
                    wallFrom = Clock::now();
                }
            };
            application.OnRender = [&, inner = application.OnRender] {
                inner();
                frames += processorFrom >= 0;
            };
            application.RunMessageLoop();
            const double processor = (Bench::ProcessorMs() - processorFrom) / 1e3;
            const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
            if (processorFrom < 0 || wall <= 0) {
                state.SkipWithError("the loop ended before the measurement began");
                return;
            }
            percent = 100 * processor / wall;
            seconds = wall;
            framesPerSecond = frames / wall;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["core_percent"] = percent;
    state.counters["frames_per_second"] = framesPerSecond;
}

void BM_IdleMainMenu(benchmark::State& state) {
    MeasureIdle(state, false);
}
BENCHMARK(BM_IdleMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleLevel1Map(benchmark::State& state) {
    MeasureIdle(state, true);
}
BENCHMARK(BM_IdleLevel1Map)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Base::InitBaseUnit();
    Base::InitRandomStates();
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        const auto print = [&r](const char* what, const char* name, double target) {
            std::printf("  %s: %s\n", what,
                        Bench::TRatioReporter::Budget(r.Counter(name, "core_percent"), target,
                                                      "% of a core")
                            .c_str());
        };
        print("idle on the main menu", "BM_IdleMainMenu/iterations:1/manual_time", 0);
        print("idle on campaign level 1's map", "BM_IdleLevel1Map/iterations:1/manual_time",
              MapBudgetPercent);
    });
}
