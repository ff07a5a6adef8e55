// Real6 arithmetic beside the software floating point a program could use
// instead, and beside the host's double, on the same operands
// (real6_operands.h), one kernel for each kind, operation and
// implementation (real6_kernels.h, the peers in real6_peers.h).
//
// Absolute times drift on a shared machine: the run ends with the ratios
// of Real6 to each baseline measured in the same run, one line each:
//   ratio KIND OP BASELINE VALUE
// where VALUE is Real6's time over the baseline's; BASELINE
// fastest_soft_peer is the largest of the ratios to the software floating
// point peers (float128, cpp_bin_float, compiler_rt). Then each target of
// the table below with its verdict:
//   target KIND OP BASELINE VALUE LIMIT holds|misses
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

// The peers that are software floating point of a fixed width, as Real6
// is; the fastest of them is the baseline of the targets against software.
constexpr const char* soft_peers[] = {"float128", "cpp_bin_float", "compiler_rt"};
constexpr const char* fastest_soft_peer = "fastest_soft_peer";

// Real6's time over a peer's in this run, 0 when either did not run. Both
// kernels run the same number of operations a pass.
double peer_ratio(const MedianReporter& reporter, Kind kind, Op op, const char* peer) {
    const double real6 = reporter.median(name_of(kind, op, Real6Implementation::name));
    const double theirs = reporter.median(name_of(baseline_kind(kind), op, peer));
    return real6 > 0 && theirs > 0 ? real6 / theirs : 0;
}

// The same over a peer or over the fastest software peer.
double ratio_of(const MedianReporter& reporter, Kind kind, Op op, const char* baseline) {
    if (std::strcmp(baseline, fastest_soft_peer) != 0) return peer_ratio(reporter, kind, op, baseline);
    double largest = 0;
    for (const char* peer : soft_peers) {
        const double ratio = peer_ratio(reporter, kind, op, peer);
        if (ratio <= 0) return 0;
        largest = ratio > largest ? ratio : largest;
    }
    return largest;
}

// The targets: the compare's against software judged on bigtable, whose
// 65,536 pairs no branch predictor learns (on the 1024 pairs of
// throughput a peer that compares with branches runs on learnt answers).
struct Target {
    Kind kind;
    Op op;
    const char* baseline;
    double limit;
};

constexpr Target targets[] = {
    {Kind::throughput, Op::add, "double", 8},
    {Kind::latency, Op::add, "double", 6},
    {Kind::throughput, Op::add, fastest_soft_peer, 0.45},
    {Kind::latency, Op::add, fastest_soft_peer, 0.6},
    {Kind::bigtable, Op::add, "double", 15},
    {Kind::throughput, Op::sub, "double", 8},
    {Kind::latency, Op::sub, "double", 6},
    {Kind::throughput, Op::sub, fastest_soft_peer, 0.45},
    {Kind::latency, Op::sub, fastest_soft_peer, 0.6},
    {Kind::bigtable, Op::sub, "double", 15},
    {Kind::throughput, Op::mul, "double", 7.3},
    {Kind::latency, Op::mul, "double", 4.5},
    {Kind::throughput, Op::mul, fastest_soft_peer, 0.45},
    {Kind::latency, Op::mul, fastest_soft_peer, 0.7},
    {Kind::throughput, Op::div, "double", 3.4},
    {Kind::latency, Op::div, "double", 2.2},
    {Kind::throughput, Op::div, fastest_soft_peer, 0.45},
    {Kind::latency, Op::div, fastest_soft_peer, 0.7},
    {Kind::bigtable, Op::compare, "double", 3},
    {Kind::bigtable, Op::compare, fastest_soft_peer, 0.5},
    {Kind::latency, Op::compare, fastest_soft_peer, 1.0},
};

void print_ratios(const MedianReporter& reporter, const std::vector<Entry>& entries) {
    std::printf("\nMedian times in this run: Real6 over each baseline\n");
    for (const Entry& entry : entries) {
        if (std::strcmp(entry.implementation, Real6Implementation::name) != 0) continue;
        const char* const kind = kind_names[static_cast<int>(entry.kind)];
        const char* const op = op_names[static_cast<int>(entry.op)];
        for (const char* baseline : baselines) {
            const double ratio = ratio_of(reporter, entry.kind, entry.op, baseline);
            if (ratio > 0) std::printf("ratio %s %s %s %.3f\n", kind, op, baseline, ratio);
        }
        const double fastest = ratio_of(reporter, entry.kind, entry.op, fastest_soft_peer);
        if (fastest > 0) std::printf("ratio %s %s %s %.3f\n", kind, op, fastest_soft_peer, fastest);
    }
    std::printf("\nTargets: Real6's time over the baseline's at most the limit\n");
    for (const Target& target : targets) {
        const double ratio = ratio_of(reporter, target.kind, target.op, target.baseline);
        if (ratio <= 0) continue;
        std::printf("target %s %s %s %.3f %.3g %s\n", kind_names[static_cast<int>(target.kind)],
                    op_names[static_cast<int>(target.op)], target.baseline, ratio, target.limit,
                    ratio <= target.limit ? "holds" : "misses");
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
