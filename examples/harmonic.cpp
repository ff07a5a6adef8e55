// harmonic: adds 1/1 + 1/2 + ... + 1/10 in six-byte reals and writes the
// sum (7381/2520 = 2.92896825...) through the console run time, with six
// decimals and then in exponent form with six significant digits:
//
//     2.928968
//      2.92897E+00
//
// The run has the shape of every program on the run time: start_run, the
// work, each output statement closed by check_io, end_run.

#include <cstdint>

#include <console_runtime/frame.h>
#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>
#include <console_runtime/text_channel.h>

using namespace console_runtime;

namespace {

struct Variables {
    Real6 sum;
};

Variables variables;  // zeroed by start_run

}  // namespace

int main() {
    start_run(variables);

    for (std::int32_t k = 1; k <= 10; ++k) {
        variables.sum = real_add(variables.sum, real_div(real_one, real_from_integer(k)));
    }

    write_real(std_output, variables.sum, 0, 6);
    write_line_end(std_output);
    check_io();

    // A negative number of decimals asks for the exponent form; its width
    // (12) less 6 is the number of significant digits.
    write_real(std_output, variables.sum, 12, -1);
    write_line_end(std_output);
    check_io();

    end_run(0);
}
