// The integer divide fault in programs linked as the programs are: a real
// fault is error 200, located at the faulting division itself; SIGFPE sent
// from outside is no fault and ends the program by the signal's default.

#include <gtest/gtest.h>

#include <string>

#include "process_harness.h"
#include "report_line.h"

namespace {

TEST(DivideFaultProgram, EndsWithError200AtTheFaultingDivision) {
#ifndef DIVIDE_FAULT_PROBE
    GTEST_SKIP() << "no probe for this processor: its faulting division is an x86 instruction (and aarch64's "
                    "divide never traps: a zero divisor gives 0)";
#else
    const ProgramRun run = run_with_pipes(DIVIDE_FAULT_PROBE, "");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 200);
    const Report report = report_in(run.output);
    ASSERT_EQ(report.number, "200") << report.location;

    const std::string probe = "tests/support/divide_fault_probe.cpp";
    const std::string located = locate_error(std::string(DIVIDE_FAULT_PROBE) + " " + report.location).printed;
    const std::string expected = "divide_fault_probe.cpp:" + std::to_string(source_line_number(probe, "// the fault"));
    EXPECT_NE(located.find(expected), std::string::npos) << located;
#endif
}

TEST(DivideFaultProgram, ASignalFromOutsideEndsTheProgramByItsDefault) {
    RunOptions options;
    options.interrupt_after_ms = 100;  // while the program waits for its input
    options.interrupt_signal = SIGFPE;
    // Several runs each: the handler passes the signal on to the default,
    // and a way of passing it on that fails now and then shows here. The
    // blank line read first shows, through an emulator, that the program
    // runs and has taken the signal over.
    for (int run_number = 0; run_number < 5; ++run_number) {
        for (const char* name : {"twothirds", "pairvalue"}) {
            SCOPED_TRACE(name);
            const ProgramRun run = run_program(program_path(name), "\r\n", options);
            EXPECT_EQ(run.signal, SIGFPE);
            EXPECT_EQ(run.output, "");
        }
    }
}

}  // namespace
