// parse_integer on arbitrary bytes: the same answer every time, a valid
// result exactly for the accepted text and with the value that text
// denotes, and format_integer's text of every value read back as itself.

#include <cstring>

#include <console_runtime/integer_text.h>
#include "fuzz_support.h"

using namespace console_runtime;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // parse_real hands the exponent field's rest over, at most 62 bytes;
    // read_integer a token of at most 32. Longer texts are not asked for.
    if (size > 64) return 0;
    const auto length = static_cast<std::uint16_t>(size);
    const IntegerParse parsed = parse_integer(data, length);
    const IntegerParse again = parse_integer(data, length);
    FUZZ_CHECK(parsed.valid == again.valid && parsed.value == again.value, text_of(data, size));

    const IntegerModel model = model_integer(data, size);
    FUZZ_CHECK(parsed.valid == model.valid, text_of(data, size));
    if (!parsed.valid) {
        FUZZ_CHECK(parsed.value == 0, text_of(data, size));
        return 0;
    }
    FUZZ_CHECK(parsed.value == model.value,
               text_of(data, size) + " gave " + std::to_string(parsed.value) + ", not " + std::to_string(model.value));

    // The shortest decimal text, which reads back as the same value.
    const IntegerText text = format_integer(parsed.value);
    const std::string expected = std::to_string(parsed.value);
    FUZZ_CHECK(std::string(reinterpret_cast<const char*>(text.bytes), text.length) == expected,
               "format_integer(" + expected + ") = " + text_of(text.bytes, text.length));
    const IntegerParse back = parse_integer(text.bytes, text.length);
    FUZZ_CHECK(back.valid && back.value == parsed.value, text_of(text.bytes, text.length));
    return 0;
}
