// Buffered text channels over the standard streams: the record, its four
// operation slots, and the primitives every number field is built on.
#pragma once

#include <cstdint>

#include <console_runtime/errors.h>

namespace console_runtime {

struct TextChannel;

// Each slot takes the channel and returns 0 or an error number.
using ChannelOp = std::uint16_t (*)(TextChannel&);

constexpr std::uint16_t mode_closed = 0xD7B0;
constexpr std::uint16_t mode_input = 0xD7B1;
constexpr std::uint16_t mode_output = 0xD7B2;

constexpr std::uint16_t channel_buffer_size = 128;
constexpr std::uint16_t channel_name_capacity = 79;

constexpr std::uint8_t eof_mark = 0x1A;

struct TextChannel {
    std::uint16_t handle;  // 0 standard input, 1 standard output
    std::uint16_t mode;    // mode_closed, mode_input, mode_output; else never bound
    std::uint16_t buffer_size;
    std::uint16_t position;    // input: next unread byte; output: bytes waiting
    std::uint16_t buffer_end;  // input: valid bytes since the last refill
    std::uint8_t* buffer;      // the channel's own area below
    ChannelOp open_op;
    ChannelOp transfer_op;  // input: refill; output: write the waiting bytes
    ChannelOp flush_op;     // null: nothing to do at a line end
    ChannelOp close_op;
    char name[channel_name_capacity + 1];
    std::uint8_t buffer_area[channel_buffer_size];
};

// The pending channel failure: the first error number of a channel
// operation since the statement began, 0 for none. Reading and writing do
// nothing while it is set; check_io (frame.h) ends the run with it.
extern std::uint16_t io_result;

extern TextChannel std_input;
extern TextChannel std_output;

// A token collected by scan_token: up to token_capacity bytes above 0x20.
constexpr std::uint16_t token_capacity = 64;

struct Token {
    std::uint16_t length;
    std::uint8_t bytes[token_capacity];
};

// Lifecycle.
void bind_channel(TextChannel& channel, const char* name);
void open_input(TextChannel& channel);
void open_output(TextChannel& channel);
void close_channel(TextChannel& channel);

// The operation slots of the standard streams.
std::uint16_t open_standard(TextChannel& channel);
std::uint16_t read_block(TextChannel& channel);
// At a terminal: read_lf_terminal_block where the driver ends typed lines
// with LF alone (the CR is added), read_crlf_terminal_block where the
// console delivers CR LF itself (read_block's read). At both an empty read
// is the end-of-input key and ends the input for good, as eof_mark does.
std::uint16_t read_lf_terminal_block(TextChannel& channel);
std::uint16_t read_crlf_terminal_block(TextChannel& channel);
std::uint16_t write_device_block(TextChannel& channel);
std::uint16_t write_file_block(TextChannel& channel);
std::uint16_t release_stream(TextChannel& channel);

// The names the two terminal reads were first installed under, kept for
// programs written against them.
[[deprecated("read_lf_terminal_block")]] inline std::uint16_t read_console_block(TextChannel& channel) {
    return read_lf_terminal_block(channel);
}
[[deprecated("read_crlf_terminal_block")]] inline std::uint16_t read_crlf_console_block(TextChannel& channel) {
    return read_crlf_terminal_block(channel);
}

// Reading: limit is at most token_capacity.
Token scan_token(TextChannel& channel, std::uint16_t limit);
void read_line_end(TextChannel& channel);

// Writing.
void write_bytes(TextChannel& channel, const std::uint8_t* bytes, std::uint16_t count);
void write_blanks(TextChannel& channel, std::uint16_t count);
void write_line_end(TextChannel& channel);

}  // namespace console_runtime
