// The Real6 operations that stay out of line: the rare paths of the
// working form (stray zeros, overflow, products and quotients that sit on
// a tie pattern), the checking forms' failures, whose error location is
// the return point of the call into them, and the conversion from an
// integer. The fast paths are in real6_value.h.

#include <console_runtime/real6.h>

#include <bit>

#include <console_runtime/frame.h>

namespace console_runtime {

using namespace real6_detail;

// Products and quotients exactly on integers, for the rare paths: 41 or 42
// exact leading bits, rounded to 40. A value is handled as its word
// (real6_word.h): the exponent in bits 0 to 7, the fraction in bits 8 to
// 46 and the sign in bit 47.
namespace {

constexpr int window_bits = 48;

constexpr std::int32_t exponent_bias_sum = 129;       // e(a) + e(b) - 129 before normalising
constexpr std::int32_t exponent_bias_quotient = 128;  // e(a) - e(b) + 128 before normalising
constexpr std::int32_t exponent_limit = 256;

// The operations below return one integer: the value's 48 bits, and bit 48
// set for an overflow.
using Outcome = std::uint64_t;
constexpr Outcome overflow_flag = std::uint64_t{1} << 48;

constexpr Outcome value_result(std::uint64_t bits) { return bits; }
constexpr Outcome zero_result() { return 0; }
constexpr Outcome overflow_result() { return overflow_flag; }

// `leading` holds the exact leading bits of a product or quotient: 42 bits
// when its value reached the next power of two, 41 otherwise, so the first
// bit below the 40 kept is always there and decides the rounding (ties go
// away from zero). `exponent` is the result's exponent for 41 bits.
Outcome round_leading_bits(std::uint64_t sign, std::int32_t exponent, std::uint64_t leading) {
    const std::uint64_t wide = leading >> 41;
    exponent += static_cast<std::int32_t>(wide);
    std::uint64_t significand = ((leading >> wide) + 1) >> 1;
    const std::uint64_t carry = significand >> 40;  // rounded up to 2^40
    significand >>= carry;
    exponent += static_cast<std::int32_t>(carry);

    if (exponent <= 0) return zero_result();
    if (exponent >= exponent_limit) return overflow_result();
    return value_result(pack(sign, exponent, significand << 8));
}

Outcome mul_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t leading = product_leading_bits(significand_of(a), significand_of(b));
    const std::int32_t exponent = static_cast<std::int32_t>(exponent_of(a) + exponent_of(b)) - exponent_bias_sum;
    return round_leading_bits(sign, exponent, leading);
}

Outcome div_bits(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(b) == 0) return overflow_result();  // not to be asked; never divide by a zero field
    if (exponent_of(a) == 0) return zero_result();
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const std::uint64_t dividend = significand_of(a);
    const std::uint64_t divisor = significand_of(b);
    // floor(dividend * 2^41 / divisor) in two steps that each stay within
    // 64 bits: 23 bits of the shift first, then the remainder with 18 more.
    const std::uint64_t upper = dividend << 23;
    const std::uint64_t upper_quotient = upper / divisor;
    const std::uint64_t remainder = upper % divisor;
    const std::uint64_t lower_quotient = (remainder << 18) / divisor;
    const std::uint64_t leading = (upper_quotient << 18) | lower_quotient;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return round_leading_bits(sign, exponent, leading);
}

}  // namespace

namespace {

std::uint64_t word_of_value(RealValue x) { return word_of_value_bits(bits_of_double(x.value)); }

RealValueResult result_of_outcome(Outcome outcome) {
    if ((outcome & overflow_flag) != 0) return {{0}, true};
    return {{double_of_bits(value_bits_of_word(outcome))}, false};
}

}  // namespace

namespace {

// The sum as the integer rules form it: the operand with the smaller
// exponent cut toward zero to the last guard bit of the other (d + 5 bits
// of its double for a gap d), or to nothing for a gap of 41 or more; then
// the hardware sum is exact, at most 49 significant bits. Equal exponents
// cut nothing, so either may be the smaller.
double exact_sum(double a, double b) {
    const std::uint64_t a_bits = bits_of_double(a);
    const std::uint64_t b_bits = bits_of_double(b);
    const std::uint64_t a_exponent = exponent_field_of(a_bits);
    const std::uint64_t b_exponent = exponent_field_of(b_bits);
    const std::uint64_t gap = a_exponent > b_exponent ? a_exponent - b_exponent : b_exponent - a_exponent;
    const std::uint64_t kept = gap >= addend_gap_limit ? value_sign : ~std::uint64_t{0} << (gap + 5);
    if (a_exponent < b_exponent) return (double_of_bits(a_bits & kept)) + b;
    return a + double_of_bits(b_bits & kept);
}

}  // namespace

// The fast path could not decide: an operand is a stray zero, which the
// rules pass on as it stands, or the sum is redone exactly, made zero
// when its magnitude is below 2^-128 (normalising a difference ran out of
// exponent), rounded, and checked for overflow.
RealValueResult real_add_rare(RealValue a, RealValue b) {
    if (real_value_is_zero(b)) return {a, false};
    if (real_value_is_zero(a)) return {b, false};
    const std::uint64_t bits = bits_of_double(exact_sum(a.value, b.value));
    if ((bits & value_magnitude) < smallest_magnitude) return {{0}, false};
    const std::uint64_t rounded = rounded_bits(bits);
    if (beyond_range(rounded)) return {{0}, true};
    return {{double_of_bits(rounded)}, false};
}

// Redone exactly on the significands.
RealValueResult real_mul_rare(RealValue a, RealValue b) {
    if (real_value_is_zero(a) || real_value_is_zero(b)) return {{0}, false};
    return result_of_outcome(mul_bits(word_of_value(a), word_of_value(b)));
}

RealValueResult real_div_rare(RealValue a, RealValue b) {
    if (real_value_is_zero(a)) return {{0}, false};
    return result_of_outcome(div_bits(word_of_value(a), word_of_value(b)));
}

// A stray zero orders as zero.
RealOrder real_compare_rare(RealValue a, RealValue b) {
    const double left = real_value_is_zero(a) ? 0.0 : a.value;
    const double right = real_value_is_zero(b) ? 0.0 : b.value;
    return static_cast<RealOrder>(static_cast<int>(left > right) - static_cast<int>(left < right));
}

[[gnu::noinline]] RealValue real_add_checked_rare(RealValue a, RealValue b) {
    const RealValueResult sum = real_add_rare(a, b);
    if (sum.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return sum.value;
}

[[gnu::noinline]] RealValue real_mul_checked_rare(RealValue a, RealValue b) {
    const RealValueResult product = real_mul_rare(a, b);
    if (product.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return product.value;
}

// The divisor is tested first, so that 0 / 0 is a division by zero.
[[gnu::noinline]] RealValue real_div_checked_rare(RealValue a, RealValue b) {
    if (real_value_is_zero(b)) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    const RealValueResult quotient = real_div_rare(a, b);
    if (quotient.overflow) run_error_at(error_real_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return quotient.value;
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
