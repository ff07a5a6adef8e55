// real6 decode and encode as programs: data files and pipes in, lines or
// bytes out, checked against the run time's conversions called
// in-process; the places and statuses of their faults; a reader that goes
// away and a stream that fails, for the data commands and the command
// batch alike.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>
#include "child_process.h"
#include "process_harness.h"
#include "real6_hex.h"

using namespace console_runtime;

namespace {

const std::string real6 = program_path("real6");

// A data file that lasts as long as the test, in the folder the test runs
// in, named for the test, so that tests run at once never share one.
class DataFile {
public:
    explicit DataFile(const std::string& bytes) {
        static int serial = 0;
        path_ = std::string("real6-data-") + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(serial++) + ".dat";
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~DataFile() { std::filesystem::remove(path_); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string bytes_of(const std::vector<Real6>& values) {
    std::string bytes;
    for (const Real6& x : values) bytes.append(reinterpret_cast<const char*>(x.bytes), sizeof x.bytes);
    return bytes;
}

// Bytes as lines of six in hexadecimal, and a last short line: what a
// difference in a stream of values is easiest to read in.
std::string hex_lines(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string lines;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        lines += digits[byte >> 4];
        lines += digits[byte & 0xF];
        if (i % 6 == 5 || i + 1 == bytes.size()) lines += "\n";
    }
    return lines;
}

std::string shortest_double(Real6 x) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, real_to_double(x));
    return std::string(text, end.ptr);
}

std::string run_time_text(Real6 x, std::int16_t code) {
    const RealText text = format_real(x, code);
    return std::string(reinterpret_cast<const char*>(text.bytes), text.length);
}

ProgramRun run_tool(std::vector<std::string> arguments, const std::string& input = "",
                    OutputKind output = OutputKind::pipe, InputKind input_kind = InputKind::pipe) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.capture_errors = true;
    options.output_kind = output;
    options.input_kind = input_kind;
    return run_program(real6, input, options);
}

// Every exponent byte with both signs and the fractions where carries and
// ties start.
std::vector<Real6> canonical_values() {
    std::vector<Real6> values{real_zero};
    for (std::uint32_t exponent = 1; exponent <= 255; ++exponent) {
        for (const unsigned sign : {0x00u, 0x80u}) {
            for (const std::uint64_t fraction :
                 {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1} << 38, (std::uint64_t{1} << 39) - 1}) {
                Real6 x{};
                x.bytes[0] = static_cast<std::uint8_t>(exponent);
                for (int i = 1; i <= 5; ++i) x.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
                x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] | sign);
                values.push_back(x);
            }
        }
    }
    return values;
}

// Zeros as a data file of six-byte reals may hold them: exponent byte 0
// and stray bytes after it.
const std::vector<Real6> stray_zeros = {from_hex("00 12 34 56 78 9A"), from_hex("00 00 00 00 00 80"),
                                        from_hex("00 FF FF FF FF 7F")};

TEST(Real6DataTool, DecodeWritesEachFormAsTheRunTimeDoes) {
    std::vector<Real6> values = canonical_values();
    values.insert(values.end(), stray_zeros.begin(), stray_zeros.end());
    const DataFile file(bytes_of(values));

    struct FormCase {
        std::vector<std::string> options;
        std::string (*line)(Real6);
    };
    const FormCase forms[] = {
        {{}, [](Real6 x) { return run_time_text(x, -11); }},
        {{"--as", "text", "--decimals", "0"}, [](Real6 x) { return run_time_text(x, 0); }},
        {{"--decimals", "11"}, [](Real6 x) { return run_time_text(x, 11); }},
        {{"--as", "double"}, shortest_double},
        {{"--as", "hex"}, [](Real6 x) { return hex_of(x); }},
    };
    for (const FormCase& form : forms) {
        std::vector<std::string> arguments{"decode"};
        arguments.insert(arguments.end(), form.options.begin(), form.options.end());
        arguments.push_back(file.path());
        SCOPED_TRACE(arguments.size() > 2 ? arguments[2] : "default");
        std::string expected;
        for (const Real6& x : values) expected += form.line(x) + "\n";
        const ProgramRun run = run_tool(arguments);
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exit_status, 0);
    }

    // A zero with stray bytes is the double 0, and prints as the run time
    // prints it, with the minus of a stray sign bit.
    const ProgramRun zeros = run_tool({"decode", "--as", "double", "-"}, bytes_of(stray_zeros));
    EXPECT_EQ(zeros.output, "0\n0\n0\n");
    const ProgramRun texts = run_tool({"decode", "--decimals", "2"}, bytes_of(stray_zeros));
    EXPECT_EQ(texts.output, "-0.00\n-0.00\n0.00\n");  // 9A and 80 hold the sign bit
}

