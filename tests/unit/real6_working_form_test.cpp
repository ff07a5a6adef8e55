// The working form against the arithmetic's rules followed step for step
// on plain integers (support/real6_integer.h), byte for byte: load and
// store, every operation over tens of millions of drawn pairs, and, as a
// long run, a grid of every exponent pair with edge fractions and both
// signs.
//
// REAL6_VALUE_PAIRS=N sets the number of drawn pairs (default 20 million);
// REAL6_EXHAUSTIVE_GRID=1 adds the grid (about 21 million pairs, each
// through every operation).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include <console_runtime/real6.h>
#include "long_run.h"
#include "pair_tally.h"
#include "real6_hex.h"
#include "real6_integer.h"
#include "real6_operations.h"
#include "real6_reference.h"

using namespace console_runtime;

namespace {

std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text != nullptr && *text != '\0') return std::strtoull(text, nullptr, 10);
    return fallback;
}

constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 39) - 1;

bool same(RealResult got, RealResult want) {
    if (got.overflow || want.overflow) return got.overflow == want.overflow;
    for (int i = 0; i < 6; ++i) {
        if (got.value.bytes[i] != want.value.bytes[i]) return false;
    }
    return true;
}

// The paths of the arithmetic that the draws must reach, counted so that a
// test can show that they do, named by their place in reached_goals.
enum Reached : std::size_t {
    reached_stray_zero,
    reached_gap_36_to_45,
    reached_cancellation,
    reached_overflow,
    reached_underflow,
    reached_product_tie,
};
constexpr PathGoal reached_goals[] = {
    {"with a stray zero", 100}, {"gaps of 36 to 45", 100}, {"cancelled to zero", 1000},
    {"overflows", 100},         {"underflows", 100},       {"products exactly halfway", 1000},
};

// The exact product lies halfway between two 40-bit values: its bits below
// the top 40 (39 or 40 of them) are a 1 and zeros.
bool product_is_tie(Real6 a, Real6 b) {
    using namespace console_runtime::detail;
    const Wide product = wide_product(integer_real6::significand(a), integer_real6::significand(b));
    const int dropped = 39 + static_cast<int>(wide_low_bits(wide_shift_right(product, 79)));  // 2^78 <= product < 2^80
    const std::uint64_t below = wide_low_bits(product) & ((std::uint64_t{1} << dropped) - 1);
    return below == std::uint64_t{1} << (dropped - 1);
}

class Comparison {
public:
    void check(Real6 a, Real6 b) {
        note(a, b);
        for (const ArithmeticOperation& operation : arithmetic_operations) {
            if (operation.divides && real_is_zero(b)) continue;
            expect(operation.name, a, b, operation.status_form(a, b), operation.integer_model(a, b));
        }
        const RealOrder order = real_compare(a, b);
        const RealOrder want = integer_real6::compare(a, b);
        if (order != want) {
            tally.report("cmp", a, b, std::to_string(static_cast<int>(order)), std::to_string(static_cast<int>(want)));
        }
    }

    PairTally tally{reached_goals};

private:
    void note(Real6 a, Real6 b) {
        const bool a_zero = real_is_zero(a);
        const bool b_zero = real_is_zero(b);
        if ((a_zero && to_hex(a) != to_hex(real_zero)) || (b_zero && to_hex(b) != to_hex(real_zero))) {
            tally.reach(reached_stray_zero);
        }
        if (a_zero || b_zero) return;
        const int gap = std::abs(a.bytes[0] - b.bytes[0]);
        if (gap >= 36 && gap <= 45) tally.reach(reached_gap_36_to_45);
        const RealResult sum = integer_real6::add(a, b);
        if (!sum.overflow && real_is_zero(sum.value)) tally.reach(reached_cancellation);
        const RealResult product = integer_real6::mul(a, b);
        if (sum.overflow || product.overflow) tally.reach(reached_overflow);
        if (!product.overflow && real_is_zero(product.value)) tally.reach(reached_underflow);
        if (product_is_tie(a, b)) tally.reach(reached_product_tie);
    }

    void expect(const char* what, Real6 a, Real6 b, RealResult got, RealResult want) {
        if (!same(got, want)) tally.report(what, a, b, describe_result(got), describe_result(want));
    }
};

// A zero with other bytes set, as a data file that holds six-byte reals may.
Real6 stray_zero(std::mt19937_64& random) {
    Real6 x = make_real((random() & 1) != 0, 0, random() & fraction_mask);
    if (random() % 4 == 0) x = make_real(true, 0, 0);  // the sign bit alone
    return x;
}

