// Real6 arithmetic as the run time computed it on integers alone, before
// its working form moved to doubles: the 48-bit word of a value, 48-bit
// windows for a sum, the exact leading bits of a product or quotient.
// Kept frozen as a second reference, independent of the run time's code:
// tests compare the working form with it on tens of millions of pairs,
// at a speed the exact model on rationals cannot reach.
#pragma once

#include <cstdint>

#include <console_runtime/real6.h>

namespace integer_real6 {

using console_runtime::Real6;
using console_runtime::RealOrder;
using console_runtime::RealResult;

// The six bytes as one integer, byte i in bits 8i to 8i+7, and back.
inline std::uint64_t word_of(Real6 x) {
    std::uint64_t word = 0;
    for (int i = 5; i >= 0; --i) word = word << 8 | x.bytes[i];
    return word;
}

inline Real6 real_of_word(std::uint64_t word) {
    Real6 x{};
    for (std::uint8_t& byte : x.bytes) {
        byte = static_cast<std::uint8_t>(word);
        word >>= 8;
    }
    return x;
}

constexpr std::uint64_t exponent_field = 0xFF;
constexpr std::uint64_t fraction_field = 0x7FFF'FFFF'FF00;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 47;

// The implied leading 1 of a significand, in its window.
constexpr std::uint64_t window_top = std::uint64_t{1} << 47;
constexpr int window_bits = 48;
constexpr std::uint64_t half_last_place = 128;  // of the 8 guard bits

// Beyond this exponent difference the smaller operand cannot reach the
// rounding of the larger one, and the larger is the result as it stands.
constexpr std::uint32_t shortcut_shift = 41;

constexpr std::int32_t exponent_bias_sum = 129;       // e(a) + e(b) - 129 before normalising
constexpr std::int32_t exponent_bias_quotient = 128;  // e(a) - e(b) + 128 before normalising
constexpr std::int32_t exponent_limit = 256;

constexpr std::uint32_t exponent_of(std::uint64_t bits) { return static_cast<std::uint32_t>(bits & exponent_field); }

// The window of a nonzero value: the fraction already sits in bits 8 to 46,
// so only the implied leading 1 has to be put in.
constexpr std::uint64_t window_of(std::uint64_t bits) { return (bits & fraction_field) | window_top; }

constexpr std::uint64_t significand_of(std::uint64_t bits) { return window_of(bits) >> 8; }

// A window with bit 47 set and an exponent from 1 to 255 are a value.
constexpr std::uint64_t pack(std::uint64_t sign, std::int32_t exponent, std::uint64_t window) {
    return static_cast<std::uint64_t>(exponent) | (window & fraction_field) | sign;
}

// The operations below return the value's 48 bits, and bit 48 set for an
// overflow.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << 48;

constexpr Outcome value_result(std::uint64_t bits) { return bits; }
constexpr Outcome zero_result() { return 0; }
constexpr Outcome overflow_result() { return overflow_flag; }

inline int leading_zeros(std::uint64_t x) { return __builtin_clzll(x); }

// The top 42 bits (79 to 38) of the product of two 40-bit significands,
// from two 64-bit products: b splits into 20-bit halves.
constexpr std::uint64_t product_leading_bits(std::uint64_t a, std::uint64_t b) {
    constexpr int half_bits = 20;
    constexpr std::uint64_t half_mask = (std::uint64_t{1} << half_bits) - 1;
    const std::uint64_t high_product = a * (b >> half_bits);
    const std::uint64_t low_product = a * (b & half_mask);
    return (high_product + (low_product >> half_bits)) >> (38 - half_bits);
}

inline Outcome add_bits(std::uint64_t a, std::uint64_t b) {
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
inline Outcome round_leading_bits(std::uint64_t sign, std::int32_t exponent, std::uint64_t leading) {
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

inline Outcome mul_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t leading = product_leading_bits(significand_of(a), significand_of(b));
    const std::int32_t exponent = static_cast<std::int32_t>(exponent_of(a) + exponent_of(b)) - exponent_bias_sum;
    return round_leading_bits(sign, exponent, leading);
}

inline Outcome div_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(b) == 0) return overflow_result();  // not to be asked; never divide by a zero field
    if (exponent_of(a) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t dividend = significand_of(a);
    const std::uint64_t divisor = significand_of(b);
    // floor(dividend * 2^41 / divisor) in two steps that each stay within
    // 64 bits: 23 bits of the shift first, then the remainder with 18 more.
    const std::uint64_t upper = dividend << 23;
    const std::uint64_t upper_quotient = upper / divisor;
    const std::uint64_t remainder = upper % divisor;
    const std::uint64_t lower_quotient = (remainder << 18) / divisor;
    const std::uint64_t leading = (upper_quotient << 18) | lower_quotient;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return round_leading_bits(sign, exponent, leading);
}

inline std::int64_t order_key(std::uint64_t bits) {
    const std::uint64_t exponent = bits & exponent_field;
    const std::uint64_t nonzero = 0 - static_cast<std::uint64_t>(exponent != 0);
    const std::uint64_t magnitude = ((exponent << 39) | ((bits & fraction_field) >> 8)) & nonzero;
    const std::uint64_t negative = 0 - (bits >> 47);
    return static_cast<std::int64_t>((magnitude ^ negative) - negative);
}

inline RealResult result_of(Outcome outcome) {
    return {real_of_word(outcome & ((std::uint64_t{1} << 48) - 1)), (outcome & overflow_flag) != 0};
}

inline RealResult add(Real6 a, Real6 b) { return result_of(add_bits(word_of(a), word_of(b))); }
inline RealResult sub(Real6 a, Real6 b) { return result_of(add_bits(word_of(a), word_of(b) ^ sign_bit)); }
inline RealResult mul(Real6 a, Real6 b) { return result_of(mul_bits(word_of(a), word_of(b))); }
inline RealResult div(Real6 a, Real6 b) { return result_of(div_bits(word_of(a), word_of(b))); }  // b nonzero

inline RealOrder compare(Real6 a, Real6 b) {
    const std::int64_t key_a = order_key(word_of(a));
    const std::int64_t key_b = order_key(word_of(b));
    return static_cast<RealOrder>(static_cast<int>(key_a > key_b) - static_cast<int>(key_a < key_b));
}

}  // namespace integer_real6
