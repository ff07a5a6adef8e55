// Raw transfers on the standard streams, for tools that do their own line
// handling: bytes go to and from the system as they are, with no channel,
// no line-end rule and no run-time error. Programs of the run time's
// statements use the channels (text_channel.h) instead.
#pragma once

#include <cstdint>

#include <console_runtime/transfer_result.h>

namespace console_runtime {

// One system read of standard input of at most `capacity` bytes. A count of
// 0 with no error means end of input.
TransferResult read_standard_input(std::uint8_t* bytes, std::uint16_t capacity);

// One system write to standard output; a short write is reported as it is.
TransferResult write_standard_output(const std::uint8_t* bytes, std::uint16_t count);

// The same for standard error, where a tool's messages go.
TransferResult write_standard_error(const std::uint8_t* bytes, std::uint16_t count);

}  // namespace console_runtime
