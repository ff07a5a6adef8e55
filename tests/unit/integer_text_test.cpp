// Integer text: what parse_integer accepts, what read_integer leaves for
// the next read, and what write_integer writes.

#include <gtest/gtest.h>

#include <string>

#include <console_runtime/integer_arithmetic.h>
#include <console_runtime/integer_text.h>
#include "scripted_channel.h"

using namespace console_runtime;

namespace {

// One text with its expected verdict. In a row that is not valid the value is a filler, since the
// test compares it only after a successful parse.
struct ParseCase {
    const char* text;
    bool valid;
    std::int32_t value;
};

// Decimal text must fit the signed range, while $ text may fill all 32 bits and is read as a bit
// pattern. A minus sign then negates that pattern with wraparound: $FFFFFFFF is -1, so -$FFFFFFFF
// is 1, and -$80000000 comes back as INT32_MIN.
constexpr ParseCase parse_cases[] = {
    {"42", true, 42},
    {"+42", true, 42},
    {"-42", true, -42},
    {"-0", true, 0},
    {"0042", true, 42},
    {"2147483647", true, 2147483647},
    {"2147483648", false, 0},
    {"-2147483648", true, INT32_MIN},
    {"-2147483649", false, 0},
    {"99999999999", false, 0},
    {"0000000000000000000000000000099", true, 99},  // leading zeros are free
    {"$7FFFFFFF", true, 2147483647},
    {"$80000000", true, INT32_MIN},
    {"$ffffffff", true, -1},
    {"-$10", true, -16},
    {"+$1a", true, 26},
    {"-$FFFFFFFF", true, 1},
    {"-$80000000", true, INT32_MIN},
    {"$00000000FF", true, 255},
    {"$100000000", false, 0},
    {"", false, 0},
    {"$", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"-$", false, 0},
    {"$G", false, 0},
    {"$-1", false, 0},
    {"$+1", false, 0},
    {"--5", false, 0},
    {"+-5", false, 0},
    {"12abc", false, 0},
    {"12.5", false, 0},
    {"1e3", false, 0},
    {"12,5", false, 0},
    {"1$0", false, 0},
    {"9\x7f", false, 0},
    {"9\xff", false, 0},
};

TEST(ParseInteger, AcceptsOnlyTheWholeForm) {
    for (const ParseCase& c : parse_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const std::string text = c.text;
        // The parser receives a pointer and a length, not a terminated string, so the empty row
        // reaches it as a count of 0.
        const IntegerParse parsed =
            parse_integer(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
        EXPECT_EQ(parsed.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(parsed.value, c.value);
        }
    }
}

TEST(FormatInteger, AgreesWithTheStandardLibraryOverTheWholeRange) {
    // The hand-picked values cover zero, both signs around the step from one digit to two, and
    // both ends of the range, where INT32_MIN has no positive counterpart to format.
    for (const std::int32_t value : {0, 7, -7, 10, -10, 123456789, INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
        const IntegerText text = format_integer(value);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.bytes), text.length), std::to_string(value));
    }
    // A stride through all 2^32 values that visits every digit count.
    std::uint32_t pattern = 0x9E3779B9u;
    // The multiplication wraps modulo 2^32. The low five bits of the pattern run through all 32
    // values in turn, so in 100000 rounds each shift count comes up 3125 times.
    for (int i = 0; i < 100000; ++i) {
        pattern = pattern * 1664525u + 1013904223u;
        // The shift by 0 to 31 places spreads the values over all magnitudes. A shift of 31 leaves
        // 0 or 1; a negative value comes out only when the shift is 0 and the top bit is set.
        const auto value = static_cast<std::int32_t>(pattern >> (pattern & 31));
        const IntegerText text = format_integer(value);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(text.bytes), text.length), std::to_string(value));
    }
}

// One scripted input with the value returned, the error stored in io_result, and the bytes that
// must still be waiting after the read.
struct ReadCase {
    std::vector<std::string> chunks;  // one per system read
    std::int32_t value;
    std::uint16_t io_result;
    const char* left;
};

