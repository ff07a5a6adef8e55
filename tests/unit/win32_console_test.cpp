// The Windows console as the programs meet it, on every host: the Win32
// layer's rule for a read (runtime/platform/win32/win32_console.h) over
// the scripted platform, with the channels and both programs' own main
// routines on top.
// Each scripted chunk is what one ReadFile of the console delivered.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <console_runtime/integer_text.h>
#include <console_runtime/text_channel.h>

#include "pairvalue.h"
#include "platform/win32/win32_console.h"
#include "scripted_channel.h"
#include "scripted_platform.h"
#include "twothirds.h"

using namespace console_runtime;

namespace {

PlatformScript console_script(std::vector<std::string> reads) {
    PlatformScript script;
    script.input = std::move(reads);
    script.input_is_windows_console = true;
    script.output_is_device = true;
    return script;
}

struct ConsoleRunCase {
    ProgramMain program;
    std::vector<std::string> reads;  // one ReadFile each: a typed line, or "" for Ctrl-Z then Enter at its start
    const char* output;
    int status;
    int reads_made;
    const char* why;
};

// What each typed line gives the programs, and where the typed input ends:
// Ctrl-Z then Enter at the start of a line ends it for good, so nothing
// typed after it is read; typed after text, Ctrl-Z is the byte 0x1A in the
// line, which ends the input as well.
TEST(WindowsConsole, TypedLinesAndTheEndOfInput) {
    if (runs_cannot_return != nullptr) GTEST_SKIP() << runs_cannot_return;
    const ConsoleRunCase cases[] = {
        {twothirds_main, {"100\r\n"}, "66\r\n", 0, 1, "a typed line and Enter"},
        {twothirds_main, {"\r\n", "   \r\n", "17\r\n"}, "11\r\n", 0, 3, "blank lines before the number, a read each"},
        {twothirds_main,
         {std::string(200, ' ') + "8\r\n"},
         "5\r\n",
         0,
         2,
         "a line longer than the buffer comes in two reads"},
        {twothirds_main, {""}, "0\r\n", 0, 1, "Ctrl-Z, Enter at the start of the line: no number, so 0"},
        {twothirds_main, {"\r\n", ""}, "0\r\n", 0, 2, "the same after a blank line"},
        {twothirds_main, {"12\x1a\r\n"}, "8\r\n", 0, 1, "Ctrl-Z after the number ends its token"},
        {twothirds_main, {"\x1a\r\n", "5\r\n"}, "0\r\n", 0, 1, "Ctrl-Z alone in a line with text after it"},
        {twothirds_main, {"abc\r\n"}, "Runtime error 106 at ", 106, 1, "an invalid number"},
        {pairvalue_main, {"5 3\r\n", "\r\n"}, "56.000\r\n", 0, 2, "the result, then Enter for the closing line"},
        {pairvalue_main, {"4\r\n", "3\r\n", "\r\n"}, "49.000\r\n", 0, 3, "the numbers on two lines"},
        {pairvalue_main, {"5\r\n", ""}, "53.000\r\n", 0, 2, "Ctrl-Z, Enter for the second number: 0"},
        {pairvalue_main, {"5 3\r\n", ""}, "56.000\r\n", 0, 2, "Ctrl-Z, Enter at the closing wait"},
        {pairvalue_main,
         {"", "5 3\r\n", "\r\n"},
         "0.000\r\n",
         0,
         1,
         "after the end of input nothing more is read: both numbers 0, no closing wait"},
        {pairvalue_main, {"5 3\x1a\r\n"}, "56.000\r\n", 0, 1, "Ctrl-Z after the numbers: no closing wait"},
    };
    for (const ConsoleRunCase& c : cases) {
        SCOPED_TRACE(c.why);
        const int status = run_main(c.program, console_script(c.reads));
        EXPECT_EQ(status, c.status);
        // A report's location is the build's own: its head is compared.
        const std::string written = written_bytes(platform_script);
        EXPECT_EQ(c.status == 0 ? written : written.substr(0, std::string(c.output).size()), c.output);
        EXPECT_EQ(platform_script.reads_made, c.reads_made);
        EXPECT_FALSE(platform_script.broke);
    }
}

// What a channel holds after a console read: the line as typed, its CR LF
// included, so that read_line_end takes the line end whole; after Ctrl-Z
// then Enter, the end-of-input mark, where every later scan stops without
// asking the console again.
TEST(WindowsConsole, WhatTheChannelHoldsAfterARead) {
    TextChannel& typed = scripted_channel(console_script({"42 7\r\n", "9\r\n"}), std_input, open_input);
    EXPECT_EQ(read_integer(typed), 42);
    EXPECT_EQ(left_for_next_read(typed), " 7\r\n9\r\n");
    read_line_end(typed);
    EXPECT_EQ(platform_script.reads_made, 1);
    EXPECT_EQ(read_integer(typed), 9);
    EXPECT_EQ(io_result, 0);

    TextChannel& ended = scripted_channel(console_script({"", "5\r\n"}), std_input, open_input);
    EXPECT_EQ(read_integer(ended), 0);
    read_line_end(ended);
    EXPECT_EQ(read_integer(ended), 0);
    EXPECT_EQ(platform_script.reads_made, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ended.buffer + ended.position), 1), "\x1a");
    EXPECT_EQ(io_result, 0);
}

