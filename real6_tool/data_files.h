// Six-byte reals in data files: decode takes values out of a stream of
// bytes and writes one text line for each; encode reads one number a line
// and writes six bytes for each. Both stream through fixed buffers, so a
// file of any size takes the same memory, and neither allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_streams.h"
#include "quote.h"

namespace real6_tool {

// How decode writes a value.
enum class ValueText : std::uint8_t {
    text,             // the run time's own text: format_real with `code`
    shortest_double,  // the shortest decimal that reads back as the same double
    hex,              // the six bytes as twelve hexadecimal digits
};

struct DecodeOptions {
    std::uint64_t offset;  // of the first value
    std::uint64_t stride;  // from one value to the next, 1 or more
    std::uint64_t count;   // values at most
    ValueText form;
    std::int16_t code;  // of format_real, for ValueText::text
};

// How encode reads a number.
enum class NumberText : std::uint8_t {
    text,         // parse_real, as the run time reads a real
    host_double,  // std::from_chars, then real_from_double
};

enum class DataFault : std::uint8_t {
    none,
    read_failed,    // `error` holds the system's number
    write_failed,   // `error` holds the system's number
    cut_short,      // decode: the input ended inside a value; `present` of its bytes were there
    no_number,      // encode: a line without a token
    not_a_number,   // encode: the token does not read
    overflow,       // encode: the number lies beyond the largest Real6
    not_finite,     // encode: an infinity or a NaN
    line_too_long,  // encode: a line longer than longest_number_line
};

constexpr std::size_t longest_number_line = 4096;

struct DataOutcome {
    DataFault fault;
    std::uint64_t where;   // decode: the byte offset of the value; encode: the line number from 1
    std::uint64_t values;  // written before the fault, or in all
    std::uint16_t error;   // read_failed, write_failed
    std::uint8_t present;  // cut_short
    Quote quote;           // encode: the offending token
};

// The last step of both: writes out what the writer holds, and a refused
// write becomes the outcome's fault unless an earlier one stands.
inline DataOutcome end_with_written_output(ByteWriter& writer, DataOutcome outcome) {
    write_out(writer);
    if (outcome.fault == DataFault::none && writer.failed) {
        outcome.fault = DataFault::write_failed;
        outcome.error = writer.error;
    }
    return outcome;
}

// Each ends at the end of the input, at the first fault, or, for decode,
// after `count` values; the values written before the fault stay written,
// and the writer is written out.
DataOutcome decode_values(const DecodeOptions& options, ByteReader reader, ByteWriter& writer);
DataOutcome encode_values(NumberText form, ByteReader reader, ByteWriter& writer);

}  // namespace real6_tool
