// Real6 arithmetic beside the software floating point a program could use
// instead, and beside the host's double, on the same operands
// (real6_operands.h), one kernel for each kind, operation and
// implementation (real6_kernels.h, the peers in real6_peers.h).
//
// Absolute times drift on a shared machine: the run ends with the ratios
// of Real6 to each baseline measured in the same run, one line each:
//   ratio KIND OP BASELINE VALUE
// where VALUE is Real6's time over the baseline's.
//
// `real6_bench --count=N KERNEL` runs one kernel (named as its benchmark,
// e.g. bigtable/add/real6; --kernels lists them with their operations per
// pass) N times and nothing else, for bench/real6_instructions.sh to count
// under callgrind.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "real6_kernels.h"
#include "real6_operands.h"

using namespace real6_bench;

namespace {

std::string name_of(Kind kind, Op op, const char* implementation) {
    return std::string(kind_names[static_cast<int>(kind)]) + "/" + op_names[static_cast<int>(op)] + "/" +
           implementation;
}

std::string name_of(const Entry& entry) { return name_of(entry.kind, entry.op, entry.implementation); }

// The time per operation.
void run_kernel(benchmark::State& state, Kernel kernel, std::size_t operations) {
    for (auto _ : state) kernel();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operations));
}

void print_ratios(const MedianReporter& reporter, const std::vector<Entry>& entries) {
    std::printf("\nMedian times in this run: Real6 (working form) over each baseline\n");
    for (const Entry& entry : entries) {
        if (std::strcmp(entry.implementation, "real6") != 0) continue;
        // Both kernels run the same number of operations a pass.
        const double real6 = reporter.median(name_of(entry));
        for (const char* baseline : baselines) {
            const double theirs = reporter.median(name_of(entry.kind, entry.op, baseline));
            if (real6 <= 0 || theirs <= 0) continue;
            std::printf("ratio %s %s %s %.3f\n", kind_names[static_cast<int>(entry.kind)],
                        op_names[static_cast<int>(entry.op)], baseline, real6 / theirs);
        }
    }
}

// The passes that callgrind counts, and nothing else (it collects inside
// this function only).
[[gnu::noinline]] void run_counted(Kernel kernel, long passes) {
    for (long i = 0; i < passes; ++i) kernel();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Entry> entries = all_entries();
    if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
        const long passes = std::strtol(argv[1] + 8, nullptr, 10);
        for (const Entry& entry : entries) {
            if (name_of(entry) != argv[2]) continue;
            entry.kernel();  // builds its tables, outside the count
            run_counted(entry.kernel, passes);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--kernels") == 0) {
        for (const Entry& entry : entries) std::printf("%s %zu\n", name_of(entry).c_str(), entry.operations);
        return 0;
    }
    // Every table built before timing starts: each kernel builds its own
    // on its first pass.
    for (const Entry& entry : entries) entry.kernel();
    for (const Entry& entry : entries) {
        benchmark::RegisterBenchmark(name_of(entry).c_str(), run_kernel, entry.kernel, entry.operations);
    }
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter, entries.size())) return 1;
    print_ratios(reporter, entries);
    return 0;
}
