// format and parse: six-byte reals as the run time writes them, and texts
// read as the run time reads numbers.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <console_runtime/real_text.h>

#include "conversions.h"
#include "error_policy.h"
#include "numpy_arrays.h"
#include "six_byte_view.h"
#include "strided_walk.h"

namespace real6_python {

namespace {

// A numpy str array holds each character as one UCS-4 code unit of four
// bytes, in the machine's byte order (parse makes a non-native one so).
constexpr Size ucs4_bytes = 4;

// The longest number parse_real reads.
constexpr std::uint16_t longest_number = 64;

std::int16_t field_argument(long long value, const char* name) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        throw py::value_error(
            py::str("format: {} must lie between -32768 and 32767, not {}").format(name, value).cast<std::string>());
    }
    return static_cast<std::int16_t>(value);
}

// numpy's str dtype of `characters` characters.
py::dtype text_dtype(Size characters) { return py::dtype(py::str("U{}").format(characters).cast<std::string>()); }

// A field into one element of a str array: its blanks, then its text.
void write_field(char* item, const console_runtime::RealField& field) {
    Size position = 0;
    const std::uint32_t blank = ' ';
    for (; position < field.blanks; ++position) std::memcpy(item + position * ucs4_bytes, &blank, ucs4_bytes);
    for (std::uint16_t i = 0; i < field.text.length; ++i, ++position) {
        const std::uint32_t character = field.text.bytes[i];
        std::memcpy(item + position * ucs4_bytes, &character, ucs4_bytes);
    }
}

// One element of a str (`unit` ucs4_bytes) or bytes (`unit` 1) array as
// the token parse_real reads: blanks and control characters around it
// dropped, and no more than longest_number bytes left, all below 0x80.
// False when it cannot be one.
bool token_of(const char* item, Size item_bytes, Size unit, std::uint8_t (&token)[longest_number],
              std::uint16_t& length) {
    Size count = item_bytes / unit;
    auto character = [&](Size i) {
        std::uint32_t code = 0;
        if (unit == ucs4_bytes) {
            std::memcpy(&code, item + i * ucs4_bytes, ucs4_bytes);
        } else {
            code = static_cast<unsigned char>(item[i]);
        }
        return code;
    };
    while (count > 0 && character(count - 1) <= 0x20) --count;  // numpy's padding is NUL
    Size first = 0;
    while (first < count && character(first) <= 0x20) ++first;
    if (count - first < 1 || count - first > longest_number) return false;
    length = 0;
    for (Size i = first; i < count; ++i) {
        const std::uint32_t code = character(i);
        if (code >= 0x80) return false;
        token[length++] = static_cast<std::uint8_t>(code);
    }
    return true;
}

// The number in one element, or false when its text is not one or lies
// beyond the six-byte range.
bool read_number(const char* item, Size item_bytes, Size unit, Real6& value) {
    std::uint8_t token[longest_number];
    std::uint16_t length = 0;
    if (!token_of(item, item_bytes, unit, token, length)) return false;
    const console_runtime::RealParse parsed = console_runtime::parse_real(token, length);
    value = parsed.value;
    return parsed.valid;
}

}  // namespace

py::array format(const py::object& values, long long width_argument, long long decimals_argument) {
    const std::int16_t width = field_argument(width_argument, "width");
    const std::int16_t decimals = field_argument(decimals_argument, "decimals");
    const SixByteView view = six_byte_view(values, "format", false);
    // Every field is at least `width` characters, and at least one: a
    // result that cannot be had even so fails here, before any work.
    const Size shortest = std::max<Size>(width, 1);
    py::array result = new_array(text_dtype(shortest), view.layout);
    // The values are read once, into a copy of the call's own, and both
    // passes read the copy: another thread may change the input while the
    // call runs, and a field made again from a changed value would not fit
    // the width that the first pass found.
    py::array copy = new_array(real6_dtype(), view.layout);
    const Size count = element_count(view.layout);
    const char* const in = read_base(view.array);
    char* const values_read = write_base(copy);
    const auto field_at = [&](Size i) {
        return console_runtime::real_field(load_value(values_read + i * value_bytes, BytesAdjacent{}), width, decimals);
    };
    // Two passes: the longest field fixes the width of the result.
    Size longest = shortest;
    {
        py::gil_scoped_release unlocked;
        const std::array<const Strides*, 1> strides{&view.strides};
        with_bytes(view.byte_step, [&](auto bytes) {
            return walk(view.layout, strides, [&](const std::array<Size, 1>& at, Size flat) {
                store_value(values_read + flat * value_bytes, BytesAdjacent{}, load_value(in + at[0], bytes));
                return true;
            });
        });
        for (Size i = 0; i < count; ++i) {
            const console_runtime::RealField field = field_at(i);
            longest = std::max<Size>(longest, field.blanks + field.text.length);
        }
    }
    if (longest > shortest) {
        result = py::array();  // freed before the wider one is made
        result = new_array(text_dtype(longest), view.layout);
    }
    char* const out = write_base(result);
    const Size item_bytes = longest * ucs4_bytes;
    {
        py::gil_scoped_release unlocked;
        std::memset(out, 0, static_cast<std::size_t>(count * item_bytes));
        for (Size i = 0; i < count; ++i) write_field(out + i * item_bytes, field_at(i));
    }
    return result;
}

py::object parse(const py::object& strings, const ErrorsArgument& errors) {
    const ErrorPolicy policy = error_policy(errors, "parse");
    py::array texts = as_array(strings, "parse");
    const py::dtype dtype = texts.dtype();
    if (dtype.kind() != 'U' && dtype.kind() != 'S') {
        throw py::type_error(py::str("parse: expected str or bytes texts; got {}")
                                 .format(describe_as_array(strings, texts))
                                 .cast<std::string>());
    }
    if (dtype.kind() == 'U' && !dtype.attr("isnative").cast<bool>())
        texts = texts.attr("astype")(dtype.attr("newbyteorder")("="));
    const Size unit = dtype.kind() == 'U' ? ucs4_bytes : 1;
    const Size item_bytes = dtype.itemsize();
    const Layout layout = layout_of(texts);
    py::array result = new_array(real6_dtype(), layout);
    const FaultMask mask = fault_mask(policy, layout);
    const char* const in = read_base(texts);
    char* const out = write_base(result);
    // Each text is read once, into `text`, and read there: a text that
    // another thread changes meanwhile is one whole text or the other, and
    // the one refused is named as it was read.
    std::vector<char> text(static_cast<std::size_t>(std::max<Size>(item_bytes, 1)));
    char* const text_read = text.data();
    const Size first_invalid = convert_each(
        layout, strides_of(texts), strides_of(result), mask,
        [=](Size from, Size to) {
            std::memcpy(text_read, in + from, static_cast<std::size_t>(item_bytes));
            Real6 value;
            if (!read_number(text_read, item_bytes, unit, value)) return false;
            store_value(out + to, BytesAdjacent{}, value);
            return true;
        },
        [out](Size to) { store_value(out + to, BytesAdjacent{}, console_runtime::real_zero); });
    return result_under(mask, result, first_invalid, [&](Size first) {
        raise_at_element(PyExc_ValueError, "parse", "text", item_from_bytes(texts.dtype(), text_read), layout, first,
                         "is not a number of the accepted form, or lies beyond the six-byte range");
    });
}

}  // namespace real6_python
