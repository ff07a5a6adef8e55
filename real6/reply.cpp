// The text of real6's reply lines.

#include "reply.h"

#include <cstdint>

#include "decimal_text.h"

namespace real6_tool {

namespace {

// Builds a reply piece by piece: the other functions put their text in through append, which moves
// `length` on and drops what no longer fits. The two error functions start the reply over and mark
// it malformed, so a handler may call them after it has appended something.
constexpr char hex_digit_chars[] = "0123456789ABCDEF";

}  // namespace

void append(Reply& reply, std::string_view text) {
    for (char c : text) {
        if (reply.length < sizeof reply.text) reply.text[reply.length++] = c;
    }
}

void append_quoted(Reply& reply, std::string_view word) {
    constexpr std::size_t longest_quote = 24;
    append(reply, "'");
    for (std::size_t i = 0; i < word.size() && i < longest_quote; ++i) {
        const char c = word[i];
        // A byte of 0x80 or more becomes '?' whether char is signed (it is negative, so not above
        // ' ') or unsigned (it is not below 0x7F).
        append(reply, std::string_view(c > ' ' && c < 0x7F ? &word[i] : "?", 1));
    }
    if (word.size() > longest_quote) append(reply, "...");
    append(reply, "'");
}

void append_count(Reply& reply, std::size_t count) {
    char room[decimal_text_capacity];
    append(reply, decimal_text(count, room));
}

void reply_value(Reply& reply, console_runtime::Real6 value) {
    for (std::uint8_t byte : value.bytes) {
        // High half first: 0x82 gives "82", and 0x0A gives "0A", so each byte takes two digits.
        const char digits[2] = {hex_digit_chars[byte >> 4], hex_digit_chars[byte & 0xF]};
        append(reply, std::string_view(digits, 2));
    }
}

void reply_error(Reply& reply, std::string_view before, std::string_view word, std::string_view after) {
    reply.length = 0;
    reply.malformed = true;
    append(reply, "error: ");
    append(reply, before);
    append_quoted(reply, word);
    append(reply, after);
}

void reply_line_error(Reply& reply, std::string_view message) {
    reply.length = 0;
    reply.malformed = true;
    append(reply, "error: ");
    append(reply, message);
}

}  // namespace real6_tool
