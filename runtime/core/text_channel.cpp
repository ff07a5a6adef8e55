// Text channels over the standard streams. A channel carries its stream
// operations in four slots chosen when it opens: a terminal and a file
// differ in which function is stored, not in a test on every transfer.

#include <console_runtime/text_channel.h>

#include <cstring>

#include "platform/platform.h"

namespace console_runtime {

std::uint16_t io_result;
TextChannel std_input;
TextChannel std_output;

namespace {

constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t blank = 0x20;

// Handles 0 to 4 are the standard streams a process may start with
// (input, output, error, and the auxiliary and printer devices where a
// system has them). Those are the system's and stay open; only a handle
// above them is one a channel can own and close. The standard channels
// are bound to 0 and 1, so today no close reaches the system.
constexpr std::uint16_t last_standard_handle = 4;

void store_failure(std::uint16_t result) {
    if (result != 0) io_result = result;
}

// True when the channel may be used now: no failure is pending and it is
// open in `mode`; a channel open otherwise stores `misuse`.
bool ready(const TextChannel& channel, std::uint16_t mode, std::uint16_t misuse) {
    if (io_result != 0) return false;
    if (channel.mode != mode) {
        io_result = misuse;
        return false;
    }
    return true;
}

bool input_guard(const TextChannel& channel) { return ready(channel, mode_input, error_not_input); }
bool output_guard(const TextChannel& channel) { return ready(channel, mode_output, error_not_output); }

// True when a byte is there to look at, refilling the buffer first when it
// is used up. False means input has ended (or the read failed).
bool byte_available(TextChannel& channel) {
    if (channel.position != channel.buffer_end) return true;
    store_failure(channel.transfer_op(channel));
    return channel.position != channel.buffer_end;
}

void open_channel(TextChannel& channel, std::uint16_t mode) {
    if (channel.mode == mode_input || channel.mode == mode_output) {
        close_channel(channel);
    } else if (channel.mode != mode_closed) {
        io_result = error_not_bound;
        return;
    }
    channel.mode = mode;
    channel.position = 0;
    channel.buffer_end = 0;
    const std::uint16_t result = channel.open_op(channel);
    if (result != 0) {
        io_result = result;
        channel.mode = mode_closed;
    }
}

// Copies or fills `count` bytes into the output buffer in pieces, writing
// out each full buffer. A failed write-out is stored, and the rest of the
// bytes are still placed.
template <typename PlacePiece>
void place_bytes(TextChannel& channel, std::uint16_t count, PlacePiece place_piece) {
    while (count > 0) {
        const std::uint16_t room = static_cast<std::uint16_t>(channel.buffer_size - channel.position);
        const std::uint16_t piece = count < room ? count : room;
        place_piece(channel.buffer + channel.position, piece);
        channel.position = static_cast<std::uint16_t>(channel.position + piece);
        count = static_cast<std::uint16_t>(count - piece);
        if (channel.position == channel.buffer_size) store_failure(channel.transfer_op(channel));
    }
}

void place_copy(TextChannel& channel, const std::uint8_t* bytes, std::uint16_t count) {
    place_bytes(channel, count, [&bytes](std::uint8_t* into, std::uint16_t piece) {
        std::memcpy(into, bytes, piece);
        bytes += piece;
    });
}

// Takes the waiting bytes out of the buffer and hands them to the system.
// The buffer is empty afterwards whatever happens: the bytes of a failed
// write are dropped.
TransferResult write_waiting(TextChannel& channel, std::uint16_t& offered) {
    offered = channel.position;
    channel.position = 0;
    if (offered == 0) return {0, 0};  // nothing waiting: no system call
    return platform_write(channel.handle, channel.buffer, offered);
}

// One system read of at most `capacity` bytes into the channel's buffer,
// which holds what it delivered afterwards: nothing when it failed.
std::uint16_t refill(TextChannel& channel, std::uint16_t capacity) {
    const TransferResult result = platform_read(channel.handle, channel.buffer, capacity);
    channel.position = 0;
    channel.buffer_end = result.error == 0 ? result.count : 0;
    return result.error;
}

// At a terminal an empty read is the user's end-of-input key, not the end
// of a file: it ends the input for good, exactly as eof_mark does. The mark
// goes into the buffer, where every later scan stops without asking the
// system again, so that nobody has to press the key twice and a line typed
// after it is never taken for the program's input.
void end_typed_input(TextChannel& channel) {
    channel.buffer[0] = eof_mark;
    channel.buffer_end = 1;
}

}  // namespace

void bind_channel(TextChannel& channel, const char* name) {
    channel.handle = 0;
    channel.mode = mode_closed;
    channel.buffer_size = channel_buffer_size;
    channel.position = 0;
    channel.buffer_end = 0;
    channel.buffer = channel.buffer_area;
    channel.open_op = open_standard;
    channel.transfer_op = nullptr;
    channel.flush_op = nullptr;
    channel.close_op = nullptr;
    std::size_t length = 0;
    while (length < channel_name_capacity && name[length] != '\0') {
        channel.name[length] = name[length];
        ++length;
    }
    channel.name[length] = '\0';
}

void open_input(TextChannel& channel) { open_channel(channel, mode_input); }

void open_output(TextChannel& channel) { open_channel(channel, mode_output); }

void close_channel(TextChannel& channel) {
    if (channel.mode == mode_input) {
        store_failure(channel.close_op(channel));
    } else if (channel.mode == mode_output) {
        store_failure(channel.transfer_op(channel));
        store_failure(channel.close_op(channel));
    } else {
        io_result = error_not_open;
        return;
    }
    channel.mode = mode_closed;
}

std::uint16_t open_standard(TextChannel& channel) {
    if (channel.mode == mode_input) {
        channel.handle = standard_input_handle;
        // A terminal that ends typed lines with LF alone gets its CR added.
        if (platform_is_lf_terminal(standard_input_handle)) {
            channel.transfer_op = read_lf_terminal_block;
        } else if (platform_is_terminal(standard_input_handle)) {
            channel.transfer_op = read_crlf_terminal_block;
        } else {
            channel.transfer_op = read_block;
        }
        channel.flush_op = nullptr;
    } else {
        channel.handle = standard_output_handle;
        if (platform_is_character_device(standard_output_handle)) {
            channel.transfer_op = write_device_block;
            channel.flush_op = write_device_block;
        } else {
            channel.transfer_op = write_file_block;
            channel.flush_op = nullptr;
        }
    }
    channel.close_op = release_stream;
    return 0;
}

std::uint16_t read_block(TextChannel& channel) { return refill(channel, channel.buffer_size); }

std::uint16_t read_lf_terminal_block(TextChannel& channel) {
    // One byte short of the buffer, so that a line end of CR LF still fits.
    const std::uint16_t error = refill(channel, static_cast<std::uint16_t>(channel.buffer_size - 1));
    if (error != 0) return error;
    const std::uint16_t count = channel.buffer_end;
    if (count == 0) {
        end_typed_input(channel);
    } else if (channel.buffer[count - 1] == line_feed) {
        channel.buffer[count - 1] = carriage_return;
        channel.buffer[count] = line_feed;
        channel.buffer_end = static_cast<std::uint16_t>(count + 1);
    }
    return 0;
}

std::uint16_t read_crlf_terminal_block(TextChannel& channel) {
    const std::uint16_t error = read_block(channel);
    if (error == 0 && channel.buffer_end == 0) end_typed_input(channel);
    return error;
}

std::uint16_t write_device_block(TextChannel& channel) {
    std::uint16_t offered = 0;
    // A device that takes fewer bytes than offered is not in error.
    return write_waiting(channel, offered).error;
}

std::uint16_t write_file_block(TextChannel& channel) {
    std::uint16_t offered = 0;
    const TransferResult result = write_waiting(channel, offered);
    if (result.error != 0) return result.error;
    if (result.count < offered) return error_short_file_write;
    return 0;
}

std::uint16_t release_stream(TextChannel& channel) {
    // The standard streams themselves stay open.
    if (channel.handle > last_standard_handle) return platform_close(channel.handle);
    return 0;
}

Token scan_token(TextChannel& channel, std::uint16_t limit) {
    Token token;
    token.length = 0;
    if (limit > token_capacity) limit = token_capacity;
    if (!input_guard(channel)) return token;

    // Skip the bytes up to 0x20; eof_mark stops the scan where it stands.
    for (;;) {
        if (!byte_available(channel)) return token;
        const std::uint8_t byte = channel.buffer[channel.position];
        if (byte > blank) break;
        if (byte == eof_mark) return token;
        ++channel.position;
    }

    // Collect; the byte that ends the token stays for the next scan.
    for (;;) {
        token.bytes[token.length++] = channel.buffer[channel.position++];
        if (token.length == limit) return token;
        if (!byte_available(channel)) return token;
        if (channel.buffer[channel.position] <= blank) return token;
    }
}

void read_line_end(TextChannel& channel) {
    if (!input_guard(channel)) return;
    for (;;) {
        if (!byte_available(channel)) return;
        const std::uint8_t byte = channel.buffer[channel.position];
        if (byte == eof_mark) return;
        ++channel.position;
        if (byte == carriage_return) break;
    }
    // An LF right after the CR belongs to the line end; anything else stays.
    if (byte_available(channel) && channel.buffer[channel.position] == line_feed) ++channel.position;
}

void write_bytes(TextChannel& channel, const std::uint8_t* bytes, std::uint16_t count) {
    if (!output_guard(channel)) return;
    place_copy(channel, bytes, count);
}

void write_blanks(TextChannel& channel, std::uint16_t count) {
    if (!output_guard(channel)) return;
    place_bytes(channel, count, [](std::uint8_t* into, std::uint16_t piece) { std::memset(into, blank, piece); });
}

void write_line_end(TextChannel& channel) {
    if (!output_guard(channel)) return;
    constexpr std::uint8_t line_end[2] = {carriage_return, line_feed};
    place_copy(channel, line_end, 2);
    if (channel.flush_op != nullptr) store_failure(channel.flush_op(channel));
}

}  // namespace console_runtime
