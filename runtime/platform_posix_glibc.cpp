// The POSIX platform layer: the one file of the run time that includes
// system headers, makes system calls or looks at errno. Beyond POSIX it
// needs two symbols of the GNU C library and the GNU linkers, which
// runtime/CMakeLists.txt checks for.

#include "platform.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Provided by the linker and the C library: the first byte of the program
// image, and the stack pointer the process started with.
extern "C" char __executable_start[];
extern "C" void* __libc_stack_end;

namespace console_runtime {

namespace {

// The keyboard break is only noted in its handler. It takes effect at the
// next edge of a read or a write, in ordinary context, so that the ending
// finds the output buffer whole. A read or a write that waits for its
// stream is left through call_escape instead: without SA_RESTART the call
// would be cut short anyway, and the wait must end at once. A write left
// that way is given up whatever part of it the stream had taken; its count
// goes with the jump, and nothing of it is written again.
volatile std::sig_atomic_t break_pending = 0;
volatile std::sig_atomic_t waiting_in_call = 0;
sigjmp_buf call_escape;

// A write that comes after the break goes ahead only if the stream takes
// it within this time: the ending of a broken run does not wait on a
// reader that has stopped reading.
constexpr int write_after_break_wait_ms = 100;

BreakHook break_hook = nullptr;
FaultHook divide_fault_hook = nullptr;

struct SavedHandling {
    struct sigaction interrupt;
    struct sigaction divide_fault;
    struct sigaction broken_pipe;
    struct sigaction file_too_large;
};

SavedHandling saved;
bool events_taken = false;

void on_interrupt(int) {
    break_pending = 1;
    if (waiting_in_call != 0) {
        waiting_in_call = 0;
        siglongjmp(call_escape, 1);
    }
}

void on_divide_fault(int, siginfo_t* info, void*) {
    // For a fault the system reports the faulting instruction itself.
    if (info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF) divide_fault_hook(info->si_addr);
    // Sent from outside (kill -FPE), not raised by an instruction: the run
    // has nothing to report, and the signal ends the process as it would
    // have without the run, by its default action once this handler
    // returns. Started with SIGFPE ignored, the process ignores it still,
    // and the call it interrupted goes on (SA_RESTART).
    if (saved.divide_fault.sa_handler == SIG_IGN) return;
    struct sigaction fallback {};
    sigemptyset(&fallback.sa_mask);
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGFPE, &fallback, nullptr);
    raise(SIGFPE);
}

void act_on_break(bool write_given_up) {
    if (break_pending != 0 && break_hook != nullptr) break_hook(write_given_up);
}

// Whether the stream takes output within the wait after a break. Any
// answer but a time-out lets the write go ahead, so that a failure (a
// closed pipe, a bad handle) still reports its own number.
bool takes_output_soon(std::uint16_t handle) {
    pollfd stream{handle, POLLOUT, 0};
    return poll(&stream, 1, write_after_break_wait_ms) != 0;
}

TransferResult give_up_write() {
    act_on_break(true);
    return {0, static_cast<std::uint16_t>(EINTR)};  // not reached: the hook ends the run
}

std::uint16_t error_number(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    if (sigsetjmp(call_escape, 0) != 0) {
        act_on_break(false);
        return {0, error_number(EINTR)};  // only reached once the ending has begun
    }
    waiting_in_call = 1;
    if (break_pending != 0) {
        waiting_in_call = 0;
        act_on_break(false);
    }
    const ssize_t received = read(handle, bytes, capacity);
    const int failure = errno;
    waiting_in_call = 0;
    act_on_break(false);
    if (received < 0) return {0, error_number(failure)};
    return {static_cast<std::uint16_t>(received), 0};
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    if (sigsetjmp(call_escape, 0) != 0) return give_up_write();
    waiting_in_call = 1;
    if (break_pending != 0 && !takes_output_soon(handle)) {
        waiting_in_call = 0;
        return give_up_write();
    }
    const ssize_t result = write(handle, bytes, count);
    const int failure = errno;
    waiting_in_call = 0;
    act_on_break(false);
    if (result < 0) return {0, error_number(failure)};
    return {static_cast<std::uint16_t>(result), 0};
}

std::uint16_t platform_close(std::uint16_t handle) {
    if (close(handle) != 0) return error_number(errno);
    return 0;
}

bool platform_is_character_device(std::uint16_t handle) {
    struct stat status {};
    return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

bool platform_is_terminal(std::uint16_t handle) {
    struct termios settings {};
    return tcgetattr(handle, &settings) == 0;
}

// A terminal driver hands over each typed line ending in LF: the Enter key's
// CR becomes LF (ICRNL), and a line ended by Ctrl-D has no line end at all.
bool platform_is_lf_terminal(std::uint16_t handle) { return platform_is_terminal(handle); }

void platform_take_over_events(BreakHook on_break, FaultHook on_divide) {
    break_hook = on_break;
    divide_fault_hook = on_divide;
    break_pending = 0;

    struct sigaction action {};
    sigemptyset(&action.sa_mask);

    // No SA_RESTART: a read waiting for the terminal must return.
    action.sa_handler = on_interrupt;
    sigaction(SIGINT, &action, &saved.interrupt);
    if (saved.interrupt.sa_handler == SIG_IGN) {
        // Started with the break ignored (a background job): leave it so.
        sigaction(SIGINT, &saved.interrupt, nullptr);
    }

    struct sigaction fault {};
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_SIGINFO | SA_RESTART;
    fault.sa_sigaction = on_divide_fault;
    sigaction(SIGFPE, &fault, &saved.divide_fault);

    // A closed pipe or the file-size limit makes the write fail with its own
    // error number instead of ending the process.
    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved.broken_pipe);
    sigaction(SIGXFSZ, &ignore, &saved.file_too_large);

    events_taken = true;
}

void platform_give_back_events() {
    if (!events_taken) return;
    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGFPE, &saved.divide_fault, nullptr);
    sigaction(SIGPIPE, &saved.broken_pipe, nullptr);
    sigaction(SIGXFSZ, &saved.file_too_large, nullptr);
    events_taken = false;
}

std::uint32_t platform_code_distance(const void* code_point) {
    const auto point = reinterpret_cast<std::uintptr_t>(code_point);
    const auto start = reinterpret_cast<std::uintptr_t>(__executable_start);
    return static_cast<std::uint32_t>(point - start);
}

std::uint32_t platform_free_stack() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0xFFFFFFFF;
    // The frame address, not a local's: a sanitizer may keep locals off the stack.
    const auto top = reinterpret_cast<std::uintptr_t>(__libc_stack_end);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uintptr_t used = top > here ? top - here : 0;
    if (limit.rlim_cur <= used) return 0;
    const std::uintptr_t free_bytes = limit.rlim_cur - used;
    return free_bytes > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(free_bytes);
}

void platform_exit(std::uint8_t status) { _exit(status); }

}  // namespace console_runtime