// Several literals are split after a hex escape because the escape would otherwise swallow the
// digits behind it: \x1a followed directly by 34 is one long escape. The text starting with \x00
// is given its length, 5, since the null would end it at once. For the 32-byte limit, 31 zeros and
// 57 make a token of the zeros and the 5, so the value is 5 and the 7 is left over.
const ReadCase read_cases[] = {
    {{"42\r\n"}, 42, 0, "\r\n"},
    {{"  \t 42\r\n"}, 42, 0, "\r\n"},
    {{"-2147483648\r\n"}, INT32_MIN, 0, "\r\n"},
    {{"2147483648\r\n"}, 0, 106, "\r\n"},
    {{"7 8\r\n"}, 7, 0, " 8\r\n"},
    {{"1\t2\r\n"}, 1, 0, "\t2\r\n"},
    {{"12\x1a"
      "34"},
     12,
     0,
     "\x1a"
     "34"},
    {{"  \x1a"
      "5\r\n"},
     0,
     0,
     "\x1a"
     "5\r\n"},
    {{"\n\n\n9\n"}, 9, 0, "\n"},
    {{"\r\n", "\r\n", "17\r\n"}, 17, 0, "\r\n"},  // three typed lines, three reads
    {{}, 0, 0, ""},
    {{"   "}, 0, 0, ""},
    {{"12abc\r\n"}, 0, 106, "\r\n"},  // the invalid token is consumed all the same
    {{std::string(32, '1') + "\r\n"}, 0, 106, "\r\n"},
    {{std::string(31, '0') + "57\r\n"}, 5, 0, "7\r\n"},  // the token stops at 32 bytes
    {{"+" + std::string(31, '0') + "12\r\n"}, 0, 0, "12\r\n"},
    {{"1", "2", "3\r\n"}, 123, 0, "\r\n"},  // refills in the middle of the token
    {{"\x80"
      "5\r\n"},
     0,
     106,
     "\r\n"},  // bytes above 0x7F are token bytes
    {{std::string("\x00\x01\x1f"
                  "6 ",
                  5)},
     6,
     0,
     " "},  // every control byte but eof_mark is skipped
};

TEST(ReadInteger, ValueErrorAndWhatIsLeft) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(testing::PrintToString(c.chunks));
        TextChannel& channel = scripted_input(c.chunks);
        EXPECT_EQ(read_integer(channel), c.value);
        EXPECT_EQ(io_result, c.io_result);
        EXPECT_EQ(left_for_next_read(channel), c.left);
    }
}

TEST(ReadInteger, ConsoleLinesCostOneReadEach) {
    TextChannel& channel = scripted_input({"\r\n", "\r\n", "17\r\n"});
    EXPECT_EQ(read_integer(channel), 17);
    // Each chunk stands for one typed line. The \r behind 17 ends the number, so the third read is
    // the last; a fourth would keep a user at a console waiting for a line nobody asked for.
    EXPECT_EQ(platform_script.reads_made, 3);
}

TEST(ReadInteger, APendingFailureConsumesNothing) {
    TextChannel& channel = scripted_input({"5\r\n"});
    // An error already stored before the call: the read must return 0, keep the 28 instead of
    // clearing or replacing it, and leave the channel without a single system read.
    io_result = 28;
    EXPECT_EQ(read_integer(channel), 0);
    EXPECT_EQ(io_result, 28);
    EXPECT_EQ(platform_script.reads_made, 0);
    EXPECT_EQ(left_for_next_read(channel), "5\r\n");
}

TEST(ReadInteger, AFailedReadStopsTheScanAndIsStored) {
    TextChannel& channel = scripted_input({"  "});
    // The two blanks are skipped first and the refill after them fails. The stored error is then
    // the 5 of that read, not 106 for a malformed number.
    platform_script.read_error = 5;
    EXPECT_EQ(read_integer(channel), 0);
    EXPECT_EQ(io_result, 5);
}

