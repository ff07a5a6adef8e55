// What the fuzz targets share: a check that stops the run with a message
// libFuzzer keeps beside the input, a reader of the input's fields, and
// slow, plain models of the integer syntax and of a Real6's value.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <console_runtime/real6.h>
#include "real6_hex.h"

[[noreturn]] inline void fuzz_failure(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, condition, detail.c_str());
    std::abort();
}

// FUZZ_CHECK(condition, detail): detail is only built when the check fails.
#define FUZZ_CHECK(condition, detail)                                             \
    do {                                                                          \
        if (!(condition)) fuzz_failure(__FILE__, __LINE__, #condition, (detail)); \
    } while (false)

// Takes fixed fields off the front of the input; past its end every field
// reads as zero bytes.
struct FieldReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t byte() { return at < size ? data[at++] : std::uint8_t{0}; }
    std::uint16_t word() {
        const std::uint8_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    console_runtime::Real6 real() {
        console_runtime::Real6 x{};
        for (std::uint8_t& b : x.bytes) b = byte();
        return x;
    }
    const std::uint8_t* rest() const { return data + at; }
    std::size_t rest_size() const { return at < size ? size - at : 0; }
};

// Bytes shown both ways: quoted as they are, and in hexadecimal.
inline std::string text_of(const std::uint8_t* bytes, std::size_t count) {
    return "\"" + std::string(reinterpret_cast<const char*>(bytes), count) + "\" = " + hex_of(bytes, count, " ");
}

inline std::string text_of(const std::string& bytes) {
    return text_of(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct IntegerModel {
    bool valid;
    std::int32_t value;
};

// The integer syntax read straight from its description: an optional sign,
// then decimal digits, or "$" and hexadecimal digits; a decimal value must
// fit in 32 signed bits, a hexadecimal one in 32 bits of pattern (leading
// zeros free), which "-" negates.
inline IntegerModel model_integer(const std::uint8_t* text, std::size_t length) {
    std::size_t at = 0;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const bool hexadecimal = at < length && text[at] == '$';
    if (hexadecimal) ++at;
    if (at == length) return {false, 0};
    const std::uint64_t base = hexadecimal ? 16 : 10;
    std::uint64_t value = 0;
    bool too_large = false;
    for (; at < length; ++at) {
        const std::uint8_t c = text[at];
        std::uint64_t digit = 99;
        if (c >= '0' && c <= '9') digit = c - std::uint64_t{'0'};
        if (hexadecimal && c >= 'A' && c <= 'F') digit = c - std::uint64_t{'A'} + 10;
        if (hexadecimal && c >= 'a' && c <= 'f') digit = c - std::uint64_t{'a'} + 10;
        if (digit >= base) return {false, 0};
        value = value * base + digit;
        if (value > 0xFFFFFFFFu) {
            too_large = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (too_large) return {false, 0};
    if (hexadecimal) {
        std::uint32_t pattern = static_cast<std::uint32_t>(value);
        if (negative) pattern = ~pattern + 1;
        return {true, static_cast<std::int32_t>(pattern)};
    }
    if (value > (negative ? 2147483648u : 2147483647u)) return {false, 0};
    const std::int64_t signed_value = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return {true, static_cast<std::int32_t>(signed_value)};
}

// The value of a Real6 from its definition, (-1)^s * (2^39 + f) * 2^(e - 168);
// a long double holds every one of them exactly.
inline long double value_of(console_runtime::Real6 x) {
    if (x.bytes[0] == 0) return 0.0L;
    std::uint64_t fraction = x.bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) fraction = fraction << 8 | x.bytes[i];
    const long double magnitude =
        std::ldexp(static_cast<long double>((std::uint64_t{1} << 39) | fraction), int{x.bytes[0]} - 168);
    return (x.bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

inline long double power_of_ten(int n) { return std::pow(10.0L, static_cast<long double>(n)); }
