// Real6 to double and back: the table of the defining cases
// (support/real6_double_cases.h), then both directions against the exact
// model of support/real6_reference over every exponent byte with the
// fractions where rounding turns, and over random bit patterns of both
// types. The array forms have their test of their own
// (real6_double_arrays_test.cpp), which needs no model.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include "real6_double_cases.h"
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

TEST(RealToDouble, Table) {
    for (const ToDoubleCase& c : to_double_cases) {
        SCOPED_TRACE(c.why);
        const double value = real_to_double(from_hex(c.bytes));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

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
