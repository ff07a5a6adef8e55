// The working form of a Real6: its value as a host double. Every Real6
// is exactly a double (40 significant bits, exponents from -128 to 127),
// so a value is loaded from its six bytes once, stays in a register
// through a chain of operations, and is stored back where a variable is
// written. Each operation is one hardware operation on doubles, rounded
// to 40 bits on the bit pattern, with a check that sends the few cases
// the hardware result cannot decide to an exact rare path:
//
//   - Rounding to 40 bits, a tie away from zero, is adding half a unit of
//     the 40th bit to the magnitude's bit pattern and clearing the 13 bits
//     below it; a carry runs into the exponent by itself.
//   - The hardware result R is correctly rounded, so it lies on the same
//     side of every 40-bit rounding boundary as the exact result unless it
//     lands on the boundary itself (a 1 and twelve 0s in the low 13 bits).
//     That settles products and quotients.
//   - A sum by the integer rules first cuts the operand with the smaller
//     exponent to the last guard bit of the other, 1/256 of its last
//     place, which moves the sum by less than that. Only a sum that lands
//     within that distance below a boundary can round differently, and
//     only a cancelled power of two can leave the larger operand's binade
//     when the gap passes 40 (where the rules keep it as it stands).
//     Both show in R's bits and exponents; the rare path then cuts the
//     operand on its bit pattern (the low d + 5 bits for a gap d) and the
//     hardware sum is exact.
//   - Comparison is the double comparison.
//
// The hardware rounds to nearest, the default mode; the host rules for
// the double are in real6_word.h.
//
// A zero with stray bytes (exponent byte 0, other bytes set, as old data
// may hold) must come out as it went in when an addition passes it on, so
// it is loaded as a quiet NaN carrying bytes 1 to 5 in its low 40 bits.
// Every operation sends a NaN to its rare path, which treats it as zero.
#pragma once

#include <cstdint>

#include <console_runtime/real6.h>

