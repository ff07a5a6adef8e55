// Real6 arithmetic: the defining cases as a table of bytes, the checking
// forms' run-time errors, and a comparison with the exact model in
// support/real6_reference over operands drawn from where faults hide.
//
// REAL6_REFERENCE_CASES=5000000 makes the model comparison a long run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include <console_runtime/detail/significand_arithmetic.h>
#include <console_runtime/detail/wide_integer.h>
#include <console_runtime/real6.h>
#include "long_run.h"
#include "pair_tally.h"
#include "real6_hex.h"
#include "real6_operations.h"
#include "real6_reference.h"
#include "scripted_channel.h"

using namespace console_runtime;

namespace {

// Compares all six bytes by way of their hex text, so two zeros with different bytes behind the
// exponent count as different here, although real_compare calls them equal.
bool same_bytes(Real6 x, Real6 y) { return to_hex(x) == to_hex(y); }

// These two serve as markers and are recognised by address, not by text: a table row must name the
// constant itself, since a literal with the same wording need not share its address.
constexpr const char* overflow = "overflow";
constexpr const char* division_by_zero = "division by zero";

// One operation on two operands written as six hex bytes, the exponent byte first. The same rows
// drive the status forms, the checking forms and the exact model, so a new row is tested in all
// the places that apply to it.
struct ArithmeticCase {
    Operation operation;
    const char* a;
    const char* b;
    const char* result;  // six bytes, `overflow` or `division by zero`
    const char* why;
};

using enum Operation;

// How to read a row: the first byte is the exponent, with 81 for values from 1 up to 2, and 0
// means zero. The other bytes hold the fraction from its lowest byte up, behind a leading 1 that
// is not stored, and the top bit of the last byte is the sign. So 82 .. 40 is 2 * 1.5 = 3, and 82
// .. C0 is -3. The last place of 1 is 2^-39, which makes 2^-40, exponent byte 59, exactly half a
// unit.
constexpr ArithmeticCase arithmetic_cases[] = {
    {add, "81 00 00 00 00 00", "82 00 00 00 00 00", "82 00 00 00 00 40", "1 + 2 = 3"},
    {sub, "81 00 00 00 00 00", "82 00 00 00 00 00", "81 00 00 00 00 80", "1 - 2 = -1"},
    {sub, "00 00 00 00 00 00", "81 00 00 00 00 00", "81 00 00 00 00 80", "0 - b is b with its sign inverted"},
    {sub, "82 00 00 00 00 40", "82 00 00 00 00 40", "00 00 00 00 00 00", "3 - 3 is zero, all bytes 0"},
    {add, "81 00 00 00 00 00", "81 00 00 00 00 80", "00 00 00 00 00 00", "1 + -1 is zero, all bytes 0"},
    {add, "81 00 00 00 00 00", "59 00 00 00 00 00", "81 01 00 00 00 00", "1 + 2^-40: the tie goes away from zero"},
    {sub, "81 00 00 00 00 80", "59 00 00 00 00 00", "81 01 00 00 00 80", "-1 - 2^-40: the tie goes away from zero"},
    {sub, "81 00 00 00 00 00", "58 00 00 00 00 40", "81 00 00 00 00 00",
     "a gap of 41 leaves 1 unchanged, not the nearer 80 FF FF FF FF 7F"},
    {sub, "81 00 00 00 00 00", "77 02 01 00 00 00", "80 00 00 00 C0 7F",
     "dropped bits of the aligned operand, not the nearer ... BF 7F"},
    {sub, "01 00 00 00 00 40", "01 00 00 00 00 00", "00 00 00 00 00 00",
     "normalising the difference takes the exponent to 0"},
    {add, "FF FF FF FF FF 7F", "D7 00 00 00 00 00", overflow, "largest + half a unit in its last place"},
    {add, "FF FF FF FF FF 7F", "D6 FF FF FF FF 7F", "FF FF FF FF FF 7F", "largest + just under half a unit"},
    {add, "FF FF FF FF FF 7F", "FF FF FF FF FF 7F", overflow, "the carry into a 49th bit at the top exponent"},
    {sub, "FF FF FF FF FF FF", "FF FF FF FF FF 7F", overflow, "a difference of unlike signs overflows like a sum"},
    {add, "81 00 00 00 00 00", "00 12 34 56 78 9A", "81 00 00 00 00 00",
     "a zero b, whatever its other bytes, leaves a as it stands"},
    {add, "00 12 34 56 78 9A", "82 00 00 00 00 40", "82 00 00 00 00 40", "a zero a leaves b as it stands"},
    {sub, "00 12 34 56 78 9A", "82 00 00 00 00 40", "82 00 00 00 00 C0", "a zero a gives b with its sign inverted"},
    {mul, "FF FF FF FF FF 7F", "82 00 00 00 00 00", overflow, "largest * 2"},
    {mul, "01 00 00 00 00 00", "80 00 00 00 00 00", "00 00 00 00 00 00", "smallest * 0.5 underflows to zero, no error"},
    {mul, "80 00 00 00 00 00", "00 00 00 00 00 00", "00 00 00 00 00 00", "0.5 * 0"},
    {mul, "82 00 00 00 00 40", "7F AB AA AA AA 2A", "81 00 00 00 00 00", "3 * the quotient 1/3 rounds to 1"},
    {mul, "82 00 00 00 00 C0", "82 00 00 00 00 40", "84 00 00 00 00 90", "-3 * 3 = -9"},
    {mul, "80 FF FF FF FF 7F", "80 FF FF FF FF 7F", "80 FE FF FF FF 7F",
     "(1 - 2^-40)^2: a product below 2^79 is shifted before rounding"},
    {div, "81 00 00 00 00 00", "82 00 00 00 00 40", "7F AB AA AA AA 2A", "1/3 rounded to nearest"},
    {div, "01 00 00 00 00 00", "82 00 00 00 00 00", "00 00 00 00 00 00", "smallest / 2 underflows to zero, no error"},
    {div, "FF FF FF FF FF 7F", "80 00 00 00 00 00", overflow, "largest / 0.5"},
    {div, "81 00 00 00 00 00", "FF FF FF FF FF 7F", "02 01 00 00 00 00", "1 / largest"},
    {div, "84 00 00 00 00 A0", "82 00 00 00 00 00", "83 00 00 00 00 A0", "-10 / 2 = -5"},
    {div, "81 00 00 00 00 00", "00 00 00 00 00 00", division_by_zero, "1 / 0"},
    {div, "00 00 00 00 00 00", "00 00 00 00 00 00", division_by_zero, "0 / 0: the divisor is tested first"},
};

// A comparison of pointers with the two marker constants, which holds because the rows use those
// same constants.
bool fails(const ArithmeticCase& c) { return c.result == overflow || c.result == division_by_zero; }

TEST(RealArithmetic, Table) {
    for (const ArithmeticCase& c : arithmetic_cases) {
        SCOPED_TRACE(std::string(operation_of(c.operation).name) + " " + c.a + ", " + c.b + ": " + c.why);
        const Real6 a = from_hex(c.a);
        const Real6 b = from_hex(c.b);
        if (c.result == division_by_zero) continue;  // the status form is never given a zero divisor
        // The status form returns overflow as a flag, so an overflowing row can be examined in
        // this process without ending it.
        const RealResult status = operation_of(c.operation).status_form(a, b);
        if (c.result == overflow) {
            // After an overflow only the flag is checked; the row has no bytes to compare the
            // value with.
            EXPECT_TRUE(status.overflow);
            continue;
        }
        EXPECT_FALSE(status.overflow);
        EXPECT_EQ(to_hex(status.value), c.result);
        // Reached only by rows that neither overflow nor divide by zero. For the others the
        // checking form would end the whole test program, so those are left to the death test
        // below.
        EXPECT_EQ(to_hex(operation_of(c.operation).checking_form(a, b)), c.result);
    }
}

TEST(RealArithmeticDeathTest, CheckingFormsEndTheRunWithTheirErrorNumber) {
    for (const ArithmeticCase& c : arithmetic_cases) {
        if (!fails(c)) continue;
        SCOPED_TRACE(std::string(operation_of(c.operation).name) + " " + c.a + ", " + c.b + ": " + c.why);
        // A failing row has one of two markers, so whatever is not an overflow here is a division
        // by zero.
        const int number = c.result == overflow ? error_real_overflow : error_division_by_zero;
        // The checking form ends the process it runs in. EXPECT_EXIT gives it a child process and
        // compares that child's exit code with the run-time error number.
        EXPECT_EXIT(
            {
                scripted_output(false);
                operation_of(c.operation).checking_form(from_hex(c.a), from_hex(c.b));
            },
            testing::ExitedWithCode(number), "");
    }
}

// The model is only worth comparing with if it reproduces the defining
// cases from its own description of each result.
TEST(ReferenceModel, ReproducesTheTable) {
    for (const ArithmeticCase& c : arithmetic_cases) {
        if (c.result == division_by_zero) continue;
        SCOPED_TRACE(std::string(operation_of(c.operation).name) + " " + c.a + ", " + c.b + ": " + c.why);
        const ReferenceResult model = operation_of(c.operation).exact_model(from_hex(c.a), from_hex(c.b));
        // The flag is compared for both kinds of row, so a model that reports an overflow where
        // the table has a value fails as well; the bytes are compared only where the table gives
        // some.
        EXPECT_EQ(model.overflow, c.result == overflow);
        if (c.result != overflow) {
            EXPECT_EQ(to_hex(model.value), c.result);
        }
    }
}

// Two operands and the order of a against b. Each row is also tested with its operands exchanged,
// so the mirrored case needs no row of its own.
struct CompareCase {
    const char* a;
    const char* b;
    RealOrder order;
    const char* why;
};

constexpr CompareCase compare_cases[] = {
    {"82 00 00 00 00 80", "81 00 00 00 00 80", RealOrder::less, "-2 < -1"},
    {"81 00 00 00 00 80", "00 00 00 00 00 00", RealOrder::less, "-1 < 0"},
    {"00 00 00 00 00 00", "81 00 00 00 00 00", RealOrder::less, "0 < 1"},
    {"00 00 00 00 00 00", "00 00 00 00 00 00", RealOrder::equal, "0 = 0"},
    {"82 00 00 00 00 40", "82 00 00 00 00 00", RealOrder::greater, "3 > 2: equal exponents, the larger fraction"},
    {"82 00 00 00 00 C0", "82 00 00 00 00 80", RealOrder::less, "-3 < -2: the larger fraction is the lesser"},
    {"01 00 00 00 00 00", "00 00 00 00 00 00", RealOrder::greater, "smallest > 0"},
    {"01 00 00 00 00 80", "00 00 00 00 00 00", RealOrder::less, "-smallest < 0"},
    {"FF FF FF FF FF 7F", "FE FF FF FF FF 7F", RealOrder::greater, "the exponent before the fraction"},
    {"00 12 34 56 78 1A", "00 00 00 00 00 00", RealOrder::equal, "exponent bytes 0 are both zero, whatever follows"},
    {"00 00 00 00 00 80", "00 00 00 00 00 00", RealOrder::equal,
     "a sign bit on a zero does not make it less than zero"},
    {"00 00 00 00 00 80", "01 00 00 00 00 80", RealOrder::greater,
     "a zero with a sign bit is above every negative value"},
    {"7F AB AA AA AA 2A", "7F AB AA AA AA 2A", RealOrder::equal, "equal bytes"},
};

// Negating the enumerator's number exchanges less and greater and keeps equal. This depends on
// equal being 0 and the other two being opposite numbers; a change of those values in RealOrder
// breaks it.
RealOrder reversed(RealOrder order) { return static_cast<RealOrder>(-static_cast<int>(order)); }

TEST(RealCompare, Table) {
    for (const CompareCase& c : compare_cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b + ": " + c.why);
        EXPECT_EQ(real_compare(from_hex(c.a), from_hex(c.b)), c.order);
        // The exchanged call catches a comparison that treats its operands differently, for
        // example one that looks at the sign of a alone.
        EXPECT_EQ(real_compare(from_hex(c.b), from_hex(c.a)), reversed(c.order));
    }
}

