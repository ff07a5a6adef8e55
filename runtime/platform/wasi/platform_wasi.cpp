// The WebAssembly System Interface layer: the standard streams, the end of
// a process and its stack, over the calls of WASI itself
// (wasi_snapshot_preview1), declared here as the module's imports, as the
// Linux layer's own start makes the kernel's calls. The C library for WASI
// would put errno between a call and its answer and nothing else; the
// programs link it only for its start and the memory functions.
//
// What WASI does not have:
// - Signals. No event reaches a module from outside; the host answers a
//   call. The keyboard break is a read or a write of a standard stream
//   that the host answers with INTR: nothing was transferred, and the run
//   ends as a break ends it on the other hosts, with 255 and nothing more
//   written. A host that has a break key (a terminal in a web page) gives
//   that answer to the read that waits when the key is pressed, or to the
//   next call.
// - A divide fault that a module could catch: WebAssembly's divide traps on
//   a zero divisor and on -2^31 / -1, and a trap ends the instance. The
//   checked divisions test the divisor first, so error 200 comes from them
//   alone, as on arm64.
// - Code addresses. A location is the call's source position
//   (console_runtime/call_site.h), which arrives here in a pointer's bits.

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// Provided by the WebAssembly linker: the end of the static data, which is
// the far end of the stack (it grows down toward the data, from
// __heap_base).
extern "C" char __data_end;

namespace console_runtime {

namespace wasi {

using Errno = std::uint16_t;
constexpr Errno errno_success = 0;
constexpr Errno errno_interrupted = 27;  // INTR

constexpr std::uint8_t filetype_character_device = 2;
constexpr std::uint64_t right_fd_seek = std::uint64_t{1} << 2;
constexpr std::uint64_t right_fd_tell = std::uint64_t{1} << 5;

// iovec and ciovec: a buffer's address and length in linear memory, to
// read into and to write from.
struct IoVector {
    std::uint8_t* bytes;
    std::uint32_t length;
};
struct ConstIoVector {
    const std::uint8_t* bytes;
    std::uint32_t length;
};
static_assert(sizeof(IoVector) == 8 && sizeof(ConstIoVector) == 8);

// fdstat, in WASI's layout.
struct DescriptorStat {
    std::uint8_t filetype;
    std::uint16_t flags;
    std::uint64_t rights_base;
    std::uint64_t rights_inheriting;
};
static_assert(sizeof(DescriptorStat) == 24 && offsetof(DescriptorStat, rights_base) == 8);

extern "C" {
// NOLINTBEGIN(readability-identifier-naming): the names WASI gives them
[[clang::import_module("wasi_snapshot_preview1"), clang::import_name("fd_read")]] Errno wasi_fd_read(
    std::uint32_t descriptor, const IoVector* vectors, std::uint32_t count, std::uint32_t* received);
[[clang::import_module("wasi_snapshot_preview1"), clang::import_name("fd_write")]] Errno wasi_fd_write(
    std::uint32_t descriptor, const ConstIoVector* vectors, std::uint32_t count, std::uint32_t* taken);
[[clang::import_module("wasi_snapshot_preview1"), clang::import_name("fd_close")]] Errno wasi_fd_close(
    std::uint32_t descriptor);
[[clang::import_module("wasi_snapshot_preview1"), clang::import_name("fd_fdstat_get")]] Errno wasi_fd_fdstat_get(
    std::uint32_t descriptor, DescriptorStat* stat);
[[clang::import_module("wasi_snapshot_preview1"), clang::import_name("proc_exit")]] [[noreturn]] void wasi_proc_exit(
    std::uint32_t status);
// NOLINTEND(readability-identifier-naming)
}

}  // namespace wasi

namespace {

BreakHook break_hook = nullptr;

// The break, met as a call's answer: the hook ends the run (it does not
// return while the run is still running), and the answer goes back as it
// came for a call outside a run.
TransferResult on_break(bool write_given_up) {
    if (break_hook != nullptr) break_hook(write_given_up);
    return {0, wasi::errno_interrupted};
}

bool stat_of(std::uint16_t handle, wasi::DescriptorStat& stat) {
    return wasi::wasi_fd_fdstat_get(handle, &stat) == wasi::errno_success;
}

}  // namespace

// NOLINTNEXTLINE(readability-non-const-parameter): fd_read writes into it, through the vector
TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    const wasi::IoVector vector{bytes, capacity};
    std::uint32_t received = 0;
    const wasi::Errno error = wasi::wasi_fd_read(handle, &vector, 1, &received);
    if (error == wasi::errno_interrupted) return on_break(false);
    if (error != wasi::errno_success) return {0, error};
    return {static_cast<std::uint16_t>(received), 0};
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    const wasi::ConstIoVector vector{bytes, count};
    std::uint32_t taken = 0;
    const wasi::Errno error = wasi::wasi_fd_write(handle, &vector, 1, &taken);
    if (error == wasi::errno_interrupted) return on_break(true);
    if (error != wasi::errno_success) return {0, error};
    return {static_cast<std::uint16_t>(taken), 0};
}

std::uint16_t platform_close(std::uint16_t handle) { return wasi::wasi_fd_close(handle); }

bool platform_is_character_device(std::uint16_t handle) {
    wasi::DescriptorStat stat{};
    return stat_of(handle, stat) && stat.filetype == wasi::filetype_character_device;
}

// WASI has no terminal type: a terminal is the character device that cannot
// seek, as the C library for WASI tells one (the null device can).
bool platform_is_terminal(std::uint16_t handle) {
    wasi::DescriptorStat stat{};
    return stat_of(handle, stat) && stat.filetype == wasi::filetype_character_device &&
           (stat.rights_base & (wasi::right_fd_seek | wasi::right_fd_tell)) == 0;
}

// The hosts hand over a typed line as a Linux terminal does, ending in LF
// (Node's WASI reads the terminal as it stands; a web page's terminal is
// asked to do the same), so the run time adds the CR.
bool platform_is_lf_terminal(std::uint16_t handle) { return platform_is_terminal(handle); }

// Nothing to take over but the break, which comes as an answer: a divide
// never faults where a checked division went first.
void platform_take_over_events(BreakHook on_break_hook, FaultHook) { break_hook = on_break_hook; }

void platform_give_back_events() { break_hook = nullptr; }

std::uint32_t platform_code_distance(const void* code_point) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_point));
}

// The stack in linear memory, which the compiler keeps for whatever does
// not live in WebAssembly's own locals: from the caller's frame down to the
// static data. (The engine's own stack of calls is its own, and a run that
// exhausted it would end in a trap; neither program comes near.)
std::uint32_t platform_free_stack() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto end = reinterpret_cast<std::uintptr_t>(&__data_end);
    return here > end ? static_cast<std::uint32_t>(here - end) : 0;
}

void platform_exit(std::uint8_t status) { wasi::wasi_proc_exit(status); }

}  // namespace console_runtime
