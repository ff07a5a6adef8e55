// The tool's messages on standard error: one line each, "real6 COMMAND: "
// and what went wrong, with the system's words for an error number.
#pragma once

#include <cstdint>
#include <string_view>

namespace real6_tool {

// Starts a message; an empty command gives "real6: ".
void begin_message(std::string_view command);
void say(std::string_view text);
void say_number(std::uint64_t n);
// A word from the command line, between quotes and shown as quote.h
// shows bytes, whole.
void say_quoted(std::string_view word);
// "No space left on device (error 28)", or "error 112" where the system
// has no words for its number; 0 stands for a write that took nothing.
void say_system_error(std::uint16_t error);
// Ends the line and writes it out.
void end_message();

}  // namespace real6_tool
