// Every run-time error number, and the exit status of the keyboard break,
// named once. A run that ends with one of them exits with it as its status
// and reports it as "Runtime error NNN at XXXX:YYYY.". The system's own
// error numbers (a failed read or write) pass through unchanged; on Windows
// the thirteen device conditions become first_device_failure onwards.
#pragma once

#include <cstdint>

#include <console_runtime/detail/language_standard.h>

namespace console_runtime {

// Channel operations; stored as the pending channel failure.
constexpr std::uint16_t error_short_file_write = 101;  // a file took fewer bytes than written
constexpr std::uint16_t error_not_bound = 102;
constexpr std::uint16_t error_not_open = 103;
constexpr std::uint16_t error_not_input = 104;
constexpr std::uint16_t error_not_output = 105;
constexpr std::uint16_t error_invalid_number = 106;  // a token that is no number of its field

// Windows device conditions 0 to 12 (write-protected to general failure).
constexpr std::uint16_t first_device_failure = 150;
// Windows: a system error code of 256 or more, which an exit status cannot
// carry (or a failure that reports no code).
constexpr std::uint16_t error_wide_system_code = 254;

// Arithmetic and the frame.
constexpr std::uint16_t error_division_by_zero = 200;  // also the processor's divide fault
constexpr std::uint16_t error_stack_overflow = 202;
constexpr std::uint16_t error_real_overflow = 205;

// Not an error: the exit status of a run ended by the keyboard break.
constexpr std::uint16_t exit_break = 255;

}  // namespace console_runtime
