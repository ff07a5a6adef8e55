// The formula of pairvalue, from the two values read to the one it
// writes: the ordering, the base and the four cases. Every arithmetic step
// is one operation of `Arithmetic` (add, sub, mul, div on RealValue), in
// the grouping and operand order written here: that order fixes the bits.
// The steps run on the working form of Real6: a variable is loaded where
// the formula reads it and stored where a statement writes it. The program
// runs it on the checking forms (pairvalue.cpp); the arithmetic benchmark
// on the status forms, noting the sums it meets (bench/).
#pragma once

#include <console_runtime/real6.h>

namespace pairvalue {

struct Variables {
    console_runtime::Real6 high;        // the first value read; after ordering, the larger
    console_runtime::Real6 low;         // the second value read; after ordering, the smaller
    console_runtime::Real6 first_copy;  // the first value as read; cases 3 and 4 overwrite it
    console_runtime::Real6 base;
    console_runtime::Real6 offset;
    console_runtime::Real6 result;  // stays 0 when no case applies
};

namespace formula {

using console_runtime::RealOrder;
using console_runtime::RealValue;

constexpr RealValue zero = console_runtime::real_load(console_runtime::real_zero);
constexpr RealValue one = console_runtime::real_load(console_runtime::real_one);
constexpr RealValue two = console_runtime::real_load(console_runtime::real_two);
constexpr RealValue three = console_runtime::real_load(console_runtime::real_three);

static RealValue value_of(const console_runtime::Real6& variable) { return console_runtime::real_load(variable); }

static bool less(RealValue a, RealValue b) { return console_runtime::real_compare(a, b) == RealOrder::less; }
static bool greater(RealValue a, RealValue b) { return console_runtime::real_compare(a, b) == RealOrder::greater; }
static bool equal(RealValue a, RealValue b) { return console_runtime::real_compare(a, b) == RealOrder::equal; }
static bool at_least(RealValue a, RealValue b) { return !less(a, b); }

// (base - 2.0) * (base - 2.0), each factor its own subtraction. Always
// inlined: a failing operation reports the return point of its call, and
// each case's square must report that case's statement. Out of line, the
// report depends on the compiler: a jump to real_mul in place of its last
// call names the case's statement, an ordinary call names the one call in
// here for every case (gcc for i686 and s390x does that).
template <typename Arithmetic>
[[gnu::always_inline]] inline RealValue square_of_base_less_two(const Variables& variables) {
    const RealValue left = Arithmetic::sub(value_of(variables.base), two);
    const RealValue right = Arithmetic::sub(value_of(variables.base), two);
    return Arithmetic::mul(left, right);
}

}  // namespace formula

// From high and low as read to result.
template <typename Arithmetic>
void compute_pair_value(Variables& variables) {
    using namespace formula;
    using console_runtime::real_store;

    variables.first_copy = variables.high;

    if (less(value_of(variables.high), value_of(variables.low))) {
        const console_runtime::Real6 larger = variables.low;
        variables.low = variables.high;
        variables.high = larger;
    }

    // The base comes from the first value as read, not from the larger. Both
    // ways begin with the one doubling, written once: a compiler may merge
    // the same call in two branches into one (clang does), and then one
    // location would stand for two statements.
    const RealValue doubled = Arithmetic::mul(two, value_of(variables.first_copy));
    if (greater(value_of(variables.first_copy), zero)) {
        variables.base = real_store(Arithmetic::sub(doubled, one));
    } else {
        variables.base = real_store(Arithmetic::add(doubled, one));
    }

    // The four tests are made one after another on the values of the
    // moment, and each case that holds overwrites the result.
    if (at_least(value_of(variables.high), value_of(variables.low)) && greater(value_of(variables.high), zero)) {
        const RealValue h = Arithmetic::div(Arithmetic::sub(value_of(variables.base), one), two);
        if (equal(h, value_of(variables.low))) {
            variables.result = real_store(Arithmetic::mul(value_of(variables.base), value_of(variables.base)));
        } else {
            variables.offset = real_store(Arithmetic::sub(Arithmetic::add(h, value_of(variables.low)), one));
            const RealValue s = square_of_base_less_two<Arithmetic>(variables);
            variables.result = real_store(Arithmetic::add(Arithmetic::add(s, value_of(variables.offset)), one));
        }
    }

    if (at_least(value_of(variables.high), value_of(variables.low)) && less(value_of(variables.high), zero)) {
        variables.offset = real_store(Arithmetic::sub(
            value_of(variables.low), Arithmetic::div(Arithmetic::add(value_of(variables.base), one), two)));
        const RealValue d = Arithmetic::mul(two, value_of(variables.base));
        const RealValue s = square_of_base_less_two<Arithmetic>(variables);
        variables.result =
            real_store(Arithmetic::add(Arithmetic::sub(Arithmetic::add(s, d), two), value_of(variables.offset)));
    }

    if (at_least(value_of(variables.low), value_of(variables.high)) && greater(value_of(variables.low), zero)) {
        variables.first_copy = real_store(Arithmetic::add(
            Arithmetic::div(Arithmetic::sub(value_of(variables.base), one), two), value_of(variables.high)));
        const RealValue s = square_of_base_less_two<Arithmetic>(variables);
        variables.result = real_store(Arithmetic::add(
            Arithmetic::sub(
                Arithmetic::add(Arithmetic::add(s, value_of(variables.first_copy)), value_of(variables.base)), two),
            value_of(variables.base)));
    }

    if (at_least(value_of(variables.low), value_of(variables.high)) && less(value_of(variables.low), zero)) {
        variables.first_copy = real_store(Arithmetic::add(
            Arithmetic::div(Arithmetic::sub(value_of(variables.base), one), two), value_of(variables.high)));
        const RealValue t = Arithmetic::mul(three, value_of(variables.base));
        const RealValue s = square_of_base_less_two<Arithmetic>(variables);
        variables.result =
            real_store(Arithmetic::add(Arithmetic::sub(Arithmetic::add(s, t), three), value_of(variables.first_copy)));
    }
}

}  // namespace pairvalue
