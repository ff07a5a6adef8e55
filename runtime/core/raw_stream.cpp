// Raw transfers on the standard streams: the platform layer's own, passed on.

#include <console_runtime/raw_stream.h>

#include "platform/platform.h"

namespace console_runtime {

TransferResult read_standard_input(std::uint8_t* bytes, std::uint16_t capacity) {
    return platform_read(standard_input_handle, bytes, capacity);
}

TransferResult write_standard_output(const std::uint8_t* bytes, std::uint16_t count) {
    return platform_write(standard_output_handle, bytes, count);
}

TransferResult write_standard_error(const std::uint8_t* bytes, std::uint16_t count) {
    return platform_write(standard_error_handle, bytes, count);
}

}  // namespace console_runtime
