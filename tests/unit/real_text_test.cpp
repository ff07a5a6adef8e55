// Reals as text: the power table, the scaling steps, the input syntax and
// its values, the digit string and both output forms. Fields are tested
// through a channel over scripted chunks, so that what a read leaves
// behind is checked too; where no table reaches, exact rationals (GMP)
// are the model.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <console_runtime/frame.h>
#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>
#include <console_runtime/text_channel.h>
#include "real6_hex.h"
#include "real6_reference.h"
#include "scripted_channel.h"

using namespace console_runtime;

namespace {

RealParse parse(const std::string& text) {
    return parse_real(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
}

Real6 read_from(const std::string& text) {
    const RealParse parsed = parse(text);
    EXPECT_TRUE(parsed.valid) << text;
    return parsed.value;
}

std::string as_string(const RealText& text) {
    return std::string(reinterpret_cast<const char*>(text.bytes), text.length);
}

std::string digits_of(const DigitString& digits) {
    std::string text;
    for (std::uint8_t d : digits.digits) text += static_cast<char>('0' + d);
    return text;
}

Real6 magnitude_of(Real6 x) {
    x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] & 0x7F);
    return x;
}

mpz_class power_of_ten(int n) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return power;
}

mpz_class floor_of(const mpq_class& value) {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), value.get_num_mpz_t(), value.get_den_mpz_t());
    return result;
}

mpq_class scaled_by_ten(const mpq_class& value, int n) {
    if (n >= 0) return value * mpq_class(power_of_ten(n));
    return value / mpq_class(power_of_ten(-n));
}

// Seeded values over the whole range: every exponent byte, any fraction,
// either sign.
class RandomReals {
public:
    Real6 next() {
        Real6 x{};
        x.bytes[0] = static_cast<std::uint8_t>(1 + generator_() % 255);
        for (int i = 1; i <= 5; ++i) x.bytes[i] = static_cast<std::uint8_t>(generator_());
        return x;
    }
    std::uint64_t below(std::uint64_t bound) { return generator_() % bound; }

private:
    std::mt19937_64 generator_{20240611};
};

// Values that sit at the ends of the range or on a power of ten, then
// random ones.
std::vector<Real6> sample_values(int random_count) {
    std::vector<Real6> values = {
        real_zero,
        from_hex("01 00 00 00 00 00"),  // smallest
        from_hex("01 FF FF FF FF FF"),
        from_hex("FF FF FF FF FF 7F"),  // largest
        from_hex("FF FF FF FF FF FF"),
    };
    for (int exponent = 1; exponent <= 255; ++exponent) {
        values.push_back({{static_cast<std::uint8_t>(exponent), 0, 0, 0, 0, 0}});
        values.push_back({{static_cast<std::uint8_t>(exponent), 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}});
    }
    for (const Real6 power : ten_powers) values.push_back(power);
    RandomReals random;
    for (int i = 0; i < random_count; ++i) values.push_back(random.next());
    return values;
}

// What write_real writes, line end included, over std_output on a
// character device; real_field must describe the same field.
std::string written_by(Real6 x, std::int16_t width, std::int16_t decimals) {
    TextChannel& out = scripted_output(true);
    write_real(out, x, width, decimals);
    write_line_end(out);
    const RealField field = real_field(x, width, decimals);
    EXPECT_EQ(all_written(), std::string(field.blanks, ' ') + as_string(field.text) + "\r\n");
    return all_written();
}

// ---------------------------------------------------------------------------

