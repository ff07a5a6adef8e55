// A word of the input, an argument or a token of a file as the tool shows
// it between quotes in an error line or a message: a byte from the blank
// to '~' as itself, a backslash doubled, and any other byte as \xNN, so
// that what is shown reads back as the bytes it stands for. A quote of a
// word from the input is cut short after `longest_quote` bytes, with "..."
// where it was cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace real6_tool {

constexpr std::size_t longest_quote = 24;

// The most one byte is shown as: \xNN.
constexpr std::size_t longest_shown_byte = 4;

// How `byte` is shown, written at `text`; the count of characters written.
inline std::size_t show_byte(std::uint8_t byte, char* text) {
    if (byte == '\\') {
        text[0] = '\\';
        text[1] = '\\';
        return 2;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        text[0] = static_cast<char>(byte);
        return 1;
    }
    constexpr char digits[] = "0123456789ABCDEF";
    text[0] = '\\';
    text[1] = 'x';
    text[2] = digits[byte >> 4];
    text[3] = digits[byte & 0xF];
    return 4;
}

struct Quote {
    char text[2 + longest_quote * longest_shown_byte + 3];  // the quotes, the bytes shown and "..."
    std::size_t length;

    std::string_view view() const { return {text, length}; }
};

inline Quote quote_word(std::string_view word) {
    Quote quote{};
    quote.text[quote.length++] = '\'';
    for (std::size_t i = 0; i < word.size() && i < longest_quote; ++i) {
        quote.length += show_byte(static_cast<std::uint8_t>(word[i]), quote.text + quote.length);
    }
    if (word.size() > longest_quote) {
        for (const char c : std::string_view("...")) quote.text[quote.length++] = c;
    }
    quote.text[quote.length++] = '\'';
    return quote;
}

}  // namespace real6_tool
