// The platform layer's record of one read or write request on a standard
// stream: what the system's call gives back, which the channels and the raw
// transfers (raw_stream.h) pass on.
#pragma once

#include <cstdint>

#include <console_runtime/detail/language_standard.h>

namespace console_runtime {

struct TransferResult {
    std::uint16_t count;  // bytes delivered or taken
    std::uint16_t error;  // 0, or the system's own error number, unchanged
};

}  // namespace console_runtime
