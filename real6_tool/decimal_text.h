// Whole numbers as decimal text, both ways, for the tool's operands,
// options, reply lines and messages alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace real6_tool {

// Room for the digits of the largest 64-bit count.
constexpr std::size_t decimal_text_capacity = 20;

// The digits of n, most significant first, written at the end of `room`.
inline std::string_view decimal_text(std::uint64_t n, char (&room)[decimal_text_capacity]) {
    std::size_t start = decimal_text_capacity;
    do {
        room[--start] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return {room + start, decimal_text_capacity - start};
}

enum class DecimalRead : std::uint8_t {
    read,
    not_decimal,  // empty, or a byte other than a digit
    too_large,    // digits only, of a number above the largest taken
};

struct DecimalNumber {
    DecimalRead status;
    std::uint64_t value;  // when read
};

// A string of decimal digits and nothing else, as a number up to `largest`.
// Every byte is looked at, so a word that is not a number is told from a
// number too large however long it is.
inline DecimalNumber read_decimal(std::string_view digits, std::uint64_t largest) {
    if (digits.empty()) return {DecimalRead::not_decimal, 0};
    std::uint64_t value = 0;
    bool too_large = false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return {DecimalRead::not_decimal, 0};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (too_large || value > (largest - digit) / 10) {
            too_large = true;
        } else {
            value = value * 10 + digit;
        }
    }
    if (too_large) return {DecimalRead::too_large, 0};
    return {DecimalRead::read, value};
}

}  // namespace real6_tool
