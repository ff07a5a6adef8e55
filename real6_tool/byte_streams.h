// Bytes in and bytes out for decode and encode: a reader is a slot that
// fills a caller's buffer, a writer a fixed buffer written out through its
// slot when full. The slots are a standard stream, a named file, or, for
// tests and fuzzing, memory; what reads and writes the values never knows
// which.
#pragma once

#include <cstddef>
#include <cstdint>

namespace real6_tool {

// The outcome of one read or write: bytes delivered or taken, and 0 or the
// system's error number.
struct StreamResult {
    std::size_t count;
    std::uint16_t error;
};

using ReadOp = StreamResult (*)(void* origin, std::uint8_t* bytes, std::size_t capacity);
using WriteOp = StreamResult (*)(void* target, const std::uint8_t* bytes, std::size_t count);
// Moves the input on by `count` bytes without reading them, and gives how
// many it passed over: all of them, or 0 when it could not move.
using SkipOp = std::uint64_t (*)(void* origin, std::uint64_t count);

// One read returns at least one byte, or 0 at the end of the input. An
// input that can seek (a file) has a skip, chosen when it opens; one that
// cannot (a pipe, a terminal, memory) has none, and a gap is read through.
struct ByteReader {
    ReadOp read;
    void* origin;
    SkipOp skip = nullptr;
};

// 60 KiB: a whole number of pages that one raw transfer takes at once.
constexpr std::size_t writer_capacity = 0xF000;

struct ByteWriter {
    WriteOp write;
    void* target;
    std::uint8_t bytes[writer_capacity];
    std::size_t length;
    bool failed;          // a write was refused; everything after it is dropped
    std::uint16_t error;  // the system's number for it, or 0 for a write that took nothing
};

// Writes out what the buffer holds; on a refused write the error is kept
// and the rest dropped.
void write_out(ByteWriter& writer);

// Room for `count` bytes (at most writer_capacity) at the end of the
// buffer, writing it out first when it has less; the caller fills some of
// it and adds what it used to `length`.
inline std::uint8_t* room_for(ByteWriter& writer, std::size_t count) {
    if (writer_capacity - writer.length < count) write_out(writer);
    return writer.bytes + writer.length;
}

void put_bytes(ByteWriter& writer, const std::uint8_t* bytes, std::size_t count);

// The standard streams through the run time's raw transfers.
ByteReader standard_input_reader();
void bind_standard_output(ByteWriter& writer);
void bind_standard_error(ByteWriter& writer);

}  // namespace real6_tool
