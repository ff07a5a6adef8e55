// Signed 32-bit integers as text: the accepted input syntax, the decimal
// output form, and the fields that read and write them on a channel. The
// arithmetic of the programs' integers is in integer_arithmetic.h.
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

}  // namespace console_runtime
