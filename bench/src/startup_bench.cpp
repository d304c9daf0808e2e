// The waits a player has before playing, on the generated data without the intro videos
// (a data folder holding only the archives), headless on SDL's dummy drivers and the
// steady clock: the program from its launch to the main menu; in the bench's own process,
// start-up to the main menu and the menu's New Game up to the first turn of campaign
// level 1 (its briefing left out, which waits for a reader). Reference: reading the
// archives' bytes from their files.
#include "bench/RatioReporter.h"
#include "bench/src/InProcessGame.h"
#include "engine/core/Base.h"
#include "engine/core/Random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

Bench::TProgramFolder& Folder() {
    static Bench::TProgramFolder folder(VRN_PROGRAM_DIR, VRN_PROGRAM);
    return folder;
}

// Launches the program and returns the seconds until it prints that the main menu shows;
// the program is then asked to close and waited for.
double LaunchToMainMenu(const std::string& folder) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe");
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(folder.c_str()) == 0) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execl("./varnholt", "varnholt", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(out[1]);
    std::string output;
    double seconds = -1;
    char buffer[4096];
    for (ssize_t n; seconds < 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, size_t(n));
        if (output.find("main menu shown") != std::string::npos)
            seconds = Seconds(start);
    }
    ::kill(pid, SIGTERM);
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (seconds < 0)
        throw std::runtime_error("the program ended before its main menu showed:\n" + output);
    return seconds;
}

void BM_ProgramToMainMenu(benchmark::State& state) {
    const std::string folder = Folder().Path();
    for (auto _ : state)
        state.SetIterationTime(LaunchToMainMenu(folder));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ProgramToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUpToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        Bench::TInProcessGame game(Folder().Path());
        const Clock::time_point start = Clock::now();
        game.StartUp();
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_StartUpToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NewGameToFirstTurn(benchmark::State& state) {
    for (auto _ : state) {
        Bench::TInProcessGame game(Folder().Path());
        game.StartUp();
        const Clock::time_point start = Clock::now();
        game.NewGame();
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_NewGameToFirstTurn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every byte of the archives read from the files into memory.
void BM_ReadArchives(benchmark::State& state) {
    std::vector<char> bytes;
    for (auto _ : state)
        for (const char* name : Bench::ArchiveNames) {
            std::ifstream file(fs::path(VRN_PROGRAM_DIR) / name, std::ios::binary);
            bytes.resize(size_t(fs::file_size(fs::path(VRN_PROGRAM_DIR) / name)));
            file.read(bytes.data(), std::streamsize(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ReadArchives)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Base::InitBaseUnit();
    Base::InitRandomStates();
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        r.Slowdown("BM_ProgramToMainMenu/iterations:1/manual_time", "BM_ReadArchives", 0);
        r.Slowdown("BM_StartUpToMainMenu/iterations:1/manual_time", "BM_ReadArchives", 0);
        r.Slowdown("BM_NewGameToFirstTurn/iterations:1/manual_time", "BM_ReadArchives", 0);
        const auto print = [&r](const char* what, const char* name, double target) {
            std::printf("  %s: %s\n", what, r.Budget(r.Time(name), target, "ms", "%.0f").c_str());
        };
        print("launch to the main menu", "BM_ProgramToMainMenu/iterations:1/manual_time", 1000);
        print("start-up to the main menu, in process",
              "BM_StartUpToMainMenu/iterations:1/manual_time", 1000);
        print("New Game to the first turn of level 1",
              "BM_NewGameToFirstTurn/iterations:1/manual_time", 500);
    });
}
