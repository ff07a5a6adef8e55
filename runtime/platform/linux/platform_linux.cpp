// The Linux platform layer: the break, the divide fault and the standard
// streams on top of the few system calls of platform_calls.h. The same
// logic runs over the C library's calls and over the run time's own
// freestanding ones; nothing here includes a system header.

#include <cstdint>

#include "platform/platform.h"
#include "platform_calls.h"

// Provided by the GNU linkers: the first byte of the program image.
extern "C" char __executable_start[];

namespace console_runtime {

namespace {

using namespace linux_abi;

// The keyboard break is only noted in its handler. It takes effect at the
// next edge of a read or a write, in ordinary context, so that the ending
// finds the output buffer whole. A read or a write that waits for its
// stream is left through call_escape instead: without a restart the call
// would be cut short anyway, and the wait must end at once. A write left
// that way is given up whatever part of it the stream had taken; its count
// goes with the jump, and nothing of it is written again. The jump is the
// compiler's own, which saves no signal mask: the escape takes the break
// back out of the blocked set itself.
volatile int break_pending = 0;
volatile int waiting_in_call = 0;
// The buffer of __builtin_setjmp and __builtin_longjmp is five words, as
// GCC's documentation fixes it (and clang follows): the frame pointer, the
// resume address and the stack pointer, and two words the target may use.
constexpr int builtin_jump_buffer_words = 5;
void* call_escape[builtin_jump_buffer_words];

// A write that comes after the break goes ahead only if the stream takes
// it within this time: the ending of a broken run does not wait on a
// reader that has stopped reading.
constexpr int write_after_break_wait_ms = 100;

BreakHook break_hook = nullptr;
FaultHook divide_fault_hook = nullptr;

struct SavedHandling {
    SignalAction interrupt;
    SignalAction divide_fault;
    SignalAction broken_pipe;
    SignalAction file_too_large;
};

SavedHandling saved;
bool events_taken = false;

void on_interrupt(int, SignalInfo*, void*) {
    break_pending = 1;
    if (waiting_in_call != 0) {
        waiting_in_call = 0;
        __builtin_longjmp(call_escape, 1);
    }
}

void on_divide_fault(int, SignalInfo* info, void*) {
    // For a fault the system reports the faulting instruction itself.
    if (info->code == fault_integer_divide || info->code == fault_integer_overflow) {
        divide_fault_hook(info->address);
    }
    // Sent from outside (kill -FPE), not raised by an instruction: the run
    // has nothing to report, and the signal ends the process as it would
    // have without the run, by its default action once this handler
    // returns. Started with SIGFPE ignored, the process ignores it still,
    // and the call it interrupted goes on (restarted).
    if (saved.divide_fault.handler == handler_ignore) return;
    SignalAction fallback{};
    fallback.handler = handler_default;
    system_signal_action(signal_divide_fault, &fallback, nullptr);
    system_raise(signal_divide_fault);
}

void act_on_break(bool write_given_up) {
    if (break_pending != 0 && break_hook != nullptr) break_hook(write_given_up);
}

// Whether the stream takes output within the wait after a break. Any
// answer but a time-out lets the write go ahead, so that a failure (a
// closed pipe, a bad handle) still reports its own number.
bool takes_output_soon(std::uint16_t handle) { return system_wait_for_output(handle, write_after_break_wait_ms) != 0; }

TransferResult give_up_write() {
    act_on_break(true);
    return {0, static_cast<std::uint16_t>(error_interrupted)};  // not reached: the hook ends the run
}

// A failed system call returns its error number negated.
std::uint16_t error_number_of_failed_call(long result) { return static_cast<std::uint16_t>(-result); }

SignalAction handled_by(SignalHandler handler, std::uint64_t flags) {
    SignalAction action{};
    action.handler = reinterpret_cast<std::uintptr_t>(handler);
    action.flags = action_with_info | flags;
    return action;
}

}  // namespace

TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    if (__builtin_setjmp(call_escape) != 0) {
        system_unblock_signal(signal_interrupt);
        act_on_break(false);
        return {0, static_cast<std::uint16_t>(error_interrupted)};  // only reached once the ending has begun
    }
    waiting_in_call = 1;
    if (break_pending != 0) {
        waiting_in_call = 0;
        act_on_break(false);
    }
    const long received = system_read(handle, bytes, capacity);
    waiting_in_call = 0;
    act_on_break(false);
    if (received < 0) return {0, error_number_of_failed_call(received)};
    return {static_cast<std::uint16_t>(received), 0};
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    if (__builtin_setjmp(call_escape) != 0) {
        system_unblock_signal(signal_interrupt);
        return give_up_write();
    }
    waiting_in_call = 1;
    if (break_pending != 0 && !takes_output_soon(handle)) {
        waiting_in_call = 0;
        return give_up_write();
    }
    const long result = system_write(handle, bytes, count);
    waiting_in_call = 0;
    act_on_break(false);
    if (result < 0) return {0, error_number_of_failed_call(result)};
    return {static_cast<std::uint16_t>(result), 0};
}

