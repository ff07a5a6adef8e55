// The working form of a Real6: its 48-bit word (real6_word.h) in one
// 64-bit integer. A value is loaded from its six bytes once, stays in a
// register through a chain of operations, and is stored back where a
// variable is written; load and store are the only byte moves. Every
// operation works on the word's fields with integers alone, inline. The
// signs and which operand of a sum is the larger, as hard to guess as the
// values, are taken through masks; zeros, wide gaps, cancellation,
// underflow and overflow are branches, which measured faster than masks
// over operand mixes that reach each of them:
//
//   - A sum aligns the significand of the operand with the smaller
//     exponent in a 48-bit window (8 guard bits), dropping the bits shifted
//     out, adds or subtracts, normalises with one shift and rounds at the
//     guard bits. A gap of 41 or more leaves the larger operand as it
//     stands; a zero operand leaves the other one as it stands, stray
//     bytes and all.
//   - A product or quotient forms its exact leading 41 or 42 bits and
//     rounds them to 40, ties away from zero.
//   - Comparison orders the words as sign-magnitude integers.
//
// The checking forms are inline too; only their failure, which ends the
// run, is out of line, so that the return point of the call into it lies
// in the caller's statement.
#pragma once

#include <cstdint>

#include <console_runtime/integer_arithmetic.h>
#include <console_runtime/real6.h>

