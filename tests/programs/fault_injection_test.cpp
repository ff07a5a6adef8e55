// Both programs under faults: streams closed, full or cut off, a file-size
// limit, inputs far larger than any buffer, bytes at the edges of the
// token syntax, and the keyboard break in a read and in a write. Each case
// gives the exit status and every byte that reached standard output.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fault_harness.h"
#include "process_harness.h"
#include "report_line.h"

namespace {

const std::string twothirds = program_path("twothirds");
const std::string pairvalue = program_path("pairvalue");

struct StreamCase {
    const std::string* program;
    const char* input;
    InputKind input_kind;
    OutputKind output_kind;
    long file_size_limit;
    int status;
    int windows_status;  // the Win32 error code under wine; none for a file-size limit, which Windows lacks
    const char* output;  // as the output stream has it; nothing when it cannot be read
    bool reported;       // then the report of the status
    const char* why;
};

constexpr int none = -1;

// Each fault ends the run with the system's own number for it, errno on
// Linux and GetLastError on Windows, passed on unchanged and never as a
// death by signal; a report, where one can be written, follows the output.
const StreamCase stream_cases[] = {
    {&twothirds, "5\r\n", InputKind::closed, OutputKind::pipe, -1, 9, 1, "", true,
     "EBADF from the first read, reported by the input statement (ERROR_INVALID_FUNCTION on the handle wine makes)"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::closed, -1, 9, 6, "", false,
     "EBADF, ERROR_INVALID_HANDLE when the result is written out at the end"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::dev_full, -1, 28, 112, "", false,
     "ENOSPC, ERROR_DISK_FULL at the line end of a character device"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::broken_pipe, -1, 32, 233, "", false,
     "EPIPE, ERROR_PIPE_NOT_CONNECTED: the reader of the pipe is gone, not death by SIGPIPE"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::file, 0, 27, none, "", false,
     "EFBIG at the file-size limit, at the end, not death by SIGXFSZ"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::file, 1, 101, none, "3", false,
     "a regular file taking fewer bytes than offered"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::file, 2, 101, none, "3\r", false,
     "the file takes two of three bytes: 101, and the report finds no room"},
    {&twothirds, "5\r\n", InputKind::pipe, OutputKind::file, 3, 0, none, "3\r\n", false, "a limit the line just fits"},
    {&twothirds, "abc\r\n", InputKind::pipe, OutputKind::file, 10, 106, none, "Runtime er", false,
     "a report cut by the limit keeps its status"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::closed, OutputKind::file, -1, 9, 1, "", true,
     "EBADF from the first read, the report in the file"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::closed, -1, 9, 6, "", false,
     "EBADF at the end of the run"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::dev_full, -1, 28, 112, "", false,
     "ENOSPC, ERROR_DISK_FULL at the line end"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::broken_pipe, -1, 32, 233, "", false,
     "EPIPE, ERROR_PIPE_NOT_CONNECTED at the end of the run"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::file, 0, 27, none, "", false,
     "EFBIG at the end of the run"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::file, 7, 101, none, "56.000\r", false, "one byte short"},
    {&pairvalue, "5 3\r\n\r\n", InputKind::pipe, OutputKind::file, 8, 0, none, "56.000\r\n", false,
     "the line just fits"},
    {&pairvalue, "1E19 1\r\n", InputKind::pipe, OutputKind::dev_full, -1, 205, 205, "", false,
     "an overflow whose report cannot be written still ends with 205"},
    {&pairvalue, "5 3\r\n", InputKind::file, OutputKind::broken_pipe, -1, 32, 233, "", false,
     "the closing read meets the end of the file, then the pipe fails"},
};

void expect_stream_case(const StreamCase& c) {
    SCOPED_TRACE(c.why);
    RunOptions options;
    options.input_kind = c.input_kind;
    options.output_kind = c.output_kind;
    options.file_size_limit = c.file_size_limit;
    const ProgramRun run = run_program(*c.program, c.input, options);
    const int status = windows_programs() ? c.windows_status : c.status;
    EXPECT_EQ(run.exit_status, status);
    EXPECT_EQ(run.signal, 0);
    std::string expected = c.output;
    if (c.reported) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", status);
        expected += report(number);
    }
    EXPECT_EQ(with_any_location(run.output), expected);
}