TEST(RealFromInteger, Table) {
    struct IntegerCase {
        std::int32_t n;
        const char* value;
    };
    // 10 is 8 * 1.25: exponent byte 81 + 3 = 84, and the quarter is bit 5 of the last byte, 20.
    // The least integer is written as -2147483647 - 1 because 2147483648 by itself does not fit a
    // 32-bit int.
    constexpr IntegerCase cases[] = {
        {0, "00 00 00 00 00 00"},  {1, "81 00 00 00 00 00"},          {-1, "81 00 00 00 00 80"},
        {10, "84 00 00 00 00 20"}, {2147483647, "9F 00 FE FF FF 7F"}, {-2147483647 - 1, "A0 00 00 00 00 80"},
    };
    for (const IntegerCase& c : cases) EXPECT_EQ(to_hex(real_from_integer(c.n)), c.value) << c.n;
}

// A Real6 has 40 significant bits, the unstored leading 1 among them, and a 32-bit integer needs
// at most 32, so no conversion may round. The fixed seed draws the same integers on each run.
TEST(RealFromInteger, IsExactForEveryBitLength) {
    std::mt19937_64 random(6);
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t n = draw_integer(random);
        ASSERT_EQ(to_hex(real_from_integer(n)), to_hex(reference_from_integer(n))) << n;
    }
}

