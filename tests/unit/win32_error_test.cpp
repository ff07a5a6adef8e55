// The Win32 error codes as run-time error numbers: the device conditions
// become 150 to 162, every other code below 256 passes unchanged, and a
// code that an exit status cannot carry becomes 254, never 0 or 255.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/win32_error.h"

using namespace console_runtime;

namespace {

TEST(Win32ErrorNumber, Table) {
    struct MappingCase {
        std::uint32_t code;
        std::uint16_t number;
        const char* why;
    };
    constexpr MappingCase cases[] = {
        {1, 1, "ERROR_INVALID_FUNCTION passes unchanged"},
        {6, 6, "ERROR_INVALID_HANDLE"},
        {18, 18, "just below the device conditions"},
        {19, 150, "ERROR_WRITE_PROTECT, device condition 0"},
        {21, 152, "ERROR_NOT_READY, condition 2"},
        {31, 162, "ERROR_GEN_FAILURE, condition 12"},
        {32, 32, "just above them: ERROR_SHARING_VIOLATION"},
        {112, 112, "ERROR_DISK_FULL"},
        {233, 233, "ERROR_PIPE_NOT_CONNECTED"},
        {255, 255, "the largest code an exit status carries is still the system's"},
        {256, 254, "the smallest code it cannot carry: its low 8 bits would read as success"},
        {512, 254, "another multiple of 256"},
        {995, 254, "ERROR_OPERATION_ABORTED, whose low 8 bits are 227"},
        {0xFFFF, 254, "the largest 16-bit code"},
        {0x10000, 254, "beyond 16 bits"},
        {0xFFFFFFFF, 254, "the largest code"},
        {0, 254, "a failure that reports no code is still a failure"},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(win32_error_number(c.code), c.number);
    }
}

}  // namespace
