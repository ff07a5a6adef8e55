// Internal to the run time, used by its inline operations; not part of its interface.
//
// The Real6 operations on the word (real6_word.h), which the status and
// checking forms of real6.h wrap. Every operation works on the word's
// fields with integers alone, inline. The signs and which operand of a sum
// is the larger, as hard to guess as the values, are taken through masks;
// zeros, wide gaps, cancellation, underflow and overflow are branches,
// which measured faster than masks over operand mixes that reach each of
// them:
//
//   - A sum aligns the significand of the operand with the smaller
//     exponent in a 48-bit window (8 guard bits), dropping the bits shifted
//     out, adds or subtracts, normalises with one shift and rounds at the
//     guard bits. A gap of 41 or more leaves the larger operand as it
//     stands; a zero operand leaves the other one as it stands, stray
//     bytes and all.
//   - A product or quotient forms its leading bits in a window, the top
//     one at bit 47 or 46, and rounds them to 40, ties away from zero.
//   - Comparison orders the words as sign-magnitude integers, without a
//     branch.
//
// The sum and the product are constant expressions too, so that the tables
// of decimal scaling are built by the very steps that run.
#pragma once

#include <cstdint>

#include <console_runtime/detail/real6_word.h>
#include <console_runtime/detail/significand_arithmetic.h>

namespace console_runtime::detail {

// A condition that the fast path expects to be false.
[[gnu::always_inline]] constexpr bool rarely(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 0) != 0;
}

// All ones when the condition holds, else zero.
[[gnu::always_inline]] constexpr std::uint64_t mask_of(bool condition) {
    return 0 - static_cast<std::uint64_t>(condition);
}

constexpr std::uint64_t half_last_place = 128;  // of the 8 guard bits

// Beyond this exponent difference the smaller operand cannot reach the
// rounding of the larger one, and the larger is the result as it stands.
constexpr std::uint32_t shortcut_shift = 41;

// The exponent of a product before normalising is e(a) + e(b) - 129, that
// of a quotient e(a) - e(b) + 128.
constexpr std::int32_t exponent_bias_product = exponent_bias + 1;
constexpr std::int32_t exponent_bias_quotient = exponent_bias;

// `rounded` holds a result's window, the top one at bit 47 (the
// significand in bits 47 to 8, the rest below), with half a last place
// added; `exponent` the result's exponent for that window. A carry out of
// 48 bits leaves 2^48 plus less than 128: fraction bits of 0 and the top
// one gone, which is the window 2^47 one exponent up, so the carry raises
// the exponent and needs no shift.
[[gnu::always_inline]] constexpr Outcome carried_outcome(std::uint64_t sign, Exponent exponent, std::uint64_t rounded) {
    return limited_outcome(sign, exponent + static_cast<Exponent>(rounded >> word_bits), rounded, 0);
}

// Rounds a window to 40 bits at the guard bits, halfway away from zero.
[[gnu::always_inline]] constexpr Outcome rounded_window(std::uint64_t sign, Exponent exponent, std::uint64_t window) {
    return carried_outcome(sign, exponent, window + half_last_place);
}

[[gnu::always_inline]] constexpr Outcome sum_outcome(std::uint64_t a, std::uint64_t b) {
    // A zero operand leaves the other one as it stands, bytes and all.
    if (exponent_of(b) == 0) return a;
    if (exponent_of(a) == 0) return b;

    // Equal exponent bytes may go either way round. The operands swap
    // through a mask: which operand is the larger is as hard to predict as
    // its sign.
    const std::uint64_t swap = mask_of(exponent_of(a) < exponent_of(b));
    const std::uint64_t larger = a ^ ((a ^ b) & swap);
    const std::uint64_t smaller = b ^ ((a ^ b) & swap);
    const std::uint32_t shift = exponent_of(larger) - exponent_of(smaller);
    if (shift >= shortcut_shift) return larger;

    // Align the smaller operand. Bits shifted out are dropped, not kept as
    // a sticky bit: that is what fixes the last bit of a difference.
    const std::uint64_t high_window = window_of(larger);
    const std::uint64_t low_window = window_of(smaller) >> shift;

    // Sum and difference take one path, without a branch on the signs:
    // unlike signs add the two's complement. Only equal exponents can
    // leave the smaller operand's window the larger; then the difference
    // comes out negative, is negated back, and takes the smaller operand's
    // sign, the opposite of the larger's.
    const std::uint64_t negate = 0 - (((a ^ b) & sign_bit) >> 47);
    std::uint64_t window = high_window + ((low_window ^ negate) - negate);
    const std::uint64_t negative = 0 - (window >> 63);
    window = (window ^ negative) - negative;
    const std::uint64_t sign = (larger ^ negative) & sign_bit;
    if (window == 0) return 0;  // cancelled

    // Normalise with one left shift: moved up by 15 bits, a sum's carry out
    // of the window is at bit 63, so the leading 1 is brought there and the
    // window read back from bits 16 to 63. A carry drops the window's last
    // bit; a difference brings in zeros.
    const std::uint64_t placed = window << 15;
    const int lead = __builtin_clzll(placed);
    window = (placed << lead) >> 16;
    const Exponent exponent = static_cast<Exponent>(exponent_of(larger)) + 1 - lead;

    // Normalising may take the exponent to 0 or below: zero. Rounding may
    // take it to 256: overflow.
    return rounded_window(sign, exponent, window);
}

