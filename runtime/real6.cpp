// The Real6 operations that stay out of line: the checking forms, whose
// error location is the return point of their caller's call, and the
// conversion from an integer. The arithmetic is in real6.h.

#include <console_runtime/real6.h>

#include <bit>

#include <console_runtime/frame.h>

namespace console_runtime {

using namespace real6_detail;

[[gnu::noinline]] Real6 real_add(Real6 a, Real6 b) {
    const Outcome sum = add_bits(bits_of(a), bits_of(b));
    if ((sum & overflow_flag) != 0) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return real_of_bits(sum);
}

[[gnu::noinline]] Real6 real_sub(Real6 a, Real6 b) {
    const Outcome difference = add_bits(bits_of(a), bits_of(b) ^ sign_bit);
    if ((difference & overflow_flag) != 0) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return real_of_bits(difference);
}

[[gnu::noinline]] Real6 real_mul(Real6 a, Real6 b) {
    const Outcome product = mul_bits(bits_of(a), bits_of(b));
    if ((product & overflow_flag) != 0) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return real_of_bits(product);
}

[[gnu::noinline]] Real6 real_div(Real6 a, Real6 b) {
    // The divisor is tested first, so that 0 / 0 is a division by zero.
    if (real_is_zero(b)) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    const Outcome quotient = div_bits(bits_of(a), bits_of(b));
    if ((quotient & overflow_flag) != 0) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return real_of_bits(quotient);
}

Real6 real_from_integer(std::int32_t n) {
    if (n == 0) return real_zero;
    const std::uint64_t sign = n < 0 ? sign_bit : 0;
    const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    const int length = 32 - std::countl_zero(magnitude);
    const std::uint64_t window = std::uint64_t{magnitude} << (window_bits - length);
    return real_of_bits(pack(sign, 128 + length, window));
}

}  // namespace console_runtime
