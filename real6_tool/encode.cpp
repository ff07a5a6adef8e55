// encode: one number a line, six bytes a value. A line ends at LF, with
// a CR before it dropped, and a last line without its LF is a line too.
// The number is the line's first token: blanks, tabs and other bytes up to
// 0x20 before it are skipped, and it ends at the next such byte; the rest
// of the line is not read. The first line that gives no value ends the
// work, so that the output holds exactly the values of the lines before.
// Numbers read as doubles wait in a batch, converted in one call before
// anything else happens to the buffer or the output.

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>

#include "data_files.h"

using namespace console_runtime;

namespace real6_tool {

namespace {

constexpr std::size_t input_capacity = std::size_t{1} << 16;
static_assert(input_capacity > 2 * longest_number_line);

// The doubles of lines read and not yet converted, each with where its
// line lies in the buffer, for the quote of a fault.
constexpr std::size_t batch_capacity = 256;

struct PendingNumbers {
    double numbers[batch_capacity];
    std::size_t line[batch_capacity];
    std::size_t length[batch_capacity];
    std::size_t count;
};

struct EncodeInput {
    std::uint8_t bytes[input_capacity];
    PendingNumbers pending;
};

EncodeInput input;

bool is_separator(std::uint8_t byte) { return byte <= 0x20; }

// For a decimal number that from_chars has read whole: the power of ten
// just above its magnitude, 1 for "1.5" and -2 for "0.00123e0", which is
// all that tells a number beyond the double's range from one below it.
// The exponent's digits are counted up to a bound far outside either.
std::int64_t decimal_order(const char* text, std::size_t length) {
    constexpr std::int64_t exponent_bound = 1'000'000;
    std::size_t at = text[0] == '-' ? 1 : 0;
    std::int64_t order = 0;
    bool significant = false;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
        significant = significant || text[at] != '0';
        if (significant) ++order;
    }
    if (at < length && text[at] == '.') {
        for (++at; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
            if (significant) continue;
            significant = text[at] != '0';
            if (!significant) --order;
        }
    }
    if (at < length && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < length && text[at] == '-';
        if (at < length && (text[at] == '-' || text[at] == '+')) ++at;
        std::int64_t exponent = 0;
        for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
            if (exponent < exponent_bound) exponent = exponent * 10 + (text[at] - '0');
        }
        order += negative ? -exponent : exponent;
    }
    return order;
}

struct Token {
    std::size_t first;
    std::size_t end;
};

// The line's first token; empty when the line holds none.
Token first_token(const std::uint8_t* line, std::size_t length) {
    std::size_t first = 0;
    while (first < length && is_separator(line[first])) ++first;
    std::size_t end = first;
    while (end < length && !is_separator(line[end])) ++end;
    return {first, end};
}

DataFault read_text_number(const std::uint8_t* line, std::size_t length, Real6& value) {
    const Token token = first_token(line, length);
    if (token.first == token.end) return DataFault::no_number;
    if (token.end - token.first > token_capacity) return DataFault::not_a_number;
    const RealParse parsed = parse_real(line + token.first, static_cast<std::uint16_t>(token.end - token.first));
    if (!parsed.valid) return DataFault::not_a_number;
    value = parsed.value;
    return DataFault::none;
}

#if defined(__cpp_lib_to_chars)

std::from_chars_result read_host_double(const char* text, const char* end, double& number) {
    return std::from_chars(text, end, number);
}

#else

// A C++ library without from_chars for double (libc++ 14, the WebAssembly
// build's): strtod, which reads a double exactly in the C library there
// too, held to from_chars's syntax and answers. strtod also takes a
// leading blank or '+' and a hexadecimal number, which from_chars does
// not: the former read as nothing, "0x" as the 0 before the x. A result
// beyond the double's range either way is out of range; one in the
// subnormal range is not, as from_chars reads it.
std::from_chars_result read_host_double(const char* text, const char* end, double& number) {
    const std::size_t length = static_cast<std::size_t>(end - text);
    if (length == 0 || *text == '+' || is_separator(static_cast<std::uint8_t>(*text)))
        return {text, std::errc::invalid_argument};
    const std::size_t sign = *text == '-' ? 1 : 0;
    if (length > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
        number = sign != 0 ? -0.0 : 0.0;
        return {text + sign + 1, std::errc{}};
    }
    // strtod wants its text ended by a NUL; the line holds at most this much.
    char copy[longest_number_line + 1];
    const std::size_t copied = length < longest_number_line ? length : longest_number_line;
    std::memcpy(copy, text, copied);
    copy[copied] = '\0';
    char* read_end = nullptr;
    errno = 0;
    const double read = std::strtod(copy, &read_end);
    const char* const after = text + (read_end - copy);
    if (after == text) return {text, std::errc::invalid_argument};
    if (errno == ERANGE && (read == 0 || read == HUGE_VAL || read == -HUGE_VAL))
        return {after, std::errc::result_out_of_range};
    number = read;
    return {after, std::errc{}};
}

#endif

