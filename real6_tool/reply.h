// The reply line of one real6 command while its handler builds it, and the
// pieces of text that go into it.
#pragma once

#include <cstddef>
#include <string_view>

#include <console_runtime/real6.h>

namespace real6_tool {

// One line of output while a handler builds it.
struct Reply {
    char text[256];
    std::size_t length;
    bool malformed;      // the command was not well formed: an error line
    std::size_t blanks;  // written before the text: the fill of a wide field
};

void append(Reply& reply, std::string_view text);

// A word of the input, quoted in an error line (quote.h).
void append_quoted(Reply& reply, std::string_view word);

// A count in decimal.
void append_count(Reply& reply, std::size_t count);

// The six bytes of a value in memory order as 12 hexadecimal digits.
void reply_value(Reply& reply, console_runtime::Real6 value);

// Turns the reply into an error line: "error: ", `before`, the word quoted,
// `after`; or "error: " and a message.
void reply_error(Reply& reply, std::string_view before, std::string_view word, std::string_view after);
void reply_line_error(Reply& reply, std::string_view message);

// What an error line says after its "error: ".
std::string_view error_text(const Reply& reply);

}  // namespace real6_tool
