// Bytes and Real6 values in hexadecimal, as the tests and fuzz targets
// write them: "81 00 00 00 00 00" in the tables (bytes 0 to 5 in memory
// order) and "810000000000" as the real6 tool speaks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <console_runtime/real6.h>

// A table entry that is no six bytes is a fault of the test itself. Where
// exceptions are off (the WebAssembly build) it ends the test program.
[[noreturn]] inline void refuse_hex(const std::string& why) {
#if defined(__cpp_exceptions)
    throw std::invalid_argument(why);
#else
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
#endif
}

// Twelve hexadecimal digits, blanks between them allowed.
inline console_runtime::Real6 from_hex(std::string_view text) {
    auto digit_value = [text](char c) -> unsigned {
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        refuse_hex("not a hexadecimal digit in " + std::string(text));
    };
    console_runtime::Real6 x{};
    std::size_t digits = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (digits == 12) refuse_hex("more than six bytes in " + std::string(text));
        std::uint8_t& byte = x.bytes[digits / 2];
        byte = static_cast<std::uint8_t>(unsigned{byte} << 4 | digit_value(c));
        ++digits;
    }
    if (digits != 12) refuse_hex("fewer than six bytes in " + std::string(text));
    return x;
}

// Two digits a byte, `separator` between the bytes.
inline std::string hex_of(const std::uint8_t* bytes, std::size_t count, std::string_view separator = "") {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

inline std::string hex_of(console_runtime::Real6 x, std::string_view separator = "") {
    return hex_of(x.bytes, sizeof x.bytes, separator);
}

// "81 00 00 00 00 00"
inline std::string to_hex(console_runtime::Real6 x) { return hex_of(x, " "); }
