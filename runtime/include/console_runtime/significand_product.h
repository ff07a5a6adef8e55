// The leading bits of the product of two significands. Two 40-bit
// significands make an 80-bit product, and a product is rounded from its
// top 42 bits (bits 79 to 38), which is all that is formed here. The
// compiler's 128-bit integer does it in one multiplication where there is
// one; the portable form builds it from two 64-bit products for compilers
// without it. A test holds the two forms against each other and against
// exact integers.
#pragma once

#include <cstdint>

namespace console_runtime {

namespace real6_detail {

constexpr int product_dropped_bits = 38;

// b splits into 20-bit halves, so that each partial product of a 40-bit a
// fits in 60 bits. The low partial product's bits below 2^20 cannot reach
// bit 38 of the whole, so dropping them early loses nothing.
constexpr std::uint64_t product_leading_bits_portable(std::uint64_t a, std::uint64_t b) {
    constexpr int half_bits = 20;
    constexpr std::uint64_t half_mask = (std::uint64_t{1} << half_bits) - 1;
    const std::uint64_t high_product = a * (b >> half_bits);
    const std::uint64_t low_product = a * (b & half_mask);
    return (high_product + (low_product >> half_bits)) >> (product_dropped_bits - half_bits);
}

#ifdef __SIZEOF_INT128__
__extension__ using WideUnsigned = unsigned __int128;

constexpr std::uint64_t product_leading_bits_native(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(static_cast<WideUnsigned>(a) * b >> product_dropped_bits);
}
#endif

// a and b below 2^40.
constexpr std::uint64_t product_leading_bits(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    return product_leading_bits_native(a, b);
#else
    return product_leading_bits_portable(a, b);
#endif
}

}  // namespace real6_detail

}  // namespace console_runtime
