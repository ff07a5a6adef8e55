// real6's output buffer.

#include "output.h"

#include <cstdint>

#include <console_runtime/raw_stream.h>

namespace real6_tool {

namespace {

using console_runtime::TransferResult;
using console_runtime::write_standard_output;

// Lines gather in one shared buffer: queue_line adds them, and flush_output writes the buffer out
// in pieces when the next line may not fit or when a caller asks. A refused write sets `failed`
// for good; later flushes write nothing and just empty the buffer, so queueing still works but its
// bytes are dropped.
constexpr std::size_t output_capacity = 1 << 16;

struct Output {
    std::uint8_t bytes[output_capacity];
    std::size_t length;
    bool failed;  // a write was refused; the rest is dropped
};

Output output;

}  // namespace

void flush_output() {
    std::size_t written = 0;
    while (written < output.length && !output.failed) {
        // The transfer count is 16 bits wide, and a full buffer of 65536 bytes would be cast to 0.
        const std::size_t piece = output.length - written < 0x8000 ? output.length - written : 0x8000;
        const TransferResult result = write_standard_output(output.bytes + written, static_cast<std::uint16_t>(piece));
        written += result.count;
        // A count of 0 must also end the loop, or it would repeat forever.
        if (result.error != 0 || result.count == 0) output.failed = true;
    }
    output.length = 0;
}

void queue_line(std::string_view text, std::size_t blanks) {
    if (output_capacity - output.length < blanks + text.size() + 1) flush_output();
    for (std::size_t i = 0; i < blanks; ++i) {
        // Stopping one byte short cuts a line larger than the whole buffer and keeps a place for
        // the LF.
        if (output.length < output_capacity - 1) output.bytes[output.length++] = ' ';
    }
    for (char c : text) {
        if (output.length < output_capacity - 1) output.bytes[output.length++] = static_cast<std::uint8_t>(c);
    }
    output.bytes[output.length++] = '\n';
}

bool output_failed() { return output.failed; }

}  // namespace real6_tool
