// The host's own conversions as a baseline for real6 decode and encode,
// doing the same work around them: standard input read in blocks of 64 KiB,
// standard output written in blocks of 64 KiB.
//
//   double_baseline format   8-byte doubles in, each written with
//                            std::to_chars (shortest) and LF
//   double_baseline parse    one decimal number a line in, each read with
//                            std::from_chars and written as its 8 bytes

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t block = std::size_t{1} << 16;
char input[block];
char output[block];
std::size_t output_length = 0;

void write_out() {
    std::size_t written = 0;
    while (written < output_length) {
        const ssize_t n = write(1, output + written, output_length - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
    output_length = 0;
}

char* room_for(std::size_t count) {
    if (block - output_length < count) write_out();
    return output + output_length;
}

std::size_t read_more(std::size_t kept) {
    const ssize_t n = read(0, input + kept, block - kept);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void format_doubles() {
    std::size_t held = 0;
    for (;;) {
        const std::size_t got = read_more(held);
        if (got == 0) break;
        held += got;
        std::size_t at = 0;
        for (; at + sizeof(double) <= held; at += sizeof(double)) {
            double value = 0;
            std::memcpy(&value, input + at, sizeof value);
            char* const line = room_for(32);
            char* const end = std::to_chars(line, line + 32, value).ptr;
            *end = '\n';
            output_length += static_cast<std::size_t>(end + 1 - line);
        }
        std::memmove(input, input + at, held - at);
        held -= at;
    }
    write_out();
}

void parse_lines() {
    std::size_t held = 0;
    for (;;) {
        const std::size_t got = read_more(held);
        held += got;
        std::size_t at = 0;
        for (;;) {
            const auto* const line_feed = static_cast<const char*>(std::memchr(input + at, '\n', held - at));
            if (line_feed == nullptr && got != 0) break;
            const char* const end = line_feed != nullptr ? line_feed : input + held;
            if (end == input + at) break;
            double value = 0;
            std::from_chars(input + at, end, value);
            std::memcpy(room_for(sizeof value), &value, sizeof value);
            output_length += sizeof value;
            at = static_cast<std::size_t>(end - input) + (line_feed != nullptr ? 1 : 0);
        }
        std::memmove(input, input + at, held - at);
        held -= at;
        if (got == 0) break;
    }
    write_out();
}

}  // namespace

int main(int argument_count, char** arguments) {
    const std::string_view mode = argument_count == 2 ? arguments[1] : "";
    if (mode == "format") {
        format_doubles();
    } else if (mode == "parse") {
        parse_lines();
    } else {
        std::fputs("usage: double_baseline format|parse < IN > OUT\n", stderr);
        return 2;
    }
    return 0;
}
