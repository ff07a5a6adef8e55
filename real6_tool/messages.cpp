// The message line on standard error, built in a writer of its own.

#include "messages.h"

#include "byte_streams.h"
#include "decimal_text.h"
#include "quote.h"
#include "tool_system.h"

namespace real6_tool {

namespace {

// One writer serves every message, so a message must be ended before the next one begins.
ByteWriter message;

}  // namespace

void begin_message(std::string_view command) {
    bind_standard_error(message);
    // The writer outlives each message, so a refusal left from an earlier one is cleared here.
    message.failed = false;
    say("real6");
    if (!command.empty()) say(" ");
    say(command);
    say(": ");
}

void say(std::string_view text) { put_bytes(message, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

void say_number(std::uint64_t n) {
    char room[decimal_text_capacity];
    say(decimal_text(n, room));
}

void say_quoted(std::string_view word) {
    say("'");
    // Bytes go out one at a time, so the word's length has no limit, unlike in quote_word; a line
    // feed becomes \x0A and cannot break the line.
    for (const char c : word) {
        char shown[longest_shown_byte];
        say({shown, show_byte(static_cast<std::uint8_t>(c), shown)});
    }
    say("'");
}

void say_system_error(std::uint16_t error) {
    if (error == 0) {
        say("the system took no byte and gave no reason");
        return;
    }
    const char* const words = error_words(error);
    // Empty words leave just the number, as in "error 112".
    if (words[0] == '\0') {
        say("error ");
        say_number(error);
        return;
    }
    say(words);
    say(" (error ");
    say_number(error);
    say(")");
}

void end_message() {
    say("\n");
    write_out(message);
}

}  // namespace real6_tool
