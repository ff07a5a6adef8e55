// twothirds, the real main routine, over arbitrary input bytes and the
// faults of the scripted platform: whatever the bytes, the run ends (no
// crash, no hang) with the status and exactly the output bytes the rules
// give for them, however the input is cut into reads.

#include "program_model.h"
#include "twothirds.h"

using namespace console_runtime;

namespace {

ExpectedRun expected_run(const PlatformScript& script) {
    InputModel input(script);
    const std::string token = input.token(32);
    std::int32_t n = 0;
    if (!token.empty()) {
        const IntegerModel parsed = model_integer(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
        if (parsed.valid) {
            n = parsed.value;
        } else if (input.failure == 0) {
            input.failure = 106;
        }
    }
    input.line_end();
    if (input.failure != 0) return {input.failure, "", true, "input"};

    // Twice the quotient truncated toward zero, plus 1 for a remainder of 2.
    const std::int32_t result = n / 3 * 2 + (n % 3 == 2 ? 1 : 0);
    const std::string line = std::to_string(result) + "\r\n";
    if (device_write_fails(script)) return failed_device_write(script, line);
    return end_of_run(script, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_and_check(twothirds_main, expected_run, data, size);
    return 0;
}