TEST(TenPowers, EveryEntryPinnedAndRoundedFromTheExactPower) {
    struct Entry {
        const char* bytes;
        int side;
    };  // side: exact power minus entry, by sign
    constexpr Entry entries[10] = {
        {"81 00 00 00 00 00", 0}, {"8E 00 00 00 40 1C", 0}, {"9B 00 00 20 BC 3E", 0},  {"A8 00 10 A5 D4 68", 0},
        {"B6 04 BF C9 1B 0E", 0}, {"C3 AC C5 EB 78 2D", 1}, {"D0 CD CE 1B C2 53", -1}, {"DE F9 78 39 3F 01", -1},
        {"EB 2B A8 AD C5 1D", 1}, {"F8 C9 7B CE 97 40", 1},
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(4 * i);
        EXPECT_EQ(to_hex(ten_powers[static_cast<std::size_t>(i)]), entries[i].bytes);
        const mpq_class exact_power(power_of_ten(4 * i));
        const mpq_class entry = exact_value(ten_powers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(sgn(exact_power - entry), entries[i].side);  // 10^20 is the first inexact one, just below
        // Nearest: within half a unit in the last place (2^-40 of 2^b).
        mpq_class half_unit = entry;
        mpq_div_2exp(half_unit.get_mpq_t(), half_unit.get_mpq_t(), 40);
        EXPECT_LT(abs(exact_power - entry), half_unit);
    }
}

// The exact tenfold, rounded once by the exact model: a fault in the
// rounding, the exponent step or the overflow limit shows here, whatever
// the multiplication it is built of.
TEST(TimesTen, IsTheExactTenfoldRoundedOverTheWholeRange) {
    for (const Real6 x : sample_values(20000)) {
        const Real6 magnitude = magnitude_of(x);
        const RealResult ours = times_ten(magnitude);
        const ReferenceResult exact = round_to_real6(exact_value(magnitude) * 10);
        SCOPED_TRACE(to_hex(x));
        ASSERT_EQ(ours.overflow, exact.overflow);
        if (!ours.overflow) {
            ASSERT_EQ(to_hex(ours.value), to_hex(exact.value));
        }
    }
}

TEST(TimesTen, RoundsHalfwayUpAndOverflowsAtTheTop) {
    // 10 * (2^39 + 2) ends in binary 100 below the kept bits: a tie.
    EXPECT_EQ(to_hex(times_ten(from_hex("81 02 00 00 00 00")).value), "84 03 00 00 00 20");
    EXPECT_EQ(to_hex(times_ten(real_zero).value), "00 00 00 00 00 00");
    EXPECT_FALSE(times_ten(from_hex("FB FF FF FF FF 7F")).overflow);
    // The last value whose tenfold stays below 2^127, and the next one.
    EXPECT_EQ(to_hex(times_ten(from_hex("FC CC CC CC CC 4C")).value), "FF FF FF FF FF 7F");
    EXPECT_TRUE(times_ten(from_hex("FC CD CC CC CC 4C")).overflow);
}

// The quotients by the factors are formed without a division: drawn
// values, the range's ends and the factor's small multiples hold them to
// real_div's. (The one correction of the estimate changes a result only
// where the quotient lies within 2^-21 above a rounding boundary, which
// drawn values do not reach; decimal_scaling_steps.h checks it at compile
// time at exact multiples of each divisor.)
TEST(ScaleByPower, BuildsEachFactorFromTheTableAndTimesTen) {
    std::vector<Real6> probes = sample_values(4000);
    for (const char* const hex : {"81 FF FF FF FF 7F", "90 12 34 56 78 1A", "20 00 00 00 00 80"}) {
        probes.push_back(from_hex(hex));
    }
    for (int n = -38; n <= 38; ++n) {
        const int magnitude = n < 0 ? -n : n;
        Real6 factor = ten_powers[static_cast<std::size_t>(magnitude / 4)];
        for (int i = 0; i < magnitude % 4; ++i) factor = times_ten(factor).value;
        std::vector<Real6> multiples = probes;
        for (std::int32_t k = 1; k <= 100; ++k)
            multiples.push_back(real_mul_status(factor, real_from_integer(k)).value);
        for (const Real6 x : multiples) {
            SCOPED_TRACE(std::to_string(n) + " " + to_hex(x));
            const RealResult expected = n >= 0 ? real_mul_status(x, factor) : real_div_status(x, factor);
            const RealResult scaled = scale_by_power(x, n);
            ASSERT_EQ(scaled.overflow, expected.overflow);
            if (!scaled.overflow) {
                ASSERT_EQ(to_hex(scaled.value), to_hex(expected.value));
            }
        }
    }
    EXPECT_TRUE(scale_by_power(real_zero, 39).overflow);
    EXPECT_TRUE(scale_by_power(real_zero, -39).overflow);
    EXPECT_TRUE(scale_by_power(from_hex("FF FF FF FF FF 7F"), 1).overflow);
    EXPECT_EQ(to_hex(scale_by_power(from_hex("01 00 00 00 00 00"), -1).value), "00 00 00 00 00 00");
}

// One token followed by CR LF, read once; the CR LF stays.
struct TokenCase {
    const char* text;
    const char* value;
    std::uint16_t io;
};
constexpr TokenCase token_cases[] = {
    {"-.5", "80 00 00 00 00 80", 0},
    {"+.5", "80 00 00 00 00 00", 0},
    {"5.", "83 00 00 00 00 20", 0},
    {".5E1", "83 00 00 00 00 20", 0},
    {".", "00 00 00 00 00 00", 0},
    {"-.", "00 00 00 00 00 00", 0},
    {"+.E5", "00 00 00 00 00 00", 0},
    {"-0", "00 00 00 00 00 00", 0},
    {"0E38", "00 00 00 00 00 00", 0},
    {"1E3", "8A 00 00 00 00 7A", 0},
    {"1e3", "8A 00 00 00 00 7A", 0},
    {"1E+03", "8A 00 00 00 00 7A", 0},
    {"10E2", "8A 00 00 00 00 7A", 0},
    {"1000.", "8A 00 00 00 00 7A", 0},
    {"0.1E4", "8A 00 00 00 00 7A", 0},
    {"1E$A", "A2 00 00 F9 02 15", 0},
    {"1e+$a", "A2 00 00 F9 02 15", 0},
    {"1E-39", "00 00 00 00 00 00", 0},
    {"1E-63", "00 00 00 00 00 00", 0},
    {"5E-38", "05 54 14 EA 1C 08", 0},  // 10^-38 in two divisions
    {"1.7E38", "FF 67 3C 9E C9 7F", 0},
    {"123456789012345678901234567890123456789", "FF C3 4A D3 C1 39", 0},
    {"1234567890123456789012345678901234567890", "00 00 00 00 00 00", 106},
    {"1.8E38", "00 00 00 00 00 00", 106},
    {"10E38", "00 00 00 00 00 00", 106},
    {"1E39", "00 00 00 00 00 00", 106},
    {"0E39", "00 00 00 00 00 00", 106},
    {"1E63", "00 00 00 00 00 00", 106},
    {"1E64", "00 00 00 00 00 00", 106},
    {"1E-64", "00 00 00 00 00 00", 106},
    {"0E-70", "00 00 00 00 00 00", 106},
    {"0.00000000001E-63", "00 00 00 00 00 00", 0},     // 10^-74, the deepest scale
    {"0.000000000001E-63", "00 00 00 00 00 00", 106},  // 10^-75
    {"+", "00 00 00 00 00 00", 106},
    {"-", "00 00 00 00 00 00", 106},
    {"E5", "00 00 00 00 00 00", 106},
    {".E", "00 00 00 00 00 00", 106},
    {"1E", "00 00 00 00 00 00", 106},
    {"1E+", "00 00 00 00 00 00", 106},
    {"1E$", "00 00 00 00 00 00", 106},
    {"1Ex", "00 00 00 00 00 00", 106},
    {"1.5.", "00 00 00 00 00 00", 106},
    {"1,5", "00 00 00 00 00 00", 106},
    {"12abc", "00 00 00 00 00 00", 106},
    {"$10", "00 00 00 00 00 00", 106},
    {"1.5e2.0", "00 00 00 00 00 00", 106},
    {"--5", "00 00 00 00 00 00", 106},
    {"5\xB5", "00 00 00 00 00 00", 106},
};

TEST(ReadReal, TokenTable) {
    for (const TokenCase& c : token_cases) {
        SCOPED_TRACE(c.text);
        TextChannel& in = scripted_input({std::string(c.text) + "\r\n"});
        EXPECT_EQ(to_hex(read_real(in)), c.value);
        EXPECT_EQ(io_result, c.io);
        EXPECT_EQ(left_for_next_read(in), "\r\n");
    }
}

// Several reads over one scripted input.
struct StreamCase {
    std::vector<std::string> chunks;
    std::vector<const char*> values;  // one per read
    std::uint16_t io;
    std::string left;
};

TEST(ReadReal, StreamTable) {
    const std::string zeros_then_five = "0." + std::string(62, '0') + "5\r\n";  // 65 token bytes
    const StreamCase cases[] = {
        {{"  1.5  2.5\r\n"}, {"81 00 00 00 00 40", "82 00 00 00 00 20"}, 0, "\r\n"},
        {{"\r\n\r\n 3\r\n"}, {"82 00 00 00 00 40"}, 0, "\r\n"},
        {{"1.5\t2.5"}, {"81 00 00 00 00 40", "82 00 00 00 00 20"}, 0, ""},
        {{"abc 5\r\n"}, {"00 00 00 00 00 00", "00 00 00 00 00 00"}, 106, " 5\r\n"},
        {{"2.5 abc\r\n"}, {"82 00 00 00 00 20", "00 00 00 00 00 00"}, 106, "\r\n"},
        {{"\x1A"
          "5"},
         {"00 00 00 00 00 00"},
         0,
         "\x1A"
         "5"},
        {{"1.5\x1A"}, {"81 00 00 00 00 40", "00 00 00 00 00 00"}, 0, "\x1A"},
        {{}, {"00 00 00 00 00 00"}, 0, ""},
        {{zeros_then_five}, {"00 00 00 00 00 00", "83 00 00 00 00 20"}, 0, "\r\n"},
        {{std::string(65, '1') + "\r\n"}, {"00 00 00 00 00 00", "00 00 00 00 00 00"}, 106, "1\r\n"},
        // Refills in the middle of a token and between tokens are invisible.
        {{" -1.", "5 ", "2", ".5\r\n"}, {"81 00 00 00 00 C0", "82 00 00 00 00 20"}, 0, "\r\n"},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.chunks.empty() ? std::string("(nothing)") : c.chunks[0]);
        TextChannel& in = scripted_input(c.chunks);
        for (const char* value : c.values) EXPECT_EQ(to_hex(read_real(in)), value);
        EXPECT_EQ(io_result, c.io);
        EXPECT_EQ(left_for_next_read(in), c.left);
    }
}

