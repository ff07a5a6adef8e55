// The Win32 platform layer: the one file of the Windows build that includes
// system headers, makes system calls or looks at GetLastError.

#include "platform/platform.h"
#include "win32_console.h"
#include "win32_error.h"

#include <console_runtime/errors.h>

#include <atomic>
#include <cstdint>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace console_runtime {

namespace {

// The keyboard break arrives on a thread of its own that the system starts
// for the console control handler. Only one thread may carry out the
// ending, and it must find the output buffer whole, so the two threads
// settle who does it through read_state:
//
// - While the main thread waits in a read or a write it touches nothing of
//   the run time (a write's bytes have left the buffer already), so the
//   handler may end the run itself, right there: it takes the wait over
//   (waiting_in_call to break_owns_run), and the main thread, should its
//   call return after all, parks until the process is gone. A write taken
//   over that way is given up: the process ends with the write where it
//   stands, and the bytes the stream had not taken are dropped.
// - At any other time the handler only notes the break and returns; the
//   main thread acts on it at the next edge of a read or a write, in
//   ordinary context, as the POSIX layer does.
// - A write made after the break (the ending's write-out) is given
//   write_after_break_wait_ms to finish. A timer then gives it up and ends
//   the run where it stands, so that the ending does not wait on a reader
//   that has stopped reading, whichever thread carries it out.
//
// Leaving the wait is a compare-and-exchange on both sides, so exactly one
// of them wins it.
enum ReadState : int { running = 0, waiting_in_call = 1, break_owns_run = 2 };

std::atomic<int> read_state{running};
std::atomic<bool> waiting_call_is_write{false};
std::atomic<bool> break_pending{false};

BreakHook break_hook = nullptr;
FaultHook divide_fault_hook = nullptr;

struct SavedHandling {
    UINT error_mode;
    PVOID fault_handler;  // our vectored handler, removed again at the end
};

SavedHandling saved{};
std::atomic<bool> events_taken{false};
bool control_handler_added = false;

constexpr DWORD poll_interval_ms = 5;

constexpr DWORD write_after_break_wait_ms = 100;

static_assert(ERROR_WRITE_PROTECT == first_device_error_code && ERROR_GEN_FAILURE == last_device_error_code,
              "the thirteen device conditions");
static_assert(ERROR_BROKEN_PIPE == win32_broken_pipe && ERROR_OPERATION_ABORTED == win32_operation_aborted);

HANDLE system_handle(std::uint16_t handle) {
    switch (handle) {
    case standard_input_handle: return GetStdHandle(STD_INPUT_HANDLE);
    case standard_output_handle: return GetStdHandle(STD_OUTPUT_HANDLE);
    case standard_error_handle: return GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
    }
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void act_on_break() {
    if (break_pending.load() && break_hook != nullptr) break_hook(false);
}

// The handler has taken the run over while this thread waited in a call:
// stay out of its way until the process ends, or until it hands the run
// back because the ending was already under way.
void park_while_break_owns_run() {
    while (read_state.load() == break_owns_run) Sleep(poll_interval_ms);
}

// Enters the wait of a read. False when a break came first and this thread
// is now to act on it (or has been parked and released).
bool enter_read() {
    waiting_call_is_write.store(false);
    read_state.store(waiting_in_call);
    if (!break_pending.load()) return true;
    int expected = waiting_in_call;
    if (!read_state.compare_exchange_strong(expected, running)) park_while_break_owns_run();
    return false;
}

// Enters the wait of a write. A break that came first is acted on here: it
// ends a running run; in the ending the write goes ahead, and a further
// break gives it up like any other waiting write.
void enter_write() {
    waiting_call_is_write.store(true);
    read_state.store(waiting_in_call);
    if (!break_pending.load()) return;
    int expected = waiting_in_call;
    if (!read_state.compare_exchange_strong(expected, running)) park_while_break_owns_run();
    act_on_break();
    read_state.store(waiting_in_call);
}

void leave_call() {
    int expected = waiting_in_call;
    if (!read_state.compare_exchange_strong(expected, running)) park_while_break_owns_run();
}

// The write after a break has not finished in time: it is given up.
VOID CALLBACK on_write_overdue(PVOID, BOOLEAN) { break_hook(true); }

void wait_for_console_break() {
    for (DWORD waited = 0; waited < console_break_grace_ms && !break_pending.load(); waited += poll_interval_ms) {
        Sleep(poll_interval_ms);
    }
}

BOOL WINAPI on_console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // close, log-off: the default
    if (!events_taken.load()) return FALSE;  // given back: the default, as if the handler were gone
    break_pending.store(true);
    int expected = waiting_in_call;
    if (read_state.compare_exchange_strong(expected, break_owns_run)) {
        // The main thread waits in a call and touches nothing: end the run
        // from here. The hook only returns when the ending is already under
        // way on the main thread and no write was given up.
        break_hook(waiting_call_is_write.load());
        read_state.store(running);
    }
    return TRUE;
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW) {
        // The system reports the faulting divide instruction itself.
        divide_fault_hook(exception->ExceptionRecord->ExceptionAddress);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    if (!enter_read()) {
        act_on_break();
        return {0, 0};  // only reached once the ending has begun
    }
    const HANDLE stream = system_handle(handle);
    DWORD received = 0;
    const BOOL done = ReadFile(stream, bytes, capacity, &received, nullptr);
    const DWORD failure = done ? ERROR_SUCCESS : GetLastError();
    leave_call();
    // Whether the stream is a console matters only for a read that
    // delivered nothing, and is asked only then.
    const Win32Read read{done != 0, received, failure, received == 0 && is_console(stream)};
    if (win32_read_awaits_break(read)) wait_for_console_break();
    act_on_break();
    return win32_read_result(read);
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    // The ending of a break, carried out on the handler's thread, writes
    // straight through; the main thread is parked or still in its own call.
    const bool on_break_thread = read_state.load() == break_owns_run;
    if (!on_break_thread) enter_write();
    HANDLE overdue = nullptr;
    if (break_pending.load()) {
        CreateTimerQueueTimer(&overdue, nullptr, on_write_overdue, nullptr, write_after_break_wait_ms, 0,
                              WT_EXECUTEONLYONCE);
    }
    DWORD taken = 0;
    const BOOL done = WriteFile(system_handle(handle), bytes, count, &taken, nullptr);
    const std::uint16_t failure = done ? std::uint16_t{0} : win32_error_number(GetLastError());
    // Waits for a timer that has fired already: its callback ends the process.
    if (overdue != nullptr) DeleteTimerQueueTimer(nullptr, overdue, INVALID_HANDLE_VALUE);
    if (!on_break_thread) {
        leave_call();
        act_on_break();
    }
    return {static_cast<std::uint16_t>(taken), failure};
}

std::uint16_t platform_close(std::uint16_t handle) {
    if (CloseHandle(system_handle(handle)) == 0) return win32_error_number(GetLastError());
    return 0;
}

bool platform_is_character_device(std::uint16_t handle) { return GetFileType(system_handle(handle)) == FILE_TYPE_CHAR; }

// Ctrl-Z then Enter at the start of a line is the console's end-of-input
// key: the read delivers no bytes (typed later in a line, the byte 0x1A
// reaches the channel itself).
bool platform_is_terminal(std::uint16_t handle) { return is_console(system_handle(handle)); }

// A console delivers each typed line with CR LF already.
bool platform_is_lf_terminal(std::uint16_t) { return false; }

void platform_take_over_events(BreakHook on_break, FaultHook on_divide) {
    break_hook = on_break;
    divide_fault_hook = on_divide;
    break_pending.store(false);
    read_state.store(running);

    // Device-level failures: no message box asks the user to retry; the
    // request fails at once with its error code.
    saved.error_mode = GetErrorMode();
    SetErrorMode(saved.error_mode | SEM_FAILCRITICALERRORS);

    // First in the chain, ahead of any frame-based handler.
    saved.fault_handler = AddVectoredExceptionHandler(1, on_exception);

    // A process started with Ctrl-C ignored is not called for it, so that
    // choice of the parent stays in force. The handler is added once and
    // stays: given back, it passes every event on. Removing it from another
    // thread waits (under wine at least) until a handler that is running
    // returns, and one that carries out the ending never does: the timer of
    // an overdue write could then not end the run.
    if (!control_handler_added) control_handler_added = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;

    events_taken.store(true);
}

void platform_give_back_events() {
    if (!events_taken.load()) return;
    events_taken.store(false);
    if (saved.fault_handler != nullptr) RemoveVectoredExceptionHandler(saved.fault_handler);
    SetErrorMode(saved.error_mode);
}

std::uint32_t platform_code_distance(const void* code_point) {
    // The module handle of the program is the address its image was loaded
    // at, so the distance is the same wherever the loader put it.
    const auto point = reinterpret_cast<std::uintptr_t>(code_point);
    const auto start = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    return static_cast<std::uint32_t>(point - start);
}

std::uint32_t platform_free_stack() {
    // The whole reserved stack of the thread, from its lowest address up;
    // the system commits it page by page as the stack grows into it.
    ULONG_PTR lowest = 0;
    ULONG_PTR highest = 0;
    GetCurrentThreadStackLimits(&lowest, &highest);
    volatile char marker = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(&marker);
    if (here <= lowest) return 0;
    const std::uintptr_t free_bytes = here - lowest;
    return free_bytes > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(free_bytes);
}

void platform_exit(std::uint8_t status) { ExitProcess(status); }

}  // namespace console_runtime
