// Decimal scaling of Real6 values: multiplying by ten, scaling by a power
// of ten, and the twelve truncated decimal digits of a value, on which the
// real text conversions (real_text.h) are built. Every step is a Real6
// operation with its own rounding.
#pragma once

#include <array>
#include <cstdint>

#include <console_runtime/real6.h>

namespace console_runtime {

// ten_powers[i] is the Real6 nearest to 10^(4*i), for 10^0 to 10^36.
extern const std::array<Real6, 10> ten_powers;

// 10 * x for x >= 0, rounded to nearest, halfway up; overflow reported.
RealResult times_ten(Real6 x);

// x * 10^n; `overflow` is also set when n lies outside -38 to 38.
RealResult scale_by_power(Real6 x, std::int32_t n);

// d1.d2...d12 * 10^exponent, the digits truncated, not rounded.
struct DigitString {
    std::uint8_t digits[12];  // values 0 to 9
    std::int16_t exponent;
};

DigitString decimal_digits(Real6 x);

}  // namespace console_runtime
