// The Python extension real6._real6: six-byte reals in numpy arrays,
// converted by the run time's own conversions (real_to_double,
// real_from_double, parse_real, real_field), never by host arithmetic.
//
// Every function reads its input where it lies, through the array's
// strides (a field of a structured array, a reversed or sliced view, a
// read-only buffer or mmap), and writes into one new array or into `out`.
// The loops run with the GIL released; what they find wrong (a value
// beyond the range, a text that does not read) is raised after them, with
// the index of the first such element in C order.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>

namespace py = pybind11;

namespace {

using console_runtime::Real6;
using Size = py::ssize_t;

constexpr Size value_bytes = sizeof(Real6);
// numpy's limit on the number of axes.
constexpr int max_axes = 32;

// The shape an operation walks, and for each of its operands the byte
// strides along it.
struct Layout {
    int axes = 0;
    Size extent[max_axes] = {};
};

struct Strides {
    Size step[max_axes] = {};
};

Size element_count(const Layout& layout) {
    Size count = 1;
    for (int axis = 0; axis < layout.axes; ++axis) count *= layout.extent[axis];
    return count;
}

// The byte offset of the element at a flat index in C order.
Size offset_of(const Layout& layout, const Strides& strides, Size flat) {
    Size offset = 0;
    for (int axis = layout.axes - 1; axis >= 0; --axis) {
        offset += flat % layout.extent[axis] * strides.step[axis];
        flat /= layout.extent[axis];
    }
    return offset;
}

// Calls step(offsets, flat) for every element in C order, offsets holding
// each operand's byte offset from its base and flat the element's index
// in C order. Stops at the first step that returns false and gives that
// element's flat index; -1 when every step returned true.
template <std::size_t operand_count, typename Step>
Size walk(const Layout& layout, const std::array<const Strides*, operand_count>& strides, Step step) {
    if (element_count(layout) == 0) return -1;
    std::array<Size, operand_count> row{};
    if (layout.axes == 0) return step(row, Size{0}) ? -1 : 0;
    const int last = layout.axes - 1;
    const Size inner = layout.extent[last];
    std::array<Size, operand_count> inner_step{};
    for (std::size_t k = 0; k < operand_count; ++k) inner_step[k] = strides[k]->step[last];
    Size index[max_axes] = {};
    Size flat = 0;
    for (;;) {
        std::array<Size, operand_count> at = row;

        for (Size i = 0; i < inner; ++i) {
            if (!step(at, flat + i)) return flat + i;
            for (std::size_t k = 0; k < operand_count; ++k) at[k] += inner_step[k];
        }
        flat += inner;
        // The odometer over the outer axes.
        int axis = last - 1;
        for (; axis >= 0; --axis) {
            ++index[axis];
            for (std::size_t k = 0; k < operand_count; ++k) row[k] += strides[k]->step[axis];
            if (index[axis] < layout.extent[axis]) break;
            for (std::size_t k = 0; k < operand_count; ++k) row[k] -= strides[k]->step[axis] * layout.extent[axis];
            index[axis] = 0;
        }
        if (axis < 0) return -1;
    }
}

py::module_ numpy_module() { return py::module_::import("numpy"); }

py::object type_name(py::handle object) { return py::type::handle_of(object).attr("__name__"); }

// The index of a flat position as numpy names it: an int for one axis,
// a tuple otherwise.
py::object index_of(const Layout& layout, Size flat) {
    if (layout.axes == 1) return py::int_(flat);
    py::tuple index(static_cast<std::size_t>(layout.axes));
    for (int axis = layout.axes - 1; axis >= 0; --axis) {
        const Size extent = layout.extent[axis];
        index[static_cast<std::size_t>(axis)] = py::int_(flat % extent);
        flat /= extent;
    }
    return index;
}

// Raises an exception of `type` with `message`, its `index` attribute set.
[[noreturn]] void raise_at(py::handle type, const py::str& message, const py::object& index) {
    py::object error = type(message);
    error.attr("index") = index;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// Six-byte values in memory: a V6 or S6 array, a uint8 array whose last
// axis is 6, or a buffer of bytes. `layout` and `strides` are those of the
// values; `byte_step` is the distance between the bytes of one value.
struct SixByteView {
    py::array array;  // holds the memory
    Layout layout;
    Strides strides;
    Size byte_step = 1;
};

constexpr const char* six_byte_kinds =
    "six-byte values: an array of real6.dtype (V6) or S6, a uint8 array whose last axis is 6, or a bytes-like "
    "object whose length is a multiple of 6";

[[noreturn]] void raise_not_six_bytes(const char* where, const py::array& array) {
    throw py::type_error(py::str("{}: expected {}; got an array of {} with shape {}")
                             .format(where, six_byte_kinds, array.dtype(), array.attr("shape"))
                             .cast<std::string>());
}

SixByteView six_byte_view(py::handle object, const char* where, bool for_writing) {
    SixByteView view;
    bool flat_bytes = false;
    if (py::isinstance<py::array>(object)) {
        view.array = py::reinterpret_borrow<py::array>(object);
    } else if (PyObject_CheckBuffer(object.ptr()) != 0) {
        // bytes, bytearray, memoryview, mmap: numpy views the buffer in place.
        view.array = numpy_module().attr("asarray")(py::memoryview(py::reinterpret_borrow<py::object>(object)));
        flat_bytes = view.array.ndim() == 1 && view.array.itemsize() == 1;
    } else {
        throw py::type_error(
            py::str("{}: expected {}; got {}").format(where, six_byte_kinds, type_name(object)).cast<std::string>());
    }
    const py::array& array = view.array;
    const py::dtype dtype = array.dtype();
    const int axes = static_cast<int>(array.ndim());
    if (flat_bytes) {
        if (array.shape(0) % value_bytes != 0) {
            throw py::type_error(
                py::str("{}: a buffer of {} bytes does not hold six-byte values: its length is not a multiple of 6")
                    .format(where, array.shape(0))
                    .cast<std::string>());
        }
        view.layout.axes = 1;
        view.layout.extent[0] = array.shape(0) / value_bytes;
        view.strides.step[0] = array.strides(0) * value_bytes;
        view.byte_step = array.strides(0);
    } else if ((dtype.kind() == 'V' || dtype.kind() == 'S') && dtype.itemsize() == value_bytes && !dtype.has_fields()) {
        view.layout.axes = axes;
        for (int axis = 0; axis < axes; ++axis) {
            view.layout.extent[axis] = array.shape(axis);
            view.strides.step[axis] = array.strides(axis);
        }
    } else if (dtype.kind() == 'u' && dtype.itemsize() == 1 && axes >= 1 && array.shape(axes - 1) == value_bytes) {
        view.layout.axes = axes - 1;
        for (int axis = 0; axis < axes - 1; ++axis) {
            view.layout.extent[axis] = array.shape(axis);
            view.strides.step[axis] = array.strides(axis);
        }
        view.byte_step = array.strides(axes - 1);
    } else {
        raise_not_six_bytes(where, array);
    }
    if (for_writing && !array.writeable()) {
        throw py::value_error(py::str("{}: the output is read-only").format(where).cast<std::string>());
    }
    return view;
}

// The bytes of one value in memory: next to each other, or `step` apart
// (a uint8 array whose last axis is strided). The loops are compiled for
// both, so that adjacent bytes move as one word.
struct BytesApart {
    Size step;
};
struct BytesAdjacent {};

constexpr Size byte_offset(BytesApart bytes, Size i) { return i * bytes.step; }

template <typename Bytes>
Real6 load_value(const char* at, Bytes bytes) {
    Real6 value;
    if constexpr (std::is_same_v<Bytes, BytesAdjacent>) {
        std::memcpy(value.bytes, at, value_bytes);
    } else {
        for (Size i = 0; i < value_bytes; ++i) value.bytes[i] = static_cast<std::uint8_t>(at[byte_offset(bytes, i)]);
    }
    return value;
}

template <typename Bytes>
void store_value(char* at, Bytes bytes, const Real6& value) {
    if constexpr (std::is_same_v<Bytes, BytesAdjacent>) {
        std::memcpy(at, value.bytes, value_bytes);
    } else {
        for (Size i = 0; i < value_bytes; ++i) at[byte_offset(bytes, i)] = static_cast<char>(value.bytes[i]);
    }
}

// Calls work(bytes) with the layout of the view's bytes.
template <typename Work>
auto with_bytes(Size byte_step, Work work) {
    if (byte_step == 1) return work(BytesAdjacent{});
    return work(BytesApart{byte_step});
}

Strides strides_of(const py::array& array) {
    Strides strides;
    for (int axis = 0; axis < static_cast<int>(array.ndim()); ++axis) strides.step[axis] = array.strides(axis);
    return strides;
}

std::vector<Size> shape_of(const Layout& layout) { return {layout.extent, layout.extent + layout.axes}; }

py::tuple shape_tuple(const Layout& layout) {
    py::tuple shape(static_cast<std::size_t>(layout.axes));
    for (int axis = 0; axis < layout.axes; ++axis)
        shape[static_cast<std::size_t>(axis)] = py::int_(layout.extent[axis]);
    return shape;
}

const char* read_base(const py::array& array) { return static_cast<const char*>(array.data()); }

char* write_base(py::array& array) { return static_cast<char*>(array.mutable_data()); }

py::dtype real6_dtype() { return py::dtype("V6"); }

// to_double: every value exactly, as a new float64 array.
py::array to_double(const py::object& values) {
    const SixByteView view = six_byte_view(values, "to_double", false);
    py::array result(py::dtype::of<double>(), shape_of(view.layout));
    const Strides result_strides = strides_of(result);
    const char* const in = read_base(view.array);
    char* const out = write_base(result);
    const std::array<const Strides*, 2> strides{&view.strides, &result_strides};
    {
        py::gil_scoped_release unlocked;
        // The loops take copies: a store through a char pointer could
        // change anything they refer to, and every value would reload it.
        with_bytes(view.byte_step, [&](auto bytes) {
            return walk(view.layout, strides, [=](const std::array<Size, 2>& at, Size) {
                const double number = console_runtime::real_to_double(load_value(in + at[0], bytes));
                std::memcpy(out + at[1], &number, sizeof number);
                return true;
            });
        });
    }
    return result;
}

// What from_double found wrong with an input value.
enum class Fault : std::uint8_t { none, overflow, not_finite, not_a_double };

// The input number as a double: exactly, or not_a_double for a 64-bit
// integer that no double holds.
template <typename Number>
bool exact_double(Number number, double& result) {
    // Floats and integers of up to 32 bits always are doubles.
    if constexpr (std::is_floating_point_v<Number> || sizeof(Number) < 8) {
        result = static_cast<double>(number);
        return true;
    } else {
        // 2^63 or 2^64 converts back out of range, and is not the integer.
        constexpr double beyond = std::is_signed_v<Number> ? 9223372036854775808.0 : 18446744073709551616.0;
        const double converted = static_cast<double>(number);
        if (converted >= beyond || static_cast<Number>(converted) != number) return false;
        result = converted;
        return true;
    }
}

struct DoubleInput {
    py::array array;
    Layout layout;
    Strides strides;
    char kind;  // 'f' double, 'g' float, 'i' signed, 'u' unsigned
    Size itemsize;
};

DoubleInput double_input(py::handle numbers) {
    DoubleInput input;
    input.array = py::isinstance<py::array>(numbers) ? py::reinterpret_borrow<py::array>(numbers)
                                                     : py::array(numpy_module().attr("asarray")(numbers));
    py::dtype dtype = input.array.dtype();
    const char kind = dtype.kind();
    const Size itemsize = dtype.itemsize();
    const bool accepted = (kind == 'f' && (itemsize == 2 || itemsize == 4 || itemsize == 8)) ||
                          ((kind == 'i' || kind == 'u') && itemsize <= 8);
    if (!accepted) {
        throw py::type_error(
            py::str("from_double: expected an array of floating-point numbers or integers; got {} of {}")
                .format(type_name(numbers), dtype)
                .cast<std::string>());
    }
    // Half floats and the other byte order are converted by numpy first:
    // exactly, into a temporary array.
    if (itemsize == 2 && kind == 'f') {
        input.array = input.array.attr("astype")(py::dtype::of<double>());
    } else if (!dtype.attr("isnative").cast<bool>()) {
        input.array = input.array.attr("astype")(dtype.attr("newbyteorder")("="));
    }
    dtype = input.array.dtype();
    input.kind = dtype.kind();
    input.itemsize = dtype.itemsize();
    input.layout.axes = static_cast<int>(input.array.ndim());
    for (int axis = 0; axis < input.layout.axes; ++axis) input.layout.extent[axis] = input.array.shape(axis);
    input.strides = strides_of(input.array);
    return input;
}

enum class ErrorPolicy : std::uint8_t { raise, mask };

ErrorPolicy error_policy(const std::string& errors, const char* where) {
    if (errors == "raise") return ErrorPolicy::raise;
    if (errors == "mask") return ErrorPolicy::mask;
    throw py::value_error(
        py::str("{}: errors must be 'raise' or 'mask', not {!r}").format(where, errors).cast<std::string>());
}

struct FirstFault {
    Size index = -1;
    Fault fault = Fault::none;
};

// The conversion loop for one input type. With a mask every faulty value
// becomes zero and is marked; without, the loop stops at the first one,
// having written every value before it.
template <typename Number>
FirstFault convert_numbers(const DoubleInput& input, SixByteView& output, char* mask, const Strides* mask_strides) {
    const char* const in = read_base(input.array);
    char* const out = write_base(output.array);
    FirstFault first;
    py::gil_scoped_release unlocked;
    with_bytes(output.byte_step, [&](auto bytes) {
        // Converts the number at `at` and, unless it has a fault, writes
        // it at `target`.
        auto convert = [bytes](const char* at, char* target) {
            Number number;
            std::memcpy(&number, at, sizeof number);
            double converted = 0;
            if (!exact_double(number, converted)) return Fault::not_a_double;
            const console_runtime::RealFromDouble result = console_runtime::real_from_double(converted);
            switch (result.status) {
            case console_runtime::DoubleStatus::converted: break;
            case console_runtime::DoubleStatus::overflow: return Fault::overflow;
            case console_runtime::DoubleStatus::not_finite: return Fault::not_finite;
            }
            store_value(target, bytes, result.value);
            return Fault::none;
        };
        if (mask == nullptr) {
            const std::array<const Strides*, 2> strides{&input.strides, &output.strides};
            // The loop keeps nothing but the index of the value it stopped
            // at; that value's fault is found again after it (which writes
            // nothing, the value having none to write).
            first.index = walk(input.layout, strides, [=](const std::array<Size, 2>& at, Size) {
                return convert(in + at[0], out + at[1]) == Fault::none;
            });
            if (first.index >= 0) {
                first.fault = convert(in + offset_of(input.layout, input.strides, first.index),
                                      out + offset_of(input.layout, output.strides, first.index));
            }
        } else {
            const std::array<const Strides*, 3> strides{&input.strides, &output.strides, mask_strides};
            walk(input.layout, strides, [=](const std::array<Size, 3>& at, Size) {
                const bool faulty = convert(in + at[0], out + at[1]) != Fault::none;
                if (faulty) store_value(out + at[1], bytes, console_runtime::real_zero);
                mask[at[2]] = static_cast<char>(faulty);
                return true;
            });
        }
    });
    return first;
}

py::object from_double(const py::object& numbers, const py::object& out, const std::string& errors) {
    const ErrorPolicy policy = error_policy(errors, "from_double");
    DoubleInput input = double_input(numbers);
    py::object result;
    SixByteView output;
    if (out.is_none()) {
        result = py::array(real6_dtype(), shape_of(input.layout));
        output = six_byte_view(result, "from_double", true);
    } else {
        result = py::reinterpret_borrow<py::object>(out);
        output = six_byte_view(out, "from_double: out", true);
        const bool same_shape =
            output.layout.axes == input.layout.axes &&
            std::equal(input.layout.extent, input.layout.extent + input.layout.axes, output.layout.extent);
        if (!same_shape) {
            throw py::type_error(py::str("from_double: out holds values of shape {}, the input has shape {}")
                                     .format(shape_tuple(output.layout), input.array.attr("shape"))
                                     .cast<std::string>());
        }
        // An output over the input's own memory would overwrite numbers
        // not yet read: they are read from a copy.
        if (numpy_module().attr("may_share_memory")(input.array, output.array).cast<bool>()) {
            input.array = input.array.attr("copy")();
            input.strides = strides_of(input.array);
        }
    }
    py::array mask_array;
    Strides mask_strides;
    char* mask = nullptr;
    if (policy == ErrorPolicy::mask) {
        mask_array = py::array(py::dtype::of<bool>(), shape_of(input.layout));
        mask_strides = strides_of(mask_array);
        mask = write_base(mask_array);
    }
    FirstFault first;
    const bool is_signed = input.kind == 'i';
    switch (input.kind == 'f' ? -input.itemsize : input.itemsize) {
    case -8: first = convert_numbers<double>(input, output, mask, &mask_strides); break;
    case -4: first = convert_numbers<float>(input, output, mask, &mask_strides); break;
    case 1:
        first = is_signed ? convert_numbers<std::int8_t>(input, output, mask, &mask_strides)
                          : convert_numbers<std::uint8_t>(input, output, mask, &mask_strides);
        break;
    case 2:
        first = is_signed ? convert_numbers<std::int16_t>(input, output, mask, &mask_strides)
                          : convert_numbers<std::uint16_t>(input, output, mask, &mask_strides);
        break;
    case 4:
        first = is_signed ? convert_numbers<std::int32_t>(input, output, mask, &mask_strides)
                          : convert_numbers<std::uint32_t>(input, output, mask, &mask_strides);
        break;
    default:
        first = is_signed ? convert_numbers<std::int64_t>(input, output, mask, &mask_strides)
                          : convert_numbers<std::uint64_t>(input, output, mask, &mask_strides);
        break;
    }
    if (policy == ErrorPolicy::mask) return py::make_tuple(result, mask_array);
    if (first.fault != Fault::none) {
        const py::object index = index_of(input.layout, first.index);
        const py::object number = input.array.attr("reshape")(-1).attr("__getitem__")(first.index).attr("item")();
        switch (first.fault) {
        case Fault::overflow:
            raise_at(
                PyExc_OverflowError,
                py::str("from_double: the value at index {}, {!r}, lies beyond the largest six-byte real, about 1.7E38")
                    .format(index, number),
                index);
        case Fault::not_finite:
            raise_at(PyExc_ValueError,
                     py::str("from_double: the value at index {}, {!r}, is not finite").format(index, number), index);
        case Fault::not_a_double:
        case Fault::none:
            raise_at(PyExc_ValueError,
                     py::str("from_double: the value at index {}, {!r}, is not exactly a double").format(index, number),
                     index);
        }
    }
    return result;
}

std::int16_t field_argument(long long value, const char* name) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        throw py::value_error(
            py::str("format: {} must lie between -32768 and 32767, not {}").format(name, value).cast<std::string>());
    }
    return static_cast<std::int16_t>(value);
}

