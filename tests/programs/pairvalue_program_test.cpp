// pairvalue as a program: two reals in on a pipe, a file or a terminal;
// one line of three decimals and an exit status out.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "process_harness.h"
#include "report_line.h"
#include "terminal_keys.h"

namespace {

const std::string pairvalue = program_path("pairvalue");

struct ProgramCase {
    const char* input;
    const char* output;
    const char* why;
};

constexpr ProgramCase result_cases[] = {
    {"5 3", "56.000", "values differ, larger above 0: case 1, h = 4 is not 3"},
    {"4 3", "49.000", "case 1 with h equal to the smaller: the square of the base 7"},
    {"3 4", "14.000", "exchanged, but the base 5 comes from the first value"},
    {"1 0", "1.000", "case 1 with h = 0 equal to the smaller"},
    {"-1 2", "1.000", "first value not above 0: base -1, h = -1 equals the smaller"},
    {"6 -6", "80.000", "case 1 with a negative smaller value"},
    {"-6 6", "121.000", "exchanged: base -11, h = -6 equals the smaller"},
    {"2.5 1", "6.500", "a result with decimals"},
    {"100 1", "38909.000", "a larger result"},
    {"3 3", "22.000", "equal above 0: case 3 overwrites case 1's 14"},
    {"7 7", "158.000", "equal above 0 (case 1 gives 134)"},
    {"-1 -4", "1.000", "both below 0: case 2"},
    {"-4 -1", "64.000", "exchanged: base -7 from the first value"},
    {"-2 -2", "9.000", "equal below 0: case 4 overwrites case 2's 16"},
    {"-0.5 -0.5", "0.000", "equal below 0: case 4 computes exactly 0"},
    {"0 -5", "0.000", "larger value 0: no case applies"},
    {"0 0", "0.000", "no case applies"},
    {"-0 -0", "0.000", "-0 reads as 0"},
    {"", "0.000", "empty input: both values read as 0"},
    {"5", "53.000", "a missing second number reads as 0"},
    {"5\r\n3", "56.000", "the two numbers on two lines"},
    {"\x1a"
     "5 3",
     "0.000", "input ends at 0x1A before the first number"},
    {"5\x1a"
     "3",
     "53.000", "0x1A ends the first token and every later read"},
    {"5 3 and the rest of the line", "56.000", "the rest of the line is discarded"},
    {"5 3\r\nthe closing line\r\nand more", "56.000", "the closing line is read and discarded, nothing after it"},
};

TEST(PairvalueProgram, ResultsOverPipesWithAndWithoutAClosingLine) {
    for (const ProgramCase& c : result_cases) {
        SCOPED_TRACE(c.why);
        for (const char* ending : {"", "\r\n", "\r\n\r\n"}) {
            const ProgramRun run = run_with_pipes(pairvalue, std::string(c.input) + ending);
            EXPECT_EQ(run.output, std::string(c.output) + "\r\n") << testing::PrintToString(ending);
            EXPECT_EQ(run.exit_status, 0);
        }
    }
}

TEST(PairvalueProgram, ResultsFromAndIntoRegularFiles) {
    RunOptions files;
    files.input_kind = InputKind::file;
    files.output_kind = OutputKind::file;
    for (const ProgramCase& c : result_cases) {
        SCOPED_TRACE(c.why);
        const ProgramRun run = run_program(pairvalue, std::string(c.input) + "\r\n\r\n", files);
        EXPECT_EQ(run.output, std::string(c.output) + "\r\n");
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(PairvalueProgram, OverflowAndInvalidNumbersEndWithTheirReportsOnly) {
    const ProgramRun overflow = run_with_pipes(pairvalue, "1E19 1\r\n\r\n");
    EXPECT_EQ(overflow.exit_status, 205);
    EXPECT_EQ(report_in(overflow.output).number, "205");  // the report alone: no result line

    const ProgramRun invalid = run_with_pipes(pairvalue, "abc 1\r\n\r\n");
    EXPECT_EQ(invalid.exit_status, 106);
    EXPECT_EQ(report_in(invalid.output).number, "106");

    const ProgramRun too_large = run_with_pipes(pairvalue, "1E39 1\r\n");
    EXPECT_EQ(too_large.exit_status, 106);  // out of range on input is 106, never 205

    // One failing statement always gives one location; two give two.
    EXPECT_EQ(report_in(run_with_pipes(pairvalue, "1E20 5\r\n").output).location, report_in(overflow.output).location);
    EXPECT_EQ(report_in(run_with_pipes(pairvalue, "1 x\r\n").output).location, report_in(invalid.output).location);
    EXPECT_NE(report_in(overflow.output).location, report_in(invalid.output).location);
}

TEST(PairvalueProgram, EveryFailingStatementReportsALocationOfItsOwn) {
    // Each input overflows in the statement named: two inputs report one
    // location exactly when they fail in the same statement, on every host,
    // whatever its compiler chose to inline or merge.
    struct OverflowCase {
        const char* input;
        const char* statement;
    };
    constexpr OverflowCase cases[] = {
        {"1E38 1", "the base's doubling"},
        {"-1E38 1", "the base's doubling"},
        {"1E19 1E19", "case 1, base times base"},
        {"1E19 1", "case 1, the square of base - 2"},
        {"1E20 5", "case 1, the square of base - 2"},
        {"-5E37 -6E37", "case 2, 2 times base"},
        {"-1E19 -1E20", "case 2, the square of base - 2"},
    };
    std::map<std::string, std::string> statement_at;
    std::map<std::string, std::string> location_of;
    for (const OverflowCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Report failure = report_in(run_with_pipes(pairvalue, std::string(c.input) + "\r\n\r\n").output);
        ASSERT_EQ(failure.number, "205");
        // The first statement seen at this location, and the first location seen for this statement.
        const std::string& statement = statement_at.emplace(failure.location, c.statement).first->second;
        EXPECT_EQ(statement, c.statement) << failure.location << " is also the location of " << statement;
        const std::string& location = location_of.emplace(c.statement, failure.location).first->second;
        EXPECT_EQ(location, failure.location) << c.statement << " also reported " << location;
    }
}

TEST(PairvalueProgram, ABreakDuringTheClosingReadWritesTheBufferedResultOnce) {
    // The closing read is still waiting when the break comes: the result is
    // in the buffer, not yet in the pipe, and the ending writes it out once.
    RunOptions waiting;
    waiting.interrupt_after_ms = 300;
    const ProgramRun run = run_program(pairvalue, "5 3\r\n", waiting);
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.output, "56.000\r\n");
}

TEST(PairvalueTerminal, ShowsTheResultAtOnceThenWaitsForEnter) {
    TerminalSession terminal(pairvalue);
    terminal.type("5 3\r");
    EXPECT_EQ(terminal.read_until("\r\n", terminal_wait_ms), "56.000\r\n");
    EXPECT_TRUE(terminal.still_running_after(300));
    terminal.type("\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
    EXPECT_EQ(terminal.output(), "56.000\r\n");
}

TEST(PairvalueTerminal, NumbersOnTwoTypedLines) {
    TerminalSession terminal(pairvalue);
    terminal.type("4\r");
    EXPECT_TRUE(terminal.still_running_after(200));
    terminal.type("3\r");
    EXPECT_EQ(terminal.read_until("\r\n", terminal_wait_ms), "49.000\r\n");
    terminal.type("\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
}

// Ctrl-D is taken as the byte 0x1A: a missing number reads as 0, and the
// closing line is not waited for.
TEST(PairvalueTerminal, CtrlDEndsTheInputForGood) {
    if (const char* why = skip_reason(Needs::linux_terminal)) GTEST_SKIP() << why;
    constexpr TypedKeysCase cases[] = {
        {"\x04", "0.000\r\n", "one Ctrl-D: both numbers read as 0"},
        {"5\r\x04", "53.000\r\n", "Ctrl-D for the second number, and no wait for the closing line"},
        {"5 3\r\x04", "56.000\r\n", "Ctrl-D at the closing wait"},
        {"5 3\x04\x04", "56.000\r\n", "Ctrl-D twice after the typed numbers, with no Enter"},
    };
    expect_keys_end_the_run(pairvalue, cases);
}

// Ctrl-Z then Enter ends the input (at a Windows console and at a Linux
// terminal alike): a missing number reads as 0, and the closing line is not
// waited for.
TEST(PairvalueTerminal, CtrlZThenEnterEndsTheInput) {
    constexpr TypedKeysCase cases[] = {
        {"\x1a\r", "0.000\r\n", "at the start of the first line: both numbers 0"},
        {"5\r\x1a\r", "53.000\r\n", "for the second number"},
        {"5 3\x1a\r", "56.000\r\n", "after the numbers: no closing wait"},
    };
    expect_keys_end_the_run(pairvalue, cases);
    // At the closing wait, typed once the result is shown.
    TerminalSession terminal(pairvalue);
    terminal.type("5 3\r");
    EXPECT_EQ(terminal.read_until("\r\n", terminal_wait_ms), "56.000\r\n");
    terminal.type("\x1a\r");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 0);
    EXPECT_EQ(terminal.output(), "56.000\r\n");
}

TEST(PairvalueTerminal, CtrlCAtTheSecondWaitEndsWith255AndNothingMore) {
    TerminalSession terminal(pairvalue);
    terminal.type("5 3\r");
    EXPECT_EQ(terminal.read_until("\r\n", terminal_wait_ms), "56.000\r\n");
    EXPECT_TRUE(terminal.still_running_after(200));
    terminal.type("\x03");
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 255);
    EXPECT_EQ(terminal.output(), "56.000\r\n");
}

}  // namespace
