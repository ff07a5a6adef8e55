// real6's output: one buffer of lines, written out when full and before
// each read, with the run time's raw writes of standard output.
#pragma once

#include <cstddef>
#include <string_view>

namespace real6_tool {

// Queues one line of output: `blanks` blanks, then the text, then LF.
void queue_line(std::string_view text, std::size_t blanks = 0);

// Writes out what is queued.
void flush_output();

// True once a write was refused; everything after it was dropped.
bool output_failed();

}  // namespace real6_tool
