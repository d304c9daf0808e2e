// A console reporter that keeps every repetition's rate (items or bytes per second), real
// time and counters, and after the table prints the summary it was given: measurements as
// ratios of the references measured in the same run, each from the best repetitions and
// from the medians. Other programs on the machine only ever slow a repetition down, so the
// best one is the steadiest figure; the median shows how typical it is, and budgets are
// judged on it. A figure the run did not produce reads "not measured", never 0.
//
// Every figure assumes cores of its own: one for each thread of the benchmark, unless it
// says otherwise with a counter named "cores" (a benchmark that works on every core, or
// one with a second process that keeps a core busy, sets it). The report prints the cores
// each benchmark assumes beside the machine's cores and load, and says when the machine
// was too busy to give them: budgets missed then may be the machine's, not the code's.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

// The smallest, the middle and the largest of a set of samples. A figure the run did not
// produce is NaN: no comparison holds for it and it prints as such, never as 0. With
// --benchmark_report_aggregates_only only the median of the repetitions is reported.
struct TSpread {
    double Min = NAN;
    double Median = NAN;
    double Max = NAN;
    bool HasMedian() const { return !std::isnan(Median); }
    bool HasRange() const { return !std::isnan(Min) && !std::isnan(Max); }
};

inline TSpread SpreadOf(std::vector<double> samples) {
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {samples.front(), median, samples.back()};
}

