// The system calls a run makes on its standard streams, as strace sees
// them: one read per refill of at most 128 bytes, and output written at the
// line end on a character device but only at the end of the run otherwise.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "process_harness.h"

namespace {

struct Call {
    std::string name;  // read or write
    int handle;
    long result;
};

bool strace_available() { return std::system("strace -V > /dev/null 2>&1") == 0; }

// Runs `program` under strace with standard input from `input_file` and
// standard output to `output`, and returns its reads and writes in order.
std::vector<Call> stream_calls(const std::string& program, const std::string& input, const std::string& output) {
    // Test cases run as parallel processes, and builds side by side: each
    // process gets files of its own.
    const std::string stem = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
                             std::to_string(getpid());
    const std::string input_file = stem + ".input";
    const std::string trace_file = stem + ".trace";
    std::ofstream(input_file, std::ios::binary) << input;
    const std::string command = "strace -o " + trace_file + " -e trace=read,write -e signal=none " + program + " < " +
                                input_file + " > " + output;
    EXPECT_EQ(std::system(command.c_str()) & 0xFF, 0) << command;
    std::ifstream trace(trace_file);
    std::vector<Call> calls;
    // Only the standard streams: a dynamically linked program's loader
    // reads its libraries on other descriptors first.
    const std::regex call_line(R"(^(read|write)\(([01]),.*\)\s+=\s+(-?\d+))");
    std::string line;
    while (std::getline(trace, line)) {
        std::smatch match;
        if (std::regex_search(line, match, call_line)) {
            calls.push_back({match[1].str(), std::stoi(match[2].str()), std::stol(match[3].str())});
        }
    }
    std::remove(input_file.c_str());
    std::remove(trace_file.c_str());
    return calls;
}

std::string shape(const std::vector<Call>& calls) {
    std::ostringstream text;
    for (const Call& c : calls) text << c.name << "(" << c.handle << ")=" << c.result << " ";
    return text.str();
}

TEST(SystemCalls, OneReadPerRefillOfAtMost128Bytes) {
    if (!strace_available()) GTEST_SKIP() << "strace is not installed";
    if (const char* why = skip_reason(Needs::native_calls)) GTEST_SKIP() << why;
    // 300 blanks, then the number: three full refills, then the rest.
    const std::string input = std::string(300, ' ') + "8\r\n";
    const std::vector<Call> calls = stream_calls(program_path("twothirds"), input, "/dev/null");
    EXPECT_EQ(shape(calls), "read(0)=128 read(0)=128 read(0)=47 write(1)=3 ");
}

TEST(SystemCalls, ADeviceGetsTheLineAtItsEndAFileAtTheEndOfTheRun) {
    if (!strace_available()) GTEST_SKIP() << "strace is not installed";
    if (const char* why = skip_reason(Needs::native_calls)) GTEST_SKIP() << why;
    const std::string pairvalue = program_path("pairvalue");
    // The result line is written before the closing read on a device...
    EXPECT_EQ(shape(stream_calls(pairvalue, "5 3\r\n", "/dev/null")), "read(0)=5 write(1)=8 read(0)=0 ");
    // ...and only when the run ends on a regular file.
    const std::string file = testing::TempDir() + "ADeviceGetsTheLineAtItsEnd." + std::to_string(getpid()) + ".output";
    EXPECT_EQ(shape(stream_calls(pairvalue, "5 3\r\n", file)), "read(0)=5 read(0)=0 write(1)=8 ");
    std::remove(file.c_str());
}

}  // namespace