TEST(ReadReal, OnAChannelNotOpenForInputGivesZeroAnd104) {
    TextChannel& out = scripted_output(true);
    EXPECT_EQ(to_hex(read_real(out)), "00 00 00 00 00 00");
    EXPECT_EQ(io_result, 104);
}

// A read that fails while a token is being ended leaves its own number: the
// first failure of a statement is the one reported, not the 106 that the
// cut token would give.
TEST(ReadReal, AReadFailureInsideATokenComesBeforeItsValue) {
    const TokenCase cases[] = {{"2.5", "82 00 00 00 00 20", 5}, {"2.5e", "00 00 00 00 00 00", 5}};
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        TextChannel& in = scripted_input({c.text});
        platform_script.read_error = 5;
        EXPECT_EQ(to_hex(read_real(in)), c.value);
        EXPECT_EQ(io_result, c.io);
    }
}

// The worked examples of digit accumulation and scaling.
TEST(ParseReal, TwentyOneDigitsReadOneUnitAboveTheTableEntry) {
    const Real6 accumulated = read_from("100000000000000000000");
    const Real6 entry = read_from("1E20");
    EXPECT_EQ(to_hex(entry), to_hex(ten_powers[5]));
    EXPECT_EQ(significand_of(accumulated), significand_of(entry) + 1);
    EXPECT_EQ(accumulated.bytes[0], entry.bytes[0]);
}

