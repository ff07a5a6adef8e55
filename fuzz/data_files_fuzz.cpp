// real6 decode and encode on arbitrary bytes and lines, read in pieces of
// arbitrary size. decode writes exactly the values its offset, stride and
// count pick out, each in its form, and a value begun and not finished is
// cut short at its offset; encode writes the values of the lines before
// the first one that gives none and names that line with the fault a plain
// reading of it gives; what decode writes as doubles, encode reads back as
// the same bytes, zeros with stray bytes as the one zero.
//
// The first byte picks the command; decode takes five more, the offset,
// stride, count, form and decimals, and encode one, the form; one more
// byte is the size of the pieces the input arrives in (for decode, with
// whether the input can seek, as a file can); the rest is the input.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>
#include "data_files.h"
#include "fuzz_support.h"

using namespace console_runtime;
using namespace real6_tool;

namespace {

struct MemoryInput {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
    std::size_t piece;  // the most one read delivers
};

StreamResult read_memory(void* origin, std::uint8_t* bytes, std::size_t capacity) {
    auto& input = *static_cast<MemoryInput*>(origin);
    std::size_t count = input.at < input.size ? input.size - input.at : 0;
    if (count > capacity) count = capacity;
    if (count > input.piece) count = input.piece;
    std::memcpy(bytes, input.bytes + input.at, count);
    input.at += count;
    return {count, 0};
}

// As a file seeks: also beyond the end, where the next read finds nothing.
std::uint64_t skip_memory(void* origin, std::uint64_t count) {
    static_cast<MemoryInput*>(origin)->at += static_cast<std::size_t>(count);
    return count;
}

StreamResult write_memory(void* target, const std::uint8_t* bytes, std::size_t count) {
    static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(bytes), count);
    return {count, 0};
}

// What a command's work wrote, and how it ended.
struct MemoryRun {
    std::string output;
    DataOutcome outcome;
};

ByteWriter writer;

// Runs `work` (decode_values or encode_values with its options) over the
// input, which arrives in pieces of at most `piece` bytes and, when
// `seekable`, passes over a gap without reading it; the output is gathered
// in memory.
template <typename Work>
MemoryRun run_in_memory(const std::uint8_t* data, std::size_t size, std::size_t piece, Work work,
                        bool seekable = false) {
    MemoryRun run{};
    writer.write = write_memory;
    writer.target = &run.output;
    MemoryInput input{data, size, 0, piece};
    run.outcome = work(ByteReader{read_memory, &input, seekable ? skip_memory : nullptr}, writer);
    return run;
}

std::string line_of(Real6 x, const DecodeOptions& options) {
    switch (options.form) {
    case ValueText::text: {
        const RealText text = format_real(x, options.code);
        return std::string(reinterpret_cast<const char*>(text.bytes), text.length) + "\n";
    }
    case ValueText::shortest_double: {
        char text[32];
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, real_to_double(x));
        return std::string(text, end.ptr) + "\n";
    }
    case ValueText::hex: {
        std::string text;
        for (const std::uint8_t byte : x.bytes) {
            text += "0123456789ABCDEF"[byte >> 4];
            text += "0123456789ABCDEF"[byte & 0xF];
        }
        return text + "\n";
    }
    }
    return "";
}

Real6 canonical(Real6 x) { return real_is_zero(x) ? real_zero : x; }

std::string outcome_text(const DataOutcome& outcome) {
    return "fault " + std::to_string(static_cast<int>(outcome.fault)) + " at " + std::to_string(outcome.where) + ", " +
           std::to_string(outcome.values) + " values";
}