// The processor time of all the program's threads, in milliseconds: what a benchmark that
// works on several threads, or mostly waits, spends; a busy machine disturbs it less than
// the wall clock.
inline double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A figure to print: the number, or "not measured".
inline std::string Figure(double value, const char* format = "%.1f") {
    if (std::isnan(value))
        return "not measured";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit TRatioReporter(std::function<void(TRatioReporter&)> summary)
        : FSummary(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Without the repetitions (aggregates only) the median stands alone.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            TSamples& samples = (median ? FMedians : FRepetitions)[run.run_name.str()];
            const auto& counters = run.counters;
            const auto cores = counters.find(CoresCounter);
            FCores[run.run_name.str()] =
                cores != counters.end() ? int(double(cores->second)) : int(run.threads);
            const auto items = counters.find("items_per_second");
            const auto bytes = counters.find("bytes_per_second");
            samples.Rates.push_back(items != counters.end()   ? double(items->second)
                                    : bytes != counters.end() ? double(bytes->second)
                                                              : 0.0);
            samples.Times.push_back(run.GetAdjustedRealTime());
            for (const auto& [counter, value] : counters)
                samples.Counters[counter].push_back(double(value));
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintLoadAverage("at the end");
        PrintCoresAssumed();
        std::printf("\nRatios (throughput of ours / throughput of the reference; best repetitions "
                    "and medians):\n");
        FSummary(*this);
    }

    // Prints ours / reference from the fastest repetition of each and from the medians;
    // a target of 0 means the figure has none.
    void Ratio(const char* ours, const char* reference, double target) {
        const TSpread a = Rate(ours), b = Rate(reference);
        if (!(a.Median > 0) || !(b.Median > 0)) {
            std::printf("  %-34s / %-36s : not measured\n", ours, reference);
            return;
        }
        const double median = a.Median / b.Median;
        std::printf("  %-34s / %-36s = best %sx, median %.2fx", ours, reference,
                    Figure(a.Max / b.Max, "%.2f").c_str(), median);
        if (target > 0)
            std::printf(" (target at least %.2fx: %s)", target,
                        median >= target ? "met" : "NOT met");
        std::printf("\n");
    }
    // The reference's time over ours: how many times slower ours is; format shows the
    // median and the target (a budget near one needs the hundredths).
    void Slowdown(const char* ours, const char* reference, double target,
                  const char* format = "%.1f") {
        const TSpread a = Time(ours), b = Time(reference);
        if (!(a.Median > 0) || !(b.Median > 0)) {
            std::printf("  %-34s / %-36s : not measured\n", ours, reference);
            return;
        }
        const double median = a.Median / b.Median;
        std::printf("  %-34s / %-36s = best %s times the time, median %s times", ours, reference,
                    Figure(a.Min / b.Min, format).c_str(), Figure(median, format).c_str());
        if (target > 0)
            std::printf(" (target at most %s: %s)", Figure(target, format).c_str(),
                        median <= target ? "met" : "NOT met");
        std::printf("\n");
    }
    // A time against its budget, judged on the median: "best 1.2 ms, median 1.4 ms
    // (target at most 2 ms: met)", or "not measured".
    static std::string Budget(const TSpread& time, double target, const char* unit = "ms",
                              const char* format = "%.1f") {
        if (!time.HasMedian())
            return "not measured";
        std::string text = "best " + Figure(time.Min, format) + " " + unit + ", median " +
                           Figure(time.Median, format) + " " + unit;
        if (target > 0)
            text += " (target at most " + Figure(target, "%g") + " " + unit + ": " +
                    (time.Median <= target ? "met" : "NOT met") + ")";
        return text;
    }

    // Per second, over the repetitions: Max is the fastest.
    TSpread Rate(const std::string& name) { return Spread(name, &TSamples::Rates); }
    // Real time of one iteration in the benchmark's unit, over the repetitions.
    TSpread Time(const std::string& name) { return Spread(name, &TSamples::Times); }
    TSpread Counter(const std::string& name, const std::string& counter) {
        const auto spread = [&](std::map<std::string, TSamples>& runs) {
            const auto found = runs.find(name);
            if (found == runs.end())
                return TSpread{};
            const auto samples = found->second.Counters.find(counter);
            return samples == found->second.Counters.end() ? TSpread{} : SpreadOf(samples->second);
        };
        return MedianOnlyWhenNeeded(spread(FRepetitions), spread(FMedians));
    }

    // The counter by which a benchmark states the cores it assumes, when not one a thread.
    static constexpr const char* CoresCounter = "cores";

    // The cores a benchmark's figures assume, 0 when it did not run.
    int CoresAssumed(const std::string& name) const {
        const auto found = FCores.find(name);
        return found == FCores.end() ? 0 : found->second;
    }

    // "Cores assumed: 1 each (every benchmark below but those named), 8 for BM_X; this
    // machine has 8, load average 3.1: enough.", or a warning that it was too busy.
    void PrintCoresAssumed() const {
        std::map<int, std::vector<std::string>> byCores;
        int most = 0;
        for (const auto& [name, cores] : FCores) {
            byCores[cores].push_back(name);
            most = std::max(most, cores);
        }
        if (byCores.empty())
            return;
        const auto common = std::max_element(byCores.begin(), byCores.end(), [](auto& a, auto& b) {
            return a.second.size() < b.second.size();
        });
        std::printf("\nCores assumed free for each benchmark: %d", common->first);
        if (byCores.size() > 1)
            std::printf(" (all but those named)");
        for (const auto& [cores, names] : byCores) {
            if (cores == common->first)
                continue;
            std::printf("; %d for", cores);
            for (const std::string& name : names)
                std::printf(" %s", name.c_str());
        }
        const unsigned machine = std::thread::hardware_concurrency();
        double load[1] = {};
        const bool known = getloadavg(load, 1) == 1;
        std::printf(".\nThis machine has %u cores", machine);
        if (known) {
            std::printf(", load average %.2f: ", load[0]);
            if (machine > 0 && load[0] + most > double(machine))
                std::printf("busier than the figures assume, so they read slower than the code "
                            "is; judge a budget NOT met again on a quieter machine.\n");
            else
                std::printf("enough for them.\n");
        } else {
            std::printf(".\n");
        }
    }

    // A rate against its budget, judged on the median: "best 120, median 110 million
    // pixels/s (target at least 100: met)", or "not measured".
    static std::string RateBudget(const TSpread& rate, double target, const char* unit,
                                  double scale = 1, const char* format = "%.0f") {
        if (!rate.HasMedian())
            return "not measured";
        std::string text = "best " + Figure(rate.Max / scale, format) + ", median " +
                           Figure(rate.Median / scale, format) + " " + unit;
        if (target > 0)
            text += " (target at least " + Figure(target, "%g") + ": " +
                    (rate.Median / scale >= target ? "met" : "NOT met") + ")";
        return text;
    }

    // A busy machine slows every figure; the load average says how busy it was.
    static void PrintLoadAverage(const char* when) {
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("Load average %s of the run: %.2f %.2f %.2f (1, 5, 15 minutes)\n", when,
                        load[0], load[1], load[2]);
    }

private:
    struct TSamples {
        std::vector<double> Rates;
        std::vector<double> Times;
        std::map<std::string, std::vector<double>> Counters;
    };
    TSpread Spread(const std::string& name, std::vector<double> TSamples::*figure) {
        const auto spread = [&](std::map<std::string, TSamples>& runs) {
            const auto found = runs.find(name);
            return found == runs.end() ? TSpread{} : SpreadOf(found->second.*figure);
        };
        return MedianOnlyWhenNeeded(spread(FRepetitions), spread(FMedians));
    }
    // The repetitions when they were reported, else the reported median alone.
    static TSpread MedianOnlyWhenNeeded(const TSpread& repetitions, const TSpread& median) {
        if (repetitions.HasMedian())
            return repetitions;
        return {NAN, median.Median, NAN};
    }

    std::function<void(TRatioReporter&)> FSummary;
    std::map<std::string, TSamples> FRepetitions;
    std::map<std::string, TSamples> FMedians;
    std::map<std::string, int> FCores;
};

// Runs the benchmarks named on the command line (all by default) with the ratio report.
// Unless the command line says otherwise each runs five times, so that min and median
// mean something, and the repetitions of all benchmarks are interleaved in random order,
// so that a busy spell on the machine does not fall on one benchmark's repetitions only.
inline int RunWithRatios(int argc, char** argv, std::function<void(TRatioReporter&)> summary) {
    std::vector<char*> args(argv, argv + argc);
    const auto add = [&](const char* flag, char* argument) {
        if (std::none_of(args.begin(), args.end(), [&](const char* arg) {
                return std::strncmp(arg, flag, std::strlen(flag)) == 0;
            }))
            args.push_back(argument);
    };
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    add("--benchmark_repetitions", repetitions);
    add("--benchmark_enable_random_interleaving", interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TRatioReporter reporter(std::move(summary));
    TRatioReporter::PrintLoadAverage("at the start");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace Bench
