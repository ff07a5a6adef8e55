// pairvalue: reads two reals, orders them, computes one value by a formula
// of four cases, writes it with three decimals, then waits for one more
// input line. Every arithmetic step is one checking Real6 operation, in
// the grouping and operand order written here: that order fixes the bits.
// The steps run on the working form of Real6: a variable is loaded where
// the formula reads it and stored where a statement writes it.

#include "pairvalue.h"

#include <console_runtime/frame.h>
#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>
#include <console_runtime/text_channel.h>

using namespace console_runtime;

namespace {

struct Variables {
    Real6 high;        // the first value read; after ordering, the larger
    Real6 low;         // the second value read; after ordering, the smaller
    Real6 first_copy;  // the first value as read; cases 3 and 4 overwrite it
    Real6 base;
    Real6 offset;
    Real6 result;  // stays 0 when no case applies
};

Variables variables;

constexpr RealValue zero = real_load(real_zero);
constexpr RealValue one = real_load(real_one);
constexpr RealValue two = real_load(real_two);
constexpr RealValue three = real_load(real_three);

RealValue value_of(const Real6& variable) { return real_load(variable); }

bool less(RealValue a, RealValue b) { return real_compare(a, b) == RealOrder::less; }
bool greater(RealValue a, RealValue b) { return real_compare(a, b) == RealOrder::greater; }
bool equal(RealValue a, RealValue b) { return real_compare(a, b) == RealOrder::equal; }
bool at_least(RealValue a, RealValue b) { return !less(a, b); }

// (base - 2.0) * (base - 2.0), each factor its own subtraction. Always
// inlined: a failing operation reports the return point of its call, and
// each case's square must report that case's statement. Out of line, the
// report depends on the compiler: a jump to real_mul in place of its last
// call names the case's statement, an ordinary call names the one call in
// here for every case (gcc for i686 and s390x does that).
[[gnu::always_inline]] inline RealValue square_of_base_less_two() {
    const RealValue left = real_sub(value_of(variables.base), two);
    const RealValue right = real_sub(value_of(variables.base), two);
    return real_mul(left, right);
}

}  // namespace

int pairvalue_main() {
    start_run(variables);
    check_stack(0);

    variables.high = read_real(std_input);
    variables.low = read_real(std_input);
    read_line_end(std_input);
    check_io();

    variables.first_copy = variables.high;

    if (less(value_of(variables.high), value_of(variables.low))) {
        const Real6 larger = variables.low;
        variables.low = variables.high;
        variables.high = larger;
    }

    // The base comes from the first value as read, not from the larger. Both
    // ways begin with the one doubling, written once: a compiler may merge
    // the same call in two branches into one (clang does), and then one
    // location would stand for two statements.
    const RealValue doubled = real_mul(two, value_of(variables.first_copy));
    if (greater(value_of(variables.first_copy), zero)) {
        variables.base = real_store(real_sub(doubled, one));
    } else {
        variables.base = real_store(real_add(doubled, one));
    }

    // The four tests are made one after another on the values of the
    // moment, and each case that holds overwrites the result.
    if (at_least(value_of(variables.high), value_of(variables.low)) && greater(value_of(variables.high), zero)) {
        const RealValue h = real_div(real_sub(value_of(variables.base), one), two);
        if (equal(h, value_of(variables.low))) {
            variables.result = real_store(real_mul(value_of(variables.base), value_of(variables.base)));
        } else {
            variables.offset = real_store(real_sub(real_add(h, value_of(variables.low)), one));
            const RealValue s = square_of_base_less_two();
            variables.result = real_store(real_add(real_add(s, value_of(variables.offset)), one));
        }
    }

    if (at_least(value_of(variables.high), value_of(variables.low)) && less(value_of(variables.high), zero)) {
        variables.offset =
            real_store(real_sub(value_of(variables.low), real_div(real_add(value_of(variables.base), one), two)));
        const RealValue d = real_mul(two, value_of(variables.base));
        const RealValue s = square_of_base_less_two();
        variables.result = real_store(real_add(real_sub(real_add(s, d), two), value_of(variables.offset)));
    }

    if (at_least(value_of(variables.low), value_of(variables.high)) && greater(value_of(variables.low), zero)) {
        variables.first_copy =
            real_store(real_add(real_div(real_sub(value_of(variables.base), one), two), value_of(variables.high)));
        const RealValue s = square_of_base_less_two();
        variables.result = real_store(
            real_add(real_sub(real_add(real_add(s, value_of(variables.first_copy)), value_of(variables.base)), two),
                     value_of(variables.base)));
    }

    if (at_least(value_of(variables.low), value_of(variables.high)) && less(value_of(variables.low), zero)) {
        variables.first_copy =
            real_store(real_add(real_div(real_sub(value_of(variables.base), one), two), value_of(variables.high)));
        const RealValue t = real_mul(three, value_of(variables.base));
        const RealValue s = square_of_base_less_two();
        variables.result = real_store(real_add(real_sub(real_add(s, t), three), value_of(variables.first_copy)));
    }

    write_real(std_output, variables.result, 3, 3);
    write_line_end(std_output);
    check_io();

    // Wait for one more line (at a terminal, one more Enter).
    read_line_end(std_input);
    check_io();

    end_run(0);
}