TEST(StreamFaults, EndWithTheSystemsNumberAndNoSignal) {
    for (const StreamCase& c : stream_cases) {
        if (c.file_size_limit < 0) expect_stream_case(c);
    }
}

TEST(StreamFaults, FileSizeLimitEndsWithTheSystemsNumberAndNoSignal) {
    if (const char* why = skip_reason(Needs::file_size_limit)) GTEST_SKIP() << why;
    for (const StreamCase& c : stream_cases) {
        if (c.file_size_limit >= 0) expect_stream_case(c);
    }
}

struct BytesCase {
    const std::string* program;
    std::string input;
    std::string output;
    int status;
    const char* why;
};

// NUL is a separator like a blank; 0x7F and 0xFF are token bytes that no
// number contains.
TEST(TokenEdges, NulDelAndFfInAndAroundTokens) {
    const BytesCase cases[] = {
        {&twothirds, std::string("\0\0005\r\n", 5), "3\r\n", 0, "NUL before the number is skipped"},
        {&twothirds, std::string("5\0009\r\n", 5), "3\r\n", 0, "NUL ends the token; the rest of the line goes"},
        {&twothirds, std::string("\0\0\0", 3), "0\r\n", 0, "only NUL bytes: no number, so 0"},
        {&twothirds, std::string("-\0005\r\n", 5), report("106"), 106, "a sign that NUL cuts off is no number"},
        {&twothirds, std::string("$1\000F\r\n", 6), "0\r\n", 0, "NUL cuts $1F to $1"},
        {&twothirds,
         "\x7f"
         "5\r\n",
         report("106"), 106, "0x7F starts the token"},
        {&twothirds, "5\x7f\r\n", report("106"), 106, "0x7F inside the token"},
        {&twothirds,
         "\xff"
         "5\r\n",
         report("106"), 106, "0xFF starts the token"},
        {&twothirds, "5\xff\r\n", report("106"), 106, "0xFF inside the token"},
        {&twothirds, std::string("5 \x7f\xff\0\r\n", 7), "3\r\n", 0, "after the token they are the discarded rest"},
        {&twothirds, "5\r\n\xff\x7f\r\n", "3\r\n", 0, "on a later line they are never read"},
        {&pairvalue, std::string("5\0003\r\n\r\n", 7), "56.000\r\n", 0, "NUL between the numbers"},
        {&pairvalue,
         std::string("\0\0"
                     "5 3\0\r\n\r\n",
                     10),
         "56.000\r\n", 0, "NUL around the numbers"},
        {&pairvalue, std::string("1.\0005 3\r\n", 8), "2.000\r\n", 0, "NUL cuts 1.5 into 1. and 5"},
        {&pairvalue, "5 3\xff\r\n", report("106"), 106, "0xFF ends the second token"},
        {&pairvalue,
         "\xff"
         "5 3\r\n",
         report("106"), 106, "0xFF starts the first token"},
        {&pairvalue, "5\x7f 3\r\n", report("106"), 106, "0x7F inside the first token"},
        {&pairvalue, std::string("5 3 \x7f\xff\0 rest\r\n\xff\0\r\n", 18), "56.000\r\n", 0,
         "in the rest of the line and in the closing line they are discarded"},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.why);
        const ProgramRun run = run_with_pipes(*c.program, c.input);
        EXPECT_EQ(with_any_location(run.output), c.output);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

// 0x1A ends the input for every later read wherever it stands: the run is
// the run on the bytes before it, followed by nothing.
TEST(TokenEdges, EofMarkInEveryPosition) {
    struct Positions {
        const std::string* program;
        std::string input;
        std::vector<std::string> outputs;  // for 0x1A before byte 0, 1, ..., and at the end
    };
    const Positions programs[] = {
        {&twothirds,
         "-17\r\n99\r\n",
         {"0\r\n", report("106"), "0\r\n", "-10\r\n", "-10\r\n", "-10\r\n", "-10\r\n", "-10\r\n", "-10\r\n",
          "-10\r\n"}},
        {&pairvalue,
         "12 -3\r\n\r\n",
         {"0.000\r\n", "1.000\r\n", "452.000\r\n", "452.000\r\n", report("106"), "449.000\r\n", "449.000\r\n",
          "449.000\r\n", "449.000\r\n", "449.000\r\n"}},
    };
    for (const Positions& p : programs) {
        ASSERT_EQ(p.outputs.size(), p.input.size() + 1);
        for (std::size_t at = 0; at <= p.input.size(); ++at) {
            const std::string input = p.input.substr(0, at) + "\x1a" + p.input.substr(at);
            SCOPED_TRACE(testing::PrintToString(input));
            const ProgramRun run = run_with_pipes(*p.program, input);
            EXPECT_EQ(with_any_location(run.output), p.outputs[at]);
            EXPECT_EQ(run.exit_status, p.outputs[at].rfind("Runtime error 106", 0) == 0 ? 106 : 0);
        }
    }
}

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Every byte up to 0x20 but 0x1A: what the number scan skips.
std::string skipped_bytes() {
    std::string bytes;
    for (int b = 0; b <= 0x20; ++b) {
        if (b != 0x1A) bytes += static_cast<char>(b);
    }
    return bytes;
}

FaultRun run_with_input(const std::string& program, std::vector<InputPiece> input) {
    FaultOptions options;
    options.input = std::move(input);
    options.timeout_ms = 120000;
    return run_with_faults(program, options);
}

// The scan keeps no more than its buffer however long the skipped run is,
// and its time grows with the input, not faster: 8 times the input may
// take 8 times as long, with room for a busy machine, but not 64.
TEST(LargeInput, BlanksAndControlBytesBeforeTheNumberInLinearTimeAndConstantMemory) {
    if (const char* why = skip_reason(Needs::linux_process)) GTEST_SKIP() << why;
    struct Program {
        const std::string* program;
        std::string number_line;
        std::string output;
    };
    for (const Program& p : {Program{&twothirds, "8\r\n", "5\r\n"}, Program{&pairvalue, "5 3\r\n\r\n", "56.000\r\n"}}) {
        SCOPED_TRACE(*p.program);
        const FaultRun small = run_with_input(*p.program, {text_piece(p.number_line)});
        const FaultRun eighth =
            run_with_input(*p.program, {{skipped_bytes(), 32 * mebibyte}, text_piece(p.number_line)});
        const FaultRun large =
            run_with_input(*p.program, {{skipped_bytes(), 256 * mebibyte}, text_piece(p.number_line)});
        for (const FaultRun* run : {&small, &eighth, &large}) {
            EXPECT_EQ(run->output, p.output);
            EXPECT_EQ(run->exit_status, 0);
        }
        EXPECT_LT(large.max_resident_kb - small.max_resident_kb, 1024) << small.max_resident_kb << " KiB at first";
        EXPECT_LT(large.elapsed_ms, 24 * std::max(eighth.elapsed_ms, 50))
            << "32 MiB in " << eighth.elapsed_ms << " ms, 256 MiB in " << large.elapsed_ms << " ms";
    }
}

// The line after the number is read to its CR LF and dropped as it comes:
// an LF alone, NUL, 0x7F and 0xFF are bytes of the line like any other.
TEST(LargeInput, LongLinesAfterTheNumberAreReadThroughInConstantMemory) {
    if (const char* why = skip_reason(Needs::linux_process)) GTEST_SKIP() << why;
    const std::string line_bytes = std::string("line\n\0\x7f\xff\t ", 10);
    const FaultRun small = run_with_input(twothirds, {text_piece("7 \r\n")});
    const FaultRun twothirds_run =
        run_with_input(twothirds, {text_piece("7 "), {line_bytes, 64 * mebibyte}, text_piece("\r\n99\r\n")});
    EXPECT_EQ(twothirds_run.output, "4\r\n");
    EXPECT_EQ(twothirds_run.exit_status, 0);
    EXPECT_LT(twothirds_run.max_resident_kb - small.max_resident_kb, 1024);

    // pairvalue reads two such lines: the rest of the number line and the
    // closing line.
    const FaultRun pairvalue_run = run_with_input(pairvalue, {text_piece("5 3 "),
                                                              {line_bytes, 64 * mebibyte},
                                                              text_piece("\r\n"),
                                                              {line_bytes, 64 * mebibyte},
                                                              text_piece("\r\nnever read\r\n")});
    EXPECT_EQ(pairvalue_run.output, "56.000\r\n");
    EXPECT_EQ(pairvalue_run.exit_status, 0);
}

struct BreakCase {
    const std::string* program;
    std::string input;
    FaultOutput output;
    bool output_filled;
    WaitingIn waiting_in;
    bool ignored;
    int status;
    std::string written;  // what reaches the stream: exactly, or at most a first part of it
    bool part_allowed;    // a terminal may take a few bytes of a write it then holds up
    const char* why;
};

// The break is noted when it comes. A waiting read ends at once, and the
// run ends with 255, writing out what it had written. A write that waits
// for a stream nobody reads (a full pipe, a terminal whose output is not
// read) is given up at once: the bytes the stream had not taken are
// dropped, nothing is written twice, and the run ends with 255 also when
// it was ending already. The output is held unread for two seconds after
// the break, so a program still waiting on it would be seen.
//
// The break is aimed at the call the program waits in, which /proc shows;
// through wine, whose calls are its own, a while after the program has
// taken its input, when it waits in the read or the write.
TEST(KeyboardBreak, InAReadAndInAWrite) {
    if (program_host() != ProgramHost::runner) {
        if (const char* why = skip_reason(Needs::native_calls)) GTEST_SKIP() << why;
        if (!waiting_call_visible()) GTEST_SKIP() << "needs /proc to see the read or write a program waits in";
    }
    const auto pipe = FaultOutput::pipe;
    const auto terminal = FaultOutput::terminal;
    const auto read = WaitingIn::read;
    const auto write = WaitingIn::write;
    const BreakCase cases[] = {
        {&twothirds, "", pipe, false, read, false, 255, "", false, "waiting for the number: nothing written"},
        {&pairvalue, "", pipe, false, read, false, 255, "", false, "waiting for the first number"},
        {&pairvalue, "5 3\r\n", pipe, false, read, false, 255, "56.000\r\n", false,
         "waiting for the closing line: the ending writes the result out"},
        {&pairvalue, "5 3\r\n", terminal, false, read, false, 255, "56.000\r\n", false,
         "waiting for the closing line at a terminal, which had the line already"},
        {&twothirds, "", pipe, false, read, true, 0, "0\r\n", false,
         "a break ignored when the run starts stays ignored: the end of input gives 0"},
        {&pairvalue, "", pipe, false, read, true, 0, "0.000\r\n", false, "the same for pairvalue"},
        {&pairvalue, "5 3\r\n", pipe, true, read, false, 255, "", false,
         "waiting for the closing line, the result still to go to a full pipe: the ending does not wait for room"},
        {&twothirds, "5\r\n", terminal, true, write, false, 255, "3\r\n", true,
         "the line end's write to a full terminal is given up"},
        {&pairvalue, "5 3\r\n\r\n", terminal, true, write, false, 255, "56.000\r\n", true,
         "the same; the closing line is not waited for"},
        {&twothirds, "5\r\n", pipe, true, write, false, 255, "", false,
         "the ending's write to a full pipe is given up: the pipe takes a block whole or not at all"},
        {&pairvalue, "5 3\r\n\r\n", pipe, true, write, false, 255, "", false, "the same for pairvalue"},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Wine takes SIGINT over whatever the process started with: a
        // Windows program starts with the break ignored by a flag of its
        // parent's, which a Linux parent has no way to set.
        if (c.ignored && program_host() == ProgramHost::runner) continue;
        FaultOptions options;
        options.input = {text_piece(c.input)};
        options.output = c.output;
        options.output_filled = c.output_filled;
        options.interrupt_when_waiting_in = c.waiting_in;
        options.interrupt_ignored = c.ignored;
        options.held_after_interrupt_ms = 2000;
        options.timeout_ms = 20000;
        const FaultRun run = run_with_faults(*c.program, options);
        EXPECT_TRUE(run.interrupted);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_status, c.status);
        // An ignored break: the run ends at the end of its input instead.
        if (!c.ignored) {
            EXPECT_LT(run.ended_after_interrupt_ms, 1000);
        }
        if (c.part_allowed) {
            EXPECT_EQ(c.written.substr(0, run.output.size()), run.output);
        } else {
            EXPECT_EQ(run.output, c.written);
        }
    }
}

}  // namespace
