// The platform layer of the run time, played from platform_script. The end
// of the process is a longjmp back into run_main: nothing between the main
// routine and platform_exit owns anything that needs undoing. Outside
// run_main (a death test of a unit test), it ends the process.

#include "scripted_platform.h"

#if !defined(__wasi__)
#include <csetjmp>
#endif
#include <cstdlib>
#include <utility>

#include "platform/platform.h"
#include "platform/win32/win32_console.h"

namespace {

#if !defined(__wasi__)
std::jmp_buf run_end;
#endif
bool in_run = false;
std::uint8_t run_status;

constexpr std::uint16_t bad_handle = 9;

console_runtime::BreakHook break_hook = nullptr;

// One read of a scripted Windows console, as the Win32 layer takes it: a
// read that may have been cut short by a break waits for it, and a break
// that has come ends the run (the hook does not return then).
console_runtime::TransferResult read_windows_console(PlatformScript& script, std::uint8_t* bytes,
                                                     std::uint16_t capacity) {
    using namespace console_runtime;
    Win32Read read{true, 0, 0, true};
    const bool breaks_here = script.reads_made == script.break_at_read;
    if (breaks_here) {
        if (script.break_aborts_read) read = {false, 0, win32_operation_aborted, true};
    } else if (script.next_chunk < script.input.size()) {
        const std::string& chunk = script.input[script.next_chunk];
        const std::size_t left = chunk.size() - script.chunk_at;
        const std::size_t count = left < capacity ? left : capacity;
        for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(chunk[script.chunk_at + i]);
        read.count = static_cast<std::uint32_t>(count);
        script.chunk_at += count;
        if (script.chunk_at == chunk.size()) {
            ++script.next_chunk;
            script.chunk_at = 0;
        }
    } else if (script.read_error != 0) {
        read = {false, 0, script.read_error, true};
    }
    // The break's handler runs within the wait only; a break cannot cut
    // short a read that delivered bytes, so it is met at the next read.
    if (breaks_here && win32_read_awaits_break(read) && break_hook != nullptr) {
        script.broke = true;
        break_hook(false);
    }
    return win32_read_result(read);
}

}  // namespace

std::string written_bytes(const PlatformScript& script) {
    std::string bytes;
    for (const std::string& block : script.writes) bytes += block;
    return bytes;
}

std::string input_bytes(const PlatformScript& script) {
    std::string bytes;
    for (const std::string& chunk : script.input) bytes += chunk;
    return bytes;
}

std::string unread_input(const PlatformScript& script) {
    std::string bytes;
    for (std::size_t i = script.next_chunk; i < script.input.size(); ++i) {
        bytes += i == script.next_chunk ? script.input[i].substr(script.chunk_at) : script.input[i];
    }
    return bytes;
}

namespace console_runtime {

TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    PlatformScript& script = platform_script;
    ++script.reads_made;
    if (handle != 0) return {0, bad_handle};
    if (script.input_is_windows_console) return read_windows_console(script, bytes, capacity);
    if (script.next_chunk == script.input.size()) return {0, script.read_error};
    const std::string& chunk = script.input[script.next_chunk];
    const std::size_t left = chunk.size() - script.chunk_at;
    std::size_t count = capacity < script.read_size ? capacity : script.read_size;
    if (count > left) count = left;
    if (script.input_is_lf_terminal) {
        // A terminal hands over one line at a time.
        for (std::size_t i = 0; i < count; ++i) {
            if (chunk[script.chunk_at + i] == '\n') {
                count = i + 1;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(chunk[script.chunk_at + i]);
    script.chunk_at += count;
    if (script.chunk_at == chunk.size()) {
        ++script.next_chunk;
        script.chunk_at = 0;
    }
    return {static_cast<std::uint16_t>(count), 0};
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    PlatformScript& script = platform_script;
    ++script.writes_made;
    if (handle != 1) return {0, bad_handle};
    if (script.write_error != 0) return {0, script.write_error};
    std::uint16_t taken = count;
    if (script.write_limit != 0 && taken > script.write_limit) taken = script.write_limit;
    if (taken > 0) script.writes.emplace_back(reinterpret_cast<const char*>(bytes), taken);
    return {taken, 0};
}

std::uint16_t platform_close(std::uint16_t) { return 0; }

bool platform_is_character_device(std::uint16_t handle) { return handle == 1 && platform_script.output_is_device; }

bool platform_is_terminal(std::uint16_t handle) {
    return handle == 0 && (platform_script.input_is_lf_terminal || platform_script.input_is_windows_console);
}

bool platform_is_lf_terminal(std::uint16_t handle) { return handle == 0 && platform_script.input_is_lf_terminal; }

void platform_take_over_events(BreakHook on_break, FaultHook) {
    break_hook = on_break;
    platform_script.events_taken = true;
}

void platform_give_back_events() { platform_script.events_taken = false; }

std::uint32_t platform_code_distance(const void* code_point) {
    // Any fixed point of the image serves: a location only has to be the
    // same for one call site in every run.
    const auto point = reinterpret_cast<std::uintptr_t>(code_point);
    const auto anchor = reinterpret_cast<std::uintptr_t>(&run_main);
    return static_cast<std::uint32_t>(point - anchor);
}

std::uint32_t platform_free_stack() { return 0xFFFFFFFF; }

#if defined(CONSOLE_RUNTIME_COVERAGE)
extern "C" void __gcov_dump();  // NOLINT(bugprone-reserved-identifier): libgcov's own
#endif

void platform_exit(std::uint8_t status) {
    if (!in_run) {
#if defined(CONSOLE_RUNTIME_COVERAGE)
        __gcov_dump();  // the counts of a death test's child, which _Exit would not write
#endif
        std::_Exit(status);
    }
#if defined(__wasi__)
    std::_Exit(status);  // runs_cannot_return: no way back to run_main
#else
    run_status = status;
    std::longjmp(run_end, 1);                  // NOLINT(cert-err52-cpp): the run time has nothing to unwind
#endif
}

}  // namespace console_runtime

int run_main(ProgramMain program_main, PlatformScript script) {
    platform_script = std::move(script);
    in_run = true;
#if defined(__wasi__)
    program_main();  // ends the process (runs_cannot_return)
#else
    if (setjmp(run_end) == 0) program_main();  // NOLINT(cert-err52-cpp): where platform_exit lands
#endif
    in_run = false;
    return run_status;
}
