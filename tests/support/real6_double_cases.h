// The defining cases of the conversions between Real6 and double, as
// tables of bytes and values with the reason for each, shared by the test
// of the conversions of one value (against the exact model) and the test
// of the array forms (against the conversions of one value).
#pragma once

#include <cstdint>
#include <limits>

// The Real6 exponent byte e is the double's biased exponent e + 894.
inline constexpr std::uint64_t exponent_offset = 894;

struct ToDoubleCase {
    const char* bytes;
    double value;
    const char* why;
};

inline constexpr ToDoubleCase to_double_cases[] = {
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

inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct FromDoubleCase {
    double value;
    const char* outcome;  // six bytes, "overflow" or "not finite"
    const char* why;
};

inline constexpr FromDoubleCase from_double_cases[] = {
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
