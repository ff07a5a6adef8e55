// The checked divisions, the only integer divisions by a value that is not
// fixed: the 32-bit one of the programs and the 64-bit unsigned and wide
// ones of the Real6 division.

#include <console_runtime/checked_division.h>

#include <console_runtime/errors.h>
#include <console_runtime/frame.h>

namespace console_runtime {

[[gnu::noinline]] IntegerDivision divide_integer(std::int32_t dividend,
                                                 std::int32_t divisor CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    if (divisor == 0) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    // The one quotient that does not fit wraps, as the processor's would.
    if (divisor == -1) return {static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(dividend)), 0};
    return {dividend / divisor, dividend % divisor};
}

[[gnu::noinline]] UnsignedDivision divide_unsigned(std::uint64_t dividend,
                                                   std::uint64_t divisor CONSOLE_RUNTIME_CALL_SITE_DEFINED) {
    if (divisor == 0) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    return {dividend / divisor, dividend % divisor};
}

#if defined(__x86_64__)
[[gnu::noinline]] std::uint64_t divide_wide_unsigned(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    if (divisor <= high) run_error_at(error_division_by_zero, CONSOLE_RUNTIME_CALLER_RETURN_POINT());
    std::uint64_t quotient = low;
    std::uint64_t remainder = high;
    asm("divq %[divisor]" : "+a"(quotient), "+d"(remainder) : [divisor] "rm"(divisor) : "cc");
    return quotient;
}
#endif

}  // namespace console_runtime
