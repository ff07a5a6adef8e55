// Signed 32-bit integers as text.

#include <console_runtime/integer_text.h>

#include <console_runtime/errors.h>

#include "number_field.h"

namespace console_runtime {

namespace {

// Handed by read_integer through read_number to scan_token as the limit for one token.
constexpr std::uint16_t integer_token_limit = 32;
// Nothing valid is refused by this bound: from 2^28 on, one more digit gives at least 2684354560,
// already past 2^31. Just below it, the step reaches at most 2684354559, which fits in 32 bits.
constexpr std::uint32_t decimal_accumulator_bound = std::uint32_t{1} << 28;
constexpr std::uint32_t most_negative_magnitude = std::uint32_t{1} << 31;

// The value of a hexadecimal digit, or 16 for any other byte.
std::uint32_t hex_digit_value(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') return std::uint32_t{byte} - '0';
    if (byte >= 'A' && byte <= 'F') return std::uint32_t{byte} - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return std::uint32_t{byte} - 'a' + 10;
    return 16;
}

// `digits` starts after the sign and the "$", so a lone "$" arrives with count 0 and is invalid.
// "$FFFFFFFF" and "-$1" both give -1.
IntegerParse parse_hexadecimal(const std::uint8_t* digits, std::uint16_t count, bool negative) {
    if (count == 0) return {0, false};
    std::uint32_t accumulator = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint32_t digit = hex_digit_value(digits[i]);
        if (digit > 15) return {0, false};
        if ((accumulator >> 28) != 0) return {0, false};  // a 1 bit would leave the top
        accumulator = (accumulator << 4) | digit;
    }
    // Any 32-bit pattern is accepted; "-" negates it in two's complement.
    if (negative) accumulator = 0u - accumulator;
    return {static_cast<std::int32_t>(accumulator), true};
}

IntegerParse parse_decimal(const std::uint8_t* digits, std::uint16_t count, bool negative) {
    if (count == 0) return {0, false};
    std::uint32_t accumulator = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return {0, false};
        // Below 2^28 the step cannot wrap; leading zeros are free.
        if (accumulator >= decimal_accumulator_bound) return {0, false};
        accumulator = accumulator * 10 + (std::uint32_t{digits[i]} - '0');
    }
    if (negative) {
        // The negative side reaches one further: "-2147483648" passes here, while "2147483648" is
        // refused below.
        if (accumulator > most_negative_magnitude) return {0, false};
        return {static_cast<std::int32_t>(0u - accumulator), true};
    }
    if (accumulator >= most_negative_magnitude) return {0, false};
    return {static_cast<std::int32_t>(accumulator), true};
}

}  // namespace

// At most one sign is taken, and it comes before the "$": "-$10" is -16, but "$-10" and "+-5" fail
// at the digit tests.
IntegerParse parse_integer(const std::uint8_t* text, std::uint16_t length) {
    std::uint16_t start = 0;
    bool negative = false;
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    // Must precede the read of text[start]: an empty text or a lone sign has no byte there. It
    // also keeps the lengths passed on below from wrapping.
    if (start == length) return {0, false};
    if (text[start] == '$') {
        return parse_hexadecimal(text + start + 1, static_cast<std::uint16_t>(length - start - 1), negative);
    }
    return parse_decimal(text + start, static_cast<std::uint16_t>(length - start), negative);
}

IntegerText format_integer(std::int32_t value) {
    std::uint8_t reversed[integer_text_capacity];
    std::uint16_t count = 0;
    // Negated as unsigned, since -2147483648 has no positive counterpart in 32 signed bits.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The body runs before the test so that 0 still yields one digit. Digits come out lowest first
    // and are turned round below; the longest text, "-2147483648", takes 11 bytes.
    do {
        reversed[count++] = static_cast<std::uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    IntegerText text;
    text.length = 0;
    if (value < 0) text.bytes[text.length++] = '-';
    while (count > 0) text.bytes[text.length++] = reversed[--count];
    return text;
}

// The 0 returned for a bad token is also a valid value, so only io_result tells them apart.
std::int32_t read_integer(TextChannel& channel) {
    return read_number<std::int32_t>(channel, integer_token_limit, parse_integer);
}

void write_integer(TextChannel& channel, std::int32_t value, std::int16_t width) {
    const IntegerText text = format_integer(value);
    // `width` is a minimum: -42 in width 5 gets two blanks, while a longer text is written whole.
    // Computed as int, a zero or negative width simply gives no fill.
    const int fill = width - static_cast<int>(text.length);
    if (fill > 0) write_blanks(channel, static_cast<std::uint16_t>(fill));
    write_bytes(channel, text.bytes, text.length);
}

}  // namespace console_runtime
