// What one read of standard input gives the run time on Windows, from what
// the system's ReadFile reported: the rule of the Win32 platform layer for
// a console, a pipe and a file. It needs no system header, so that it is
// built and tested on every host (over the scripted platform, in the
// WindowsConsole tests); platform_win32.cpp makes the calls around it.
//
// A console in its line mode delivers one typed line a read, with the CR LF
// of the Enter key; Ctrl-Z typed after text reaches the channel as the byte
// 0x1A, and Ctrl-Z then Enter at the start of a line makes the read deliver
// no bytes, which the channel's console block takes as the end of typed
// input for good (text_channel.cpp). A break (Ctrl-C, Ctrl-Break) cuts a
// waiting read short in the same way, empty or aborted, and its handler
// runs on a thread of its own that may come a moment later: such a read is
// held back for the break before it counts as the end of input, and once
// the break has come, it ends the run whatever the read delivered.
#pragma once

#include <cstdint>

#include <console_runtime/raw_stream.h>

#include "win32_error.h"

namespace console_runtime {

constexpr std::uint32_t win32_broken_pipe = 109;        // ERROR_BROKEN_PIPE
constexpr std::uint32_t win32_operation_aborted = 995;  // ERROR_OPERATION_ABORTED

// How long an empty or aborted console read is held back for a break on
// its way before it counts as the end of input.
constexpr std::uint32_t console_break_grace_ms = 500;

// One ReadFile on standard input, as the system reported it.
struct Win32Read {
    bool succeeded;            // ReadFile's own result
    std::uint32_t count;       // bytes delivered
    std::uint32_t error_code;  // GetLastError, when it did not succeed
    bool from_console;         // the handle is a console
};

// True when the read may be one that a break cut short: an empty or
// aborted read of a console. The layer waits for the break (at most
// console_break_grace_ms) before it takes the read as it stands.
constexpr bool win32_read_awaits_break(Win32Read read) {
    const bool empty_or_aborted = read.count == 0 && (read.succeeded || read.error_code == win32_operation_aborted);
    return empty_or_aborted && read.from_console;
}

// What the channel gets from the read when no break has come: the bytes;
// no bytes and no error at the end of input (Ctrl-Z then Enter at a
// console, the end of a file, a pipe whose writer has closed it, which
// ReadFile reports as ERROR_BROKEN_PIPE); otherwise the failure's
// run-time error number (win32_error.h).
constexpr TransferResult win32_read_result(Win32Read read) {
    if (read.succeeded) return {static_cast<std::uint16_t>(read.count), 0};
    if (read.error_code == win32_broken_pipe) return {0, 0};
    return {0, win32_error_number(read.error_code)};
}

}  // namespace console_runtime