namespace console_runtime {

// A Real6 in a register: its word, bits 48 to 63 clear. Built only by
// real_load and the operations below.
struct RealValue {
    std::uint64_t word;
};

// A status form's answer: the value, and whether it overflowed (when it
// did, the value is meaningless).
struct RealValueResult {
    RealValue value;
    bool overflow;
};

namespace real6_detail {

// A condition that the fast path expects to be false.
[[gnu::always_inline]] constexpr bool rarely(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 0) != 0;
}

// All ones when the condition holds, else zero.
[[gnu::always_inline]] constexpr std::uint64_t mask_of(bool condition) {
    return 0 - static_cast<std::uint64_t>(condition);
}

constexpr int window_bits = 48;
constexpr std::uint64_t half_last_place = 128;  // of the 8 guard bits

// Beyond this exponent difference the smaller operand cannot reach the
// rounding of the larger one, and the larger is the result as it stands.
constexpr std::uint32_t shortcut_shift = 41;

constexpr std::int32_t exponent_bias_sum = 129;       // e(a) + e(b) - 129 before normalising
constexpr std::int32_t exponent_bias_quotient = 128;  // e(a) - e(b) + 128 before normalising
constexpr std::int32_t exponent_limit = 256;

// The operations below return the value's word, or bit 48 alone for an
// overflow.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << window_bits;
constexpr std::uint64_t word_field = overflow_flag - 1;

[[gnu::always_inline]] constexpr bool overflowed(Outcome outcome) { return (outcome & overflow_flag) != 0; }

// `window` holds a result's leading bits with its top one at bit 47 (the
// significand in bits 47 to 8, the rest below), `exponent` the result's
// exponent for that window. Rounds to 40 bits at the guard bits, halfway
// away from zero, and packs. A carry out of 48 bits leaves 2^48 plus less
// than 128: fraction bits of 0 and the top one gone, which is the window
// 2^47 one exponent up, so the carry only raises the exponent.
[[gnu::always_inline]] inline Outcome rounded_window(std::uint64_t sign, std::int32_t exponent, std::uint64_t window) {
    window += half_last_place;
    exponent += static_cast<std::int32_t>(window >> window_bits);
    // Below 1 or from 256 up, in one unsigned test: zero, or overflow.
    if (rarely(static_cast<std::uint32_t>(exponent) - 1 >= exponent_limit - 1)) {
        return exponent <= 0 ? 0 : overflow_flag;
    }
    return pack(sign, exponent, window);
}

[[gnu::always_inline]] inline Outcome sum_outcome(std::uint64_t a, std::uint64_t b) {
    // A zero operand leaves the other one as it stands, bytes and all.
    if (exponent_of(b) == 0) return a;
    if (exponent_of(a) == 0) return b;

    // Equal exponent bytes may go either way round. The operands swap
    // through a mask: which operand is the larger is as hard to predict as
    // its sign.
    const std::uint64_t swap = mask_of(exponent_of(a) < exponent_of(b));
    const std::uint64_t larger = a ^ ((a ^ b) & swap);
    const std::uint64_t smaller = b ^ ((a ^ b) & swap);
    const std::uint32_t shift = exponent_of(larger) - exponent_of(smaller);
    if (shift >= shortcut_shift) return larger;

    // Align the smaller operand. Bits shifted out are dropped, not kept as
    // a sticky bit: that is what fixes the last bit of a difference.
    const std::uint64_t high_window = window_of(larger);
    const std::uint64_t low_window = window_of(smaller) >> shift;

    // Sum and difference take one path, without a branch on the signs:
    // unlike signs add the two's complement. Only equal exponents can
    // leave the smaller operand's window the larger; then the difference
    // comes out negative, is negated back, and takes the smaller operand's
    // sign, the opposite of the larger's.
    const std::uint64_t negate = 0 - (((a ^ b) & sign_bit) >> 47);
    std::uint64_t window = high_window + ((low_window ^ negate) - negate);
    const std::uint64_t negative = 0 - (window >> 63);
    window = (window ^ negative) - negative;
    const std::uint64_t sign = (larger ^ negative) & sign_bit;
    if (window == 0) return 0;  // cancelled

    // Normalise with one left shift: moved up by 15 bits, a sum's carry out
    // of the window is at bit 63, so the leading 1 is brought there and the
    // window read back from bits 16 to 63. A carry drops the window's last
    // bit; a difference brings in zeros.
    const std::uint64_t placed = window << 15;
    const int lead = __builtin_clzll(placed);
    window = (placed << lead) >> 16;
    std::int32_t exponent = static_cast<std::int32_t>(exponent_of(larger)) + 1 - lead;

    return rounded_window(sign, exponent, window);
}

// `leading` holds the leading bits of a product or quotient with its top
// one at bit 47 or 46, every bit down to the first below the 40 kept exact
// (a quotient truncated, a product cut); `exponent` is the result's
// exponent when the top one is bit 46. The window takes one select.
[[gnu::always_inline]] inline Outcome rounded_leading(std::uint64_t sign, std::int32_t exponent,
                                                      std::uint64_t leading) {
    const std::uint64_t wide = leading >> (window_bits - 1);
    const std::uint64_t window = wide != 0 ? leading : leading << 1;
    return rounded_window(sign, exponent + static_cast<std::int32_t>(wide), window);
}

// The product of two significands, cut to its top 48 bits (bits 79 to 32):
// with a 128-bit integer the high word of window(a) * window(b) * 2^16,
// which is m(a) * m(b) * 2^32; without one the top 42 bits, which reach
// the first bit below the 40 kept, moved up to the same place.
[[gnu::always_inline]] inline std::uint64_t product_window(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    return wide_low_bits(wide_shift_right(wide_product(window_of(a), window_of(b) << 16), 64));
#else
    return product_leading_bits(significand_of(a), significand_of(b)) << 6;
#endif
}

[[gnu::always_inline]] inline Outcome product_outcome(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return 0;
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::int32_t exponent = static_cast<std::int32_t>(exponent_of(a) + exponent_of(b)) - exponent_bias_sum;
    return rounded_leading(sign, exponent, product_window(a, b));
}

// floor(window(a) * 2^47 / window(b)), which is floor(m(a) * 2^47 / m(b)):
// 48 bits when m(a) >= m(b), 47 otherwise. x86-64 divides a 128-bit
// dividend by a 64-bit divisor in one instruction, through the checked
// wide division; elsewhere two checked 64-bit divisions give
// floor(m(a) * 2^41 / m(b)), 23 bits of the shift first, then the
// remainder with 18 more, and the six bits below are left 0: they lie
// below the first bit that rounding looks at.
[[gnu::always_inline]] inline std::uint64_t quotient_window(std::uint64_t a, std::uint64_t b) {
#if defined(__x86_64__)
    // The divisor window(b) has bit 47 set: it is at least 2^47, never
    // zero. The dividend's high word, window(a) >> 17, is below 2^31 and so
    // below the divisor, which keeps the quotient within 64 bits (it is
    // below 2^48 as m(a) < 2 * m(b)). The wide division tests both anyway.
    const std::uint64_t dividend = window_of(a);
    return divide_wide_unsigned(dividend >> 17, dividend << 47, window_of(b));
#else
    const std::uint64_t dividend = significand_of(a);
    const std::uint64_t divisor = significand_of(b);
    const UnsignedDivision upper = divide_unsigned(dividend << 23, divisor);
    const std::uint64_t lower_quotient = divide_unsigned(upper.remainder << 18, divisor).quotient;
    return ((upper.quotient << 18) | lower_quotient) << 6;
#endif
}

// b nonzero.
[[gnu::always_inline]] inline Outcome quotient_outcome(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0) return 0;
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return rounded_leading(sign, exponent, quotient_window(a, b));
}

