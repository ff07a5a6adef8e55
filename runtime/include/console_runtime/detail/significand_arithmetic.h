// Internal to the run time, used by its inline operations; not part of its interface.
//
// The leading bits of the product and of the quotient of two 40-bit
// significands, from which a product or quotient is rounded.
#pragma once

#include <cstdint>

#include <console_runtime/checked_division.h>
#include <console_runtime/detail/real6_word.h>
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

// The product of two significands cut to its top 48 bits (bits 79 to 32),
// from their windows: with a 128-bit integer the high word of
// window(a) * window(b) * 2^16, which is m(a) * m(b) * 2^32; without one
// the top 42 bits, which reach the first bit below the 40 kept, moved up to
// the same place.
constexpr std::uint64_t product_window(std::uint64_t window_a, std::uint64_t window_b) {
#ifdef __SIZEOF_INT128__
    return wide_low_bits(wide_shift_right(wide_product(window_a, window_b << 16), 64));
#else
    return product_leading_bits(window_a >> 8, window_b >> 8) << 6;
#endif
}

// floor(m(a) * 2^47 / m(b)) from the words of two nonzero values: 48 bits
// when m(a) >= m(b), 47 otherwise.
[[gnu::always_inline]] inline std::uint64_t quotient_window(std::uint64_t word_a, std::uint64_t word_b) {
#if defined(__x86_64__)
    // One division of a 128-bit dividend, window(a) * 2^47, by the 64-bit
    // window(b), which x86-64 has as one instruction. The divisor has bit
    // 47 set: it is at least 2^47, never zero. The dividend's high word,
    // window(a) >> 17, is below 2^31 and so below the divisor, which keeps
    // the quotient within 64 bits (it is below 2^48, as m(a) < 2 * m(b)).
    // The wide division tests both all the same. Both words of the
    // dividend are read off the word in two steps each, not through the
    // window: the shifts drop the exponent byte, and the implied one set at
    // bit 47 takes the sign's place (bits 48 to 63 of a word are clear).
    const std::uint64_t high = (word_a | window_top) >> 17;
    const std::uint64_t low = (word_a >> 8) << 55;
    return divide_wide_unsigned(high, low, window_of(word_b));
#else
    // Elsewhere two checked divisions that each stay within 64 bits give
    // floor(m(a) * 2^41 / m(b)), 23 bits of the shift first, then the
    // remainder with 18 more; the six bits below are left 0, under the first
    // bit that rounding looks at.
    const std::uint64_t dividend = significand_of(word_a);
    const std::uint64_t divisor = significand_of(word_b);
    const UnsignedDivision upper = divide_unsigned(dividend << 23, divisor);
    const std::uint64_t lower_quotient = divide_unsigned(upper.remainder << 18, divisor).quotient;
    return ((upper.quotient << 18) | lower_quotient) << 6;
#endif
}

}  // namespace console_runtime::detail
