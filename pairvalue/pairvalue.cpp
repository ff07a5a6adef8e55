// pairvalue: reads two reals, orders them, computes one value by a formula
// of four cases (pair_formula.h), writes it with three decimals, then
// waits for one more input line. Every arithmetic step is one checking
// Real6 operation, which ends the run on a failure, located at the
// statement of the formula that failed.

#include "pairvalue.h"

#include <console_runtime/frame.h>
#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>
#include <console_runtime/text_channel.h>

#include "pair_formula.h"

using namespace console_runtime;

namespace {

pairvalue::Variables variables;

// The checking forms, inlined into each statement of the formula. The
// operations' own branches, which inlining puts on these lines, are left
// out of the coverage count here as they are for the whole of this unit
// (cmake/coverage_report.cmake): each call's overflow test still counts
// at the formula's statement.
// GCOVR_EXCL_BR_START
struct CheckingArithmetic {
    [[gnu::always_inline]] static RealValue add(RealValue a, RealValue b) { return real_add(a, b); }
    [[gnu::always_inline]] static RealValue sub(RealValue a, RealValue b) { return real_sub(a, b); }
    [[gnu::always_inline]] static RealValue mul(RealValue a, RealValue b) { return real_mul(a, b); }
    [[gnu::always_inline]] static RealValue div(RealValue a, RealValue b) { return real_div(a, b); }
};
// GCOVR_EXCL_BR_STOP

}  // namespace

int pairvalue_main() {
    start_run(variables);
    check_stack(0);

    variables.high = read_real(std_input);
    variables.low = read_real(std_input);
    read_line_end(std_input);
    check_io();

    pairvalue::compute_pair_value<CheckingArithmetic>(variables);

    write_real(std_output, variables.result, 3, 3);
    write_line_end(std_output);
    check_io();

    // Wait for one more line (at a terminal, one more Enter).
    read_line_end(std_input);
    check_io();

    end_run(0);
}