// The definition spelled out one Real6 step at a time, to hold the
// accumulation's exact shortcut to it.
RealParse parse_step_by_step(const std::string& digits, int fraction_digits, int exponent, bool negative) {
    Real6 accumulated = real_zero;
    for (const char digit : digits) {
        const RealResult scaled = times_ten(accumulated);
        if (scaled.overflow) return {real_zero, false};
        const RealResult sum = real_add_status(scaled.value, real_from_integer(digit - '0'));
        if (sum.overflow) return {real_zero, false};
        accumulated = sum.value;
    }
    const int power = exponent - fraction_digits;
    RealResult result{};
    if (power >= -36) {
        result = scale_by_power(accumulated, power);
    } else {
        result = scale_by_power(accumulated, -36);
        if (!result.overflow) result = scale_by_power(result.value, power + 36);
    }
    if (result.overflow) return {real_zero, false};
    if (!real_is_zero(result.value) && negative) result.value.bytes[5] |= 0x80;
    return {result.value, true};
}

TEST(ParseReal, AgreesWithTheStepByStepDefinition) {
    RandomReals random;
    for (int i = 0; i < 20000; ++i) {
        // 1 to 40 digits, the point anywhere or nowhere, an exponent or none.
        const int digit_count = 1 + static_cast<int>(random.below(40));
        std::string digits;
        for (int d = 0; d < digit_count; ++d) digits += static_cast<char>('0' + random.below(10));
        if (random.below(3) == 0) digits[0] = '9';
        const int point = static_cast<int>(random.below(static_cast<std::uint64_t>(digit_count) + 2)) - 1;
        const bool has_exponent = random.below(2) == 0;
        const int exponent = has_exponent ? static_cast<int>(random.below(127)) - 63 : 0;
        const bool negative = random.below(2) == 0;

        std::string text = negative ? "-" : "";
        int fraction_digits = 0;
        if (point < 0) {
            text += digits;
        } else {
            text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
                    digits.substr(static_cast<std::size_t>(point));
            fraction_digits = digit_count - point;
        }
        if (has_exponent) text += "E" + std::to_string(exponent);
        if (text.size() > 64) continue;

        SCOPED_TRACE(text);
        const RealParse expected = parse_step_by_step(digits, fraction_digits, exponent, negative);
        const RealParse parsed = parse(text);
        ASSERT_EQ(parsed.valid, expected.valid);
        ASSERT_EQ(to_hex(parsed.value), to_hex(expected.value));
    }
}

