// The text of real6's reply lines.

#include "reply.h"

#include <cstdint>

#include "decimal_text.h"
#include "hex_text.h"
#include "quote.h"

namespace real6_tool {

void append(Reply& reply, std::string_view text) {
    for (char c : text) {
        // Text beyond the 256 bytes is dropped silently, so length never passes the array.
        if (reply.length < sizeof reply.text) reply.text[reply.length++] = c;
    }
}

// The temporary Quote lives until append has copied its text.
void append_quoted(Reply& reply, std::string_view word) { append(reply, quote_word(word).view()); }

void append_count(Reply& reply, std::size_t count) {
    char room[decimal_text_capacity];
    append(reply, decimal_text(count, room));
}

void reply_value(Reply& reply, console_runtime::Real6 value) {
    char text[hex_text_length];
    write_hex(value, text);
    append(reply, std::string_view(text, hex_text_length));
}

namespace {

// error_text cuts off exactly this length, so both error builders put it first.
constexpr std::string_view error_start = "error: ";

}  // namespace

void reply_error(Reply& reply, std::string_view before, std::string_view word, std::string_view after) {
    // Discards what the handler has built so far; the arguments must therefore not point into
    // reply.text.
    reply.length = 0;
    reply.malformed = true;
    append(reply, error_start);
    append(reply, before);
    append_quoted(reply, word);
    append(reply, after);
}

void reply_line_error(Reply& reply, std::string_view message) {
    reply.length = 0;
    reply.malformed = true;
    append(reply, error_start);
    append(reply, message);
}

std::string_view error_text(const Reply& reply) {
    // Needs a malformed reply, since substr throws on text shorter than the prefix: "error:
    // unknown option '-x'" gives "unknown option '-x'".
    return std::string_view(reply.text, reply.length).substr(error_start.size());
}

}  // namespace real6_tool
