// Internal to the run time, used by its inline operations; not part of its interface.
//
// The wide (128-bit) unsigned integer that products and scalings need. This
// header holds the wide-integer rule of the run time, and nowhere else is it
// assumed: where the compiler has a 128-bit integer, Wide is that; elsewhere
// it is a pair of 64-bit halves with portable operations. Both forms are
// always compiled, and a test holds them against each other and against
// exact integers.
//
// Installed programs may build as C++17, so nothing here needs C++20.
#pragma once

#include <cstdint>

#include <console_runtime/detail/language_standard.h>

namespace console_runtime::detail {

// The portable form: two 64-bit halves, every operation on 32-bit pieces
// or 64-bit words. Arithmetic is modulo 2^128, as the native form's is.
struct PortableWide {
    std::uint64_t high;
    std::uint64_t low;
};

constexpr PortableWide portable_wide_of(std::uint64_t n) { return {0, n}; }

// The full 128-bit product of two 64-bit integers, from four 32-bit ones.
constexpr PortableWide portable_product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half_mask = 0xFFFF'FFFF;
    const std::uint64_t a_low = a & half_mask;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & half_mask;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_high = a_high * b_high;
    // The middle column: at most three 32-bit numbers, so no carry is lost.
    const std::uint64_t middle = (low_low >> 32) + (high_low & half_mask) + (low_high & half_mask);
    return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32), (middle << 32) | (low_low & half_mask)};
}

// w * m, modulo 2^128.
constexpr PortableWide portable_times(PortableWide w, std::uint64_t m) {
    const PortableWide low_part = portable_product(w.low, m);
    return {low_part.high + w.high * m, low_part.low};
}

// Shifts by 0 to 127 bits.
constexpr PortableWide portable_shift_left(PortableWide w, unsigned shift) {
    if (shift == 0) return w;
    if (shift >= 64) return {w.low << (shift - 64), 0};
    return {(w.high << shift) | (w.low >> (64 - shift)), w.low << shift};
}

constexpr PortableWide portable_shift_right(PortableWide w, unsigned shift) {
    if (shift == 0) return w;
    if (shift >= 64) return {0, w.high >> (shift - 64)};
    return {w.high >> shift, (w.low >> shift) | (w.high << (64 - shift))};
}

constexpr std::uint64_t portable_low_bits(PortableWide w) { return w.low; }

// The number of bits up to the highest 1; 0 for 0.
constexpr int portable_bit_width(PortableWide w) {
    int width = 0;
    for (std::uint64_t rest = w.high; rest != 0; rest >>= 1) ++width;
    if (width > 0) return width + 64;
    for (std::uint64_t rest = w.low; rest != 0; rest >>= 1) ++width;
    return width;
}

// floor(w / divisor) for a divisor above 0 and a quotient below 2^64: long
// division one bit at a time, the remainder always below the divisor.
constexpr std::uint64_t portable_quotient(PortableWide w, std::uint64_t divisor) {
    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const std::uint64_t next = bit >= 64 ? w.high >> (bit - 64) & 1 : w.low >> bit & 1;
        // remainder * 2 + next may need 65 bits: the top one is `carry`.
        const bool carry = (remainder >> 63) != 0;
        remainder = remainder << 1 | next;
        quotient <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return quotient;
}

#ifdef __SIZEOF_INT128__
__extension__ using NativeWide = unsigned __int128;

using Wide = NativeWide;

constexpr Wide wide_of(std::uint64_t n) { return n; }
constexpr Wide wide_product(std::uint64_t a, std::uint64_t b) { return Wide{a} * b; }
constexpr Wide wide_times(Wide w, std::uint64_t m) { return w * m; }
constexpr Wide wide_shift_left(Wide w, unsigned shift) { return w << shift; }
constexpr Wide wide_shift_right(Wide w, unsigned shift) { return w >> shift; }
constexpr std::uint64_t wide_low_bits(Wide w) { return static_cast<std::uint64_t>(w); }
constexpr int wide_bit_width(Wide w) {
    int width = 0;
    for (Wide rest = w; rest != 0; rest >>= 1) ++width;
    return width;
}
constexpr std::uint64_t wide_quotient(Wide w, std::uint64_t divisor) { return static_cast<std::uint64_t>(w / divisor); }
#else
using Wide = PortableWide;

constexpr Wide wide_of(std::uint64_t n) { return portable_wide_of(n); }
constexpr Wide wide_product(std::uint64_t a, std::uint64_t b) { return portable_product(a, b); }
constexpr Wide wide_times(Wide w, std::uint64_t m) { return portable_times(w, m); }
constexpr Wide wide_shift_left(Wide w, unsigned shift) { return portable_shift_left(w, shift); }
constexpr Wide wide_shift_right(Wide w, unsigned shift) { return portable_shift_right(w, shift); }
constexpr std::uint64_t wide_low_bits(Wide w) { return portable_low_bits(w); }
constexpr int wide_bit_width(Wide w) { return portable_bit_width(w); }
constexpr std::uint64_t wide_quotient(Wide w, std::uint64_t divisor) { return portable_quotient(w, divisor); }
#endif

}  // namespace console_runtime::detail
