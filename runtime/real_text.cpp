// Reals as text. Input accumulates the digits with times_ten and real_add
// and scales once by a power of ten; output scales the value into [1, 10),
// reads twelve truncated digits off its significand, rounds that digit
// string and lays it out. Every step that can round is a Real6 operation,
// so the bits read and the digits written are fixed by the steps alone.

#include <console_runtime/real_text.h>

#include <bit>

#include <console_runtime/frame.h>
#include <console_runtime/integer_field.h>

namespace console_runtime {

using namespace real6_detail;

namespace {

constexpr std::uint32_t exponent_bias = 128;  // exponent byte of a value in [0.5, 1)
constexpr std::uint32_t largest_exponent = 255;

constexpr std::uint16_t real_token_limit = 64;
constexpr std::int32_t largest_scale = 38;
constexpr std::int32_t largest_exponent_field = 63;
constexpr std::int32_t deepest_single_scale = -36;
constexpr int kept_digit_limit = 11;
constexpr int significant_digits = 12;

// Inside this file a Real6 travels as its word (real6_word.h), which is
// how it crosses every call here.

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

}  // namespace

// ten_powers[i] is the Real6 nearest to 10^(4*i), rounded once from the
// exact power at compile time, so no entry is typed in by hand.
constexpr std::array<Real6, 10> ten_powers = make_ten_powers();

namespace {

// scale_powers[n] is ten_powers[n div 4] multiplied by ten (n mod 4)
// times, each step rounded: the factor scale_by_power builds for 10^n,
// built once at compile time instead of on every call.
constexpr std::array<std::uint64_t, largest_scale + 1> make_scale_powers() {
    std::array<std::uint64_t, largest_scale + 1> powers{};
    for (std::size_t n = 0; n < powers.size(); ++n) {
        std::uint64_t power = bits_of(ten_powers[n / 4]);
        for (std::size_t i = 0; i < n % 4; ++i) power = multiply_by_ten(power).word;
        powers[n] = power;
    }
    return powers;
}

constexpr std::array<std::uint64_t, largest_scale + 1> scale_powers = make_scale_powers();

WordResult word_result(RealResult result) { return {bits_of(result.value), result.overflow}; }

WordResult scale_word(std::uint64_t word, std::int32_t n) {
    if (n < -largest_scale || n > largest_scale) return {0, true};
    if (n >= 0)
        return word_result(
            real_mul_status(real_of_bits(word), real_of_bits(scale_powers[static_cast<std::size_t>(n)])));
    return word_result(real_div_status(real_of_bits(word), real_of_bits(scale_powers[static_cast<std::size_t>(-n)])));
}

constexpr bool is_digit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

constexpr RealParse invalid_real{real_zero, false};

}  // namespace

RealResult times_ten(Real6 x) {
    const WordResult tenfold = multiply_by_ten(bits_of(x));
    return {real_of_bits(tenfold.word), tenfold.overflow};
}

RealResult scale_by_power(Real6 x, std::int32_t n) {
    const WordResult scaled = scale_word(bits_of(x), n);
    return {real_of_bits(scaled.word), scaled.overflow};
}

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
    std::uint64_t accumulated = 0;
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
                    accumulated = exact_word(exact);
                    rounding = true;
                }
                const WordResult scaled = multiply_by_ten(accumulated);
                if (scaled.overflow) return invalid_real;
                const RealResult sum = real_add_status(real_of_bits(scaled.word), real_of_bits(exact_word(digit)));
                if (sum.overflow) return invalid_real;
                accumulated = bits_of(sum.value);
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
    if (!rounding) accumulated = exact_word(exact);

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
    WordResult result{};
    if (power >= deepest_single_scale) {
        result = scale_word(accumulated, power);
    } else {
        result = scale_word(accumulated, deepest_single_scale);
        if (result.overflow) return invalid_real;
        result = scale_word(result.word, power - deepest_single_scale);
    }
    if (result.overflow) return invalid_real;
    if (exponent_of(result.word) == 0) return {real_zero, true};  // "-0" has no sign
    if (negative) result.word |= sign_bit;
    return {real_of_bits(result.word), true};
}

Real6 read_real(TextChannel& channel) {
    const Token token = scan_token(channel, real_token_limit);
    if (token.length == 0) return real_zero;  // no number is not an error
    const RealParse parsed = parse_real(token.bytes, token.length);
    if (!parsed.valid) {
        // A read failure met while ending the token came first.
        if (io_result == 0) io_result = error_invalid_number;
        return real_zero;
    }
    return parsed.value;
}

namespace {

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
constexpr std::array<std::uint64_t, significant_digits + 1> decimal_powers = make_decimal_powers();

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

constexpr std::array<Reciprocal, significant_digits + 1> reciprocals = make_reciprocals();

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

// decimal_digits on the word. The digits stay one integer until they are
// written, so that format_real rounds them with integer arithmetic.
[[gnu::always_inline]] inline DigitValue digit_value(std::uint64_t word) {
    if (exponent_of(word) == 0) return {0, 0};

    // A first estimate of the decimal exponent from the binary order b
    // (77/256 lies a little below log10(2)). It is the exponent or one
    // above it, which the scaled value then shows by falling below 1.
    const std::int32_t order = static_cast<std::int32_t>(exponent_of(word)) - std::int32_t{exponent_bias};
    std::int32_t exponent = (77 * order + 5) >> 8;  // floor, also below zero
    if (exponent == -39) exponent = -38;            // 10^39 is beyond scale_by_power
    std::uint64_t scaled = scale_word(word & ~sign_bit, -exponent).word;
    if (exponent_of(scaled) <= exponent_bias) {  // below 1
        scaled = multiply_by_ten(scaled).word;
        --exponent;
    }

    // 1 <= y < 10 is m / 2^k with k from 36 to 39, so the integer part of
    // m * 10^11 / 2^k is y's decimal expansion cut after twelve digits.
    const std::uint32_t fraction_bits = 168 - exponent_of(scaled);
    const Wide product = wide_product(significand_of(scaled), decimal_powers[kept_digit_limit]);
    return {wide_low_bits(wide_shift_right(product, fraction_bits)), exponent};
}

}  // namespace

DigitString decimal_digits(Real6 x) {
    const DigitValue value = digit_value(bits_of(x));
    DigitString result;
    std::uint64_t rest = value.digits;
    for (int i = significant_digits - 1; i >= 0; --i) {
        result.digits[i] = static_cast<std::uint8_t>(rest % 10);
        rest /= 10;
    }
    result.exponent = static_cast<std::int16_t>(value.exponent);
    return result;
}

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
    const std::uint64_t word = bits_of(x);
    const DigitValue digits = digit_value(word);
    const bool negative = (word & sign_bit) != 0;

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

void write_real(TextChannel& channel, Real6 x, std::int16_t width, std::int16_t decimals) {
    std::int16_t code = decimals;
    if (decimals < 0) {
        // The exponent form fills a field of 8 to 17 bytes.
        std::int32_t shown = std::int32_t{width} - 6;
        if (shown < 2) shown = 2;
        if (shown > kept_digit_limit) shown = kept_digit_limit;
        code = static_cast<std::int16_t>(-shown);
    }
    const RealText text = format_real(x, code);
    const std::int32_t fill = std::int32_t{width} - std::int32_t{text.length};
    if (fill > 0) write_blanks(channel, static_cast<std::uint16_t>(fill));
    write_bytes(channel, text.bytes, text.length);
}

}  // namespace console_runtime
