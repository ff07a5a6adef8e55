// Decimal scaling: multiplying by ten, scaling by a power of ten, and the
// twelve truncated digits of a value, each step a Real6 operation with its
// own rounding. The steps themselves are in decimal_scaling_steps.h.

#include <console_runtime/decimal_scaling.h>

#include "decimal_scaling_steps.h"

namespace console_runtime {

using namespace detail;

constexpr std::array<Real6, 10> ten_powers = make_ten_powers();

RealResult times_ten(Real6 x) { return real_result_of(times_ten_value(real_load(x))); }

RealResult scale_by_power(Real6 x, std::int32_t n) { return real_result_of(scale_value(real_load(x), n)); }

DigitString decimal_digits(Real6 x) {
    const DigitValue value = digit_value(real_load(x));
    DigitString result;
    std::uint64_t rest = value.digits;
    for (int i = significant_digits - 1; i >= 0; --i) {
        result.digits[i] = static_cast<std::uint8_t>(rest % 10);
        rest /= 10;
    }
    result.exponent = static_cast<std::int16_t>(value.exponent);
    return result;
}

}  // namespace console_runtime