// Around 2^40 = 1099511627776, where the digit steps begin to round: the
// first rounded tenfold may still be below 2^40, and a digit may round
// the sum up while the value's unit is 2 to 16.
TEST(ParseReal, DigitStepsAroundTheExactLimit) {
    for (const char* const lead : {"109951162777", "109951162776", "54975581388", "219902325555", "439804651110",
                                   "879609302220", "175921860444", "351843720888", "999999999999"}) {
        for (const char* const tail : {"", "0", "7", "8", "9", "89", "98", "999", "5555", "9999999"}) {
            for (const bool point : {false, true}) {
                const std::string digits = std::string(lead) + tail;
                const std::string text = point ? digits.substr(0, 5) + "." + digits.substr(5) : digits;
                SCOPED_TRACE(text);
                const int fraction_digits = point ? static_cast<int>(digits.size()) - 5 : 0;
                const RealParse expected = parse_step_by_step(digits, fraction_digits, 0, false);
                const RealParse parsed = parse(text);
                ASSERT_EQ(parsed.valid, expected.valid);
                ASSERT_EQ(to_hex(parsed.value), to_hex(expected.value));
            }
        }
    }
}

struct DigitsCase {
    const char* value;
    const char* digits;
    int exponent;
};

TEST(DecimalDigits, Table) {
    const DigitsCase cases[] = {
        {"00 00 00 00 00 00", "000000000000", 0},   {"87 C9 76 BE FF 47", "999994999999", 1},  // read from "99.9995"
        {"01 00 00 00 00 00", "293873587705", -39},  // smallest: the estimate -39 becomes -38
        {"FF FF FF FF FF 7F", "170141183460", 38},   // largest
        {"81 00 00 00 00 80", "100000000000", 0},    // the sign is ignored
    };
    for (const DigitsCase& c : cases) {
        SCOPED_TRACE(c.value);
        const DigitString digits = decimal_digits(from_hex(c.value));
        EXPECT_EQ(digits_of(digits), c.digits);
        EXPECT_EQ(digits.exponent, c.exponent);
    }
}

