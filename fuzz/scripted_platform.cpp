// The platform layer of the run time, played from platform_script. The end
// of the process is a longjmp back into run_main: nothing between the main
// routine and platform_exit owns anything that needs undoing.

#include "scripted_platform.h"

#include <csetjmp>
#include <utility>

#include "platform.h"

namespace {

std::jmp_buf run_end;
std::uint8_t run_status;

}  // namespace

namespace console_runtime {

TransferResult platform_read(std::uint16_t handle, std::uint8_t* bytes, std::uint16_t capacity) {
    PlatformScript& script = platform_script;
    ++script.reads;
    if (handle != 0) return {0, 9};
    const std::size_t left = script.input_size - script.input_at;
    if (left == 0) return {0, script.read_error};
    std::size_t count = capacity < script.read_size ? capacity : script.read_size;
    if (count > left) count = left;
    if (script.input_is_lf_terminal) {
        // A terminal hands over one line at a time.
        for (std::size_t i = 0; i < count; ++i) {
            if (script.input[script.input_at + i] == 0x0A) count = i + 1;
        }
    }
    for (std::size_t i = 0; i < count; ++i) bytes[i] = script.input[script.input_at + i];
    script.input_at += count;
    return {static_cast<std::uint16_t>(count), 0};
}

TransferResult platform_write(std::uint16_t handle, const std::uint8_t* bytes, std::uint16_t count) {
    PlatformScript& script = platform_script;
    ++script.writes;
    if (handle != 1) return {0, 9};
    if (script.write_error != 0) return {0, script.write_error};
    std::uint16_t taken = count;
    if (script.write_limit != 0 && taken > script.write_limit) taken = script.write_limit;
    script.output.append(reinterpret_cast<const char*>(bytes), taken);
    return {taken, 0};
}

std::uint16_t platform_close(std::uint16_t) { return 0; }

bool platform_is_character_device(std::uint16_t handle) { return handle == 1 && platform_script.output_is_device; }

bool platform_is_terminal(std::uint16_t handle) { return platform_is_lf_terminal(handle); }

bool platform_is_lf_terminal(std::uint16_t handle) { return handle == 0 && platform_script.input_is_lf_terminal; }

void platform_take_over_events(BreakHook, FaultHook) { platform_script.events_taken = true; }

void platform_give_back_events() { platform_script.events_taken = false; }

std::uint32_t platform_code_distance(const void* code_point) {
    // Any fixed point of the image serves: a location only has to be the
    // same for one call site in every run.
    const auto point = reinterpret_cast<std::uintptr_t>(code_point);
    const auto anchor = reinterpret_cast<std::uintptr_t>(&run_main);
    return static_cast<std::uint32_t>(point - anchor);
}

std::uint32_t platform_free_stack() { return 0xFFFFFFFF; }

void platform_exit(std::uint8_t status) {
    run_status = status;
    std::longjmp(run_end, 1);  // NOLINT(cert-err52-cpp): the run time has nothing to unwind
}

}  // namespace console_runtime

int run_main(ProgramMain program_main, PlatformScript script) {
    platform_script = std::move(script);
    if (setjmp(run_end) == 0) program_main();  // NOLINT(cert-err52-cpp): where platform_exit lands
    return run_status;
}
