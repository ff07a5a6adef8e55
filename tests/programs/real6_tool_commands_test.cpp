// real6 as a program: commands in on a pipe or as arguments; result lines
// and exit status out.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <console_runtime/real6.h>
#include "process_harness.h"
#include "real6_hex.h"
#include "real6_reference.h"
#include "tool_batch.h"

using namespace console_runtime;

namespace {

const std::string real6 = program_path("real6");

struct SessionLine {
    const char* command;
    const char* reply;
};

// One session: every reply comes in the order of its command, and the
// lines after a malformed one are still answered.
constexpr SessionLine session[] = {
    {"add 810000000000 820000000000", "820000000040"},
    {"sub 810000000000 820000000000", "810000000080"},
    {"mul 820000000040 7fabaaaaaa2a", "810000000000"},  // lower case in
    {"div 810000000000 820000000040", "7FABAAAAAA2A"},  // upper case out
    {"add FFFFFFFFFF7F D70000000000", "overflow"},
    {"mul 010000000000 800000000000", "000000000000"},
    {"div 000000000000 000000000000", "division by zero"},
    {"cmp 820000000080 810000000080", "less"},
    {"cmp 000000000000 000000000000", "equal"},
    {"cmp 810000000000 000000000000", "greater"},
    {"int -2147483648", "A00000000080"},
    {"int 2147483647", "9F00FEFFFF7F"},
    {"int +10", "840000000020"},
    {"  add\t810000000000   590000000000  ", "810100000000"},  // blanks and tabs between words
    {"add 810000000000 820000000000\r", "820000000040"},       // a CR LF line end
    {"frobnicate 810000000000", "error: unknown command 'frobnicate'"},
    {"add 810000000000", "error: 'add' takes 2 operands, not 1"},
    {"int 1 2", "error: 'int' takes 1 operand, not 2"},
    {"add 8100000000 820000000000", "error: '8100000000' is not a value: 12 hexadecimal digits expected"},
    {"add 810000000000 8200000000000", "error: '8200000000000' is not a value: 12 hexadecimal digits expected"},
    {"div 81000000000G 000000000000", "error: '81000000000G' is not a value: 12 hexadecimal digits expected"},
    {"int 2147483648", "error: '2147483648' is outside the 32-bit range"},
    {"int -2147483649", "error: '-2147483649' is outside the 32-bit range"},
    {"int 12x", "error: '12x' is not a decimal integer"},
    {"int -", "error: '-' is not a decimal integer"},
    {"div 810000000000 zz", "error: 'zz' is not a value: 12 hexadecimal digits expected"},
    {"cmp yy 810000000000", "error: 'yy' is not a value: 12 hexadecimal digits expected"},
    {"cmp 810000000000 xx", "error: 'xx' is not a value: 12 hexadecimal digits expected"},
    {"digits ww", "error: 'ww' is not a value: 12 hexadecimal digits expected"},
    {"add 1 2 3 4 5 6 7 8 9 10", "error: 'add' takes 2 operands, not 10"},  // more words than are kept
    {"", "error: empty line: a command was expected"},
    {"ADD 810000000000 820000000000", "error: unknown command 'ADD'"},
    {"cmp 810000000000 820000000000", "less"},
};

TEST(Real6Tool, AnswersEachLineOfASession) {
    std::string input;
    std::string expected;
    for (const SessionLine& line : session) {
        input += std::string(line.command) + "\n";
        expected += std::string(line.reply) + "\n";
    }
    input += "int -1";  // a last line without its LF
    expected += "810000000080\n";

    const ProgramRun run = run_with_pipes(real6, input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exit_status, 1);  // some lines were malformed
}

TEST(Real6Tool, ExitsZeroWhenEveryCommandWasWellFormed) {
    const ProgramRun run = run_with_pipes(real6, "mul FFFFFFFFFF7F 820000000000\ndiv 810000000000 000000000000\n");
    EXPECT_EQ(run.output, "overflow\ndivision by zero\n");
    EXPECT_EQ(run.exit_status, 0);
}

ProgramRun run_with_errors(std::vector<std::string> arguments, const std::string& input = "") {
    RunOptions options;
    // Moved, not copied: GCC 12 for aarch64 warns of a null pointer in the
    // copy assignment of a vector of strings.
    options.arguments = std::move(arguments);
    options.capture_errors = true;
    return run_program(real6, input, options);
}

TEST(Real6Tool, RunsTheCommandItsArgumentsForm) {
    struct ArgumentCase {
        std::vector<std::string> arguments;
        const char* output;
    };
    const ArgumentCase cases[] = {
        {{"add", "810000000000", "820000000000"}, "820000000040\n"},
        {{"int", "-1"}, "810000000080\n"},
        {{"div", "810000000000", "000000000000"}, "division by zero\n"},
        {{"--", "int", "1"}, "810000000000\n"},  // the end of options
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const ProgramRun run = run_with_errors(c.arguments, "add 810000000000 810000000000\n");
        EXPECT_EQ(run.output, c.output);  // standard input is not read
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

// A mistake in the command line is one message on standard error and
// status 2, with nothing on standard output.
TEST(Real6Tool, AMistakeInTheArgumentsIsAUsageError) {
    struct UsageCase {
        std::vector<std::string> arguments;
        const char* message;
    };
    const UsageCase cases[] = {
        {{"-h"}, "unknown option '-h'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"foo"}, "unknown command 'foo'"},
        {{"cmp", "810000000000"}, "'cmp' takes 2 operands, not 1"},
        {{"add", "zz", "810000000000"}, "'zz' is not a value: 12 hexadecimal digits expected"},
        {{"int", "2147483648"}, "'2147483648' is outside the 32-bit range"},
        {{"--version", "extra"}, "'--version' takes no operand"},
        {{"--help", "extra"}, "'--help' takes no operand"},
        {{"--", "--help"}, "unknown command '--help'"},  // no option after the end of options
        {{"-"}, "unknown command '-'"},
        {{"add", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "'add' takes 2 operands, not 9"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const ProgramRun run = run_with_errors(c.arguments, "int 1\n");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, std::string("real6: ") + c.message + "; real6 --help shows the usage\n");
        EXPECT_EQ(run.exit_status, 2);
    }
}

TEST(Real6Tool, HelpAndVersion) {
    const ProgramRun help = run_with_pipes(real6, "", {"--help"});
    EXPECT_EQ(help.output.rfind("usage: real6 ", 0), 0u) << help.output;
    for (const char* command : {"add A B", "cmp A B", "int N", "decode [--offset N]", "encode [--from text|double]"})
        EXPECT_NE(help.output.find(command), std::string::npos) << command;
    EXPECT_EQ(help.exit_status, 0);

    const ProgramRun version = run_with_pipes(real6, "", {"--version"});
    EXPECT_EQ(version.output.rfind("real6 ", 0), 0u) << version.output;
    EXPECT_EQ(version.exit_status, 0);
}

// A line too long for the tool is one error; the lines around it are
// answered as usual.
TEST(Real6Tool, ReportsAnOverlongLineOnce) {
    const std::string input = "int 1\nadd " + std::string(100000, '8') + "\nint 2\n";
    const ProgramRun run = run_with_pipes(real6, input);
    EXPECT_EQ(run.output, "810000000000\nerror: line longer than 4096 bytes\n820000000000\n");
    EXPECT_EQ(run.exit_status, 1);
}

// A line of `length` bytes before its line end: "int", blanks, and "1".
std::string command_line(std::size_t length) { return "int" + std::string(length - 4, ' ') + "1"; }

// The 4096-byte rule judges the whole line, its line end not counted,
// whether the line comes from a file in one read or through a pipe in
// pieces cut anywhere: at the limit, after the CR of a CR LF, in the
// middle of a long line.
TEST(Real6Tool, TheLineLimitHoldsHoweverTheReadsCutTheInput) {
    const std::string too_long = "error: line longer than 4096 bytes\n";
    const std::string answer = "810000000000\n";
    const std::string input = command_line(4096) + "\n" + command_line(4096) + "\r\n" + command_line(4097) + "\n" +
                              command_line(4097) + "\r\n" + command_line(10000) + "\nint 2\n" + command_line(4097);
    const std::string expected = answer + answer + too_long + too_long + too_long + "820000000000\n" + too_long;

    RunOptions from_file;
    from_file.input_kind = InputKind::file;
    const ProgramRun whole = run_program(real6, input, from_file);
    EXPECT_EQ(whole.output, expected) << "from a file";
    EXPECT_EQ(whole.exit_status, 1);

    // Cut at the limit, after the CR, and 5000 and 7000 bytes into the long
    // line, which then comes in three reads.
    const std::size_t second = 4097;
    const std::size_t third = second + 4098;
    const std::size_t long_line = third + 4098 + 4099;
    RunOptions in_pieces;
    in_pieces.input_cuts = {4096, second + 4097, third + 4096, third + 4098 + 4098, long_line + 5000, long_line + 7000};
    const ProgramRun cut = run_program(real6, input, in_pieces);
    EXPECT_EQ(cut.output, expected) << "through a pipe in pieces";
    EXPECT_EQ(cut.exit_status, 1);
}

// Many commands in one batch, larger than the tool's buffers, agree with
// the run time called directly.
TEST(Real6Tool, AgreesWithTheRunTimeOverABatch) {
    std::mt19937_64 random(6);
    std::vector<std::string> commands;
    std::vector<std::string> replies;
    auto reply_of = [](RealResult result) { return result.overflow ? std::string("overflow") : hex_of(result.value); };
    for (int i = 0; i < 20000; ++i) {
        const auto [a, b] = draw_operands(random);
        const std::string operands = " " + hex_of(a) + " " + hex_of(b);
        const RealOrder order = real_compare(a, b);
        const std::int32_t n = draw_integer(random);
        commands.insert(commands.end(), {"add" + operands, "sub" + operands, "mul" + operands, "div" + operands,
                                         "cmp" + operands, "int " + std::to_string(n)});
        replies.insert(
            replies.end(),
            {reply_of(real_add_status(a, b)), reply_of(real_sub_status(a, b)), reply_of(real_mul_status(a, b)),
             real_is_zero(b) ? std::string("division by zero") : reply_of(real_div_status(a, b)),
             order == RealOrder::less    ? "less"
             : order == RealOrder::equal ? "equal"
                                         : "greater",
             hex_of(real_from_integer(n))});
    }
    expect_batch_replies(real6, commands, replies);
}

}  // namespace
