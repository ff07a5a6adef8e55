// real6's commands: the words of one command line, the table of commands
// with their handlers, and the answer that queues each reply line.
#pragma once

#include <cstddef>
#include <string_view>

#include "reply.h"

namespace real6_tool {

constexpr std::size_t max_words = 8;

struct Words {
    std::string_view items[max_words];
    std::size_t count;      // may exceed max_words; only the first are kept
    std::string_view text;  // after the first word and the one blank that follows it
};

// The words of a line of input, split at blanks and tabs.
Words split_words(std::string_view line);

// Runs one command and gives its reply.
Reply command_reply(const Words& words);

// Runs one command and queues its reply; false when it was not well formed.
bool answer(const Words& words);

// Queues an error line; false.
bool answer_line_error(std::string_view message);

// Queues the usage text, line by line.
void queue_usage();

}  // namespace real6_tool
