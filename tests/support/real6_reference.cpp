/*
 * Computes Real6 results as exact GMP rationals and draws random operands for tests to try them
 * on. The product and quotient models decode both operands with exact_value, combine them without
 * error and round once in round_to_real6. Addition follows that path for like signs, but for
 * unlike signs it first cuts low bits off the smaller operand, and subtraction is addition with
 * b's sign inverted. The draws keep no state besides the caller's generator; draw_operands picks
 * among families of pairs aimed at ties, cancellation and the exponent limits.
 */
#include "real6_reference.h"

#include <array>

using namespace console_runtime;

namespace {

mpz_class power_of_two(unsigned long exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 2, exponent);
    return power;
}

// 2^exponent for any sign of the exponent.
mpq_class exact_power_of_two(long exponent) {
    if (exponent >= 0) return mpq_class(power_of_two(static_cast<unsigned long>(exponent)));
    // 1/2^n is already in lowest terms, as GMP's rational arithmetic requires, so no canonicalize
    // call is needed.
    return mpq_class(mpz_class(1), power_of_two(static_cast<unsigned long>(-exponent)));
}

bool sign_bit(Real6 x) { return (x.bytes[5] & 0x80) != 0; }

// `n` must be nonnegative and below 2^64, since mpz_export writes as many words as the number
// needs. For 0 it writes none, and the initial value stands.
std::uint64_t to_uint64(const mpz_class& n) {
    std::uint64_t value = 0;
    mpz_export(&value, nullptr, 1, sizeof value, 0, 0, n.get_mpz_t());
    return value;
}

long bit_length(const mpz_class& n) { return static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2)); }

// An exact result without flags; the three flags are overflow, tie and underflow, in the order
// round_to_real6 fills them.
ReferenceResult value_result(Real6 x) { return {x, false, false, false}; }

Real6 with_sign_inverted(Real6 x) {
    x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80);
    return x;
}

}  // namespace

// Sets the implied leading 1 without looking at the exponent byte, so the result has a meaning
// only for a nonzero value.
std::uint64_t significand_of(Real6 x) { return (std::uint64_t{1} << 39) | fraction_of(x); }

// Imports the word whole because unsigned long can be 32 bits wide, too narrow for a 40-bit
// significand.
mpz_class to_mpz(std::uint64_t n) {
    mpz_class value;
    mpz_import(value.get_mpz_t(), 1, 1, sizeof n, 0, 0, &n);
    return value;
}

mpq_class exact_value(Real6 x) {
    // Exponent byte 0 means zero whatever the sign and fraction bytes hold.
    if (exponent_byte(x) == 0) return 0;
    // 168 is the exponent bias 129 plus the 39 fraction places: byte 0x81 with fraction 0 gives
    // 2^39 * 2^(129 - 168) = 1.
    mpq_class value =
        mpq_class(to_mpz(significand_of(x))) * exact_power_of_two(static_cast<long>(exponent_byte(x)) - 168);
    return sign_bit(x) ? mpq_class(-value) : value;
}

