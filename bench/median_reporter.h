// What the benchmarks here share: each benchmark runs nine times, the runs
// of all benchmarks shuffled together so that a slow spell of the machine
// falls on both sides of a ratio, and the ratios are taken between the
// medians of those runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                times_[run.run_name.str()] = {run.GetAdjustedRealTime()};
            }
        }
    }

    // The median over the repetitions, or 0 when the benchmark did not run:
    // one slow repetition on a busy machine does not move it.
    double median(const std::string& name) const {
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.empty()) return 0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

// Says before the first benchmark how long the run takes at the least:
// every repetition of every benchmark runs for the minimum time (0.5 s
// unless --benchmark_min_time says otherwise), besides the runs that find
// how many iterations fill it.
inline void announce_length(int argc, char** argv, std::size_t registered, int repetitions) {
    double min_time = 0.5;
    const std::string flag = "--benchmark_min_time=";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(flag, 0) == 0) min_time = std::strtod(argv[i] + flag.size(), nullptr);
    }
    std::printf(
        "%zu benchmarks, %d repetitions each of at least %.2g s: at least %.0f s in all "
        "(less with --benchmark_filter)\n",
        registered, repetitions, min_time, static_cast<double>(registered) * repetitions * min_time);
    std::fflush(stdout);
}

// Runs the `registered` benchmarks with the defaults above; flags on the
// command line come later and win. False for an unknown flag.
inline bool run_benchmarks(int argc, char** argv, MedianReporter& reporter, std::size_t registered) {
    announce_length(argc, argv, registered, 9);
    std::vector<char*> arguments = {argv[0]};
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), {repetitions, interleaving, aggregates});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