namespace console_runtime {

// A Real6 in a register. Built only by real_load and the operations below.
struct RealValue {
    double value;
};

// A status form's answer: the value, and whether it overflowed (when it
// did, the value is meaningless).
struct RealValueResult {
    RealValue value;
    bool overflow;
};

namespace real6_detail {

constexpr std::uint64_t value_sign = std::uint64_t{1} << 63;
constexpr std::uint64_t value_magnitude = ~value_sign;
constexpr int value_exponent_shift = 52;
constexpr std::uint64_t value_exponent_field = std::uint64_t{0x7FF} << value_exponent_shift;

// The double exponent field of a value whose exponent byte is e is
// e + 894: 2^(e - 129) has the field e - 129 + 1023.
constexpr std::uint64_t exponent_offset = 894;

// The 40-bit significand fills the top of the double's 53: 13 bits below.
constexpr std::uint64_t below_significand = 0x1FFF;
constexpr std::uint64_t half_unit = 0x1000;  // half the 40th bit: the tie pattern

// 2^-128, the smallest magnitude, and 2^127, the first that overflows.
constexpr std::uint64_t smallest_magnitude = (exponent_offset + 1) << value_exponent_shift;
constexpr std::uint64_t overflow_magnitude = (exponent_offset + 256) << value_exponent_shift;

// A stray-byte zero: a quiet NaN whose low 40 bits are bytes 1 to 5.
constexpr std::uint64_t stray_zero_mark = std::uint64_t{0x7FF8} << 48;
constexpr std::uint64_t stray_bytes = (std::uint64_t{1} << 40) - 1;

// Beyond this exponent gap the smaller addend is dropped altogether.
constexpr std::uint64_t addend_gap_limit = 41;

// A condition that the fast path expects to be false.
[[gnu::always_inline]] constexpr bool rarely(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 0) != 0;
}

// The exponent field of a double's bits, without the sign.
[[gnu::always_inline]] constexpr std::uint64_t exponent_field_of(std::uint64_t bits) { return bits << 1 >> 53; }

// The six bytes as a word (byte i in bits 8i to 8i + 7) to the double's
// bit pattern, and back. Zeros are selected through masks, not branches:
// a zero among values is no easier to guess than the values.
[[gnu::always_inline]] constexpr std::uint64_t value_bits_of_word(std::uint64_t word) {
    const std::uint64_t exponent = word & exponent_field;
    const std::uint64_t bits =
        (word & sign_bit) << 16 | (exponent + exponent_offset) << value_exponent_shift | (word & fraction_field) << 5;
    const std::uint64_t stray = word >> 8;
    const std::uint64_t zero = (stray_zero_mark & (0 - static_cast<std::uint64_t>(stray != 0))) | stray;
    const std::uint64_t nonzero = 0 - static_cast<std::uint64_t>(exponent != 0);
    return (bits & nonzero) | (zero & ~nonzero);
}

[[gnu::always_inline]] constexpr std::uint64_t word_of_value_bits(std::uint64_t bits) {
    const std::uint64_t word = (((bits >> value_exponent_shift) - exponent_offset) & exponent_field) |
                               ((bits >> 5) & fraction_field) | ((bits >> 16) & sign_bit);
    // A zero (field 0) or a stray zero (the NaN's field) lies outside the
    // fields of values, 895 to 1149.
    const std::uint64_t zero = (bits & stray_bytes) << 8;  // 0, or a stray zero's bytes
    const bool is_zero = exponent_field_of(bits) - (exponent_offset + 1) > 254;
    const std::uint64_t zero_mask = 0 - static_cast<std::uint64_t>(is_zero);
    return (word & ~zero_mask) | (zero & zero_mask);
}

// A rounded magnitude in the range of nonzero values; the NaN of a stray
// zero lies above it.
[[gnu::always_inline]] inline bool beyond_range(std::uint64_t rounded) {
    return (rounded & value_magnitude) >= overflow_magnitude;
}

[[gnu::always_inline]] inline std::uint64_t rounded_bits(std::uint64_t bits) {
    return (bits + half_unit) & ~below_significand;
}

// The least magnitude that rounds to 2^-128 or more.
constexpr double rounds_to_smallest = 0x1p-128 - 0x1p-169;

// The same rounding done in the register that holds the double, where
// the compiler has vector types (an SSE register on x86): moving the
// double to an integer register and back would add two slow moves to
// every chain of operations. The checks read the integer bits beside it,
// off the chain, since only a branch depends on them. Elsewhere the
// integer bits are rounded.
#if defined(__GNUC__)
using WordPair = std::uint64_t __attribute__((vector_size(16)));
using DoublePair = double __attribute__((vector_size(16)));

[[gnu::always_inline]] inline WordPair rounded_pair(double x) {
    const DoublePair pair = {x, 0.0};
    return (__builtin_bit_cast(WordPair, pair) + half_unit) & ~below_significand;
}

[[gnu::always_inline]] inline double rounded_value(double x) {
    return __builtin_bit_cast(DoublePair, rounded_pair(x))[0];
}

// Zero when the rounded magnitude is below 2^-128. The test is made on x
// itself, beside the rounding rather than after it: x rounds up to 2^-128
// from half its last place below.
[[gnu::always_inline]] inline double rounded_value_above_smallest(double x) {
    const DoublePair pair = {x, 0.0};
    const DoublePair magnitude = __builtin_bit_cast(DoublePair, __builtin_bit_cast(WordPair, pair) & value_magnitude);
    const DoublePair least = {rounds_to_smallest, rounds_to_smallest};
    const WordPair kept = __builtin_bit_cast(WordPair, magnitude >= least);
    return __builtin_bit_cast(DoublePair, rounded_pair(x) & kept)[0];
}
#else
[[gnu::always_inline]] inline double rounded_value(double x) { return double_of_bits(rounded_bits(bits_of_double(x))); }

[[gnu::always_inline]] inline double rounded_value_above_smallest(double x) {
    const std::uint64_t bits = bits_of_double(x);
    return double_of_bits(bits & value_magnitude) < rounds_to_smallest ? 0.0 : double_of_bits(rounded_bits(bits));
}
#endif

// The outcome of an operation's fast path: the rounded value, whether it
// overflowed, and whether the rare path has to decide instead (then the
// other two are meaningless). The overflow is a flag, not a branch, so
// that a status form pays no misprediction for it.
struct FastOutcome {
    double value;
    bool overflow;
    bool rare;
};

// A NaN (a stray zero among the operands) or an infinity (a zero divisor).
constexpr std::uint64_t not_finite = value_exponent_field;

// The cut of the smaller operand moves a sum toward zero by less than
// 1/256 of the larger operand's last place, which is at most 64 units of
// the 53-bit result's last place (the result may be one binade lower).
constexpr std::uint64_t cut_reach = 0x80;

// A sum whose low 6 bits are 0 lies on the cut's grid, 1/256 of the last
// place of the larger operand, whether the sum stayed in that operand's
// binade, rose by one or fell by one.
constexpr std::uint64_t grid_bits = 0x3F;

// The 39 fraction bits of a rounded result are all ones when one more
// unit of the 40th bit carries out of them all.
constexpr std::uint64_t carried_fraction = ((std::uint64_t{1} << 39) - 1) << 13;

// The hardware sum rounded, and whether it is rare:
//   - within the cut's reach below a rounding boundary, or on one, unless
//     it is exact and on the grid;
//   - beyond the range, or a NaN from a stray zero;
//   - a nonzero magnitude below 2^-128: the rules make such a difference
//     zero before rounding it (an exact zero rounds to zero as it is);
//   - rounded to a fraction of all ones. That is how a gap of 41 or more
//     shows where the rules keep the larger operand as it stands but the
//     sum left its binade: a power of two less something above a quarter
//     of its last place. Other sums get there once in 2^39.
[[gnu::always_inline]] inline FastOutcome fast_sum(double a, double b) {
    const double sum = a + b;
    const std::uint64_t bits = bits_of_double(sum);
    const std::uint64_t magnitude = bits & value_magnitude;
    // A sum near a boundary still stands when the hardware sum was exact
    // (its error, by the classic two-sum, is zero) and lies on the cut's
    // grid, so that the cut had nothing to drop: a sum on a tie of exact
    // operands, as digits accumulating give, needs no rare path.
    const double a_part = sum - b;
    const double b_part = sum - a_part;
    const bool exact = (a - a_part) + (b - b_part) == 0.0;
    const bool on_grid = (bits & grid_bits) == 0;
    const bool near_boundary = ((bits - (half_unit - cut_reach)) & below_significand) <= cut_reach;
    // Each test its own branch, never taken in the common case: cheaper
    // than combining their answers into one.
    const bool rare = (near_boundary && !(exact && on_grid)) ||
                      ((bits + half_unit + (below_significand + 1)) & carried_fraction) == 0 ||  // all ones
                      magnitude - 1 < smallest_magnitude - 1 ||  // below 2^-128, not zero
                      magnitude >= not_finite;
    return {rounded_value(sum), magnitude >= overflow_magnitude - half_unit, rare};
}

// Products and quotients: the hardware result is rounded to 40 bits as it
// stands unless it sits on a tie pattern, where the exact value may lie on
// either side; a rounded magnitude below 2^-128 is zero.
[[gnu::always_inline]] inline FastOutcome round_faithful(double approximate) {
    const std::uint64_t bits = bits_of_double(approximate);
    const std::uint64_t magnitude = bits & value_magnitude;
    const bool rare = (bits & below_significand) == half_unit || magnitude >= not_finite;  // a tie pattern
    return {rounded_value_above_smallest(approximate), magnitude >= overflow_magnitude - half_unit, rare};
}

// A quotient below 2^-128 goes to the rare path instead: the test beside
// the rounding costs a division chain more than its rare underflows do.
[[gnu::always_inline]] inline FastOutcome round_quotient(double approximate) {
    const std::uint64_t bits = bits_of_double(approximate);
    const std::uint64_t magnitude = bits & value_magnitude;
    const bool rare = (bits & below_significand) == half_unit ||                 // a tie pattern
                      magnitude - 1 < bits_of_double(rounds_to_smallest) - 1 ||  // rounds below 2^-128, not zero
                      magnitude >= not_finite;
    return {rounded_value(approximate), magnitude >= overflow_magnitude - half_unit, rare};
}

}  // namespace real6_detail

