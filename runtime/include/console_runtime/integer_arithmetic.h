// The 32-bit integer arithmetic of the programs, in the one header a
// program includes for it: the division divide_integer (its quotient and
// remainder; a zero divisor is run-time error 200) and the multiplication
// multiply_integer (the low 32 bits of the product). The division is
// declared in checked_division.h, with the run time's other divisions by
// a value the code does not fix, which the build proves are the only
// divide instructions (tests/checked_division.cmake); the multiplication,
// which cannot fail, is here.
#pragma once

#include <cstdint>

#include <console_runtime/checked_division.h>

namespace console_runtime {

// The low 32 bits of the product; never fails.
std::int32_t multiply_integer(std::int32_t a, std::int32_t b);

}  // namespace console_runtime
