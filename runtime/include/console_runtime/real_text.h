// Reals as text: the accepted input syntax, the fixed and exponent output
// forms, and the fields that read and write them on a channel. Every step
// is a Real6 operation with its own rounding, so the same text always
// reads as the same bits and the same bits always print as the same digits.
// The scaling by powers of ten they are built on is in decimal_scaling.h.
#pragma once

#include <cstdint>

#include <console_runtime/decimal_scaling.h>
#include <console_runtime/real6.h>
#include <console_runtime/text_channel.h>

namespace console_runtime {

struct RealParse {
    Real6 value;
    bool valid;
};

RealParse parse_real(const std::uint8_t* text, std::uint16_t length);

// The fixed form needs at most 52 bytes, the exponent form 17.
constexpr std::uint16_t real_text_capacity = 64;

struct RealText {
    std::uint16_t length;
    std::uint8_t bytes[real_text_capacity];
};

// code 0 to 11: fixed form with that many decimals; -2 to -11: exponent
// form with that many significant digits. Codes beyond are clamped to 11
// and -11.
RealText format_real(Real6 x, std::int16_t code);

// The field that write_real writes: `blanks` blanks, then the text. A
// negative number of decimals asks for the exponent form, with width - 6
// significant digits (2 to 11).
struct RealField {
    std::uint16_t blanks;
    RealText text;
};

RealField real_field(Real6 x, std::int16_t width, std::int16_t decimals);

Real6 read_real(TextChannel& channel);
void write_real(TextChannel& channel, Real6 x, std::int16_t width, std::int16_t decimals);

}  // namespace console_runtime