TEST(Real6DataTool, EncodeAfterDecodeGivesTheBytesBack) {
    const std::vector<Real6> values = canonical_values();
    const DataFile file(bytes_of(values));
    const ProgramRun decoded = run_tool({"decode", "--as", "double", file.path()});
    ASSERT_EQ(decoded.exit_status, 0);
    const ProgramRun encoded = run_tool({"encode", "--from", "double"}, decoded.output);
    EXPECT_EQ(hex_lines(encoded.output), hex_lines(bytes_of(values)));
    EXPECT_EQ(encoded.exit_status, 0);

    // Zeros with stray bytes come back as the one zero, all bytes 0.
    const ProgramRun zeros = run_tool({"encode", "--from", "double"}, "0\n0\n0\n");
    EXPECT_EQ(zeros.output, std::string(18, '\0'));
}

// Records of 14 bytes, a 16-bit key and two six-byte reals, as a data file
// holds them.
std::string records_file() {
    const char* const reals[][2] = {{"81 00 00 00 00 00", "82 00 00 00 00 40"},
                                    {"84 00 00 00 00 20", "80 00 00 00 00 80"},
                                    {"FF FF FF FF FF 7F", "01 00 00 00 00 00"}};
    std::string bytes;
    for (int key = 1; key <= 3; ++key) {
        bytes += static_cast<char>(key);
        bytes += '\0';
        for (const char* real : reals[key - 1]) bytes += bytes_of({from_hex(real)});
    }
    return bytes;
}

