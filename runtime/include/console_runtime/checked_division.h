// The checked divisions: every integer division of the run time, the
// programs and the real6 tool by a value they do not fix is a call of
// divide_integer, divide_unsigned or (on x86-64) divide_wide_unsigned. The
// processor's own divide differs from host to host where it matters: a
// zero divisor traps on x86 but gives 0 on arm64, and -2^31 / -1 traps on
// x86 but wraps without a fault on s390x. These test the divisor first, so
// the processor never meets either case and the bytes are the same
// everywhere. All stay out of line, and tests/build_checks/checked_division.cmake fails
// on any divide instruction, or call of the compiler's division helpers,
// in another function. (A constant divisor is no such division: the
// compiler multiplies instead.)
#pragma once

#include <cstdint>

#include <console_runtime/call_site.h>
#include <console_runtime/detail/language_standard.h>

namespace console_runtime {

// 32-bit signed division: quotient truncated toward zero, remainder with
// the sign of the dividend. A zero divisor ends the run with error 200 at
// the call; the quotient of -2147483648 by -1 wraps to -2147483648.
struct IntegerDivision {
    std::int32_t quotient;
    std::int32_t remainder;
};

IntegerDivision divide_integer(std::int32_t dividend, std::int32_t divisor CONSOLE_RUNTIME_CALL_SITE);

// 64-bit unsigned division. A zero divisor ends the run with error 200 at
// the call; the Real6 division, its one user, never gives it one.
struct UnsignedDivision {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

UnsignedDivision divide_unsigned(std::uint64_t dividend, std::uint64_t divisor CONSOLE_RUNTIME_CALL_SITE);

#if defined(__x86_64__)
// floor((high * 2^64 + low) / divisor), in x86-64's one division of a
// 128-bit dividend by a 64-bit divisor, which faults unless the divisor is
// above `high` (the quotient then fits in 64 bits). That is tested first:
// a divisor at or below `high`, zero among them, ends the run with error
// 200 at the call. The Real6 division, its one user, never gives it one.
std::uint64_t divide_wide_unsigned(std::uint64_t high, std::uint64_t low, std::uint64_t divisor);
#endif

}  // namespace console_runtime
