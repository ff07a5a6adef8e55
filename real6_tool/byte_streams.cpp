// The buffer of a byte writer, and the standard streams as readers and
// writers through the run time's raw transfers.

#include "byte_streams.h"

#include <cstring>

#include <console_runtime/raw_stream.h>

namespace real6_tool {

namespace {

using console_runtime::TransferResult;

// A raw transfer moves at most 0xFFFF bytes; a whole buffer goes in one.
constexpr std::size_t largest_transfer = writer_capacity;

// Cuts a count to what fits the 16-bit parameter: 100000 becomes 61440. The transfer is then
// short, and the caller must ask again for the rest.
std::uint16_t piece_of(std::size_t count) {
    return static_cast<std::uint16_t>(count < largest_transfer ? count : largest_transfer);
}

StreamResult read_input(void*, std::uint8_t* bytes, std::size_t capacity) {
    const TransferResult result = console_runtime::read_standard_input(bytes, piece_of(capacity));
    return {result.count, result.error};
}

StreamResult write_output(void*, const std::uint8_t* bytes, std::size_t count) {
    const TransferResult result = console_runtime::write_standard_output(bytes, piece_of(count));
    return {result.count, result.error};
}

StreamResult write_error(void*, const std::uint8_t* bytes, std::size_t count) {
    const TransferResult result = console_runtime::write_standard_error(bytes, piece_of(count));
    return {result.count, result.error};
}

}  // namespace

void write_out(ByteWriter& writer) {
    std::size_t written = 0;
    while (written < writer.length && !writer.failed) {
        // A write may take fewer bytes than it was offered, so each round offers what is left.
        const StreamResult result = writer.write(writer.target, writer.bytes + written, writer.length - written);
        written += result.count;
        // Taking nothing without an error counts as a refusal too; otherwise the loop would not
        // end.
        if (result.error != 0 || result.count == 0) {
            writer.failed = true;
            writer.error = result.error;
        }
    }
    // Emptied even after a failure, so that put_bytes and room_for find room again.
    writer.length = 0;
}

// Fills the buffer and writes it only when more bytes need room: with 61000 held and 1000 to add,
// 440 go in, the buffer is written, and 560 follow. What remains needs a write_out at the end.
void put_bytes(ByteWriter& writer, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        if (writer.length == writer_capacity) write_out(writer);
        const std::size_t room = writer_capacity - writer.length;
        const std::size_t piece = count < room ? count : room;
        std::memcpy(writer.bytes + writer.length, bytes, piece);
        writer.length += piece;
        bytes += piece;
        count -= piece;
    }
}

ByteReader standard_input_reader() { return {read_input, nullptr}; }

// Sets the slot and its target alone; `length`, `failed` and `error` must already be zero for a
// fresh writer.
void bind_standard_output(ByteWriter& writer) {
    writer.write = write_output;
    writer.target = nullptr;
}

void bind_standard_error(ByteWriter& writer) {
    writer.write = write_error;
    writer.target = nullptr;
}

}  // namespace real6_tool
