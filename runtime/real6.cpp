// Real6 arithmetic on integer fields only. A value is handled as one 48-bit
// integer whose byte i is byte i of the Real6, so the exponent sits in bits
// 0 to 7, the fraction in bits 8 to 46 and the sign in bit 47. The addition
// works on 48-bit windows (the significand times 2^8); the product and the
// quotient form 41 or 42 exact leading bits and round them to 40.

#include "real6.h"

#include <bit>

#include "frame.h"
#include "significand_product.h"

namespace {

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

// The six bytes as one integer, byte i in bits 8i to 8i+7. On a
// little-endian host this is a 4-byte and a 2-byte move; GCC makes a slow
// byte-by-byte shuffle of the shifting form, so that one is kept for
// other hosts.
struct [[gnu::packed]] RealHalves {
    std::uint32_t low;
    std::uint16_t high;
};
static_assert(sizeof(RealHalves) == sizeof(Real6));

constexpr std::uint64_t bits_of(Real6 x) {
    if constexpr (std::endian::native == std::endian::little) {
        const RealHalves halves = std::bit_cast<RealHalves>(x);
        return halves.low | std::uint64_t{halves.high} << 32;
    } else {
        return std::uint64_t{x.bytes[0]} | std::uint64_t{x.bytes[1]} << 8 | std::uint64_t{x.bytes[2]} << 16 |
               std::uint64_t{x.bytes[3]} << 24 | std::uint64_t{x.bytes[4]} << 32 | std::uint64_t{x.bytes[5]} << 40;
    }
}

constexpr Real6 real_of_bits(std::uint64_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::bit_cast<Real6>(
            RealHalves{static_cast<std::uint32_t>(bits), static_cast<std::uint16_t>(bits >> 32)});
    } else {
        Real6 x{};
        for (std::uint8_t& byte : x.bytes) {
            byte = static_cast<std::uint8_t>(bits);
            bits >>= 8;
        }
        return x;
    }
}

constexpr std::uint32_t exponent_of(std::uint64_t bits) { return static_cast<std::uint32_t>(bits & exponent_field); }

// The window of a nonzero value: the fraction already sits in bits 8 to 46,
// so only the implied leading 1 has to be put in.
constexpr std::uint64_t window_of(std::uint64_t bits) { return (bits & fraction_field) | window_top; }

constexpr std::uint64_t significand_of(std::uint64_t bits) { return window_of(bits) >> 8; }

// A window with bit 47 set and an exponent from 1 to 255 are a value.
constexpr std::uint64_t pack(std::uint64_t sign, std::int32_t exponent, std::uint64_t window) {
    return static_cast<std::uint64_t>(exponent) | (window & fraction_field) | sign;
}

// The operations below return one integer: the value's 48 bits, and bit 48
// set for an overflow, so that every way out of them ends in one register.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << 48;

constexpr Outcome value_result(std::uint64_t bits) { return bits; }
constexpr Outcome zero_result() { return 0; }
constexpr Outcome overflow_result() { return overflow_flag; }

[[gnu::always_inline]] inline Outcome add_bits(std::uint64_t a, std::uint64_t b) {
    // A zero operand leaves the other one as it stands, bytes and all.
    if (exponent_of(b) == 0) return value_result(a);
    if (exponent_of(a) == 0) return value_result(b);

    // Equal exponent bytes may go either way round.
    const bool a_is_larger = exponent_of(a) >= exponent_of(b);
    const std::uint64_t larger = a_is_larger ? a : b;
    const std::uint64_t smaller = a_is_larger ? b : a;
    const std::uint32_t shift = exponent_of(larger) - exponent_of(smaller);
    if (shift >= shortcut_shift) return value_result(larger);

    // Align the smaller operand. Bits shifted out are dropped, not kept as
    // a sticky bit: that is what fixes the last bit of a difference.
    const std::uint64_t high_window = window_of(larger);
    const std::uint64_t low_window = window_of(smaller) >> shift;
    std::int32_t exponent = static_cast<std::int32_t>(exponent_of(larger));
    std::uint64_t sign = larger & sign_bit;
    std::uint64_t window = 0;

    if (((a ^ b) & sign_bit) == 0) {
        window = high_window + low_window;
        const std::uint64_t carry = window >> window_bits;
        window >>= carry;
        exponent += static_cast<std::int32_t>(carry);
    } else {
        // Only equal exponents can leave the smaller operand's window the larger.
        if (low_window > high_window) {
            window = low_window - high_window;
            sign = smaller & sign_bit;
        } else {
            window = high_window - low_window;
        }
        if (window == 0) return zero_result();
        const int lead = std::countl_zero(window) - (64 - window_bits);
        if (exponent <= lead) return zero_result();  // normalising takes the exponent to 0
        window <<= lead;
        exponent -= lead;
    }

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
    const WideProduct product = multiply_significands(significand_of(a), significand_of(b));
    // Bits 79 to 38 of the 80-bit product.
    const std::uint64_t leading = (product.high << 26) | (product.low >> 38);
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
    const std::uint64_t upper = dividend << 23;
    const std::uint64_t upper_quotient = upper / divisor;
    const std::uint64_t remainder = upper % divisor;
    const std::uint64_t lower_quotient = (remainder << 18) / divisor;
    const std::uint64_t leading = (upper_quotient << 18) | lower_quotient;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return round_leading_bits(sign, exponent, leading);
}

