// The 32-bit multiplication of the programs.

#include <console_runtime/integer_arithmetic.h>

namespace console_runtime {

std::int32_t multiply_integer(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace console_runtime