struct BreakCase {
    ProgramMain program;
    std::vector<std::string> reads;  // the reads before the one the break cuts short
    bool aborted;                    // that read comes back aborted, not empty
    bool device;                     // standard output a console, not a file
    const char* output;
    const char* why;
};

// A break while a read waits cuts the read short, empty or aborted: that
// read is not the end of input (no 0 is read and no result computed from
// it) and no failure; the run ends with 255, writing out what the program
// had written and nothing more.
TEST(WindowsConsole, ABreakDuringAReadEndsTheRunWith255) {
    if (runs_cannot_return != nullptr) GTEST_SKIP() << runs_cannot_return;
    const BreakCase cases[] = {
        {twothirds_main, {}, false, true, "", "waiting for the number, the read empty"},
        {twothirds_main, {}, true, true, "", "waiting for the number, the read aborted"},
        {twothirds_main, {"\r\n"}, true, true, "", "after a blank line"},
        {pairvalue_main, {"5\r\n"}, false, true, "", "waiting for the second number"},
        {pairvalue_main, {"5 3\r\n"}, false, true, "56.000\r\n", "at the closing wait, the result on the console"},
        {pairvalue_main,
         {"5 3\r\n"},
         true,
         false,
         "56.000\r\n",
         "at the closing wait, the result to a file: the ending writes it out"},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.why);
        PlatformScript script = console_script(c.reads);
        script.output_is_device = c.device;
        script.break_at_read = static_cast<int>(c.reads.size()) + 1;
        script.break_aborts_read = c.aborted;
        EXPECT_EQ(run_main(c.program, script), 255);
        EXPECT_TRUE(platform_script.broke);
        EXPECT_EQ(written_bytes(platform_script), c.output);
    }
}

// The same rule on a pipe or a file: an empty read is the end of input, a
// pipe whose writer has gone ends the same way, and any other failure is
// the run-time error of its Win32 code; only a console read waits for a
// break, and only one that delivered nothing.
TEST(WindowsConsole, TheReadRuleOnEveryKindOfStream) {
    struct RuleCase {
        Win32Read read;
        bool awaits_break;
        TransferResult result;
        const char* why;
    };
    constexpr RuleCase cases[] = {
        {{true, 6, 0, true}, false, {6, 0}, "a typed line"},
        {{true, 0, 0, true}, true, {0, 0}, "Ctrl-Z then Enter, or a break on its way"},
        {{false, 0, win32_operation_aborted, true},
         true,
         {0, error_wide_system_code},
         "aborted: a break on its way; without one, a failure whose code no exit status carries"},
        {{false, 0, 6, true}, false, {0, 6}, "ERROR_INVALID_HANDLE on a console: no break cuts a read that way"},
        {{true, 0, 0, false}, false, {0, 0}, "the end of a file or a pipe"},
        {{false, 0, win32_broken_pipe, false}, false, {0, 0}, "a pipe whose writer has closed it ends the input"},
        {{false, 0, win32_operation_aborted, false},
         false,
         {0, error_wide_system_code},
         "aborted on a pipe: a failure"},
        {{false, 0, 23, false}, false, {0, 154}, "a data error: device condition 4"},
        {{true, 128, 0, false}, false, {128, 0}, "a full block from a file"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(win32_read_awaits_break(c.read), c.awaits_break);
        const TransferResult result = win32_read_result(c.read);
        EXPECT_EQ(result.count, c.result.count);
        EXPECT_EQ(result.error, c.result.error);
    }
}

}  // namespace
