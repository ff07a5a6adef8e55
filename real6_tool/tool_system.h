// What the real6 tool asks of the system beyond the run time's standard
// streams: named files to read, whether standard output is a terminal, a
// closed pipe and the file-size limit as a failed write rather than the
// end of the process, and the words for an error number. The one file of
// the tool that includes a system header.
#pragma once

#include <cstdint>

#include "byte_streams.h"

namespace real6_tool {

// Opens `path` for reading as bytes; on failure `error` is set and the
// reader reads nothing. A regular file (or a disk) gets a skip that seeks.
ByteReader open_file_reader(const char* path, std::uint16_t& error);
void close_file_reader(ByteReader reader);

// The skip of standard input when it is a regular file (or a disk) that
// can seek, such as one given with '<'; null for a pipe or a terminal.
SkipOp standard_input_skip();

bool standard_output_is_terminal();

// From now on a write to a pipe whose reader has gone, and one beyond the
// file-size limit, fail with an error number instead of ending the
// process with a signal.
void let_writes_fail_instead_of_signals();

// True for the error number of a write to a pipe whose reader has gone.
bool is_broken_pipe(std::uint16_t error);

// The system's words for an error number, or an empty text when it has
// none.
const char* error_words(std::uint16_t error);

}  // namespace real6_tool
