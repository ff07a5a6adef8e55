// Real6 arithmetic by its rules, step for step, on plain integers: the
// fields taken out byte by byte, a sum in a 48-bit window normalised one
// place at a time, the whole 80-bit product in a wide integer of its own,
// the quotient by long division one bit at a time. Nothing here is taken
// from the run time's working form (real6.h and detail/), which reaches the same
// bits by other means (masks in place of branches, one shift to normalise,
// the product's leading bits alone, the quotient in two steps), so a test
// that compares the two on tens of millions of pairs finds a fault in
// either; it runs at a speed the exact model on GMP integers
// (real6_reference.h), the independent reference, cannot reach.
#pragma once

#include <cstdint>

#include <console_runtime/real6.h>

namespace integer_real6 {

using console_runtime::Real6;
using console_runtime::RealOrder;
using console_runtime::RealResult;

// ---- Fields ----

struct Fields {
    bool negative;
    std::int32_t exponent;      // 0 for zero
    std::uint64_t significand;  // 2^39 plus the 39-bit fraction; 0 for zero
};

inline Fields fields_of(Real6 x) {
    Fields fields{};
    fields.negative = (x.bytes[5] & 0x80) != 0;
    fields.exponent = x.bytes[0];
    if (fields.exponent == 0) return fields;
    std::uint64_t fraction = x.bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i) fraction = fraction << 8 | x.bytes[i];
    fields.significand = (std::uint64_t{1} << 39) + fraction;
    return fields;
}

// The 40-bit significand of a nonzero value.
inline std::uint64_t significand(Real6 x) { return fields_of(x).significand; }

inline RealResult zero_result() { return {Real6{}, false}; }
inline RealResult overflow_result() { return {Real6{}, true}; }

// A result with an exponent from 1 to 255 and a 40-bit significand.
inline RealResult value_result(bool negative, std::int32_t exponent, std::uint64_t significand) {
    Real6 x{};
    x.bytes[0] = static_cast<std::uint8_t>(exponent);
    const std::uint64_t fraction = significand - (std::uint64_t{1} << 39);
    for (int i = 1; i <= 5; ++i) x.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
    if (negative) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] | 0x80);
    return {x, false};
}

// A product or quotient from its top 40 bits and the bit below them: 1
// rounds the magnitude up, and a carry out of 40 bits gives 2^39 and one
// more in the exponent. After the rounding an exponent below 1 underflows
// to zero and one from 256 on overflows.
inline RealResult round_and_finish(bool negative, std::int32_t exponent, std::uint64_t significand, bool round_up) {
    if (round_up) ++significand;  // a tie goes away from zero
    if (significand == std::uint64_t{1} << 40) {
        significand = std::uint64_t{1} << 39;
        ++exponent;
    }
    if (exponent <= 0) return zero_result();
    if (exponent >= 256) return overflow_result();
    return value_result(negative, exponent, significand);
}

// ---- Sum and difference ----

inline RealResult add(Real6 a, Real6 b) {
    const Fields fa = fields_of(a);
    const Fields fb = fields_of(b);
    // 1. A zero operand leaves the other as it is, bytes and all.
    if (fb.exponent == 0) return {a, false};
    if (fa.exponent == 0) return {b, false};

    // 2. p has the smaller exponent byte, q the other.
    const bool a_is_q = fa.exponent >= fb.exponent;
    const Fields q = a_is_q ? fa : fb;
    const Fields p = a_is_q ? fb : fa;
    const std::int32_t d = q.exponent - p.exponent;

    // 3. Too far apart for p to matter.
    if (d >= 41) return {a_is_q ? a : b, false};

    // 4. The windows, p's shifted right with the bits shifted out dropped.
    const std::uint64_t window_q = q.significand << 8;
    const std::uint64_t window_p = (p.significand << 8) >> d;
    std::int32_t exponent = q.exponent;
    std::uint64_t window = 0;
    bool negative = false;

    if (p.negative == q.negative) {
        // 5. A sum; a 49th bit is shifted out again.
        window = window_p + window_q;
        negative = q.negative;
        if (window >= std::uint64_t{1} << 48) {
            window /= 2;
            ++exponent;
        }
    } else {
        // 6. A difference, with the sign of the larger window.
        if (window_p > window_q) {
            window = window_p - window_q;
            negative = p.negative;
        } else {
            window = window_q - window_p;
            negative = q.negative;
        }
        if (window == 0) return zero_result();
        while ((window & std::uint64_t{1} << 47) == 0) {
            window *= 2;
            --exponent;
            if (exponent == 0) return zero_result();
        }
    }

    // 7. Rounding at the 8 guard bits.
    window += 128;
    if (window >= std::uint64_t{1} << 48) {
        window = std::uint64_t{1} << 47;
        ++exponent;
    }

    // 8.
    if (exponent >= 256) return overflow_result();
    return value_result(negative, exponent, window >> 8);
}

