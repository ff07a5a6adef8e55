// The one body of the number readers, read_integer and read_real: one
// token from the channel, parsed as the field's number.
#pragma once

#include <cstdint>

#include <console_runtime/errors.h>
#include <console_runtime/text_channel.h>

namespace console_runtime {

// `parse` answers with a value and whether the token was valid. No token
// is not an error and gives zero (Value{}, all bytes 0); an invalid one
// gives zero and stores error 106, unless a read failure met while ending
// the token came first.
template <typename Value, typename Parse>
[[gnu::always_inline]] inline Value read_number(TextChannel& channel, std::uint16_t limit, Parse parse) {
    const Token token = scan_token(channel, limit);
    if (token.length == 0) return Value{};
    const auto parsed = parse(token.bytes, token.length);
    if (!parsed.valid) {
        if (io_result == 0) io_result = error_invalid_number;
        return Value{};
    }
    return parsed.value;
}

}  // namespace console_runtime
