// What a conversion does with an element it cannot convert, as its
// `errors` argument says: "raise" stops at the first such element in C
// order, every element before it written, and raises naming its index;
// "mask" writes every such element as zero, marks it True in a bool array
// of the shape, and gives the pair (values, mask). The walk over the
// elements and the ending of the call under either policy are here, once.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <string>

#include "numpy_arrays.h"
#include "strided_walk.h"

namespace real6_python {

enum class ErrorPolicy : std::uint8_t { raise, mask };

// The `errors` argument as the call got it. pybind11's casters to
// std::string and py::str take bytes too; this one takes any object, so
// that error_policy refuses all but a str with a message of its own. The
// signatures show it as a str.
struct ErrorsArgument {
    py::object value;
};

// The policy that `errors` names: a TypeError for anything but a str, a
// ValueError for another str, each beginning with `where`.
ErrorPolicy error_policy(const ErrorsArgument& errors, const char* where);

// Where a conversion's faults are marked: nowhere under raise.
struct FaultMask {
    py::array array;
    Strides strides;
    char* base = nullptr;
};

FaultMask fault_mask(ErrorPolicy policy, const Layout& layout);

// Walks `layout` with the GIL released, the input's strides first and the
// output's second, calling convert(input_offset, output_offset), which
// writes the element's result and returns true, or returns false and
// writes nothing. Without a mask the walk stops at the first false and
// gives its flat index, -1 when there is none; with one, write_zero
// (output_offset) writes each such element and the walk gives -1.
template <typename Convert, typename WriteZero>
Size convert_each(const Layout& layout, const Strides& input, const Strides& output, const FaultMask& mask,
                  Convert convert, WriteZero write_zero) {
    py::gil_scoped_release unlocked;
    if (mask.base == nullptr) {
        const std::array<const Strides*, 2> strides{&input, &output};
        return walk(layout, strides, [=](const std::array<Size, 2>& at, Size) { return convert(at[0], at[1]); });
    }
    const std::array<const Strides*, 3> strides{&input, &output, &mask.strides};
    char* const marks = mask.base;
    walk(layout, strides, [=](const std::array<Size, 3>& at, Size) {
        const bool faulty = !convert(at[0], at[1]);
        if (faulty) write_zero(at[1]);
        marks[at[2]] = static_cast<char>(faulty);
        return true;
    });
    return -1;
}

// As convert_each, a row of the last axis at a time, for conversions of
// whole arrays: convert(input_offset, output_offset, count) converts the
// `count` elements that start there along the row and returns how many it
// wrote before the first that it refused, for which it writes nothing.
// Under mask that element is zeroed and marked and the rest of the row
// converted by the next call.
template <typename ConvertRow, typename WriteZero>
Size convert_rows(const Layout& layout, const Strides& input, const Strides& output, const FaultMask& mask,
                  ConvertRow convert, WriteZero write_zero) {
    py::gil_scoped_release unlocked;
    if (mask.base == nullptr) {
        const std::array<const Strides*, 2> strides{&input, &output};
        return walk_rows(layout, strides,
                         [=](const std::array<Size, 2>& at, Size, Size count) { return convert(at[0], at[1], count); });
    }
    const std::array<const Strides*, 3> strides{&input, &output, &mask.strides};
    const Size input_step = row_step(layout, input);
    const Size output_step = row_step(layout, output);
    const Size mark_step = row_step(layout, mask.strides);
    char* const marks = mask.base;
    walk_rows(layout, strides, [=](const std::array<Size, 3>& at, Size, Size count) {
        for (Size i = 0; i < count;) {
            const Size taken = convert(at[0] + i * input_step, at[1] + i * output_step, count - i);
            for (const Size end = i + taken; i < end; ++i) marks[at[2] + i * mark_step] = 0;
            if (i == count) break;
            write_zero(at[1] + i * output_step);
            marks[at[2] + i * mark_step] = 1;
            ++i;
        }
        return count;
    });
    return -1;
}

// What the call returns: the pair (values, mask) under mask; under raise
// the values, unless convert_each stopped at an element (first_fault 0 or
// more), for which raise_fault(first_fault) raises.
template <typename RaiseFault>
py::object result_under(const FaultMask& mask, const py::object& values, Size first_fault, RaiseFault raise_fault) {
    if (mask.base != nullptr) return py::make_tuple(values, mask.array);
    if (first_fault >= 0) raise_fault(first_fault);
    return values;
}

// Raises `type` with the message "WHERE: the NOUN at index I, ITEM,
// COMPLAINT", I the index of the element at `flat` in C order, also the
// exception's `index` attribute, and ITEM the repr of `item`: the element
// as the loop read it (item_from_bytes), never read again, since another
// thread may have changed it since.
[[noreturn]] void raise_at_element(py::handle type, const char* where, const char* noun, const py::object& item,
                                   const Layout& layout, Size flat, const char* complaint);

}  // namespace real6_python

namespace pybind11::detail {

template <>
struct type_caster<real6_python::ErrorsArgument> {
    PYBIND11_TYPE_CASTER(real6_python::ErrorsArgument, const_name("str"));

    bool load(handle source, bool /*convert*/) {
        value.value = reinterpret_borrow<object>(source);
        return true;
    }

    static handle cast(const real6_python::ErrorsArgument& argument, return_value_policy /*policy*/,
                       handle /*parent*/) {
        return argument.value.inc_ref();
    }
};

}  // namespace pybind11::detail
