// The Linux system calls that platform_linux.cpp makes, and nothing more.
// Two folders provide them: c_library/ through the C library's wrappers,
// for every build that links a C library (tests, tools, sanitizers,
// fuzzing), and freestanding/ with the run time's own system calls, for
// programs that link no C library at all. The platform logic above them
// is the same in both.
//
// Every call answers as the kernel does: a result of 0 or more, or minus
// the system's error number. Records and constants are the kernel's own;
// the C library's side checks at compile time that its values agree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console_runtime {

namespace linux_abi {

constexpr int signal_interrupt = 2;
constexpr int signal_divide_fault = 8;
constexpr int signal_broken_pipe = 13;
constexpr int signal_file_too_large = 25;

constexpr std::uint64_t action_with_info = 4;         // SA_SIGINFO: the handler gets a SignalInfo
constexpr std::uint64_t action_restart = 0x10000000;  // SA_RESTART: an interrupted call goes on
constexpr std::int32_t fault_integer_divide = 1;      // FPE_INTDIV, a SignalInfo code
constexpr std::int32_t fault_integer_overflow = 2;    // FPE_INTOVF
constexpr std::uintptr_t handler_default = 0;
constexpr std::uintptr_t handler_ignore = 1;

constexpr long error_interrupted = 4;  // EINTR

constexpr std::uint32_t file_type_mask = 0170000;
constexpr std::uint32_t file_type_character_device = 0020000;

constexpr std::uint64_t limit_infinity = ~std::uint64_t{0};

// The head of the kernel's siginfo record: the fields the platform reads.
// Natural alignment puts `address` where the kernel does, after 12 bytes
// on a 32-bit host and 16 on a 64-bit one.
struct SignalInfo {
    std::int32_t number;
    std::int32_t error;
    std::int32_t code;
    const void* address;  // for a fault: the faulting instruction
};

using SignalHandler = void (*)(int, SignalInfo*, void*);

// One signal's handling, in the kernel's order. `handler` is a
// SignalHandler's address, or handler_default or handler_ignore; `mask`
// holds signals 1 to 64 as bits 0 to 63; `restorer` is the layer's own
// business. A record read back from the system is only handed back to it.
struct SignalAction {
    std::uintptr_t handler;
    std::uint64_t flags;
    std::uintptr_t restorer;
    std::uint64_t mask;
};

}  // namespace linux_abi

long system_read(int handle, void* bytes, std::size_t count);
long system_write(int handle, const void* bytes, std::size_t count);
long system_close(int handle);

// The type bits of the handle's file mode (file_type_mask).
long system_file_type(int handle);

// 0 when the handle is a terminal (its settings can be read).
long system_terminal_check(int handle);

// Installs `action` (when not null) for `signal`, and stores the handling
// it replaces in `previous` (when not null).
long system_signal_action(int signal, const linux_abi::SignalAction* action, linux_abi::SignalAction* previous);

// Takes `signal` out of the blocked set, as a jump out of its handler must.
long system_unblock_signal(int signal);

// Sends `signal` to the process itself.
long system_raise(int signal);

// Waits at most `timeout_ms` for the handle to take output: 1 when it
// would, 0 when the time ran out.
long system_wait_for_output(int handle, int timeout_ms);

// The soft limit of the main thread's stack in bytes, limit_infinity for
// none or when it cannot be read.
std::uint64_t system_stack_limit();

// The stack pointer the process started with: the top of the main stack.
const void* system_stack_top();

[[noreturn]] void system_exit(int status);

}  // namespace console_runtime
