// Reals as text. Input accumulates the digits with times_ten and real_add
// and scales once by a power of ten; output scales the value into [1, 10),
// reads twelve truncated digits off its significand, rounds that digit
// string and lays it out. Every step that can round is a Real6 operation,
// so the bits read and the digits written are fixed by the steps alone.
// The scaling steps are in decimal_scaling_steps.h.

#include <console_runtime/real_text.h>

#include <console_runtime/errors.h>
#include <console_runtime/integer_text.h>
#include "decimal_scaling_steps.h"
#include "number_field.h"

namespace console_runtime {

using namespace detail;

namespace {

constexpr std::uint16_t real_token_limit = 64;
constexpr std::int32_t largest_exponent_field = 63;
constexpr std::int32_t deepest_single_scale = -36;

constexpr bool is_digit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

constexpr RealParse invalid_real{real_zero, false};

}  // namespace

RealParse parse_real(const std::uint8_t* text, std::uint16_t length) {
    std::uint16_t at = 0;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // The mantissa. While the accumulated value stays below 2^40 every
    // times_ten and real_add is exact, so an integer holds it; from the
    // first digit that would reach 2^40 on, each step is the rounded Real6
    // operation.
    std::uint64_t exact = 0;
    bool rounding = false;
    RealValue accumulated{0};
    std::uint16_t digit_count = 0;
    std::int32_t fraction_digits = 0;
    bool point_seen = false;
    for (; at < length; ++at) {
        const std::uint8_t byte = text[at];
        if (is_digit(byte)) {
            const std::uint64_t digit = byte - std::uint64_t{'0'};
            if (!rounding && exact * 10 + digit < significand_limit) {
                exact = exact * 10 + digit;
            } else {
                if (!rounding) {
                    accumulated = RealValue{word_of_integer(exact)};  // exact: below 2^40
                    rounding = true;
                }
                const RealValueResult scaled = times_ten_value(accumulated);
                if (scaled.overflow) return invalid_real;
                const RealValueResult sum = real_add_status(scaled.value, RealValue{word_of_integer(digit)});
                if (sum.overflow) return invalid_real;
                accumulated = sum.value;
            }
            ++digit_count;
            if (point_seen) ++fraction_digits;
        } else if (byte == '.' && !point_seen) {
            point_seen = true;
        } else {
            break;
        }
    }
    if (digit_count == 0 && !point_seen) return invalid_real;
    if (!rounding) accumulated = RealValue{word_of_integer(exact)};

    // The exponent: the whole rest of the text is one integer field.
    std::int32_t exponent = 0;
    if (at < length) {
        if (text[at] != 'E' && text[at] != 'e') return invalid_real;
        ++at;
        const IntegerParse field = parse_integer(text + at, static_cast<std::uint16_t>(length - at));
        if (!field.valid) return invalid_real;
        if (field.value < -largest_exponent_field || field.value > largest_exponent_field) return invalid_real;
        exponent = field.value;
    }

    // Powers of ten below 10^-36 are applied in two steps, each rounded.
    const std::int32_t power = exponent - fraction_digits;
    RealValueResult result{};
    if (power >= deepest_single_scale) {
        result = scale_value(accumulated, power);
    } else {
        result = scale_value(accumulated, deepest_single_scale);
        if (result.overflow) return invalid_real;
        result = scale_value(result.value, power - deepest_single_scale);
    }
    if (result.overflow) return invalid_real;
    if (real_value_is_zero(result.value)) return {real_zero, true};  // "-0" has no sign
    if (negative) result.value = real_value_negated(result.value);
    return {real_store(result.value), true};
}

Real6 read_real(TextChannel& channel) { return read_number<Real6>(channel, real_token_limit, parse_real); }

namespace {

constexpr std::array<std::uint8_t, 200> make_digit_pairs() {
    std::array<std::uint8_t, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<std::uint8_t>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<std::uint8_t>('0' + n % 10);
    }
    return pairs;
}

// digit_pairs[2n] and digit_pairs[2n + 1] are the two digits of n, 0 to 99.
constexpr std::array<std::uint8_t, 200> digit_pairs = make_digit_pairs();

// The digit string after output rounding: the first `count` digits as
// characters, E raised by one when the carry ran out of d1. Every digit
// position beyond the kept ones is written "0".
struct RoundedDigits {
    std::uint8_t kept[kept_digit_limit];
    int count;
    int exponent;

