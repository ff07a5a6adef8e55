// The frame of a run: start, end, exit status, the check of the pending
// channel failure (text_channel.h), the run-time error report, and the three outside events (integer divide
// fault, keyboard break, device-level failure).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <console_runtime/call_site.h>
#include <console_runtime/detail/language_standard.h>

namespace console_runtime {

// The place of the call that failed: code-area number and offset, counted
// from the start of the program image. Both zero means none.
struct ErrorLocation {
    std::uint16_t code_area;
    std::uint16_t offset;
};

extern std::uint16_t exit_code;
extern ErrorLocation error_location;

// Zeroes the program's variables and the channel records, takes over the
// outside events, and opens std_input and std_output.
void start_run_with(void* program_variables, std::size_t size);

template <typename Variables>
void start_run(Variables& program_variables) {
    static_assert(std::is_trivially_copyable_v<Variables>, "program variables are plain data");
    start_run_with(&program_variables, sizeof program_variables);
}

// Ends the run with error 202 when fewer than frame_size + 512 bytes of
// stack are free.
void check_stack(std::uint16_t frame_size CONSOLE_RUNTIME_CALL_SITE);

// Ends the run with error io_result when a channel operation of the
// statement just completed failed; otherwise returns.
void check_io(CONSOLE_RUNTIME_CALL_SITE_ALONE);

// Ends the run with a run-time error located at the return point of this call.
[[noreturn]] void run_error(std::uint16_t number CONSOLE_RUNTIME_CALL_SITE);

// Ends the run with a run-time error located at `return_point`, a
// function's CONSOLE_RUNTIME_CALLER_RETURN_POINT() (call_site.h).
[[noreturn]] void run_error_at(std::uint16_t number, const void* return_point);

// Ends the run with `code` as its exit status.
[[noreturn]] void end_run(std::uint16_t code CONSOLE_RUNTIME_CALL_SITE);

}  // namespace console_runtime
