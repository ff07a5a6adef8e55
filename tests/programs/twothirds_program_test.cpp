// twothirds as a program: bytes in on a pipe, a file or a terminal; bytes
// and exit status out.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "process_harness.h"
#include "report_line.h"
#include "terminal_keys.h"

namespace {

const std::string twothirds = program_path("twothirds");

struct ProgramCase {
    const char* input;
    const char* output;
    int status;
};

// Twice the quotient by 3, plus 1 for a remainder of exactly 2; the
// quotient is truncated toward zero and the remainder has the sign of n.
constexpr ProgramCase result_cases[] = {
    {"0\r\n", "0\r\n", 0},
    {"1\r\n", "0\r\n", 0},
    {"2\r\n", "1\r\n", 0},
    {"3\r\n", "2\r\n", 0},
    {"4\r\n", "2\r\n", 0},
    {"5\r\n", "3\r\n", 0},
    {"8\r\n", "5\r\n", 0},
    {"-1\r\n", "0\r\n", 0},
    {"-2\r\n", "0\r\n", 0},
    {"-3\r\n", "-2\r\n", 0},
    {"-5\r\n", "-2\r\n", 0},
    {"2147483645\r\n", "1431655763\r\n", 0},
    {"2147483647\r\n", "1431655764\r\n", 0},
    {"-2147483648\r\n", "-1431655764\r\n", 0},
    {"$1F\r\n", "20\r\n", 0},
    {"-$FFFFFFFF\r\n", "0\r\n", 0},       // the pattern negated: 1
    {"7 and more text\r\n", "4\r\n", 0},  // the rest of the line is discarded
    {"\r\n\r\n  \t8\r\n", "5\r\n", 0},    // blank lines before the number
    {"11\r\n99\r\n", "7\r\n", 0},         // later lines are never read
    {"", "0\r\n", 0},                     // empty input reads as 0
    {"\x1a"
     "5\r\n",
     "0\r\n", 0},  // eof_mark before the number
    {"12\x1a"
     "34",
     "8\r\n", 0},         // eof_mark ends the token
    {"9", "6\r\n", 0},    // no line end at all
    {"7\r", "4\r\n", 0},  // a CR, the last byte of the input, ends the line
    {"5\n", "3\r\n", 0},  // LF alone is part of the line
};

TEST(TwothirdsProgram, ResultsOverPipes) {
    for (const ProgramCase& c : result_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        const ProgramRun run = run_with_pipes(twothirds, c.input);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

TEST(TwothirdsProgram, ResultsFromAndIntoRegularFiles) {
    RunOptions files;
    files.input_kind = InputKind::file;
    files.output_kind = OutputKind::file;
    for (const ProgramCase& c : result_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        const ProgramRun run = run_program(twothirds, c.input, files);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

TEST(TwothirdsProgram, InvalidNumbersEndWithReport106AndNoResult) {
    for (const char* input : {"abc\r\n", "12abc\r\n", "2147483648\r\n", "-2147483649\r\n", "$100000000\r\n", "12.5\r\n",
                              "--5\r\n", "$\r\n", "9\x7f\r\n", "9\xff\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(input)));
        const ProgramRun run = run_with_pipes(twothirds, input);
        EXPECT_EQ(run.exit_status, 106);
        EXPECT_EQ(run.output.substr(0, 18), "Runtime error 106 ");
        EXPECT_EQ(report_in(run.output).location.size(), 9u) << run.output;
    }
}

TEST(TwothirdsProgram, ReportLocationIsTheSameInEveryRun) {
    const ProgramRun first = run_with_pipes(twothirds, "abc\r\n");
    const ProgramRun again = run_with_pipes(twothirds, "xyz\r\n");
    EXPECT_EQ(report_in(first.output).location, report_in(again.output).location);

    // A failed read of a closed standard input is reported by the same
    // statement's check, so at the same place.
    RunOptions no_input;
    no_input.input_kind = InputKind::closed;
    const ProgramRun read_failure = run_program(twothirds, "", no_input);
    // EBADF on Linux, passed on unchanged. Under wine the closed descriptor
    // becomes a handle on which ReadFile fails with ERROR_INVALID_FUNCTION.
    const int read_error = windows_programs() ? 1 : 9;
    EXPECT_EQ(read_failure.exit_status, read_error);
    char expected_start[32];
    std::snprintf(expected_start, sizeof expected_start, "Runtime error %03d ", read_error);
    EXPECT_EQ(read_failure.output.substr(0, 18), expected_start);
    EXPECT_EQ(report_in(read_failure.output).location, report_in(first.output).location);
}

TEST(TwothirdsProgram, LocateErrorTurnsTheLocationIntoTheInputStatement) {
    const ProgramRun run = run_with_pipes(twothirds, "abc\r\n");
    const std::string line = locate_error(twothirds + " " + report_in(run.output).location).printed;
    const std::string expected =
        "twothirds/twothirds.cpp:" + std::to_string(source_line_number("twothirds/twothirds.cpp", "check_io();"));
    EXPECT_NE(line.find(expected), std::string::npos) << line;
}

TEST(TwothirdsProgram, LocateErrorFailsWithOneMessage) {
    const std::string location = report_in(run_with_pipes(twothirds, "abc\r\n").output).location;
    struct FailureCase {
        std::string arguments;
        int status;
        const char* why;
    };
    const FailureCase cases[] = {
        {"no-such-program 0000:152B", 2, "a program that does not exist"},
        {std::string(SOURCE_DIR) + "/README.md 0000:152B", 2, "a file that is no program"},
        {twothirds + " 'Runtime error 106.'", 2, "no location in the text"},
        {twothirds + " FFFF:FFF0", 1, "a location far beyond the program's code"},
        // A location is a whole token: no figures of it are taken out of a
        // longer one.
        {twothirds + " 12345:67890", 2, "five and five digits"},
        {twothirds + " 'Runtime error 106 at 1" + location + ".'", 2, "a real location with a digit before it"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.why);
        const LookUp result = locate_error(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.printed.rfind("console-runtime-locate: ", 0), 0u) << result.printed;
        EXPECT_EQ(result.printed.find('\n'), result.printed.size() - 1) << "one line: " << result.printed;
    }
}

// A program whose name starts with '-' is a file to the tools the look-up
// calls, not an option of theirs.
TEST(TwothirdsProgram, LocateErrorTakesAProgramNamedLikeAnOption) {
    const std::string folder = testing::TempDir() + "locate-dash-name";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(twothirds, folder + "/-tt", std::filesystem::copy_options::overwrite_existing);
    const ProgramRun run = run_with_pipes(twothirds, "abc\r\n");
    const LookUp result = locate_error("-tt " + report_in(run.output).location, folder);
    std::filesystem::remove_all(folder);
    const std::string expected =
        "twothirds/twothirds.cpp:" + std::to_string(source_line_number("twothirds/twothirds.cpp", "check_io();"));
    EXPECT_EQ(result.status, 0) << result.printed;
    EXPECT_NE(result.printed.find(expected), std::string::npos) << result.printed;
}

// A stripped copy, as the Debian package installs the program without its
// -dbgsym companion: the tool says that the debug information is missing
// instead of looking the location up in nothing.
TEST(TwothirdsProgram, LocateErrorSaysWhenTheDebugInformationIsMissing) {
    const std::string stripped = testing::TempDir() + "twothirds-stripped";
    const std::string strip = "strip -o '" + stripped + "' '" + twothirds + "' 2>&1";
    if (std::system(strip.c_str()) != 0) GTEST_SKIP() << "strip cannot write a stripped copy of " << twothirds;
    const ProgramRun run = run_with_pipes(twothirds, "abc\r\n");
    const LookUp result = locate_error(stripped + " " + report_in(run.output).location);
    std::remove(stripped.c_str());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.printed, "console-runtime-locate: " + stripped +
                                  " carries no debug information (stripped, or built without it)\n");
}

TEST(TwothirdsProgram, OutputToTheNullDeviceSucceeds) {
    RunOptions null_device;
    null_device.output_kind = OutputKind::dev_null;
    const ProgramRun run = run_program(twothirds, "5\r\n", null_device);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.signal, 0);
}

// The stack check measures the free stack against the limit: without a
// limit, and with one beyond what 32 bits count, there is room enough.
TEST(TwothirdsProgram, RunsWithoutAStackLimitAndWithOneBeyond4GiB) {
    for (const std::uint64_t limit : {no_stack_limit, (std::uint64_t{1} << 32) + 4096}) {
        SCOPED_TRACE(limit);
        RunOptions options;
        options.stack_limit = limit;
        const ProgramRun run = run_program(twothirds, "8\r\n", options);
        EXPECT_EQ(run.output, "5\r\n");
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(TwothirdsProgram, ArgumentsAreIgnored) {
    const ProgramRun run = run_with_pipes(twothirds, "8\r\n", {"--help", "7"});
    EXPECT_EQ(run.output, "5\r\n");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(TwothirdsProgram, BreakWhileWaitingOnAPipeEndsWith255AndNothingWritten) {
    RunOptions interrupted;
    interrupted.interrupt_after_ms = 300;
    // A blank line is read and skipped, and the break comes while the
    // program waits for the number. Through a runner, that read of the
    // blank line also shows the program is running before the break is sent.
    const ProgramRun run = run_program(twothirds, "\r\n", interrupted);
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.output, "");
}

TEST(TwothirdsTerminal, TypedLineAndEnterGiveTheResultAndEnd) {
    TerminalSession terminal(twothirds);
    terminal.type("100\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
    EXPECT_EQ(terminal.output(), "66\r\n");
}

TEST(TwothirdsTerminal, WaitsThroughBlankLinesForTheNumber) {
    TerminalSession terminal(twothirds);
    terminal.type("\r");
    terminal.type("   \r");
    EXPECT_TRUE(terminal.still_running_after(200));
    terminal.type("17\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
    EXPECT_EQ(terminal.output(), "11\r\n");
}

// Ctrl-D (the terminal's end-of-input key) is taken as the byte 0x1A: the
// input has ended for every later read, and the program ends at once.
TEST(TwothirdsTerminal, CtrlDEndsTheInputForGood) {
    if (const char* why = skip_reason(Needs::linux_terminal)) GTEST_SKIP() << why;
    constexpr TypedKeysCase cases[] = {
        {"\x04", "0\r\n", "one Ctrl-D on an empty line: no number, so 0"},
        {"12\x04\x04", "8\r\n", "Ctrl-D after typed text hands the text over; a second one ends the input"},
        {"\r\x04", "0\r\n", "after a blank line"},
    };
    expect_keys_end_the_run(twothirds, cases);
}

// Ctrl-Z then Enter: at a Windows console the end of input at the start of
// a line (the read delivers nothing), and the byte 0x1A after text; at a
// Linux terminal the byte 0x1A in the line. Either way the input ends.
TEST(TwothirdsTerminal, CtrlZThenEnterEndsTheInput) {
    constexpr TypedKeysCase cases[] = {
        {"\x1a\r", "0\r\n", "at the start of a line: no number, so 0"},
        {"12\x1a\r", "8\r\n", "after the number"},
        {"\r\x1a\r", "0\r\n", "after a blank line"},
    };
    expect_keys_end_the_run(twothirds, cases);
}

TEST(TwothirdsTerminal, CtrlCWhileWaitingEndsWith255AndWritesNothing) {
    TerminalSession terminal(twothirds);
    EXPECT_TRUE(terminal.still_running_after(200));
    terminal.type("\x03");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 255);
    EXPECT_EQ(terminal.output(), "");
}

TEST(TwothirdsTerminal, InvalidNumberReportsAtTheTerminal) {
    TerminalSession terminal(twothirds);
    terminal.type("abc\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 106);
    EXPECT_EQ(terminal.output().substr(0, 18), "Runtime error 106 ");
}

}  // namespace
