// real6 decode and real6 encode as commands: each option that the scan of
// the arguments (arguments.h) yields is read into the options record, the
// input is the named file or standard input, and the outcome becomes one
// message on standard error and the exit status: 1 for a fault of the
// work, 2 for a mistake in the arguments. A closed pipe on standard output
// ends a command quietly: its reader has taken what it wanted.

#include "data_commands.h"

#include <cstdint>

#include <console_runtime/real6.h>

#include "arguments.h"
#include "data_files.h"
#include "decimal_text.h"
#include "messages.h"
#include "output.h"
#include "tool_system.h"

using namespace console_runtime;

namespace real6_tool {

namespace {

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 2;

// The largest offset, stride or count taken: far beyond any file, and
// small enough that an offset plus a stride stays within 64 bits.
constexpr std::uint64_t largest_number = std::uint64_t{1} << 62;

// The form code of format_real for the exponent form with 11 digits, 17
// bytes: how a program of the run time writes a real without a width.
constexpr std::int16_t widest_exponent_form = -11;
// The most decimals of --decimals: format_real's fixed form.
constexpr std::uint64_t most_decimals = 11;

int fail() {
    end_message();
    return status_failed;
}

// A usage error is begun as any message, and ended here.
int end_usage_error() {
    say("; real6 --help shows the usage");
    end_message();
    return status_usage;
}

int usage_error(std::string_view command, std::string_view before, std::string_view word, std::string_view after) {
    begin_message(command);
    say(before);
    say_quoted(word);
    say(after);
    return end_usage_error();
}

// A mistake that the scan of the arguments found.
int scan_mistake(std::string_view command, const ScannedArgument& mistake) {
    if (mistake.step == ScanStep::unknown_option) return usage_error(command, "unknown option ", mistake.name, "");
    if (mistake.step == ScanStep::missing_value) return usage_error(command, "", mistake.name, " needs a value");
    return usage_error(command, "a second file ", mistake.value, " is not taken");
}

// What both commands share: the input named by the one operand, or
// standard input for none or "-".
struct CommandInput {
    const char* path;  // null for standard input
};

CommandInput input_of(const ArgumentScan& scan) {
    if (scan.operand == nullptr || std::string_view(scan.operand) == "-") return {nullptr};
    return {scan.operand};
}

// An offset or a count from 0, or a stride from 1, up to largest_number.
struct LayoutNumber {
    std::uint64_t value;
    int status;  // status_usage after a usage error, whose message is written
};

LayoutNumber read_layout_number(std::string_view command, const ScannedArgument& option, std::uint64_t lowest) {
    const DecimalNumber number = read_decimal(option.value, largest_number);
    if (number.status == DecimalRead::read && number.value >= lowest) return {number.value, status_done};
    begin_message(command);
    say_quoted(option.name);
    say(" takes a whole number");
    if (number.status == DecimalRead::too_large) {
        say(lowest == 0 ? " of at most " : " from 1 to ");
        say_number(largest_number);
    } else if (lowest == 1) {
        say(" of 1 or more");
    }
    return {0, end_usage_error()};
}

struct OpenedInput {
    ByteReader reader;
    int status;  // status_failed when it did not open, which is said
};

OpenedInput open_input(std::string_view command, const CommandInput& input) {
    if (input.path == nullptr) {
        ByteReader reader = standard_input_reader();
        reader.skip = standard_input_skip();
        return {reader, status_done};
    }
    std::uint16_t error = 0;
    const ByteReader reader = open_file_reader(input.path, error);
    if (error == 0) return {reader, status_done};
    begin_message(command);
    say("cannot open ");
    say_quoted(input.path);
    say(": ");
    say_system_error(error);
    return {reader, fail()};
}

std::string_view input_name(const CommandInput& input) { return input.path == nullptr ? "standard input" : input.path; }

// The common endings: a read or a write that failed, or a reader gone.
int end_with_stream_fault(std::string_view command, const CommandInput& input, const DataOutcome& outcome) {
    if (outcome.fault == DataFault::write_failed) {
        if (is_broken_pipe(outcome.error)) return status_done;
        begin_message(command);
        say("standard output: write failed: ");
        say_system_error(outcome.error);
        return fail();
    }
    begin_message(command);
    say(input_name(input));
    say(": read failed: ");
    say_system_error(outcome.error);
    return fail();
}

int decode(int argument_count, char** arguments) {
    constexpr std::string_view command = "decode";
    DecodeOptions options{.offset = 0,
                          .stride = sizeof(Real6),
                          .count = UINT64_MAX,
                          .form = ValueText::text,
                          .code = widest_exponent_form};
    bool decimals_given = false;
    constexpr std::string_view names[] = {"--offset", "--stride", "--count", "--as", "--decimals"};
    ArgumentScan scan = start_scan(names, argument_count, arguments);
    for (ScannedArgument option = next_option(scan); option.step != ScanStep::end; option = next_option(scan)) {
        if (option.step != ScanStep::option) return scan_mistake(command, option);
        const std::string_view word = option.name;
        const std::string_view value = option.value;
        if (word == "--as") {
            if (value == "text") {
                options.form = ValueText::text;
            } else if (value == "double") {
                options.form = ValueText::shortest_double;
            } else if (value == "hex") {
                options.form = ValueText::hex;
            } else {
                return usage_error(command, "--as takes text, double or hex, not ", value, "");
            }
        } else if (word == "--decimals") {
            const DecimalNumber decimals = read_decimal(value, most_decimals);
            if (decimals.status != DecimalRead::read) {
                return usage_error(command, "--decimals takes 0 to 11, not ", value, "");
            }
            options.code = static_cast<std::int16_t>(decimals.value);
            decimals_given = true;
        } else {
            const bool stride = word == "--stride";
            const LayoutNumber number = read_layout_number(command, option, stride ? 1 : 0);
            if (number.status != status_done) return number.status;
            (word == "--offset" ? options.offset : stride ? options.stride : options.count) = number.value;
        }
    }
    const CommandInput input = input_of(scan);
    if (decimals_given && options.form != ValueText::text) {
        return usage_error(command, "", "--decimals", " goes with --as text only");
    }

    const OpenedInput opened = open_input(command, input);
    if (opened.status != status_done) return opened.status;
    const DataOutcome outcome = decode_values(options, opened.reader, output_writer());
    close_file_reader(opened.reader);

    switch (outcome.fault) {
    case DataFault::none: return status_done;
    case DataFault::cut_short:
        begin_message(command);
        say(input_name(input));
        say(": the value at byte ");
        say_number(outcome.where);
        say(" is cut short: the input ends after ");
        say_number(outcome.present);
        say(" of its 6 bytes");
        return fail();
    default: return end_with_stream_fault(command, input, outcome);
    }
}

int encode(int argument_count, char** arguments) {
    constexpr std::string_view command = "encode";
    NumberText form = NumberText::text;
    constexpr std::string_view names[] = {"--from"};
    ArgumentScan scan = start_scan(names, argument_count, arguments);
    for (ScannedArgument option = next_option(scan); option.step != ScanStep::end; option = next_option(scan)) {
        if (option.step != ScanStep::option) return scan_mistake(command, option);
        const std::string_view value = option.value;
        if (value == "text") {
            form = NumberText::text;
        } else if (value == "double") {
            form = NumberText::host_double;
        } else {
            return usage_error(command, "--from takes text or double, not ", value, "");
        }
    }
    const CommandInput input = input_of(scan);
    if (standard_output_is_terminal()) {
        begin_message(command);
        say("standard output is a terminal, and encode writes binary data: send it to a file or a pipe");
        return fail();
    }

    const OpenedInput opened = open_input(command, input);
    if (opened.status != status_done) return opened.status;
    const DataOutcome outcome = encode_values(form, opened.reader, output_writer());
    close_file_reader(opened.reader);

    if (outcome.fault == DataFault::none) return status_done;
    if (outcome.fault == DataFault::read_failed || outcome.fault == DataFault::write_failed) {
        return end_with_stream_fault(command, input, outcome);
    }
    begin_message(command);
    say(input_name(input));
    say(": line ");
    say_number(outcome.where);
    auto say_quote = [&] {
        say(": ");
        say(outcome.quote.view());
    };
    switch (outcome.fault) {
    case DataFault::no_number: say(" holds no number"); break;
    case DataFault::line_too_long: say(" is longer than 4096 bytes"); break;
    case DataFault::not_a_number:
        say_quote();
        say(form == NumberText::text ? " does not read as a real, or lies beyond the Real6 range"
                                     : " does not read as a double");
        break;
    case DataFault::overflow:
        say_quote();
        say(" lies beyond the largest Real6, about 1.7E38");
        break;
    case DataFault::not_finite:
        say_quote();
        say(" is not a finite number");
        break;
    default: break;
    }
    return fail();
}

}  // namespace

const std::string_view data_command_usage =
    "  decode [--offset N] [--stride N] [--count N] [--as text|double|hex]\n"
    "         [--decimals D] [FILE]\n"
    "             the six-byte reals of FILE (or standard input), one line\n"
    "             each: from byte N (0), one every N bytes (6), N of them at\n"
    "             most (all); as the run time's text (--as text, with 11\n"
    "             digits, or D decimals), as the shortest text of the same\n"
    "             double (--as double), or as 12 hexadecimal digits (--as hex)\n"
    "  encode [--from text|double] [FILE]\n"
    "             one number a line of FILE (or standard input), read as the\n"
    "             run time reads a real (--from text) or as a double and\n"
    "             rounded (--from double), written as six bytes each\n"
    "\n"
    "An option takes its value as the next argument or after '='\n"
    "(--count=10), and '--' ends the options.\n"
    "decode and encode report a fault on standard error, with the byte\n"
    "offset or the line, and exit with status 1; what came before it is\n"
    "written; a mistake in their arguments is status 2. A closed pipe on\n"
    "standard output ends them quietly.\n"
    "\n"
    "Example: records of 14 bytes, a 16-bit key and two reals, as CSV lines\n"
    "(in bash):\n"
    "  paste -d, <(od -An -v -w14 -tu2 records.dat | awk '{ print $1 }') \\\n"
    "      <(real6 decode --as double --offset 2 --stride 14 records.dat) \\\n"
    "      <(real6 decode --as double --offset 8 --stride 14 records.dat)\n"
    "and the reals of such lines back to six bytes each, two a record:\n"
    "  cut -d, -f2,3 records.csv | tr , '\\n' | real6 encode --from double > reals.dat\n";

bool is_data_command(std::string_view name) { return name == "decode" || name == "encode"; }

int run_data_command(int argument_count, char** arguments) {
    const std::string_view name = arguments[0];
    return name == "decode" ? decode(argument_count, arguments) : encode(argument_count, arguments);
}

}  // namespace real6_tool
