// The calls of platform_calls.h as the run time's own system calls, for
// programs that link no C library. The calls and records are the kernel's
// and the same on every architecture; each architecture gives its numbers,
// its status record's layout and its system call instruction in a header
// of its own, and its entry point and return from a signal handler in a
// file of its own (freestanding_<architecture>.cpp).

#include <cstddef>
#include <cstdint>

#include "platform/linux/platform_calls.h"

#if defined(__x86_64__)
#include "freestanding_x86_64.h"
#elif defined(__aarch64__)
#include "freestanding_aarch64.h"
#else
#error the freestanding system calls are written for x86-64 and aarch64 Linux
#endif

extern "C" {
// Set by _start: the stack pointer the kernel started the process with,
// where argc, argv, the environment and the auxiliary vector lie.
const void* freestanding_stack_top = nullptr;
// Where a signal handler returns to: the call that ends the handler.
void freestanding_restore_after_signal();
}

namespace console_runtime {

using namespace linux_abi;
using namespace freestanding;

namespace {

constexpr unsigned long request_terminal_settings = 0x5401;  // TCGETS
constexpr long unblock = 1;                                  // SIG_UNBLOCK
constexpr long resource_stack = 3;                           // RLIMIT_STACK
constexpr std::uint64_t action_with_restorer = 0x04000000;   // SA_RESTORER
constexpr std::size_t signal_set_bytes = 8;
constexpr std::int16_t poll_output = 4;  // POLLOUT

// The kernel's poll record and time span.
struct PollEntry {
    std::int32_t handle;
    std::int16_t events;
    std::int16_t returned_events;
};

struct TimeSpan {
    long seconds;
    long nanoseconds;
};

// The kernel's terminal settings record is 36 bytes; room to spare.
constexpr std::size_t terminal_settings_bytes = 64;

long address_of(const void* pointer) { return static_cast<long>(reinterpret_cast<std::uintptr_t>(pointer)); }

}  // namespace

long system_read(int handle, void* bytes, std::size_t count) {
    return raw_call(call_read, handle, address_of(bytes), static_cast<long>(count));
}

long system_write(int handle, const void* bytes, std::size_t count) {
    return raw_call(call_write, handle, address_of(bytes), static_cast<long>(count));
}

long system_close(int handle) { return raw_call(call_close, handle); }

long system_file_type(int handle) {
    alignas(8) std::uint8_t status[status_bytes];
    const long result = raw_call(call_fstat, handle, address_of(status));
    if (result < 0) return result;
    std::uint32_t mode = 0;
    for (std::size_t i = 0; i < sizeof mode; ++i) mode |= std::uint32_t{status[status_mode_at + i]} << (8 * i);
    return static_cast<long>(mode & file_type_mask);
}

long system_terminal_check(int handle) {
    alignas(8) std::uint8_t settings[terminal_settings_bytes];
    const long result =
        raw_call(call_ioctl, handle, static_cast<long>(request_terminal_settings), address_of(settings));
    return result < 0 ? result : 0;
}

long system_signal_action(int signal, const SignalAction* action, SignalAction* previous) {
    // A handler returns through the run time's own restorer, as the C
    // library's wrapper arranges on x86-64; the default and ignoring need
    // none, and a record the system gave back already names its own.
    SignalAction wanted{};
    if (action != nullptr) {
        wanted = *action;
        if (wanted.handler != handler_default && wanted.handler != handler_ignore &&
            (wanted.flags & action_with_restorer) == 0) {
            wanted.flags |= action_with_restorer;
            wanted.restorer = reinterpret_cast<std::uintptr_t>(&freestanding_restore_after_signal);
        }
    }
    const long result = raw_call(call_signal_action, signal, action != nullptr ? address_of(&wanted) : 0,
                                 address_of(previous), static_cast<long>(signal_set_bytes));
    return result < 0 ? result : 0;
}

long system_unblock_signal(int signal) {
    const std::uint64_t set = std::uint64_t{1} << (signal - 1);
    return raw_call(call_signal_mask, unblock, address_of(&set), 0, static_cast<long>(signal_set_bytes));
}

// To the calling thread, as the C library's raise sends it. Sent to the
// whole process (kill) from the divide fault's handler, under qemu-user
// the signal ended about a third of the runs with SIGSEGV instead.
long system_raise(int signal) {
    return raw_call(call_thread_kill, raw_call(call_process_id), raw_call(call_thread_id), signal);
}

long system_wait_for_output(int handle, int timeout_ms) {
    // ppoll, which every architecture has (aarch64 no poll): with no signal
    // mask, whose size, the fifth argument, is then not read.
    PollEntry stream{handle, poll_output, 0};
    const TimeSpan timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    return raw_call(call_ppoll, address_of(&stream), 1, address_of(&timeout), 0);
}

std::uint64_t system_stack_limit() {
    std::uint64_t limit[2] = {0, 0};  // soft, hard
    if (raw_call(call_resource_limit, 0, resource_stack, 0, address_of(limit)) < 0) return limit_infinity;
    return limit[0];
}

const void* system_stack_top() { return freestanding_stack_top; }

void system_exit(int status) {
    raw_call(call_exit_group, status);
    __builtin_unreachable();
}

}  // namespace console_runtime