// The value's order as an integer: the magnitude, complemented when
// negative; a zero of any bytes is 0.
[[gnu::always_inline]] constexpr std::int64_t order_key(std::uint64_t word) {
    const std::uint64_t exponent = word & exponent_field;
    const std::uint64_t nonzero = mask_of(exponent != 0);
    // The exponent above the fraction: raised by 17 bits the fraction is the
    // word's top 39 bits (the sign shifted out), and the exponent and those
    // bits join in one double shift.
    const std::uint64_t raised = word << 17;
#ifdef __SIZEOF_INT128__
    const std::uint64_t magnitude = wide_low_bits(wide_shift_right(wide_of(exponent) << 64 | raised, 25));
#else
    const std::uint64_t magnitude = (exponent << 39) | (raised >> 25);
#endif
    // A negative magnitude m becomes -m - 1: below every other key, in
    // reverse order.
    const std::uint64_t negative = static_cast<std::uint64_t>(static_cast<std::int64_t>(word << 16) >> 63);
    return static_cast<std::int64_t>((magnitude ^ negative) & nonzero);
}

[[gnu::always_inline]] inline RealValueResult value_result_of(Outcome outcome) {
    return {{outcome & word_field}, overflowed(outcome)};
}

}  // namespace real6_detail

// ---- Load and store ----

[[gnu::always_inline]] constexpr RealValue real_load(Real6 x) { return {real6_detail::bits_of(x)}; }

[[gnu::always_inline]] constexpr Real6 real_store(RealValue x) { return real6_detail::real_of_bits(x.word); }

constexpr bool real_value_is_zero(RealValue x) { return real6_detail::exponent_of(x.word) == 0; }

// -x: a zero's sign bit flips with the rest, as the six-byte form's does.
[[gnu::always_inline]] constexpr RealValue real_value_negated(RealValue x) { return {x.word ^ real6_detail::sign_bit}; }

// ---- The checking forms' failures, out of line ----

// Each redoes the operation and ends the run when it fails (overflow:
// error 205; a zero divisor: error 200), located at the return point of
// the call into it, which lies in the statement of the caller's that
// failed. Each can return, so that no compiler takes the call for one
// that never does and lets its return point run past the statement.
RealValue real_add_checked_rare(RealValue a, RealValue b);
RealValue real_mul_checked_rare(RealValue a, RealValue b);
RealValue real_div_checked_rare(RealValue a, RealValue b);

// ---- Status forms ----

[[gnu::always_inline]] inline RealValueResult real_add_status(RealValue a, RealValue b) {
    return real6_detail::value_result_of(real6_detail::sum_outcome(a.word, b.word));
}

[[gnu::always_inline]] inline RealValueResult real_sub_status(RealValue a, RealValue b) {
    return real_add_status(a, real_value_negated(b));
}

[[gnu::always_inline]] inline RealValueResult real_mul_status(RealValue a, RealValue b) {
    return real6_detail::value_result_of(real6_detail::product_outcome(a.word, b.word));
}

// b must not be zero.
[[gnu::always_inline]] inline RealValueResult real_div_status(RealValue a, RealValue b) {
    return real6_detail::value_result_of(real6_detail::quotient_outcome(a.word, b.word));
}

// ---- Checking forms ----

[[gnu::always_inline]] inline RealValue real_add(RealValue a, RealValue b) {
    using namespace real6_detail;
    const Outcome sum = sum_outcome(a.word, b.word);
    if (rarely(overflowed(sum))) return real_add_checked_rare(a, b);
    return {sum};
}

[[gnu::always_inline]] inline RealValue real_sub(RealValue a, RealValue b) {
    return real_add(a, real_value_negated(b));
}

[[gnu::always_inline]] inline RealValue real_mul(RealValue a, RealValue b) {
    using namespace real6_detail;
    const Outcome product = product_outcome(a.word, b.word);
    if (rarely(overflowed(product))) return real_mul_checked_rare(a, b);
    return {product};
}

// The divisor is tested first, so that 0 / 0 is a division by zero.
[[gnu::always_inline]] inline RealValue real_div(RealValue a, RealValue b) {
    using namespace real6_detail;
    if (rarely(real_value_is_zero(b))) return real_div_checked_rare(a, b);
    const Outcome quotient = quotient_outcome(a.word, b.word);
    if (rarely(overflowed(quotient))) return real_div_checked_rare(a, b);
    return {quotient};
}

// ---- Order ----

// Without a branch on the order, which is as hard to guess as the values.
[[gnu::always_inline]] constexpr RealOrder real_compare(RealValue a, RealValue b) {
    const std::int64_t key_a = real6_detail::order_key(a.word);
    const std::int64_t key_b = real6_detail::order_key(b.word);
    return static_cast<RealOrder>(static_cast<int>(key_a > key_b) - static_cast<int>(key_a < key_b));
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
