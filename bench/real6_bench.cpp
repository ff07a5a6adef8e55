// Real6 status-form arithmetic beside the host's double and beside MPFR
// at 40-bit precision (round to nearest), on the same operands. Each
// iteration takes the next pair from a table of 1024, so that no result
// can be predicted or folded and the branches see varied data; the
// iterations are independent, so what is measured is throughput. Absolute
// times drift on a shared machine: the run ends with the ratios against
// the baselines, measured in the same run, and the targets they are held to.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <mpfr.h>

#include <console_runtime/real6.h>
#include "median_reporter.h"

using namespace console_runtime;

namespace {

// Keeps the compiler from dropping a result it thinks unused. (Debian's
// benchmark::DoNotOptimize can lose the store of a local under GCC 12.)
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

constexpr std::size_t pair_count = 1024;
constexpr std::size_t pair_mask = pair_count - 1;

struct RealPair {
    Real6 a;
    Real6 b;
};

// Values of either sign between about 2^-16 and 2^16 with random
// fractions: sums of like and unlike signs, gaps from 0 to 32, and no
// overflow, underflow or zero divisor.
std::array<RealPair, pair_count> make_pairs() {
    std::mt19937_64 random(1024);
    auto draw = [&random] {
        Real6 x{};
        std::uint64_t bits = random();
        x.bytes[0] = static_cast<std::uint8_t>(0x81 - 16 + static_cast<int>(random() % 33));
        for (int i = 1; i <= 5; ++i) {
            x.bytes[i] = static_cast<std::uint8_t>(bits);
            bits >>= 8;
        }
        return x;
    };
    std::array<RealPair, pair_count> pairs{};
    for (RealPair& pair : pairs) pair = {draw(), draw()};
    return pairs;
}

const std::array<RealPair, pair_count> real_pairs = make_pairs();

// The same values exactly: 40 significant bits fit a double, and MPFR at
// 40 bits.
double double_of(Real6 x) {
    std::uint64_t fraction = x.bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | x.bytes[i];
    const double magnitude = std::ldexp(static_cast<double>(fraction | std::uint64_t{1} << 39), x.bytes[0] - 168);
    return (x.bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

struct DoublePair {
    double a;
    double b;
};

std::array<DoublePair, pair_count> make_double_pairs() {
    std::array<DoublePair, pair_count> pairs{};
    for (std::size_t i = 0; i < pair_count; ++i) pairs[i] = {double_of(real_pairs[i].a), double_of(real_pairs[i].b)};
    return pairs;
}

const std::array<DoublePair, pair_count> double_pairs = make_double_pairs();

constexpr mpfr_prec_t real6_precision = 40;

struct MpfrPairs {
    mpfr_t a[pair_count];
    mpfr_t b[pair_count];
    MpfrPairs() {
        for (std::size_t i = 0; i < pair_count; ++i) {
            mpfr_init2(a[i], real6_precision);
            mpfr_init2(b[i], real6_precision);
            mpfr_set_d(a[i], double_pairs[i].a, MPFR_RNDN);
            mpfr_set_d(b[i], double_pairs[i].b, MPFR_RNDN);
        }
    }
    ~MpfrPairs() {
        for (std::size_t i = 0; i < pair_count; ++i) {
            mpfr_clear(a[i]);
            mpfr_clear(b[i]);
        }
    }
};

template <RealResult (*operation)(Real6, Real6)>
void run_real6(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const RealPair& pair = real_pairs[next];
        RealResult result = operation(pair.a, pair.b);
        keep(result);
        next = (next + 1) & pair_mask;
    }
}

void run_real6_compare(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const RealPair& pair = real_pairs[next];
        RealOrder order = real_compare(pair.a, pair.b);
        keep(order);
        next = (next + 1) & pair_mask;
    }
}

// What a call costs before any arithmetic: the operands loaded and passed,
// the result returned and stored, through the same loop as the operations.
// It shows how much of each ratio below is the call itself.
#ifdef __clang__
#define OPAQUE_TO_THE_CALLER [[gnu::noinline]]
#else
#define OPAQUE_TO_THE_CALLER [[gnu::noipa]]  // GCC would otherwise see through it
#endif
OPAQUE_TO_THE_CALLER RealResult pass_through(Real6 a, Real6) { return {a, false}; }

enum class Arithmetic { add, sub, mul, div };

template <Arithmetic arithmetic>
void run_double(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const DoublePair& pair = double_pairs[next];
        double result = 0;
        if constexpr (arithmetic == Arithmetic::add) result = pair.a + pair.b;
        if constexpr (arithmetic == Arithmetic::sub) result = pair.a - pair.b;
        if constexpr (arithmetic == Arithmetic::mul) result = pair.a * pair.b;
        if constexpr (arithmetic == Arithmetic::div) result = pair.a / pair.b;
        keep(result);
        next = (next + 1) & pair_mask;
    }
}