// A value's place in the numeric order as a signed integer: its magnitude
// (exponent above fraction), negated for a set sign bit. A value with
// exponent byte 0 is zero, key 0, whatever its other bytes hold: a sign
// bit read from old data on a zero does not put it below zero.
constexpr std::int64_t order_key(std::uint64_t bits) {
    const std::uint64_t exponent = bits & exponent_field;
    if (exponent == 0) return 0;
    const auto magnitude = static_cast<std::int64_t>((exponent << 39) | ((bits & fraction_field) >> 8));
    return (bits & sign_bit) != 0 ? -magnitude : magnitude;
}

}  // namespace

// Each status form builds its RealResult in its own return statement: GCC
// 12 returns it in one register that way, but through memory when the
// same construction sits in a helper function.
RealResult real_add_status(Real6 a, Real6 b) {
    const Outcome sum = add_bits(bits_of(a), bits_of(b));
    return {real_of_bits(sum), (sum & overflow_flag) != 0};
}

RealResult real_sub_status(Real6 a, Real6 b) {
    const Outcome difference = add_bits(bits_of(a), bits_of(b) ^ sign_bit);
    return {real_of_bits(difference), (difference & overflow_flag) != 0};
}

RealResult real_mul_status(Real6 a, Real6 b) {
    const Outcome product = mul_bits(bits_of(a), bits_of(b));
    return {real_of_bits(product), (product & overflow_flag) != 0};
}

RealResult real_div_status(Real6 a, Real6 b) {
    const Outcome quotient = div_bits(bits_of(a), bits_of(b));
    return {real_of_bits(quotient), (quotient & overflow_flag) != 0};
}

[[gnu::noinline]] Real6 real_add(Real6 a, Real6 b) {
    const Outcome sum = add_bits(bits_of(a), bits_of(b));
    if ((sum & overflow_flag) != 0) run_error_at(error_real_overflow, CALLER_RETURN_POINT());
    return real_of_bits(sum);
}

[[gnu::noinline]] Real6 real_sub(Real6 a, Real6 b) {
    const Outcome difference = add_bits(bits_of(a), bits_of(b) ^ sign_bit);
    if ((difference & overflow_flag) != 0) run_error_at(error_real_overflow, CALLER_RETURN_POINT());
    return real_of_bits(difference);
}

[[gnu::noinline]] Real6 real_mul(Real6 a, Real6 b) {
    const Outcome product = mul_bits(bits_of(a), bits_of(b));
    if ((product & overflow_flag) != 0) run_error_at(error_real_overflow, CALLER_RETURN_POINT());
    return real_of_bits(product);
}

[[gnu::noinline]] Real6 real_div(Real6 a, Real6 b) {
    // The divisor is tested first, so that 0 / 0 is a division by zero.
    if (real_is_zero(b)) run_error_at(error_division_by_zero, CALLER_RETURN_POINT());
    const Outcome quotient = div_bits(bits_of(a), bits_of(b));
    if ((quotient & overflow_flag) != 0) run_error_at(error_real_overflow, CALLER_RETURN_POINT());
    return real_of_bits(quotient);
}

RealOrder real_compare(Real6 a, Real6 b) {
    const std::int64_t key_a = order_key(bits_of(a));
    const std::int64_t key_b = order_key(bits_of(b));
    return static_cast<RealOrder>(static_cast<int>(key_a > key_b) - static_cast<int>(key_a < key_b));
}

Real6 real_from_integer(std::int32_t n) {
    if (n == 0) return real_zero;
    const std::uint64_t sign = n < 0 ? sign_bit : 0;
    const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    const int length = 32 - std::countl_zero(magnitude);
    const std::uint64_t window = std::uint64_t{magnitude} << (window_bits - length);
    return real_of_bits(pack(sign, 128 + length, window));
}
