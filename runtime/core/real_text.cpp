// Reals as text. Input accumulates the digits with times_ten and real_add
// and scales once by a power of ten; output scales the value into [1, 10),
// reads twelve truncated digits off its significand, rounds that digit
// string and lays it out. Every step that can round is a Real6 operation,
// so the bits read and the digits written are fixed by the steps alone.
// The scaling steps are in decimal_scaling_steps.h.

#include <console_runtime/real_text.h>

#include <cstring>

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

constexpr RealParse invalid_real{real_zero, false};

// While the accumulated value is at most this, ten times it plus any digit
// stays below 2^40. Eleven digits, leading zeros included, stay below
// 10^11, which is less: so many need no test of the value.
constexpr std::uint64_t exact_limit = (significand_limit - 10) / 10;
constexpr int unchecked_digits = 11;
static_assert(100'000'000'000 <= exact_limit);

// The mantissa's value so far: an integer while it is exact, then, from
// the first digit that could take it to 2^40, the Real6 of the rounded
// steps. Below 2^40 every times_ten and real_add is exact, so leaving the
// integer early changes no bit.
struct Mantissa {
    std::uint64_t exact;
    int exact_digits;  // taken into `exact`
    RealValue accumulated;
    bool rounding;
    bool overflow;
};

// The largest exponent byte of a value below 2^40, and the one of a value
// of 2^44 to 2^45, whose units are 16 (s = 4 below): the last at which a
// digit can still round the sum up.
constexpr std::uint32_t exact_range_exponent = significand_exponent;
constexpr std::uint32_t digit_rounding_exponent = significand_exponent + 4;

// The digit value of a byte; above 9 for any other byte.
constexpr std::uint32_t digit_of(std::uint8_t byte) { return byte - std::uint32_t{'0'}; }

// Takes the digits from `at` on into `mantissa`, up to the first byte that
// is not a digit or the end; returns where it stopped. The first eleven
// digits cost a digit test and a multiply-add each.
[[gnu::always_inline]] inline const std::uint8_t* take_digits(const std::uint8_t* at, const std::uint8_t* end,
                                                              Mantissa& mantissa) {
    if (!mantissa.rounding) {
        std::uint64_t exact = mantissa.exact;
        const std::uint8_t* const start = at;
        const std::uint8_t* const unchecked_end =
            end - at > unchecked_digits - mantissa.exact_digits ? at + (unchecked_digits - mantissa.exact_digits) : end;
        for (; at < unchecked_end && digit_of(*at) <= 9; ++at) exact = exact * 10 + digit_of(*at);
        for (; at < end && digit_of(*at) <= 9 && exact <= exact_limit; ++at) exact = exact * 10 + digit_of(*at);
        mantissa.exact = exact;
        mantissa.exact_digits += static_cast<int>(at - start);
        if (at == end || digit_of(*at) > 9) return at;
        mantissa.accumulated = RealValue{word_of_integer(exact)};  // exact: below 2^40
        mantissa.rounding = true;
    }
    // value = m * 2^(e - 168), m the 40-bit significand, and both steps
    // reduce to a few integer operations on m and e, bit for bit:
    //   - times_ten: 10m has 43 or 44 bits; rounded to 40, halfway up, it
    //     is floor(10m / 2^k) plus the bit below, k being 3 or 4, and e
    //     grows by k (and by one more when the rounding carries to 2^40).
    //   - real_add of a digit d, once the value is 2^40 or more, so that
    //     s = e - 168 >= 1: d's window aligned under the value's is
    //     floor(d * 2^(8 - s)), or none beyond a gap of 41 (then that floor
    //     is below 128 and changes nothing), and the value's own guard bits
    //     are 0. From s = 5 on the sum never reaches a rounding unit, so
    //     the common step is times_ten alone. Below 2^40 (only right after
    //     the exact digits) real_add itself runs.
    // e only grows, so an overflow shows as e >= 256 after the last digit.
    std::uint64_t m = significand_of(mantissa.accumulated.word);
    std::uint32_t e = exponent_of(mantissa.accumulated.word);
    for (; at < end && digit_of(*at) <= 9; ++at) {
        const std::uint64_t product = m * 10;
        const std::uint64_t wide = product >> (significand_bits + 3);
        m = ((product >> (2 + wide)) + 1) >> 1;
        e += 3 + static_cast<std::uint32_t>(wide);
        if (rarely(m == significand_limit || e <= digit_rounding_exponent)) {
            const std::uint64_t carry = m >> significand_bits;
            m >>= carry;
            e += static_cast<std::uint32_t>(carry);
            if (e > digit_rounding_exponent) continue;
            const std::uint64_t digit = digit_of(*at);
            if (e <= exact_range_exponent) {
                const std::uint64_t sum = real_add_status(RealValue{pack(0, static_cast<std::int32_t>(e), m << 8)},
                                                          RealValue{word_of_integer(digit)})
                                              .value.word;  // below 2^41: no overflow
                m = significand_of(sum);
                e = exponent_of(sum);
                continue;
            }
            std::uint64_t window = (m << 8) + ((digit << 8) >> (e - exact_range_exponent));
            if (window >> word_bits != 0) {
                window >>= 1;
                ++e;
            }
            window += half_last_place;
            if (window >> word_bits != 0) {
                window = window_top;
                ++e;
            }
            m = window >> 8;
        }
    }
    if (e >= exponent_limit) {
        mantissa.overflow = true;
        return at;
    }
    mantissa.accumulated = RealValue{pack(0, static_cast<std::int32_t>(e), m << 8)};
    return at;
}

}  // namespace

