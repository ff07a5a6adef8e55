// The Real6 record, the one 48-bit word form that all arithmetic and text
// code works on, and the wide (128-bit) unsigned integer that products and
// scalings need. This header holds the two host rules of the run time, and
// nowhere else is either assumed:
//
// - Byte order. Byte i of a Real6 is bits 8i to 8i+7 of its word, on every
//   host. On a little-endian host that is the record's memory layout, and
//   the word is loaded as a 4-byte and a 2-byte piece (GCC turns six single
//   bytes, and a 6-byte copy into a wider word, into store-forwarding
//   stalls at every call); on any other host it is put together byte by
//   byte.
// - Wide integers. Where the compiler has a 128-bit integer, Wide is that;
//   elsewhere it is a pair of 64-bit halves with portable operations. Both
//   forms are always compiled, and a test holds them against each other and
//   against exact integers.
//
// Installed programs may build as C++17, so nothing here needs C++20.
#pragma once

#include <cstdint>
#include <cstring>

namespace console_runtime {

// Real6: the six-byte binary real. Byte 0 is the exponent (0 means zero),
// bytes 1 to 5 hold the 39-bit fraction from least to most significant
// bit, and bit 7 of byte 5 is the sign. The value of a nonzero Real6 is
// (-1)^s * (2^39 + f) * 2^(e - 168). Six bytes in memory order and nothing
// else, so that a value read from a data file is used as it stands.
struct Real6 {
    std::uint8_t bytes[6];
};

static_assert(sizeof(Real6) == 6);
static_assert(alignof(Real6) == 1);

namespace real6_detail {

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool host_is_little_endian = true;
#else
constexpr bool host_is_little_endian = false;
#endif

// The word: the exponent in bits 0 to 7, the fraction in bits 8 to 46, the
// sign in bit 47.
constexpr std::uint64_t exponent_field = 0xFF;
constexpr std::uint64_t fraction_field = 0x7FFF'FFFF'FF00;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 47;

// The 40-bit significand of a nonzero value, with its implied leading 1.
constexpr std::uint64_t significand_top = std::uint64_t{1} << 39;
constexpr std::uint64_t significand_limit = std::uint64_t{1} << 40;

// The window of the addition: the significand times 2^8, whose implied
// leading 1 is bit 47.
constexpr std::uint64_t window_top = std::uint64_t{1} << 47;

// The word of a Real6, and the Real6 of a word (bits 48 to 63 ignored).
// Both also work in a constant expression, where the byte-by-byte form is
// taken whatever the host.
[[gnu::always_inline]] constexpr std::uint64_t bits_of(Real6 x) {
    if (host_is_little_endian && !__builtin_is_constant_evaluated()) {
        std::uint32_t low = 0;
        std::uint16_t high = 0;
        std::memcpy(&low, x.bytes, sizeof low);
        std::memcpy(&high, x.bytes + sizeof low, sizeof high);
        return low | std::uint64_t{high} << 32;
    }
    return std::uint64_t{x.bytes[0]} | std::uint64_t{x.bytes[1]} << 8 | std::uint64_t{x.bytes[2]} << 16 |
           std::uint64_t{x.bytes[3]} << 24 | std::uint64_t{x.bytes[4]} << 32 | std::uint64_t{x.bytes[5]} << 40;
}

[[gnu::always_inline]] constexpr Real6 real_of_bits(std::uint64_t bits) {
    Real6 x{};
    if (host_is_little_endian && !__builtin_is_constant_evaluated()) {
        const auto low = static_cast<std::uint32_t>(bits);
        const auto high = static_cast<std::uint16_t>(bits >> 32);
        std::memcpy(x.bytes, &low, sizeof low);
        std::memcpy(x.bytes + sizeof low, &high, sizeof high);
        return x;
    }
    for (std::uint8_t& byte : x.bytes) {
        byte = static_cast<std::uint8_t>(bits);
        bits >>= 8;
    }
    return x;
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

// ---- The wide integer ----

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

// ---- The product of two significands ----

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

}  // namespace real6_detail

}  // namespace console_runtime
