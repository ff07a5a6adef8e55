// pairvalue: reads two reals, orders them, computes one value by a formula
// of four cases, writes it with three decimals, then waits for one more
// input line. Every arithmetic step is one checking Real6 operation, in
// the grouping and operand order written here: that order fixes the bits.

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

Variables v;

bool less(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::less; }
bool greater(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::greater; }
bool equal(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::equal; }
bool at_least(Real6 a, Real6 b) { return !less(a, b); }

// (base - 2.0) * (base - 2.0), each factor its own subtraction. Always
// inlined: a failing operation reports the return point of its call, and
// each case's square must report that case's statement. Out of line, the
// report depends on the compiler: a jump to real_mul in place of its last
// call names the case's statement, an ordinary call names the one call in
// here for every case (gcc for i686 and s390x does that).
[[gnu::always_inline]] inline Real6 square_of_base_less_two() {
    const Real6 left = real_sub(v.base, real_two);
    const Real6 right = real_sub(v.base, real_two);
    return real_mul(left, right);
}

}  // namespace

int main() {
    start_run(v);
    check_stack(0);

    v.high = read_real(std_input);
    v.low = read_real(std_input);
    read_line_end(std_input);
    check_io();

    v.first_copy = v.high;

    if (less(v.high, v.low)) {
        const Real6 larger = v.low;
        v.low = v.high;
        v.high = larger;
    }

    // The base comes from the first value as read, not from the larger. Both
    // ways begin with the one doubling, written once: a compiler may merge
    // the same call in two branches into one (clang does), and then one
    // location would stand for two statements.
    const Real6 doubled = real_mul(real_two, v.first_copy);
    if (greater(v.first_copy, real_zero)) {
        v.base = real_sub(doubled, real_one);
    } else {
        v.base = real_add(doubled, real_one);
    }

    // The four tests are made one after another on the values of the
    // moment, and each case that holds overwrites the result.
    if (at_least(v.high, v.low) && greater(v.high, real_zero)) {
        const Real6 h = real_div(real_sub(v.base, real_one), real_two);
        if (equal(h, v.low)) {
            v.result = real_mul(v.base, v.base);
        } else {
            v.offset = real_sub(real_add(h, v.low), real_one);
            const Real6 s = square_of_base_less_two();
            v.result = real_add(real_add(s, v.offset), real_one);
        }
    }

    if (at_least(v.high, v.low) && less(v.high, real_zero)) {
        v.offset = real_sub(v.low, real_div(real_add(v.base, real_one), real_two));
        const Real6 d = real_mul(real_two, v.base);
        const Real6 s = square_of_base_less_two();
        v.result = real_add(real_sub(real_add(s, d), real_two), v.offset);
    }

    if (at_least(v.low, v.high) && greater(v.low, real_zero)) {
        v.first_copy = real_add(real_div(real_sub(v.base, real_one), real_two), v.high);
        const Real6 s = square_of_base_less_two();
        v.result = real_add(real_sub(real_add(real_add(s, v.first_copy), v.base), real_two), v.base);
    }

    if (at_least(v.low, v.high) && less(v.low, real_zero)) {
        v.first_copy = real_add(real_div(real_sub(v.base, real_one), real_two), v.high);
        const Real6 t = real_mul(real_three, v.base);
        const Real6 s = square_of_base_less_two();
        v.result = real_add(real_sub(real_add(s, t), real_three), v.first_copy);
    }

    write_real(std_output, v.result, 3, 3);
    write_line_end(std_output);
    check_io();

    // Wait for one more line (at a terminal, one more Enter).
    read_line_end(std_input);
    check_io();

    end_run(0);
}
