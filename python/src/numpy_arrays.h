// What the conversions take from numpy: an array for whatever a caller
// passes, its shape and strides in the form the walk takes them
// (strided_walk.h), new arrays of a walked shape, and an element's index
// as numpy names it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "strided_walk.h"

namespace real6_python {

namespace py = pybind11;

py::module_ numpy_module();

// The name of an object's type, for a message.
py::object type_name(py::handle object);

// An array as it stands; anything else through numpy.asarray.
py::array as_array(py::handle object);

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

// The index of a flat position in C order as numpy names it: an int for
// one axis, a tuple otherwise.
py::object index_of(const Layout& layout, Size flat);

inline const char* read_base(const py::array& array) { return static_cast<const char*>(array.data()); }

inline char* write_base(py::array& array) { return static_cast<char*>(array.mutable_data()); }

}  // namespace real6_python