struct WriteCase {
    std::int32_t value;
    std::int16_t width;
    const char* text;
};

// The width is a minimum that counts the sign: -42 in 5 gets two blanks. A width smaller than the
// text, zero or negative adds nothing, down to -32768, the least 16-bit value, which cannot be
// negated in 16 bits.
const WriteCase write_cases[] = {
    {42, 0, "42"},
    {42, 5, "   42"},
    {-42, 5, "  -42"},
    {42, 1, "42"},
    {42, -5, "42"},
    {0, 0, "0"},
    {0, 3, "  0"},
    {INT32_MIN, 0, "-2147483648"},
    {2147483647, 12, "  2147483647"},
    {-1, -32768, "-1"},
};

TEST(WriteInteger, RightAlignedNeverCut) {
    for (const WriteCase& c : write_cases) {
        SCOPED_TRACE(c.text);
        TextChannel& channel = scripted_output(false);
        write_integer(channel, c.value, c.width);
        write_line_end(channel);
        // Output that does not go to a device is held back until a block fills, so these few bytes
        // reach the script only with the close; all_written has to come after it.
        close_channel(channel);
        EXPECT_EQ(all_written(), std::string(c.text) + "\r\n");
        EXPECT_EQ(io_result, 0);
    }
    TextChannel& channel = scripted_output(false);
    write_integer(channel, 7, 20);
    close_channel(channel);
    EXPECT_EQ(all_written(), std::string(19, ' ') + "7");
}

TEST(WriteInteger, WideFieldOnADeviceGoesOutInBlocksThenAtTheLineEnd) {
    TextChannel& channel = scripted_output(true);
    write_integer(channel, 5, 300);
    write_line_end(channel);
    // The field is 299 blanks and the 5, and the line end adds two bytes: 302 in all. Two full
    // blocks of 128 take 256 blanks, leaving 43 blanks, the digit and \r\n for the write at the
    // line end.
    ASSERT_EQ(platform_script.writes.size(), 3u);
    EXPECT_EQ(platform_script.writes[0].size(), 128u);
    EXPECT_EQ(platform_script.writes[1].size(), 128u);
    EXPECT_EQ(platform_script.writes[2], std::string(43, ' ') + "5\r\n");
}

TEST(WriteInteger, FileOutputWaitsForFullBlocksAndTheClose) {
    TextChannel& channel = scripted_output(false);
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        write_integer(channel, i, 5);
        write_line_end(channel);
        expected += std::string(i < 10 ? 4 : 3, ' ') + std::to_string(i) + "\r\n";
    }
    // Each line is 5 + 2 = 7 bytes, so 40 lines make 280: two blocks of 128 are out by now, and
    // the remaining 24 wait for the close.
    ASSERT_EQ(platform_script.writes.size(), 2u);
    close_channel(channel);
    ASSERT_EQ(platform_script.writes.size(), 3u);
    EXPECT_EQ(platform_script.writes[2].size(), 24u);
    EXPECT_EQ(all_written(), expected);
}