// ---- Load and store ----

[[gnu::always_inline]] constexpr RealValue real_load(Real6 x) {
    using namespace real6_detail;
    return {double_of_bits(value_bits_of_word(bits_of(x)))};
}

[[gnu::always_inline]] constexpr Real6 real_store(RealValue x) {
    using namespace real6_detail;
    return real_of_bits(word_of_value_bits(bits_of_double(x.value)));
}

// The exact value of a 32-bit integer.
[[gnu::always_inline]] inline RealValue real_value_of_integer(std::int32_t n) { return {static_cast<double>(n)}; }

constexpr bool real_value_is_zero(RealValue x) { return !(x.value != 0) || x.value != x.value; }

// ---- The rare paths, out of line ----

// The status forms' rare paths: a stray zero among the operands, an
// overflow, a product or quotient on a tie pattern.
RealValueResult real_add_rare(RealValue a, RealValue b);
RealValueResult real_mul_rare(RealValue a, RealValue b);
RealValueResult real_div_rare(RealValue a, RealValue b);  // b nonzero
RealOrder real_compare_rare(RealValue a, RealValue b);

// The checking forms' rare paths: as above, but an overflow or a zero
// divisor ends the run, located at the return point of the call into
// them, which lies in the statement of the caller's that failed.
RealValue real_add_checked_rare(RealValue a, RealValue b);
RealValue real_mul_checked_rare(RealValue a, RealValue b);
RealValue real_div_checked_rare(RealValue a, RealValue b);

