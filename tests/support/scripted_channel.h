// The standard channels over the scripted platform (scripted_platform.h):
// each system read delivers the next chunk of a script, and each system
// write is recorded as one block, so that tests see exactly what a channel
// asks of the system and when. The channels are opened as a program opens
// them, so their own stream operations do the reading and writing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <console_runtime/text_channel.h>
#include "scripted_platform.h"

// A fresh run state over `script`, and `channel` opened by `open` as a
// program opens it.
inline console_runtime::TextChannel& scripted_channel(PlatformScript script, console_runtime::TextChannel& channel,
                                                      void (*open)(console_runtime::TextChannel&)) {
    platform_script = std::move(script);
    console_runtime::io_result = 0;
    channel = console_runtime::TextChannel{};
    console_runtime::bind_channel(channel, "");
    open(channel);
    return channel;
}

// std_input open over the given chunks.
inline console_runtime::TextChannel& scripted_input(std::vector<std::string> chunks, bool lf_terminal = false) {
    PlatformScript script;
    script.input = std::move(chunks);
    script.input_is_lf_terminal = lf_terminal;
    return scripted_channel(std::move(script), console_runtime::std_input, console_runtime::open_input);
}

// std_output open for writing; a device flushes at every line end.
inline console_runtime::TextChannel& scripted_output(bool character_device) {
    PlatformScript script;
    script.output_is_device = character_device;
    return scripted_channel(std::move(script), console_runtime::std_output, console_runtime::open_output);
}

// Everything a later read would see: the unread rest of the buffer, then
// what the script has not yet delivered.
inline std::string left_for_next_read(const console_runtime::TextChannel& channel) {
    return std::string(reinterpret_cast<const char*>(channel.buffer + channel.position),
                       static_cast<std::size_t>(channel.buffer_end - channel.position)) +
           unread_input(platform_script);
}

inline std::string all_written() { return written_bytes(platform_script); }