TEST(DivideInteger, TruncatesTowardZeroWithTheRemainderOfTheDividendsSign) {
    struct DivideCase {
        std::int32_t dividend, divisor, quotient, remainder;
    };
    // In each row quotient * divisor + remainder gives the dividend back: -5 = -1 * 3 + -2. For
    // INT32_MIN / -1 the true quotient 2^31 does not fit, so it wraps to INT32_MIN with remainder
    // 0.
    const DivideCase cases[] = {
        {7, 3, 2, 1},
        {-7, 3, -2, -1},
        {7, -3, -2, 1},
        {-7, -3, 2, -1},
        {-5, 3, -1, -2},
        {INT32_MIN, 3, -715827882, -2},
        {INT32_MIN, -1, INT32_MIN, 0},
        {0, 5, 0, 0},
    };
    for (const DivideCase& c : cases) {
        const IntegerDivision division = divide_integer(c.dividend, c.divisor);
        EXPECT_EQ(division.quotient, c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(division.remainder, c.remainder) << c.dividend << " / " << c.divisor;
    }
}

TEST(DivideIntegerDeathTest, ZeroDivisorEndsTheRunWithError200) {
#if defined(GTEST_HAS_DEATH_TEST)
    EXPECT_EXIT(
        {
            scripted_output(false);
            divide_integer(1, 0);
        },
        testing::ExitedWithCode(200), "");
    // The unsigned division too, which never hands the processor a zero.
    EXPECT_EXIT(
        {
            scripted_output(false);
            divide_unsigned(1, 0);
        },
        testing::ExitedWithCode(200), "");
#else
    GTEST_SKIP() << runs_cannot_return;
#endif
}

#if defined(__x86_64__)
// The wide division on the operands the Real6 division gives it (the
// divisor's bit 47 set, the dividend's high word below 2^31) and at the
// edges of what fits: a quotient of all ones, and a divisor just above the
// high word. The quotients are checked by multiplying back.
__extension__ using Unsigned128 = unsigned __int128;

TEST(DivideWideUnsigned, GivesTheQuotientOfA128BitDividend) {
    struct WideCase {
        std::uint64_t high, low, divisor;
    };
    const WideCase cases[] = {
        {0x7FFF'FFFF, 0xFF80'0000'0000'0000, 0x8000'0000'0000},  // largest window by smallest
        {0x4000'0000, 0, 0xFFFF'FFFF'FF00},                      // smallest window by largest
        {0x6AAA'AAAA, 0xAA80'0000'0000'0000, 0xC000'0000'0000},
        {0, 12345, 7},
        {0xFFFF'FFFF'FFFF'FFFE, 0xFFFF'FFFF'FFFF'FFFF, 0xFFFF'FFFF'FFFF'FFFF},  // quotient 2^64 - 1
        {1, 0, 2},                                                              // quotient 2^63
    };
    for (const WideCase& c : cases) {
        const std::uint64_t quotient = divide_wide_unsigned(c.high, c.low, c.divisor);
        // quotient * divisor <= dividend < (quotient + 1) * divisor, in 128 bits.
        const Unsigned128 dividend = static_cast<Unsigned128>(c.high) << 64 | c.low;
        // Both factors have 64 bits, so their product fits 128 bits and cannot wrap. For 12345 / 7
        // the quotient 1763 gives 12341, and the difference 4 is below the divisor.
        const Unsigned128 product = static_cast<Unsigned128>(quotient) * c.divisor;
        EXPECT_LE(product, dividend) << c.high << ":" << c.low << " / " << c.divisor;
        EXPECT_LT(dividend - product, c.divisor) << c.high << ":" << c.low << " / " << c.divisor;
    }
}

// A divisor at or below the high word, zero among them, would fault in the
// processor: the division ends the run with error 200 first.
TEST(DivideWideUnsignedDeathTest, ADivisorNotAboveTheHighWordEndsTheRunWithError200) {
    EXPECT_EXIT(
        {
            scripted_output(false);
            divide_wide_unsigned(0, 1, 0);
        },
        testing::ExitedWithCode(200), "");
    // With the high word equal to the divisor the quotient would be 5 * 2^64 / 5 = 2^64, one more
    // than 64 bits can hold.
    EXPECT_EXIT(
        {
            scripted_output(false);
            divide_wide_unsigned(5, 0, 5);
        },
        testing::ExitedWithCode(200), "");
}
#endif

TEST(MultiplyInteger, KeepsTheLow32Bits) {
    // The first two products fit. 0x40000000 * 4 is 2^32, whose low 32 bits are 0, and INT32_MIN *
    // -1 is 2^31, which reads as INT32_MIN again.
    EXPECT_EQ(multiply_integer(715827882, 2), 1431655764);
    EXPECT_EQ(multiply_integer(-715827882, 2), -1431655764);
    EXPECT_EQ(multiply_integer(0x40000000, 4), 0);
    EXPECT_EQ(multiply_integer(INT32_MIN, -1), INT32_MIN);
}

}  // namespace
