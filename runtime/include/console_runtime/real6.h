// Real6, the six-byte binary real, and its arithmetic: the record, its
// working form, the four operations in a status form and a checking form,
// comparison and the conversion from an integer. Every result is defined
// bit for bit and computed on integers alone, inline; the steps are in
// detail/, which is the run time's own.
//
// Installed programs may build as C++17, so nothing here needs C++20.
#pragma once

#include <cstdint>

#include <console_runtime/call_site.h>
#include <console_runtime/detail/real6_operations.h>
#include <console_runtime/detail/real6_word.h>

namespace console_runtime {

// ---- The record ----

// Real6: byte 0 is the exponent (0 means zero), bytes 1 to 5 hold the
// 39-bit fraction from least to most significant bit, and bit 7 of byte 5
// is the sign. The value of a nonzero Real6 is
// (-1)^s * (2^39 + f) * 2^(e - 168). Six bytes in memory order and nothing
// else, so that a value read from a data file is used as it stands. A
// Real6 has no arithmetic operators: every rounding step is a named call.
struct Real6 {
    std::uint8_t bytes[6];
};

static_assert(sizeof(Real6) == 6);
static_assert(alignof(Real6) == 1);

constexpr Real6 real_zero{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_one{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_two{{0x82, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr Real6 real_three{{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}};
constexpr Real6 real_ten{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}};

constexpr bool real_is_zero(Real6 x) { return x.bytes[0] == 0; }
constexpr bool real_is_negative(Real6 x) { return (x.bytes[5] & 0x80) != 0; }

// ---- The working form ----

// A Real6 in a register: its 48-bit word in one 64-bit integer, byte i in
// bits 8i to 8i+7 on every host, bits 48 to 63 clear. A value is loaded
// from its six bytes once, stays in a register through a chain of
// operations, and is stored back where a variable is written; load and
// store are the only byte moves. Built only by real_load and the
// operations below.
struct RealValue {
    std::uint64_t word;
};

[[gnu::always_inline]] constexpr RealValue real_load(Real6 x) { return {detail::word_of_bytes(x.bytes)}; }

[[gnu::always_inline]] constexpr Real6 real_store(RealValue x) {
    Real6 stored{};
    detail::store_word(x.word, stored.bytes);
    return stored;
}

constexpr bool real_value_is_zero(RealValue x) { return detail::exponent_of(x.word) == 0; }

// -x: a zero's sign bit flips with the rest, as the six-byte form's does.
[[gnu::always_inline]] constexpr RealValue real_value_negated(RealValue x) { return {x.word ^ detail::sign_bit}; }

// ---- The operations ----

// The status forms answer with the value and whether it overflowed (when
// it did, the value is meaningless); they never end the run. The spare
// byte of the six-byte form's answer, always 0, makes the record eight
// bytes, which GCC keeps in one register; seven bytes it stores one by one
// and reloads as a word, a store-forwarding stall.
struct RealResult {
    Real6 value;
    bool overflow;
    std::uint8_t spare = 0;
};

static_assert(sizeof(RealResult) == 8);

struct RealValueResult {
    RealValue value;
    bool overflow;
};

[[gnu::always_inline]] constexpr RealResult real_result_of(RealValueResult result) {
    return {real_store(result.value), result.overflow};
}

// The checking forms end the run on a failure (overflow: error 205; a zero
// divisor: error 200), located at the caller's statement. They are inline;
// only their failure paths are out of line. Each failure path redoes the
// operation and ends the run, located at the return point of the call into
// it, which lies in the statement of the caller's that failed. Each can
// return, so that no compiler takes the call for one that never does and
// lets its return point run past the statement.
RealValue real_add_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE);
RealValue real_mul_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE);
RealValue real_div_failed(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE);

// a + b.
[[gnu::always_inline]] constexpr RealValueResult real_add_status(RealValue a, RealValue b) {
    const detail::Outcome outcome = detail::sum_outcome(a.word, b.word);
    return {{outcome & detail::word_field}, detail::overflowed(outcome)};
}

[[gnu::always_inline]] inline RealValue real_add(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE) {
    const detail::Outcome sum = detail::sum_outcome(a.word, b.word);
    if (detail::rarely(detail::overflowed(sum))) return real_add_failed(a, b CONSOLE_RUNTIME_CALL_SITE_PASSED);
    return {sum};
}

// a - b.
[[gnu::always_inline]] constexpr RealValueResult real_sub_status(RealValue a, RealValue b) {
    return real_add_status(a, real_value_negated(b));
}

[[gnu::always_inline]] inline RealValue real_sub(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE) {
    return real_add(a, real_value_negated(b) CONSOLE_RUNTIME_CALL_SITE_PASSED);
}

// a * b.
[[gnu::always_inline]] constexpr RealValueResult real_mul_status(RealValue a, RealValue b) {
    const detail::Outcome outcome = detail::product_outcome(a.word, b.word);
    return {{outcome & detail::word_field}, detail::overflowed(outcome)};
}

[[gnu::always_inline]] inline RealValue real_mul(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE) {
    const detail::Outcome product = detail::product_outcome(a.word, b.word);
    if (detail::rarely(detail::overflowed(product))) return real_mul_failed(a, b CONSOLE_RUNTIME_CALL_SITE_PASSED);
    return {product};
}

// a / b. The status form must not be given a zero b; the checking form
// tests the divisor first, so that 0 / 0 is a division by zero.
[[gnu::always_inline]] inline RealValueResult real_div_status(RealValue a, RealValue b) {
    const detail::Outcome outcome = detail::quotient_outcome(a.word, b.word);
    return {{outcome & detail::word_field}, detail::overflowed(outcome)};
}

[[gnu::always_inline]] inline RealValue real_div(RealValue a, RealValue b CONSOLE_RUNTIME_CALL_SITE) {
    if (detail::rarely(real_value_is_zero(b))) return real_div_failed(a, b CONSOLE_RUNTIME_CALL_SITE_PASSED);
    const detail::Outcome quotient = detail::quotient_outcome(a.word, b.word);
    if (detail::rarely(detail::overflowed(quotient))) return real_div_failed(a, b CONSOLE_RUNTIME_CALL_SITE_PASSED);
    return {quotient};
}

// The same on the six-byte form. Each loads its operands and stores its
// result: for one operation on values read from memory. A chain of
// operations is faster on RealValue.

[[gnu::always_inline]] inline RealResult real_add_status(Real6 a, Real6 b) {
    return real_result_of(real_add_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline Real6 real_add(Real6 a, Real6 b CONSOLE_RUNTIME_CALL_SITE) {
    return real_store(real_add(real_load(a), real_load(b) CONSOLE_RUNTIME_CALL_SITE_PASSED));
}

[[gnu::always_inline]] inline RealResult real_sub_status(Real6 a, Real6 b) {
    return real_result_of(real_sub_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline Real6 real_sub(Real6 a, Real6 b CONSOLE_RUNTIME_CALL_SITE) {
    return real_store(real_sub(real_load(a), real_load(b) CONSOLE_RUNTIME_CALL_SITE_PASSED));
}

[[gnu::always_inline]] inline RealResult real_mul_status(Real6 a, Real6 b) {
    return real_result_of(real_mul_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline Real6 real_mul(Real6 a, Real6 b CONSOLE_RUNTIME_CALL_SITE) {
    return real_store(real_mul(real_load(a), real_load(b) CONSOLE_RUNTIME_CALL_SITE_PASSED));
}

// b must not be zero.
[[gnu::always_inline]] inline RealResult real_div_status(Real6 a, Real6 b) {
    return real_result_of(real_div_status(real_load(a), real_load(b)));
}

[[gnu::always_inline]] inline Real6 real_div(Real6 a, Real6 b CONSOLE_RUNTIME_CALL_SITE) {
    return real_store(real_div(real_load(a), real_load(b) CONSOLE_RUNTIME_CALL_SITE_PASSED));
}

// ---- Order ----

enum class RealOrder : std::int8_t { less = -1, equal = 0, greater = 1 };

// Without a branch on the order, which is as hard to guess as the values.
[[gnu::always_inline]] constexpr RealOrder real_compare(RealValue a, RealValue b) {
    return static_cast<RealOrder>(detail::order_of(a.word, b.word));
}

[[gnu::always_inline]] inline RealOrder real_compare(Real6 a, Real6 b) {
    return real_compare(real_load(a), real_load(b));
}

// ---- From an integer ----

// The exact Real6 of n; every 32-bit integer fits in 40 bits.
Real6 real_from_integer(std::int32_t n);

}  // namespace console_runtime
