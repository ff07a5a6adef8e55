// Real6 arithmetic: the four operations in a status form and a checking
// form, comparison and the conversion from an integer. Every result is
// defined bit for bit and computed on integers alone. The record and its
// word form are in real6_word.h.
#pragma once

#include <cstdint>
#include <cstring>

#include <console_runtime/errors.h>
#include <console_runtime/integer_arithmetic.h>
#include <console_runtime/real6_word.h>

namespace console_runtime {

// A Real6 has no arithmetic operators: every rounding step is a named call.

constexpr Real6 real_zero{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_one{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_two{{0x82, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_three{{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}};
constexpr Real6 real_ten{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}};

constexpr bool real_is_zero(Real6 x) { return x.bytes[0] == 0; }
constexpr bool real_is_negative(Real6 x) { return (x.bytes[5] & 0x80) != 0; }

// The status forms: the value and whether it overflowed (when it did, the
// value is meaningless). They never end the run. The spare byte, always 0,
// makes the record eight bytes, which GCC keeps in one register; seven
// bytes it stores one by one and reloads as a word, a store-forwarding stall.
struct RealResult {
    Real6 value;
    bool overflow;
    std::uint8_t spare = 0;
};

static_assert(sizeof(RealResult) == 8);

inline RealResult real_add_status(Real6 a, Real6 b);
inline RealResult real_sub_status(Real6 a, Real6 b);
inline RealResult real_mul_status(Real6 a, Real6 b);
inline RealResult real_div_status(Real6 a, Real6 b);  // b must not be zero

// The checking forms: overflow ends the run with error 205, a zero divisor
// with error 200, located at the caller's call.
Real6 real_add(Real6 a, Real6 b);
Real6 real_sub(Real6 a, Real6 b);
Real6 real_mul(Real6 a, Real6 b);
Real6 real_div(Real6 a, Real6 b);

enum class RealOrder : std::int8_t { less = -1, equal = 0, greater = 1 };

inline RealOrder real_compare(Real6 a, Real6 b);

// The exact Real6 of n; every 32-bit integer fits in 40 bits.
Real6 real_from_integer(std::int32_t n);

// The arithmetic itself, here so that a status form or a comparison
// compiles into its caller: a call costs more than an addition, and a
// Real6 crossing a call boundary is moved byte by byte. A value is handled
// as its word (real6_word.h): the exponent in bits 0 to 7, the fraction in
// bits 8 to 46 and the sign in bit 47. The addition works on 48-bit windows (the significand times
// 2^8); the product and the quotient form 41 or 42 exact leading bits and
// round them to 40. Installed programs may build as C++17, so nothing here
// needs C++20.
namespace real6_detail {

constexpr int window_bits = 48;
constexpr std::uint64_t half_last_place = 128;  // of the 8 guard bits

// Beyond this exponent difference the smaller operand cannot reach the
// rounding of the larger one, and the larger is the result as it stands.
constexpr std::uint32_t shortcut_shift = 41;

constexpr std::int32_t exponent_bias_sum = 129;       // e(a) + e(b) - 129 before normalising
constexpr std::int32_t exponent_bias_quotient = 128;  // e(a) - e(b) + 128 before normalising
constexpr std::int32_t exponent_limit = 256;

// The operations below return one integer: the value's 48 bits, and bit 48
// set for an overflow. That is the byte layout of a RealResult on a
// little-endian host, the overflow flag its byte 6 and the spare byte 0.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << 48;

constexpr Outcome value_result(std::uint64_t bits) { return bits; }
constexpr Outcome zero_result() { return 0; }
constexpr Outcome overflow_result() { return overflow_flag; }

[[gnu::always_inline]] inline RealResult result_of(Outcome outcome) {
    if constexpr (host_is_little_endian) {
        RealResult result;
        static_assert(sizeof result == sizeof outcome);
        std::memcpy(static_cast<void*>(&result), &outcome, sizeof result);  // trivially copyable
        return result;
    } else {
        return {real_of_bits(outcome), (outcome & overflow_flag) != 0};
    }
}

// The leading zero bits of a nonzero integer.
[[gnu::always_inline]] inline int leading_zeros(std::uint64_t x) { return __builtin_clzll(x); }

[[gnu::always_inline]] inline Outcome add_bits(std::uint64_t a, std::uint64_t b) {
    // A zero operand leaves the other one as it stands, bytes and all.
    if (exponent_of(b) == 0) return value_result(a);
    if (exponent_of(a) == 0) return value_result(b);

    // Equal exponent bytes may go either way round. The operands swap
    // through a mask: GCC makes a branch of the plain choice, and which
    // operand is the larger is as hard to predict as its sign.
    const std::uint64_t swap = 0 - static_cast<std::uint64_t>(exponent_of(a) < exponent_of(b));
    const std::uint64_t larger = a ^ ((a ^ b) & swap);
    const std::uint64_t smaller = b ^ ((a ^ b) & swap);
    const std::uint32_t shift = exponent_of(larger) - exponent_of(smaller);
    if (shift >= shortcut_shift) return value_result(larger);

    // Align the smaller operand. Bits shifted out are dropped, not kept as
    // a sticky bit: that is what fixes the last bit of a difference.
    const std::uint64_t high_window = window_of(larger);
    const std::uint64_t low_window = window_of(smaller) >> shift;

    // Sum and difference take one path, without a branch on the signs,
    // which no predictor guesses: unlike signs add the two's complement.
    // Only equal exponents can leave the smaller operand's window the
    // larger; then the difference comes out negative, is negated back,
    // and takes the smaller operand's sign, the opposite of the larger's.
    const std::uint64_t negate = 0 - (((a ^ b) & sign_bit) >> 47);
    std::uint64_t window = high_window + ((low_window ^ negate) - negate);
    const std::uint64_t negative = 0 - (window >> 63);
    window = (window ^ negative) - negative;
    const std::uint64_t sign = (larger ^ negative) & sign_bit;
    if (window == 0) return zero_result();

    // Normalise with one left shift: moved up by 15 bits, a sum's carry out
    // of the window is at bit 63, so the leading 1 is brought there and the
    // window read back from bits 16 to 63. A carry drops the window's last
    // bit; a difference brings in zeros.
    const std::uint64_t placed = window << 15;
    const int lead = leading_zeros(placed);
    window = (placed << lead) >> 16;
    std::int32_t exponent = static_cast<std::int32_t>(exponent_of(larger)) + 1 - lead;
    if (exponent <= 0) return zero_result();  // normalising took the exponent to 0

    // Round at the guard bits; a carry out of 48 bits leaves 2^48 plus less
    // than 128, which halves to the window 2^47 once the guard bits go.
    window += half_last_place;
    const std::uint64_t carry = window >> window_bits;
    window >>= carry;
    exponent += static_cast<std::int32_t>(carry);

    if (exponent >= exponent_limit) return overflow_result();
    return value_result(pack(sign, exponent, window));
}

// `leading` holds the exact leading bits of a product or quotient: 42 bits
// when its value reached the next power of two, 41 otherwise, so the first
// bit below the 40 kept is always there and decides the rounding (ties go
// away from zero). `exponent` is the result's exponent for 41 bits.
[[gnu::always_inline]] inline Outcome round_leading_bits(std::uint64_t sign, std::int32_t exponent,
                                                         std::uint64_t leading) {
    const std::uint64_t wide = leading >> 41;
    exponent += static_cast<std::int32_t>(wide);
    std::uint64_t significand = ((leading >> wide) + 1) >> 1;
    const std::uint64_t carry = significand >> 40;  // rounded up to 2^40
    significand >>= carry;
    exponent += static_cast<std::int32_t>(carry);

    if (exponent <= 0) return zero_result();
    if (exponent >= exponent_limit) return overflow_result();
    return value_result(pack(sign, exponent, significand << 8));
}

[[gnu::always_inline]] inline Outcome mul_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t leading = product_leading_bits(significand_of(a), significand_of(b));
    const std::int32_t exponent = static_cast<std::int32_t>(exponent_of(a) + exponent_of(b)) - exponent_bias_sum;
    return round_leading_bits(sign, exponent, leading);
}

[[gnu::always_inline]] inline Outcome div_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(b) == 0) return overflow_result();  // not to be asked; never divide by a zero field
    if (exponent_of(a) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t dividend = significand_of(a);
    const std::uint64_t divisor = significand_of(b);
    // floor(dividend * 2^41 / divisor) in two steps that each stay within
    // 64 bits: 23 bits of the shift first, then the remainder with 18 more.
    const UnsignedDivision upper = divide_unsigned(dividend << 23, divisor);
    const std::uint64_t lower_quotient = divide_unsigned(upper.remainder << 18, divisor).quotient;
    const std::uint64_t leading = (upper.quotient << 18) | lower_quotient;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return round_leading_bits(sign, exponent, leading);
}

// A value's place in the numeric order as a signed integer: its magnitude
// (exponent above fraction), negated for a set sign bit. A value with
// exponent byte 0 is zero, key 0, whatever its other bytes hold: a sign
// bit read from old data on a zero does not put it below zero. No branch:
// the signs of compared values are no easier to guess than their order.
[[gnu::always_inline]] inline std::int64_t order_key(std::uint64_t bits) {
    const std::uint64_t exponent = bits & exponent_field;
    const std::uint64_t nonzero = 0 - static_cast<std::uint64_t>(exponent != 0);
    const std::uint64_t magnitude = ((exponent << 39) | ((bits & fraction_field) >> 8)) & nonzero;
    const std::uint64_t negative = 0 - (bits >> 47);
    return static_cast<std::int64_t>((magnitude ^ negative) - negative);
}

}  // namespace real6_detail

inline RealResult real_add_status(Real6 a, Real6 b) {
    using namespace real6_detail;
    return result_of(add_bits(bits_of(a), bits_of(b)));
}

inline RealResult real_sub_status(Real6 a, Real6 b) {
    using namespace real6_detail;
    return result_of(add_bits(bits_of(a), bits_of(b) ^ sign_bit));
}

inline RealResult real_mul_status(Real6 a, Real6 b) {
    using namespace real6_detail;
    return result_of(mul_bits(bits_of(a), bits_of(b)));
}

inline RealResult real_div_status(Real6 a, Real6 b) {
    using namespace real6_detail;
    return result_of(div_bits(bits_of(a), bits_of(b)));
}

inline RealOrder real_compare(Real6 a, Real6 b) {
    const std::int64_t key_a = real6_detail::order_key(real6_detail::bits_of(a));
    const std::int64_t key_b = real6_detail::order_key(real6_detail::bits_of(b));
    return static_cast<RealOrder>(static_cast<int>(key_a > key_b) - static_cast<int>(key_a < key_b));
}

}  // namespace console_runtime
