// A word of the input or a token of a file, quoted in an error line or a
// message: cut short after `longest_quote` bytes, with "..." where it was
// cut, and any byte that would not print as itself shown as '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace real6_tool {

constexpr std::size_t longest_quote = 24;

struct Quote {
    char text[longest_quote + 5];  // the quotes, the bytes and "..."
    std::size_t length;

    std::string_view view() const { return {text, length}; }
};

inline Quote quote_word(std::string_view word) {
    Quote quote{};
    auto put = [&](char c) { quote.text[quote.length++] = c; };
    put('\'');
    for (std::size_t i = 0; i < word.size() && i < longest_quote; ++i) {
        const auto byte = static_cast<std::uint8_t>(word[i]);
        put(byte > 0x20 && byte < 0x7F ? word[i] : '?');
    }
    if (word.size() > longest_quote) {
        for (const char c : std::string_view("...")) put(c);
    }
    put('\'');
    return quote;
}

}  // namespace real6_tool
