// The conversions of the JavaScript package, as the functions a
// WebAssembly module exports over its own memory, with no WASI start and
// no import: each walks the values the script has put into `exchange` and
// writes its results there, by the run time's own routines (the array
// conversions reals_to_doubles and reals_from_doubles, eight values a step
// in simd128; real_field, parse_real). The script (src/real6.js) cuts the
// work into pieces of exchange_values values.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>

using namespace console_runtime;

namespace {

constexpr std::uint32_t exchange_values = 65536;
constexpr std::uint32_t six = 6;
constexpr std::ptrdiff_t double_bytes = sizeof(double);
constexpr std::ptrdiff_t real_bytes = sizeof(Real6);

// The values in and the results out: room for exchange_values doubles and
// as many six-byte values, one after the other, doubles first.
struct Exchange {
    double doubles[exchange_values];
    std::uint8_t bytes[exchange_values * six];
};

Exchange exchange;

}  // namespace

// The names the script sees are its own.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// Where the script finds the exchange, and how many values a piece holds.
[[clang::export_name("doubles")]] double* exchange_doubles() { return exchange.doubles; }
[[clang::export_name("bytes")]] std::uint8_t* exchange_bytes() { return exchange.bytes; }
[[clang::export_name("capacity")]] std::uint32_t exchange_capacity() { return exchange_values; }

// `count` values from the bytes, `stride` bytes apart, to the doubles.
[[clang::export_name("to_double")]] void convert_to_double(std::uint32_t count, std::uint32_t stride) {
    reals_to_doubles(exchange.bytes, static_cast<std::ptrdiff_t>(stride), exchange.doubles, double_bytes, count);
}

// `count` doubles to six bytes each. Gives the index of the first double
// without a Real6, whose status is in the byte after the last value
// written (1 overflow, 2 not finite), or count when there is none.
[[clang::export_name("from_double")]] std::uint32_t convert_from_double(std::uint32_t count) {
    const RealsFromDoubles converted =
        reals_from_doubles(exchange.doubles, double_bytes, exchange.bytes, real_bytes, count);
    if (converted.status != DoubleStatus::converted) {
        exchange.bytes[converted.converted * six] = static_cast<std::uint8_t>(converted.status);
    }
    return static_cast<std::uint32_t>(converted.converted);
}

// The field write_real writes for the first value of the bytes: its text
// in the bytes from offset 8 on, its number of blanks and the text's length
// in the result (blanks * 256 + length).
[[clang::export_name("format")]] std::uint32_t convert_format(std::int32_t width, std::int32_t decimals) {
    Real6 real;
    std::memcpy(real.bytes, exchange.bytes, six);
    const RealField field = real_field(real, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals));
    std::memcpy(exchange.bytes + 8, field.text.bytes, field.text.length);
    return std::uint32_t{field.blanks} * 256 + field.text.length;
}

// The token of `length` bytes at the start of the bytes, as read_real
// reads it: its value in the six bytes from offset 64 on, and 1, or 0 when
// the token does not read.
[[clang::export_name("parse")]] std::uint32_t convert_parse(std::uint32_t length) {
    const RealParse parsed = parse_real(exchange.bytes, static_cast<std::uint16_t>(length));
    if (!parsed.valid) return 0;
    std::memcpy(exchange.bytes + 64, parsed.value.bytes, six);
    return 1;
}
}
// NOLINTEND(readability-identifier-naming)
