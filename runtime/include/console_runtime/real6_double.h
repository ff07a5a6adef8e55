// Real6 and the host's double: the two conversions that a program reading
// or writing data files that hold six-byte reals needs. Every Real6 is
// exactly a double (40 significant bits against 53, exponents 2^-128 to
// 2^127 well inside the double's range), so one direction is exact and the
// other rounds once. Both work on the bit fields alone: no floating-point
// operation, no library call.
#pragma once

#include <cstdint>

#include <console_runtime/real6.h>

namespace console_runtime {

// The exact value of x. A value whose exponent byte is 0 is zero whatever
// its other bytes hold, and gives +0.0: a sign bit left on a zero in a
// data file is not a negative zero, which Real6 does not have.
double real_to_double(Real6 x);

enum class DoubleStatus : std::uint8_t {
    converted,   // the value is the Real6 nearest to the double
    overflow,    // the rounded magnitude reaches 2^127
    not_finite,  // an infinity or a NaN
};

// The status form: the value, and whether the double had a Real6 at all.
// Unless the status is `converted`, the value is zero.
struct RealFromDouble {
    Real6 value;
    DoubleStatus status;
};

// The Real6 nearest to d, a tie rounding away from zero, as the arithmetic
// rounds. A magnitude that rounds to less than 2^-128 becomes zero, as a
// product's underflow does; so do -0.0 and every subnormal double. Zero is
// always all six bytes 0.
RealFromDouble real_from_double(double d);

}  // namespace console_runtime
