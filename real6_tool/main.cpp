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
// The longest line answered, its line end (LF or CR LF) not counted.
constexpr std::size_t longest_line = 4096;

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 2;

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

// Answers one line, its LF not included; a line too long is an error.
bool answer_line(std::size_t start, std::size_t end) {
    const std::string_view line = line_between(start, end);
    if (line.size() > longest_line) return answer_line_error("line longer than 4096 bytes");
    return answer(split_words(line));
}

// Answers every line of standard input; true when all were well formed.
// A last line without its LF is a line too. The length of a line is judged
// on the whole line, however the reads cut it; only a piece that is too
// long already, whatever follows, is dropped before its LF arrives.
bool answer_input() {
    bool all_well_formed = true;
    do {
        for (;;) {
            std::size_t line_end = input.start;
            while (line_end < input.end && input.bytes[line_end] != '\n') ++line_end;
            if (line_end == input.end) break;
            if (!input.skipping) all_well_formed &= answer_line(input.start, line_end);
            input.skipping = false;
            input.start = line_end + 1;
        }
        // Too long even if the last byte is the CR of a CR LF.
        if (!input.skipping && input.end - input.start > longest_line + 1) {
            all_well_formed &= answer_line_error("line longer than 4096 bytes");
            input.skipping = true;
        }
        if (input.skipping) input.start = input.end;
    } while (read_more());
    // A piece of a line is left over when output has stopped the reading.
    if (input.end > input.start && !input.skipping && !output_failed())
        all_well_formed &= answer_line(input.start, input.end);
    return all_well_formed;
}

// A mistake in the command line: one message on standard error.
int usage_error(std::string_view text) {
    begin_message("");
    say(text);
    say("; real6 --help shows the usage");
    end_message();
    return status_usage;
}

// An option, or one command from the arguments: its reply on standard
// output, or, when it is not well formed, a usage error.
int answer_arguments(int argument_count, char** arguments, bool options_taken) {
    const std::string_view first = arguments[0];
    if (options_taken && first.size() > 1 && first[0] == '-') {
        Reply reply{};
        if (first != "--help" && first != "--version") {
            reply_error(reply, "unknown option ", first, "");
        } else if (argument_count > 1) {
            reply_error(reply, "", first, " takes no operand");
        } else if (first == "--help") {
            queue_usage();
            return status_done;
        } else {
            append(reply, "real6 ");
            append(reply, program_version);
            queue_line(std::string_view(reply.text, reply.length));
            return status_done;
        }
        return usage_error(error_text(reply));
    }

    Words words{};
    for (int i = 0; i < argument_count; ++i) {
        if (words.count < max_words) words.items[words.count] = arguments[i];
        ++words.count;
    }
    if (argument_count == 2) words.text = arguments[1];
    const Reply reply = command_reply(words);
    if (reply.malformed) return usage_error(error_text(reply));
    queue_line(std::string_view(reply.text, reply.length), reply.blanks);
    return status_done;
}

}  // namespace

// A failed read or write is a message and status 1, except a closed pipe
// on standard output: its reader has taken what it wanted, and the tool
// ends quietly, its status that of the commands answered. A mistake in the
// command line is a message and status 2.
int main(int argument_count, char** arguments) {
    let_writes_fail_instead_of_signals();
    int first = 1;
    if (argument_count > 1 && std::string_view(arguments[1]) == "--") first = 2;  // the end of options
    if (argument_count > first && is_data_command(arguments[first]))
        return run_data_command(argument_count - first, arguments + first);
    int status = status_done;
    if (argument_count <= first) {
        status = answer_input() ? status_done : status_failed;
    } else {
        status = answer_arguments(argument_count - first, arguments + first, first == 1);
    }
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
    return stream_failed && status == status_done ? status_failed : status;
}