// y is |x| scaled by 10^-estimate (times ten when that falls below 1);
// the digits must be y's exact decimal expansion, cut after twelve.
TEST(DecimalDigits, AreTheTruncatedExpansionOfTheScaledValue) {
    for (const Real6 x : sample_values(20000)) {
        if (real_is_zero(x)) continue;
        SCOPED_TRACE(to_hex(x));
        const int order = x.bytes[0] - 128;
        const mpz_class numerator = 77 * order + 5;
        mpz_class estimate_z;
        mpz_fdiv_q_ui(estimate_z.get_mpz_t(), numerator.get_mpz_t(), 256);
        int estimate = static_cast<int>(estimate_z.get_si());
        if (estimate == -39) estimate = -38;

        const RealResult first = scale_by_power(magnitude_of(x), -estimate);
        ASSERT_FALSE(first.overflow);
        Real6 y = first.value;
        int exponent = estimate;
        if (exact_value(y) < 1) {
            const RealResult tenfold = times_ten(y);
            ASSERT_FALSE(tenfold.overflow);
            y = tenfold.value;
            --exponent;
        }
        const mpq_class exact_y = exact_value(y);
        ASSERT_GE(exact_y, 1);
        ASSERT_LT(exact_y, 10);

        const mpz_class twelve_digits = floor_of(exact_y * mpq_class(power_of_ten(11)));
        const DigitString digits = decimal_digits(x);
        ASSERT_EQ(digits_of(digits), twelve_digits.get_str());
        ASSERT_EQ(digits.exponent, exponent);

        // And the string stands for |x| to about eleven digits.
        const mpq_class written = scaled_by_ten(mpq_class(twelve_digits), exponent - 11);
        const mpq_class magnitude = abs(exact_value(x));
        ASSERT_LT(abs(written - magnitude) / magnitude, mpq_class(mpz_class(1), power_of_ten(10)));
    }
}

// Width 3 and 3 decimals.
struct ThreeDecimalsCase {
    const char* text;
    const char* written;
};
constexpr ThreeDecimalsCase three_decimals_cases[] = {
    {"0", "0.000"},
    {"2.5", "2.500"},
    {"-2.5", "-2.500"},
    {"3.14159", "3.142"},
    {"9.9994", "9.999"},
    {"9.9996", "10.000"},
    {"-9.9996", "-10.000"},
    {"999.9996", "1000.000"},
    {"0.0625", "0.063"},
    {"-0.0625", "-0.063"},
    {"1.0625", "1.063"},
    {"0.0006", "0.001"},
    {"0.0005", "0.000"},
    {"-0.0004", "-0.000"},
    {"99.9995", "99.999"},
    {"123456.789", "123456.789"},
    {"123456789012345", "123456789010000.000"},
    {"1E15", "1000000000000000.000"},
    {"1.7E38", "170000000000000000000000000000000000000.000"},
};

TEST(WriteReal, WidthThreeWithThreeDecimals) {
    for (const ThreeDecimalsCase& c : three_decimals_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(written_by(read_from(c.text), 3, 3), std::string(c.written) + "\r\n");
    }
    EXPECT_EQ(written_by(real_div(real_two, real_three), 3, 3), "0.667\r\n");
}

struct FieldCase {
    const char* text;
    std::int16_t width;
    std::int16_t decimals;
    const char* written;
};
constexpr FieldCase field_cases[] = {
    {"1.5", 10, 2, "      1.50"},
    {"-1.5", 10, 2, "     -1.50"},
    {"-1.5", 6, 2, " -1.50"},
    {"1.5", -5, 2, "1.50"},
    {"2.5", 0, 0, "3"},
    {"0.5", 0, 0, "1"},
    {"0.4", 0, 0, "0"},
    {"0.96", 0, 1, "1.0"},
    {"1.5", 0, 15, "1.50000000000"},
    {"123.4567", 0, -1, " 1.2E+02"},
    {"123.4567", 10, -1, " 1.235E+02"},
    {"123.4567", 17, -1, " 1.2345670000E+02"},
    {"123.4567", 20, -1, "    1.2345670000E+02"},
    {"-0.0001", 0, -1, "-1.0E-04"},
    {"9.99999999999", 12, -1, " 1.00000E+01"},
    {"0", 0, -1, " 0.0E+00"},
    {"3E-39", 0, -1, " 3.0E-39"},
    {"-0.0004", -32768, -32768, "-4.0E-04"},
};

TEST(WriteReal, WidthsAndDecimals) {
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.width) + " " + std::to_string(c.decimals));
        EXPECT_EQ(written_by(read_from(c.text), c.width, c.decimals), std::string(c.written) + "\r\n");
    }
    // The widest field: its fill crosses many buffers.
    EXPECT_EQ(written_by(read_from("1E-3"), 32767, 11), std::string(32754, ' ') + "0.00100000000\r\n");
}

