// to_double and from_double: six-byte reals to float64 exactly, and
// numbers to six-byte reals rounded as the run time rounds.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include <console_runtime/real6_double.h>

#include "conversions.h"
#include "error_policy.h"
#include "numpy_arrays.h"
#include "six_byte_view.h"
#include "strided_walk.h"

namespace real6_python {

namespace {

// What from_double finds wrong with an input number.
enum class Fault : std::uint8_t { none, overflow, not_finite, not_a_double };

// The input number as a double: exactly, or false for a 64-bit integer
// that no double holds.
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

// The numbers of from_double, in one of the types it converts from.
struct DoubleInput {
    py::array array;
    Layout layout;
    Strides strides;
    char kind;  // 'f' floating point, 'i' signed, 'u' unsigned
    Size itemsize;
};

DoubleInput double_input(py::handle numbers) {
    DoubleInput input;
    input.array = as_array(numbers, "from_double");
    py::dtype dtype = input.array.dtype();
    const char kind = dtype.kind();
    const Size itemsize = dtype.itemsize();
    const bool accepted = (kind == 'f' && (itemsize == 2 || itemsize == 4 || itemsize == 8)) ||
                          ((kind == 'i' || kind == 'u') && itemsize <= 8);
    if (!accepted) {
        throw py::type_error(py::str("from_double: expected an array of floating-point numbers or integers; got {}")
                                 .format(describe_as_array(numbers, input.array))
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
    input.layout = layout_of(input.array);
    input.strides = strides_of(input.array);
    return input;
}

// Calls work(Number{}) with the C++ type of the input's numbers: a float
// or double, or an integer of 1, 2, 4 or 8 bytes (double_input leaves
// no others).
template <typename Work>
auto with_number_type(const DoubleInput& input, Work work) {
    if (input.kind == 'f') return input.itemsize == 8 ? work(double{}) : work(float{});
    const bool is_signed = input.kind == 'i';
    switch (input.itemsize) {
    case 1: return is_signed ? work(std::int8_t{}) : work(std::uint8_t{});
    case 2: return is_signed ? work(std::int16_t{}) : work(std::uint16_t{});
    case 4: return is_signed ? work(std::int32_t{}) : work(std::uint32_t{});
    default: return is_signed ? work(std::int64_t{}) : work(std::uint64_t{});
    }
}

// The number that from_double's loop refused, as it read it: the call's
// error is decided by this, never by reading the input again, which
// another thread may have changed since.
struct Refusal {
    Fault fault = Fault::none;
    alignas(8) char number[8] = {};
};

// Converts the number at `at` and writes it at `target`; or, for a number
// with a fault, writes nothing, notes the fault and the number in
// `refusal` and returns false. Inlined into each loop, as the conversion
// itself is.
template <typename Number, typename Bytes>
[[gnu::always_inline]] inline bool convert_number(const char* at, char* target, Bytes bytes, Refusal& refusal) {
    Number number;
    std::memcpy(&number, at, sizeof number);
    double converted = 0;
    Fault fault = Fault::not_a_double;
    if (exact_double(number, converted)) {
        const console_runtime::RealFromDouble result = console_runtime::real_from_double(converted);
        switch (result.status) {
        case console_runtime::DoubleStatus::converted: store_value(target, bytes, result.value); return true;
        case console_runtime::DoubleStatus::overflow: fault = Fault::overflow; break;
        case console_runtime::DoubleStatus::not_finite: fault = Fault::not_finite; break;
        }
    }
    refusal.fault = fault;
    std::memcpy(refusal.number, &number, sizeof number);
    return false;
}

// Doubles into values of adjacent bytes: a row of the last axis at a
// time, each in one call of the run time's array form, which takes eight
// values a step where the processor has the vectors for it, reads each
// number once and gives the first one refused with its bytes as it read
// them; the loop's refusal is that.
Size write_reals_of_doubles(const DoubleInput& input, SixByteView& output, const FaultMask& mask, Refusal& refusal) {
    const char* const in = read_base(input.array);
    char* const out = write_base(output.array);
    const Size input_step = row_step(input.layout, input.strides);
    const Size output_step = row_step(input.layout, output.strides);
    // (The refusal is only written, as the loop stops.)
    Refusal* const refused = &refusal;
    return convert_rows(
        input.layout, input.strides, output.strides, mask,
        [in, out, input_step, output_step, refused](Size from, Size to, Size count) {
            const console_runtime::RealsFromDoubles converted = console_runtime::reals_from_doubles(
                in + from, input_step, out + to, output_step, static_cast<std::size_t>(count));
            if (converted.status != console_runtime::DoubleStatus::converted) {
                refused->fault =
                    converted.status == console_runtime::DoubleStatus::overflow ? Fault::overflow : Fault::not_finite;
                std::memcpy(refused->number, converted.refused, sizeof converted.refused);
            }
            return static_cast<Size>(converted.converted);
        },
        [out](Size to) { store_value(out + to, BytesAdjacent{}, console_runtime::real_zero); });
}

// The loop of from_double for one input type, under the policy of `mask`:
// every number converted into `output`, or under raise up to the first
// one refused, whose flat index it gives (-1 for none) with `refusal`.
template <typename Number>
Size write_reals(const DoubleInput& input, SixByteView& output, const FaultMask& mask, Refusal& refusal) {
    if constexpr (std::is_same_v<Number, double>) {
        if (output.byte_step == 1) return write_reals_of_doubles(input, output, mask, refusal);
    }
    const char* const in = read_base(input.array);
    char* const out = write_base(output.array);
    return with_bytes(output.byte_step, [&](auto bytes) {
        // The loops take copies: a store through a char pointer could
        // change anything they refer to, and every value would reload it.
        // (The refusal is only written, as the loop stops.)
        Refusal* const refused = &refusal;
        return convert_each(
            input.layout, input.strides, output.strides, mask,
            [in, out, bytes, refused](Size from, Size to) {
                return convert_number<Number>(in + from, out + to, bytes, *refused);
            },
            [out, bytes](Size to) { store_value(out + to, bytes, console_runtime::real_zero); });
    });
}

// The loop of to_double. A function of its own, so that the compiler
// gives it its registers without the Python calls around it. Values of
// adjacent bytes go a row of the last axis at a time, each in one call of
// the run time's array form.
[[gnu::noinline]] void write_doubles(const SixByteView& view, const Strides& result_strides, const char* in,
                                     char* out) {
    const std::array<const Strides*, 2> strides{&view.strides, &result_strides};
    if (view.byte_step == 1) {
        const Size value_step = row_step(view.layout, view.strides);
        const Size double_step = row_step(view.layout, result_strides);
        walk_rows(view.layout, strides, [=](const std::array<Size, 2>& at, Size, Size count) {
            console_runtime::reals_to_doubles(in + at[0], value_step, out + at[1], double_step,
                                              static_cast<std::size_t>(count));
            return count;
        });
        return;
    }
    // The loops take copies: a store through a char pointer could change
    // anything they refer to, and every value would reload it.
    with_bytes(view.byte_step, [&](auto bytes) {
        return walk(view.layout, strides, [=](const std::array<Size, 2>& at, Size) {
            const double number = console_runtime::real_to_double(load_value(in + at[0], bytes));
            std::memcpy(out + at[1], &number, sizeof number);
            return true;
        });
    });
}

[[noreturn]] void raise_fault(const DoubleInput& input, Size first, const Refusal& refusal) {
    const py::object number = item_from_bytes(input.array.dtype(), refusal.number);
    switch (refusal.fault) {
    case Fault::overflow:
        raise_at_element(PyExc_OverflowError, "from_double", "value", number, input.layout, first,
                         "lies beyond the largest six-byte real, about 1.7E38");
    case Fault::not_finite:
        raise_at_element(PyExc_ValueError, "from_double", "value", number, input.layout, first, "is not finite");
    case Fault::not_a_double:
    case Fault::none: break;
    }
    raise_at_element(PyExc_ValueError, "from_double", "value", number, input.layout, first, "is not exactly a double");
}

}  // namespace

py::array to_double(const py::object& values) {
    const SixByteView view = six_byte_view(values, "to_double", false);
    py::array result = new_array(py::dtype::of<double>(), view.layout);
    const Strides result_strides = strides_of(result);
    const char* const in = read_base(view.array);
    char* const out = write_base(result);
    {
        py::gil_scoped_release unlocked;
        write_doubles(view, result_strides, in, out);
    }
    return result;
}

py::object from_double(const py::object& numbers, const py::object& out, const ErrorsArgument& errors) {
    const ErrorPolicy policy = error_policy(errors, "from_double");
    DoubleInput input = double_input(numbers);
    py::object result;
    SixByteView output;
    if (out.is_none()) {
        result = new_array(real6_dtype(), input.layout);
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
    const FaultMask mask = fault_mask(policy, input.layout);
    Refusal refusal;
    const Size first = with_number_type(
        input, [&](auto number) { return write_reals<decltype(number)>(input, output, mask, refusal); });
    return result_under(mask, result, first, [&](Size) { raise_fault(input, first, refusal); });
}

}  // namespace real6_python
