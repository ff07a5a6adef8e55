// real6's output buffer.

#include "output.h"

namespace real6_tool {

namespace {

ByteWriter output;

}  // namespace

ByteWriter& output_writer() {
    // A null write operation marks the writer as not yet bound, so binding happens on first use.
    if (output.write == nullptr) bind_standard_output(output);
    return output;
}

void flush_output() { write_out(output_writer()); }

void queue_line(std::string_view text, std::size_t blanks) {
    ByteWriter& writer = output_writer();
    // Counts the LF too, so that a line that fits the buffer is not cut.
    if (writer_capacity - writer.length < blanks + text.size() + 1) write_out(writer);
    for (std::size_t i = 0; i < blanks; ++i) {
        // The last byte is held back for the LF, even when an overlong line is cut.
        if (writer.length < writer_capacity - 1) writer.bytes[writer.length++] = ' ';
    }
    for (char c : text) {
        if (writer.length < writer_capacity - 1) writer.bytes[writer.length++] = static_cast<std::uint8_t>(c);
    }
    writer.bytes[writer.length++] = '\n';
}

bool output_failed() { return output.failed; }

std::uint16_t output_error() { return output.error; }

}  // namespace real6_tool
