// The Real6 operations that stay out of line: the checking forms' failure
// paths, whose error location is the return point of the call into them,
// and the conversion from an integer. The operations themselves are inline
// in real6.h.

#include <console_runtime/real6.h>

#include <console_runtime/errors.h>
#include <console_runtime/frame.h>

namespace console_runtime {

[[gnu::noinline]] RealValue real_add_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    const RealValueResult sum = real_add_status(a, b);
    if (sum.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return sum.value;
}

[[gnu::noinline]] RealValue real_mul_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    const RealValueResult product = real_mul_status(a, b);
    if (product.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return product.value;
}

// The divisor is tested first, so that 0 / 0 is a division by zero.
[[gnu::noinline]] RealValue real_div_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    if (real_value_is_zero(b)) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    const RealValueResult quotient = real_div_status(a, b);
    if (quotient.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return quotient.value;
}

Real6 real_from_integer(std::int32_t n) {
    const std::uint64_t sign = n < 0 ? detail::sign_bit : 0;
    const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    return real_store({detail::word_of_integer(magnitude) | sign});
}

}  // namespace console_runtime