TEST(Real6DataTool, DecodeTakesOffsetStrideAndCount) {
    const DataFile file(records_file());
    struct LayoutCase {
        std::vector<std::string> options;
        const char* output;
        const char* why;
    };
    const LayoutCase cases[] = {
        {{"--offset", "2", "--stride", "14"},
         "810000000000\n840000000020\nFFFFFFFFFF7F\n",
         "the first real of each record"},
        {{"--offset", "8", "--stride", "14"}, "820000000040\n800000000080\n010000000000\n", "the second real"},
        {{"--offset", "8", "--stride", "14", "--count", "2"}, "820000000040\n800000000080\n", "a count"},
        {{"--count", "0"}, "", "no value at all"},
        {{"--offset", "42"}, "", "an offset at the end"},
        {{"--offset", "1000"}, "", "an offset beyond the end"},
        {{"--offset", "2", "--stride", "1", "--count", "3"},
         "810000000000\n000000000082\n000000008200\n",
         "overlapping values"},
        {{"--offset", "30", "--stride", "1000"}, "FFFFFFFFFF7F\n", "a stride beyond the end"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> arguments{"decode", "--as", "hex"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(file.path());
        const ProgramRun run = run_tool(arguments);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

// Far more values than the tool's buffers hold, through a pipe, from an
// offset that puts values across every buffer edge; and a gap between
// values longer than a buffer.
TEST(Real6DataTool, DecodeStreamsAcrossBufferEdges) {
    std::mt19937_64 random(18);
    std::string bytes(1'000'003, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    struct StreamCase {
        std::size_t offset;
        std::size_t stride;
    };
    for (const StreamCase c : {StreamCase{3, 6}, StreamCase{1, 7}, StreamCase{5, 200'001}}) {
        SCOPED_TRACE(c.stride);
        std::string expected;
        std::size_t at = c.offset;
        for (; at + 6 <= bytes.size(); at += c.stride) expected += hex_lines(bytes.substr(at, 6));
        const ProgramRun run = run_tool(
            {"decode", "--as", "hex", "--offset", std::to_string(c.offset), "--stride", std::to_string(c.stride)},
            bytes);
        EXPECT_TRUE(run.output == expected) << "the lines differ";
        EXPECT_EQ(run.output.size(), expected.size());
        const bool cut_short = at < bytes.size();
        EXPECT_EQ(run.exit_status, cut_short ? 1 : 0) << run.errors;
    }
}

// An offset far into a file is a seek, not a read of every byte before it:
// a sparse file of 4 TiB with values at its start, its middle and its end,
// named or given as standard input. Read through, the bytes before the
// last value would take many minutes, and the harness's time-out ends the
// run first.
TEST(Real6DataTool, DecodeSeeksOverAGapInAFile) {
    constexpr std::uint64_t half = std::uint64_t{1} << 41;
    const DataFile file("");
    std::error_code error;
    std::filesystem::resize_file(file.path(), 2 * half + 6, error);
    if (error) GTEST_SKIP() << "no sparse file of 4 TiB here: " << error.message();
    {
        std::fstream stream(file.path(), std::ios::binary | std::ios::in | std::ios::out);
        const Real6 values[] = {real_one, real_two, real_three};
        for (std::uint64_t i = 0; i < 3; ++i) {
            stream.seekp(static_cast<std::streamoff>(i * half));
            stream.write(reinterpret_cast<const char*>(values[i].bytes), sizeof values[i].bytes);
        }
        ASSERT_TRUE(stream.good());
    }
    struct SeekCase {
        std::vector<std::string> options;
        const char* output;
    };
    const SeekCase cases[] = {
        {{"--offset", std::to_string(2 * half)}, "820000000040\n"},
        {{"--stride", std::to_string(half)}, "810000000000\n820000000000\n820000000040\n"},
        {{"--offset", std::to_string(half), "--count", "1"}, "820000000000\n"},
    };
    for (const SeekCase& c : cases) {
        for (const bool named : {true, false}) {
            SCOPED_TRACE(c.options[0] + " " + c.options[1] +
                         (named ? ", the file named" : ", the file as standard input"));
            RunOptions options;
            options.arguments = {"decode", "--as", "hex"};
            options.arguments.insert(options.arguments.end(), c.options.begin(), c.options.end());
            if (named) options.arguments.push_back(file.path());
            options.input_kind = named ? InputKind::pipe : InputKind::file;
            options.input_path = named ? "" : file.path();
            options.capture_errors = true;
            const ProgramRun run = run_program(real6, "", options);
            EXPECT_EQ(run.signal, 0) << "ended by the harness's time-out: the gap was read through";
            EXPECT_EQ(run.output, c.output);
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(run.exit_status, 0);
        }
    }
}

// The numbers one a line, with both line ends, blanks before the number and
// anything after it, and a last line without its end; each read as the run
// time or the host reads it.
TEST(Real6DataTool, EncodeReadsEachLineAsItsFormSays) {
    const std::string input =
        "1\n2.5\r\n  -0.1\r\n\t1E3 the rest is not read\n1e-45\n100000000000000000000\n0.000000000000000001\n1.7E38";
    const std::vector<std::string> numbers = {
        "1", "2.5", "-0.1", "1E3", "1e-45", "100000000000000000000", "0.000000000000000001", "1.7E38"};
    std::string as_text;
    std::string as_double;
    for (const std::string& number : numbers) {
        const RealParse parsed =
            parse_real(reinterpret_cast<const std::uint8_t*>(number.data()), static_cast<std::uint16_t>(number.size()));
        ASSERT_TRUE(parsed.valid) << number;
        as_text += bytes_of({parsed.value});
        const RealFromDouble converted = real_from_double(std::stod(number));
        ASSERT_EQ(converted.status, DoubleStatus::converted) << number;
        as_double += bytes_of({converted.value});
    }
    ASSERT_NE(as_text, as_double);  // 1E20 in 21 digits reads a unit higher as text

    const ProgramRun text = run_tool({"encode"}, input);
    EXPECT_EQ(hex_lines(text.output), hex_lines(as_text));
    EXPECT_EQ(text.exit_status, 0) << text.errors;
    const ProgramRun host = run_tool({"encode", "--from", "double"}, input);
    EXPECT_EQ(hex_lines(host.output), hex_lines(as_double));
    EXPECT_EQ(host.exit_status, 0) << host.errors;
}

// Beyond the double's range a number is too large or too small by its
// decimal order alone, the digits before the point, the zeros after it
// and the exponent: too large is an overflow, too small a zero.
TEST(Real6DataTool, EncodeTellsNumbersBeyondTheDoubleRangeApart) {
    const std::string zeros(700, '0');
    const std::string nines(30, '9');
    // 1E-401, 1E-400 and -1.5E-999, each with a positive order somewhere;
    // 1E-400 with a capital E and leading zeros, 1E-701 without an exponent,
    // and an exponent of more digits than any count holds.
    const ProgramRun small =
        run_tool({"encode", "--from", "double"}, "0." + zeros + "1e300\n1e-400\n-15" + zeros + "e-1700\n0001E-400\n0." +
                                                     zeros + "1\n1e-" + nines + "\n");
    EXPECT_EQ(hex_lines(small.output), hex_lines(std::string(36, '\0')));
    EXPECT_EQ(small.exit_status, 0) << small.errors;
    // 1E310, 5E309 and -1.2E309, each with a negative order somewhere;
    // 1E700 without a point or an exponent, 1E400 with a plus sign, and an
    // exponent of more digits than any count holds.
    for (const std::string& large : {"1" + zeros + "e-390", std::string("0.5e310"), "-0." + zeros + "12e1010",
                                     "1" + zeros, std::string("1.5E+400"), "1e" + nines}) {
        const ProgramRun run = run_tool({"encode", "--from", "double"}, large + "\n");
        EXPECT_NE(run.errors.find("' lies beyond the largest Real6, about 1.7E38\n"), std::string::npos) << run.errors;
        EXPECT_EQ(run.exit_status, 1);
    }
}

// Each fault: what was written before it, the message that names its
// place, and status 1, or 2 for a mistake in the arguments. Messages that
// carry the system's words for an error are checked up to them.
TEST(Real6DataTool, FaultsNameTheirPlace) {
    const DataFile values(bytes_of({real_one, real_two, real_three}) + std::string("\x81\x00\x00", 3));
    struct FaultCase {
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
        std::string message;  // the first line of standard error, or its start
        int status = 1;
    };
    const std::string one = bytes_of({real_one});
    const std::string& name = values.path();
    const FaultCase cases[] = {
        {{"decode", "--as", "hex", name},
         "",
         "810000000000\n820000000000\n820000000040\n",
         "real6 decode: " + name + ": the value at byte 18 is cut short: the input ends after 3 of its 6 bytes\n"},
        {{"decode", "--as", "hex", "--offset", "1"},
         one + "\x81\x82",
         "000000000081\n",
         "real6 decode: standard input: the value at byte 7 is cut short: the input ends after 1 of its 6 bytes\n"},
        {{"encode"},
         "1\n1.5.\n2\n",
         one,
         "real6 encode: standard input: line 2: '1.5.' does not read as a real, or lies beyond the Real6 range\n"},
        {{"encode"},
         "1\n1E39\n",
         one,
         "real6 encode: standard input: line 2: '1E39' does not read as a real, or lies beyond the Real6 range\n"},
        {{"encode"}, "1\r\n\r\n2\n", one, "real6 encode: standard input: line 2 holds no number\n"},
        {{"encode"}, "1\n\n2\n", one, "real6 encode: standard input: line 2 holds no number\n"},
        {{"encode", "--from", "double"}, "1\n \t\n", one, "real6 encode: standard input: line 2 holds no number\n"},
        {{"encode", "--from", "text"},
         "1\n1.5.\n",
         one,
         "real6 encode: standard input: line 2: '1.5.' does not read as a real, or lies beyond the Real6 range\n"},
        {{"encode"},
         "1\n" + std::string(65, '1') + "\n",
         one,
         "real6 encode: standard input: line 2: '111111111111111111111111...' does not read as a real, or lies beyond "
         "the Real6 range\n"},
        {{"encode", "--from", "double"},
         "1\n1.7015e38\n",
         one,
         "real6 encode: standard input: line 2: '1.7015e38' lies beyond the largest Real6, about 1.7E38\n"},
        {{"encode", "--from", "double"},
         "1\n1e400\n",
         one,
         "real6 encode: standard input: line 2: '1e400' lies beyond the largest Real6, about 1.7E38\n"},
        {{"encode", "--from", "double"},
         "1\n-inf\n",
         one,
         "real6 encode: standard input: line 2: '-inf' is not a finite number\n"},
        {{"encode", "--from", "double"},
         "1\nnan\n",
         one,
         "real6 encode: standard input: line 2: 'nan' is not a finite number\n"},
        {{"encode", "--from", "double"},
         "1\n+1\n",
         one,
         "real6 encode: standard input: line 2: '+1' does not read as a double\n"},
        {{"encode", "--from", "double"},
         "1\n1E$A\n",
         one,
         "real6 encode: standard input: line 2: '1E$A' does not read as a double\n"},
        {{"encode", "--from", "double"},
         "1\n" + std::string(5000, '1') + "\n",
         one,
         "real6 encode: standard input: line 2 is longer than 4096 bytes\n"},
        {{"encode", name},
         "",
         "",
         "real6 encode: " + name + ": line 1: '\\x81' does not read as a real, or lies beyond the Real6 range\n"},
        {{"decode", "no-such-file"}, "", "", "real6 decode: cannot open 'no-such-file': "},
        {{"decode", "--stride", "0"},
         "",
         "",
         "real6 decode: '--stride' takes a whole number of 1 or more; real6 --help shows the usage\n",
         2},
        {{"decode", "--count", "-1"},
         "",
         "",
         "real6 decode: '--count' takes a whole number; real6 --help shows the usage\n",
         2},
        {{"decode", "--as"}, "", "", "real6 decode: '--as' needs a value; real6 --help shows the usage\n", 2},
        {{"decode", "--as", "csv"},
         "",
         "",
         "real6 decode: --as takes text, double or hex, not 'csv'; real6 --help shows the usage\n",
         2},
        {{"decode", "--decimals", "12"},
         "",
         "",
         "real6 decode: --decimals takes 0 to 11, not '12'; real6 --help shows the usage\n",
         2},
        {{"decode", "--as", "hex", "--decimals", "2"},
         "",
         "",
         "real6 decode: '--decimals' goes with --as text only; real6 --help shows the usage\n",
         2},
        {{"decode", "-", name},
         "",
         "",
         "real6 decode: a second file '" + name + "' is not taken; real6 --help shows the usage\n",
         2},
        {{"decode", "--frobnicate"},
         "",
         "",
         "real6 decode: unknown option '--frobnicate'; real6 --help shows the usage\n",
         2},
        {{"decode", "--count", "4611686018427387905"},
         "",
         "",
         "real6 decode: '--count' takes a whole number of at most 4611686018427387904; real6 --help shows the usage\n",
         2},
        {{"decode", "--count=4611686018427387904", "--stride=4611686018427387905"},
         "",
         "",
         "real6 decode: '--stride' takes a whole number from 1 to 4611686018427387904; real6 --help shows the usage\n",
         2},
        {{"decode", "-x"}, "", "", "real6 decode: unknown option '-x'; real6 --help shows the usage\n", 2},
        {{"encode", "--frobnicate"},
         "",
         "",
         "real6 encode: unknown option '--frobnicate'; real6 --help shows the usage\n",
         2},
        // An unknown option is named as given, its value with it, as the
        // top level of real6 names one: "--=1" is no "--".
        {{"decode", "--frobnicate=1"},
         "",
         "",
         "real6 decode: unknown option '--frobnicate=1'; real6 --help shows the usage\n",
         2},
        {{"decode", "--=1"}, "", "", "real6 decode: unknown option '--=1'; real6 --help shows the usage\n", 2},
        {{"encode", "--="}, "", "", "real6 encode: unknown option '--='; real6 --help shows the usage\n", 2},
        {{"decode", "--as="},
         "",
         "",
         "real6 decode: --as takes text, double or hex, not ''; real6 --help shows the usage\n",
         2},
        {{"decode", "--as", "c\tv"},
         "",
         "",
         "real6 decode: --as takes text, double or hex, not 'c\\x09v'; real6 --help shows the usage\n",
         2},
        {{"encode", "--from", "hex"},
         "",
         "",
         "real6 encode: --from takes text or double, not 'hex'; real6 --help shows the usage\n",
         2},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ProgramRun run = run_tool(c.arguments, c.input);
        EXPECT_EQ(hex_lines(run.output), hex_lines(c.output));
        EXPECT_EQ(run.errors.substr(0, c.message.size()), c.message);
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
        EXPECT_EQ(run.exit_status, c.status);
    }
}

// Options as getopt_long takes them: the value after '=' or as the next
// argument, and "--" for the end of the options, after which a name
// starting with '-' is a file.
TEST(Real6DataTool, OptionsTakeTheirValueEitherWayAndEndAtTheDoubleDash) {
    const DataFile file(records_file());
    const std::string dash_name = "-" + file.path();
    std::filesystem::copy_file(file.path(), dash_name);
    struct OptionCase {
        std::vector<std::string> arguments;
        const char* output;
    };
    const OptionCase cases[] = {
        {{"decode", "--offset=2", "--stride=14", "--as=hex", file.path()},
         "810000000000\n840000000020\nFFFFFFFFFF7F\n"},
        {{"decode", "--offset", "8", "--stride=14", "--count=2", "--as", "hex", "--", file.path()},
         "820000000040\n800000000080\n"},
        {{"decode", "--as", "hex", "--count", "1", "--", dash_name}, "010081000000\n"},
        {{"decode", "--as", "hex", "--count", "1", "--", "-"}, "810000000000\n"},  // "-" is standard input still
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const ProgramRun run = run_tool(c.arguments, bytes_of({real_one}));
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exit_status, 0);
    }
    const ProgramRun encoded = run_tool({"encode", "--from=double", "--", "-"}, "1\n");
    EXPECT_EQ(hex_lines(encoded.output), hex_lines(bytes_of({real_one})));
    EXPECT_EQ(encoded.exit_status, 0) << encoded.errors;
    std::filesystem::remove(dash_name);
}

// encode judges a line without its line end, however the reads cut it: a
// number on a line of 4096 bytes is read with LF and with CR LF alike,
// also when the CR and the LF come in different reads.
TEST(Real6DataTool, EncodeDoesNotCountTheLineEnd) {
    const std::string line = "1.5" + std::string(4093, ' ');
    const std::string input = line + "\n" + line + "\r\n" + line + "\r\n" + "2";
    const std::string expected = bytes_of(
        {from_hex("81 00 00 00 00 40"), from_hex("81 00 00 00 00 40"), from_hex("81 00 00 00 00 40"), real_two});
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut after each CR" : "in one piece");
        RunOptions options;
        options.arguments = {"encode"};
        options.capture_errors = true;
        if (cut) options.input_cuts = {4097 + 4097, 4097 + 4098 + 4097};
        const ProgramRun run = run_program(real6, input, options);
        EXPECT_EQ(hex_lines(run.output), hex_lines(expected));
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exit_status, 0);
    }
    // One byte more, and a line too long for the buffer to hold its LF.
    for (const std::string& longer : {line + " \r\n", std::string(100000, '1') + "\n"}) {
        const ProgramRun run = run_tool({"encode"}, "1\n" + longer);
        EXPECT_EQ(run.errors, "real6 encode: standard input: line 2 is longer than 4096 bytes\n");
        EXPECT_EQ(run.exit_status, 1);
    }
}

// Output beyond the file-size limit is a failed write, not death by
// SIGXFSZ: one message with the system's number and status 1, from the
// data commands and the command batch alike.
TEST(Real6DataTool, TheFileSizeLimitIsAFailedWrite) {
    if (const char* reason = skip_reason(Needs::file_size_limit)) GTEST_SKIP() << reason;
    std::string batch;
    std::string lines;
    for (int i = 0; i < 2000; ++i) {
        batch += "int 1\n";
        lines += "1\n";
    }
    struct LimitCase {
        std::vector<std::string> arguments;
        std::string input;
        std::string message;
    };
    const std::string too_large = "standard output: write failed: File too large (error 27)\n";
    const LimitCase cases[] = {
        {{"decode", "--as", "hex"}, std::string(12000, '\0'), "real6 decode: " + too_large},
        {{"encode"}, lines, "real6 encode: " + too_large},
        {{}, batch, "real6: " + too_large},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.message);
        RunOptions options;
        options.arguments = std::vector<std::string>(c.arguments);  // see run_with_errors in real6_tool_commands_test
        options.capture_errors = true;
        options.output_kind = OutputKind::file;
        options.file_size_limit = 4096;
        const ProgramRun run = run_program(real6, c.input, options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.output.size(), 4096u) << "the output up to the limit";
    }
}

// In a command batch, decode and encode are pointed to the arguments.
TEST(Real6DataTool, TheBatchSendsDataCommandsToTheArguments) {
    const ProgramRun run = run_tool({}, "decode values.dat\nint 1\n");
    EXPECT_EQ(run.output, "error: 'decode' works on a whole file: give it as the arguments of real6\n810000000000\n");
    EXPECT_EQ(run.exit_status, 1);
}

// A stream that fails is a message and status 1, for the data commands
// and the command batch alike; a reader that has gone ends them quietly.
TEST(Real6DataTool, StreamFaults) {
    const std::string values = bytes_of({real_one, real_two});
    // Enough for many output buffers: the write fails with input still to read.
    std::string many_values;
    std::string many_lines;
    for (int i = 0; i < 20000; ++i) {
        many_values += values;
        many_lines += "1\n";
    }
    struct StreamCase {
        std::vector<std::string> arguments;
        std::string input;
        InputKind input_kind;
        OutputKind output_kind;
        std::string message;  // the start of standard error's one line; empty for none
        int status;
    };
    const StreamCase cases[] = {
        {{"decode"}, "", InputKind::closed, OutputKind::pipe, "real6 decode: standard input: read failed: ", 1},
        {{"encode"}, "", InputKind::closed, OutputKind::pipe, "real6 encode: standard input: read failed: ", 1},
        {{}, "", InputKind::closed, OutputKind::pipe, "real6: standard input: read failed: ", 1},
        {{"decode"}, values, InputKind::pipe, OutputKind::dev_full, "real6 decode: standard output: write failed: ", 1},
        {{"encode"}, "1\n", InputKind::pipe, OutputKind::dev_full, "real6 encode: standard output: write failed: ", 1},
        {{}, "int 1\n", InputKind::pipe, OutputKind::dev_full, "real6: standard output: write failed: ", 1},
        {{"decode"},
         many_values,
         InputKind::pipe,
         OutputKind::dev_full,
         "real6 decode: standard output: write failed: ",
         1},
        {{"encode"},
         many_lines,
         InputKind::pipe,
         OutputKind::dev_full,
         "real6 encode: standard output: write failed: ",
         1},
        {{"decode"}, values, InputKind::pipe, OutputKind::broken_pipe, "", 0},
        {{"encode"}, "1\n", InputKind::pipe, OutputKind::broken_pipe, "", 0},
        {{}, "int 1\n", InputKind::pipe, OutputKind::broken_pipe, "", 0},
        {{"encode"}, "1\n", InputKind::pipe, OutputKind::dev_null, "", 0},  // a device, not a terminal
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE((c.arguments.empty() ? std::string("batch") : c.arguments[0]) + " " + c.message);
        const ProgramRun run = run_tool(c.arguments, c.input, c.output_kind, c.input_kind);
        EXPECT_EQ(run.errors.substr(0, c.message.size()), c.message);
        if (c.message.empty()) {
            EXPECT_EQ(run.errors, "");
        } else {
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
        }
        EXPECT_EQ(run.exit_status, c.status);
    }
}

// A file that opens and then fails to read: a folder, on a system whose
// C library opens one for reading.
TEST(Real6DataTool, AFileThatFailsToReadIsNamed) {
    if (windows_programs()) GTEST_SKIP() << "Windows does not open a folder as a file";
    const ProgramRun run = run_tool({"decode", "."});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "real6 decode: .: read failed: Is a directory (error 21)\n");
    EXPECT_EQ(run.exit_status, 1);
}

// Binary data is not written to a terminal.
TEST(Real6DataTool, EncodeRefusesATerminal) {
    TerminalSession terminal(real6, {"encode"});
    const std::string message = "real6 encode: standard output is a terminal";
    EXPECT_NE(terminal.read_until(message, terminal_wait_ms).find(message), std::string::npos);
    EXPECT_EQ(terminal.wait_for_exit(terminal_wait_ms), 1);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// The same memory for any size of input: a file of 100 MB decoded, and
// 5 million lines encoded, each within 8 MiB of peak resident memory.
TEST(Real6DataTool, MemoryStaysBoundedOnLargeInputs) {
    if (program_host() != ProgramHost::native) {
        GTEST_SKIP() << "measures the program's own memory, not that of an emulator or a runner around it";
    }
    if (sanitized) GTEST_SKIP() << "a sanitizer's shadow memory is not the program's";
    const DataFile file("");
    std::filesystem::resize_file(file.path(), 100'000'000);  // zeros, without writing them
    const ProgramRun decoded = run_tool({"decode", "--as", "hex", file.path()}, "", OutputKind::dev_null);
    EXPECT_EQ(decoded.exit_status, 1);  // 100,000,000 is not a multiple of 6
    EXPECT_NE(decoded.errors.find("at byte 99999996 is cut short"), std::string::npos) << decoded.errors;

    const DataFile lines("");
    {
        std::ofstream stream(lines.path(), std::ios::binary);
        for (int i = 0; i < 5'000'000; ++i) stream << "1.5\n";
    }
    const ProgramRun encoded = run_tool({"encode", lines.path()}, "", OutputKind::dev_null);
    EXPECT_EQ(encoded.exit_status, 0) << encoded.errors;

    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 8 * 1024) << "peak resident memory in KiB of the largest child";
}

}  // namespace
