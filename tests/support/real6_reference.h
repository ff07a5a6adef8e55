// A slow, exact model of Real6 arithmetic on GMP rationals, and operands
// drawn from where arithmetic faults hide.
//
// The model is written from what each result is, not from the run time's
// steps: a sum of like signs, a product and a quotient are the exact value
// rounded once to 40 bits, to nearest, ties away from zero; a rounded
// magnitude below 2^-128 is zero and one of 2^127 or more overflows. Only a
// sum of unlike signs follows a recipe, because the recipe defines its last
// bit: the operand with the smaller exponent is ignored when the exponents
// differ by 41 or more, and otherwise cut toward zero to a multiple of the
// last guard bit of the other operand, 2^(e - 176), before the exact
// difference is taken; a difference below 2^-128 is zero.
#pragma once

#include <cstdint>
#include <random>

#include <gmpxx.h>

#include <console_runtime/real6.h>

#include "real6_fields.h"  // make_real, as the operands are drawn

struct ReferenceResult {
    console_runtime::Real6 value;
    bool overflow;
    bool tie;        // the exact value lay halfway between two neighbours
    bool underflow;  // a nonzero exact value became zero
};

// The value of a Real6; any value with exponent byte 0 is 0.
mpq_class exact_value(console_runtime::Real6 x);

// The 40-bit significand of a Real6, its implied leading 1 included.
std::uint64_t significand_of(console_runtime::Real6 x);

// An integer as GMP's.
mpz_class to_mpz(std::uint64_t n);

// The Real6 nearest to `exact`, halfway cases away from zero.
ReferenceResult round_to_real6(const mpq_class& exact);

// As round_to_real6, but zero whenever |exact| is below 2^-128, before any
// rounding: the rule for a difference.
ReferenceResult round_difference(const mpq_class& exact);

ReferenceResult reference_add(console_runtime::Real6 a, console_runtime::Real6 b);
ReferenceResult reference_sub(console_runtime::Real6 a, console_runtime::Real6 b);
ReferenceResult reference_mul(console_runtime::Real6 a, console_runtime::Real6 b);
ReferenceResult reference_div(console_runtime::Real6 a, console_runtime::Real6 b);  // b nonzero
console_runtime::RealOrder reference_compare(console_runtime::Real6 a, console_runtime::Real6 b);
console_runtime::Real6 reference_from_integer(std::int32_t n);

// Whether a + b, taken as a sum of unlike signs, cuts bits off the operand
// with the smaller exponent (or leaves it out altogether).
bool difference_drops_bits(console_runtime::Real6 a, console_runtime::Real6 b);

struct OperandPair {
    console_runtime::Real6 a;
    console_runtime::Real6 b;
};

// Pairs from a mix of families: independent values; exponent differences
// around 38 to 42; cancellation of many leading bits, also at the smallest
// exponents; sums and products that are exact ties; products and quotients
// whose exponent lands next to the underflow and overflow limits; sums next
// to the largest value; the smallest, largest and zero values; both signs.
OperandPair draw_operands(std::mt19937_64& random);

// A 32-bit integer of a random bit length, with extremes mixed in.
std::int32_t draw_integer(std::mt19937_64& random);