    std::uint8_t at(int index) const { return index >= 0 && index < count ? kept[index] : std::uint8_t{'0'}; }
};

// Keeps `wanted` digits (none when below zero, at most 11); d(wanted + 1)
// decides, and 5 or more adds one to the kept digits, halfway away from
// zero.
RoundedDigits round_digits(DigitValue digits, int wanted) {
    RoundedDigits rounded;
    rounded.count = 0;
    rounded.exponent = digits.exponent;
    if (wanted < 0) return rounded;
    if (wanted > kept_digit_limit) wanted = kept_digit_limit;

    // The dropped digits reach half a unit of the last kept one exactly
    // when the first of them is 5 or more.
    const auto dropped = static_cast<std::size_t>(significant_digits - wanted);
    const std::uint64_t unit = decimal_powers[dropped];
    std::uint64_t kept = divide_by_ten_power(digits.digits, dropped);
    if (digits.digits - kept * unit >= unit / 2) ++kept;
    if (kept == decimal_powers[static_cast<std::size_t>(wanted)]) {
        // The carry ran out of d1 (all kept digits were 9, or none was kept).
        rounded.kept[0] = '1';
        rounded.count = 1;
        ++rounded.exponent;
        return rounded;
    }
    rounded.count = wanted;
    // Two digits a step, from the last: half as many dependent divisions.
    int i = wanted;
    for (; i >= 2; i -= 2) {
        const std::size_t pair = static_cast<std::size_t>(kept % 100);
        kept /= 100;
        rounded.kept[i - 2] = digit_pairs[2 * pair];
        rounded.kept[i - 1] = digit_pairs[2 * pair + 1];
    }
    if (i == 1) rounded.kept[0] = static_cast<std::uint8_t>('0' + kept);
    return rounded;
}

}  // namespace

RealText format_real(Real6 x, std::int16_t code) {
    if (code > kept_digit_limit) code = kept_digit_limit;
    if (code < -kept_digit_limit) code = -kept_digit_limit;
    const DigitValue digits = digit_value(real_load(x));
    const bool negative = real_is_negative(x);

    RealText text;
    std::uint16_t length = 0;
    const auto put = [&text, &length](std::uint8_t byte) { text.bytes[length++] = byte; };

    if (code >= 0) {
        const RoundedDigits rounded = round_digits(digits, digits.exponent + 1 + code);
        const int exponent = rounded.exponent;
        if (negative) put('-');
        // Digit i of the string weighs 10^(exponent - i).
        if (exponent < 0) {
            put('0');
        } else {
            for (int i = 0; i <= exponent; ++i) put(rounded.at(i));
        }
        if (code > 0) {
            put('.');
            for (int place = 1; place <= code; ++place) put(rounded.at(exponent + place));
        }
    } else {
        const int shown = -code;
        const RoundedDigits rounded = round_digits(digits, shown);
        put(negative ? std::uint8_t{'-'} : std::uint8_t{' '});
        put(rounded.at(0));
        if (shown > 1) {
            put('.');
            for (int i = 1; i < shown; ++i) put(rounded.at(i));
        }
        const int exponent = rounded.exponent;
        const int magnitude = exponent < 0 ? -exponent : exponent;
        put('E');
        put(exponent < 0 ? std::uint8_t{'-'} : std::uint8_t{'+'});
        put(static_cast<std::uint8_t>('0' + magnitude / 10));
        put(static_cast<std::uint8_t>('0' + magnitude % 10));
    }
    text.length = length;
    return text;
}

RealField real_field(Real6 x, std::int16_t width, std::int16_t decimals) {
    std::int16_t code = decimals;
    if (decimals < 0) {
        // The exponent form fills a field of 8 to 17 bytes.
        std::int32_t shown = std::int32_t{width} - 6;
        if (shown < 2) shown = 2;
        if (shown > kept_digit_limit) shown = kept_digit_limit;
        code = static_cast<std::int16_t>(-shown);
    }
    RealField field;
    field.text = format_real(x, code);
    const std::int32_t fill = std::int32_t{width} - std::int32_t{field.text.length};
    field.blanks = fill > 0 ? static_cast<std::uint16_t>(fill) : std::uint16_t{0};
    return field;
}

void write_real(TextChannel& channel, Real6 x, std::int16_t width, std::int16_t decimals) {
    const RealField field = real_field(x, width, decimals);
    if (field.blanks > 0) write_blanks(channel, field.blanks);
    write_bytes(channel, field.text.bytes, field.text.length);
}

}  // namespace console_runtime
