// What the freestanding system calls need to know of 64-bit Arm Linux: the
// call numbers (the kernel's generic table), the layout of the file status
// record, and the system call instruction itself (freestanding_linux.cpp).
// The entry point and the return from a signal handler are in
// freestanding_aarch64.cpp.
#pragma once

#include <cstddef>

namespace console_runtime::freestanding {

constexpr long call_ioctl = 29;
constexpr long call_close = 57;
constexpr long call_read = 63;
constexpr long call_write = 64;
constexpr long call_ppoll = 73;
constexpr long call_fstat = 80;
constexpr long call_exit_group = 94;
constexpr long call_thread_kill = 131;  // tgkill
constexpr long call_signal_action = 134;
constexpr long call_signal_mask = 135;
constexpr long call_process_id = 172;
constexpr long call_thread_id = 178;       // gettid
constexpr long call_resource_limit = 261;  // prlimit64

// The kernel's generic file status record: 128 bytes, the mode at 16.
constexpr std::size_t status_bytes = 128;
constexpr std::size_t status_mode_at = 16;

// The system call instruction: number in x8, arguments in x0 to x3, the
// result in x0; the kernel may read or write any memory passed. No call
// made here needs a fifth argument.
inline long raw_call(long number, long first = 0, long second = 0, long third = 0, long fourth = 0) {
    register long call_number asm("x8") = number;
    register long first_argument asm("x0") = first;
    register long second_argument asm("x1") = second;
    register long third_argument asm("x2") = third;
    register long fourth_argument asm("x3") = fourth;
    asm volatile("svc #0"
                 : "+r"(first_argument)
                 : "r"(call_number), "r"(second_argument), "r"(third_argument), "r"(fourth_argument)
                 : "memory");
    return first_argument;
}

}  // namespace console_runtime::freestanding
