// Signed 32-bit integers as text: the accepted input syntax, the decimal
// output form, and the fields that read and write them on a channel.
#pragma once

#include <cstdint>

#include <console_runtime/text_channel.h>

namespace console_runtime {

struct IntegerParse {
    std::int32_t value;
    bool valid;
};

// An optional sign, then decimal digits or "$" and hexadecimal digits.
IntegerParse parse_integer(const std::uint8_t* text, std::uint16_t length);

// Longest text: "-2147483648".
constexpr std::uint16_t integer_text_capacity = 11;

struct IntegerText {
    std::uint16_t length;
    std::uint8_t bytes[integer_text_capacity];
};

IntegerText format_integer(std::int32_t value);

std::int32_t read_integer(TextChannel& channel);
void write_integer(TextChannel& channel, std::int32_t value, std::int16_t width);

// 32-bit signed division: quotient truncated toward zero, remainder with
// the sign of the dividend. A zero divisor ends the run with error 200 at
// the call; the quotient of -2147483648 by -1 wraps to -2147483648.
struct IntegerDivision {
    std::int32_t quotient;
    std::int32_t remainder;
};

IntegerDivision divide_integer(std::int32_t dividend, std::int32_t divisor);

// The low 32 bits of the product; never fails.
std::int32_t multiply_integer(std::int32_t a, std::int32_t b);

}  // namespace console_runtime
