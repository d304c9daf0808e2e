// Round trip of a 68-byte guaranteed message (a player action) between two
// processes on 127.0.0.1 through the network framework, reported as the median
// of single round trips, against the same round trip of 68 bytes through a pair
// of pipes between two processes (what the operating system alone costs).
// The benchmark starts copies of itself as the echoing processes.
#include "bench/RatioReporter.h"
#include "engine/app/DPFrame.h"
#include "tests/support/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace Win32;
using DPFrame::TDPFramework;
using TClock = std::chrono::steady_clock;

// Both the time the echo side spends looking for a session and the timeout of every read from a
// child process.
constexpr int WaitMs = 60000;

// The host passes port 0 and then reads back the search port it got, which the echo side receives
// as its argument.
TDirectPlayOptions LoopbackOptions(uint16_t searchPort) {
    TDirectPlayOptions options;
    options.SearchPort = searchPort;
    options.LocalNetwork = false;
    return options;
}

// readlink does not end the text with a zero, so the length it returns bounds the copy; on failure
// the path is empty.
std::string SelfPath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

double Microseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

// Works on a copy because nth_element reorders it; the index is floor(fraction × size), capped at
// the last sample, so 5000 samples at 0.99 give index 4950, and 4 samples at 0.5 give index 2, the
// upper middle rather than an average of two. No samples give 0.
double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0;
    const size_t index = std::min(samples.size() - 1, size_t(fraction * double(samples.size())));
    std::nth_element(samples.begin(), samples.begin() + ptrdiff_t(index), samples.end());
    return samples[index];
}

// Echo side: joins the session on this machine and sends every message back to its sender.
int Echo(uint16_t port) {
    TDPFramework framework(LoopbackOptions(port));
    framework.InitializeConnection(framework.CreateTCPIPAddress(""));
    const auto deadline = TClock::now() + std::chrono::milliseconds(WaitMs);
    // Polls in steps of 100 until a session shows up or the deadline passes; without one the
    // process exits with 1.
    while (framework.Sessions().Count() == 0 && TClock::now() < deadline)
        framework.EnumSessions(100);
    if (framework.Sessions().Count() == 0)
        return 1;
    framework.JoinSession(0);
    DPID local = 0;
    framework.CreatePlayer("Echo", local);
    // Printed only once the player exists, so the host's EnumPlayers after reading it finds this
    // player; endl flushes it through the pipe at once.
    std::cout << "ready" << std::endl;
    std::vector<uint8_t> message;
    while (true) {
        DPID from = 0;
        if (!framework.Receive(from, local, DPRECEIVE_TOPLAYER, message)) {
            std::this_thread::yield();
            continue;
        }
        // Player messages go straight back to their sender; system messages end the loop only on a
        // lost session and are otherwise dropped.
        if (from != DPID_SYSMSG)
            framework.Send(local, from, DPSEND_GUARANTEED, message.data(),
                           uint32_t(message.size()));
        else if (message.size() >= 4 && message[0] == DPSYS_SESSIONLOST)
            return 0;
    }
}

// Pipe side: sends every line back.
int PipeEcho() {
    std::string line;
    // Flushing each line keeps a reply from waiting in the buffer while the parent times it.
    while (std::getline(std::cin, line))
        std::cout << line << '\n' << std::flush;
    return 0;
}

// Median of single 68-byte round trips through pipes between two processes, in µs.
double PipeRoundTripMedian(int count) {
    TestSupport::TChildProcess echo(SelfPath(), {"--pipe-echo"});
    // 67 characters and the newline make the same 68 bytes as the network message.
    const std::string message(67, 'x');
    std::vector<double> samples;
    std::string line;
    for (int i = 0; i < count; ++i) {
        const auto start = TClock::now();
        // A failed write or a reply missing within WaitMs gives 0, which makes x_pipe 0 rather
        // than a ratio.
        if (!echo.Write(message + "\n") || !echo.ReadLine(line, WaitMs))
            return 0;
        samples.push_back(Microseconds(TClock::now() - start));
    }
    return Percentile(samples, 0.5);
}

void BM_GuaranteedRoundTrip68(benchmark::State& state) {
    const double pipeMedian = PipeRoundTripMedian(2000);

    TDPFramework framework(LoopbackOptions(0));
    framework.InitializeConnection(framework.CreateTCPIPAddress(""));
    framework.HostSession("bench", 0x2044, 8, 100, 0, 0, 0);
    DPID local = 0;
    framework.CreatePlayer("Bench", local);
    TestSupport::TChildProcess echo(
        SelfPath(), {"--echo", std::to_string(framework.DirectPlay().SearchPort())});
    std::string line;
    // The child's first line is its "ready" once it has joined.
    if (!echo.ReadLine(line, WaitMs) || line != "ready") {
        state.SkipWithError("the echoing process did not join");
        return;
    }
    // The player that is not ours is the echo's; with none, other stays 0.
    framework.EnumPlayers(0);
    DPID other = 0;
    for (const DPFrame::TPlayerInfo* player : framework.Players())
        if (player->ID != local)
            other = player->ID;

    std::vector<uint8_t> action(68, 0x11);
    std::vector<uint8_t> reply;
    const auto roundTrip = [&] {
        framework.Send(local, other, DPSEND_GUARANTEED, action.data(), 68);
        DPID from = 0;
        // Spins until a message from the echo player arrives, skipping any other sender, so the
        // trip is timed to the actual reply.
        while (!framework.Receive(from, local, DPRECEIVE_TOPLAYER, reply) || from != other) {
        }
    };
    // Untimed trips first, so the samples begin with an established connection.
    for (int i = 0; i < 200; ++i)
        roundTrip();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = TClock::now();
        roundTrip();
        samples.push_back(Microseconds(TClock::now() - start));
    }
    const double median = Percentile(samples, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["pipe_median_us"] = pipeMedian;
    // For example, a 40 µs median over a 10 µs pipe median gives 4.
    state.counters["x_pipe"] = pipeMedian > 0 ? median / pipeMedian : 0;
    // The echoing process waits on its own core while this one waits for it.
    state.counters[Bench::TRatioReporter::CoresCounter] = 2;
}
// Real time, since most of a trip is spent waiting on the other process.
BENCHMARK(BM_GuaranteedRoundTrip68)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // With SIGPIPE ignored, writing to a child that has exited fails as a write instead of ending
    // the benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 3 && std::strcmp(argv[1], "--echo") == 0)
        return Echo(uint16_t(std::stoi(argv[2])));
    if (argc == 2 && std::strcmp(argv[1], "--pipe-echo") == 0)
        return PipeEcho();
    return Bench::RunWithRatios(argc, argv, [](Bench::TRatioReporter& r) {
        // The run name the library builds from Iterations(5000) and UseRealTime.
        const char* const name = "BM_GuaranteedRoundTrip68/iterations:5000/real_time";
        const auto ratio = r.Counter(name, "x_pipe");
        const auto median = r.Counter(name, "median_us");
        // Min is the lowest of the repetitions' medians; when only aggregates are reported it is
        // NaN and prints as nan.
        std::printf("  68-byte guaranteed round trip, median of single trips: best %.1f us, "
                    "median %.1f us\n",
                    median.Min, median.Median);
        std::printf("  the same / a round trip through pipes: best %.2f times the time, median "
                    "%.2f times\n",
                    ratio.Min, ratio.Median);
    });
}
