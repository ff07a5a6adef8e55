// The run time's only window on the operating system. Each host has a
// folder beside this header that implements it (linux/, win32/); on Linux
// the layer stands on the few system calls of linux/platform_calls.h. No
// file outside these folders includes a system header or makes a system
// call (tests/no_platform_include.cmake).
#pragma once

#include <cstdint>

#include <console_runtime/transfer_result.h>

namespace console_runtime {

// The system handles of the standard streams.
constexpr std::uint16_t standard_input_handle = 0;
constexpr std::uint16_t standard_output_handle = 1;
constexpr std::uint16_t standard_error_handle = 2;

// One system read of at most `capacity` bytes. A count of 0 with no error
// means end of input (at a terminal: the user's end-of-input key).
TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity);

// One system write; a short write is reported as it is, and nothing is
// ever written twice. The keyboard break gives a write up: one that waits
// for the stream when the break comes, or one that would have to wait
// after the break has come, takes nothing more, and the break hook is told
// so. The bytes the stream had not taken are dropped.
TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count);

// Closes a system handle; 0 or the system's error number.
std::uint16_t platform_close(std::uint16_t handle);

// True when the system reports the handle as a character device: a
// terminal, the null device, /dev/full.
bool platform_is_character_device(std::uint16_t handle);

// True when the handle is a terminal or console that a person types into.
bool platform_is_terminal(std::uint16_t handle);

// True when the handle is a terminal whose driver ends each typed line with
// LF alone, so that the run time has to supply the CR itself.
bool platform_is_lf_terminal(std::uint16_t handle);

// The three outside events of a run. The break hook runs in ordinary
// context, never inside a signal handler, and learns whether the break
// gave up a write; the fault hook receives the address of the faulting
// instruction and must not return. Only a real divide fault reaches the
// fault hook: the signal sent from outside meets the handling the process
// started with.
using BreakHook = void (*)(bool write_given_up);
using FaultHook = void (*)(const void* fault_point);

void platform_take_over_events(BreakHook on_break, FaultHook on_divide_fault);
void platform_give_back_events();

// Distance of a code address from the start of the program image: the same
// in every run of one build, whatever address the image was loaded at.
std::uint32_t platform_code_distance(const void* code_point);

// Bytes of stack still free below the caller's frame, from the system's own
// bounds for the main thread; saturates at 0xFFFFFFFF.
std::uint32_t platform_free_stack();

[[noreturn]] void platform_exit(std::uint8_t status);

}  // namespace console_runtime
