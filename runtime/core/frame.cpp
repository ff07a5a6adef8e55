// The frame of a run: start_run, the checks that end a statement, and the
// one way every run ends, with its report.

#include <console_runtime/frame.h>

#include <cstring>

#include <console_runtime/errors.h>
#include <console_runtime/text_channel.h>
#include "platform/platform.h"

namespace console_runtime {

std::uint16_t exit_code;
ErrorLocation error_location;

namespace {

// The stack that check_stack keeps in reserve beyond a frame, and the
// limit below which the free stack must not fall.
constexpr std::uint32_t stack_reserve = 512;
constexpr std::uint32_t stack_limit = 0;

// Set once the ending has begun; from then on nothing starts it again.
bool ending;

ErrorLocation location_of(const void* return_point) {
    const std::uint32_t distance = platform_code_distance(return_point);
    return {static_cast<std::uint16_t>(distance >> 16), static_cast<std::uint16_t>(distance & 0xFFFF)};
}

bool location_is_none(ErrorLocation location) { return location.code_area == 0 && location.offset == 0; }

// The report line, with the places its numbers go into.
constexpr char report_template[] = "Runtime error NNN at XXXX:YYYY.\r\n";
constexpr std::uint16_t report_length = sizeof report_template - 1;
constexpr std::uint16_t report_number_at = 14;
constexpr std::uint16_t report_code_area_at = 21;
constexpr std::uint16_t report_offset_at = 26;

void put_hex4(std::uint8_t* out, std::uint16_t value) {
    constexpr char hex_digits[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(hex_digits[value & 0xF]);
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

void write_report() {
    std::uint8_t line[report_length];
    for (std::uint16_t i = 0; i < report_length; ++i) line[i] = static_cast<std::uint8_t>(report_template[i]);
    // The low 8 bits in three decimal digits: error 6 is 006.
    const unsigned number = exit_code & 0xFFu;
    line[report_number_at] = static_cast<std::uint8_t>('0' + number / 100);
    line[report_number_at + 1] = static_cast<std::uint8_t>('0' + number / 10 % 10);
    line[report_number_at + 2] = static_cast<std::uint8_t>('0' + number % 10);
    put_hex4(line + report_code_area_at, error_location.code_area);
    put_hex4(line + report_offset_at, error_location.offset);
    // The report goes to the stream directly: std_output is closed by now.
    platform_write(standard_output_handle, line, report_length);
}

// Steps 2 to 5 of the ending, shared by end_run and run_error_at.
// `normal_end_point` is the call of end_run(0) when the run ends normally:
// a failure to write out the rest of std_output then ends the run as a
// run-time error located there, rather than losing the output silently.
[[noreturn]] void finish_run(const void* normal_end_point) {
    ending = true;
    close_channel(std_input);
    if (normal_end_point != nullptr) io_result = 0;
    close_channel(std_output);
    if (normal_end_point != nullptr && io_result != 0) {
        // Deliberate: a run whose last output could not be written out ends
        // with that failure as its status and report, so that lost output
        // never reads as success. Keep it so.
        exit_code = io_result;
        error_location = location_of(normal_end_point);
    }
    // The report is written while a broken pipe or the file-size limit still
    // fails the write instead of killing the process, so that the exit
    // status survives a report that cannot be delivered.
    if (!location_is_none(error_location)) write_report();
    platform_give_back_events();
    platform_exit(static_cast<std::uint8_t>(exit_code & 0xFF));
}

void on_break(bool write_given_up) {
    if (!ending) end_run(exit_break);
    // The ending is already under way. Met at any other moment, the break
    // lets it finish by itself; but a write of the ending that the break
    // gave up leaves it unable to finish as it began, so the run ends here,
    // with 255 and nothing more written.
    if (write_given_up) {
        platform_give_back_events();
        platform_exit(static_cast<std::uint8_t>(exit_break));
    }
}

void on_divide_fault(const void* fault_point) {
    if (ending) platform_exit(static_cast<std::uint8_t>(exit_code & 0xFF));
    run_error_at(error_division_by_zero, fault_point);
}

}  // namespace

void start_run_with(void* program_variables, std::size_t size) {
    std::memset(program_variables, 0, size);
    std_input = TextChannel{};
    std_output = TextChannel{};
    exit_code = 0;
    io_result = 0;
    error_location = {0, 0};
    ending = false;

    platform_take_over_events(on_break, on_divide_fault);

    bind_channel(std_input, "");
    open_input(std_input);
    bind_channel(std_output, "");
    open_output(std_output);
}

[[gnu::noinline]] void check_stack(std::uint16_t frame_size CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    const std::uint32_t needed = std::uint32_t{frame_size} + stack_reserve;
    const std::uint32_t free_stack = platform_free_stack();
    if (needed > 65535 || needed >= free_stack || free_stack - needed < stack_limit) {
        run_error_at(error_stack_overflow, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    }
}

[[gnu::noinline]] void check_io(CONSOLE_RUNTIME_CALL_SITE_DEFINED_ALONE) {
    if (io_result != 0) run_error_at(io_result, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
}

[[gnu::noinline]] void run_error(std::uint16_t number CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    run_error_at(number, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
}

void run_error_at(std::uint16_t number, const void* return_point) {
    if (ending) platform_exit(static_cast<std::uint8_t>(exit_code & 0xFF));
    exit_code = number;
    error_location = location_of(return_point);
    finish_run(nullptr);
}

[[gnu::noinline]] void end_run(std::uint16_t code CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    exit_code = code;
    error_location = {0, 0};
    finish_run(code == 0 ? CONSOLE_RUNTIME_CALLER_RETURN_POINT() : nullptr);
}

}  // namespace console_runtime
