// What the conversions take from numpy: an array for whatever a caller
// passes, its shape and strides in the form the walk takes them
// (strided_walk.h), new arrays of a walked shape, and an element's index
// as numpy names it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "strided_walk.h"

namespace real6_python {

namespace py = pybind11;

py::module_ numpy_module();

// An object as a message names it: "an array of float64 with shape
// (3,)", "a numpy.float64 scalar", or its type ("float", "array.array").
std::string describe(py::handle object);

// An input as a message names it, with the array numpy made of it when
// it is not one: "list, read as an array of complex128 with shape (2,)".
std::string describe_as_array(py::handle object, const py::array& array);

// Whether an object is a numpy scalar (numpy.generic), which numpy's own
// functions read as an array of shape ().
bool is_numpy_scalar(py::handle object);

// A TypeError beginning with `where` for a masked array: the conversions
// would read the values under its mask as if there were none.
void refuse_masked(py::handle object, const char* where);

// An array as it stands; anything else through numpy.asarray. Masked
// arrays are refused.
py::array as_array(py::handle object, const char* where);

// The extents of the first `axes` axes of an array, or of all of them. The
// axes after the first `axes` lie inside one element.
Layout layout_of(const py::array& array, int axes);
Layout layout_of(const py::array& array);

// An array's byte strides along each of its axes.
Strides strides_of(const py::array& array);

// A new array of the walked shape, its elements not yet written.
py::array new_array(const py::dtype& dtype, const Layout& layout);

// The walked shape as a tuple, as a message shows it.
py::tuple shape_tuple(const Layout& layout);

// One element of `dtype` from its bytes, as a Python object (what
// numpy's item() gives, or its bytes where Python has no such object),
// for a message that names what a loop saw.
py::object item_from_bytes(const py::dtype& dtype, const char* bytes);

// The index of a flat position in C order as numpy names it: an int for
// one axis, a tuple otherwise.
py::object index_of(const Layout& layout, Size flat);

inline const char* read_base(const py::array& array) { return static_cast<const char*>(array.data()); }

inline char* write_base(py::array& array) { return static_cast<char*>(array.mutable_data()); }

}  // namespace real6_python