TEST(WriteReal, OnAChannelNotOpenForOutputWritesNothingAnd105) {
    TextChannel& in = scripted_input({"7\r\n"});
    write_real(in, real_one, 10, 2);
    EXPECT_EQ(io_result, 105);
    EXPECT_EQ(left_for_next_read(in), "7\r\n");
}

TEST(WriteReal, WritesNothingWhileAFailureIsPending) {
    TextChannel& out = scripted_output(true);
    io_result = 106;
    write_real(out, real_one, 10, 2);
    EXPECT_EQ(out.position, 0);
    EXPECT_EQ(io_result, 106);
}

// The value a text of digits, a point and an exponent stands for.
mpq_class value_of_text(const std::string& text) {
    mpz_class mantissa = 0;
    int fraction_digits = 0;
    bool after_point = false;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            after_point = true;
            continue;
        }
        mantissa = mantissa * 10 + (text[at] - '0');
        if (after_point) ++fraction_digits;
    }
    const int exponent = at < text.size() ? std::stoi(text.substr(at + 1)) : 0;
    return scaled_by_ten(mpq_class(mantissa), exponent - fraction_digits);
}

// The digit string rounded half up at 10^unit_power.
mpq_class rounded_at(const mpq_class& value, int unit_power) {
    const mpq_class units = scaled_by_ten(value, -unit_power) + mpq_class(1, 2);
    return scaled_by_ten(mpq_class(floor_of(units)), unit_power);
}

// Every value in every form code: the shape and length of the text, and
// that it stands for the digit string rounded at the last place shown
// (never beyond eleven significant digits).
TEST(FormatReal, EveryFormHasItsShapeAndRoundsTheDigitString) {
    for (const Real6 x : sample_values(3000)) {
        const DigitString digits = decimal_digits(x);
        const mpq_class digit_value = scaled_by_ten(mpq_class(mpz_class(digits_of(digits))), digits.exponent - 11);
        const bool negative = real_is_negative(x);
        for (std::int16_t code = -11; code <= 11; ++code) {
            if (code == -1) continue;
            const std::string text = as_string(format_real(x, code));
            SCOPED_TRACE(to_hex(x) + " code " + std::to_string(code) + " [" + text + "]");
            ASSERT_GT(text.size(), 0u);
            if (code >= 0) {
                // [-]integer digits[.code digits]
                const std::size_t start = negative ? 1 : 0;
                ASSERT_EQ(text[0] == '-', negative);
                const std::size_t point = code > 0 ? text.size() - static_cast<std::size_t>(code) - 1 : text.size();
                ASSERT_LE(text.size(), 52u);
                ASSERT_GT(point, start);
                ASSERT_LE(point - start, 39u);
                if (code > 0) {
                    ASSERT_EQ(text[point], '.');
                }
                ASSERT_TRUE(text[start] != '0' || point == start + 1);
                for (std::size_t i = start; i < text.size(); ++i) {
                    if (i != point) {
                        ASSERT_TRUE(text[i] >= '0' && text[i] <= '9');
                    }
                }
                const int wanted = digits.exponent + 1 + code;
                const mpq_class expected =
                    wanted < 0 ? mpq_class(0)
                               : rounded_at(digit_value, digits.exponent + 1 - (wanted > 11 ? 11 : wanted));
                ASSERT_EQ(value_of_text(text.substr(start)), expected);
            } else {
                // sign or blank, d[.d...], E, sign, two digits
                const std::size_t shown = static_cast<std::size_t>(-code);
                ASSERT_EQ(text.size(), shown + 6);
                ASSERT_EQ(text[0], negative ? '-' : ' ');
                ASSERT_EQ(text[2], '.');
                ASSERT_EQ(text[shown + 2], 'E');
                ASSERT_TRUE(text[shown + 3] == '+' || text[shown + 3] == '-');
                const mpq_class shown_value = value_of_text(text.substr(1));
                ASSERT_TRUE(real_is_zero(x) || text[1] != '0');
                ASSERT_EQ(shown_value, rounded_at(digit_value, digits.exponent + 1 - static_cast<int>(shown)));
            }
        }
    }
}

}  // namespace