// Operand pairs of the exact model's draw, and on top: gaps of 36 to 45,
// where the dropped bits and the shortcut meet; a stray-byte zero on one
// side or both; a result fed back as the next operand.
OperandPair draw_pair(std::mt19937_64& random) {
    switch (random() % 8) {
    case 0: {
        const auto gap = static_cast<std::uint32_t>(36 + random() % 10);
        const auto larger = static_cast<std::uint32_t>(gap + 1 + random() % (255 - gap));
        const std::uint64_t low_bits = random() % 3 == 0 ? 0 : random() >> (24 + random() % 40);
        return {make_real((random() & 1) != 0, larger, random() & fraction_mask),
                make_real((random() & 1) != 0, larger - gap, low_bits & fraction_mask)};
    }
    case 1: {
        OperandPair pair = draw_operands(random);
        if (random() % 2 == 0) pair.a = stray_zero(random);
        if (random() % 2 == 0) pair.b = stray_zero(random);
        return pair;
    }
    default: return draw_operands(random);
    }
}

TEST(RealValue, LoadAndStoreKeepEveryByte) {
    std::mt19937_64 random(48);
    for (int i = 0; i < 1000000; ++i) {
        Real6 x = make_real((random() & 1) != 0, static_cast<std::uint32_t>(random() % 256), random() & fraction_mask);
        if (i % 5 == 0) x = stray_zero(random);
        ASSERT_EQ(to_hex(real_store(real_load(x))), to_hex(x));
    }
}

// A chain kept in the working form gives the bytes that storing and
// loading after every step gives: nothing rides along in a register.
TEST(RealValue, ChainsMatchStepByStepStores) {
    std::mt19937_64 random(7);
    for (int chain = 0; chain < 20000; ++chain) {
        RealValue value = real_load(draw_pair(random).a);
        Real6 stored = real_store(value);
        for (int step = 0; step < 16; ++step) {
            const Real6 operand = draw_pair(random).b;
            const RealValue b = real_load(operand);
            const ArithmeticOperation& operation = arithmetic_operations[random() % std::size(arithmetic_operations)];
            if (operation.divides && real_is_zero(operand)) continue;
            const RealValueResult next = operation.working_status_form(value, b);
            const RealResult want = operation.integer_model(stored, operand);
            if (next.overflow || want.overflow) {
                ASSERT_EQ(next.overflow, want.overflow);
                break;
            }
            ASSERT_EQ(to_hex(real_store(next.value)), to_hex(want.value)) << "chain " << chain << " step " << step;
            value = next.value;
            stored = want.value;
        }
    }
}

TEST(RealValue, AgreesWithTheIntegerArithmeticOnDrawnPairs) {
    const std::uint64_t count = setting("REAL6_VALUE_PAIRS", 20000000);
    std::mt19937_64 random(20261222);
    Comparison comparison;
    LongRun progress("drawn pairs against the integer arithmetic", count);
    for (std::uint64_t i = 0; i < count; progress.done(++i)) {
        const OperandPair pair = draw_pair(random);
        comparison.check(pair.a, pair.b);
    }
    EXPECT_EQ(comparison.tally.mismatches, 0u) << "of " << count << " pairs";
    comparison.tally.expect_paths_reached(count, 1000000);
}

// Every exponent byte against every other (0 included, where the
// fraction bytes make stray zeros), each with nine edge fractions and
// every combination of signs.
TEST(RealValue, AgreesWithTheIntegerArithmeticOnTheExhaustiveGrid) {
    if (setting("REAL6_EXHAUSTIVE_GRID", 0) == 0) GTEST_SKIP() << "a long run: set REAL6_EXHAUSTIVE_GRID=1";
    constexpr std::uint64_t fractions[] = {
        0, 1, 0x80, 0xFF, std::uint64_t{1} << 38, fraction_mask, fraction_mask - 0x7F, 0x2AAAAAAAAA, 0x5555555555,
    };
    Comparison comparison;
    std::uint64_t count = 0;
    LongRun progress("pairs of the grid", std::size_t{256} * 256 * std::size(fractions) * std::size(fractions) * 4);
    for (std::uint32_t a_exponent = 0; a_exponent < 256; ++a_exponent) {
        for (std::uint32_t b_exponent = 0; b_exponent < 256; ++b_exponent) {
            for (std::uint64_t a_fraction : fractions) {
                for (std::uint64_t b_fraction : fractions) {
                    for (int signs = 0; signs < 4; ++signs) {
                        comparison.check(make_real((signs & 1) != 0, a_exponent, a_fraction),
                                         make_real((signs & 2) != 0, b_exponent, b_fraction));
                        progress.done(++count);
                    }
                }
            }
        }
    }
    EXPECT_EQ(comparison.tally.mismatches, 0u) << "of " << count << " pairs";
    std::printf("%llu grid pairs compared\n", static_cast<unsigned long long>(count));
}

}  // namespace
