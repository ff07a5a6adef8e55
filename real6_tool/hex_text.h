// A value as the tool shows it and reads it: its six bytes in memory order
// as twelve hexadecimal digits, upper case when written, either case when
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <console_runtime/real6.h>

namespace real6_tool {

constexpr std::size_t hex_text_length = 2 * sizeof(console_runtime::Real6);

// Writes the twelve digits at `text`.
inline void write_hex(console_runtime::Real6 value, char* text) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : value.bytes) {
        *text++ = digits[byte >> 4];
        *text++ = digits[byte & 0xF];
    }
}

inline int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// False, and `value` unspecified, unless `word` is exactly twelve digits.
inline bool read_hex(std::string_view word, console_runtime::Real6& value) {
    if (word.size() != hex_text_length) return false;
    for (std::size_t i = 0; i < sizeof value.bytes; ++i) {
        const int high = hex_digit_value(word[2 * i]);
        const int low = hex_digit_value(word[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        value.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

}  // namespace real6_tool