// ---- Status forms ----

[[gnu::always_inline]] inline RealValueResult real_add_status(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome sum = fast_sum(a.value, b.value);
    if (rarely(sum.rare)) return real_add_rare(a, b);
    return {{sum.value}, sum.overflow};
}

[[gnu::always_inline]] inline RealValueResult real_sub_status(RealValue a, RealValue b) {
    return real_add_status(a, {-b.value});
}

[[gnu::always_inline]] inline RealValueResult real_mul_status(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome product = round_faithful(a.value * b.value);
    if (rarely(product.rare)) return real_mul_rare(a, b);
    return {{product.value}, product.overflow};
}

// b must not be zero.
[[gnu::always_inline]] inline RealValueResult real_div_status(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome quotient = round_quotient(a.value / b.value);
    if (rarely(quotient.rare)) return real_div_rare(a, b);
    return {{quotient.value}, quotient.overflow};
}

// ---- Checking forms ----

[[gnu::always_inline]] inline RealValue real_add(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome sum = fast_sum(a.value, b.value);
    if (rarely(sum.rare || sum.overflow)) return real_add_checked_rare(a, b);
    return {sum.value};
}

[[gnu::always_inline]] inline RealValue real_sub(RealValue a, RealValue b) { return real_add(a, {-b.value}); }

[[gnu::always_inline]] inline RealValue real_mul(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome product = round_faithful(a.value * b.value);
    if (rarely(product.rare || product.overflow)) return real_mul_checked_rare(a, b);
    return {product.value};
}

// A zero divisor gives an infinity or a NaN, so it reaches the rare path,
// which tests the divisor first.
[[gnu::always_inline]] inline RealValue real_div(RealValue a, RealValue b) {
    using namespace real6_detail;
    const FastOutcome quotient = round_quotient(a.value / b.value);
    if (rarely(quotient.rare || quotient.overflow)) return real_div_checked_rare(a, b);
    return {quotient.value};
}

// ---- Order ----

// Without a branch on the order, which is as hard to guess as the values.
[[gnu::always_inline]] inline RealOrder real_compare(RealValue a, RealValue b) {
    if (real6_detail::rarely(__builtin_isunordered(a.value, b.value) != 0))
        return real_compare_rare(a, b);  // a stray zero
    return static_cast<RealOrder>(static_cast<int>(a.value > b.value) - static_cast<int>(a.value < b.value));
}

// ---- The same on the six-byte form ----
// Each loads its operands and stores its result: for one operation on
// values read from memory. A chain of operations is faster on RealValue.

[[gnu::always_inline]] inline RealResult real_result_of(RealValueResult result) {
    return {real_store(result.value), result.overflow};
}

[[gnu::always_inline]] inline RealResult real_add_status(Real6 a, Real6 b) {
    return real_result_of(real_add_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline RealResult real_sub_status(Real6 a, Real6 b) {
    return real_result_of(real_sub_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline RealResult real_mul_status(Real6 a, Real6 b) {
    return real_result_of(real_mul_status(real_load(a), real_load(b)));
}

// b must not be zero.
[[gnu::always_inline]] inline RealResult real_div_status(Real6 a, Real6 b) {
    return real_result_of(real_div_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline Real6 real_add(Real6 a, Real6 b) {
    return real_store(real_add(real_load(a), real_load(b)));
}
[[gnu::always_inline]] inline Real6 real_sub(Real6 a, Real6 b) {
    return real_store(real_sub(real_load(a), real_load(b)));
}
[[gnu::always_inline]] inline Real6 real_mul(Real6 a, Real6 b) {
    return real_store(real_mul(real_load(a), real_load(b)));
}
[[gnu::always_inline]] inline Real6 real_div(Real6 a, Real6 b) {
    return real_store(real_div(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline RealOrder real_compare(Real6 a, Real6 b) {
    return real_compare(real_load(a), real_load(b));
}

}  // namespace console_runtime
