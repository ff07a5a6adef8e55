// real6: the run time's Real6 arithmetic from outside, for people who meet
// data files that hold six-byte reals and for tests that drive it from a
// script.
// It reads commands from standard input, one a line, and writes one line
// for each; or it runs the one command that its arguments form.
//
// A command is a name and its operands, separated by blanks or tabs
// (commands.h). Input and output go through the run time's raw transfers
// of the standard streams, byte for byte, so that line ends are LF on
// every system. This file holds the line input and the arguments; the
// replies are built in reply.h and queued in output.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <console_runtime/raw_stream.h>
#include "commands.h"
#include "data_commands.h"
#include "messages.h"
#include "output.h"
#include "program_version.h"
#include "reply.h"
#include "tool_system.h"

using namespace real6_tool;
using console_runtime::read_standard_input;
using console_runtime::TransferResult;

namespace {

constexpr std::size_t input_capacity = 1 << 16;
constexpr std::size_t longest_line = 4096;

struct Input {
    std::uint8_t bytes[input_capacity];
    std::size_t start;    // first byte of the line not yet answered
    std::size_t end;      // end of the bytes read
    bool skipping;        // inside a line found too long, up to its LF
    std::uint16_t error;  // of a failed read: the input ends there
};

Input input;

std::string_view line_between(std::size_t start, std::size_t end) {
    if (end > start && input.bytes[end - 1] == '\r') --end;  // a CR LF line end
    return {reinterpret_cast<const char*>(input.bytes + start), end - start};
}

// Moves the unanswered piece to the front and reads more after it; false
// at the end of the input, when the read fails, and when standard output
// has refused a write, so that a reader that has gone ends the work.
bool read_more() {
    const std::size_t kept = input.end - input.start;
    for (std::size_t i = 0; i < kept; ++i) input.bytes[i] = input.bytes[input.start + i];
    input.start = 0;
    input.end = kept;
    flush_output();  // someone typing at a terminal sees each answer before the next line
    if (output_failed()) return false;
    const std::size_t room = input_capacity - input.end;
    const TransferResult result =
        read_standard_input(input.bytes + input.end, static_cast<std::uint16_t>(room < 0xFFFF ? room : 0xFFFF));
    input.error = result.error;
    if (result.error != 0 || result.count == 0) return false;
    input.end += result.count;
    return true;
}

// Answers every line of standard input; true when all were well formed.
// A last line without its LF is a line too.
bool answer_input() {
    bool all_well_formed = true;
    do {
        for (;;) {
            std::size_t line_end = input.start;
            while (line_end < input.end && input.bytes[line_end] != '\n') ++line_end;
            if (line_end == input.end) break;
            if (!input.skipping) all_well_formed &= answer(split_words(line_between(input.start, line_end)));
            input.skipping = false;
            input.start = line_end + 1;
        }
        if (!input.skipping && input.end - input.start > longest_line) {
            all_well_formed &= answer_line_error("line longer than 4096 bytes");
            input.skipping = true;
        }
        if (input.skipping) input.start = input.end;
    } while (read_more());
    // A piece of a line is left over when output has stopped the reading.
    if (input.end > input.start && !input.skipping && !output_failed())
        all_well_formed &= answer(split_words(line_between(input.start, input.end)));
    return all_well_formed;
}

// One command from the arguments, or an option.
bool answer_arguments(int argument_count, char** arguments) {
    const std::string_view first = arguments[1];
    if (first == "--help") {
        queue_usage();
        return true;
    }
    if (first == "--version") {
        Reply reply{};
        append(reply, "real6 ");
        append(reply, program_version);
        queue_line(std::string_view(reply.text, reply.length));
        return true;
    }
    if (first.size() > 1 && first[0] == '-')
        return answer_error("unknown option ", first, "; real6 --help shows the usage");

    Words words{};
    for (int i = 1; i < argument_count; ++i) {
        if (words.count < max_words) words.items[words.count] = arguments[i];
        ++words.count;
    }
    if (argument_count == 3) words.text = arguments[2];
    return answer(words);
}

}  // namespace

// A failed read or write is a message and status 1, except a closed pipe
// on standard output: its reader has taken what it wanted, and the tool
// ends quietly, its status that of the commands answered.
int main(int argument_count, char** arguments) {
    let_broken_pipe_fail_writes();
    if (argument_count > 1 && is_data_command(arguments[1])) return run_data_command(argument_count - 1, arguments + 1);
    const bool all_well_formed = argument_count <= 1 ? answer_input() : answer_arguments(argument_count, arguments);
    flush_output();
    bool stream_failed = false;
    if (output_failed() && !is_broken_pipe(output_error())) {
        begin_message("");
        say("standard output: write failed: ");
        say_system_error(output_error());
        end_message();
        stream_failed = true;
    } else if (input.error != 0 && !output_failed()) {
        begin_message("");
        say("standard input: read failed: ");
        say_system_error(input.error);
        end_message();
        stream_failed = true;
    }
    return all_well_formed && !stream_failed ? 0 : 1;
}
