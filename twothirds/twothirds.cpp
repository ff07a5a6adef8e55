// twothirds: reads one signed 32-bit integer n and writes twice its
// quotient by 3, plus 1 when the remainder is exactly 2.

#include "twothirds.h"

#include <console_runtime/frame.h>
#include <console_runtime/integer_arithmetic.h>
#include <console_runtime/integer_text.h>
#include <console_runtime/text_channel.h>

using namespace console_runtime;

namespace {

struct Variables {
    std::int32_t n;
    std::int32_t q;  // first n div 3, then the result written
    std::int32_t r;  // n mod 3, with the sign of n
};

Variables variables;

}  // namespace

int twothirds_main() {
    start_run(variables);
    check_stack(0);

    variables.n = read_integer(std_input);
    read_line_end(std_input);
    check_io();

    const IntegerDivision division = divide_integer(variables.n, 3);
    variables.q = division.quotient;
    variables.r = division.remainder;

    // q lies within +-715827882 here, so neither step can leave 32 bits.
    variables.q = multiply_integer(variables.q, 2);
    if (variables.r == 2) variables.q = variables.q + 1;

    write_integer(std_output, variables.q, 0);
    write_line_end(std_output);
    check_io();

    end_run(0);
}
