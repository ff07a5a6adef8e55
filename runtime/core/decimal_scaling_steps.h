// The steps and tables of decimal scaling, shared by decimal_scaling.cpp
// and real_text.cpp: multiplying by ten, scaling by a power of ten, and
// reading the twelve truncated decimal digits off a value. They run on the
// working form (real6.h) and compile into their callers. The tables are
// built at compile time, the powers of ten from the exact powers and the
// scale factors by the very multiplication by ten that runs, so no entry
// is typed in by hand.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <console_runtime/detail/wide_integer.h>
#include <console_runtime/real6.h>

namespace console_runtime::detail {

constexpr std::int32_t largest_scale = 38;
constexpr int kept_digit_limit = 11;
constexpr int significant_digits = 12;

constexpr RealValue magnitude_of(RealValue x) { return {x.word & ~sign_bit}; }

constexpr RealValue ten_value = real_load(real_ten);

// 10 * |x|, rounded to nearest, halfway up: real_mul's rounding of the
// exact product. The one multiplication by ten: it builds the scale
// factors below and runs in times_ten, parse_real and decimal_digits.
[[gnu::always_inline]] constexpr RealValueResult times_ten_value(RealValue x) {
    return real_mul_status(magnitude_of(x), ten_value);
}

// The Real6 nearest to a positive integer below 2^127, halfway up.
constexpr RealValue nearest_value(Wide n) {
    auto length = wide_bit_width(n);
    if (length <= significand_bits) return {word_of_integer(wide_low_bits(n))};
    const auto shift = static_cast<unsigned>(length - significand_bits);
    std::uint64_t significand =
        wide_low_bits(wide_shift_right(n, shift)) + (wide_low_bits(wide_shift_right(n, shift - 1)) & 1);
    if (significand == significand_limit) {
        significand >>= 1;
        ++length;
    }
    return {pack(0, exponent_bias + length, significand << 8)};
}

// Entry i is the Real6 nearest to 10^(4*i), rounded once from the exact
// power.
constexpr std::array<Real6, 10> make_ten_powers() {
    std::array<Real6, 10> powers{};
    Wide power = wide_of(1);
    for (Real6& entry : powers) {
        entry = real_store(nearest_value(power));
        power = wide_times(power, 10000);
    }
    return powers;
}

// scale_values[n] is the power of ten for 10^(4 * (n div 4)) multiplied by
// ten (n mod 4) times, each step rounded: the factor scale_by_power builds
// for 10^n, built once at compile time instead of on every call.
constexpr std::array<RealValue, largest_scale + 1> make_scale_values() {
    const std::array<Real6, 10> ten_powers = make_ten_powers();
    std::array<RealValue, largest_scale + 1> values{};
    for (std::size_t n = 0; n < values.size(); ++n) {
        RealValue power = real_load(ten_powers[n / 4]);
        for (std::size_t i = 0; i < n % 4; ++i) power = times_ten_value(power).value;
        values[n] = power;
    }
    return values;
}

inline constexpr std::array<RealValue, largest_scale + 1> scale_values = make_scale_values();

// The quotient of a division by a scale factor, formed by multiplying.
// real_div rounds from Q = floor(m(x) * 2^41 / d), d the factor's
// significand (its bits below those are never looked at). With
// C = floor(2^102 / d), below 2^63 as d >= 2^39, the estimate
// q = floor(m(x) * C / 2^61) falls short of Q by less than
// m(x) * (2^102 - C * d) / (d * 2^61) < m(x) / 2^61 < 1, so q is Q or
// Q - 1. The remainder m(x) * 2^41 - q * d is then below 2 * d < 2^41,
// which 64-bit arithmetic modulo 2^64 gives exactly, and one comparison
// with d sorts the two cases out. So the result is real_div's, bit for bit.
constexpr int reciprocal_shift = 61;
constexpr int quotient_shift = 41;        // Q's scale, as real_div forms it
constexpr int quotient_window_shift = 6;  // Q moved up to a top one at bit 47 or 46

constexpr std::array<std::uint64_t, largest_scale + 1> make_scale_reciprocals() {
    std::array<std::uint64_t, largest_scale + 1> reciprocals{};
    for (std::size_t n = 0; n < reciprocals.size(); ++n) {
        const std::uint64_t divisor = significand_of(scale_values[n].word);
        reciprocals[n] = wide_quotient(wide_shift_left(wide_of(1), reciprocal_shift + quotient_shift), divisor);
    }
    return reciprocals;
}

inline constexpr std::array<std::uint64_t, largest_scale + 1> scale_reciprocals = make_scale_reciprocals();

// floor(m * 2^41 / d) for the significand m of a nonzero value and the
// significand d of scale_values[n].
[[gnu::always_inline]] constexpr std::uint64_t scale_quotient(std::uint64_t m, std::size_t n) {
    const std::uint64_t divisor = significand_of(scale_values[n].word);
    std::uint64_t quotient = wide_low_bits(wide_shift_right(wide_product(m, scale_reciprocals[n]), reciprocal_shift));
    const std::uint64_t remainder = (m << quotient_shift) - quotient * divisor;
    quotient += static_cast<std::uint64_t>(remainder >= divisor);
    return quotient;
}

// A wrong quotient shows first at a multiple of the divisor or just below
// one, and at the ends of the range of m.
constexpr bool scale_quotients_hold() {
    for (std::size_t n = 1; n < scale_values.size(); ++n) {
        const std::uint64_t divisor = significand_of(scale_values[n].word);
        const auto exact = [divisor](std::uint64_t m) {
            return wide_quotient(wide_shift_left(wide_of(m), quotient_shift), divisor);
        };
        for (std::uint64_t m = significand_top; m < significand_limit; m += m / 64 + 12345) {
            // The least m whose quotient reaches that of m plus one.
            const std::uint64_t next = exact(m) + 1;
            const Wide multiple = wide_times(wide_of(next), divisor);
            const std::uint64_t below = wide_low_bits(multiple) & ((std::uint64_t{1} << quotient_shift) - 1);
            const std::uint64_t reaching =
                wide_low_bits(wide_shift_right(multiple, quotient_shift)) + static_cast<std::uint64_t>(below != 0);
            for (const std::uint64_t probe : {m, reaching - 1, reaching}) {
                if (probe < significand_limit && scale_quotient(probe, n) != exact(probe)) return false;
            }
        }
        if (scale_quotient(significand_limit - 1, n) != exact(significand_limit - 1)) return false;
    }
    return true;
}
static_assert(scale_quotients_hold());

// real_div_status(x, scale_values[n]) for n from 1 on, with the quotient
// above.
[[gnu::always_inline]] inline RealValueResult scale_down(RealValue x, std::size_t n) {
    const std::uint64_t a = x.word;
    const std::uint64_t b = scale_values[n].word;
    if (exponent_of(a) == 0) return {{0}, false};
    const std::uint64_t sign = a & sign_bit;
    const std::int32_t exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    const Outcome outcome =
        rounded_leading(sign, exponent, scale_quotient(significand_of(a), n) << quotient_window_shift);
    return {{outcome & word_field}, overflowed(outcome)};
}

// x * 10^n with scale_by_power's factors.
[[gnu::always_inline]] inline RealValueResult scale_value(RealValue x, std::int32_t n) {
    if (n < -largest_scale || n > largest_scale) return {{0}, true};
    if (n >= 0) return real_mul_status(x, scale_values[static_cast<std::size_t>(n)]);
    return scale_down(x, static_cast<std::size_t>(-n));
}

constexpr std::array<std::uint64_t, significant_digits + 1> make_decimal_powers() {
    std::array<std::uint64_t, significant_digits + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}

// decimal_powers[i] is 10^i.
inline constexpr std::array<std::uint64_t, significant_digits + 1> decimal_powers = make_decimal_powers();

// Division of a digit string (below 10^12, so below 2^40) by 10^k as a
// multiplication: with s = 40 + ceil(log2 10^k) and M = floor(2^s / 10^k) + 1,
// floor(n * M / 2^s) = floor(n / 10^k) for every n below 2^40, because the
// error n * (M - 2^s / 10^k) / 2^s stays below 1 / 10^k.
struct Reciprocal {
    std::uint64_t multiplier;
    std::uint32_t shift;
};

constexpr std::array<Reciprocal, significant_digits + 1> make_reciprocals() {
    std::array<Reciprocal, significant_digits + 1> reciprocals{};
    for (std::size_t k = 0; k < reciprocals.size(); ++k) {
        const std::uint64_t divisor = decimal_powers[k];
        const auto shift = static_cast<std::uint32_t>(significand_bits + std::bit_width(divisor - 1));
        reciprocals[k] = {wide_quotient(wide_shift_left(wide_of(1), shift), divisor) + 1, shift};
    }
    return reciprocals;
}

inline constexpr std::array<Reciprocal, significant_digits + 1> reciprocals = make_reciprocals();

constexpr std::uint64_t divide_by_ten_power(std::uint64_t n, std::size_t k) {
    return wide_low_bits(wide_shift_right(wide_product(n, reciprocals[k].multiplier), reciprocals[k].shift));
}

// A wrong multiplier shows first at a multiple of the divisor or just below
// one, and at the top of the range.
constexpr bool reciprocals_hold() {
    const std::uint64_t top = decimal_powers[significant_digits];
    for (std::size_t k = 0; k <= significant_digits; ++k) {
        const std::uint64_t divisor = decimal_powers[k];
        for (std::uint64_t count = 1; count <= top / divisor; count += count / 2 + 1) {
            const std::uint64_t multiple = count * divisor;
            if (divide_by_ten_power(multiple, k) != count) return false;
            if (divide_by_ten_power(multiple - 1, k) != count - 1) return false;
        }
        if (divide_by_ten_power(top - 1, k) != (top - 1) / divisor) return false;
    }
    return true;
}
static_assert(reciprocals_hold());

// The digit string d1 to d12 read as one twelve-digit integer, and E.
struct DigitValue {
    std::uint64_t digits;
    std::int32_t exponent;
};

// decimal_digits on the working form. The digits stay one integer until
// they are written, so that format_real rounds them with integer
// arithmetic.
[[gnu::always_inline]] inline DigitValue digit_value(RealValue x) {
    if (real_value_is_zero(x)) return {0, 0};

    // A first estimate of the decimal exponent from the binary order b
    // (77/256 lies a little below log10(2)). It is the exponent or one
    // above it, which the scaled value then shows by falling below 1.
    const auto exponent_byte = static_cast<std::int32_t>(exponent_of(x.word));
    const std::int32_t order = exponent_byte - exponent_bias;
    std::int32_t exponent = (77 * order + 5) >> 8;  // floor, also below zero
    if (exponent == -39) exponent = -38;            // 10^39 is beyond scale_by_power
    RealValue scaled = scale_value(magnitude_of(x), -exponent).value;
    if (static_cast<std::int32_t>(exponent_of(scaled.word)) <= exponent_bias) {  // below 1
        scaled = times_ten_value(scaled).value;
        --exponent;
    }

    // 1 <= y < 10 is m / 2^k with k from 36 to 39, so the integer part of
    // m * 10^11 / 2^k is y's decimal expansion cut after twelve digits.
    const std::uint64_t scaled_word = scaled.word;
    const std::uint32_t fraction_bits = static_cast<std::uint32_t>(significand_exponent) - exponent_of(scaled_word);
    const Wide product = wide_product(significand_of(scaled_word), decimal_powers[kept_digit_limit]);
    return {wide_low_bits(wide_shift_right(product, fraction_bits)), exponent};
}

}  // namespace console_runtime::detail
