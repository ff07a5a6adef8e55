// Real6: the six-byte binary real. Byte 0 is the exponent (0 means zero),
// bytes 1 to 5 hold the 39-bit fraction from least to most significant
// bit, and bit 7 of byte 5 is the sign. The value of a nonzero Real6 is
// (-1)^s * (2^39 + f) * 2^(e - 168). Every result is defined bit for bit
// and computed on integers alone.
#pragma once

#include <cstdint>

// Six bytes in memory order and nothing else, so that a value read from a
// data file is used as it stands. There are no arithmetic operators: every
// rounding step is a named call.
struct Real6 {
    std::uint8_t bytes[6];
};

static_assert(sizeof(Real6) == 6);
static_assert(alignof(Real6) == 1);

constexpr Real6 real_zero{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_one{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_two{{0x82, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_three{{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}};
constexpr Real6 real_ten{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}};

constexpr bool real_is_zero(Real6 x) { return x.bytes[0] == 0; }
constexpr bool real_is_negative(Real6 x) { return (x.bytes[5] & 0x80) != 0; }

// The status forms: the value and whether it overflowed (when it did, the
// value is meaningless). They never end the run.
struct RealResult {
    Real6 value;
    bool overflow;
};

RealResult real_add_status(Real6 a, Real6 b);
RealResult real_sub_status(Real6 a, Real6 b);
RealResult real_mul_status(Real6 a, Real6 b);
RealResult real_div_status(Real6 a, Real6 b);  // b must not be zero

// The checking forms: overflow ends the run with error 205, a zero divisor
// with error 200, located at the caller's call.
Real6 real_add(Real6 a, Real6 b);
Real6 real_sub(Real6 a, Real6 b);
Real6 real_mul(Real6 a, Real6 b);
Real6 real_div(Real6 a, Real6 b);

enum class RealOrder : std::int8_t { less = -1, equal = 0, greater = 1 };

RealOrder real_compare(Real6 a, Real6 b);

// The exact Real6 of n; every 32-bit integer fits in 40 bits.
Real6 real_from_integer(std::int32_t n);

constexpr std::uint16_t error_division_by_zero = 200;
constexpr std::uint16_t error_real_overflow = 205;
