// real6's output: one buffer, written out when full and before each read,
// with the run time's raw writes of standard output. The command batch
// queues lines in it; decode and encode write into its writer directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_streams.h"

namespace real6_tool {

// The writer of standard output.
ByteWriter& output_writer();

// Queues one line of output: `blanks` blanks, then the text, then LF.
void queue_line(std::string_view text, std::size_t blanks = 0);

// Writes out what is queued.
void flush_output();

// True once a write was refused; everything after it was dropped.
bool output_failed();

// The system's number for the refused write, or 0 for a write that took
// nothing.
std::uint16_t output_error();

}  // namespace real6_tool