void check_decode(FieldReader& fields) {
    DecodeOptions options{};
    options.offset = fields.byte() % 16;
    options.stride = 1 + fields.byte() % 13;
    const std::uint8_t count = fields.byte();
    options.count = count == 0xFF ? UINT64_MAX : count;
    options.form = static_cast<ValueText>(fields.byte() % 3);
    const std::uint8_t decimals = fields.byte() % 13;
    options.code = decimals == 12 ? std::int16_t{-11} : static_cast<std::int16_t>(decimals);
    const std::uint8_t piece_byte = fields.byte();
    const std::size_t piece = 1 + piece_byte % 16;
    const bool seekable = (piece_byte & 0x10) != 0;
    const std::uint8_t* const data = fields.rest();
    const std::size_t size = fields.rest_size();

    std::string expected;
    std::string canonical_bytes;
    std::uint64_t values = 0;
    std::uint64_t at = options.offset;
    for (; values < options.count && at + 6 <= size; at += options.stride, ++values) {
        Real6 x{};
        std::memcpy(x.bytes, data + at, sizeof x.bytes);
        expected += line_of(x, options);
        canonical_bytes.append(reinterpret_cast<const char*>(canonical(x).bytes), sizeof x.bytes);
    }
    const bool cut_short = values < options.count && at < size;

    const auto [output, outcome] = run_in_memory(
        data, size, piece,
        [&](ByteReader reader, ByteWriter& target) { return decode_values(options, reader, target); }, seekable);
    const std::string where = outcome_text(outcome) + ", offset " + std::to_string(options.offset) + " stride " +
                              std::to_string(options.stride) + " of " + std::to_string(size) + " bytes" +
                              (seekable ? ", seeking" : "");
    FUZZ_CHECK(output == expected, where + ": the lines differ");
    FUZZ_CHECK(outcome.values == values, where);
    FUZZ_CHECK(outcome.fault == (cut_short ? DataFault::cut_short : DataFault::none), where);
    if (cut_short) FUZZ_CHECK(outcome.where == at && outcome.present == size - at, where);

    // The shortest doubles read back as the same bytes.
    if (options.form != ValueText::shortest_double) return;
    const auto [bytes, back] = run_in_memory(
        reinterpret_cast<const std::uint8_t*>(output.data()), output.size(), piece,
        [](ByteReader reader, ByteWriter& target) { return encode_values(NumberText::host_double, reader, target); });
    FUZZ_CHECK(back.fault == DataFault::none && bytes == canonical_bytes, outcome_text(back) + " reading back");
}

// What one line must give, read plainly: a value, or the fault.
DataFault plain_reading(NumberText form, std::string_view line, Real6& value) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && static_cast<std::uint8_t>(line[first]) <= 0x20) ++first;
    if (first == line.size()) return DataFault::no_number;
    std::size_t end = first;
    while (end < line.size() && static_cast<std::uint8_t>(line[end]) > 0x20) ++end;
    const std::string token(line.substr(first, end - first));

    if (form == NumberText::text) {
        if (token.size() > 64) return DataFault::not_a_number;
        const RealParse parsed =
            parse_real(reinterpret_cast<const std::uint8_t*>(token.data()), static_cast<std::uint16_t>(token.size()));
        value = parsed.value;
        return parsed.valid ? DataFault::none : DataFault::not_a_number;
    }
    double number = 0;
    const std::from_chars_result read = std::from_chars(token.data(), token.data() + token.size(), number);
    if (read.ptr != token.data() + token.size()) return DataFault::not_a_number;
    if (read.ec == std::errc::result_out_of_range) {
        // strtod reads every text from_chars does and says which end.
        number = std::strtod(token.c_str(), nullptr);
        if (std::isinf(number)) return DataFault::overflow;
        value = real_zero;
        return DataFault::none;
    }
    if (std::isnan(number) || std::isinf(number)) return DataFault::not_finite;
    const RealFromDouble converted = real_from_double(number);
    value = converted.value;
    return converted.status == DoubleStatus::overflow ? DataFault::overflow : DataFault::none;
}

void check_encode(FieldReader& fields) {
    const auto form = static_cast<NumberText>(fields.byte() % 2);
    const std::size_t piece = 1 + fields.byte() % 64;
    const std::string_view input(reinterpret_cast<const char*>(fields.rest()), fields.rest_size());

    std::string expected;
    DataFault fault = DataFault::none;
    std::uint64_t line_number = 0;
    for (std::size_t start = 0; start < input.size() && fault == DataFault::none;) {
        const std::size_t line_feed = input.find('\n', start);
        const std::size_t end = line_feed == std::string_view::npos ? input.size() : line_feed;
        ++line_number;
        Real6 value{};
        // A line's length does not count the CR of its CR LF end.
        std::size_t length = end - start;
        if (length > 0 && input[end - 1] == '\r') --length;
        fault = length > longest_number_line ? DataFault::line_too_long
                                             : plain_reading(form, input.substr(start, end - start), value);
        if (fault == DataFault::none) expected.append(reinterpret_cast<const char*>(value.bytes), sizeof value.bytes);
        start = end + 1;
    }

    const auto [output, outcome] =
        run_in_memory(fields.rest(), fields.rest_size(), piece,
                      [&](ByteReader reader, ByteWriter& target) { return encode_values(form, reader, target); });
    const std::string where = outcome_text(outcome) + ", expected fault " + std::to_string(static_cast<int>(fault)) +
                              " at line " + std::to_string(line_number);
    FUZZ_CHECK(outcome.fault == fault, where);
    if (fault != DataFault::none) FUZZ_CHECK(outcome.where == line_number, where);
    FUZZ_CHECK(output == expected, where + ": the bytes differ");
    FUZZ_CHECK(outcome.values * 6 == output.size(), where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FieldReader fields{data, size};
    if (fields.byte() % 2 == 0) {
        check_decode(fields);
    } else {
        check_encode(fields);
    }
    return 0;
}
