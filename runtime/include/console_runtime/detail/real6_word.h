// Internal to the run time, used by its inline operations; not part of its interface.
//
// The 48-bit word that all Real6 arithmetic and text code works on, its
// fields and exponent constants, and the load and store of a Real6's six
// bytes. This header holds the byte-order rule of the run time, and nowhere
// else is it assumed: byte i of a Real6 is bits 8i to 8i+7 of its word, on
// every host. On a little-endian host that is the record's memory layout,
// and the word is loaded as a 4-byte and a 2-byte piece (GCC turns six
// single bytes, and a 6-byte copy into a wider word, into store-forwarding
// stalls at every call); on any other host it is put together byte by byte.
//
// Installed programs may build as C++17, so nothing here needs C++20.
#pragma once

#include <cstdint>
#include <cstring>

#include <console_runtime/detail/language_standard.h>

namespace console_runtime::detail {

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool host_is_little_endian = true;
#else
constexpr bool host_is_little_endian = false;
#endif

// The word: the exponent in bits 0 to 7, the fraction in bits 8 to 46, the
// sign in bit 47.
constexpr int word_bits = 48;
constexpr std::uint64_t exponent_field = 0xFF;
constexpr std::uint64_t fraction_field = 0x7FFF'FFFF'FF00;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 47;

// The 40-bit significand m of a nonzero value, with its implied leading 1.
constexpr int significand_bits = 40;
constexpr std::uint64_t significand_top = std::uint64_t{1} << 39;
constexpr std::uint64_t significand_limit = std::uint64_t{1} << 40;

// The window of the addition: the significand times 2^8, whose implied
// leading 1 is bit 47.
constexpr std::uint64_t window_top = std::uint64_t{1} << 47;

// The exponent constants. A nonzero value with exponent byte e is
// m * 2^(e - 168) = (m / 2^40) * 2^(e - 128): e = 128 is a value in
// [0.5, 1), and m / 2^(168 - e) its value. An exponent of 0 or less that
// an operation arrives at gives zero; one of 256 or more overflows.
constexpr std::int32_t exponent_bias = 128;
constexpr std::int32_t significand_exponent = exponent_bias + significand_bits;  // 168
constexpr std::int32_t exponent_limit = 256;

// The word of six bytes, and the six bytes of a word (bits 48 to 63
// ignored). Both also work in a constant expression, where the
// byte-by-byte form is taken whatever the host.
[[gnu::always_inline]] constexpr std::uint64_t word_of_bytes(const std::uint8_t (&bytes)[6]) {
    if (host_is_little_endian && !__builtin_is_constant_evaluated()) {
        std::uint32_t low = 0;
        std::uint16_t high = 0;
        std::memcpy(&low, bytes, sizeof low);
        std::memcpy(&high, bytes + sizeof low, sizeof high);
        return low | std::uint64_t{high} << 32;
    }
    return std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8 | std::uint64_t{bytes[2]} << 16 |
           std::uint64_t{bytes[3]} << 24 | std::uint64_t{bytes[4]} << 32 | std::uint64_t{bytes[5]} << 40;
}

[[gnu::always_inline]] constexpr void store_word(std::uint64_t word, std::uint8_t (&bytes)[6]) {
    if (host_is_little_endian && !__builtin_is_constant_evaluated()) {
        const auto low = static_cast<std::uint32_t>(word);
        const auto high = static_cast<std::uint16_t>(word >> 32);
        std::memcpy(bytes, &low, sizeof low);
        std::memcpy(bytes + sizeof low, &high, sizeof high);
        return;
    }
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(word);
        word >>= 8;
    }
}

constexpr std::uint32_t exponent_of(std::uint64_t word) { return static_cast<std::uint32_t>(word & exponent_field); }

// The window of a nonzero value: the fraction already sits in bits 8 to 46,
// so only the implied leading 1 has to be put in.
constexpr std::uint64_t window_of(std::uint64_t word) { return (word & fraction_field) | window_top; }

constexpr std::uint64_t significand_of(std::uint64_t word) { return window_of(word) >> 8; }

// An exponent on its way into a word: a signed integer as wide as the
// host's registers (64 bits on x86-64), so that putting it in is no
// widening instruction at the end of every operation's path.
using Exponent = std::int_fast32_t;

// A window with bit 47 set and an exponent from 1 to 255 are a value.
constexpr std::uint64_t pack(std::uint64_t sign, Exponent exponent, std::uint64_t window) {
    return static_cast<std::uint64_t>(exponent) | (window & fraction_field) | sign;
}

// The exact word of an integer below 2^40; 0 gives zero. A magnitude of
// `length` bits is 2^length times a value in [0.5, 1).
constexpr std::uint64_t word_of_integer(std::uint64_t n) {
    if (n == 0) return 0;
    const int length = 64 - __builtin_clzll(n);
    return pack(0, exponent_bias + length, n << (word_bits - length));
}

// The operations return the value's word, or bit 48 alone for an overflow.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << word_bits;
constexpr std::uint64_t word_field = overflow_flag - 1;

[[gnu::always_inline]] constexpr bool overflowed(Outcome outcome) { return (outcome & overflow_flag) != 0; }

// The one place of the exponent limits: an exponent of 0 or below is a
// zero, one of 256 or above an overflow; any other is the value whose
// window is `bits` moved up by `shift` places (0 for a window, 8 for a
// 40-bit significand). Shifted on the value's path alone, the inlined
// operations compile as they did with the limits written out in each.
[[gnu::always_inline]] constexpr Outcome limited_outcome(std::uint64_t sign, Exponent exponent, std::uint64_t bits,
                                                         int shift) {
    // Both limits in one unsigned test, the rare side sorted out after it.
    if (__builtin_expect(static_cast<long>(static_cast<std::uint32_t>(exponent) - 1 >= exponent_limit - 1), 0) != 0) {
        return exponent <= 0 ? 0 : overflow_flag;
    }
    return pack(sign, exponent, bits << shift);
}

}  // namespace console_runtime::detail
