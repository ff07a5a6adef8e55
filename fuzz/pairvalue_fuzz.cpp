// pairvalue, the real main routine, over arbitrary input bytes and the
// faults of the scripted platform: whatever the bytes, the run ends with
// the status and exactly the output bytes the rules give, however the
// input is cut into reads. The model computes the value by the four cases
// as the rules write them, with the status forms of the arithmetic, and
// takes the conversions of the run time as given (their own fuzz targets
// check them).

#include <cstring>

#include <console_runtime/real_text.h>
#include "pairvalue.h"
#include "program_model.h"

using namespace console_runtime;

namespace {

// Real6 steps that note the first overflow; after one the values are
// meaningless, and the run has ended with 205 there.
struct Steps {
    bool overflow = false;
    Real6 note(RealResult result) {
        overflow = overflow || result.overflow;
        return result.value;
    }
    Real6 add(Real6 a, Real6 b) { return note(real_add_status(a, b)); }
    Real6 sub(Real6 a, Real6 b) { return note(real_sub_status(a, b)); }
    Real6 mul(Real6 a, Real6 b) { return note(real_mul_status(a, b)); }
    Real6 div(Real6 a, Real6 b) { return note(real_div_status(a, b)); }
};

bool lt(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::less; }
bool gt(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::greater; }
bool eq(Real6 a, Real6 b) { return real_compare(a, b) == RealOrder::equal; }
bool ge(Real6 a, Real6 b) { return !lt(a, b); }

// The value of the four cases, each test on the values of its moment.
Real6 pair_value(Real6 high, Real6 low, Steps& steps) {
    Real6 first = high;
    if (lt(high, low)) std::swap(high, low);
    const Real6 base = gt(first, real_zero) ? steps.sub(steps.mul(real_two, first), real_one)
                                            : steps.add(steps.mul(real_two, first), real_one);
    const auto square = [&] { return steps.mul(steps.sub(base, real_two), steps.sub(base, real_two)); };
    Real6 result = real_zero;
    if (ge(high, low) && gt(high, real_zero)) {
        const Real6 h = steps.div(steps.sub(base, real_one), real_two);
        if (eq(h, low)) {
            result = steps.mul(base, base);
        } else {
            const Real6 offset = steps.sub(steps.add(h, low), real_one);
            result = steps.add(steps.add(square(), offset), real_one);
        }
    }
    if (ge(high, low) && lt(high, real_zero)) {
        const Real6 offset = steps.sub(low, steps.div(steps.add(base, real_one), real_two));
        const Real6 d = steps.mul(real_two, base);
        const Real6 s = square();
        result = steps.add(steps.sub(steps.add(s, d), real_two), offset);
    }
    if (ge(low, high) && gt(low, real_zero)) {
        first = steps.add(steps.div(steps.sub(base, real_one), real_two), high);
        const Real6 s = square();
        result = steps.add(steps.sub(steps.add(steps.add(s, first), base), real_two), base);
    }
    if (ge(low, high) && lt(low, real_zero)) {
        first = steps.add(steps.div(steps.sub(base, real_one), real_two), high);
        const Real6 t = steps.mul(real_three, base);
        const Real6 s = square();
        result = steps.add(steps.sub(steps.add(s, t), real_three), first);
    }
    return result;
}

Real6 read_value(InputModel& input) {
    const std::string token = input.token(64);
    if (token.empty()) return real_zero;
    const RealParse parsed =
        parse_real(reinterpret_cast<const std::uint8_t*>(token.data()), static_cast<std::uint16_t>(token.size()));
    if (parsed.valid) return parsed.value;
    if (input.failure == 0) input.failure = 106;
    return real_zero;
}

ExpectedRun expected_run(const PlatformScript& script) {
    InputModel input(script);
    const Real6 high = read_value(input);
    const Real6 low = read_value(input);
    input.line_end();
    if (input.failure != 0) return {input.failure, "", true, "input"};

    Steps steps;
    const Real6 result = pair_value(high, low, steps);
    if (steps.overflow) return {205, "", true, ""};  // at whichever step overflowed
    const RealText text = format_real(result, 3);
    FUZZ_CHECK(text.length >= 5, to_hex(result));  // width 3 never adds blanks
    const std::string line = std::string(reinterpret_cast<const char*>(text.bytes), text.length) + "\r\n";

    if (device_write_fails(script)) return failed_device_write(script, line);
    // The closing line; its read failure ends the run after the result.
    input.line_end();
    if (input.failure != 0) return {input.failure, line, true, "closing"};
    return end_of_run(script, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_and_check(pairvalue_main, expected_run, data, size);
    return 0;
}
