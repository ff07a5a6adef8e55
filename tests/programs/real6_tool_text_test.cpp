// real6's text commands as a program: parse, format and digits over a
// pipe and as arguments, and a batch checked line by line against the run
// time's conversions called in-process.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <console_runtime/real_text.h>
#include "process_harness.h"
#include "real6_hex.h"
#include "tool_batch.h"

using namespace console_runtime;

namespace {

const std::string real6 = program_path("real6");

struct SessionLine {
    std::string command;
    std::string reply;
};

TEST(Real6TextTool, AnswersEachLineOfASession) {
    const SessionLine session[] = {
        {"parse 99.9995", "87C976BEFF47"},
        {"digits 87C976BEFF47", "999994999999 1"},
        {"format 87C976BEFF47 3 3", "99.999"},
        {"parse 1.7E38", "FF673C9EC97F"},
        {"format FF673C9EC97F 3 3", "170000000000000000000000000000000000000.000"},
        {"parse 100000000000000000000", "C3ADC5EB782D"},  // one unit above 1E20
        {"parse 1E20", "C3ACC5EB782D"},
        {"parse -0", "000000000000"},
        {"parse 1E39", "invalid"},
        {"parse 1.5.", "invalid"},
        {"parse 5\xB5", "invalid"},                               // a byte above 0x7F is a token byte
        {"parse " + std::string(63, '0') + "5", "830000000020"},  // 64 bytes
        {"parse " + std::string(64, '0') + "5",
         "error: '000000000000000000000000...' is not a token: 1 to 64 bytes above 0x20 after one blank"},
        // A quoted word shows blanks as blanks, a backslash doubled, and
        // other bytes that would not print as themselves in hexadecimal.
        {"parse  5", "error: ' 5' is not a token: 1 to 64 bytes above 0x20 after one blank"},
        {"parse 5 ", "error: '5 ' is not a token: 1 to 64 bytes above 0x20 after one blank"},
        {"parse 1 2", "error: '1 2' is not a token: 1 to 64 bytes above 0x20 after one blank"},
        {"parse 1\x01\t2", "error: '1\\x01\\x092' is not a token: 1 to 64 bytes above 0x20 after one blank"},
        {"frobnicate\x7F\\\xFF", "error: unknown command 'frobnicate\\x7F\\\\\\xFF'"},
        {"parse\t5", "error: 'parse' takes one token of 1 to 64 bytes above 0x20, after one blank"},
        {"parse 1.5\r", "810000000040"},  // a CR LF line end
        {"digits 010000000000", "293873587705 -39"},
        {"digits 000000000000", "000000000000 0"},
        {"digits 8100000000C0", "150000000000 0"},  // the sign is not shown
        {"format 810000000040 10 2", "      1.50"},
        {"format 8100000000C0 10 2", "     -1.50"},
        {"format 810000000040 -5 2", "1.50"},
        {"format 810000000040 0 15", "1.50000000000"},
        {"format 000000000000 0 -1", " 0.0E+00"},
        {"format 870000000000 20 -1", "    6.4000000000E+01"},  // leading blanks count
        {"format 810000000040 -32768 -32768", " 1.5E+00"},
        {"format 810000000040 32768 2", "error: '32768' is outside the 16-bit range"},
        {"format 810000000040 3 x", "error: 'x' is not a decimal integer"},
        {"format 81000000004 3 3", "error: '81000000004' is not a value: 12 hexadecimal digits expected"},
        {"digits 810000000040 1", "error: 'digits' takes 1 operand, not 2"},
    };
    std::string input;
    std::string expected;
    for (const SessionLine& line : session) {
        input += line.command + "\n";
        expected += line.reply + "\n";
    }
    const ProgramRun run = run_with_pipes(real6, input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exit_status, 1);  // some lines were malformed
}

TEST(Real6TextTool, RunsTheCommandItsArgumentsForm) {
    struct ArgumentCase {
        std::vector<std::string> arguments;
        std::string output;
        std::string errors;  // a usage error, with status 2
    };
    const std::string token_rule = "1 to 64 bytes above 0x20";
    const ArgumentCase cases[] = {
        {{"parse", "-.5"}, "800000000080\n", ""},
        {{"parse", "abc"}, "invalid\n", ""},
        {{"parse", "1", "2"}, "", "real6: 'parse' takes one token of " + token_rule + ", after one blank"},
        {{"parse", "1 2"}, "", "real6: '1 2' is not a token: " + token_rule + " after one blank"},
        {{"digits", "87C976BEFF47"}, "999994999999 1\n", ""},
        // A field far wider than a reply line and the channel's buffer.
        {{"format", "810000000040", "300", "3"}, std::string(295, ' ') + "1.500\n", ""},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        RunOptions options;
        options.arguments = std::vector<std::string>(c.arguments);  // see run_with_errors in real6_tool_commands_test
        options.capture_errors = true;
        const ProgramRun run = run_program(real6, "", options);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, c.errors.empty() ? "" : c.errors + "; real6 --help shows the usage\n");
        EXPECT_EQ(run.exit_status, c.errors.empty() ? 0 : 2);
    }
}

// The field write_real writes, as real_field gives it.
std::string field_of(Real6 x, std::int16_t width, std::int16_t decimals) {
    const RealField field = real_field(x, width, decimals);
    return std::string(field.blanks, ' ') +
           std::string(reinterpret_cast<const char*>(field.text.bytes), field.text.length);
}

// Random values over the whole range with random fields, random texts, and
// the digit strings of random values, all in one batch larger than the
// tool's buffers.
TEST(Real6TextTool, AgreesWithTheRunTimeOverABatch) {
    std::mt19937_64 random(14);
    const auto any_value = [&random] {
        Real6 x{};
        for (std::uint8_t& byte : x.bytes) byte = static_cast<std::uint8_t>(random());
        if (random() % 8 == 0) x = real_zero;
        return x;
    };
    const char text_bytes[] = "0123456789012345678901234567890123456789.+-Ee$xA";
    std::vector<std::string> commands;
    std::vector<std::string> replies;
    for (int i = 0; i < 4000; ++i) {
        const Real6 x = any_value();
        const auto width = static_cast<std::int16_t>(static_cast<int>(random() % 60) - 10);
        const auto decimals = static_cast<std::int16_t>(static_cast<int>(random() % 16) - 3);
        commands.push_back("format " + hex_of(x) + " " + std::to_string(width) + " " + std::to_string(decimals));
        replies.push_back(field_of(x, width, decimals));

        const Real6 y = any_value();
        const DigitString y_digits = decimal_digits(y);
        std::string digit_text;
        for (std::uint8_t d : y_digits.digits) digit_text += static_cast<char>('0' + d);
        commands.push_back("digits " + hex_of(y));
        replies.push_back(digit_text + " " + std::to_string(y_digits.exponent));

        std::string text;
        const auto length = static_cast<std::size_t>(1 + random() % 20);
        for (std::size_t j = 0; j < length; ++j) text += text_bytes[random() % (sizeof text_bytes - 1)];
        const RealParse parsed =
            parse_real(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
        commands.push_back("parse " + text);
        replies.push_back(parsed.valid ? hex_of(parsed.value) : "invalid");
    }
    expect_batch_replies(real6, commands, replies);
}

}  // namespace
