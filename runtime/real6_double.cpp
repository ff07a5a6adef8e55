// Real6 to double and back on the bit fields of both. A double is a sign,
// an 11-bit exponent biased by 1023 and a 52-bit fraction under an implied
// leading 1; a Real6 has the same shape with an 8-bit exponent biased by
// 129 and a 39-bit fraction, so a conversion moves the fraction by 13 bits
// and the exponent by the difference of the biases.

#include <console_runtime/real6_double.h>

#include <bit>

#include <console_runtime/detail/real6_word.h>

namespace console_runtime {

namespace {

constexpr int fraction_bits = 39;
constexpr int double_fraction_bits = 52;
constexpr int fraction_shift = double_fraction_bits - fraction_bits;

constexpr std::uint64_t double_fraction_field = (std::uint64_t{1} << double_fraction_bits) - 1;
constexpr std::uint64_t double_exponent_field = 0x7FF;
constexpr std::uint64_t double_sign_bit = std::uint64_t{1} << 63;

// A double's biased exponent less this is the Real6 exponent byte of the
// same power of two: a double's 1.0 has the biased exponent 1023, a
// Real6's the exponent byte 129.
constexpr std::int32_t double_exponent_bias = 1023;
constexpr std::int32_t exponent_offset = double_exponent_bias - (detail::exponent_bias + 1);

// Half a unit in the last of the 40 places kept from the double's 53.
constexpr std::uint64_t half_last_place = std::uint64_t{1} << (fraction_shift - 1);

// The sign moves from bit 47 of the word to bit 63 of the double.
constexpr int sign_shift = 63 - 47;

}  // namespace

double real_to_double(Real6 x) {
    using namespace detail;
    const std::uint64_t word = real_load(x).word;
    const std::uint64_t exponent = word & exponent_field;
    if (exponent == 0) return 0.0;
    const std::uint64_t fraction = (word & fraction_field) >> 8;
    return std::bit_cast<double>((word & sign_bit) << sign_shift |
                                 (exponent + exponent_offset) << double_fraction_bits | fraction << fraction_shift);
}

RealFromDouble real_from_double(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const std::uint64_t biased_exponent = bits >> double_fraction_bits & double_exponent_field;
    if (biased_exponent == double_exponent_field) return {real_zero, DoubleStatus::not_finite};
    // Zeros and subnormals lie below 2^-1022, far under the smallest Real6.
    if (biased_exponent == 0) return {real_zero, DoubleStatus::converted};

    // The 53-bit significand rounded to 40 bits, halfway up; a carry out of
    // 40 bits leaves exactly 2^40, which halves to 2^39 a place higher.
    const std::uint64_t significand = std::uint64_t{1} << double_fraction_bits | (bits & double_fraction_field);
    std::uint64_t rounded = (significand + half_last_place) >> fraction_shift;
    const std::uint64_t carry = rounded >> (fraction_bits + 1);
    rounded >>= carry;
    const std::int32_t exponent =
        static_cast<std::int32_t>(biased_exponent) - exponent_offset + static_cast<std::int32_t>(carry);

    const std::uint64_t sign = (bits & double_sign_bit) >> sign_shift;
    const detail::Outcome outcome = detail::limited_outcome(sign, exponent, rounded, 8);
    if (detail::overflowed(outcome)) return {real_zero, DoubleStatus::overflow};
    return {real_store({outcome}), DoubleStatus::converted};
}

}  // namespace console_runtime
