// An unsigned count as decimal text, for the tool's reply lines and
// messages alike.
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

}  // namespace real6_tool
