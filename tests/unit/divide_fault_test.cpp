// The integer divide fault as a run meets it: a fault of the processor's
// own divide ends the run with error 200, reported at the faulting
// instruction; SIGFPE sent from outside is no fault, and ends the process
// by the signal's default action (or stays ignored when the process was
// started with it ignored).

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <console_runtime/frame.h>

using namespace console_runtime;

// The first byte of the program image, from the linker: locations count from it.
extern "C" char __executable_start[];

namespace {

// Not every processor traps on an integer divide: arm64 gives 0 for a zero
// divisor and never faults, and s390x divides a 32-bit int as a 64-bit one,
// so -2^31 / -1 fits there and wraps without a fault.
#if defined(__x86_64__) || defined(__i386__) || defined(__s390x__)
constexpr bool divide_traps = true;
#else
constexpr bool divide_traps = false;
#endif
#if defined(__x86_64__) || defined(__i386__)
constexpr bool overflowing_divide_traps = true;
#else
constexpr bool overflowing_divide_traps = false;
#endif

struct NoVariables {
    int unused;
};

// The processor's own divide on operands out of the compiler's sight, and
// out of the sanitizers' too, so that the instruction runs and faults, and
// the function stays a handful of instructions.
volatile int dividend_seen = 0;
volatile int divisor_seen = 0;

__attribute__((noinline, no_sanitize("address", "integer-divide-by-zero", "signed-integer-overflow"))) int
divide_on_the_processor() {
    return dividend_seen / divisor_seen;
}

// Standard output of a death test's child, kept in a file for the parent:
// one file per test and per test process, since CTest runs the tests side
// by side and other builds of the suite may run at the same time. The
// child (forked or re-run by the death test) names the file by its parent.
std::string output_file(pid_t test_process) {
    return testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
           std::to_string(test_process) + ".output";
}

std::string output_file() { return output_file(getpid()); }

void send_output_to_file() {
    const int file = open(output_file(getppid()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    close(file);
}

// Removes the test's output file when the test ends, however it ends: an
// early return or a failed assertion leaves nothing in the temporary
// folder either.
struct OutputFileRemoved {
    OutputFileRemoved() = default;
    OutputFileRemoved(const OutputFileRemoved&) = delete;
    OutputFileRemoved& operator=(const OutputFileRemoved&) = delete;
    ~OutputFileRemoved() { std::remove(output_file().c_str()); }
};

std::string written_output() {
    std::string output;
    if (std::FILE* file = std::fopen(output_file().c_str(), "rb")) {
        char block[256];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) output.append(block, n);
        std::fclose(file);
    }
    return output;
}

TEST(DivideFaultDeathTest, AFaultEndsTheRunWith200AtTheFaultingDivide) {
    const OutputFileRemoved removed;
    if (!divide_traps) GTEST_SKIP() << "this processor's integer divide does not trap";
    struct FaultCase {
        int dividend;
        int divisor;
        bool traps;
        const char* why;
    };
    const FaultCase cases[] = {{1, 0, true, "a zero divisor"},
                               {INT_MIN, -1, overflowing_divide_traps, "a quotient too large"}};
    for (const FaultCase& c : cases) {
        if (!c.traps) continue;
        SCOPED_TRACE(c.why);
        NoVariables variables{};
        EXPECT_EXIT(
            {
                send_output_to_file();
                start_run(variables);
                dividend_seen = c.dividend;
                divisor_seen = c.divisor;
                divide_on_the_processor();
                end_run(0);
            },
            testing::ExitedWithCode(200), "");
        std::smatch match;
        const std::string output = written_output();
        ASSERT_TRUE(
            std::regex_match(output, match, std::regex("Runtime error 200 at ([0-9A-F]{4}):([0-9A-F]{4})\\.\r\n")))
            << testing::PrintToString(output);
        const auto location = (std::stoul(match[1].str(), nullptr, 16) << 16) + std::stoul(match[2].str(), nullptr, 16);
        const auto function_start = reinterpret_cast<std::uintptr_t>(&divide_on_the_processor) -
                                    reinterpret_cast<std::uintptr_t>(__executable_start);
        EXPECT_GE(location, function_start);
        EXPECT_LT(location, function_start + 64) << "the faulting divide lies in the function's first bytes";
    }
}

TEST(DivideFaultDeathTest, SentFromOutsideItEndsTheProcessAsTheSignalDoes) {
    const OutputFileRemoved removed;
    NoVariables variables{};
    EXPECT_EXIT(
        {
            send_output_to_file();
            start_run(variables);
            kill(getpid(), SIGFPE);
            end_run(0);
        },
        testing::KilledBySignal(SIGFPE), "");
    EXPECT_EQ(written_output(), "") << "no report of a fault that never happened";
}

TEST(DivideFaultDeathTest, SentFromOutsideToARunStartedWithItIgnoredItStaysIgnored) {
    const OutputFileRemoved removed;
    NoVariables variables{};
    EXPECT_EXIT(
        {
            send_output_to_file();
            signal(SIGFPE, SIG_IGN);
            start_run(variables);
            kill(getpid(), SIGFPE);
            end_run(0);
        },
        testing::ExitedWithCode(0), "");
    // A real fault is still the run's own.
    if (!divide_traps) return;
    EXPECT_EXIT(
        {
            send_output_to_file();
            signal(SIGFPE, SIG_IGN);
            start_run(variables);
            dividend_seen = 1;
            divisor_seen = 0;
            divide_on_the_processor();
            end_run(0);
        },
        testing::ExitedWithCode(200), "");
}

}  // namespace
