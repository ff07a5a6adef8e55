// The steps of decimal scaling, shared by decimal_scaling.cpp and
// real_text.cpp: multiplying by ten, scaling by a power of ten, and
// reading the twelve truncated decimal digits off a value. The tables are
// built on the word form (real6_word.h) at compile time from the exact
// powers, so no entry is typed in by hand; the steps run on the working
// form (real6_value.h) and compile into their callers.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <console_runtime/real6.h>
#include <console_runtime/real6_word.h>

namespace console_runtime::decimal_detail {

using namespace real6_detail;

constexpr std::uint32_t exponent_bias = 128;  // exponent byte of a value in [0.5, 1)
constexpr std::uint32_t largest_exponent = 255;

constexpr std::int32_t largest_scale = 38;
constexpr int kept_digit_limit = 11;
constexpr int significant_digits = 12;

// `significand` holds 40 bits with the top one set; `exponent` is a valid
// exponent byte. The sign bit is clear.
constexpr std::uint64_t word_from(std::uint32_t exponent, std::uint64_t significand) {
    return pack(0, static_cast<std::int32_t>(exponent), significand << 8);
}

// The exact Real6 of an integer below 2^40 (0 gives zero).
constexpr std::uint64_t exact_word(std::uint64_t n) {
    if (n == 0) return 0;
    const auto length = static_cast<std::uint32_t>(std::bit_width(n));
    return word_from(length + exponent_bias, n << (40 - length));
}

// The Real6 nearest to a positive integer below 2^127, halfway up.
constexpr std::uint64_t nearest_word(Wide n) {
    auto length = static_cast<std::uint32_t>(wide_bit_width(n));
    if (length <= 40) return exact_word(wide_low_bits(n));
    const std::uint32_t shift = length - 40;
    std::uint64_t significand =
        wide_low_bits(wide_shift_right(n, shift)) + (wide_low_bits(wide_shift_right(n, shift - 1)) & 1);
    if (significand == significand_limit) {
        significand >>= 1;
        ++length;
    }
    return word_from(length + exponent_bias, significand);
}

constexpr std::array<Real6, 10> make_ten_powers() {
    std::array<Real6, 10> powers{};
    Wide power = wide_of(1);
    for (Real6& entry : powers) {
        entry = real_of_bits(nearest_word(power));
        power = wide_times(power, 10000);
    }
    return powers;
}

// A Real6 word with an overflow indication beside it; when it overflowed,
// the word is meaningless.
struct WordResult {
    std::uint64_t word;
    bool overflow;
};

// The exact product 10 * m needs 43 or 44 bits; keep the top 40 and round
// on the first bit below them, so that a tie goes up. The sign is dropped.
constexpr WordResult multiply_by_ten(std::uint64_t word) {
    if (exponent_of(word) == 0) return {0, false};
    const std::uint64_t product = significand_of(word) * 10;
    const std::uint32_t shift = product >= (std::uint64_t{1} << 43) ? 4 : 3;
    std::uint64_t significand = (product >> shift) + ((product >> (shift - 1)) & 1);
    std::uint32_t exponent = exponent_of(word) + shift;
    if (significand == significand_limit) {
        significand >>= 1;
        ++exponent;
    }
    if (exponent > largest_exponent) return {0, true};
    return {word_from(exponent, significand), false};
}

// ten_power_values[i] is the Real6 nearest to 10^(4*i), rounded once from
// the exact power.
inline constexpr std::array<Real6, 10> ten_power_values = make_ten_powers();

// scale_powers[n] is ten_powers[n div 4] multiplied by ten (n mod 4)
// times, each step rounded: the factor scale_by_power builds for 10^n,
// built once at compile time instead of on every call.
constexpr std::array<std::uint64_t, largest_scale + 1> make_scale_powers() {
    std::array<std::uint64_t, largest_scale + 1> powers{};
    for (std::size_t n = 0; n < powers.size(); ++n) {
        std::uint64_t power = bits_of(ten_power_values[n / 4]);
        for (std::size_t i = 0; i < n % 4; ++i) power = multiply_by_ten(power).word;
        powers[n] = power;
    }
    return powers;
}

inline constexpr std::array<std::uint64_t, largest_scale + 1> scale_powers = make_scale_powers();

// ---- On the working form (real6_value.h) ----
// The tables above are built on words at compile time; the scaling itself
// runs on the working form, so a chain of steps loads and stores nothing.

constexpr RealValue value_of_word(std::uint64_t word) { return {word}; }

constexpr RealValue magnitude_of(RealValue x) { return {x.word & ~sign_bit}; }

constexpr std::array<RealValue, largest_scale + 1> make_scale_values() {
    std::array<RealValue, largest_scale + 1> values{};
    for (std::size_t n = 0; n < values.size(); ++n) values[n] = value_of_word(scale_powers[n]);
    return values;
}

inline constexpr std::array<RealValue, largest_scale + 1> scale_values = make_scale_values();

constexpr RealValue ten_value = real_load(real_ten);

// 10 * |x|, rounded to nearest, halfway up: real_mul's rounding of the
// exact product, which multiply_by_ten's steps give too.
[[gnu::always_inline]] inline RealValueResult times_ten_value(RealValue x) {
    return real_mul_status(magnitude_of(x), ten_value);
}

// x * 10^n with scale_by_power's factors.
[[gnu::always_inline]] inline RealValueResult scale_value(RealValue x, std::int32_t n) {
    if (n < -largest_scale || n > largest_scale) return {{0}, true};
    if (n >= 0) return real_mul_status(x, scale_values[static_cast<std::size_t>(n)]);
    return real_div_status(x, scale_values[static_cast<std::size_t>(-n)]);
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
        const auto shift = static_cast<std::uint32_t>(40 + std::bit_width(divisor - 1));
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
    const std::int32_t order = exponent_byte - std::int32_t{exponent_bias};
    std::int32_t exponent = (77 * order + 5) >> 8;  // floor, also below zero
    if (exponent == -39) exponent = -38;            // 10^39 is beyond scale_by_power
    RealValue scaled = scale_value(magnitude_of(x), -exponent).value;
    if (exponent_of(scaled.word) <= exponent_bias) {  // below 1
        scaled = times_ten_value(scaled).value;
        --exponent;
    }

    // 1 <= y < 10 is m / 2^k with k from 36 to 39, so the integer part of
    // m * 10^11 / 2^k is y's decimal expansion cut after twelve digits.
    const std::uint64_t scaled_word = scaled.word;
    const std::uint32_t fraction_bits = 168 - exponent_of(scaled_word);
    const Wide product = wide_product(significand_of(scaled_word), decimal_powers[kept_digit_limit]);
    return {wide_low_bits(wide_shift_right(product, fraction_bits)), exponent};
}

}  // namespace console_runtime::decimal_detail
