// Internal to the run time, used by the inline conversions of real6_double.h; not part of its interface.
//
// Real6 to double and back on the bit fields of both. A double is a sign,
// an 11-bit exponent biased by 1023 and a 52-bit fraction under an implied
// leading 1; a Real6 has the same shape with an 8-bit exponent biased by
// 129 and a 39-bit fraction, so a conversion moves the fraction by 13 bits
// and the exponent by the difference of the biases.
#pragma once

#include <cstdint>
#include <cstring>

#include <console_runtime/detail/real6_word.h>

namespace console_runtime::detail {

constexpr int double_fraction_bits = 52;
// The 39 stored bits of a Real6's significand move up by this much.
constexpr int double_fraction_shift = double_fraction_bits - (significand_bits - 1);

constexpr std::uint64_t double_fraction_field = (std::uint64_t{1} << double_fraction_bits) - 1;
constexpr std::uint64_t double_exponent_field = 0x7FF;
constexpr std::uint64_t double_sign_bit = std::uint64_t{1} << 63;

// A double's biased exponent less this is the Real6 exponent byte of the
// same power of two: a double's 1.0 has the biased exponent 1023, a
// Real6's the exponent byte 129.
constexpr std::int32_t double_exponent_bias = 1023;
constexpr std::int32_t double_exponent_offset = double_exponent_bias - (exponent_bias + 1);

// Half a unit in the last of the 40 places kept from the double's 53.
constexpr std::uint64_t double_half_last_place = std::uint64_t{1} << (double_fraction_shift - 1);

// The sign moves from bit 47 of the word to bit 63 of the double.
constexpr int double_sign_shift = 63 - 47;

// The conversion from a double gives a record: the Real6's word in bits 0
// to 47 and the number of its status above it (DoubleStatus's values).
constexpr int double_status_shift = 48;
constexpr int double_converted = 0;
constexpr int double_overflow = 1;
constexpr int double_not_finite = 2;

[[gnu::always_inline]] inline double double_of_word(std::uint64_t word) {
    const std::uint64_t exponent = word & exponent_field;
    if (exponent == 0) return 0.0;
    const std::uint64_t fraction = (word & fraction_field) >> 8;
    const std::uint64_t bits = (word & sign_bit) << double_sign_shift |
                               (exponent + static_cast<std::uint64_t>(double_exponent_offset)) << double_fraction_bits |
                               fraction << double_fraction_shift;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

[[gnu::always_inline]] inline std::uint64_t double_record(double d) {
    constexpr std::uint64_t overflow_record = std::uint64_t{double_overflow} << double_status_shift;
    constexpr std::uint64_t not_finite_record = std::uint64_t{double_not_finite} << double_status_shift;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    const std::uint64_t biased_exponent = bits >> double_fraction_bits & double_exponent_field;
    if (biased_exponent == double_exponent_field) return not_finite_record;
    // Zeros and subnormals lie below 2^-1022, far under the smallest Real6.
    if (biased_exponent == 0) return 0;

    // The 53-bit significand rounded to 40 bits, halfway up; a carry out of
    // 40 bits leaves exactly 2^40, which halves to 2^39 a place higher.
    const std::uint64_t significand = std::uint64_t{1} << double_fraction_bits | (bits & double_fraction_field);
    std::uint64_t rounded = (significand + double_half_last_place) >> double_fraction_shift;
    const std::uint64_t carry = rounded >> significand_bits;
    rounded >>= carry;
    const std::int32_t exponent =
        static_cast<std::int32_t>(biased_exponent) - double_exponent_offset + static_cast<std::int32_t>(carry);

    const std::uint64_t sign = (bits & double_sign_bit) >> double_sign_shift;
    const Outcome outcome = limited_outcome(sign, exponent, rounded, 8);
    if (overflowed(outcome)) return overflow_record;
    return outcome;
}

}  // namespace console_runtime::detail
