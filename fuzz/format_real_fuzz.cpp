// decimal_digits, format_real and write_real on arbitrary six bytes and
// arbitrary form codes, widths and decimals. The text has the shape and
// the length its form gives and only the bytes that form allows; its
// digits lie within the rounding of the form of the value; write_real puts
// exactly that text, right-aligned in its field, into the channel.

#include <string>

#include <console_runtime/real_text.h>
#include "fuzz_support.h"
#include "scripted_channel.h"

using namespace console_runtime;

namespace {

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

std::string describe(Real6 x, int code, const RealText& text) {
    return to_hex(x) + " code " + std::to_string(code) + " gave " + text_of(text.bytes, text.length);
}

// The digits of text[from, to) as a number; `point_at` digits stand before
// the decimal point (a point in the range is skipped).
long double digits_value(const RealText& text, int from, int to) {
    long double value = 0.0L;
    int after_point = 0;
    bool point = false;
    for (int i = from; i < to; ++i) {
        if (text.bytes[i] == '.') {
            point = true;
            continue;
        }
        value = value * 10 + (text.bytes[i] - '0');
        if (point) ++after_point;
    }
    return value / power_of_ten(after_point);
}

// d1 to d12 and E: the expansion of |x| cut after twelve digits, up to the
// roundings of the scaling, which stay far below 1e-10 of the value.
void check_digit_string(Real6 x, const DigitString& string) {
    const std::string where = to_hex(x);
    std::uint64_t digits = 0;
    for (std::uint8_t d : string.digits) {
        FUZZ_CHECK(d <= 9, where);
        digits = digits * 10 + d;
    }
    if (real_is_zero(x)) {
        FUZZ_CHECK(digits == 0 && string.exponent == 0, where);
        return;
    }
    FUZZ_CHECK(string.digits[0] != 0, where);
    FUZZ_CHECK(string.exponent >= -39 && string.exponent <= 38, where + "E " + std::to_string(string.exponent));
    const long double magnitude = std::fabs(value_of(x));
    const long double unit = power_of_ten(string.exponent - 11);
    FUZZ_CHECK(digits * unit <= magnitude * (1 + 1e-10L) && (digits + 1) * unit >= magnitude * (1 - 1e-10L),
               where + "digits " + std::to_string(digits) + " E " + std::to_string(string.exponent));
}

// The fixed form: ["-"] integer digits, and "." with exactly `decimals`
// digits when decimals > 0. The integer part has no leading zero unless it
// is "0" alone. At most 11 significant digits are kept and rounded half
// away from zero, so the text is within half a unit of its last decimal,
// or of the eleventh significant digit, of the value.
void check_fixed_form(Real6 x, int code, int decimals, const RealText& text, const DigitString& string) {
    const std::string where = describe(x, code, text);
    int at = 0;
    if (real_is_negative(x)) FUZZ_CHECK(text.length > 0 && text.bytes[at++] == '-', where);
    const int integer_start = at;
    while (at < text.length && is_digit(text.bytes[at])) ++at;
    const int integer_digits = at - integer_start;
    FUZZ_CHECK(integer_digits >= 1, where);
    FUZZ_CHECK(integer_digits == 1 || text.bytes[integer_start] != '0', where);
    // E + 1 positions, one more when rounding carried out of d1.
    const int exponent = string.exponent;
    FUZZ_CHECK(integer_digits == (exponent < 0 ? 1 : exponent + 1) || integer_digits == exponent + 2, where);
    if (decimals > 0) {
        FUZZ_CHECK(at < text.length && text.bytes[at] == '.', where);
        ++at;
        for (int i = 0; i < decimals; ++i) FUZZ_CHECK(at < text.length && is_digit(text.bytes[at++]), where);
    }
    FUZZ_CHECK(at == text.length, where);
    FUZZ_CHECK(text.length <= 52, where);

    const long double written = digits_value(text, integer_start, text.length);
    const long double magnitude = std::fabs(value_of(x));
    const long double allowed = 0.5L * power_of_ten(-decimals) + power_of_ten(exponent - 10) + magnitude * 1e-10L;
    FUZZ_CHECK(std::fabs(written - magnitude) <= allowed, where);
}

// The exponent form with s significant digits: a blank or "-", d1, "."
// and d2 to ds when s > 1, "E", the exponent's sign and two digits: s + 6
// bytes from s = 2 on.
void check_exponent_form(Real6 x, int code, int shown, const RealText& text) {
    const std::string where = describe(x, code, text);
    const int expected_length = shown > 1 ? shown + 6 : 6;
    FUZZ_CHECK(text.length == expected_length, where);
    FUZZ_CHECK(text.bytes[0] == (real_is_negative(x) ? std::uint8_t{'-'} : std::uint8_t{' '}), where);
    int at = 1;
    FUZZ_CHECK(is_digit(text.bytes[at++]), where);
    if (shown > 1) {
        FUZZ_CHECK(text.bytes[at++] == '.', where);
        for (int i = 1; i < shown; ++i) FUZZ_CHECK(is_digit(text.bytes[at++]), where);
    }
    const int mantissa_end = at;
    FUZZ_CHECK(text.bytes[at++] == 'E', where);
    const std::uint8_t sign = text.bytes[at++];
    FUZZ_CHECK(sign == '+' || sign == '-', where);
    FUZZ_CHECK(is_digit(text.bytes[at]) && is_digit(text.bytes[at + 1]), where);
    const int magnitude_of_exponent = (text.bytes[at] - '0') * 10 + (text.bytes[at + 1] - '0');
    const int exponent = sign == '-' ? -magnitude_of_exponent : magnitude_of_exponent;
    FUZZ_CHECK(exponent >= -39 && exponent <= 39, where);

    const long double magnitude = std::fabs(value_of(x));
    if (real_is_zero(x)) {
        FUZZ_CHECK(digits_value(text, 1, mantissa_end) == 0 && exponent == 0, where);
        return;
    }
    FUZZ_CHECK(text.bytes[1] != '0', where);
    const long double written = digits_value(text, 1, mantissa_end) * power_of_ten(exponent);
    const long double allowed = 0.5L * power_of_ten(exponent - (shown - 1)) + magnitude * 1e-10L;
    FUZZ_CHECK(std::fabs(written - magnitude) <= allowed, where);
}

RealText checked_format(Real6 x, std::int16_t code, const DigitString& string) {
    const RealText text = format_real(x, code);
    int clamped = code;
    if (clamped > 11) clamped = 11;
    if (clamped < -11) clamped = -11;
    if (clamped >= 0) {
        check_fixed_form(x, code, clamped, text, string);
    } else {
        check_exponent_form(x, code, -clamped, text);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FieldReader fields{data, size};
    const Real6 x = fields.real();
    const auto code = static_cast<std::int16_t>(fields.word());
    const auto width = static_cast<std::int16_t>(fields.word());
    const auto decimals = static_cast<std::int16_t>(fields.word());

    const DigitString string = decimal_digits(x);
    check_digit_string(x, string);
    checked_format(x, code, string);

    // write_real: the form its width and decimals choose, blanks in front
    // up to the width, and nothing cut.
    int write_code = decimals;
    if (decimals < 0) {
        int shown = width - 6;
        if (shown < 2) shown = 2;
        if (shown > 11) shown = 11;
        write_code = -shown;
    }
    const RealText text = checked_format(x, static_cast<std::int16_t>(write_code), string);
    TextChannel& channel = scripted_output(false);
    write_real(channel, x, width, decimals);
    FUZZ_CHECK(io_result == 0, describe(x, write_code, text));
    const std::string written =
        all_written() + std::string(reinterpret_cast<const char*>(channel.buffer), channel.position);
    const std::size_t blanks = width > text.length ? static_cast<std::size_t>(width - text.length) : 0;
    const std::string expected =
        std::string(blanks, ' ') + std::string(reinterpret_cast<const char*>(text.bytes), text.length);
    FUZZ_CHECK(written == expected, "width " + std::to_string(width) + " decimals " + std::to_string(decimals) + ": " +
                                        describe(x, write_code, text) + ", written " + std::to_string(written.size()) +
                                        " bytes");

    // real_field: the same field, as blanks and text.
    const RealField field = real_field(x, width, decimals);
    FUZZ_CHECK(std::string(field.blanks, ' ') +
                       std::string(reinterpret_cast<const char*>(field.text.bytes), field.text.length) ==
                   expected,
               "real_field, width " + std::to_string(width) + " decimals " + std::to_string(decimals) + ": " +
                   describe(x, write_code, text));
    return 0;
}
