// The system calls of platform_calls.h through the GNU C library, for
// every build that links a C library. With the freestanding layer the only
// run-time files that include system headers; the only one that reads errno.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/platform_calls.h"

// Provided by the C library: the stack pointer the process started with.
extern "C" void* __libc_stack_end;

namespace console_runtime {

namespace {

using namespace linux_abi;

static_assert(signal_interrupt == SIGINT && signal_divide_fault == SIGFPE && signal_broken_pipe == SIGPIPE &&
              signal_file_too_large == SIGXFSZ);
static_assert(action_with_info == SA_SIGINFO && action_restart == SA_RESTART);
static_assert(fault_integer_divide == FPE_INTDIV && fault_integer_overflow == FPE_INTOVF);
static_assert(error_interrupted == EINTR);
static_assert(file_type_mask == S_IFMT && file_type_character_device == S_IFCHR);
static_assert(offsetof(siginfo_t, si_code) == offsetof(SignalInfo, code));
static_assert(offsetof(siginfo_t, si_addr) == offsetof(SignalInfo, address));

constexpr int highest_mask_signal = 64;

long result_of(long value) { return value < 0 ? -static_cast<long>(errno) : value; }

}  // namespace

long system_read(int handle, void* bytes, std::size_t count) { return result_of(read(handle, bytes, count)); }

long system_write(int handle, const void* bytes, std::size_t count) { return result_of(write(handle, bytes, count)); }

long system_close(int handle) { return result_of(close(handle)); }

long system_file_type(int handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0) return -static_cast<long>(errno);
    return static_cast<long>(status.st_mode & S_IFMT);
}

long system_terminal_check(int handle) {
    struct termios settings {};
    return result_of(tcgetattr(handle, &settings));
}

long system_signal_action(int signal, const SignalAction* action, SignalAction* previous) {
    struct sigaction wanted;
    struct sigaction replaced;  // filled in by the call, when asked for
    if (action != nullptr) {
        wanted = {};
        // One field or the other, by the flag, where a C library keeps them
        // apart. The number is an address, or SIG_DFL or SIG_IGN, which are
        // numbers as pointers themselves.
        if ((action->flags & SA_SIGINFO) != 0) {
            using InfoHandler = void (*)(int, siginfo_t*, void*);
            wanted.sa_sigaction = reinterpret_cast<InfoHandler>(action->handler);  // NOLINT(performance-no-int-to-ptr)
        } else {
            wanted.sa_handler = reinterpret_cast<void (*)(int)>(action->handler);  // NOLINT(performance-no-int-to-ptr)
        }
        wanted.sa_flags = static_cast<int>(action->flags);
        sigemptyset(&wanted.sa_mask);
        for (std::uint64_t rest = action->mask; rest != 0; rest &= rest - 1) {
            sigaddset(&wanted.sa_mask, __builtin_ctzll(rest) + 1);
        }
    }
    if (sigaction(signal, action != nullptr ? &wanted : nullptr, previous != nullptr ? &replaced : nullptr) != 0) {
        return -static_cast<long>(errno);
    }
    if (previous != nullptr) {
        *previous = {};
        previous->flags = static_cast<std::uint64_t>(static_cast<unsigned>(replaced.sa_flags));
        previous->handler = (replaced.sa_flags & SA_SIGINFO) != 0
                                ? reinterpret_cast<std::uintptr_t>(replaced.sa_sigaction)
                                : reinterpret_cast<std::uintptr_t>(replaced.sa_handler);
        // Signal by signal only when any is blocked: the set is nearly always
        // empty. Only its first bytes, signals 1 to 64 on every host, are
        // compared: they are what the kernel gives, and the C library fills
        // the rest of its larger set from bytes that nobody wrote.
        sigset_t empty;
        sigemptyset(&empty);
        static_assert(sizeof empty >= highest_mask_signal / 8);
        if (std::memcmp(&replaced.sa_mask, &empty, highest_mask_signal / 8) != 0) {
            for (int i = 1; i <= highest_mask_signal; ++i) {
                if (sigismember(&replaced.sa_mask, i) == 1) previous->mask |= std::uint64_t{1} << (i - 1);
            }
        }
    }
    return 0;
}

long system_unblock_signal(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return sigprocmask(SIG_UNBLOCK, &set, nullptr) != 0 ? -static_cast<long>(errno) : 0;
}

long system_raise(int signal) { return raise(signal) != 0 ? -static_cast<long>(errno) : 0; }

long system_wait_for_output(int handle, int timeout_ms) {
    pollfd stream{handle, POLLOUT, 0};
    return result_of(poll(&stream, 1, timeout_ms));
}

std::uint64_t system_stack_limit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return limit_infinity;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

const void* system_stack_top() { return __libc_stack_end; }

#if defined(CONSOLE_RUNTIME_COVERAGE)
extern "C" void __gcov_dump();  // NOLINT(bugprone-reserved-identifier): libgcov's own
#endif

void system_exit(int status) {
#if defined(CONSOLE_RUNTIME_COVERAGE)
    // The counts of a coverage build, which _exit would not write; a
    // file-size limit set for the run's output leaves them unwritten
    // rather than ending the run with SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    __gcov_dump();
#endif
    _exit(status);
}

}  // namespace console_runtime