// from_chars finds the end of the number itself; the token is whole when a
// separator or the end of the line follows. The number is left for
// real_from_double.
DataFault read_double_number(const std::uint8_t* line, std::size_t length, double& number) {
    std::size_t first = 0;
    while (first < length && is_separator(line[first])) ++first;
    if (first == length) return DataFault::no_number;
    const char* const text = reinterpret_cast<const char*>(line + first);
    const char* const line_end = reinterpret_cast<const char*>(line + length);
    const std::from_chars_result read = read_host_double(text, line_end, number);
    if (read.ptr == text || (read.ptr != line_end && !is_separator(static_cast<std::uint8_t>(*read.ptr)))) {
        return DataFault::not_a_number;
    }
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond the double's range at one end or the other: a magnitude
        // too small for a double is far too small for a Real6 and reads as
        // zero, as a product's underflow does.
        if (decimal_order(text, static_cast<std::size_t>(read.ptr - text)) > 0) return DataFault::overflow;
        number = 0;
        return DataFault::none;
    }
    if (read.ec != std::errc{}) return DataFault::not_a_number;
    return DataFault::none;
}

void set_line_fault(DataOutcome& outcome, DataFault fault, const std::uint8_t* line, std::size_t length) {
    const Token token = first_token(line, length);
    outcome.fault = fault;
    outcome.quote = quote_word({reinterpret_cast<const char*>(line + token.first), token.end - token.first});
    outcome.where = outcome.values + 1;
}

// Converts the pending numbers and writes their values, up to the first
// that has none, whose line becomes the outcome's fault.
void convert_pending(DataOutcome& outcome, ByteWriter& writer) {
    PendingNumbers& pending = input.pending;
    if (pending.count == 0) return;
    std::uint8_t* const room = room_for(writer, pending.count * sizeof(Real6));
    const RealsFromDoubles converted =
        reals_from_doubles(pending.numbers, sizeof(double), room, sizeof(Real6), pending.count);
    writer.length += converted.converted * sizeof(Real6);
    outcome.values += converted.converted;
    if (converted.status != DoubleStatus::converted) {
        const std::size_t first = converted.converted;
        set_line_fault(outcome,
                       converted.status == DoubleStatus::overflow ? DataFault::overflow : DataFault::not_finite,
                       input.bytes + pending.line[first], pending.length[first]);
    }
    pending.count = 0;
}

}  // namespace

DataOutcome encode_values(NumberText form, ByteReader reader, ByteWriter& writer) {
    DataOutcome outcome{};
    std::size_t start = 0;  // of the line not yet read
    std::size_t held = 0;
    bool at_end = false;
    input.pending.count = 0;

    while (outcome.fault == DataFault::none && !writer.failed) {
        const std::uint8_t* const line = input.bytes + start;
        const auto* const line_feed = static_cast<const std::uint8_t*>(std::memchr(line, '\n', held - start));
        std::size_t length = 0;
        if (line_feed != nullptr) {
            length = static_cast<std::size_t>(line_feed - line);
        } else if (held - start > longest_number_line + 1) {  // too long even if a CR comes last
            convert_pending(outcome, writer);
            if (outcome.fault != DataFault::none) break;
            outcome.fault = DataFault::line_too_long;
            outcome.where = outcome.values + 1;
            break;
        } else if (!at_end) {
            // Move the line begun to the front and read more after it; the
            // pending numbers' lines move with the rest.
            convert_pending(outcome, writer);
            if (outcome.fault != DataFault::none) break;
            std::memmove(input.bytes, line, held - start);
            held -= start;
            start = 0;
            const StreamResult result = reader.read(reader.origin, input.bytes + held, input_capacity - held);
            if (result.error != 0) {
                outcome.fault = DataFault::read_failed;
                outcome.error = result.error;
                outcome.where = outcome.values + 1;
                break;
            }
            held += result.count;
            at_end = result.count == 0;
            continue;
        } else if (start == held) {
            break;  // the end, after a line end or at once
        } else {
            length = held - start;  // a last line without its LF
        }
        const std::size_t next = start + length + (line_feed != nullptr ? 1 : 0);
        if (length > 0 && line[length - 1] == '\r') --length;
        if (length > longest_number_line) {  // its line end not counted
            convert_pending(outcome, writer);
            if (outcome.fault != DataFault::none) break;
            outcome.fault = DataFault::line_too_long;
            outcome.where = outcome.values + 1;
            break;
        }
        if (form == NumberText::text) {
            Real6 value{};
            const DataFault fault = read_text_number(line, length, value);
            if (fault != DataFault::none) {
                set_line_fault(outcome, fault, line, length);
                break;
            }
            std::memcpy(room_for(writer, sizeof value.bytes), value.bytes, sizeof value.bytes);
            writer.length += sizeof value.bytes;
            ++outcome.values;
        } else {
            PendingNumbers& pending = input.pending;
            const DataFault fault = read_double_number(line, length, pending.numbers[pending.count]);
            if (fault != DataFault::none) {
                convert_pending(outcome, writer);
                if (outcome.fault == DataFault::none) set_line_fault(outcome, fault, line, length);
                break;
            }
            pending.line[pending.count] = start;
            pending.length[pending.count] = length;
            if (++pending.count == batch_capacity) convert_pending(outcome, writer);
        }
        start = next;
    }
    // The end of the input, or a refused write.
    if (outcome.fault == DataFault::none) convert_pending(outcome, writer);
    return end_with_written_output(writer, outcome);
}

}  // namespace real6_tool
