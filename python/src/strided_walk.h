// The one loop of every conversion: the elements of a shape in C order,
// each operand reached through byte strides of its own, so that a field
// of a structured array, a reversed or sliced view and a transposed grid
// are read where they lie. Plain C++, nothing of Python, so that it is
// built and tested on its own.
#pragma once

#include <array>
#include <cstddef>

namespace real6_python {

// A count, an index or a byte offset, signed as numpy's (Py_ssize_t).
using Size = std::ptrdiff_t;

// numpy's limit on the number of axes (NPY_MAXDIMS).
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

inline Size element_count(const Layout& layout) {
    Size count = 1;
    for (int axis = 0; axis < layout.axes; ++axis) count *= layout.extent[axis];
    return count;
}

// The byte offset of the element at a flat index in C order.
inline Size offset_of(const Layout& layout, const Strides& strides, Size flat) {
    Size offset = 0;
    for (int axis = layout.axes - 1; axis >= 0; --axis) {
        offset += flat % layout.extent[axis] * strides.step[axis];
        flat /= layout.extent[axis];
    }
    return offset;
}

// An operand's byte step along the last axis, the step within a row (0
// for a shape of no axes, whose one row is one element).
inline Size row_step(const Layout& layout, const Strides& strides) {
    return layout.axes > 0 ? strides.step[layout.axes - 1] : 0;
}

// Calls row(offsets, flat, count) for every row of the last axis in C
// order: offsets holds each operand's byte offset of the row's first
// element, flat that element's index in C order, and count the row's
// length, the last axis's extent (one element for a shape of no axes).
// row returns the number of the row's elements it took; the walk stops at
// the first row that took fewer than all and gives the flat index of the
// first element not taken, -1 when every row was taken whole. The outer
// axes turn over like an odometer once a row is done.
template <std::size_t operand_count, typename Row>
Size walk_rows(const Layout& layout, const std::array<const Strides*, operand_count>& strides, Row row) {
    if (element_count(layout) == 0) return -1;
    std::array<Size, operand_count> at{};
    if (layout.axes == 0) return row(at, Size{0}, Size{1}) == 1 ? -1 : 0;
    const int last = layout.axes - 1;
    const Size inner = layout.extent[last];
    Size index[max_axes] = {};
    Size flat = 0;
    for (;;) {
        const Size taken = row(at, flat, inner);
        if (taken < inner) return flat + taken;
        flat += inner;
        int axis = last - 1;
        for (; axis >= 0; --axis) {
            ++index[axis];
            for (std::size_t k = 0; k < operand_count; ++k) at[k] += strides[k]->step[axis];
            if (index[axis] < layout.extent[axis]) break;
            for (std::size_t k = 0; k < operand_count; ++k) at[k] -= strides[k]->step[axis] * layout.extent[axis];
            index[axis] = 0;
        }
        if (axis < 0) return -1;
    }
}

// Calls step(offsets, flat) for every element in C order, offsets holding
// each operand's byte offset from its base and flat the element's index
// in C order. Stops at the first step that returns false and gives that
// element's flat index; -1 when every step returned true. The rows are
// those of walk_rows, each element's offsets moved by one addition.
template <std::size_t operand_count, typename Step>
Size walk(const Layout& layout, const std::array<const Strides*, operand_count>& strides, Step step) {
    std::array<Size, operand_count> inner_step{};
    if (layout.axes > 0) {
        for (std::size_t k = 0; k < operand_count; ++k) inner_step[k] = strides[k]->step[layout.axes - 1];
    }
    return walk_rows(layout, strides, [&](const std::array<Size, operand_count>& row, Size flat, Size count) {
        std::array<Size, operand_count> at = row;
        for (Size i = 0; i < count; ++i) {
            if (!step(at, flat + i)) return i;
            for (std::size_t k = 0; k < operand_count; ++k) at[k] += inner_step[k];
        }
        return count;
    });
}

}  // namespace real6_python
