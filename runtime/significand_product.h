// The exact product of two significands. Two 40-bit significands give an
// 80-bit product, more than one 64-bit integer holds, so the product comes
// back as two 64-bit halves. The compiler's 128-bit integer does it in one
// multiplication where there is one; the portable form builds it from
// 32-bit pieces for compilers without it. Both forms take any 64-bit
// factors, so a test can hold them against each other.
#pragma once

#include <cstdint>

struct WideProduct {
    std::uint64_t high;  // bits 64 to 127
    std::uint64_t low;   // bits 0 to 63
};

// Schoolbook multiplication on 32-bit pieces. Every partial product fits
// in 64 bits, and the middle sum is split before it can overflow.
constexpr WideProduct multiply_wide_portable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t low_half = 0xFFFF'FFFF;
    const std::uint64_t a_low = a & low_half;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & low_half;
    const std::uint64_t b_high = b >> 32;

    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;

    // Bits 32 to 95 of the product, less what the two cross terms carry
    // beyond 64 bits: each piece here is below 2^32, so the sum cannot wrap.
    const std::uint64_t middle = (low_low >> 32) + (low_high & low_half) + (high_low & low_half);

    const std::uint64_t low = (middle << 32) | (low_low & low_half);
    const std::uint64_t high = high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
    return {high, low};
}

#ifdef __SIZEOF_INT128__
__extension__ using WideUnsigned = unsigned __int128;

constexpr WideProduct multiply_wide_native(std::uint64_t a, std::uint64_t b) {
    const WideUnsigned product = static_cast<WideUnsigned>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#endif

constexpr WideProduct multiply_significands(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    return multiply_wide_native(a, b);
#else
    return multiply_wide_portable(a, b);
#endif
}