// `leading` holds the leading bits of a product or quotient with its top
// one at bit 47 or 46, every bit down to the first below the 40 kept exact
// (a quotient truncated, a product cut); `exponent` is the result's
// exponent when the top one is bit 46. Both ways of placing the window are
// rounded at once, and one select takes the rounded window: the select is
// then the only step between the leading bits and the carry.
[[gnu::always_inline]] constexpr Outcome rounded_leading(std::uint64_t sign, Exponent exponent, std::uint64_t leading) {
    const std::uint64_t wide = leading >> (word_bits - 1);
    const std::uint64_t rounded_wide = leading + half_last_place;
    const std::uint64_t rounded_narrow = (leading << 1) + half_last_place;
    const std::uint64_t rounded = wide != 0 ? rounded_wide : rounded_narrow;
    return carried_outcome(sign, exponent + static_cast<Exponent>(wide), rounded);
}

[[gnu::always_inline]] constexpr Outcome product_outcome(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return 0;
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const Exponent exponent = static_cast<Exponent>(exponent_of(a) + exponent_of(b)) - exponent_bias_product;
    return rounded_leading(sign, exponent, product_window(window_of(a), window_of(b)));
}

// b nonzero.
[[gnu::always_inline]] inline Outcome quotient_outcome(std::uint64_t a, std::uint64_t b) {
    if (exponent_of(a) == 0) return 0;
    const std::uint64_t sign = (a ^ b) & sign_bit;
    const Exponent exponent =
        static_cast<std::int32_t>(exponent_of(a)) - static_cast<std::int32_t>(exponent_of(b)) + exponent_bias_quotient;
    return rounded_leading(sign, exponent, quotient_window(a, b));
}

// Comparison. Turned right by 8 places, a word (bits 48 to 63 clear) has
// its exponent on top, bits 40 to 55 clear, its sign at bit 39 and its
// fraction below: for values of one sign, an unsigned key in the order of
// their magnitudes.
// A negative value's key is complemented, which reverses that order, and
// takes the sign as a 65th bit (all ones, below every positive key's 0).
// Two such 65-bit keys compare as one unsigned comparison of the low words
// and a borrow into the high ones. Equal low words have equal signs (a
// complemented key has bits 40 to 55 set, a plain one clear), so they
// alone decide equality. A zero of any bytes falls between the negative
// and the positive values as it is (its turned word is below 2^40); only
// two zeros need a mask, to be equal whatever their bytes.
[[gnu::always_inline]] constexpr std::uint64_t order_key(std::uint64_t word) {
    return ((word >> 8) | (word << 56)) ^ (0 - (word >> 47));
}

// -1, 0 or 1 as a is below, equal to or above b.
[[gnu::always_inline]] constexpr std::int8_t order_of(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t key_a = order_key(a);
    const std::uint64_t key_b = order_key(b);
    // The high words are 0 or -1: their difference less the borrow is
    // negative exactly when a is below b.
    const std::int64_t high = static_cast<std::int64_t>(b >> 47) - static_cast<std::int64_t>(a >> 47) -
                              static_cast<std::int64_t>(key_a < key_b);
    const auto below = static_cast<std::int8_t>(high >> 63);
    const auto differ = static_cast<std::int8_t>(key_a != key_b);
    const auto not_both_zero = static_cast<std::int8_t>(-static_cast<int>(((a | b) & exponent_field) != 0));
    return static_cast<std::int8_t>((below | differ) & not_both_zero);
}

}  // namespace console_runtime::detail
