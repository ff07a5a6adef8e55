// Real6 arithmetic: the four operations in a status form and a checking
// form, comparison and the conversion from an integer. Every result is
// defined bit for bit and computed on integers alone. The record and its
// word form are in real6_word.h; the operations work on the working form
// of real6_value.h, which this header includes.
#pragma once

#include <cstdint>

#include <console_runtime/errors.h>
#include <console_runtime/real6_word.h>

namespace console_runtime {

// A Real6 has no arithmetic operators: every rounding step is a named call.

constexpr Real6 real_zero{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_one{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_two{{0x82, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_three{{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}};
constexpr Real6 real_ten{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}};

constexpr bool real_is_zero(Real6 x) { return x.bytes[0] == 0; }
constexpr bool real_is_negative(Real6 x) { return (x.bytes[5] & 0x80) != 0; }

// The status forms: the value and whether it overflowed (when it did, the
// value is meaningless). They never end the run. The spare byte, always 0,
// makes the record eight bytes, which GCC keeps in one register; seven
// bytes it stores one by one and reloads as a word, a store-forwarding stall.
struct RealResult {
    Real6 value;
    bool overflow;
    std::uint8_t spare = 0;
};

static_assert(sizeof(RealResult) == 8);

// The status forms (they never end the run) and the checking forms
// (overflow ends the run with error 205, a zero divisor with error 200,
// located at the caller's statement) are in real6_value.h, on the working
// form and on the six-byte form alike.

enum class RealOrder : std::int8_t { less = -1, equal = 0, greater = 1 };

// The exact Real6 of n; every 32-bit integer fits in 40 bits.
Real6 real_from_integer(std::int32_t n);

}  // namespace console_runtime

#include <console_runtime/real6_value.h>
