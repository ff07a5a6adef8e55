/*
 * Bridges numpy objects and the plain Layout and Strides that the walks use. On the way in,
 * as_array refuses masked arrays and yields an array whose shape and strides are copied out; on
 * the way back, flat positions and raw bytes become indices and Python objects for messages.
 * Everything here needs the GIL, so callers finish with it before their loops or wait until after
 * them.
 */
#include "numpy_arrays.h"

#include <cstddef>
#include <string>
#include <vector>

namespace real6_python {

py::module_ numpy_module() { return py::module_::import("numpy"); }

namespace {

// A type's name with its module, but for the built-in types.
std::string qualified_name(py::handle type) {
    const std::string name = py::str(type.attr("__qualname__"));
    const std::string module = py::str(type.attr("__module__"));
    return module == "builtins" ? name : module + "." + name;
}

}  // namespace

std::string describe(py::handle object) {
    const py::handle type = py::type::handle_of(object);
    if (py::isinstance<py::array>(object)) {
        const py::array array = py::reinterpret_borrow<py::array>(object);
        // A subclass is named by its type, as in "a numpy.matrix of float64 with shape (1, 2)".
        const std::string kind = type.is(numpy_module().attr("ndarray")) ? "an array" : "a " + qualified_name(type);
        return py::str("{} of {} with shape {}").format(kind, array.dtype(), array.attr("shape"));
    }
    if (is_numpy_scalar(object)) return py::str("a {} scalar of {}").format(qualified_name(type), object.attr("dtype"));
    return qualified_name(type);
}

std::string describe_as_array(py::handle object, const py::array& array) {
    if (py::isinstance<py::array>(object)) return describe(object);
    return describe(object) + ", read as " + describe(array);
}

bool is_numpy_scalar(py::handle object) { return py::isinstance(object, numpy_module().attr("generic")); }

void refuse_masked(py::handle object, const char* where) {
    // Plain arrays are not looked at further: only a subclass can be one.
    if (!py::isinstance<py::array>(object) || py::type::handle_of(object).is(numpy_module().attr("ndarray"))) return;
    if (!py::isinstance(object, py::module_::import("numpy.ma").attr("MaskedArray"))) return;
    throw py::type_error(py::str("{}: masked arrays are refused, their masks being no part of six-byte values; "
                                 "pass the values to convert (a.compressed(), a.filled(x) or a.data)")
                             .format(where)
                             .cast<std::string>());
}

py::array as_array(py::handle object, const char* where) {
    // This has to come first: a masked array is an ndarray subclass, so the next test would accept
    // it and its mask would be ignored.
    refuse_masked(object, where);
    if (py::isinstance<py::array>(object)) return py::reinterpret_borrow<py::array>(object);
    return py::array(numpy_module().attr("asarray")(object));
}

// axes must not exceed the array's ndim. A uint8 array of shape (4, 6) with axes 1 gives the
// single extent 4.
Layout layout_of(const py::array& array, int axes) {
    Layout layout;
    layout.axes = axes;
    for (int axis = 0; axis < axes; ++axis) layout.extent[axis] = array.shape(axis);
    return layout;
}

Layout layout_of(const py::array& array) { return layout_of(array, static_cast<int>(array.ndim())); }

// Steps are in bytes and may be negative: a reversed float64 array has step -8, and its data
// pointer is at its first element in index order.
Strides strides_of(const py::array& array) {
    Strides strides;
    for (int axis = 0; axis < static_cast<int>(array.ndim()); ++axis) strides.step[axis] = array.strides(axis);
    return strides;
}

py::array new_array(const py::dtype& dtype, const Layout& layout) {
    // With no strides given, pybind11 lays the array out contiguously in C order; zero axes give
    // one element of shape ().
    return py::array(dtype, std::vector<Size>(layout.extent, layout.extent + layout.axes));
}

py::tuple shape_tuple(const Layout& layout) {
    py::tuple shape(static_cast<std::size_t>(layout.axes));
    for (int axis = 0; axis < layout.axes; ++axis)
        shape[static_cast<std::size_t>(axis)] = py::int_(layout.extent[axis]);
    return shape;
}

// Reads dtype.itemsize() bytes, so the caller's buffer must hold that many, in the byte order of
// dtype.
py::object item_from_bytes(const py::dtype& dtype, const char* bytes) {
    // An array of shape () made from a pointer and no base owns a copy.
    const py::array element(dtype, std::vector<Size>{}, std::vector<Size>{}, bytes);
    try {
        return element.attr("item")();
    } catch (const py::error_already_set&) {
        // An element that Python cannot make (a str with a code beyond
        // U+10FFFF) is named by its bytes.
        return py::bytes(bytes, static_cast<std::size_t>(dtype.itemsize()));
    }
}

// flat must name an existing element: an extent of 0 would divide by zero, but an empty layout has
// no element to name. Zero axes give the empty tuple.
py::object index_of(const Layout& layout, Size flat) {
    if (layout.axes == 1) return py::int_(flat);
    py::tuple index(static_cast<std::size_t>(layout.axes));
    // The last axis varies fastest in C order, so it is peeled off first. For extents (2, 3) and
    // flat 5, 5 % 3 = 2 and 5 / 3 = 1, then 1 % 2 = 1, giving (1, 2).
    for (int axis = layout.axes - 1; axis >= 0; --axis) {
        const Size extent = layout.extent[axis];
        index[static_cast<std::size_t>(axis)] = py::int_(flat % extent);
        flat /= extent;
    }
    return index;
}

}  // namespace real6_python
