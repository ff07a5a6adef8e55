// The 32-bit integer arithmetic of the programs, with the results and the
// run-time error their machine code had.
#pragma once

#include <cstdint>

namespace console_runtime {

// 32-bit signed division: quotient truncated toward zero, remainder with
// the sign of the dividend. A zero divisor ends the run with error 200 at
// the call; the quotient of -2147483648 by -1 wraps to -2147483648.
struct IntegerDivision {
    std::int32_t quotient;
    std::int32_t remainder;
};

IntegerDivision divide_integer(std::int32_t dividend, std::int32_t divisor);

// The low 32 bits of the product; never fails.
std::int32_t multiply_integer(std::int32_t a, std::int32_t b);

}  // namespace console_runtime