std::uint16_t platform_close(std::uint16_t handle) {
    const long result = system_close(handle);
    return result < 0 ? error_number_of_failed_call(result) : 0;
}

bool platform_is_character_device(std::uint16_t handle) {
    return system_file_type(handle) == static_cast<long>(file_type_character_device);
}

bool platform_is_terminal(std::uint16_t handle) { return system_terminal_check(handle) == 0; }

// A terminal driver hands over each typed line ending in LF: the Enter key's
// CR becomes LF (ICRNL), and a line ended by Ctrl-D has no line end at all.
bool platform_is_lf_terminal(std::uint16_t handle) { return platform_is_terminal(handle); }

void platform_take_over_events(BreakHook on_break, FaultHook on_divide) {
    break_hook = on_break;
    divide_fault_hook = on_divide;
    break_pending = 0;

    // No restart: a read waiting for the terminal must return.
    const SignalAction interrupt = handled_by(on_interrupt, 0);
    system_signal_action(signal_interrupt, &interrupt, &saved.interrupt);
    if (saved.interrupt.handler == handler_ignore) {
        // Started with the break ignored (a background job): leave it so.
        system_signal_action(signal_interrupt, &saved.interrupt, nullptr);
    }

    const SignalAction fault = handled_by(on_divide_fault, action_restart);
    system_signal_action(signal_divide_fault, &fault, &saved.divide_fault);

    // A closed pipe or the file-size limit makes the write fail with its own
    // error number instead of ending the process.
    SignalAction ignore{};
    ignore.handler = handler_ignore;
    system_signal_action(signal_broken_pipe, &ignore, &saved.broken_pipe);
    system_signal_action(signal_file_too_large, &ignore, &saved.file_too_large);

    events_taken = true;
}

void platform_give_back_events() {
    if (!events_taken) return;
    system_signal_action(signal_interrupt, &saved.interrupt, nullptr);
    system_signal_action(signal_divide_fault, &saved.divide_fault, nullptr);
    system_signal_action(signal_broken_pipe, &saved.broken_pipe, nullptr);
    system_signal_action(signal_file_too_large, &saved.file_too_large, nullptr);
    events_taken = false;
}

std::uint32_t platform_code_distance(const void* code_point) {
    const auto point = reinterpret_cast<std::uintptr_t>(code_point);
    const auto start = reinterpret_cast<std::uintptr_t>(__executable_start);
    return static_cast<std::uint32_t>(point - start);
}

std::uint32_t platform_free_stack() {
    const std::uint64_t limit = system_stack_limit();
    if (limit == limit_infinity) return 0xFFFFFFFF;
    // The frame address, not a local's: a sanitizer may keep locals off the stack.
    const auto top = reinterpret_cast<std::uintptr_t>(system_stack_top());
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uint64_t used = top > here ? top - here : 0;
    if (limit <= used) return 0;
    const std::uint64_t free_bytes = limit - used;
    return free_bytes > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(free_bytes);
}

void platform_exit(std::uint8_t status) { system_exit(status); }

}  // namespace console_runtime
