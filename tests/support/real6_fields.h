// A Real6 put together from its fields and taken apart into them, as the
// exact model draws its operands and the arithmetic benchmark its tables:
// the exponent byte (byte 0), the 39-bit fraction (bytes 1 to 5, least
// significant first) and the sign (bit 7 of byte 5).
#pragma once

#include <cstdint>

#include <console_runtime/real6.h>

constexpr std::uint64_t real6_fraction_mask = (std::uint64_t{1} << 39) - 1;

// `fraction` is the 39 bits below the implied leading 1.
inline console_runtime::Real6 make_real(bool negative, std::uint32_t exponent, std::uint64_t fraction) {
    console_runtime::Real6 x{};
    x.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        x.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (negative) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] | 0x80);
    return x;
}

inline std::uint32_t exponent_byte(console_runtime::Real6 x) { return x.bytes[0]; }

inline std::uint64_t fraction_of(console_runtime::Real6 x) {
    std::uint64_t fraction = x.bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | x.bytes[i];
    return fraction;
}