// Rounds to 40 significant bits, ties away from zero, and only then checks the exponent range. A
// value just below 2^-128 can therefore still round up to the smallest Real6.
ReferenceResult round_to_real6(const mpq_class& exact) {
    if (sgn(exact) == 0) return value_result(real_zero);
    const bool negative = sgn(exact) < 0;
    const mpq_class magnitude = abs(exact);
    const mpz_class& numerator = magnitude.get_num();
    const mpz_class& denominator = magnitude.get_den();

    // power = floor(log2 magnitude).
    long power = bit_length(numerator) - bit_length(denominator);
    // The difference of the bit lengths is either right or one too high: 1/3 gives 1 - 2 = -1, but
    // 1/3 is less than 1/2, so the power becomes -2.
    if (magnitude < exact_power_of_two(power)) --power;

    // Scaled to [2^39, 2^40), plus one half, cut to an integer.
    const mpq_class scaled = magnitude * exact_power_of_two(39 - power) + mpq_class(1, 2);
    // The half is already added and both parts are positive, so the truncating division rounds to
    // nearest, with halves going up in magnitude.
    mpz_class significand = scaled.get_num() / scaled.get_den();
    // Adding one half leaves an integer only when the scaled value ended in exactly one half. For
    // 1 + 2^-40 it is 2^39 + 1/2 before and 2^39 + 1 after, a tie; for 1 the sum keeps the
    // denominator 2.
    const bool tie = scaled.get_den() == 1;
    // Rounding can carry out of 40 bits: 2 - 2^-40 scales to 2^40 - 1/2 and comes out as 2^40,
    // which is 2^39 at the next power.
    if (significand == power_of_two(40)) {
        significand = power_of_two(39);
        ++power;
    }

    const long exponent = power + 129;
    if (exponent <= 0) return {real_zero, false, tie, true};
    if (exponent >= 256) return {real_zero, true, tie, false};
    // The mask takes off the implied leading 1, which is not stored.
    const std::uint64_t fraction = to_uint64(significand) & real6_fraction_mask;
    return {make_real(negative, static_cast<std::uint32_t>(exponent), fraction), false, tie, false};
}

// Checks for underflow before rounding, so a nonzero magnitude just below 2^-128 becomes zero here
// where round_to_real6 might carry it up. An exact zero is passed on and gets no underflow flag.
ReferenceResult round_difference(const mpq_class& exact) {
    if (sgn(exact) != 0 && abs(exact) < exact_power_of_two(-128)) return {real_zero, false, false, true};
    return round_to_real6(exact);
}

ReferenceResult reference_add(Real6 a, Real6 b) {
    // The other operand comes back byte for byte; when both are zero, that is `a`, stray bytes
    // included.
    if (exponent_byte(b) == 0) return value_result(a);
    if (exponent_byte(a) == 0) return value_result(b);
    if (sign_bit(a) == sign_bit(b)) return round_to_real6(exact_value(a) + exact_value(b));

    const bool a_is_larger = exponent_byte(a) >= exponent_byte(b);
    const Real6 larger = a_is_larger ? a : b;
    const Real6 smaller = a_is_larger ? b : a;
    const long gap = static_cast<long>(exponent_byte(larger)) - static_cast<long>(exponent_byte(smaller));
    // This is a rule of the format's addition, not a shortcut to the exact rounding: 1 minus a
    // value just under 2^-40 (exponent bytes 129 and 88) stays 1, though the nearest Real6 is 1 -
    // 2^-40.
    if (gap >= 41) return value_result(larger);

    // The smaller operand, cut toward zero to a multiple of `unit`.
    const mpq_class unit = exact_power_of_two(static_cast<long>(exponent_byte(larger)) - 176);
    // `unit` lies 8 places below the last bit of the larger operand. With exponent bytes 129 and
    // 119 it is 2^-47, while the smaller operand's last bit is 2^-49, so its two lowest bits are
    // lost.
    const mpq_class units = abs(exact_value(smaller)) / unit;
    const mpq_class cut = mpq_class(mpz_class(units.get_num() / units.get_den())) * unit;
    // With equal exponent bytes `larger` may have the smaller magnitude; the signed sum still
    // comes out right.
    return round_difference(exact_value(larger) + (sign_bit(smaller) ? mpq_class(-cut) : cut));
}

ReferenceResult reference_sub(Real6 a, Real6 b) { return reference_add(a, with_sign_inverted(b)); }

ReferenceResult reference_mul(Real6 a, Real6 b) { return round_to_real6(exact_value(a) * exact_value(b)); }

// `b` must not be zero: GMP ends the program on a division by zero.
ReferenceResult reference_div(Real6 a, Real6 b) { return round_to_real6(exact_value(a) / exact_value(b)); }

// Compares values, not bytes, so zeros with different stray bytes are equal.
RealOrder reference_compare(Real6 a, Real6 b) {
    const int order = cmp(exact_value(a), exact_value(b));
    return order < 0 ? RealOrder::less : order > 0 ? RealOrder::greater : RealOrder::equal;
}

