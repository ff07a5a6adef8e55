// The run time's own start and system calls on x86-64 Linux, for programs
// that link no C library: the entry point, the calls of platform_calls.h
// made with the syscall instruction, and the return path from a signal
// handler that the kernel needs on this architecture.

#include <cstddef>
#include <cstdint>

#include "platform_calls.h"

// Set by _start: the stack pointer the kernel started the process with,
// where argc, argv, the environment and the auxiliary vector lie.
extern "C" {
const void* freestanding_stack_top = nullptr;
void freestanding_restore_after_signal();
}

// The entry point. The kernel leaves the stack 16-byte aligned with argc
// at its top; main gets the frame the C calling convention expects (a
// call from an aligned stack) and its result becomes the exit status,
// though the programs' main routines never return. Neither program reads
// its arguments or the environment, and nothing needs constructing: a
// test checks that the programs hold no initialiser list.
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %rsp, freestanding_stack_top(%rip)
    and $-16, %rsp
    call main
    mov %eax, %edi
    mov $231, %eax
    syscall
    hlt
    .size _start, . - _start

    .globl freestanding_restore_after_signal
    .type freestanding_restore_after_signal, @function
freestanding_restore_after_signal:
    mov $15, %eax
    syscall
    hlt
    .size freestanding_restore_after_signal, . - freestanding_restore_after_signal
)");

namespace console_runtime {

using namespace linux_abi;

namespace {

// System call numbers of x86-64 Linux.
constexpr long call_read = 0;
constexpr long call_write = 1;
constexpr long call_close = 3;
constexpr long call_fstat = 5;
constexpr long call_poll = 7;
constexpr long call_signal_action = 13;
constexpr long call_signal_mask = 14;
constexpr long call_ioctl = 16;
constexpr long call_process_id = 39;
constexpr long call_kill = 62;
constexpr long call_exit_group = 231;
constexpr long call_resource_limit = 302;

constexpr unsigned long request_terminal_settings = 0x5401;  // TCGETS
constexpr long unblock = 1;                                  // SIG_UNBLOCK
constexpr long resource_stack = 3;                           // RLIMIT_STACK
constexpr std::uint64_t action_with_restorer = 0x04000000;   // SA_RESTORER
constexpr std::size_t signal_set_bytes = 8;
constexpr std::int16_t poll_output = 4;  // POLLOUT

// The kernel's poll record.
struct PollEntry {
    std::int32_t handle;
    std::int16_t events;
    std::int16_t returned_events;
};

// The kernel's file status record on x86-64: 144 bytes, the mode at 24.
constexpr std::size_t status_bytes = 144;
constexpr std::size_t status_mode_at = 24;
// The kernel's terminal settings record is 36 bytes; room to spare.
constexpr std::size_t terminal_settings_bytes = 64;

// The system call instruction: number in rax, arguments in rdi, rsi, rdx,
// r10; the kernel uses rcx and r11 and may read or write any memory passed.
long raw_call(long number, long first = 0, long second = 0, long third = 0, long fourth = 0) {
    long result = 0;
    register long fourth_argument asm("r10") = fourth;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(fourth_argument)
                 : "rcx", "r11", "memory");
    return result;
}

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
    // A handler returns through the restorer, as the C library's own
    // wrapper arranges; the default and ignoring need none, and a record
    // the system gave back already names its own.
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

long system_raise(int signal) { return raw_call(call_kill, raw_call(call_process_id), signal); }

long system_wait_for_output(int handle, int timeout_ms) {
    PollEntry stream{handle, poll_output, 0};
    return raw_call(call_poll, address_of(&stream), 1, timeout_ms);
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
