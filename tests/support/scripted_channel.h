// Channels over scripted streams: each system read delivers the next chunk
// of a script, and each system write is recorded as one block, so that
// tests see exactly what a channel asks of the system and when.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <console_runtime/frame.h>
#include <console_runtime/text_channel.h>

struct StreamScript {
    std::vector<std::string> reads;  // one chunk per system read, at most 128 bytes each
    std::size_t next_read = 0;
    int reads_made = 0;
    std::uint16_t read_error = 0;  // returned by the read after the last chunk, when set

    std::vector<std::string> writes;  // one entry per system write
    std::uint16_t write_error = 0;    // every write fails with this, when set
};

inline StreamScript script;

inline std::uint16_t scripted_read(console_runtime::TextChannel& channel) {
    ++script.reads_made;
    channel.position = 0;
    channel.buffer_end = 0;
    if (script.next_read >= script.reads.size()) return script.read_error;
    const std::string& chunk = script.reads[script.next_read++];
    for (char c : chunk) channel.buffer[channel.buffer_end++] = static_cast<std::uint8_t>(c);
    return 0;
}

inline std::uint16_t recorded_write(console_runtime::TextChannel& channel) {
    const std::uint16_t waiting = channel.position;
    channel.position = 0;
    if (waiting == 0) return 0;
    if (script.write_error != 0) return script.write_error;
    script.writes.emplace_back(reinterpret_cast<const char*>(channel.buffer), waiting);
    return 0;
}

// A fresh run state and a channel open for reading the given chunks.
inline console_runtime::TextChannel& scripted_input(std::vector<std::string> chunks) {
    script = StreamScript{};
    script.reads = std::move(chunks);
    console_runtime::io_result = 0;
    console_runtime::std_input = console_runtime::TextChannel{};
    console_runtime::bind_channel(console_runtime::std_input, "");
    console_runtime::std_input.mode = console_runtime::mode_input;
    console_runtime::std_input.transfer_op = scripted_read;
    console_runtime::std_input.close_op = [](console_runtime::TextChannel&) -> std::uint16_t { return 0; };
    return console_runtime::std_input;
}

// A channel open for writing; a device flushes at every line end.
inline console_runtime::TextChannel& scripted_output(bool character_device) {
    script = StreamScript{};
    console_runtime::io_result = 0;
    console_runtime::std_output = console_runtime::TextChannel{};
    console_runtime::bind_channel(console_runtime::std_output, "");
    console_runtime::std_output.handle = 1;
    console_runtime::std_output.mode = console_runtime::mode_output;
    console_runtime::std_output.transfer_op = recorded_write;
    console_runtime::std_output.flush_op = character_device ? recorded_write : nullptr;
    console_runtime::std_output.close_op = [](console_runtime::TextChannel&) -> std::uint16_t { return 0; };
    return console_runtime::std_output;
}

// Everything a later read would see: the unread rest of the buffer, then
// the chunks not yet delivered.
inline std::string left_for_next_read(const console_runtime::TextChannel& channel) {
    std::string rest(reinterpret_cast<const char*>(channel.buffer + channel.position),
                     static_cast<std::size_t>(channel.buffer_end - channel.position));
    for (std::size_t i = script.next_read; i < script.reads.size(); ++i) rest += script.reads[i];
    return rest;
}

inline std::string all_written() {
    std::string bytes;
    for (const std::string& block : script.writes) bytes += block;
    return bytes;
}