TEST(SignificandProduct, BothFormsGiveTheExactLeadingBits) {
    using namespace detail;
    std::mt19937_64 random(80);
    // An ASSERT inside the lambda returns from the lambda only, so the loops below go on to their
    // next pair after a failure.
    auto check = [](std::uint64_t a, std::uint64_t b) {
        const std::uint64_t portable = product_leading_bits_portable(a, b);
#ifdef __SIZEOF_INT128__
        // Where the compiler has a 128-bit integer both forms exist and must agree; elsewhere the
        // portable form is checked against the exact product alone.
        ASSERT_EQ(portable, product_leading_bits_wide(a, b)) << a << " * " << b;
#endif
        // The right shift of the exact product discards the low product_dropped_bits bits without
        // rounding, so a form that rounded would fail here.
        const mpz_class exact = (to_mpz(a) * to_mpz(b)) >> product_dropped_bits;
        ASSERT_EQ(to_mpz(portable), exact) << a << " * " << b;
    };
    // Bit 39 is the leading bit of a 40-bit significand. The edges lie at both ends of that range
    // and around bit 20, the middle of the significand, with the low 20 bits all ones or the bit
    // just above them set. The last edge, 0xFFFFF, has no leading bit at all.
    constexpr std::uint64_t significand_top = std::uint64_t{1} << 39;
    constexpr std::uint64_t edges[] = {significand_top,
                                       significand_top + 1,
                                       significand_top | 0xFFFFF,
                                       significand_top | 0x100000,
                                       (significand_top << 1) - 1,
                                       0xFFFFF};
    for (std::uint64_t a : edges) {
        for (std::uint64_t b : edges) check(a, b);
    }
    for (int i = 0; i < 100000; ++i) {
        // Shifting a 64-bit draw by 24 leaves 40 bits, and setting bit 39 makes each one a full
        // significand with its leading 1.
        check((random() >> 24) | significand_top, (random() >> 24) | significand_top);  // two significands
    }
}