// format: each value's field as the run time writes it, in a str array
// as wide as the longest field.
py::array format(const py::object& values, long long width_argument, long long decimals_argument) {
    const std::int16_t width = field_argument(width_argument, "width");
    const std::int16_t decimals = field_argument(decimals_argument, "decimals");
    const SixByteView view = six_byte_view(values, "format", false);
    const char* const in = read_base(view.array);
    const std::array<const Strides*, 1> strides{&view.strides};
    // Two passes: the longest field fixes the width of the result.
    Size longest = 1;
    {
        py::gil_scoped_release unlocked;
        walk(view.layout, strides, [&](const std::array<Size, 1>& at, Size) {
            const console_runtime::RealField field =
                console_runtime::real_field(load_value(in + at[0], BytesApart{view.byte_step}), width, decimals);
            longest = std::max<Size>(longest, field.blanks + field.text.length);
            return true;
        });
    }
    py::array result(py::dtype(py::str("U{}").format(longest).cast<std::string>()), shape_of(view.layout));
    char* const out = write_base(result);
    const Size item_bytes = longest * Size{4};
    {
        py::gil_scoped_release unlocked;
        std::memset(out, 0, static_cast<std::size_t>(element_count(view.layout) * item_bytes));
        walk(view.layout, strides, [&](const std::array<Size, 1>& at, Size flat) {
            const console_runtime::RealField field =
                console_runtime::real_field(load_value(in + at[0], BytesApart{view.byte_step}), width, decimals);
            char* const item = out + flat * item_bytes;
            Size position = 0;
            const std::uint32_t blank = ' ';
            for (; position < field.blanks; ++position) std::memcpy(item + position * 4, &blank, 4);
            for (std::uint16_t i = 0; i < field.text.length; ++i, ++position) {
                const std::uint32_t character = field.text.bytes[i];
                std::memcpy(item + position * 4, &character, 4);
            }
            return true;
        });
    }
    return result;
}

