// parse_real on arbitrary bytes of token length: the same bits every time;
// a valid result only for text of the accepted form whose power of ten and
// value are in range, and always for such text well inside the range; the
// value within a few units of the twelfth digit of the decimal it denotes,
// with a sign bit only on a nonzero value read with "-", and every zero
// all six bytes 0.

#include <cstring>

#include <console_runtime/real_text.h>
#include "fuzz_support.h"

using namespace console_runtime;

namespace {

// The accepted form, read from its description, and what the text says.
struct RealSyntax {
    bool well_formed;
    bool negative;
    int significant_digits;  // mantissa digits from the first nonzero one on
    int power;               // the exponent field less the digits after the point
    long double value;       // the magnitude, from the first 19 significant digits
};

RealSyntax model_syntax(const std::uint8_t* text, std::size_t length) {
    RealSyntax syntax{false, false, 0, 0, 0.0L};
    std::size_t at = 0;
    if (at < length && (text[at] == '+' || text[at] == '-')) syntax.negative = text[at++] == '-';
    bool any_digit = false;
    bool point = false;
    int fraction_digits = 0;
    int dropped_digits = 0;  // significant digits beyond the 19 the value holds
    std::uint64_t leading = 0;
    for (; at < length; ++at) {
        const std::uint8_t c = text[at];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        any_digit = true;
        if (point) ++fraction_digits;
        if (syntax.significant_digits == 0 && c == '0') continue;
        ++syntax.significant_digits;
        if (syntax.significant_digits <= 19) {
            leading = leading * 10 + (c - std::uint64_t{'0'});
        } else {
            ++dropped_digits;
        }
    }
    if (!any_digit && !point) return syntax;
    int exponent = 0;
    if (at < length) {
        if (text[at] != 'E' && text[at] != 'e') return syntax;
        const IntegerModel field = model_integer(text + at + 1, length - at - 1);
        if (!field.valid || field.value < -63 || field.value > 63) return syntax;
        exponent = field.value;
    }
    syntax.well_formed = true;
    syntax.power = exponent - fraction_digits;
    syntax.value = static_cast<long double>(leading) * power_of_ten(dropped_digits + syntax.power);
    return syntax;
}

// 2^-128 and 2^127 - 2^87, the ends of the range.
const long double smallest = std::ldexp(1.0L, -128);
const long double largest = std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > token_capacity) return 0;  // scan_token never collects more
    const auto length = static_cast<std::uint16_t>(size);
    const RealParse parsed = parse_real(data, length);
    const RealParse again = parse_real(data, length);
    FUZZ_CHECK(parsed.valid == again.valid && std::memcmp(&parsed.value, &again.value, 6) == 0, text_of(data, size));

    const RealSyntax syntax = model_syntax(data, size);
    const bool power_in_range = syntax.power >= -74 && syntax.power <= 38;
    if (parsed.valid) {
        FUZZ_CHECK(syntax.well_formed && power_in_range, text_of(data, size) + " read as " + to_hex(parsed.value));
    } else {
        // Invalid although well formed: only an overflow on the way.
        const bool well_inside = syntax.significant_digits <= 38 && syntax.significant_digits + syntax.power <= 38;
        FUZZ_CHECK(!(syntax.well_formed && power_in_range && well_inside), text_of(data, size) + " was refused");
        FUZZ_CHECK(std::memcmp(&parsed.value, &real_zero, 6) == 0, text_of(data, size));
        return 0;
    }

    const Real6 x = parsed.value;
    const long double magnitude = std::fabs(value_of(x));
    if (real_is_zero(x)) {
        FUZZ_CHECK(std::memcmp(&x, &real_zero, 6) == 0, text_of(data, size) + " gave " + to_hex(x));
        FUZZ_CHECK(syntax.value < smallest * (1 + 1e-9L), text_of(data, size) + " read as 0");
        return 0;
    }
    FUZZ_CHECK(real_is_negative(x) == syntax.negative, text_of(data, size) + " gave " + to_hex(x));
    // Each rounded step is off by at most half a unit in 2^40; at most 64
    // digit steps and two scalings come nowhere near 1e-9.
    FUZZ_CHECK(std::fabs(magnitude - syntax.value) <= syntax.value * 1e-9L, text_of(data, size) + " gave " + to_hex(x));
    FUZZ_CHECK(magnitude >= smallest && magnitude <= largest, to_hex(x));
    return 0;
}