inline RealResult sub(Real6 a, Real6 b) {
    b.bytes[5] = static_cast<std::uint8_t>(b.bytes[5] ^ 0x80);
    return add(a, b);
}

// ---- Product ----

// An unsigned integer of 128 bits as two halves.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

// The whole product of two 64-bit integers, in 32-bit pieces.
inline Wide multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t piece = 0xFFFF'FFFF;
    const std::uint64_t low_low = (a & piece) * (b & piece);
    const std::uint64_t low_high = (a & piece) * (b >> 32);
    const std::uint64_t high_low = (a >> 32) * (b & piece);
    const std::uint64_t high_high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low_low >> 32) + (low_high & piece) + (high_low & piece);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & piece)};
}

inline bool bit_of(Wide x, int n) { return ((n >= 64 ? x.high >> (n - 64) : x.low >> n) & 1) != 0; }

// Bits `n` and up, n from 1 to 63.
inline std::uint64_t bits_from(Wide x, int n) { return (x.low >> n) | (x.high << (64 - n)); }

inline RealResult mul(Real6 a, Real6 b) {
    const Fields fa = fields_of(a);
    const Fields fb = fields_of(b);
    if (fa.exponent == 0 || fb.exponent == 0) return zero_result();
    const bool negative = fa.negative != fb.negative;

    // The exact product, 79 or 80 bits: its top 40 bits, and the one below
    // them to round with.
    const Wide product = multiply(fa.significand, fb.significand);
    std::int32_t exponent = fa.exponent + fb.exponent - 128;
    const int top = bit_of(product, 79) ? 79 : 78;
    if (top == 78) --exponent;
    const std::uint64_t significand = bits_from(product, top - 39) & ((std::uint64_t{1} << 40) - 1);
    return round_and_finish(negative, exponent, significand, bit_of(product, top - 40));
}

// ---- Quotient ----

// The status form is never asked to divide by zero; it gives an overflow
// here.
inline RealResult div(Real6 a, Real6 b) {
    const Fields fa = fields_of(a);
    const Fields fb = fields_of(b);
    if (fb.exponent == 0) return overflow_result();
    if (fa.exponent == 0) return zero_result();
    const bool negative = fa.negative != fb.negative;

    // floor(m(a) * 2^41 / m(b)), one bit of the 81-bit dividend at a time.
    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    for (int n = 80; n >= 0; --n) {
        const std::uint64_t bit = n >= 41 ? (fa.significand >> (n - 41)) & 1 : 0;
        remainder = remainder * 2 + bit;
        quotient *= 2;
        if (remainder >= fb.significand) {
            remainder -= fb.significand;
            ++quotient;
        }
    }

    // 42 bits when m(a) >= m(b), else 41: the top 40 and the one below.
    std::int32_t exponent = fa.exponent - fb.exponent + 129;
    int below = 1;
    if (fa.significand < fb.significand) {
        --exponent;
        below = 0;
    }
    return round_and_finish(negative, exponent, quotient >> (below + 1), ((quotient >> below) & 1) != 0);
}

// ---- Order ----

// A value whose exponent byte is 0 is zero, whatever its other bytes: it
// has no sign.
inline RealOrder compare(Real6 a, Real6 b) {
    const Fields fa = fields_of(a);
    const Fields fb = fields_of(b);
    const bool a_negative = fa.negative && fa.exponent != 0;
    const bool b_negative = fb.negative && fb.exponent != 0;
    if (a_negative != b_negative) return a_negative ? RealOrder::less : RealOrder::greater;

    // The magnitudes: the exponent byte first, then the fraction.
    RealOrder magnitude = RealOrder::equal;
    if (fa.exponent != fb.exponent) {
        magnitude = fa.exponent > fb.exponent ? RealOrder::greater : RealOrder::less;
    } else if (fa.significand != fb.significand) {
        magnitude = fa.significand > fb.significand ? RealOrder::greater : RealOrder::less;
    }
    if (!a_negative || magnitude == RealOrder::equal) return magnitude;
    return magnitude == RealOrder::greater ? RealOrder::less : RealOrder::greater;
}

}  // namespace integer_real6
