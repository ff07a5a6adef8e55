// decode: six bytes from `offset`, then every `stride` bytes, each written
// as one line. The input passes through one buffer; the values in it are
// written, the bytes before the next value are dropped, and the rest moves
// to the front before the next read, so a gap of any length between values
// costs no memory. The values in the buffer go a batch at a time: as
// doubles, the batch is converted in one call first.

#include <charconv>
#include <cstring>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>

#include "data_files.h"
#include "hex_text.h"

using namespace console_runtime;

namespace real6_tool {

namespace {

constexpr std::size_t value_bytes = sizeof(Real6);
constexpr std::size_t input_capacity = std::size_t{1} << 16;

// The longest line: a fixed form of 52 bytes, or a shortest double of 24,
// and the LF.
constexpr std::size_t longest_value_line = real_text_capacity + 1;

// The most values of one batch.
constexpr std::size_t batch_capacity = 256;

struct DecodeInput {
    std::uint8_t bytes[input_capacity];
    double doubles[batch_capacity];  // the batch's values, for ValueText::shortest_double
};

DecodeInput input;

// The line of x as text or in hexadecimal.
std::size_t write_value(std::uint8_t* line, Real6 x, const DecodeOptions& options) {
    std::size_t length = 0;
    if (options.form == ValueText::text) {
        const RealText text = format_real(x, options.code);
        std::memcpy(line, text.bytes, text.length);
        length = text.length;
    } else {
        write_hex(x, reinterpret_cast<char*>(line));
        length = hex_text_length;
    }
    line[length++] = '\n';
    return length;
}

// The line of a value as the shortest double.
std::size_t write_double(std::uint8_t* line, double number) {
    char* const start = reinterpret_cast<char*>(line);
    const std::to_chars_result written = std::to_chars(start, start + real_text_capacity, number);
    auto length = static_cast<std::size_t>(written.ptr - start);
    line[length++] = '\n';
    return length;
}

}  // namespace

DataOutcome decode_values(const DecodeOptions& options, ByteReader reader, ByteWriter& writer) {
    DataOutcome outcome{};
    std::uint64_t start = 0;  // the offset of input.bytes[0] in the stream
    std::size_t held = 0;     // bytes in the buffer
    std::uint64_t next = options.offset;

    while (outcome.values < options.count && !writer.failed) {
        // Every value that lies whole in the buffer: as doubles a batch at
        // a time, the batch converted in one call first.
        while (outcome.values < options.count && next - start + value_bytes <= held) {
            const std::uint8_t* const first = input.bytes + (next - start);
            if (options.form != ValueText::shortest_double) {
                Real6 x{};
                std::memcpy(x.bytes, first, value_bytes);
                std::uint8_t* const line = room_for(writer, longest_value_line);
                writer.length += write_value(line, x, options);
                ++outcome.values;
                next += options.stride;
                continue;
            }
            std::size_t batch = 0;
            for (std::uint64_t at = next - start;
                 batch < batch_capacity && outcome.values + batch < options.count && at + value_bytes <= held;
                 at += options.stride) {
                ++batch;
                if (options.stride > held) break;  // the next value lies beyond the buffer
            }
            const auto stride = static_cast<std::ptrdiff_t>(batch > 1 ? options.stride : value_bytes);
            reals_to_doubles(first, stride, input.doubles, sizeof(double), batch);
            for (std::size_t i = 0; i < batch; ++i) {
                std::uint8_t* const line = room_for(writer, longest_value_line);
                writer.length += write_double(line, input.doubles[i]);
            }
            outcome.values += batch;
            next += batch * options.stride;
        }
        if (outcome.values == options.count || writer.failed) break;

        // Keep the part of the next value that is already here.
        if (next - start < held) {
            const std::size_t kept = held - static_cast<std::size_t>(next - start);
            std::memmove(input.bytes, input.bytes + (held - kept), kept);
            held = kept;
            start = next;
        } else {
            start += held;
            held = 0;
        }

        // A gap that lies wholly ahead is passed over where the input can
        // seek, so that an offset far into a file costs no reading.
        if (held == 0 && next > start && reader.skip != nullptr) start += reader.skip(reader.origin, next - start);

        const StreamResult result = reader.read(reader.origin, input.bytes + held, input_capacity - held);
        if (result.error != 0) {
            outcome.fault = DataFault::read_failed;
            outcome.error = result.error;
            outcome.where = start + held;
            break;
        }
        if (result.count == 0) {
            // The end; a value begun and not finished is cut short.
            if (next >= start && next - start < held) {
                outcome.fault = DataFault::cut_short;
                outcome.where = next;
                outcome.present = static_cast<std::uint8_t>(held - (next - start));
            }
            break;
        }
        held += result.count;
        // Bytes before the next value are not needed: drop them at once, so
        // that the buffer always starts at or before the value.
        if (next > start) {
            const std::uint64_t gap = next - start;
            const std::size_t dropped = gap < held ? static_cast<std::size_t>(gap) : held;
            std::memmove(input.bytes, input.bytes + dropped, held - dropped);
            held -= dropped;
            start += dropped;
        }
    }
    return end_with_written_output(writer, outcome);
}

}  // namespace real6_tool
