// What the freestanding system calls need to know of x86-64 Linux: the
// call numbers, the layout of the file status record, and the system call
// instruction itself (freestanding_linux.cpp). The entry point and the
// return from a signal handler are in freestanding_x86_64.cpp.
#pragma once

#include <cstddef>

namespace console_runtime::freestanding {

constexpr long call_read = 0;
constexpr long call_write = 1;
constexpr long call_close = 3;
constexpr long call_fstat = 5;
constexpr long call_signal_action = 13;
constexpr long call_signal_mask = 14;
constexpr long call_ioctl = 16;
constexpr long call_process_id = 39;
constexpr long call_thread_id = 186;  // gettid
constexpr long call_exit_group = 231;
constexpr long call_thread_kill = 234;  // tgkill
constexpr long call_ppoll = 271;
constexpr long call_resource_limit = 302;  // prlimit64

// The kernel's file status record: 144 bytes, the mode at 24.
constexpr std::size_t status_bytes = 144;
constexpr std::size_t status_mode_at = 24;

// The system call instruction: number in rax, arguments in rdi, rsi, rdx,
// r10; the kernel uses rcx and r11 and may read or write any memory passed.
// No call made here needs a fifth argument.
inline long raw_call(long number, long first = 0, long second = 0, long third = 0, long fourth = 0) {
    long result = 0;
    register long fourth_argument asm("r10") = fourth;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(fourth_argument)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace console_runtime::freestanding
