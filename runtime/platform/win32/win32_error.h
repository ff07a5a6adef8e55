// How a Win32 error code (GetLastError) becomes a run-time error number.
// It lives apart from the Win32 platform layer and needs no system header,
// so that the mapping is built and tested on every host.
#pragma once

#include <cstdint>

#include <console_runtime/errors.h>

namespace console_runtime {

// The Win32 codes 19 to 31 (ERROR_WRITE_PROTECT to ERROR_GEN_FAILURE) are
// the thirteen device conditions, in the order of condition numbers 0 to
// 12; they become the run-time errors first_device_failure (150) to 162.
constexpr std::uint32_t first_device_error_code = 19;
constexpr std::uint32_t last_device_error_code = 31;

// Run-time error numbers stay below 256, and the exit status carries only
// the low 8 bits: a code of 256 or more (ERROR_OPERATION_ABORTED is 995)
// would show as another code, or as 0, a success, when it is a multiple of
// 256. Such a code, and a failure that reports no code at all, become
// error_wide_system_code (254), which no read or write of a standard
// stream gives on its own (as a code it is ERROR_INVALID_EA_NAME).
constexpr std::uint16_t win32_error_number(std::uint32_t code) {
    if (code >= first_device_error_code && code <= last_device_error_code) {
        return static_cast<std::uint16_t>(first_device_failure + (code - first_device_error_code));
    }
    if (code == 0 || code > 255) return error_wide_system_code;
    return static_cast<std::uint16_t>(code);
}

}  // namespace console_runtime
