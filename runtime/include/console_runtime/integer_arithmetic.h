// The 32-bit integer arithmetic of the programs: the checked division
// (checked_division.h), whose zero divisor is run-time error 200, and the
// multiplication, which keeps the low 32 bits of the product.
#pragma once

#include <cstdint>

#include <console_runtime/checked_division.h>

namespace console_runtime {

// The low 32 bits of the product; never fails.
std::int32_t multiply_integer(std::int32_t a, std::int32_t b);

}  // namespace console_runtime