RealParse parse_real(const std::uint8_t* text, std::uint16_t length) {
    std::uint16_t at = 0;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // The mantissa: digits, a point, digits, each part possibly empty but
    // not both.
    Mantissa mantissa{0, 0, {0}, false, false};
    const std::uint8_t* const end = text + length;
    const std::uint8_t* const integer_start = text + at;
    const std::uint8_t* next = take_digits(integer_start, end, mantissa);
    std::int32_t fraction_digits = 0;
    if (!mantissa.overflow && next < end && *next == '.') {
        const std::uint8_t* const fraction_start = ++next;
        next = take_digits(fraction_start, end, mantissa);
        fraction_digits = static_cast<std::int32_t>(next - fraction_start);
    }
    if (mantissa.overflow) return invalid_real;
    if (next == integer_start) return invalid_real;  // no digit and no point
    at = static_cast<std::uint16_t>(next - text);
    const RealValue accumulated = mantissa.rounding ? mantissa.accumulated : RealValue{word_of_integer(mantissa.exact)};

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

// The longest run of digit positions a text takes from the digit string:
// the 39 integer digits of the largest value and 11 decimals, plus one
// position of slack for the exponent form's fixed-size copy.
constexpr int digit_line_length = 52;

// The digit string after output rounding, laid out as the text reads it:
// the kept digits as characters from line[0] on, and "0" in every
// position after them, so that a run of positions is copied without a
// test per character. E is raised by one when the carry ran out of d1.
struct RoundedDigits {
    std::uint8_t line[digit_line_length];
    int exponent;
};

// Keeps `wanted` digits (none when below zero, at most 11); d(wanted + 1)
// decides, and 5 or more adds one to the kept digits, halfway away from
// zero.
RoundedDigits round_digits(DigitValue digits, int wanted) {
    RoundedDigits rounded;
    std::memset(rounded.line, '0', sizeof rounded.line);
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
        rounded.line[0] = '1';
        ++rounded.exponent;
        return rounded;
    }
    // Two digits a step, from the last: half as many dependent divisions.
    int i = wanted;
    for (; i >= 2; i -= 2) {
        const std::size_t pair = static_cast<std::size_t>(kept % 100);
        kept /= 100;
        rounded.line[i - 2] = digit_pairs[2 * pair];
        rounded.line[i - 1] = digit_pairs[2 * pair + 1];
    }
    if (i == 1) rounded.line[0] = static_cast<std::uint8_t>('0' + kept);
    return rounded;
}

// The integer part, at most 40 positions, as one copy of 40 whatever its
// length: the text area has room for that after a sign, and what lies
// beyond the text's length is never read.
constexpr std::size_t integer_run = 40;

void copy_integer_part(std::uint8_t* to, const std::uint8_t* line) { std::memcpy(to, line, integer_run); }

}  // namespace

RealText format_real(Real6 x, std::int16_t code) {
    if (code > kept_digit_limit) code = kept_digit_limit;
    if (code < -kept_digit_limit) code = -kept_digit_limit;
    const DigitValue digits = digit_value(real_load(x));
    const bool negative = real_is_negative(x);

    RealText text;
    std::uint16_t length = 0;
    if (code >= 0) {
        const RoundedDigits rounded = round_digits(digits, digits.exponent + 1 + code);
        const int exponent = rounded.exponent;
        if (negative) text.bytes[length++] = '-';
        // Digit i of the string weighs 10^(exponent - i).
        if (exponent < 0) {
            // "0", the point, min(code, -exponent - 1) zeros, then the digit
            // string: the zeros first over all the decimals, the digits over
            // the rest.
            text.bytes[length++] = '0';
            if (code > 0) {
                text.bytes[length++] = '.';
                const int zeros = -exponent - 1 < code ? -exponent - 1 : code;
                std::memset(text.bytes + length, '0', kept_digit_limit);
                std::memcpy(text.bytes + length + zeros, rounded.line, kept_digit_limit);
                length = static_cast<std::uint16_t>(length + code);
            }
        } else {
            // The integer part is line[0] to line[exponent], at most 39
            // positions; the decimals follow it in the line.
            const auto integer_digits = static_cast<std::uint16_t>(exponent + 1);
            copy_integer_part(text.bytes + length, rounded.line);
            length = static_cast<std::uint16_t>(length + integer_digits);
            if (code > 0) {
                text.bytes[length++] = '.';
                std::memcpy(text.bytes + length, rounded.line + integer_digits, kept_digit_limit);
                length = static_cast<std::uint16_t>(length + code);
            }
        }
    } else {
        const int shown = -code;
        const RoundedDigits rounded = round_digits(digits, shown);
        text.bytes[0] = negative ? std::uint8_t{'-'} : std::uint8_t{' '};
        text.bytes[1] = rounded.line[0];
        length = 2;
        if (shown > 1) {
            text.bytes[length++] = '.';
            std::memcpy(text.bytes + length, rounded.line + 1, kept_digit_limit - 1);
            length = static_cast<std::uint16_t>(length + shown - 1);
        }
        const int exponent = rounded.exponent;
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text.bytes[length] = 'E';
        text.bytes[length + 1] = exponent < 0 ? std::uint8_t{'-'} : std::uint8_t{'+'};
        text.bytes[length + 2] = digit_pairs[2 * static_cast<std::size_t>(magnitude)];
        text.bytes[length + 3] = digit_pairs[2 * static_cast<std::size_t>(magnitude) + 1];
        length = static_cast<std::uint16_t>(length + 4);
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