// The portable wide integer, which hosts without a 128-bit integer use,
// against exact integers and, where the compiler has one, the native form.
mpz_class exact_of(detail::PortableWide w) { return to_mpz(w.high) << 64 | to_mpz(w.low); }

TEST(WideInteger, PortableFormsAreExact) {
    using namespace detail;
    // The exact integers grow without limit while the wide type keeps 128 bits, so results that
    // may overflow are reduced by this modulus before they are compared.
    const mpz_class modulus = mpz_class(1) << 128;
    // Compares the two halves one by one. Wide is the native integer where there is one and a
    // structure with high and low elsewhere, hence the two ways to take it apart.
    auto same = [](PortableWide portable, [[maybe_unused]] Wide wide) {
#ifdef __SIZEOF_INT128__
        return portable.high == static_cast<std::uint64_t>(wide >> 64) && portable.low == wide_low_bits(wide);
#else
        return portable.high == wide.high && portable.low == wide.low;
#endif
    };
    auto check = [&](std::uint64_t a, std::uint64_t b) {
        const PortableWide product = portable_product(a, b);
        const mpz_class exact = to_mpz(a) * to_mpz(b);
        ASSERT_EQ(exact_of(product), exact) << a << " * " << b;
        ASSERT_TRUE(same(product, wide_product(a, b))) << a << " * " << b;
        // Zero needs its own case: mpz_sizeinbase gives 1 for it, while the bit width expected
        // here is 0.
        ASSERT_EQ(portable_bit_width(product), exact == 0 ? 0 : static_cast<int>(mpz_sizeinbase(exact.get_mpz_t(), 2)))
            << a << " * " << b;
        // A product of up to 128 bits times another 64-bit factor can pass 2^128, and the bits
        // above that must be dropped, not saturated.
        ASSERT_EQ(exact_of(portable_times(product, a)), exact * to_mpz(a) % modulus) << a << " * " << b;
        ASSERT_TRUE(same(portable_times(product, a), wide_times(wide_product(a, b), a))) << a << " * " << b;
        // The counts surround the borders of the 32-bit and 64-bit halves. A count of 64 moves one
        // word wholly into the other, and 0 and 64 are where a plain shift of one word by 64 or by
        // 64 - count would be undefined in C++. The largest count tried is 127.
        for (const unsigned shift : {0U, 1U, 31U, 32U, 63U, 64U, 65U, 100U, 127U}) {
            ASSERT_EQ(exact_of(portable_shift_left(product, shift)), (exact << shift) % modulus) << shift;
            ASSERT_EQ(exact_of(portable_shift_right(product, shift)), exact >> shift) << shift;
            ASSERT_TRUE(same(portable_shift_left(product, shift), wide_shift_left(wide_product(a, b), shift)));
            ASSERT_TRUE(same(portable_shift_right(product, shift), wide_shift_right(wide_product(a, b), shift)));
        }
        // A divisor of b or more keeps the quotient below 2^64.
        for (const std::uint64_t divisor : {b, b | 1, b | (b >> 1), ~std::uint64_t{0}}) {
            // Zero comes up only when b is 0. The other divisors still run then, with a dividend
            // of 0. For b itself the quotient is a, which shows why it fits 64 bits.
            if (divisor == 0) continue;
            const std::uint64_t quotient = portable_quotient(product, divisor);
            ASSERT_EQ(to_mpz(quotient), exact / to_mpz(divisor)) << a << " * " << b << " / " << divisor;
            ASSERT_EQ(quotient, wide_quotient(wide_product(a, b), divisor)) << a << " * " << b << " / " << divisor;
        }
    };
    constexpr std::uint64_t all_ones = ~std::uint64_t{0};
    // The edges are paired with one another in both orders. They include zero, both sides of 2^32,
    // the top bit alone and all ones, where carries between the partial products are most likely
    // to be lost.
    constexpr std::uint64_t edges[] = {
        0, 1, 10000, 0xFFFF'FFFF, 0x1'0000'0000, std::uint64_t{1} << 63, all_ones - 1, all_ones};
    for (std::uint64_t a : edges) {
        for (std::uint64_t b : edges) check(a, b);
    }
    std::mt19937_64 random(128);
    for (int i = 0; i < 20000; ++i) {
        // Random bit lengths, so that short and long operands both come up.
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        check(a, b);
    }
}

// ---- Comparison with the exact model ----

std::uint64_t reference_case_count() {
    const char* setting = std::getenv("REAL6_REFERENCE_CASES");
    // An empty setting counts as none and gives the default count below, instead of being read as
    // the number 0.
    if (setting != nullptr && *setting != '\0') return std::strtoull(setting, nullptr, 10);
    return 100000;
}

// The places that a draw of operands must reach for the comparison to
// mean anything, named by their place in reached_goals.
enum Reached : std::size_t {
    // These names are indexes: each must stand in the same position as its row in reached_goals,
    // so a new one goes into both lists at the same place.
    reached_tie,
    reached_overflow,
    reached_underflow,
    reached_shortcut,
    reached_exact_difference
};
constexpr PathGoal reached_goals[] = {
    {"ties", 100}, {"overflows", 100}, {"underflows", 100}, {"gaps of 41 or more", 1000}, {"exact differences", 100},
};

// Collects the outcome of many comparisons instead of failing at the first. Mismatches and reached
// goals go into the tally, and the test turns them into expectations once the loop is done.
class ReferenceComparison {
public:
    void expect_same(const char* what, Real6 a, Real6 b, RealResult got, RealResult want) {
        // When both sides overflow they agree whatever their values hold; otherwise the flags and
        // all six bytes must match.
        if (got.overflow == want.overflow && (got.overflow || same_bytes(got.value, want.value))) return;
        tally.report(what, a, b, describe_result(got), describe_result(want));
    }

    void expect_model(const char* what, Real6 a, Real6 b, RealResult got, const ReferenceResult& want) {
        // The goals are counted from the model's flags, not from the result under test, so a fault
        // in the arithmetic cannot make the draw look better spread than it was. One pair can
        // count towards a goal several times, once for each operation.
        if (want.tie) tally.reach(reached_tie);
        if (want.overflow) tally.reach(reached_overflow);
        if (want.underflow) tally.reach(reached_underflow);
        expect_same(what, a, b, got, {want.value, want.overflow});
    }

    // Public because the test itself reports comparison mismatches and reaches the goals that the
    // model has no flag for.
    PairTally tally{reached_goals};
};

TEST(RealArithmetic, AgreesWithTheExactModel) {
    const std::uint64_t count = reference_case_count();
    // A fixed seed makes a failure repeatable, and a longer run begins with the same pairs as a
    // shorter one.
    std::mt19937_64 random(20240603);
    ReferenceComparison comparison;
    LongRun progress("operand pairs against the exact model", count);
    for (std::uint64_t i = 0; i < count; progress.done(++i)) {
        const auto [a, b] = draw_operands(random);

        const RealResult sum = real_add_status(a, b);
        comparison.expect_model("add", a, b, sum, reference_add(a, b));
        // The exchanged sum is compared with the first sum and not with the model, so a dependence
        // on operand order is reported under its own name.
        comparison.expect_same("add commuted", a, b, real_add_status(b, a), sum);
        comparison.expect_model("sub", a, b, real_sub_status(a, b), reference_sub(a, b));

        const RealResult product = real_mul_status(a, b);
        comparison.expect_model("mul", a, b, product, reference_mul(a, b));
        comparison.expect_same("mul commuted", a, b, real_mul_status(b, a), product);

        // A zero divisor is the caller's case to exclude: the checking form tests for it, while
        // the status form expects a divisor other than zero.
        if (!real_is_zero(b)) comparison.expect_model("div", a, b, real_div_status(a, b), reference_div(a, b));

        const RealOrder order = real_compare(a, b);
        const RealOrder model_order = reference_compare(a, b);
        if (order != model_order) {
            // An order is not a RealResult, so this mismatch bypasses expect_same and is reported
            // with the enumerators as numbers.
            comparison.tally.report("cmp", a, b, std::to_string(static_cast<int>(order)),
                                    std::to_string(static_cast<int>(model_order)));
        }

        // Unlike signs with no bits cut from the aligned operand: then the
        // steps give the exactly rounded difference.
        if (!real_is_zero(a) && !real_is_zero(b) && real_is_negative(a) != real_is_negative(b)) {
            // Alignment shifts the operand with the smaller exponent to the right. If that cuts
            // bits off, the result may differ from the nearest value, as the table's row ending in
            // C0 7F shows, so the exact rounding is asked for only in the other branch.
            if (difference_drops_bits(a, b)) {
                // The exponent gap is taken both ways because either operand may be the larger.
                // For 1 and a value with exponent byte 58 it is 129 - 88 = 41, where the smaller
                // operand no longer changes the result.
                if (a.bytes[0] - b.bytes[0] >= 41 || b.bytes[0] - a.bytes[0] >= 41)
                    comparison.tally.reach(reached_shortcut);
            } else {
                comparison.tally.reach(reached_exact_difference);
                // A second opinion that does not pass through reference_add: the exact values are
                // added without loss and rounded once at the end.
                const ReferenceResult exact = round_difference(exact_value(a) + exact_value(b));
                comparison.expect_same("add, exactly rounded", a, b, sum, {exact.value, exact.overflow});
            }
        }
    }
    // The one place where the mismatches collected in the loop fail the test.
    EXPECT_EQ(comparison.tally.mismatches, 0u) << "of " << count << " operand pairs";
    // Agreement means little if the draw missed the hard cases, so the test also requires that the
    // goals were reached, judged with the number of pairs drawn.
    comparison.tally.expect_paths_reached(count, 10000);
}

}  // namespace
