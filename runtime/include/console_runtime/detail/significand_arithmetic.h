// Internal to the run time, used by its inline operations; not part of its interface.
//
// The exact leading bits of the product and of the quotient of two 40-bit
// significands, from which a product or quotient is rounded.
#pragma once

#include <cstdint>

#include <console_runtime/checked_division.h>
#include <console_runtime/detail/wide_integer.h>

namespace console_runtime::detail {

// Two 40-bit significands make an 80-bit product, and a product is rounded
// from its top 42 bits (bits 79 to 38), which is all that is formed here.
constexpr int product_dropped_bits = 38;

// Without a 128-bit integer, two 64-bit products are enough: b splits into
// 20-bit halves, so that each partial product of a 40-bit a fits in 60
// bits. The low partial product's bits below 2^20 cannot reach bit 38 of
// the whole, so dropping them early loses nothing.
constexpr std::uint64_t product_leading_bits_portable(std::uint64_t a, std::uint64_t b) {
    constexpr int half_bits = 20;
    constexpr std::uint64_t half_mask = (std::uint64_t{1} << half_bits) - 1;
    const std::uint64_t high_product = a * (b >> half_bits);
    const std::uint64_t low_product = a * (b & half_mask);
    return (high_product + (low_product >> half_bits)) >> (product_dropped_bits - half_bits);
}

// With one, a single multiplication.
constexpr std::uint64_t product_leading_bits_wide(std::uint64_t a, std::uint64_t b) {
    return wide_low_bits(wide_shift_right(wide_product(a, b), product_dropped_bits));
}

// a and b below 2^40.
constexpr std::uint64_t product_leading_bits(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    return product_leading_bits_wide(a, b);
#else
    return product_leading_bits_portable(a, b);
#endif
}

// floor(dividend * 2^41 / divisor) for 40-bit significands, in two
// checked divisions that each stay within 64 bits: 23 bits of the shift
// first, then the remainder with 18 more.
[[gnu::always_inline]] inline std::uint64_t quotient_leading_bits(std::uint64_t dividend, std::uint64_t divisor) {
    const UnsignedDivision upper = divide_unsigned(dividend << 23, divisor);
    const std::uint64_t lower_quotient = divide_unsigned(upper.remainder << 18, divisor).quotient;
    return (upper.quotient << 18) | lower_quotient;
}

}  // namespace console_runtime::detail