constexpr std::uint16_t longest_number = 64;

// One element of a str (4 bytes a character) or bytes array as the token
// parse_real reads: blanks and control characters around it dropped, and
// no more than 64 bytes left, all below 0x80. False when it cannot be one.
bool token_of(const char* item, Size item_bytes, Size unit, std::uint8_t (&token)[longest_number],
              std::uint16_t& length) {
    Size count = item_bytes / unit;
    auto character = [&](Size i) {
        std::uint32_t code = 0;
        if (unit == 4) {
            std::memcpy(&code, item + i * 4, 4);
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

// parse: each text read as the run time reads a number.
py::object parse(const py::object& strings, const std::string& errors) {
    const ErrorPolicy policy = error_policy(errors, "parse");
    py::array texts = py::isinstance<py::array>(strings) ? py::reinterpret_borrow<py::array>(strings)
                                                         : py::array(numpy_module().attr("asarray")(strings));
    const py::dtype dtype = texts.dtype();
    if (dtype.kind() != 'U' && dtype.kind() != 'S') {
        throw py::type_error(py::str("parse: expected str or bytes texts; got {} of {}")
                                 .format(type_name(strings), dtype)
                                 .cast<std::string>());
    }
    if (dtype.kind() == 'U' && !dtype.attr("isnative").cast<bool>())
        texts = texts.attr("astype")(dtype.attr("newbyteorder")("="));
    const Size unit = dtype.kind() == 'U' ? 4 : 1;
    const Size item_bytes = dtype.itemsize();
    Layout layout;
    layout.axes = static_cast<int>(texts.ndim());
    for (int axis = 0; axis < layout.axes; ++axis) layout.extent[axis] = texts.shape(axis);
    const Strides text_strides = strides_of(texts);
    py::array result(real6_dtype(), shape_of(layout));
    const Strides result_strides = strides_of(result);
    py::array mask_array;
    Strides mask_strides;
    char* mask = nullptr;
    if (policy == ErrorPolicy::mask) {
        mask_array = py::array(py::dtype::of<bool>(), shape_of(layout));
        mask_strides = strides_of(mask_array);
        mask = write_base(mask_array);
    }
    const char* const in = read_base(texts);
    char* const out = write_base(result);
    Size first_invalid = -1;
    {
        py::gil_scoped_release unlocked;
        auto read_number = [&](const char* item, Real6& value) {
            std::uint8_t token[longest_number];
            std::uint16_t length = 0;
            if (!token_of(item, item_bytes, unit, token, length)) return false;
            const console_runtime::RealParse parsed = console_runtime::parse_real(token, length);
            value = parsed.value;
            return parsed.valid;
        };
        if (mask == nullptr) {
            const std::array<const Strides*, 2> strides{&text_strides, &result_strides};
            first_invalid = walk(layout, strides, [&](const std::array<Size, 2>& at, Size) {
                Real6 value;
                if (!read_number(in + at[0], value)) return false;
                std::memcpy(out + at[1], value.bytes, value_bytes);
                return true;
            });
        } else {
            const std::array<const Strides*, 3> strides{&text_strides, &result_strides, &mask_strides};
            walk(layout, strides, [&](const std::array<Size, 3>& at, Size) {
                Real6 value;
                const bool valid = read_number(in + at[0], value);
                std::memcpy(out + at[1], (valid ? value : console_runtime::real_zero).bytes, value_bytes);
                mask[at[2]] = static_cast<char>(!valid);
                return true;
            });
        }
    }
    if (policy == ErrorPolicy::mask) return py::make_tuple(result, mask_array);
    if (first_invalid >= 0) {
        const py::object index = index_of(layout, first_invalid);
        const py::object text = texts.attr("reshape")(-1).attr("__getitem__")(first_invalid).attr("item")();
        raise_at(PyExc_ValueError,
                 py::str("parse: the text at index {}, {!r}, is not a number of the accepted form, or lies beyond the "
                         "six-byte range")
                     .format(index, text),
                 index);
    }
    return result;
}

}  // namespace

PYBIND11_MODULE(_real6, module) {
    module.doc() = "The compiled part of real6; import real6 instead.";
    module.attr("dtype") = real6_dtype();
    module.def("to_double", &to_double, py::arg("a"), R"doc(Convert six-byte reals to float64, exactly.

a holds the values where they lie, read in place whatever their strides:
an array of real6.dtype (V6) or S6, such as the field of a structured
array; a uint8 array whose last axis is 6; or a bytes-like object (bytes,
bytearray, memoryview, mmap) whose length is a multiple of 6. The result is
a new float64 array of the values' shape (for a bytes-like object, one
value every 6 bytes). Every six-byte real is exactly a double, so nothing
rounds; a value whose exponent byte is 0 is 0.0 whatever its other bytes.

Raises TypeError for anything else, naming what it got.
)doc");
    module.def("from_double", &from_double, py::arg("x"), py::kw_only(), py::arg("out") = py::none(),
               py::arg("errors") = "raise", R"doc(Convert numbers to six-byte reals, rounded as the run time rounds.

x is an array of float64, float32 or float16, or of integers (any
array-like is taken through numpy.asarray). Each value becomes the nearest
six-byte real, a tie rounding away from zero; a magnitude below the
smallest six-byte real (about 2.9E-39) becomes 0, as does -0.0. 64-bit
integers must be exactly doubles; other integers always are.

The result is a new array of real6.dtype of x's shape, or, when out is
given, out itself: a writable array of six-byte values of x's shape, such
as the field of a structured array, written in place.

errors="raise" (the default): the first value in C order that is not
finite raises ValueError, the first that lies beyond the largest six-byte
real (about 1.7E38) raises OverflowError; the message names its index,
which is also the exception's `index` attribute. Every value before it is
written, nothing at it or after it.

errors="mask": no exception for values; every such value is written as 0
and the result is the pair (values, mask), mask a bool array of x's shape
that is True at those values.

Raises TypeError for an input of other types or an out of another shape
or type, ValueError for a read-only out.
)doc");
    module.def("format", &format, py::arg("a"), py::arg("width") = 17, py::arg("decimals") = -1,
               R"doc(Write six-byte reals as the run time writes them.

a holds six-byte values as to_double takes them. Each becomes the field
that the run time's write_real writes: right-aligned with blanks in at
least width characters, with `decimals` decimals (at most 11) when
decimals is 0 or more, or in exponent form with width - 6 significant
digits (2 to 11) when it is negative. The defaults give the widest
exponent form, 17 characters with 11 digits, as `real6 decode` writes.
width and decimals lie between -32768 and 32767.

The result is a str array of the values' shape, as wide as the longest
field.
)doc");
    module.def("parse", &parse, py::arg("strings"), py::kw_only(), py::arg("errors") = "raise",
               R"doc(Read numbers as the run time reads them.

strings is a str or bytes, or an array (or array-like) of them. Each text
is one number in the run time's syntax, for example "2.5", "-.5", "1E3"
or "1e+$A", with blanks or control characters around it allowed; the
number itself is 1 to 64 characters below 0x80. The result is an array of
real6.dtype of the texts' shape (0-dimensional for one text).

errors="raise" (the default): the first text in C order that is not a
number of that form or lies beyond the six-byte range raises ValueError
naming its index, also the exception's `index` attribute.
errors="mask": such texts give 0, and the result is the pair (values,
mask), mask True at them.

Raises TypeError for anything but str or bytes texts.
)doc");
}