// The same three-way answer as real_compare gives.
void run_double_compare(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const DoublePair& pair = double_pairs[next];
        int order = static_cast<int>(pair.a > pair.b) - static_cast<int>(pair.a < pair.b);
        keep(order);
        next = (next + 1) & pair_mask;
    }
}

using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

void run_mpfr(benchmark::State& state, MpfrOperation operation) {
    static MpfrPairs pairs;
    mpfr_t result;
    mpfr_init2(result, real6_precision);
    std::size_t next = 0;
    for (auto _ : state) {
        operation(result, pairs.a[next], pairs.b[next], MPFR_RNDN);
        keep(result);
        next = (next + 1) & pair_mask;
    }
    mpfr_clear(result);
}

void run_mpfr_compare(benchmark::State& state) {
    static MpfrPairs pairs;
    std::size_t next = 0;
    for (auto _ : state) {
        int order = mpfr_cmp(pairs.a[next], pairs.b[next]);
        keep(order);
        next = (next + 1) & pair_mask;
    }
}

// Names are "operation/implementation"; "call/real6" is the floor.
void print_ratios(const MedianReporter& reporter) {
    // How many times longer `slower` takes than `faster`, and the bounds
    // it is held to: at least `least` and at most `most` (0: none).
    struct Ratio {
        const char* slower;
        const char* faster;
        double least;
        double most;
    };
    const Ratio ratios[] = {
        {"add/mpfr", "add/real6", 5, 0},           {"add/real6", "add/double", 0, 5},
        {"sub/mpfr", "sub/real6", 5, 0},           {"sub/real6", "sub/double", 0, 5},
        {"mul/mpfr", "mul/real6", 5, 0},           {"mul/real6", "mul/double", 0, 5},
        {"div/mpfr", "div/real6", 3, 0},           {"div/real6", "div/double", 0, 0},
        {"compare/real6", "compare/double", 0, 2}, {"compare/mpfr", "compare/real6", 0, 0},
        {"call/real6", "add/double", 0, 0},
    };
    std::printf("\nMedian times in this run, as ratios\n");
    for (const Ratio& ratio : ratios) {
        const double slower = reporter.median(ratio.slower);
        const double faster = reporter.median(ratio.faster);
        if (slower <= 0 || faster <= 0) continue;
        const double value = slower / faster;
        std::printf("  %-14s / %-14s %6.2f", ratio.slower, ratio.faster, value);
        if (ratio.least > 0)
            std::printf("   target at least %.0f: %s", ratio.least, value >= ratio.least ? "met" : "MISSED");
        if (ratio.most > 0)
            std::printf("   target at most %.0f: %s", ratio.most, value <= ratio.most ? "met" : "MISSED");
        std::printf("\n");
    }
}

void register_all() {
    benchmark::RegisterBenchmark("add/real6", run_real6<real_add_status>);
    benchmark::RegisterBenchmark("add/double", run_double<Arithmetic::add>);
    benchmark::RegisterBenchmark("add/mpfr", run_mpfr, mpfr_add);
    benchmark::RegisterBenchmark("sub/real6", run_real6<real_sub_status>);
    benchmark::RegisterBenchmark("sub/double", run_double<Arithmetic::sub>);
    benchmark::RegisterBenchmark("sub/mpfr", run_mpfr, mpfr_sub);
    benchmark::RegisterBenchmark("mul/real6", run_real6<real_mul_status>);
    benchmark::RegisterBenchmark("mul/double", run_double<Arithmetic::mul>);
    benchmark::RegisterBenchmark("mul/mpfr", run_mpfr, mpfr_mul);
    benchmark::RegisterBenchmark("div/real6", run_real6<real_div_status>);
    benchmark::RegisterBenchmark("div/double", run_double<Arithmetic::div>);
    benchmark::RegisterBenchmark("div/mpfr", run_mpfr, mpfr_div);
    benchmark::RegisterBenchmark("compare/real6", run_real6_compare);
    benchmark::RegisterBenchmark("compare/double", run_double_compare);
    benchmark::RegisterBenchmark("compare/mpfr", run_mpfr_compare);
    benchmark::RegisterBenchmark("call/real6", run_real6<pass_through>);
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    print_ratios(reporter);
    return 0;
}
