// A program that runs into a real integer divide fault of the processor,
// linked as the programs are, so that a test sees how the run time reports
// a fault that neither program can reach. The division is written as the
// instruction itself: in C++ a division by zero is undefined, and a
// sanitizer would report it before the processor could fault.

#include <cstdint>

#include <console_runtime/frame.h>

using namespace console_runtime;

namespace {

struct Variables {
    std::int32_t divisor;  // 0, as every program variable starts
    std::int32_t quotient;
};

Variables variables;

}  // namespace

int main() {
    start_run(variables);
    std::int32_t quotient = 7;
    std::int32_t remainder = 0;
    asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(variables.divisor));  // the fault
    variables.quotient = quotient;
    end_run(0);
}
