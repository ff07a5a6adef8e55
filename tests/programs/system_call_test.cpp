// The system calls a run makes, as a trace of the program sees them (strace
// for a native program, the emulator's own trace under qemu-user): one read
// per refill of at most 128 bytes, output written at the line end on a
// character device but only at the end of the run otherwise, and, for
// programs on the run time's own start, every call of a whole run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "child_process.h"
#include "process_harness.h"

namespace {

struct Call {
    std::string name;
    std::string first_argument;  // as the trace writes it: a number, or a signal's name
    std::string result;          // empty when the call does not return
};

bool tracer_available() {
    // Under an emulator the emulator traces; natively strace must be there.
    return program_host() != ProgramHost::native || std::system("strace -V > /dev/null 2>&1") == 0;
}

// Runs `program` with `input` in a regular file and standard output on
// `output`, and returns the calls of its trace in order. The two traces'
// lines read "name(first, ...) = result", qemu's after the process id;
// strace's first line is the exec that starts the program.
std::vector<Call> traced_calls(const std::string& program, const std::string& input, OutputKind output) {
    // Test cases run as parallel processes, and builds side by side: each
    // process gets a file of its own.
    const std::string trace_file = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() +
                                   "." + std::to_string(getpid()) + ".trace";
    RunOptions options;
    options.input_kind = InputKind::file;
    options.output_kind = output;
    options.trace_file = trace_file;
    const ProgramRun run = run_program(program, input, options);
    EXPECT_EQ(run.signal, 0);
    std::ifstream trace(trace_file);
    std::vector<Call> calls;
    const std::regex call_line(R"(^(?:\d+ )?(\w+)\(([^,)]*)(?:.*\)\s+=\s+(-?\d+))?)");
    std::string line;
    while (std::getline(trace, line)) {
        std::smatch match;
        if (std::regex_search(line, match, call_line) && match[1] != "execve") {
            calls.push_back({match[1].str(), match[2].str(), match[3].str()});
        }
    }
    std::remove(trace_file.c_str());
    return calls;
}

// Every call, as "name(first)=result".
std::string whole_run(const std::vector<Call>& calls) {
    std::ostringstream text;
    for (const Call& c : calls) {
        text << c.name << "(" << c.first_argument << ")";
        if (!c.result.empty()) text << "=" << c.result;
        text << " ";
    }
    return text.str();
}

// Only the reads and writes on the standard streams, as "read(0)=5": a
// program on the C library makes calls of its own at the start (and a
// dynamically linked one reads its libraries on other descriptors).
std::string stream_calls(const std::vector<Call>& calls) {
    std::ostringstream text;
    for (const Call& c : calls) {
        if ((c.name == "read" || c.name == "write") && (c.first_argument == "0" || c.first_argument == "1")) {
            text << c.name << "(" << c.first_argument << ")=" << c.result << " ";
        }
    }
    return text.str();
}

TEST(SystemCalls, OneReadPerRefillOfAtMost128Bytes) {
    if (const char* why = skip_reason(Needs::traced_calls)) GTEST_SKIP() << why;
    if (!tracer_available()) GTEST_SKIP() << "strace is not installed";
    // 300 blanks, then the number: three full refills, then the rest.
    const std::string input = std::string(300, ' ') + "8\r\n";
    EXPECT_EQ(stream_calls(traced_calls(program_path("twothirds"), input, OutputKind::dev_null)),
              "read(0)=128 read(0)=128 read(0)=47 write(1)=3 ");
}

TEST(SystemCalls, ADeviceGetsTheLineAtItsEndAFileAtTheEndOfTheRun) {
    if (const char* why = skip_reason(Needs::traced_calls)) GTEST_SKIP() << why;
    if (!tracer_available()) GTEST_SKIP() << "strace is not installed";
    const std::string pairvalue = program_path("pairvalue");
    // The result line is written before the closing read on a device...
    EXPECT_EQ(stream_calls(traced_calls(pairvalue, "5 3\r\n", OutputKind::dev_null)),
              "read(0)=5 write(1)=8 read(0)=0 ");
    // ...and only when the run ends on a regular file.
    EXPECT_EQ(stream_calls(traced_calls(pairvalue, "5 3\r\n", OutputKind::file)), "read(0)=5 read(0)=0 write(1)=8 ");
}

// The programs on the run time's own start make these calls and no others,
// in this order, on every architecture it has (x86-64 and aarch64): the
// events taken over, standard input asked whether it is a terminal (twice:
// one that ends lines with LF alone, then any console), standard output's
// type, the stack limit, the transfers, the events given back, the exit.
// The table holds for both, so the two make the same calls on the same
// inputs.
constexpr const char* taken_over =
    "rt_sigaction(SIGINT)=0 rt_sigaction(SIGFPE)=0 rt_sigaction(SIGPIPE)=0 rt_sigaction(SIGXFSZ)=0 "
    "ioctl(0)=-1 ioctl(0)=-1 fstat(1)=0 prlimit64(0)=0 ";
constexpr const char* given_back =
    "rt_sigaction(SIGINT)=0 rt_sigaction(SIGFPE)=0 rt_sigaction(SIGPIPE)=0 rt_sigaction(SIGXFSZ)=0 ";

struct WholeRunCase {
    const char* program;
    const char* input;
    OutputKind output;
    const char* transfers;  // between taken_over and given_back
    const char* exit;
    const char* why;
};

constexpr WholeRunCase whole_run_cases[] = {
    {"twothirds", "8\r\n", OutputKind::dev_null, "read(0)=3 write(1)=3 ", "exit_group(0) ",
     "a result written at its line end"},
    {"twothirds", "abc\r\n", OutputKind::file, "read(0)=5 write(1)=33 ", "exit_group(106) ",
     "no result, the report written directly after the channels are closed"},
    {"pairvalue", "5 3\r\n", OutputKind::file, "read(0)=5 read(0)=0 write(1)=8 ", "exit_group(0) ",
     "the result held for the end of the run on a file"},
    {"pairvalue", "5 3\r\n\r\n", OutputKind::dev_null, "read(0)=7 write(1)=8 ", "exit_group(0) ",
     "the closing line already in the buffer: no second read"},
};

TEST(SystemCalls, AWholeRunOnTheRunTimesOwnStart) {
    if (const char* why = skip_reason(Needs::traced_calls)) GTEST_SKIP() << why;
    if (!FREESTANDING_PROGRAMS) GTEST_SKIP() << "the programs link a C library, whose start makes calls of its own";
    if (!tracer_available()) GTEST_SKIP() << "strace is not installed";
    for (const WholeRunCase& c : whole_run_cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(whole_run(traced_calls(program_path(c.program), c.input, c.output)),
                  std::string(taken_over) + c.transfers + given_back + c.exit);
    }
}

}  // namespace