// The flags can be dropped: a 32-bit integer fits in 40 bits, so nothing is rounded.
Real6 reference_from_integer(std::int32_t n) { return round_to_real6(mpq_class(n)).value; }

// Tells whether the cut in reference_add would lose set bits, from exponents and significand
// alone; the signs are not looked at. Up to a gap of 8 the guard places hold everything; at a gap
// of 10 the lowest two bits must be 0.
bool difference_drops_bits(Real6 a, Real6 b) {
    const std::uint32_t gap = exponent_byte(a) >= exponent_byte(b) ? exponent_byte(a) - exponent_byte(b)
                                                                   : exponent_byte(b) - exponent_byte(a);
    if (gap >= 41) return true;
    if (gap <= 8) return false;
    const Real6 smaller = exponent_byte(a) >= exponent_byte(b) ? b : a;
    return (significand_of(smaller) & ((std::uint64_t{1} << (gap - 8)) - 1)) != 0;
}

// ---- Operand draws ----

namespace {

// A count of 0 is answered apart because shifting a 64-bit value by 64 is undefined; no random
// number is used up then.
std::uint64_t draw_bits(std::mt19937_64& random, unsigned count) { return count == 0 ? 0 : random() >> (64 - count); }

// Both ends are included. `low` must not exceed `high`, and the full 32-bit range would make the
// divisor wrap to 0.
std::uint32_t draw_between(std::mt19937_64& random, std::uint32_t low, std::uint32_t high) {
    return low + static_cast<std::uint32_t>(random() % (high - low + 1));
}

bool draw_sign(std::mt19937_64& random) { return (random() & 1) != 0; }

// Fractions whose low bits, high bits or both are all zeros or all ones:
// that is where carries, ties and cancellations start.
std::uint64_t draw_fraction(std::mt19937_64& random) {
    switch (random() % 7) {
    case 0: return 0;
    case 1: return real6_fraction_mask;
    // Subtracts up to 11 random bits from all ones, so the upper 28 bits stay set.
    case 2: return real6_fraction_mask - draw_bits(random, static_cast<unsigned>(random() % 12));
    case 3: return draw_bits(random, static_cast<unsigned>(random() % 12));
    case 4: {
        const unsigned cleared = static_cast<unsigned>(random() % 40);
        return (draw_bits(random, 39) >> cleared) << cleared;
    }
    default: return draw_bits(random, 39);
    }
}

// Exponent byte 0 is left out since it would make a zero; draw_value mixes zeros in itself.
std::uint32_t draw_exponent(std::mt19937_64& random) {
    static constexpr std::array<std::uint32_t, 6> edges = {1, 2, 3, 253, 254, 255};
    if (random() % 8 == 0) return edges[static_cast<std::size_t>(random() % edges.size())];
    return draw_between(random, 1, 255);
}

Real6 draw_value(std::mt19937_64& random) {
    if (random() % 32 == 0) return real_zero;
    return make_real(draw_sign(random), draw_exponent(random), draw_fraction(random));
}

// A significand with exactly `zeros` trailing zero bits (0 to 39).
std::uint64_t fraction_with_trailing_zeros(std::mt19937_64& random, unsigned zeros) {
    if (zeros >= 39) return 0;  // the significand 2^39 alone
    // Clears the places below `zeros`, then sets the bit there; without that set bit a drawn 0
    // would lengthen the run of zeros.
    return ((draw_bits(random, 39) >> zeros) << zeros | std::uint64_t{1} << zeros) & real6_fraction_mask;
}

std::uint32_t clamp_exponent(long exponent) {
    return static_cast<std::uint32_t>(exponent < 1 ? 1 : exponent > 255 ? 255 : exponent);
}

OperandPair exponent_gap_pair(std::mt19937_64& random) {
    // Three draws in four fall around 41, where the smaller operand stops counting. Starting
    // `larger` at gap + 1 keeps the other exponent byte at 1 or more.
    const std::uint32_t gap = random() % 4 == 0 ? draw_between(random, 0, 45) : draw_between(random, 38, 42);
    const std::uint32_t larger = draw_between(random, gap + 1, 255);
    return {make_real(draw_sign(random), larger, draw_fraction(random)),
            make_real(draw_sign(random), larger - gap, draw_fraction(random))};
}

// Unlike signs and nearly equal magnitudes, so that many leading bits
// cancel; a third of them at the smallest exponents, where normalising
// the difference runs out of exponent.
OperandPair cancelling_pair(std::mt19937_64& random) {
    const bool negative = draw_sign(random);
    // Starts at 2 because the second form below uses exponent - 1, which must not become 0.
    const std::uint32_t exponent = random() % 3 == 0 ? draw_between(random, 2, 48) : draw_between(random, 2, 255);
    if (random() % 2 == 0) {
        const std::uint64_t fraction = draw_fraction(random);
        const unsigned redrawn = static_cast<unsigned>(random() % 40);
        // Only the lowest `redrawn` bits can differ, so the fraction bits above them cancel in the
        // sum.
        const std::uint64_t near = (fraction >> redrawn << redrawn) | draw_bits(random, redrawn);
        return {make_real(negative, exponent, fraction), make_real(!negative, exponent, near & real6_fraction_mask)};
    }
    // Exponents one apart: just above a power of two against just below it.
    return {make_real(negative, exponent, draw_bits(random, static_cast<unsigned>(random() % 40))),
            make_real(!negative, exponent - 1,
                      real6_fraction_mask - draw_bits(random, static_cast<unsigned>(random() % 40)))};
}

// b's significand ends where a tie sits for the gap between them: one or
// two places above or below it, too, for the carries and the near misses.
OperandPair tied_sum_pair(std::mt19937_64& random) {
    const std::uint32_t gap = draw_between(random, 1, 40);
    const std::uint32_t larger = draw_between(random, gap + 1, 255);
    // For a gap of 10, bit 9 of the smaller significand is worth half the last place of the
    // larger, so 9 trailing zeros make a tie; the draw spans 8 to 11. When the sum carries, the
    // tie moves up to 10.
    const long zeros = static_cast<long>(gap) - 2 + static_cast<long>(random() % 4);
    const unsigned trailing = static_cast<unsigned>(zeros < 0 ? 0 : zeros > 39 ? 39 : zeros);
    return {make_real(draw_sign(random), larger, draw_fraction(random)),
            make_real(draw_sign(random), larger - gap, fraction_with_trailing_zeros(random, trailing))};
}

// The product of significands with 38 or 39 trailing zeros between them
// ends in a 1 followed by zeros at the first place below the rounding.
OperandPair tied_product_pair(std::mt19937_64& random) {
    // A 79-bit product has 39 bits below the 40 that are kept and an 80-bit one has 40, so the tie
    // bit is bit 38 or bit 39.
    const unsigned total = 38 + static_cast<unsigned>(random() % 2);
    const unsigned zeros_a = static_cast<unsigned>(random() % (total + 1));
    const unsigned zeros_b = total - zeros_a;
    return {make_real(draw_sign(random), draw_between(random, 64, 192), fraction_with_trailing_zeros(random, zeros_a)),
            make_real(draw_sign(random), draw_between(random, 64, 192), fraction_with_trailing_zeros(random, zeros_b))};
}

// e(a) + e(b) near 128 or 384: products next to the underflow and the
// overflow limit.
OperandPair product_limit_pair(std::mt19937_64& random) {
    const long target =
        random() % 2 == 0 ? 125 + static_cast<long>(random() % 8) : 381 + static_cast<long>(random() % 8);
    // These bounds keep target - a_exponent within 1 to 255, so the clamp below does not disturb
    // the sum. For a target of 388, a_exponent runs from 133 to 255.
    const std::uint32_t a_exponent = draw_between(random, clamp_exponent(target - 255), clamp_exponent(target - 1));
    const std::uint32_t b_exponent = clamp_exponent(target - static_cast<long>(a_exponent));
    return {make_real(draw_sign(random), a_exponent, draw_fraction(random)),
            make_real(draw_sign(random), b_exponent, draw_fraction(random))};
}

// e(a) - e(b) near -128 or 128: quotients next to the limits.
OperandPair quotient_limit_pair(std::mt19937_64& random) {
    const long target =
        random() % 2 == 0 ? -132 + static_cast<long>(random() % 8) : 124 + static_cast<long>(random() % 8);
    // Leaves room for b_exponent = a_exponent - target: with a target of -132, a_exponent runs
    // from 1 to 123 and b_exponent from 133 to 255.
    const std::uint32_t a_exponent = target >= 0 ? draw_between(random, static_cast<std::uint32_t>(target) + 1, 255)
                                                 : draw_between(random, 1, static_cast<std::uint32_t>(255 + target));
    const std::uint32_t b_exponent = clamp_exponent(static_cast<long>(a_exponent) - target);
    return {make_real(draw_sign(random), a_exponent, draw_fraction(random)),
            make_real(draw_sign(random), b_exponent, draw_fraction(random))};
}

// Large values of like sign, whose sum rounds to the largest value or
// beyond it.
OperandPair sum_limit_pair(std::mt19937_64& random) {
    const bool negative = draw_sign(random);
    const std::uint32_t larger = draw_between(random, 250, 255);
    const std::uint32_t gap = random() % 2 == 0 ? draw_between(random, 0, 3) : draw_between(random, 38, 42);
    // At most 127 below the all-ones fraction, so a small addend or a rounding can carry past the
    // largest value.
    return {make_real(negative, larger, real6_fraction_mask - draw_bits(random, static_cast<unsigned>(random() % 8))),
            make_real(negative, larger - gap, draw_fraction(random))};
}

Real6 draw_extreme(std::mt19937_64& random) {
    static constexpr std::array<Real6, 8> extremes = {
        real_zero,
        Real6{{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},  // smallest
        Real6{{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // largest
        Real6{{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
        real_one,
        Real6{{0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // just below 1
        Real6{{0x59, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 2^-40
    };
    Real6 x = random() % 4 == 0 ? draw_value(random) : extremes[random() % extremes.size()];
    // A zero keeps its sign bit clear, so it stays the plain all-zero form.
    if (x.bytes[0] != 0 && draw_sign(random)) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80);
    return x;
}

}  // namespace

// Picks each family with equal chance. Zeros can come from the first and the last, in either
// place, so a caller that divides must deal with a zero `b`.
OperandPair draw_operands(std::mt19937_64& random) {
    OperandPair pair{};
    switch (random() % 9) {
    case 0: pair = {draw_value(random), draw_value(random)}; break;
    case 1: pair = exponent_gap_pair(random); break;
    case 2: pair = cancelling_pair(random); break;
    case 3: pair = tied_sum_pair(random); break;
    case 4: pair = tied_product_pair(random); break;
    case 5: pair = product_limit_pair(random); break;
    case 6: pair = quotient_limit_pair(random); break;
    case 7: pair = sum_limit_pair(random); break;
    default: pair = {draw_extreme(random), draw_extreme(random)}; break;
    }
    // Several families put the larger exponent in `a`; swapping half of the pairs exercises both
    // operand orders.
    if (random() % 2 == 0) return {pair.b, pair.a};
    return pair;
}

std::int32_t draw_integer(std::mt19937_64& random) {
    static constexpr std::array<std::int32_t, 6> extremes = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    if (random() % 8 == 0) return extremes[static_cast<std::size_t>(random() % extremes.size())];
    const unsigned length = static_cast<unsigned>(random() % 31);  // below 2^31: any sign fits
    // Setting bit `length` gives a magnitude from 1 to 2^31 - 1, which can be negated without
    // overflow; 0 and INT32_MIN come only from the table.
    const auto magnitude = static_cast<std::int32_t>(draw_bits(random, length) | std::uint64_t{1} << length);
    return draw_sign(random) ? -magnitude : magnitude;
}
