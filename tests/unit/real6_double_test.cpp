// Real6 to double and back: a table of the defining cases, then both
// directions against the exact model of support/real6_reference over
// every exponent byte with the fractions where rounding turns, and over
// random bit patterns of both types.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include "real6_hex.h"
#include "real6_reference.h"

using namespace console_runtime;

namespace {

// What real_from_double must give for d, from the exact value of d rounded
// by the model: the nearest Real6, ties away from zero, zero below 2^-128.
std::string expected_from_double(double d) {
    if (!std::isfinite(d)) return "not finite";
    const ReferenceResult rounded = round_to_real6(mpq_class(d));
    return rounded.overflow ? "overflow" : to_hex(rounded.value);
}

std::string outcome_of(RealFromDouble result) {
    switch (result.status) {
    case DoubleStatus::converted: return to_hex(result.value);
    case DoubleStatus::overflow: return "overflow";
    case DoubleStatus::not_finite: return "not finite";
    }
    return "?";
}

// A double from its sign, its 11-bit biased exponent and its 52-bit fraction.
double double_of(bool negative, std::uint64_t biased_exponent, std::uint64_t fraction) {
    return std::bit_cast<double>((negative ? std::uint64_t{1} << 63 : 0) | biased_exponent << 52 | fraction);
}

// The Real6 exponent byte e is the double's biased exponent e + 894.
constexpr std::uint64_t exponent_offset = 894;

struct ToDoubleCase {
    const char* bytes;
    double value;
    const char* why;
};

constexpr ToDoubleCase to_double_cases[] = {
    {"81 00 00 00 00 00", 1.0, "one"},
    {"81 00 00 00 00 80", -1.0, "the sign bit"},
    {"82 00 00 00 00 40", 3.0, "a fraction bit"},
    {"80 00 00 00 00 00", 0.5, "below one"},
    {"81 01 00 00 00 00", 1.0 + 0x1p-39, "the last fraction bit"},
    {"FF FF FF FF FF 7F", 0x1.fffffffffep+126, "the largest value"},
    {"FF FF FF FF FF FF", -0x1.fffffffffep+126, "the most negative value"},
    {"01 00 00 00 00 00", 0x1p-128, "the smallest value"},
    {"00 00 00 00 00 00", 0.0, "zero"},
    {"00 12 34 56 78 9A", 0.0, "a zero with stray bytes and sign bit is +0.0"},
    {"00 00 00 00 00 80", 0.0, "a zero with a stray sign bit alone"},
};

TEST(RealToDouble, Table) {
    for (const ToDoubleCase& c : to_double_cases) {
        SCOPED_TRACE(c.why);
        const double value = real_to_double(from_hex(c.bytes));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

constexpr double infinity = std::numeric_limits<double>::infinity();

struct FromDoubleCase {
    double value;
    const char* outcome;  // six bytes, "overflow" or "not finite"
    const char* why;
};

constexpr FromDoubleCase from_double_cases[] = {
    {1.0, "81 00 00 00 00 00", "one"},
    {-3.0, "82 00 00 00 00 C0", "a negative value"},
    {1.0 + 0x1p-40, "81 01 00 00 00 00", "a tie goes away from zero"},
    {-(1.0 + 0x1p-40), "81 01 00 00 00 80", "a negative tie goes away from zero"},
    {1.0 + 0x1p-40 - 0x1p-52, "81 00 00 00 00 00", "just below a tie goes down"},
    {1.0 + 0x1p-39 + 0x1p-40, "81 02 00 00 00 00", "a tie above an odd last bit goes up too"},
    {0x1.ffffffffffp+0, "82 00 00 00 00 00", "rounding carries into the exponent"},
    {0.0, "00 00 00 00 00 00", "zero"},
    {-0.0, "00 00 00 00 00 00", "negative zero is zero, all bytes 0"},
    {0x1p-128, "01 00 00 00 00 00", "the smallest value"},
    {0x1.ffffffffffp-129, "01 00 00 00 00 00", "rounds up to the smallest value"},
    {0x1.fffffffffefffp-129, "00 00 00 00 00 00", "rounds to a value below the smallest: zero"},
    {-0x1p-129, "00 00 00 00 00 00", "half the smallest value is zero, without its sign"},
    {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00", "a subnormal double"},
    {0x1.fffffffffep+126, "FF FF FF FF FF 7F", "the largest value"},
    {0x1.fffffffffefffp+126, "FF FF FF FF FF 7F", "just below the tie with 2^127"},
    {0x1.ffffffffffp+126, "overflow", "the tie between the largest value and 2^127"},
    {-0x1p127, "overflow", "-2^127"},
    {std::numeric_limits<double>::max(), "overflow", "the largest double"},
    {infinity, "not finite", "infinity"},
    {-infinity, "not finite", "minus infinity"},
    {std::numeric_limits<double>::quiet_NaN(), "not finite", "a NaN"},
};

TEST(RealFromDouble, Table) {
    for (const FromDoubleCase& c : from_double_cases) {
        SCOPED_TRACE(c.why);
        const RealFromDouble result = real_from_double(c.value);
        EXPECT_EQ(outcome_of(result), c.outcome);
        if (result.status != DoubleStatus::converted) {
            EXPECT_EQ(to_hex(result.value), to_hex(real_zero));
        }
    }
}

// The model agrees with the table, so that a fault shared by the model and
// the conversion does not pass unseen.
TEST(RealFromDouble, ModelAgreesWithTheTable) {
    for (const FromDoubleCase& c : from_double_cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(expected_from_double(c.value), c.outcome);
    }
}

// Fractions of 39 bits where carries start, and the 13 bits a double has
// beyond them where the rounding turns: zero, one, just below, at and just
// above half of the last kept place, and all ones.
constexpr std::uint64_t kept_fractions[] = {0,
                                            1,
                                            std::uint64_t{1} << 38,
                                            (std::uint64_t{1} << 38) + 1,
                                            (std::uint64_t{1} << 39) - 2,
                                            (std::uint64_t{1} << 39) - 1};
constexpr std::uint64_t dropped_bits[] = {0, 1, 0xFFF, 0x1000, 0x1001, 0x1FFF};

// Every exponent byte, both signs, the edge fractions: exact in one
// direction, the same value back in the other.
TEST(RealToDouble, IsExactForEveryExponentByte) {
    for (std::uint32_t exponent = 0; exponent <= 255; ++exponent) {
        for (const bool negative : {false, true}) {
            for (const std::uint64_t fraction : kept_fractions) {
                const Real6 x = make_real(negative, exponent, fraction);
                SCOPED_TRACE(to_hex(x));
                const double value = real_to_double(x);
                EXPECT_EQ(mpq_class(value), exact_value(x));
                EXPECT_FALSE(std::signbit(value) && exponent == 0);
                if (exponent != 0) {
                    EXPECT_EQ(outcome_of(real_from_double(value)), to_hex(x));
                }
            }
        }
    }
}

// Doubles of every exponent from three binades below the smallest Real6 to
// three above the largest, with fractions around each rounding point.
TEST(RealFromDouble, AgreesWithTheModelAroundEveryExponent) {
    int overflows = 0;
    int underflows = 0;
    for (std::uint64_t exponent = exponent_offset - 2; exponent <= exponent_offset + 258; ++exponent) {
        for (const bool negative : {false, true}) {
            for (const std::uint64_t kept : kept_fractions) {
                for (const std::uint64_t dropped : dropped_bits) {
                    const double value = double_of(negative, exponent, kept << 13 | dropped);
                    SCOPED_TRACE(value);
                    const std::string expected = expected_from_double(value);
                    ASSERT_EQ(outcome_of(real_from_double(value)), expected);
                    if (expected == "overflow") ++overflows;
                    if (expected == to_hex(real_zero)) ++underflows;
                }
            }
        }
    }
    EXPECT_GT(overflows, 0);
    EXPECT_GT(underflows, 0);
}

// Random bits of both types: any six bytes, zeros with stray bytes
// included; any double, infinities and NaNs included; and doubles of the
// Real6 range with random fractions.
TEST(RealDoubleConversions, AgreeWithTheModelOnRandomBits) {
    std::mt19937_64 random(18);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        Real6 x{};
        for (std::size_t k = 0; k < sizeof x.bytes; ++k) x.bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
        if (i % 16 == 0) x.bytes[0] = 0;
        SCOPED_TRACE(to_hex(x));
        const double value = real_to_double(x);
        ASSERT_EQ(mpq_class(value), exact_value(x));
        ASSERT_FALSE(std::signbit(value) && real_is_zero(x));

        const double any = std::bit_cast<double>(random());
        ASSERT_EQ(outcome_of(real_from_double(any)), expected_from_double(any)) << any;

        const double in_range = double_of((random() & 1) != 0, exponent_offset + random() % 258, random() >> 12);
        ASSERT_EQ(outcome_of(real_from_double(in_range)), expected_from_double(in_range)) << in_range;
    }
}

// Every canonical value comes back as itself. Per exponent byte and sign,
// the top 14 fraction bits take every pattern, with the low 25 bits varied.
TEST(RealDoubleConversions, RoundTripCanonicalValues) {
    for (std::uint32_t exponent = 1; exponent <= 255; ++exponent) {
        for (const bool negative : {false, true}) {
            for (std::uint64_t top = 0; top < 0x4000; ++top) {
                const std::uint64_t low = (top * 0x5DEECE66Du + exponent) & 0x1FFFFFF;
                const Real6 x = make_real(negative, exponent, top << 25 | low);
                const RealFromDouble back = real_from_double(real_to_double(x));
                if (back.status != DoubleStatus::converted ||
                    std::memcmp(back.value.bytes, x.bytes, sizeof x.bytes) != 0) {
                    FAIL() << to_hex(x) << " came back as " << outcome_of(back);
                }
            }
        }
    }
}

}  // namespace
